// The updater's windows on real peers: the settings dialog's connection test and checks, and
// the update run window against an FTP server and the web host's version file.
#include "channel/channel_files.h"
#include "elf_program.h"
#include "ftp_peer.h"
#include "http_peer.h"
#include "message_recorder.h"
#include "platform/program_location.h"
#include "program_folder.h"
#include "updater/gui/update_run_window.h"
#include "updater/gui/update_settings_dialog.h"
#include "updater/gui/updater_style.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Drives the settings dialog and the run window with synthetic clicks and keystrokes, and judges
// them by what is left outside: the FTP and web peers' request logs, the files in a temporary
// program folder, and the message texts a recorder catches. The fixture sets up peers, folder and
// recorder for each test. A run goes from the window, through the dialog when no settings file is
// saved, to the version request, the downloads and the start of the client. The clients are shell
// scripts that write a mark file, which is how a test learns which one ran. Tests without the
// fixture call the window's progress methods directly.
const QString kRoot = QStringLiteral("/www/UPDATE/DELVARO");
const QString kVersionFile = QStringLiteral("/UPDATE_CHK/DELVARO_UPDATE.txt");
// The client that the run starts: it leaves a mark in its folder.
const QByteArray kClientScript = "#!/bin/sh\necho \"$0\" > \"$(dirname \"$0\")/client_ran\"\n";
// The old script writes its own path into client_ran and this one writes a version text, so the
// content of the mark tells which client was started, where its existence would only tell that one
// was.
const QByteArray kNewClientScript =
    "#!/bin/sh\necho 1.0.0.2 > \"$(dirname \"$0\")/client_ran\"\n# the new client\n";

// Runs the event loop in 20 ms slices between checks, so the timers, sockets and windows under
// test keep moving while the test waits. The condition is tested before the clock: one that
// already holds returns true at once, even after a slow slice.
bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QTest::qWait(20);
    }
    return true;
}

// A program folder holding the updater (by name), the client and SERVICE.INI pointing at the
// web host; an FTP server with the client's files; a recorder in place of the boxes.
class UpdaterWindows : public ::testing::Test {
protected:
    void SetUp() override {
        // The updater's own look, so that sizes are measured in the font it shows.
        ApplyUpdaterStyle(*qApp);
        // Ownership goes to the installed Messages; this plain pointer is kept for reading the
        // recorded texts. It must not be used once TearDown has put the previous object back.
        recorder = new MessageRecorder;
        previous = Messages::install(std::unique_ptr<Messages>(recorder));
        // Makes the program folder the place where the updater believes it runs, so it has to come
        // before any dialog or window is built: the dialog takes its settings path from there.
        ProgramLocation::Use(folder.path(UpdaterProgramName()));
        folder.addScript("DELVARO", kClientScript);
        // The installed client's version is read from the program path of the settings.
        folder.write("installed/DELVARO", ElfProgram("1.0.0.1"));
        // The clients served here are scripts, which no release signature can name: this
        // service takes updates unchecked, on purpose.
        writeService({{"UpdateSigningKey", ""}, {"UpdateUnsigned", "1"}});
        web.serve(kVersionFile, "1002");
        ftp.makeFolder(kRoot);
    }
    void TearDown() override { Messages::install(std::move(previous)); }

    // Takes the map by value because it adds the web host to it. The insert replaces any WebHost
    // passed in, so no profile written here can point away from the local peer.
    void writeService(QMap<QString, QString> values) {
        values.insert("WebHost", web.hostAndPort());
        folder.writeServiceProfile(values);
    }
    // Valid settings except for the port, which a test may point at a closed port to make the
    // connection fail. Exe names installed/DELVARO, the file whose version is read, while the
    // client that is replaced and started is DELVARO in the program folder itself.
    ChannelSettings channel(int port) const {
        return {ftp.host(), QString::number(port),           ftp.user(), ftp.password(),
                kRoot,      folder.path("installed/DELVARO")};
    }
    // setText emits textChanged but not textEdited. Tests that are about a user's typing therefore
    // follow this with keyClicks on the field concerned.
    void typeInto(TInfoFrm& dialog, const ChannelSettings& values) const {
        dialog.edHost->setText(values.Host);
        dialog.edPort->setText(values.Port);
        dialog.edName->setText(values.Name);
        dialog.edPass->setText(values.Pass);
        dialog.edPath->setText(values.Path);
        dialog.edExe->setText(values.Exe);
    }
    bool clientRan() const { return folder.exists("client_ran"); }
    // Shows the window and waits until it has closed; `onDialog` acts in the settings dialog
    // when it opens.
    void runWindow(TBasicFrm& window, TInfoFrm& dialog,
                   const std::function<void()>& onDialog = {}) {
        // The dialog is handled from a timer because the code that opens it may stay in a nested
        // event loop until it closes; a call placed after show() might then come too late. The
        // timer is started before show() for the same reason, and it dies with this function, so
        // its references to locals do not outlive them.
        bool dialogSeen = false;
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (dialog.isVisible() && !dialogSeen) {
                // Set before the callback runs: a connection test inside the callback spins the
                // event loop, the watcher fires again while the dialog is still visible, and
                // without the flag the callback would start a second time. With no callback the
                // dialog is rejected, so one that opens unexpectedly cannot stall the wait.
                dialogSeen = true;
                if (onDialog)
                    onDialog();
                else
                    dialog.reject();
            }
        });
        watcher.start(20);
        window.show();
        // A failed ASSERT leaves this helper but not the calling test, and dialogOpened then keeps
        // its earlier value.
        ASSERT_TRUE(WaitUntil([&] { return !window.isVisible(); }));
        dialogOpened = dialogSeen;
    }
    // Counts RETR commands since the peer was created, so several runs within one test add up.
    int retrievals() const { return ftp.commands().filter(QRegularExpression("^RETR ")).size(); }

    ProgramFolder folder;
    HttpPeer web;
    FtpPeer ftp;
    MessageRecorder* recorder = nullptr;
    std::unique_ptr<Messages> previous;
    bool dialogOpened = false;
};

