// The whole update cycle with the real programs on a virtual X display (the test runs under
// xvfb-run): the client hands over to the updater, the updater downloads the client's files
// over FTP and starts the client again.
#include "accessibility.h"
#include "channel/channel_files.h"
#include "channel/release_install.h"
#include "channel/update_protected.h"
#include "ftp_peer.h"
#include "http_peer.h"
#include "platform/version_info.h"
#include "program_folder.h"
#include "updater/gui/release_signer.h"
#include "x_display.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <csignal>
#include <gtest/gtest.h>

namespace {

const QString kRoot = QStringLiteral("/www/UPDATE/DELVARO");
const QString kVersionFile = QStringLiteral("/UPDATE_CHK/DELVARO_UPDATE.txt");
const QString kLogin = QStringLiteral("로그인화면");
const QString kGuide = QStringLiteral("자료/안내 문서.txt");

// An update cycle starts three programs one after the other: windows may take a while.
constexpr int kCycleWait = 60000;
constexpr int kCycleWaitSeconds = kCycleWait / 1000;

// The client program with the FileVersion of its version block rewritten (same length).
QByteArray ClientOfVersion(const QByteArray& version) {
    QFile built(QStringLiteral(DELVARO_BINARY));
    if (!built.open(QIODevice::ReadOnly))
        return {};
    QByteArray program = built.readAll();
    const QByteArray current = QByteArray("FileVersion\0", 12) + "1.0.0.1" + '\0';
    const qsizetype at = program.indexOf(current);
    if (at < 0 || version.size() != 7)
        return {};
    program.replace(at + 12, 7, version);
    return program;
}

// A program folder as installed (the client at 1.0.0.1, the real updater, the demo service),
// the web host announcing 1002 and the update server with the client's files.
class UpdateCycle : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run under xvfb-run";
        folder.addProgram(DELVARO_BINARY, "DELVARO");
        folder.addProgram(ZEVPATCH_BINARY, UpdaterProgramName());
        folder.addDemoData();
        writeService(publisher.publicKey());
        web.serve(kVersionFile, "1002");
        ftp.serve(kRoot + "/" + kGuide, QStringLiteral("새 안내").toUtf8());
        ftp.serve(kRoot + QStringLiteral("/자료/요금표.csv"), "1,2,3");
        folder.write(kGuide, QStringLiteral("옛 안내").toUtf8());
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        // The client passes its environment on to the updater, and the updater to the client.
        ASSERT_TRUE(ExposeWidgets(environment));
    }
    void TearDown() override {
        // The programs started one another detached: end every process of this folder.
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool isNumber = false;
            const int id = pid.toInt(&isNumber);
            if (isNumber && QFile::symLinkTarget("/proc/" + pid + "/exe")
                                .startsWith(QDir(folder.path()).canonicalPath() + u'/'))
                ::kill(id, SIGKILL);
        }
    }

    void writeService(const QString& signingKey) {
        folder.writeServiceProfile({{"WebHost", web.hostAndPort()},
                                    {"UpdateHost", ftp.host()},
                                    {"UpdatePort", QString::number(ftp.port())},
                                    {"UpdateUser", ftp.user()},
                                    {"UpdatePassword", ftp.password()},
                                    {"UpdateSigningKey", signingKey}});
    }
    // The programs started from the client inherit its output channels: they must outlive the
    // client, so they are this test's own rather than pipes that close when the client ends.
    void prepare(QProcess& client) const {
        client.setProcessEnvironment(environment);
        client.setProcessChannelMode(QProcess::ForwardedChannels);
    }
    // Starts the client and waits until it has handed over and ended.
    void startClientAndExpectHandOver() {
        QProcess client;
        prepare(client);
        client.start(folder.path("DELVARO"), {});
        ASSERT_TRUE(client.waitForStarted(10000));
        ASSERT_TRUE(client.waitForFinished(30000));
        EXPECT_EQ(client.exitCode(), 0);
    }
    // Logs in as the demo user; answers the title of the main window.
    QString logIn() {
        if (const ::testing::AssertionResult typed = LogInAsDemoUser(kCycleWaitSeconds); !typed) {
            ADD_FAILURE() << typed.message();
            return {};
        }
        QString title;
        WaitFor(
            [&] {
                for (const QString& shown : ProgramWindowTitles())
                    if (shown.startsWith(QStringLiteral("화주화물등록정보 ("))) {
                        title = shown;
                        return true;
                    }
                return false;
            },
            kCycleWait);
        return title;
    }
    // The updater refused the release the server holds (not the one announced): its box says
    // so and is answered.
    void answerTheUpdatersRefusal() {
        ASSERT_FALSE(WaitForWindow(QStringLiteral("자동업데이트"), kCycleWait).isEmpty())
            << ProgramWindowTitles().join(", ").toStdString();
        ASSERT_TRUE(PressControl("자동업데이트", "push button:확인", kCycleWaitSeconds));
    }
    int versionRequests() const { return web.requestedPaths().count(kVersionFile); }
    int ftpLogins() const { return ftp.commands().filter(QRegularExpression("^USER ")).size(); }

    ReleaseSigner publisher;
    ProgramFolder folder;
    HttpPeer web;
    FtpPeer ftp;
    QProcessEnvironment environment;
};

