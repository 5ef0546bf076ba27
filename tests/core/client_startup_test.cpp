#include "core/client_startup.h"
#include "core/local_settings.h"
#include "http_peer.h"
#include "message_recorder.h"
#include "platform/program_location.h"
#include "program_folder.h"
#include "updater/channel_files.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const QString kVersionFile = QStringLiteral("/UPDATE_CHK/DELVARO_UPDATE.txt");
const QString kUpdaterDownload = QStringLiteral("/UPDATE/UPDATE_FILE/ZEVPATCH_NEW.exe");
const QByteArray kStandInUpdater = "#!/bin/sh\necho ran > \"$(dirname \"$0\")/updater_ran\"\n";

bool WaitForFile(const QString& path) {
    QElapsedTimer timer;
    timer.start();
    while (!QFileInfo::exists(path) && timer.elapsed() < 10000)
        QThread::msleep(20);
    return QFileInfo::exists(path);
}

// The real client program in a temporary program folder, a web host on loopback and a
// recorder in place of the message boxes.
class ClientStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramLocation::Use(folder.addProgram(DELVARO_BINARY, "DELVARO"));
        recorder = new MessageRecorder;
        previous = Messages::install(std::unique_ptr<Messages>(recorder));
    }
    void TearDown() override { Messages::install(std::move(previous)); }

    void useWebHost(const QString& hostAndPort, const QString& updaterDigest = QString()) {
        folder.writeServiceProfile({{"WebHost", hostAndPort}, {"UpdaterSha256", updaterDigest}});
    }
    void installUpdater() { folder.addScript(UpdaterProgramName(), kStandInUpdater); }
    // The whole start-up as the program runs it; answers what came of it.
    ClientStartup::Outcome runStartup() {
        auto startup = BeginClientStartup();
        bool windowsRan = false;
        const int exitCode = FinishClientStartup(startup, [&](const ServiceProfile&) {
            windowsRan = true;
            return 0;
        });
        if (windowsRan)
            return ClientStartup::Outcome::RunWindows;
        return exitCode == 0 ? ClientStartup::Outcome::StartUpdater
                             : ClientStartup::Outcome::Stopped;
    }

    ProgramFolder folder;
    HttpPeer web;
    MessageRecorder* recorder = nullptr;
    std::unique_ptr<Messages> previous;
};

struct VersionAnswer {
    const char* name;
    QByteArray body;
    ClientStartup::Outcome outcome;
    const char* stored;
};

class ServerVersionAnswers : public ClientStartupTest,
                             public ::testing::WithParamInterface<VersionAnswer> {};