TEST_F(UpdaterWindows, OkOnlyAfterASuccessfulTestAndAgainDisabledByTypingInTheConnection) {
    TInfoFrm dialog;
    dialog.show();
    EXPECT_FALSE(dialog.btOk->isEnabled());

    // Nothing listens on this port, so the connection is refused at once and the test needs no
    // timeout.
    typeInto(dialog, channel(ClosedLoopbackPort()));
    QTest::mouseClick(dialog.btConnect, Qt::LeftButton);
    ASSERT_EQ(recorder->texts().size(), 1);
    EXPECT_TRUE(recorder->texts().first().startsWith(QStringLiteral("연결 실패!!!\r\n")))
        << recorder->texts().first().toStdString();
    EXPECT_TRUE(recorder->texts().first().contains(QStringLiteral("서버가 연결을 받지 않습니다")))
        << recorder->texts().first().toStdString();
    EXPECT_FALSE(dialog.btOk->isEnabled());

    // A wrong password connects to nothing either.
    typeInto(dialog, channel(ftp.port()));
    dialog.edPass->setText("wrong");
    QTest::mouseClick(dialog.btConnect, Qt::LeftButton);
    EXPECT_TRUE(recorder->texts().last().startsWith(QStringLiteral("연결 실패!!!")));
    EXPECT_FALSE(dialog.btOk->isEnabled());

    // Typing in any of the five connection fields after a successful test disables "확인";
    // typing in the program path does not.
    QLineEdit* const connectionFields[] = {dialog.edHost, dialog.edPort, dialog.edName,
                                           dialog.edPass, dialog.edPath};
    // Each round first restores all fields, because the round before left an extra "1" in one of
    // them and an "x" in the program path. The recorder is cleared too, so the exact comparison
    // sees this round's box alone.
    for (QLineEdit* field : connectionFields) {
        typeInto(dialog, channel(ftp.port()));
        recorder->clear();
        QTest::mouseClick(dialog.btConnect, Qt::LeftButton);
        EXPECT_EQ(recorder->texts(), QStringList{QStringLiteral("연결 테스트 성공")});
        // ASSERT, not EXPECT: if the button were not enabled here, finding it disabled after the
        // keystroke below would prove nothing.
        ASSERT_TRUE(dialog.btOk->isEnabled());
        QTest::keyClicks(dialog.edExe, "x");
        EXPECT_TRUE(dialog.btOk->isEnabled()) << "the program path is no connection field";
        QTest::keyClicks(field, "1");
        EXPECT_FALSE(dialog.btOk->isEnabled()) << field->accessibleName().toStdString();
    }
    // The test logs out again.
    EXPECT_EQ(ftp.commands().last(), "QUIT");
}