TEST_F(UpdateCycle, NewerClientIsDownloadedAndStartedOnce) {
    const QByteArray newClient = ClientOfVersion("1.0.0.2");
    ASSERT_FALSE(newClient.isEmpty());
    ftp.serve(kRoot + "/DELVARO", newClient);
    publisher.signRelease(ftp.diskPath(kRoot));

    startClientAndExpectHandOver();
    const QString login = WaitForWindow(kLogin, kCycleWait);
    ASSERT_FALSE(login.isEmpty()) << ProgramWindowTitles().join(", ").toStdString();

    EXPECT_EQ(folder.read("DELVARO"), newClient);
    EXPECT_EQ(GetFileVersionText(folder.path("DELVARO")), "1.0.0.2");
    EXPECT_EQ(QString::fromUtf8(folder.read(kGuide)), QStringLiteral("새 안내"));
    EXPECT_EQ(folder.read(QStringLiteral("자료/요금표.csv")), "1,2,3");
    // Client, updater, client: the version file asked three times, one update session.
    EXPECT_EQ(versionRequests(), 3);
    EXPECT_EQ(ftpLogins(), 1);

    EXPECT_TRUE(logIn().startsWith(QStringLiteral("화주화물등록정보 (1.0.0.2)")))
        << ProgramWindowTitles().join(", ").toStdString();
    EXPECT_EQ(ftpLogins(), 1) << "the updater was started again";
}

// The update server still holds the old client, signed: one hand-over, the updater refuses a
// release other than the one announced, then the client starts normally and says once that the
// update did not arrive.
TEST_F(UpdateCycle, UpdateThatDoesNotArriveIsNotHandedOverAgain) {
    ftp.serve(kRoot + "/DELVARO", ClientOfVersion("1.0.0.1"));
    publisher.signRelease(ftp.diskPath(kRoot));

    startClientAndExpectHandOver();
    answerTheUpdatersRefusal();
    const QString notice = WaitForWindow(QStringLiteral("DELVARO"), kCycleWait);
    ASSERT_FALSE(notice.isEmpty()) << ProgramWindowTitles().join(", ").toStdString();
    EXPECT_FALSE(ProgramWindowTitles().contains(kLogin));
    ASSERT_TRUE(PressControl("DELVARO", "push button:확인", kCycleWaitSeconds));
    const QString login = WaitForWindow(kLogin, kCycleWait);
    ASSERT_FALSE(login.isEmpty()) << ProgramWindowTitles().join(", ").toStdString();
    EXPECT_EQ(versionRequests(), 3);
    EXPECT_EQ(ftpLogins(), 1);
    TearDown();
    ASSERT_TRUE(WaitFor([] { return ProgramWindows().isEmpty(); }, 15000));

    // The next start shows the login at once: no hand-over, no second notice.
    QProcess client;
    prepare(client);
    client.start(folder.path("DELVARO"), {});
    ASSERT_TRUE(client.waitForStarted(10000));
    EXPECT_FALSE(WaitForWindow(kLogin, kCycleWait).isEmpty());
    EXPECT_FALSE(ShownProgramWindowTitles().contains("DELVARO"))
        << WindowTexts("DELVARO").toStdString();
    EXPECT_EQ(client.state(), QProcess::Running);
    EXPECT_EQ(ftpLogins(), 1);
    EXPECT_EQ(versionRequests(), 4);
    client.kill();
    client.waitForFinished(5000);
}