TEST_P(ServerVersionAnswers, DecideWhetherTheUpdaterTakesOver) {
    installUpdater();
    web.serve(kVersionFile, GetParam().body);
    useWebHost(web.hostAndPort());

    EXPECT_EQ(runStartup(), GetParam().outcome);
    EXPECT_EQ(VarSaveReadString("SERVER_VERSION", "-"), GetParam().stored);
    EXPECT_EQ(web.requestedPaths(), QStringList{kVersionFile});
    if (GetParam().outcome == ClientStartup::Outcome::StartUpdater)
        EXPECT_TRUE(WaitForFile(folder.path("updater_ran")));
    else
        EXPECT_FALSE(folder.exists("updater_ran"));
    EXPECT_TRUE(recorder->shown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ServerVersionAnswers,
    ::testing::Values(
        VersionAnswer{"same_version", "1001", ClientStartup::Outcome::RunWindows, "1001"},
        VersionAnswer{"newer_version", "1002", ClientStartup::Outcome::StartUpdater, "1002"},
        VersionAnswer{"older_version", "1000", ClientStartup::Outcome::RunWindows, "1000"},
        VersionAnswer{"empty_body", "", ClientStartup::Outcome::RunWindows, ""},
        // A version file saved with a line break must not start the updater on every run.
        VersionAnswer{"trailing_line_break_is_not_newer", "1001\r\n",
                      ClientStartup::Outcome::RunWindows, "1001"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClientStartupTest, WritesTheChannelFileOnEveryStart) {
    installUpdater();
    web.serve(kVersionFile, "1001");
    useWebHost(web.hostAndPort());
    folder.write("ZEVPATCH.ini", "[SERVER]\r\nHOST=b2xk\r\n");

    ASSERT_EQ(runStartup(), ClientStartup::Outcome::RunWindows);
    const ChannelSettings channel = ReadChannelFile(folder.path("ZEVPATCH.ini"));
    EXPECT_EQ(channel.Host, "127.0.0.1");
    EXPECT_EQ(channel.Port, "5588");
    EXPECT_EQ(channel.Name, "delvaro");
    EXPECT_EQ(channel.Pass, "Upd#Demo9");
    EXPECT_EQ(channel.Path, "/www/UPDATE/DELVARO");
    EXPECT_EQ(channel.Exe, folder.path("DELVARO"));
    EXPECT_EQ(QFileInfo(folder.path("ZEVPATCH.ini")).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                  QFileDevice::WriteUser);
}

TEST_F(ClientStartupTest, OfflineStartUsesTheLastVersionAnnounced) {
    installUpdater();
    useWebHost(QStringLiteral("127.0.0.1:%1").arg(ClosedLoopbackPort()));

    EXPECT_EQ(runStartup(), ClientStartup::Outcome::RunWindows) << "1000 is not newer";
    VarSaveWriteString("SERVER_VERSION", "1002");
    EXPECT_EQ(runStartup(), ClientStartup::Outcome::StartUpdater);
    EXPECT_TRUE(WaitForFile(folder.path("updater_ran")));
    EXPECT_EQ(VarSaveReadString("SERVER_VERSION", "-"), "1002");
}

TEST_F(ClientStartupTest, VersionFileMissingOnTheServerCountsAsOffline) {
    installUpdater();
    useWebHost(web.hostAndPort());
    VarSaveWriteString("SERVER_VERSION", "1001");
    EXPECT_EQ(runStartup(), ClientStartup::Outcome::RunWindows);
    EXPECT_EQ(VarSaveReadString("SERVER_VERSION", "-"), "1001");
}

TEST_F(ClientStartupTest, MissingUpdaterIsDownloadedAndNoVersionCheckRuns) {
    web.serve(kUpdaterDownload, kStandInUpdater);
    web.serve(kVersionFile, "1002");
    useWebHost(web.hostAndPort());

    EXPECT_EQ(runStartup(), ClientStartup::Outcome::RunWindows);
    EXPECT_EQ(web.requestedPaths(), QStringList{kUpdaterDownload});
    EXPECT_EQ(folder.read(UpdaterProgramName()), kStandInUpdater);
    EXPECT_TRUE(QFileInfo(folder.path(UpdaterProgramName())).isExecutable());
    EXPECT_EQ(ReadChannelFile(folder.path("ZEVPATCH.ini")).Path, "/www/UPDATE/DELVARO");
    EXPECT_FALSE(folder.exists("updater_ran"));
    EXPECT_TRUE(recorder->shown().isEmpty());
}

TEST_F(ClientStartupTest, PinnedUpdaterDigestIsChecked) {
    web.serve(kUpdaterDownload, kStandInUpdater);
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(kStandInUpdater, QCryptographicHash::Sha256).toHex());

    useWebHost(web.hostAndPort(), QString(64, u'0'));
    EXPECT_EQ(runStartup(), ClientStartup::Outcome::Stopped);
    EXPECT_FALSE(folder.exists(UpdaterProgramName()));
    EXPECT_FALSE(folder.exists("ZEVPATCH.ini"));
    ASSERT_EQ(recorder->shown().size(), 1);

    useWebHost(web.hostAndPort(), digest.toUpper());
    EXPECT_EQ(runStartup(), ClientStartup::Outcome::RunWindows);
    EXPECT_TRUE(folder.exists(UpdaterProgramName()));
}

struct FailedDownload {
    const char* name;
    bool hostUp;
    const char* messagePart;
};

class UpdaterDownloadFailures : public ClientStartupTest,
                                public ::testing::WithParamInterface<FailedDownload> {};

TEST_P(UpdaterDownloadFailures, ShowTheErrorAndWriteNothing) {
    useWebHost(GetParam().hostUp ? web.hostAndPort()
                                 : QStringLiteral("127.0.0.1:%1").arg(ClosedLoopbackPort()));

    EXPECT_EQ(runStartup(), ClientStartup::Outcome::Stopped);
    ASSERT_EQ(recorder->shown().size(), 1);
    EXPECT_EQ(recorder->shown().first().kind, Messages::Kind::Error);
    EXPECT_TRUE(recorder->shown().first().text.contains(GetParam().messagePart))
        << recorder->shown().first().text.toStdString();
    EXPECT_FALSE(folder.exists("ZEVPATCH.ini"));
    EXPECT_FALSE(folder.exists(UpdaterProgramName()));
}

INSTANTIATE_TEST_SUITE_P(Table, UpdaterDownloadFailures,
                         ::testing::Values(FailedDownload{"not_found", true, "404"},
                                           FailedDownload{"host_down", false, "127.0.0.1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClientStartupTest, MissingServiceProfileIsReportedAndEndsTheProgram) {
    EXPECT_EQ(runStartup(), ClientStartup::Outcome::Stopped);
    ASSERT_EQ(recorder->shown().size(), 1);
    EXPECT_TRUE(recorder->shown().first().text.contains("SERVICE.INI"));
}

TEST_F(ClientStartupTest, WindowsRunOnlyWhenNoUpdateIsDue) {
    installUpdater();
    web.serve(kVersionFile, "1001");
    useWebHost(web.hostAndPort());
    int windowRuns = 0;
    auto current = BeginClientStartup();
    EXPECT_EQ(FinishClientStartup(current,
                                  [&](const ServiceProfile& profile) {
                                      EXPECT_EQ(profile.WebHost, web.hostAndPort());
                                      return ++windowRuns + 41;
                                  }),
              42);

    web.serve(kVersionFile, "1002");
    auto newer = BeginClientStartup();
    EXPECT_EQ(FinishClientStartup(newer, [&](const ServiceProfile&) { return ++windowRuns; }), 0);
    EXPECT_EQ(windowRuns, 1);
    EXPECT_TRUE(WaitForFile(folder.path("updater_ran")));
}

} // namespace