// A host that takes the connection and never greets: while the test waits the dialog says it
// is connecting, and "취소" stops the test at once, without a failure box; a second "취소"
// closes the dialog.
TEST_F(UpdaterWindows, ConnectionTestToASilentHostStopsOnCancel) {
    // A listening socket is enough to complete the TCP connection. No code here writes to it, so
    // an FTP client waits for a greeting that does not come.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    TInfoFrm dialog;
    dialog.show();
    typeInto(dialog, channel(ftp.port()));
    dialog.edPort->clear();
    QTest::keyClicks(dialog.edPort, QString::number(silent.serverPort()));

    QString captionWhileTesting;
    // Starts as true, the value that fails below, so a watcher that never saw the test running
    // cannot pass for one that saw the button disabled.
    bool connectEnabledWhileTesting = true;
    QTimer watcher;
    // The click on the connect button returns only when the connection test is over, so the cancel
    // has to come from inside that call. A changed caption is the sign that the test is running,
    // and storing it makes the empty check fail on later ticks, so cancel is clicked once.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (captionWhileTesting.isEmpty() && dialog.btConnect->text() != "연결테스트") {
            captionWhileTesting = dialog.btConnect->text();
            connectEnabledWhileTesting = dialog.btConnect->isEnabled();
            QTest::mouseClick(dialog.btCancel, Qt::LeftButton);
        }
    });
    watcher.start(20);
    QTest::mouseClick(dialog.btConnect, Qt::LeftButton);
    watcher.stop();

    EXPECT_EQ(captionWhileTesting, QStringLiteral("연결 중…"));
    EXPECT_FALSE(connectEnabledWhileTesting);
    EXPECT_TRUE(recorder->texts().isEmpty()) << recorder->texts().join('|').toStdString();
    EXPECT_TRUE(dialog.isVisible()) << "the first 취소 stops the test only";
    EXPECT_EQ(dialog.btConnect->text(), QStringLiteral("연결테스트"));
    EXPECT_TRUE(dialog.btConnect->isEnabled());
    EXPECT_FALSE(dialog.btOk->isEnabled());

    // The same button now closes the dialog, because no test is under way any more.
    QTest::mouseClick(dialog.btCancel, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// One row of the table: the host and port put into the dialog, and the message, the focused field
// and the state of the port field expected after the OK click.
struct AcceptCheck {
    const char* name;
    const char* host;
    const char* port;
    const char* message;
    const char* focus; // accessible name of the field that gets the focus
    // Whether the check itself clears the port. "21a" is wiped, while a port of two blanks gets
    // the "enter a port" message and stays as it was.
    bool portEmptied;
};

// GoogleTest finds this overload by the argument's type and prints the row's name in place of its
// raw bytes.
void PrintTo(const AcceptCheck& c, std::ostream* out) {
    *out << c.name;
}

class AcceptChecks : public UpdaterWindows, public ::testing::WithParamInterface<AcceptCheck> {};

// "확인" checks host, then port, then the port's form; a failed check keeps the dialog open,
// writes nothing and puts the focus on the field named.
TEST_P(AcceptChecks, StopWithTheirMessageAndFocus) {
    TInfoFrm dialog;
    dialog.show();
    // Puts the focus on a field that no row expects, so the focus found at the end must have been
    // moved by the check.
    dialog.edName->setFocus();
    typeInto(dialog, channel(ftp.port()));
    dialog.edHost->setText(QString::fromUtf8(GetParam().host));
    dialog.edPort->setText(QString::fromUtf8(GetParam().port));
    // Enabled by hand, since these hosts and ports could not pass a connection test and a disabled
    // button ignores clicks. It comes after the fields are filled because editing a connection
    // field can disable the button again.
    dialog.btOk->setEnabled(true);

    QTest::mouseClick(dialog.btOk, Qt::LeftButton);
    EXPECT_EQ(recorder->texts(), QStringList{QString::fromUtf8(GetParam().message)});
    ASSERT_NE(dialog.focusWidget(), nullptr);
    EXPECT_EQ(dialog.focusWidget()->accessibleName(), QString::fromUtf8(GetParam().focus));
    // The port must be empty in two cases: the check cleared it ("21a"), or the row gave none to
    // begin with, as port_empty and host_checked_before_port do with portEmptied false. In the
    // other rows the text has to survive.
    EXPECT_EQ(dialog.edPort->text().isEmpty(),
              GetParam().portEmptied || QByteArray(GetParam().port).isEmpty());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.Saved());
    EXPECT_FALSE(folder.exists("ZEVPATCH.ini"));
}