// A version file that names a new number at every request: one hand-over, the updater's run,
// then the client starts normally and says that the update did not arrive.
TEST_F(UpdateCycle, VersionChangingAtEveryRequestHandsOverOnce) {
    web.answer(kVersionFile, {.countFrom = 2000});
    ftp.serve(kRoot + "/DELVARO", ClientOfVersion("1.0.0.1"));
    publisher.signRelease(ftp.diskPath(kRoot));

    startClientAndExpectHandOver();
    answerTheUpdatersRefusal();
    const QString notice = WaitForWindow(QStringLiteral("DELVARO"), kCycleWait);
    ASSERT_FALSE(notice.isEmpty()) << ProgramWindowTitles().join(", ").toStdString();
    ASSERT_TRUE(PressControl("DELVARO", "push button:확인", kCycleWaitSeconds));
    EXPECT_FALSE(WaitForWindow(kLogin, kCycleWait).isEmpty())
        << ProgramWindowTitles().join(", ").toStdString();
    EXPECT_EQ(versionRequests(), 3);
    EXPECT_EQ(ftpLogins(), 1) << "the updater was started again";
}

// With a signing key, a file changed after its release was signed is refused, and with it the
// whole release: the old client (and every old file) stays, and the client says why at its
// next start.
TEST_F(UpdateCycle, SignedUpdateWithAFileChangedAfterSigningInstallsNothing) {
    const QByteArray oldClient = folder.read("DELVARO");
    ftp.serve(kRoot + "/DELVARO", ClientOfVersion("1.0.0.2"));
    publisher.signRelease(ftp.diskPath(kRoot));
    QFile guide(ftp.diskPath(kRoot + "/" + kGuide));
    ASSERT_TRUE(guide.open(QIODevice::ReadWrite));
    QByteArray content = guide.readAll();
    content[0] = char(content[0] ^ 1);
    guide.seek(0);
    guide.write(content);
    guide.close();

    startClientAndExpectHandOver();
    // The updater says which file it refused, in a box of its own.
    const QString refusal = WaitForWindow(QStringLiteral("자동업데이트"), kCycleWait);
    ASSERT_FALSE(refusal.isEmpty()) << ProgramWindowTitles().join(", ").toStdString();
    ASSERT_TRUE(PressControl("자동업데이트", "push button:확인", kCycleWaitSeconds));
    // The old client starts again and says that it still runs the old version, and why.
    const QString notice = WaitForWindow(QStringLiteral("DELVARO"), kCycleWait);
    ASSERT_FALSE(notice.isEmpty()) << ProgramWindowTitles().join(", ").toStdString();
    EXPECT_TRUE(WindowTexts("DELVARO").contains(QStringLiteral("업데이트 프로그램의 보고")))
        << WindowTexts("DELVARO").toStdString();
    ASSERT_TRUE(PressControl("DELVARO", "push button:확인", kCycleWaitSeconds));

    const QString login = WaitForWindow(kLogin, kCycleWait);
    ASSERT_FALSE(login.isEmpty()) << ProgramWindowTitles().join(", ").toStdString();
    EXPECT_EQ(QString::fromUtf8(folder.read(kGuide)), QStringLiteral("옛 안내"));
    EXPECT_FALSE(folder.exists(QStringLiteral("자료/요금표.csv")));
    EXPECT_EQ(folder.read("DELVARO"), oldClient);
    EXPECT_FALSE(folder.exists(kStagingFolderName));
    EXPECT_EQ(ftpLogins(), 1);
}

