// The real client program started from a prepared program folder on a virtual X display
// (the test runs under xvfb-run): which windows appear, whether the updater runs, and the
// duplicate-run rule between two real copies.
#include "core/data_module.h"
#include "core/local_settings.h"
#include "http_peer.h"
#include "message_recorder.h"
#include "platform/program_location.h"
#include "program_folder.h"
#include "updater/channel_files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const QString kVersionFile = QStringLiteral("/UPDATE_CHK/DELVARO_UPDATE.txt");
const QString kMainWindowTitle = QStringLiteral("화주화물등록정보 (운송차량 요청)");

// The titles of the top-level windows on the display that belong to the client.
QStringList ClientWindowTitles() {
    QProcess tree;
    tree.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    tree.waitForFinished(10000);
    QStringList titles;
    for (const QString& line : QString::fromUtf8(tree.readAllStandardOutput()).split(u'\n'))
        if (line.contains(QLatin1String("(\"DELVARO\"")))
            titles.append(line.section(u'"', 1, 1));
    return titles;
}

// The X window id of the client's top-level window with that title; empty when none.
QString ClientWindowId(const QString& title) {
    QProcess tree;
    tree.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    tree.waitForFinished(10000);
    for (const QString& line : QString::fromUtf8(tree.readAllStandardOutput()).split(u'\n'))
        if (line.contains(QLatin1String("(\"DELVARO\"")) && line.section(u'"', 1, 1) == title)
            return line.trimmed().section(u' ', 0, 0);
    return {};
}

// True once the window is mapped and can take input.
bool IsViewable(const QString& windowId) {
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), windowId});
    info.waitForFinished(10000);
    return info.readAllStandardOutput().contains("Map State: IsViewable");
}

// Waits until the client shows a window of that title; answers its id.
QString WaitForWindow(const QString& title);

// Runs xdotool with the arguments and waits for it.
void XDoTool(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    tool.waitForFinished(10000);
}

bool WaitFor(const std::function<bool()>& condition, int milliseconds = 15000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QThread::msleep(50);
    }
    return true;
}

QString WaitForWindow(const QString& title) {
    QString id;
    WaitFor([&] {
        id = ClientWindowId(title);
        return !id.isEmpty() && IsViewable(id);
    });
    // Let the window finish its opening before keys arrive.
    QThread::msleep(300);
    return id;
}

class ClientProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run under xvfb-run";
        folder.addProgram(DELVARO_BINARY, "DELVARO");
        folder.addDemoData();
        folder.addScript(UpdaterProgramName(),
                         "#!/bin/sh\necho ran > \"$(dirname \"$0\")/updater_ran\"\n");
        folder.writeServiceProfile({{"WebHost", web.hostAndPort()}});
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        client.setProcessEnvironment(environment);
        client.setProcessChannelMode(QProcess::MergedChannels);
    }
    void TearDown() override {
        client.kill();
        client.waitForFinished(5000);
    }
    void start() { start(client); }
    void start(QProcess& copy) {
        copy.setProcessEnvironment(client.processEnvironment());
        copy.start(folder.path("DELVARO"), {});
        ASSERT_TRUE(copy.waitForStarted(10000));
    }

    ProgramFolder folder;
    HttpPeer web;
    QProcess client;
};

TEST_F(ClientProgram, CurrentVersionShowsTheMainWindowAndLeavesTheUpdaterAlone) {
    web.serve(kVersionFile, "1001");
    start();
    EXPECT_TRUE(WaitFor([] { return ClientWindowTitles().contains(kMainWindowTitle); }))
        << ClientWindowTitles().join(", ").toStdString();
    EXPECT_EQ(client.state(), QProcess::Running);
    EXPECT_FALSE(folder.exists("updater_ran"));
}

TEST_F(ClientProgram, NewerVersionStartsTheUpdaterAndEndsWithoutAWindow) {
    web.serve(kVersionFile, "1002");
    start();
    ASSERT_TRUE(client.waitForFinished(15000));
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(client.exitCode(), 0);
    EXPECT_TRUE(WaitFor([this] { return folder.exists("updater_ran"); }));
    EXPECT_TRUE(ClientWindowTitles().isEmpty());
}

TEST_F(ClientProgram, FailedUpdaterDownloadShowsTheErrorAndWritesNoChannelFile) {
    QFile::remove(folder.path(UpdaterProgramName()));
    start();
    // The only window is the error box; the main window never appears.
    EXPECT_TRUE(WaitFor([] { return ClientWindowTitles().contains("DELVARO"); }))
        << ClientWindowTitles().join(", ").toStdString();
    EXPECT_FALSE(ClientWindowTitles().contains(kMainWindowTitle));
    EXPECT_FALSE(folder.exists("ZEVPATCH.ini"));
    EXPECT_FALSE(folder.exists(UpdaterProgramName()));
}