// A field of blanks counts as empty. host_checked_before_port breaks both rules and expects the
// host's message, which fixes the order of the checks. 65536 is the first number past the highest
// port, 65535. Row names become test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, AcceptChecks,
    ::testing::Values(
        AcceptCheck{"host_empty", "", "2010", "HOST 주소를 입력하여야 합니다.", "Host Address",
                    false},
        AcceptCheck{"host_blank", "   ", "2010", "HOST 주소를 입력하여야 합니다.", "Host Address",
                    false},
        AcceptCheck{"host_checked_before_port", "", "", "HOST 주소를 입력하여야 합니다.",
                    "Host Address", false},
        AcceptCheck{"port_empty", "127.0.0.1", "", "PORT를 입력하여야 합니다.", "Port", false},
        AcceptCheck{"port_blank", "127.0.0.1", "  ", "PORT를 입력하여야 합니다.", "Port", false},
        AcceptCheck{"port_letters", "127.0.0.1", "21a", "포트형식이 아닙니다.", "Port", true},
        AcceptCheck{"port_zero", "127.0.0.1", "0", "포트형식이 아닙니다.", "Port", true},
        AcceptCheck{"port_negative", "127.0.0.1", "-21", "포트형식이 아닙니다.", "Port", true},
        AcceptCheck{"port_too_large", "127.0.0.1", "65536", "포트형식이 아닙니다.", "Port", true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(UpdaterWindows, AcceptWritesTheSixValuesEncodedForTheUpdateRun) {
    TInfoFrm dialog;
    EXPECT_EQ(dialog.SettingsFile, folder.path("ZEVPATCH.ini"));
    dialog.show();
    ChannelSettings typed = channel(ftp.port());
    // Korean letters and a blank have to survive the encoding and the reading back. This folder is
    // not created on the server, so the connection test must succeed without it; otherwise the OK
    // button would stay disabled.
    typed.Path = QStringLiteral("/www/UPDATE/배송 채널");
    typeInto(dialog, typed);
    QTest::mouseClick(dialog.btConnect, Qt::LeftButton);
    // Typed values are kept as typed, blanks included.
    QTest::keyClicks(dialog.edExe, " ");
    typed.Exe += u' ';
    QTest::mouseClick(dialog.btOk, Qt::LeftButton);

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.Saved());
    const ChannelSettings saved = ReadChannelFile(folder.path("ZEVPATCH.ini"));
    EXPECT_EQ(saved.Host, typed.Host);
    EXPECT_EQ(saved.Port, typed.Port);
    EXPECT_EQ(saved.Name, typed.Name);
    EXPECT_EQ(saved.Pass, typed.Pass);
    EXPECT_EQ(saved.Path, typed.Path);
    EXPECT_EQ(saved.Exe, typed.Exe);
    // Stored encoded: the password does not stand in the file, and the file is the owner's.
    EXPECT_FALSE(folder.read("ZEVPATCH.ini").contains(ftp.password().toUtf8()));
    // Compared for equality, so any group, other or execute bit fails the test. Qt reports the
    // owner's rights a second time as those of the current user, hence four flags for a plain read
    // and write by the owner.
    EXPECT_EQ(QFileInfo(folder.path("ZEVPATCH.ini")).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                  QFileDevice::WriteUser);
}

TEST_F(UpdaterWindows, UnwritableSettingsFileIsReportedAndTheDialogStillAccepts) {
    // A folder under the file's name makes writing fail for every account, which removing write
    // permission would not do for root.
    QDir(folder.path()).mkdir("ZEVPATCH.ini");
    TInfoFrm dialog;
    dialog.show();
    typeInto(dialog, channel(ftp.port()));
    QTest::mouseClick(dialog.btConnect, Qt::LeftButton);
    recorder->clear();
    QTest::mouseClick(dialog.btOk, Qt::LeftButton);
    // Accepting and saving are separate results: the dialog closes as accepted while Saved() stays
    // false, so a caller that needs the file has to ask for both.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.Saved());
    ASSERT_EQ(recorder->shown().size(), 1);
    EXPECT_EQ(recorder->shown().first().kind, Messages::Kind::Error);
    EXPECT_TRUE(recorder->shown().first().text.contains("ZEVPATCH.ini"));
}

TEST_F(UpdaterWindows, CancelledDialogEndsTheRunAndStartsTheClient) {
    TInfoFrm dialog;
    TBasicFrm window(dialog);
    runWindow(window, dialog, [&] { QTest::mouseClick(dialog.btCancel, Qt::LeftButton); });
    EXPECT_TRUE(dialogOpened);
    // The client is a process of its own, so its mark can appear after the window has closed; it
    // is waited for, not checked once.
    EXPECT_TRUE(WaitUntil([this] { return clientRan(); }));
    EXPECT_TRUE(ftp.commands().isEmpty());
    EXPECT_TRUE(web.requestedPaths().isEmpty());
    EXPECT_FALSE(folder.exists("ZEVPATCH.ini"));
    EXPECT_TRUE(recorder->texts().isEmpty()) << recorder->texts().join('|').toStdString();
}

// Unticked, the settings are saved and the run ends at once; the next run reads them and
// updates without asking.
TEST_F(UpdaterWindows, UntickedBoxSavesWithoutUpdatingAndTheNextRunUsesTheSavedSettings) {
    // Served from the start, so the first run could fetch it: zero retrievals there show that the
    // unticked box held the update back, not that there was nothing to get.
    ftp.serve(kRoot + "/DELVARO", kNewClientScript);
    {
        TInfoFrm dialog;
        TBasicFrm window(dialog);
        runWindow(window, dialog, [&] {
            typeInto(dialog, channel(ftp.port()));
            QTest::mouseClick(dialog.btConnect, Qt::LeftButton);
            dialog.chkUp->setChecked(false);
            QTest::mouseClick(dialog.btOk, Qt::LeftButton);
        });
        ASSERT_TRUE(dialogOpened);
    }
    EXPECT_TRUE(WaitUntil([this] { return clientRan(); }));
    EXPECT_EQ(retrievals(), 0);
    EXPECT_TRUE(web.requestedPaths().isEmpty());
    EXPECT_EQ(ReadChannelFile(folder.path("ZEVPATCH.ini")).Host, ftp.host());
    EXPECT_EQ(folder.read("DELVARO"), kClientScript);

    // Removes the first run's mark, so that a mark found later comes from the second run.
    QFile::remove(folder.path("client_ran"));
    TInfoFrm dialog;
    TBasicFrm window(dialog);
    // Called without a callback: should the dialog open after all, it is rejected and dialogOpened
    // reports it.
    runWindow(window, dialog);
    EXPECT_FALSE(dialogOpened) << "the saved settings were not read";
    EXPECT_EQ(folder.read("DELVARO"), kNewClientScript);
    // Compares the content because the shell creates the file before echo fills it, and a check
    // for existence could succeed on an empty file.
    EXPECT_TRUE(WaitUntil([this] { return folder.read("client_ran") == "1.0.0.2\n"; }));
    // (S) is the web host's number as served. (L) is still the old version after the update
    // because it comes from installed/DELVARO, which the run does not replace.
    EXPECT_EQ(window.windowTitle(),
              QStringLiteral("[DELVARO] 프로그램 업데이트 중... (S) 1002 (L) 1.0.0.1"));
}

// Ticked, the run goes on at once with the typed values; the channel and the client are named
// from them, so the right version file is asked for and the right program started.
TEST_F(UpdaterWindows, TickedBoxUpdatesWithTheTypedSettings) {
    ftp.serve(kRoot + "/DELVARO", kNewClientScript);
    TInfoFrm dialog;
    TBasicFrm window(dialog);
    runWindow(window, dialog, [&] {
        typeInto(dialog, channel(ftp.port()));
        QTest::mouseClick(dialog.btConnect, Qt::LeftButton);
        QTest::mouseClick(dialog.btOk, Qt::LeftButton);
    });
    ASSERT_TRUE(dialogOpened);
    // The exact list shows that the version file was asked for once and nothing else was requested
    // from the web host.
    EXPECT_EQ(web.requestedPaths(), QStringList{kVersionFile});
    EXPECT_EQ(folder.read("DELVARO"), kNewClientScript);
    EXPECT_TRUE(WaitUntil([this] { return folder.read("client_ran") == "1.0.0.2\n"; }));
    EXPECT_TRUE(recorder->texts().contains(QStringLiteral("연결 테스트 성공")));
}

TEST_F(UpdaterWindows, FailedConnectionSaysSoAndStartsTheClient) {
    // A settings file written beforehand lets the run start without the dialog. The port is the
    // only wrong value in it.
    WriteChannelFile(folder.path("ZEVPATCH.ini"), channel(ClosedLoopbackPort()));
    TInfoFrm dialog;
    TBasicFrm window(dialog);
    runWindow(window, dialog);
    EXPECT_FALSE(dialogOpened);
    EXPECT_EQ(recorder->texts(),
              QStringList{QStringLiteral("Update서버에 연결할수 없습니다.\r\r인터넷이 연결이 되어 "
                                         "있지 않거나\r\r서버에 접속할수 없는 계정입니다.\r")});
    EXPECT_TRUE(WaitUntil([this] { return clientRan(); }));
}

// An error that stops the run reaches the error box; the client is still started.
TEST_F(UpdaterWindows, VersionFileMissingStopsTheRunAndStartsTheClient) {
    web.answer(kVersionFile, {.status = 404});
    ftp.serve(kRoot + "/DELVARO", kNewClientScript);
    WriteChannelFile(folder.path("ZEVPATCH.ini"), channel(ftp.port()));
    TInfoFrm dialog;
    TBasicFrm window(dialog);
    runWindow(window, dialog);
    ASSERT_EQ(recorder->shown().size(), 1);
    EXPECT_EQ(recorder->shown().first().kind, Messages::Kind::Error);
    EXPECT_TRUE(recorder->shown().first().text.contains("404"));
    EXPECT_EQ(folder.read("DELVARO"), kClientScript);
    EXPECT_TRUE(WaitUntil([this] { return clientRan(); }));
}

// Updates taken unchecked are said in the window and the settings dialog, in full; with a
// signing key nothing is said, and without either nothing is installed.
TEST_F(UpdaterWindows, UncheckedUpdatesAreSaidInTheWindowAndTheDialog) {
    ftp.serve(kRoot + "/DELVARO", kNewClientScript);
    // An empty signing key together with UpdateUnsigned=1 installs and warns. Leaving the key
    // entry out is not the same as an empty key: a signed manifest is then still demanded, and
    // none is served here. An empty key without UpdateUnsigned stops for want of a key.
    struct Case {
        QMap<QString, QString> profile;
        bool warned;
        bool installed;
    } const cases[] = {{{{"UpdateSigningKey", ""}, {"UpdateUnsigned", "1"}}, true, true},
                       {{{"UpdateUnsigned", "1"}}, false, false},
                       {{{"UpdateSigningKey", ""}}, false, false}};
    for (const Case& c : cases) {
        const std::string name = c.profile.keys().join(u',').toStdString();
        writeService(c.profile);
        // Undoes the round before: the first one installs the new client, and each leaves a
        // settings file that would keep the dialog from opening again.
        folder.write("DELVARO", kClientScript);
        QFile::remove(folder.path("ZEVPATCH.ini"));
        recorder->clear();
        TInfoFrm dialog;
        TBasicFrm window(dialog);
        bool dialogWarned = false;
        runWindow(window, dialog, [&] {
            // Read while the dialog is open, because a widget in a closed dialog does not count as
            // visible.
            dialogWarned = dialog.UnsignedWarning->isVisible();
            if (dialogWarned) {
                // heightForWidth gives the height the wrapped text needs at the label's present
                // width. More than the label's own height would mean that lines are cut off.
                EXPECT_LE(dialog.UnsignedWarning->heightForWidth(dialog.UnsignedWarning->width()),
                          dialog.UnsignedWarning->height());
                EXPECT_LE(dialog.UnsignedWarning->geometry().bottom(), dialog.height());
                // Set UPDATER_SHOTS to an existing folder to keep a picture of the dialog; unset,
                // the test checks the same things and saves nothing.
                if (const QByteArray shots = qgetenv("UPDATER_SHOTS"); !shots.isEmpty())
                    dialog.grab().save(QString::fromLocal8Bit(shots) + "/unchecked_dialog.png");
            }
            typeInto(dialog, channel(ftp.port()));
            QTest::mouseClick(dialog.btConnect, Qt::LeftButton);
            QTest::mouseClick(dialog.btOk, Qt::LeftButton);
        });
        ASSERT_TRUE(dialogOpened) << name;
        // The window has closed by now, so isVisible() would be false in every case. isVisibleTo()
        // asks whether the label would show if the window did.
        EXPECT_EQ(window.UnsignedWarning->isVisibleTo(&window), c.warned) << name;
        EXPECT_EQ(dialogWarned, c.warned) << name;
        if (c.warned) {
            EXPECT_TRUE(window.UnsignedWarning->text().contains(
                QStringLiteral("업데이트 파일의 서명을 확인하지 않습니다")));
            EXPECT_LE(window.UnsignedWarning->heightForWidth(window.UnsignedWarning->width()),
                      window.UnsignedWarning->height());
            EXPECT_LE(window.UnsignedWarning->geometry().bottom(), window.height());
        }
        EXPECT_EQ(folder.read("DELVARO") == kNewClientScript, c.installed) << name;
        if (!c.installed) {
            EXPECT_TRUE(recorder->texts().join('|').contains(
                c.profile.contains("UpdateUnsigned") ? QStringLiteral("목록을 받지 못해")
                                                     : QStringLiteral("서명 키가 없어")))
                << recorder->texts().join('|').toStdString();
        }
        EXPECT_TRUE(WaitUntil([this] { return clientRan(); }));
        QFile::remove(folder.path("client_ran"));
    }
    // One RETR over all three rounds, which share the peer: the client file of the first round.
    // The two refused rounds fetch nothing.
    EXPECT_EQ(retrievals(), 1);
}

TEST_F(UpdaterWindows, MissingClientIsNamedWhenTheRunEnds) {
    QFile::remove(folder.path("DELVARO"));
    TInfoFrm dialog;
    TBasicFrm window(dialog);
    // No settings are saved, so the dialog opens and the default rejection ends the run, which
    // then looks for the client that was removed.
    runWindow(window, dialog);
    EXPECT_EQ(recorder->texts(),
              QStringList{folder.path("DELVARO") +
                          QStringLiteral(" 응용 프로그램을 찾을수가 없습니다.")});
}

// What the window showed while the run downloaded.
struct Watch {
    QList<int> totalBar;
    QList<int> fileBar;
    QStringList totalLabel;
    int paints = 0;
    // The window as drawn when the total first passes a third; null until then, which also marks
    // that the picture is still to be taken.
    QImage midway;
};

// Counts the paint events of the widget it is installed on. The filter returns false so that the
// widget still gets the event and draws itself. The count lives in the caller's variable, which
// must outlive this object.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(int& paints) : paints_(paints) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints_;
        return false;
    }