// The updater killed (kill -9) in the middle of the download: the next start of the client
// removes what it left, runs the old release and says the update did not end.
TEST_F(UpdateCycle, UpdaterKilledMidwayLeavesTheOldReleaseRunning) {
    const QByteArray oldClient = folder.read("DELVARO");
    ftp.serve(kRoot + "/DELVARO", ClientOfVersion("1.0.0.2"));
    ftp.serve(kRoot + "/slow.bin", QByteArray(1000, 's'));
    publisher.signRelease(ftp.diskPath(kRoot));
    ftp.trickle(kRoot + "/slow.bin");

    startClientAndExpectHandOver();
    const QString staging = folder.path(kStagingFolderName + "/new");
    ASSERT_TRUE(WaitFor(
        [&] { return !QDir(staging).entryList({"*.part"}, QDir::Files | QDir::Hidden).isEmpty(); },
        kCycleWait))
        << "the updater never began to receive";
    TearDown();
    ASSERT_TRUE(WaitFor([] { return ProgramWindows().isEmpty(); }, 15000));

    QProcess client;
    prepare(client);
    client.start(folder.path("DELVARO"), {});
    ASSERT_TRUE(client.waitForStarted(10000));
    const QString notice = WaitForWindow(QStringLiteral("DELVARO"), kCycleWait);
    ASSERT_FALSE(notice.isEmpty()) << ProgramWindowTitles().join(", ").toStdString();
    EXPECT_TRUE(WindowTexts("DELVARO").contains(QStringLiteral("끝까지 실행되지 않았습니다")))
        << WindowTexts("DELVARO").toStdString();
    ASSERT_TRUE(PressControl("DELVARO", "push button:확인", kCycleWaitSeconds));
    EXPECT_FALSE(WaitForWindow(kLogin, kCycleWait).isEmpty());
    EXPECT_EQ(folder.read("DELVARO"), oldClient);
    EXPECT_FALSE(folder.exists(kStagingFolderName));
    EXPECT_FALSE(folder.exists("slow.bin"));
    client.kill();
    client.waitForFinished(5000);
}

// An install killed at any of its steps (before the journal, between two moves, before or
// after its commit): the next start of the client, whichever client lies there then, finishes
// or rolls back the journal, starts again as the release the folder now holds when files were
// put back, and runs wholly the old release or wholly the new one.
TEST_F(UpdateCycle, InstallKilledAtEveryStepStartsAsTheOldOrTheNewRelease) {
    web.serve(kVersionFile, "1001");
    const QByteArray oldClient = folder.read("DELVARO");
    const QByteArray newClient = ClientOfVersion("1.0.0.2");
    const auto program = [&](const QString& name, const QByteArray& content) {
        QFile::remove(folder.path(name));
        folder.write(name, content);
        QFile(folder.path(name))
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ExeOwner);
    };
    const auto stage = [&] {
        program("DELVARO", oldClient);
        folder.write(kGuide, QStringLiteral("옛 안내").toUtf8());
        QFile::remove(folder.path(kInstalledReleaseFileName));
        program(kStagingFolderName + "/new/DELVARO", newClient);
        folder.write(kStagingFolderName + "/new/" + kGuide, QStringLiteral("새 안내").toUtf8());
    };
    struct CutHere {};
    const auto install = [&](const InstallStepHook& hook) {
        InstallStagedRelease(folder.path(), {"DELVARO", kGuide}, "1.0.0.2\n", hook);
    };
    QStringList steps;
    stage();
    install([&](const QString& step) { steps.append(step); });
    ASSERT_GE(steps.size(), 6) << steps.join(", ").toStdString();

    for (const QString& cutAt : steps) {
        stage();
        try {
            install([&](const QString& step) {
                if (step == cutAt)
                    throw CutHere{};
            });
            FAIL() << "the install was not cut at " << cutAt.toStdString();
        } catch (const CutHere&) {
        }
        QProcess client;
        prepare(client);
        client.start(folder.path("DELVARO"), {});
        ASSERT_TRUE(client.waitForStarted(10000));
        EXPECT_FALSE(WaitForWindow(kLogin, kCycleWait).isEmpty())
            << cutAt.toStdString() << ": " << ProgramWindowTitles().join(", ").toStdString();
        const bool isNew = cutAt == QStringLiteral("cleanup");
        EXPECT_EQ(folder.read("DELVARO"), isNew ? newClient : oldClient) << cutAt.toStdString();
        EXPECT_EQ(QString::fromUtf8(folder.read(kGuide)),
                  isNew ? QStringLiteral("새 안내") : QStringLiteral("옛 안내"))
            << cutAt.toStdString();
        EXPECT_EQ(folder.exists(kInstalledReleaseFileName), isNew) << cutAt.toStdString();
        EXPECT_FALSE(folder.exists(kInstallJournalFileName)) << cutAt.toStdString();
        EXPECT_FALSE(folder.exists(kStagingFolderName)) << cutAt.toStdString();
        TearDown();
        ASSERT_TRUE(WaitFor([] { return ProgramWindows().isEmpty(); }, 15000));
    }
}

} // namespace