// A user's day in miniature: the real program, the demo user, one order typed in.
TEST_F(ClientProgram, LogsInAndRegistersAnOrderByKeyboard) {
    web.serve(kVersionFile, "1001");
    start();
    const QString login = WaitForWindow("로그인화면");
    ASSERT_FALSE(login.isEmpty()) << "windows: " << ClientWindowTitles().join(", ").toStdString()
                                  << "\nclient said: " << client.readAll().toStdString();
    // The id field lies at (316, 80) and the password at (316, 116), 140 × 28, in the login.
    XDoTool({"mousemove", "--window", login, "386", "94", "click", "1"});
    XDoTool({"type", "--delay", "40", "demo"});
    XDoTool({"key", "--delay", "80", "Return"});
    XDoTool({"mousemove", "--window", login, "386", "130", "click", "1"});
    XDoTool({"type", "--delay", "40", "demo1234"});
    XDoTool({"key", "--delay", "80", "Return"});
    ASSERT_TRUE(WaitFor([] { return ClientWindowId("로그인화면").isEmpty(); }));
    ASSERT_TRUE(WaitFor([] {
        return ClientWindowTitles().join(u'|').contains(QStringLiteral("<화주명:한빛물산>"));
    })) << ClientWindowTitles().join(", ").toStdString();

    // "화물등록" is the first command of the top bar.
    QString main;
    for (const QString& title : ClientWindowTitles())
        if (title.contains(QStringLiteral("<화주명:")))
            main = ClientWindowId(title);
    XDoTool({"mousemove", "--window", main, "50", "50", "click", "1"});
    const QString entry = WaitForWindow("화물등록 팝업창");
    ASSERT_FALSE(entry.isEmpty());
    XDoTool({"windowfocus", "--sync", entry});
    // Enter walks the fields in tab order from the phone, which holds the shipper's phone.
    const QList<QStringList> keys = {
        {"key", "Return"}, {"type", "Seoul Gangseo 1"}, {"key", "Return"},
        {"key", "Return"}, {"type", "Busan Noksan 2"},  {"key", "Return"},
        {"key", "Return"}, {"type", "box 20"},          {"key", "Tab"},
        {"type", "50000"}, {"key", "Return"},           {"key", "Return"},
        {"key", "Return"}, {"key", "Return"},           {"key", "Return"},
        {"key", "space"}};
    for (const QStringList& step : keys) {
        XDoTool({step[0], "--delay", "40", step[1]});
        QThread::msleep(60);
    }
    const QString database = folder.path("DATA/service/KESTRAN_DEV.db3");
    auto stored = [&database] {
        QProcess sqlite;
        sqlite.start("sqlite3",
                     {database, "Select WSD_LoadArea || '|' || WSD_QuitArea || '|' || "
                                "WSD_BIGO || '|' || WSD_AMT || '|' || WSD_STATE || '|' || "
                                "WSD_LoadArea_Tel || '|' || CU_CODE From SH_KUVDSALE "
                                "Where WSD_LoadArea = 'Seoul Gangseo 1'"});
        sqlite.waitForFinished(10000);
        return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
    };
    EXPECT_TRUE(WaitFor([&] { return !stored().isEmpty(); }));
    EXPECT_EQ(stored(),
              "Seoul Gangseo 1|Busan Noksan 2|box 20|50000.0|대기중|02-1234-5678|C000000101");
}

// The test process stands as the first copy: it holds the lock of the program folder and
// listens for requests, as the running client does.
class SecondCopy : public ClientProgram {
protected:
    void SetUp() override {
        ClientProgram::SetUp();
        web.serve(kVersionFile, "1001");
        ProgramLocation::Use(folder.path("DELVARO"));
        previous = Messages::install(std::make_unique<MessageRecorder>());
        firstCopy = std::make_unique<TFrmDM>(ServiceProfile::Load());
        ASSERT_FALSE(firstCopy->IsAlreadyRunning("DELVARO"));
        QObject::connect(firstCopy.get(), &TFrmDM::showRequested,
                         [this](const QString& title) { requests.append(title); });
    }
    void TearDown() override {
        firstCopy.reset();
        Messages::install(std::move(previous));
        ClientProgram::TearDown();
    }
    bool waitForRequest() {
        return WaitFor([this] {
            QCoreApplication::processEvents();
            return !requests.isEmpty();
        });
    }

    std::unique_ptr<Messages> previous;
    std::unique_ptr<TFrmDM> firstCopy;
    QStringList requests;
};

TEST_F(SecondCopy, IsRefusedAndAsksTheFirstToComeForward) {
    start();
    ASSERT_TRUE(waitForRequest());
    EXPECT_EQ(requests, QStringList{"DELVARO"});
    // The second copy shows the refusal (a box captioned with the program's name) and no main
    // window.
    EXPECT_TRUE(WaitFor([] { return ClientWindowTitles().contains("DELVARO"); }));
    EXPECT_FALSE(ClientWindowTitles().contains(kMainWindowTitle));
}

TEST_F(SecondCopy, IsAllowedOnceDuplicationIsSet) {
    VarSaveWriteString("duplication", "1");
    start();
    EXPECT_TRUE(WaitFor([] { return ClientWindowTitles().contains(kMainWindowTitle); }))
        << ClientWindowTitles().join(", ").toStdString();
}

TEST_F(ClientProgram, AKilledCopyDoesNotBlockTheNext) {
    web.serve(kVersionFile, "1001");
    QProcess first;
    start(first);
    ASSERT_TRUE(WaitFor([] { return ClientWindowTitles().contains(kMainWindowTitle); }));
    first.kill();
    first.waitForFinished(5000);
    ASSERT_TRUE(WaitFor([] { return ClientWindowTitles().isEmpty(); }));

    start();
    EXPECT_TRUE(WaitFor([] { return ClientWindowTitles().contains(kMainWindowTitle); }))
        << ClientWindowTitles().join(", ").toStdString();
    EXPECT_FALSE(ClientWindowTitles().contains("DELVARO"));
}

} // namespace