private:
    int& paints_;
};

TEST_F(UpdaterWindows, RunWindowShowsTheDownloadAsItGoes) {
    // 6 MiB, large enough to arrive in many pieces, so that partial counts and repaints can be
    // seen on the way.
    const QByteArray big(6 << 20, 'b');
    ftp.serve(kRoot + "/DELVARO", kNewClientScript);
    ftp.serve(kRoot + QStringLiteral("/자료/안내 문서.dat"), big);
    ftp.serve(kRoot + "/a.dll", "library");
    WriteChannelFile(folder.path("ZEVPATCH.ini"), channel(ftp.port()));
    TInfoFrm dialog;
    TBasicFrm window(dialog);
    Watch watch;
    // Connected before the run so that the first change is not missed. With a total of 6,291,534
    // bytes the picture is taken at the first value above 2,097,178, while the large file is still
    // arriving.
    QObject::connect(window.ProgressBar1, &QProgressBar::valueChanged, [&](int value) {
        watch.totalBar.append(value);
        watch.totalLabel.append(window.TotalSize->text());
        if (watch.midway.isNull() && value > window.ProgressBar1->maximum() / 3)
            watch.midway = window.grab().toImage();
    });
    QObject::connect(window.ProgressBar2, &QProgressBar::valueChanged,
                     [&](int value) { watch.fileBar.append(value); });
    PaintCounter counter(watch.paints);
    window.ProgressBar1->installEventFilter(&counter);

    runWindow(window, dialog);
    EXPECT_TRUE(recorder->texts().isEmpty()) << recorder->texts().join('|').toStdString();
    EXPECT_EQ(folder.read(QStringLiteral("자료/안내 문서.dat")), big);

    // The three served files: 6,291,456 bytes of 'b', 71 of the client script and 7 of "library".
    const qint64 total = big.size() + kNewClientScript.size() + 7;
    const QString totalText = QString::number(total);
    ASSERT_GE(watch.totalBar.size(), 3);
    EXPECT_TRUE(std::is_sorted(watch.totalBar.begin(), watch.totalBar.end()));
    EXPECT_EQ(watch.totalBar.last(), window.ProgressBar1->maximum());
    // The total fits an int, so the bar carries plain bytes here; scaling matters only for totals
    // beyond that range.
    EXPECT_EQ(window.ProgressBar1->maximum(), total);
    EXPECT_EQ(window.TotalSize->text(), totalText + " / " + totalText);
    // Partial counts were shown on the way.
    EXPECT_TRUE(std::any_of(watch.totalLabel.begin(), watch.totalLabel.end(),
                            [&](const QString& t) {
                                // Takes the number before " / ". A label such as "2097178 /
                                // 6291534" counts, while the first "0 / ..." and the full count at
                                // the end do not.
                                const qint64 done = t.section(" / ", 0, 0).toLongLong();
                                return done > 0 && done < total && t.endsWith(" / " + totalText);
                            }))
        << watch.totalLabel.join('|').toStdString();
    EXPECT_GT(watch.fileBar.size(), 3);
    EXPECT_EQ(window.ProgressBar2->value(), window.ProgressBar2->maximum());
    // The client is fetched last, so the per-file label and the current path end on it, at 71 /
    // 71.
    const QString lastSize = QString::number(kNewClientScript.size());
    EXPECT_EQ(window.DownSize->text(), lastSize + " / " + lastSize);
    EXPECT_EQ(window.NowWorkText(), kRoot + "/DELVARO");
    EXPECT_EQ(window.edWorkLB->text(), QStringLiteral("UPDATE FILE을 다운로드 받고 있습니다."));
    EXPECT_EQ(window.windowTitle(),
              QStringLiteral("[DELVARO] 프로그램 업데이트 중... (S) 1002 (L) 1.0.0.1"));
    // The window was painted while the transfer ran.
    EXPECT_GT(watch.paints, 1);
    ASSERT_FALSE(watch.midway.isNull());
    if (const QByteArray shots = qgetenv("UPDATER_SHOTS"); !shots.isEmpty())
        watch.midway.save(QString::fromLocal8Bit(shots) + "/update_run_window.png");
    EXPECT_TRUE(WaitUntil([this] { return folder.read("client_ran") == "1.0.0.2\n"; }));
}

// "취소" in the window, or closing it, stops a download under way at once: nothing of the
// release is installed, no box is shown, and the old client is started.
TEST_F(UpdaterWindows, CancelOrCloseStopsTheDownloadAndStartsTheOldClient) {
    for (const bool byButton : {true, false}) {
        QFile::remove(folder.path("client_ran"));
        ftp.serve(kRoot + "/DELVARO", kNewClientScript);
        ftp.serve(kRoot + "/a.dll", "library");
        ftp.serve(kRoot + "/endless.bin", QByteArray(8 << 20, 'e'));
        // The file is listed with 8 MiB but sent without end, so the transfer cannot finish by
        // itself before the cancel arrives.
        ftp.sendBytes(kRoot + "/endless.bin", -1);
        WriteChannelFile(folder.path("ZEVPATCH.ini"), channel(ftp.port()));
        TInfoFrm dialog;
        TBasicFrm window(dialog);
        QObject::connect(window.ProgressBar2, &QProgressBar::valueChanged, [&](int value) {
            // A value of 0 is the bar being set back, with no bytes received yet, and a disabled
            // button would ignore the click. Acting on the first real progress puts the cancel in
            // the middle of a transfer.
            if (value <= 0 || !window.CancelBtn->isEnabled())
                return;
            if (byButton)
                QTest::mouseClick(window.CancelBtn, Qt::LeftButton);
            else
                window.close();
        });
        runWindow(window, dialog);
        EXPECT_TRUE(window.Run().Cancelled()) << byButton;
        EXPECT_TRUE(recorder->texts().isEmpty()) << recorder->texts().join('|').toStdString();
        EXPECT_FALSE(folder.exists("a.dll")) << byButton;
        EXPECT_FALSE(folder.exists("ZEVPATCH.staging")) << byButton;
        EXPECT_TRUE(WaitUntil([this] { return folder.read("client_ran") != ""; }));
        EXPECT_NE(folder.read("client_ran"), "1.0.0.2\n") << "the old client starts";
    }
}

// A web host that holds the version file back is not waited for once "취소" is pressed.
TEST_F(UpdaterWindows, CancelWhileTheVersionFileIsAwaitedStopsAtOnce) {
    web.answer(kVersionFile, {.body = "1002", .delaySeconds = 60});
    ftp.serve(kRoot + "/a.dll", "library");
    WriteChannelFile(folder.path("ZEVPATCH.ini"), channel(ftp.port()));
    TInfoFrm dialog;
    TBasicFrm window(dialog);
    // This step text announces the version request. The click comes 100 ms later, from the event
    // loop, so that it falls into the wait for the answer; clicking inside the signal could cancel
    // before the request was sent.
    QObject::connect(window.edWorkLB, &QLineEdit::textChanged, [&](const QString& step) {
        if (step == QStringLiteral("Update File 체크중 입니다."))
            QTimer::singleShot(100, [&] { QTest::mouseClick(window.CancelBtn, Qt::LeftButton); });
    });
    // Within the wait of runWindow, far short of the host's 60 s.
    runWindow(window, dialog);
    EXPECT_TRUE(window.Run().Cancelled());
    EXPECT_TRUE(recorder->texts().isEmpty()) << recorder->texts().join('|').toStdString();
    EXPECT_FALSE(folder.exists("a.dll"));
    EXPECT_TRUE(WaitUntil([this] { return clientRan(); }));
}

// Every caption of the dialog fits its control, so that no text is cut off.
TEST_F(UpdaterWindows, DialogCaptionsFit) {
    TInfoFrm dialog;
    // Shown first, so that style, fonts and geometry are settled before anything is measured.
    dialog.show();
    for (QLabel* label :
         {dialog.Label1, dialog.Label2, dialog.Label3, dialog.Label4, dialog.Label5, dialog.Label7})
        EXPECT_LE(label->sizeHint().width(), label->width()) << label->text().toStdString();
    EXPECT_LE(dialog.chkUp->sizeHint().width(), dialog.chkUp->width());
    // horizontalAdvance measures the bare text, so 12 pixels are added as room for the button's
    // frame.
    for (QPushButton* button : {dialog.btOk, dialog.btCancel, dialog.btConnect})
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 12, button->width())
            << button->text().toStdString();
    EXPECT_EQ(dialog.size(), QSize(253, 265));
    if (const QByteArray shots = qgetenv("UPDATER_SHOTS"); !shots.isEmpty())
        dialog.grab().save(QString::fromLocal8Bit(shots) + "/update_settings_dialog.png");
}

// QProgressBar counts in int, which ends at 2,147,483,647, so larger byte counts have to be scaled
// down together: 3 GiB of 6 GiB must still show one half.
TEST(RunWindowBars, CountOverTwoGibibytesScaleDown) {
    struct Case {
        qint64 value;
        qint64 maximum;
    } const cases[] = {{0, 100},
                       {50, 100},
                       {qint64(3) << 30, qint64(6) << 30},
                       {(qint64(5) << 30) - 1, qint64(5) << 30},
                       {qint64(5) << 30, qint64(5) << 30},
                       {qint64(1) << 40, qint64(1) << 41},
                       {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()}};
    QProgressBar bar;
    for (const Case& c : cases) {
        TBasicFrm::SetBytes(bar, c.value, c.maximum);
        EXPECT_GT(bar.maximum(), 0) << c.maximum;
        const double shown = double(bar.value()) / bar.maximum();
        const double meant = double(c.value) / double(c.maximum);
        EXPECT_NEAR(shown, meant, 1e-6) << c.value << " / " << c.maximum;
        // Full must mean complete. One byte short of 5 GiB lies well within the tolerance above,
        // yet the bar may not stand at its maximum until that byte has arrived.
        EXPECT_EQ(bar.value() == bar.maximum(), c.value == c.maximum);
    }
    // An empty file counts as complete, not as an endless busy bar.
    TBasicFrm::SetBytes(bar, 0, 0);
    EXPECT_GT(bar.maximum(), 0);
    EXPECT_EQ(bar.value(), bar.maximum());
}

TEST(RunWindowLabels, ShowSixtyFourBitCounts) {
    TInfoFrm dialog;
    TBasicFrm window(dialog);
    // The window is not shown and no run is started; the progress methods are called directly.
    // Both counts lie past the 32-bit range, so 5 GiB must read 5368709120, not a wrapped number.
    window.FTPWork(qint64(5) << 30, qint64(6) << 30);
    window.FTPWorkTotal(qint64(7) << 30, qint64(9) << 30);
    EXPECT_EQ(window.DownSize->text(), "5368709120 / 6442450944");
    EXPECT_EQ(window.TotalSize->text(), "7516192768 / 9663676416");
    // The end of a file passes just its size, which becomes both sides of the label and fills the
    // file bar, although the last progress reported was 5 of 6 GiB.
    window.FTPWorkEnd(qint64(6) << 30);
    EXPECT_EQ(window.DownSize->text(), "6442450944 / 6442450944");
    EXPECT_EQ(window.ProgressBar2->value(), window.ProgressBar2->maximum());
}

} // namespace
