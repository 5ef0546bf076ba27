#include "channel/channel_files.h"
#include "channel/hand_over_guard.h"
#include "channel/update_protected.h"
#include "core/client_startup.h"
#include "core/local_settings.h"
#include "elf_program.h"
#include "http_peer.h"
#include "message_recorder.h"
#include "platform/program_location.h"
#include "program_folder.h"
#include "updater/gui/release_signer.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <elf.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kVersionFile = QStringLiteral("/UPDATE_CHK/DELVARO_UPDATE.txt");
const QString kUpdaterDownload = QStringLiteral("/UPDATE/UPDATE_FILE/ZEVPATCH_NEW.exe");
const QByteArray kStandInUpdater = "#!/bin/sh\necho ran > \"$(dirname \"$0\")/updater_ran\"\n";

// A real program for this computer, served as the updater download.
QByteArray RealProgram() {
    QFile program(QStringLiteral(ZEVPATCH_BINARY));
    return program.open(QIODevice::ReadOnly) ? program.readAll() : QByteArray();
}

// The real program with `bytes` written over its header at `offset`.
QByteArray PatchedProgram(qsizetype offset, const QByteArray& bytes) {
    return RealProgram().replace(offset, bytes.size(), bytes);
}

QByteArray Machine(quint16 machine) {
    return QByteArray(reinterpret_cast<const char*>(&machine), sizeof machine);
}

// A machine other than the one of this computer's programs.
quint16 OtherMachine() {
    quint16 running = 0;
    std::memcpy(&running, RealProgram().constData() + offsetof(Elf64_Ehdr, e_machine),
                sizeof running);
    return running == EM_AARCH64 ? EM_X86_64 : EM_AARCH64;
}

// A message of our own is Korean: it opens with Korean words, and only technical details (a
// path, an address, a key, the system's own text) follow after ": ".
bool IsKoreanMessage(const QString& text) {
    const QString words = text.section(QStringLiteral(": "), 0, 0);
    static const QRegularExpression hangul(QStringLiteral("[\\x{AC00}-\\x{D7A3}]"));
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    return words.contains(hangul) && !words.contains(latin);
}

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

    // The demo profile's signing key stays unless `overrides` say otherwise.
    void useWebHost(const QString& hostAndPort, QMap<QString, QString> overrides = {}) {
        overrides.insert("WebHost", hostAndPort);
        folder.writeServiceProfile(overrides);
    }
    void installUpdater() { folder.addScript(UpdaterProgramName(), kStandInUpdater); }
    // The one message shown: an error, in Korean, holding `part`.
    void expectOneKoreanError(const QString& part) {
        ASSERT_EQ(recorder->shown().size(), 1) << recorder->texts().join(u'|').toStdString();
        const QString text = recorder->shown().first().text;
        EXPECT_EQ(recorder->shown().first().kind, Messages::Kind::Error);
        EXPECT_TRUE(IsKoreanMessage(text)) << text.toStdString();
        EXPECT_TRUE(text.contains(part)) << text.toStdString();
    }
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
    PeerAnswer answer;
    ClientStartup::Outcome outcome;
    const char* stored; // "-": nothing stored
};

void PrintTo(const VersionAnswer& c, std::ostream* out) {
    *out << c.name;
}

class ServerVersionAnswers : public ClientStartupTest,
                             public ::testing::WithParamInterface<VersionAnswer> {};

// Only digits, answered in time with a 2xx status, are an answer; anything else counts as no
// answer: the start goes on as when the host is down (with no version stored before, "1000",
// which is not newer) and stores nothing.
TEST_P(ServerVersionAnswers, DecideWhetherTheUpdaterTakesOver) {
    installUpdater();
    web.answer(kVersionFile, GetParam().answer);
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
        VersionAnswer{"same_version", {.body = "1001"}, ClientStartup::Outcome::RunWindows, "1001"},
        VersionAnswer{
            "newer_version", {.body = "1002"}, ClientStartup::Outcome::StartUpdater, "1002"},
        VersionAnswer{
            "older_version", {.body = "1000"}, ClientStartup::Outcome::RunWindows, "1000"},
        // A version file saved with a line break must not start the updater on every run.
        VersionAnswer{"trailing_line_break_is_not_newer",
                      {.body = "1001\r\n"},
                      ClientStartup::Outcome::RunWindows,
                      "1001"},
        VersionAnswer{"empty_body", {.body = ""}, ClientStartup::Outcome::RunWindows, "-"},
        VersionAnswer{"blank_body", {.body = " \r\n"}, ClientStartup::Outcome::RunWindows, "-"},
        // An error page served with 200 ranks above any digits: it must not start the updater.
        VersionAnswer{"html_error_page",
                      {.body = "<html><body><h1>503 Service Unavailable</h1></body></html>"},
                      ClientStartup::Outcome::RunWindows,
                      "-"},
        VersionAnswer{
            "digits_and_letters", {.body = "1002a"}, ClientStartup::Outcome::RunWindows, "-"},
        VersionAnswer{"signed_number", {.body = "+1002"}, ClientStartup::Outcome::RunWindows, "-"},
        VersionAnswer{"server_error_with_a_version",
                      {.status = 500, .body = "1002"},
                      ClientStartup::Outcome::RunWindows,
                      "-"},
        // Bodies of digits far over the limit, with and without a declared length.
        VersionAnswer{"oversized_declared",
                      {.generatedBytes = 1 << 20, .fill = '9'},
                      ClientStartup::Outcome::RunWindows,
                      "-"},
        VersionAnswer{"oversized_streamed",
                      {.generatedBytes = 1 << 20, .fill = '9', .declareLength = false},
                      ClientStartup::Outcome::RunWindows,
                      "-"},
        // A host that answers only after 25 s, or sends one byte a second: the version check
        // gives up after a few seconds (before either of them has sent a whole newer version).
        VersionAnswer{"silent_host",
                      {.body = "1002", .delaySeconds = 25},
                      ClientStartup::Outcome::RunWindows,
                      "-"},
        VersionAnswer{"trickling_host",
                      {.body = "1002" + QByteArray(36, '0'), .secondsPerByte = 1},
                      ClientStartup::Outcome::RunWindows,
                      "-"}),
    [](const auto& test) { return std::string(test.param.name); });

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

// An answer that is no version is treated exactly like a host that is down: the last version
// announced decides, and it stays stored.
TEST_F(ClientStartupTest, AnswerThatIsNoVersionCountsAsOffline) {
    installUpdater();
    useWebHost(web.hostAndPort());
    VarSaveWriteString("SERVER_VERSION", "1002");
    web.serve(kVersionFile, "<html>1003</html>");
    EXPECT_EQ(runStartup(), ClientStartup::Outcome::StartUpdater);
    EXPECT_TRUE(WaitForFile(folder.path("updater_ran")));
    EXPECT_EQ(VarSaveReadString("SERVER_VERSION", "-"), "1002");
}

// An office that reaches the web only through a proxy names it in the environment: the version
// file is asked for through it (the host's own name is not known here).
TEST_F(ClientStartupTest, AProxyNamedInTheEnvironmentCarriesTheVersionCheck) {
    installUpdater();
    const QString versionUrl = QStringLiteral("http://web.invalid") + kVersionFile;
    web.answer(versionUrl, PeerAnswer{.body = "1002"});
    useWebHost(QStringLiteral("web.invalid"));
    qputenv("http_proxy", QStringLiteral("http://%1").arg(web.hostAndPort()).toLatin1());
    const ClientStartup::Outcome outcome = runStartup();
    qunsetenv("http_proxy");

    EXPECT_EQ(outcome, ClientStartup::Outcome::StartUpdater);
    EXPECT_EQ(web.requestedPaths(), QStringList{versionUrl});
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
    const ReleaseSigner publisher;
    const QByteArray program = RealProgram();
    ASSERT_FALSE(program.isEmpty());
    web.serve(kUpdaterDownload, program);
    web.serve(kUpdaterDownload + ".sig", publisher.signUpdater(program));
    web.serve(kVersionFile, "1002");
    useWebHost(web.hostAndPort(), {{"UpdateSigningKey", publisher.publicKey()}});

    EXPECT_EQ(runStartup(), ClientStartup::Outcome::RunWindows);
    EXPECT_EQ(web.requestedPaths(), (QStringList{kUpdaterDownload, kUpdaterDownload + ".sig"}));
    EXPECT_EQ(folder.read(UpdaterProgramName()), program);
    EXPECT_TRUE(QFileInfo(folder.path(UpdaterProgramName())).isExecutable());
    EXPECT_EQ(ReadChannelFile(folder.path("ZEVPATCH.ini")).Path, "/www/UPDATE/DELVARO");
    EXPECT_TRUE(recorder->shown().isEmpty());
}

TEST_F(ClientStartupTest, PinnedUpdaterDigestIsChecked) {
    const QByteArray program = RealProgram();
    web.serve(kUpdaterDownload, program);
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(program, QCryptographicHash::Sha256).toHex());

    // Without a signing key the pinned digest alone vouches for the program.
    useWebHost(web.hostAndPort(), {{"UpdateSigningKey", ""}, {"UpdaterSha256", QString(64, u'0')}});
    EXPECT_EQ(runStartup(), ClientStartup::Outcome::Stopped);
    EXPECT_FALSE(folder.exists(UpdaterProgramName()));
    EXPECT_FALSE(folder.exists("ZEVPATCH.ini"));
    expectOneKoreanError(kUpdaterDownload);

    useWebHost(web.hostAndPort(), {{"UpdateSigningKey", ""}, {"UpdaterSha256", digest.toUpper()}});
    EXPECT_EQ(runStartup(), ClientStartup::Outcome::RunWindows);
    EXPECT_TRUE(folder.exists(UpdaterProgramName()));
}

struct Voucher {
    const char* name;
    QMap<QString, QString> profile; // SERVICE.INI values besides the web host
    bool saved;
};

void PrintTo(const Voucher& c, std::ostream* out) {
    *out << c.name;
}

class UpdaterDownloadVouchers : public ClientStartupTest,
                                public ::testing::WithParamInterface<Voucher> {};

// A program from the web host is saved and run only when a signing key (with its signature) or
// a pinned digest vouches for it, or the service took updates unchecked on purpose; otherwise
// it is not even fetched.
TEST_P(UpdaterDownloadVouchers, DecideWhetherTheUpdaterIsFetched) {
    web.serve(kUpdaterDownload, RealProgram());
    useWebHost(web.hostAndPort(), GetParam().profile);
    if (GetParam().saved) {
        EXPECT_EQ(runStartup(), ClientStartup::Outcome::RunWindows);
        EXPECT_EQ(folder.read(UpdaterProgramName()), RealProgram());
        return;
    }
    EXPECT_EQ(runStartup(), ClientStartup::Outcome::Stopped);
    expectOneKoreanError(QStringLiteral("업데이트 서명 키가 없어"));
    EXPECT_TRUE(web.requestedPaths().isEmpty());
    EXPECT_FALSE(folder.exists(UpdaterProgramName()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, UpdaterDownloadVouchers,
    ::testing::Values(
        Voucher{"no_key", {{"UpdateSigningKey", ""}}, false},
        Voucher{"blank_key", {{"UpdateSigningKey", "  "}}, false},
        Voucher{"unsigned_not_one", {{"UpdateSigningKey", ""}, {"UpdateUnsigned", "yes"}}, false},
        Voucher{"unsigned_chosen", {{"UpdateSigningKey", ""}, {"UpdateUnsigned", "1"}}, true}),
    [](const auto& test) { return std::string(test.param.name); });

// Updates taken unchecked are told at the start of each client version once, beside any other
// notice; with a signing key nothing is said.
TEST_F(ClientStartupTest, UncheckedUpdatesAreToldOncePerVersion) {
    installUpdater();
    web.serve(kVersionFile, "1001");
    useWebHost(web.hostAndPort(), {{"UpdateSigningKey", ""}, {"UpdateUnsigned", "1"}});
    const auto notices = [this] {
        recorder->clear();
        EXPECT_EQ(runStartup(), ClientStartup::Outcome::RunWindows);
        return recorder->texts();
    };
    const QString warning = QStringLiteral("업데이트 파일의 서명을 확인하지 않습니다");
    QStringList shown = notices();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(warning)) << shown.first().toStdString();
    EXPECT_EQ(recorder->shown().first().kind, Messages::Kind::Information);
    EXPECT_TRUE(notices().isEmpty()) << "said twice for one version";

    // Another client version says it again, together with the update that did not arrive.
    VarSaveWriteString(ClientStartup::UncheckedNoticeKey, "1.0.0.0");
    WriteHandOverRecord(folder.path(),
                        RecordHandOver({}, "1002", QDateTime::currentSecsSinceEpoch()));
    web.serve(kVersionFile, "1002");
    shown = notices();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(QStringLiteral("업데이트하지 못했습니다")) &&
                shown.first().contains(warning))
        << shown.first().toStdString();

    VarSaveWriteString(ClientStartup::UncheckedNoticeKey, "1.0.0.0");
    useWebHost(web.hostAndPort(), {{"UpdateUnsigned", "1"}});
    web.serve(kVersionFile, "1001");
    EXPECT_TRUE(notices().isEmpty()) << "a signing key makes the choice moot";
}

struct FailedDownload {
    const char* name;
    std::function<std::optional<PeerAnswer>()> answer; // nullopt: the host is down
    const char* messagePart;
};

void PrintTo(const FailedDownload& c, std::ostream* out) {
    *out << c.name;
}

class UpdaterDownloadFailures : public ClientStartupTest,
                                public ::testing::WithParamInterface<FailedDownload> {};

// The download is refused, in Korean, and nothing is saved: not the updater, not the channel
// file.
TEST_P(UpdaterDownloadFailures, ShowTheErrorAndWriteNothing) {
    const std::optional<PeerAnswer> answer = GetParam().answer();
    if (answer)
        web.answer(kUpdaterDownload, *answer);
    useWebHost(answer ? web.hostAndPort()
                      : QStringLiteral("127.0.0.1:%1").arg(ClosedLoopbackPort()));

    EXPECT_EQ(runStartup(), ClientStartup::Outcome::Stopped);
    expectOneKoreanError(QString::fromUtf8(GetParam().messagePart));
    EXPECT_FALSE(folder.exists("ZEVPATCH.ini"));
    EXPECT_FALSE(folder.exists(UpdaterProgramName()));
}

std::optional<PeerAnswer> Serving(const QByteArray& body) {
    return PeerAnswer{.body = body};
}

INSTANTIATE_TEST_SUITE_P(
    Table, UpdaterDownloadFailures,
    ::testing::Values(
        FailedDownload{"not_found", [] { return std::optional(PeerAnswer{.status = 404}); }, "404"},
        FailedDownload{"server_error", [] { return std::optional(PeerAnswer{.status = 500}); },
                       "500"},
        FailedDownload{"host_down", [] { return std::optional<PeerAnswer>(); }, "127.0.0.1"},
        // A 2xx answer is saved only when it is a program this computer runs.
        FailedDownload{"version_number", [] { return Serving("1002"); }, "업데이트 프로그램이"},
        FailedDownload{"shell_script", [] { return Serving(kStandInUpdater); },
                       "업데이트 프로그램이"},
        FailedDownload{"other_machine",
                       [] {
                           return Serving(PatchedProgram(offsetof(Elf64_Ehdr, e_machine),
                                                         Machine(OtherMachine())));
                       },
                       "업데이트 프로그램이"},
        FailedDownload{"class_32_bit",
                       [] { return Serving(PatchedProgram(EI_CLASS, QByteArray(1, ELFCLASS32))); },
                       "업데이트 프로그램이"},
        FailedDownload{"big_endian",
                       [] { return Serving(PatchedProgram(EI_DATA, QByteArray(1, ELFDATA2MSB))); },
                       "업데이트 프로그램이"},
        FailedDownload{
            "object_file_not_a_program",
            [] { return Serving(PatchedProgram(offsetof(Elf64_Ehdr, e_type), Machine(ET_REL))); },
            "업데이트 프로그램이"},
        FailedDownload{"header_cut_short", [] { return Serving(RealProgram().left(40)); },
                       "업데이트 프로그램이"},
        // Over the size limit (64 MiB), declared or found while reading; and a stalled
        // download, which the minimum-speed rule ends.
        FailedDownload{"oversized_declared",
                       [] { return std::optional(PeerAnswer{.generatedBytes = 65 << 20}); },
                       "큽니다"},
        FailedDownload{"oversized_streamed",
                       [] {
                           return std::optional(
                               PeerAnswer{.generatedBytes = 65 << 20, .declareLength = false});
                       },
                       "큽니다"},
        FailedDownload{"stalled",
                       [] {
                           return std::optional(
                               PeerAnswer{.body = QByteArray(40, 'x'), .secondsPerByte = 1});
                       },
                       "느립니다"}),
    [](const auto& test) { return std::string(test.param.name); });

const QByteArray kEarlierChannelFile = "[SERVER]\r\nHOST=b2xk\r\nNAME=b2xk\r\nPASS=b2xk\r\n";

struct StoppedStart {
    const char* name;
    // Spoils the prepared program folder (updater, SERVICE.INI, ZEVPATCH.ini in place).
    std::function<void(ProgramFolder&)> spoil;
    const char* messagePart;
};

void PrintTo(const StoppedStart& c, std::ostream* out) {
    *out << c.name;
}

class StartupStops : public ClientStartupTest,
                     public ::testing::WithParamInterface<StoppedStart> {};

// A start that cannot go on says why in Korean, asks the web host nothing and leaves the
// channel file as it was: no empty or damaged values take the place of the earlier ones.
TEST_P(StartupStops, WithAKoreanMessageAndTheChannelFileUntouched) {
    installUpdater();
    web.serve(kVersionFile, "1001");
    useWebHost(web.hostAndPort());
    folder.write("ZEVPATCH.ini", kEarlierChannelFile);
    GetParam().spoil(folder);

    EXPECT_EQ(runStartup(), ClientStartup::Outcome::Stopped);
    expectOneKoreanError(QString::fromUtf8(GetParam().messagePart));
    EXPECT_TRUE(web.requestedPaths().isEmpty());
    if (QFileInfo(folder.path("ZEVPATCH.ini")).isFile()) {
        EXPECT_EQ(folder.read("ZEVPATCH.ini"), kEarlierChannelFile);
    }
    EXPECT_FALSE(folder.exists("DELVARO.INI"));
}

// Writes SERVICE.INI with one value replaced, keeping the web host already written.
void ChangeServiceValue(ProgramFolder& folder, const QString& key, const QString& value) {
    QString profile = QString::fromUtf8(folder.read("SERVICE.INI"));
    profile.replace(QRegularExpression(QStringLiteral("(?m)^%1=.*$").arg(key)), key + u'=' + value);
    folder.write("SERVICE.INI", profile.toUtf8());
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartupStops,
    ::testing::Values(
        StoppedStart{"service_profile_missing",
                     [](ProgramFolder& folder) { QFile::remove(folder.path("SERVICE.INI")); },
                     "SERVICE.INI"},
        StoppedStart{"service_profile_is_a_folder",
                     [](ProgramFolder& folder) {
                         QFile::remove(folder.path("SERVICE.INI"));
                         QDir(folder.path()).mkdir("SERVICE.INI");
                     },
                     "SERVICE.INI"},
        // A profile whose reading fails (an input/output error) is not an empty profile.
        StoppedStart{"service_profile_unreadable",
                     [](ProgramFolder& folder) {
                         QFile::remove(folder.path("SERVICE.INI"));
                         QFile::link(QStringLiteral("/proc/self/mem"), folder.path("SERVICE.INI"));
                     },
                     "SERVICE.INI"},
        // Values that code page 949 cannot carry would reach ZEVPATCH.ini as "?".
        StoppedStart{"update_password_with_emoji",
                     [](ProgramFolder& folder) {
                         ChangeServiceValue(folder, "UpdatePassword", QStringLiteral("Upd#😀9"));
                     },
                     "UpdatePassword"},
        StoppedStart{"update_user_outside_the_code_page",
                     [](ProgramFolder& folder) {
                         ChangeServiceValue(folder, "UpdateUser", QStringLiteral("dĕlvaro"));
                     },
                     "UpdateUser"},
        StoppedStart{"update_host_with_emoji",
                     [](ProgramFolder& folder) {
                         ChangeServiceValue(folder, "UpdateHost", QStringLiteral("🚚.example.kr"));
                     },
                     "UpdateHost"},
        StoppedStart{"channel_file_cannot_be_written",
                     [](ProgramFolder& folder) {
                         QFile::remove(folder.path("ZEVPATCH.ini"));
                         QDir(folder.path()).mkdir("ZEVPATCH.ini");
                     },
                     "ZEVPATCH.ini"}),
    [](const auto& test) { return std::string(test.param.name); });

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

// Moves the recorded hand-over `seconds` into the past, as if that long had gone by.
void AgeHandOvers(const ProgramFolder& folder, qint64 seconds) {
    HandOverRecord record = ReadHandOverRecord(folder.path());
    record.lastAt -= seconds;
    WriteHandOverRecord(folder.path(), record);
}

// The updater starts the client again whatever came of its run. A client still below the
// version it handed over for starts normally and says so, once for that try, rather than
// handing over again and again; a later announcement hands over again, but not within the
// hour.
TEST_F(ClientStartupTest, NoEndlessHandOver) {
    installUpdater();
    useWebHost(web.hostAndPort());
    auto handOverRan = [this] {
        const bool ran = WaitForFile(folder.path("updater_ran"));
        QFile::remove(folder.path("updater_ran"));
        return ran;
    };

    web.serve(kVersionFile, "1002");
    EXPECT_EQ(runStartup(), ClientStartup::Outcome::StartUpdater);
    EXPECT_TRUE(handOverRan());
    EXPECT_TRUE(recorder->shown().isEmpty());

    EXPECT_EQ(runStartup(), ClientStartup::Outcome::RunWindows) << "second hand-over for 1002";
    ASSERT_EQ(recorder->shown().size(), 1);
    const QString notice = recorder->shown().first().text;
    EXPECT_EQ(recorder->shown().first().kind, Messages::Kind::Information);
    EXPECT_TRUE(notice.contains("1002") && notice.contains("1.0.0.1")) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("업데이트하지 못했습니다"))) << notice.toStdString();
    // The stand-in updater ends without a word in the record.
    EXPECT_TRUE(
        notice.contains(QStringLiteral("까닭: 업데이트 프로그램이 끝까지 실행되지 않았습니다")))
        << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("1시간 뒤에 다시 업데이트합니다")))
        << notice.toStdString();

    recorder->clear();
    EXPECT_EQ(runStartup(), ClientStartup::Outcome::RunWindows);
    EXPECT_TRUE(recorder->shown().isEmpty()) << "said more than once";
    // Offline, the last announcement stands, and it was handed over for already.
    useWebHost(QStringLiteral("127.0.0.1:%1").arg(ClosedLoopbackPort()));
    EXPECT_EQ(runStartup(), ClientStartup::Outcome::RunWindows);
    EXPECT_TRUE(recorder->shown().isEmpty());
    EXPECT_FALSE(folder.exists("updater_ran"));

    useWebHost(web.hostAndPort());
    web.serve(kVersionFile, "1003");
    EXPECT_EQ(runStartup(), ClientStartup::Outcome::RunWindows) << "within the hour";
    AgeHandOvers(folder, 61 * 60);
    EXPECT_EQ(runStartup(), ClientStartup::Outcome::StartUpdater) << "a new announcement";
    EXPECT_TRUE(handOverRan());
    recorder->clear();
    EXPECT_EQ(runStartup(), ClientStartup::Outcome::RunWindows);
    ASSERT_EQ(recorder->shown().size(), 1);
    EXPECT_TRUE(recorder->shown().first().text.contains("1003"));

    // Once the client is current, nothing is said and nothing handed over.
    recorder->clear();
    web.serve(kVersionFile, "1001");
    EXPECT_EQ(runStartup(), ClientStartup::Outcome::RunWindows);
    EXPECT_TRUE(recorder->shown().isEmpty());
    EXPECT_FALSE(folder.exists("updater_ran"));
}

// A version that failed is tried again: at the next start an hour after the first try, then a
// day after each further one; each failed try is told once, the updater's report (with the
// server's text in it) quoted on one line.
TEST_F(ClientStartupTest, FailedVersionIsTriedAgainAfterABackOff) {
    installUpdater();
    useWebHost(web.hostAndPort());
    web.serve(kVersionFile, "1002");
    const auto updaterReports = [this](const QString& outcome) {
        HandOverRecord record = ReadHandOverRecord(folder.path());
        record.outcome = outcome;
        WriteHandOverRecord(folder.path(), record);
        QFile::remove(folder.path("updater_ran"));
    };

    EXPECT_EQ(runStartup(), ClientStartup::Outcome::StartUpdater);
    updaterReports(QStringLiteral("업데이트 서버에서 파일을 받을 수 없습니다: /www/x (서버 응답 "
                                  "\"550 지금 010-1234-5678로 전화하세요\")\r\n다음 줄"));
    EXPECT_EQ(runStartup(), ClientStartup::Outcome::RunWindows);
    ASSERT_EQ(recorder->shown().size(), 1);
    const QString notice = recorder->shown().first().text;
    EXPECT_TRUE(notice.contains(QStringLiteral("까닭: 업데이트 프로그램의 보고 \"업데이트 서버에서 "
                                               "파일을 받을 수 없습니다: /www/x (서버 응답 \"550")))
        << notice.toStdString();
    EXPECT_FALSE(notice.contains(QStringLiteral("다음 줄"))) << notice.toStdString();

    AgeHandOvers(folder, 59 * 60);
    EXPECT_EQ(runStartup(), ClientStartup::Outcome::RunWindows) << "not yet an hour";
    AgeHandOvers(folder, 2 * 60);
    EXPECT_EQ(runStartup(), ClientStartup::Outcome::StartUpdater) << "an hour after the first";
    updaterReports(QStringLiteral("취소했습니다"));
    recorder->clear();
    EXPECT_EQ(runStartup(), ClientStartup::Outcome::RunWindows);
    ASSERT_EQ(recorder->shown().size(), 1) << "each failed try is told";
    EXPECT_TRUE(recorder->shown().first().text.contains(QStringLiteral("하루 뒤에")));

    AgeHandOvers(folder, 23 * 60 * 60);
    EXPECT_EQ(runStartup(), ClientStartup::Outcome::RunWindows) << "not yet a day";
    AgeHandOvers(folder, 61 * 60);
    EXPECT_EQ(runStartup(), ClientStartup::Outcome::StartUpdater) << "a day after the second";
}

// The record no release may carry decides, not DELVARO.INI: a local settings file that says
// nothing of hand-overs (as a release carrying one would have it) changes nothing.
TEST_F(ClientStartupTest, HandOverRecordLivesOutsideTheLocalSettings) {
    installUpdater();
    useWebHost(web.hostAndPort());
    web.serve(kVersionFile, "1002");
    EXPECT_EQ(runStartup(), ClientStartup::Outcome::StartUpdater);
    QFile::remove(folder.path("DELVARO.INI"));
    EXPECT_EQ(runStartup(), ClientStartup::Outcome::RunWindows);
    EXPECT_TRUE(UpdateNeverTouches(kHandOverGuardFileName));
}

// A version file that names a new number at every request would have the client and the
// updater hand over to each other for ever: one hand-over an hour at most, whatever the
// number.
TEST_F(ClientStartupTest, VersionChangingAtEveryRequestHandsOverOnceAnHour) {
    installUpdater();
    useWebHost(web.hostAndPort());
    web.answer(kVersionFile, {.countFrom = 2000});
    QList<ClientStartup::Outcome> outcomes;
    for (int hour = 0; hour < 3; ++hour) {
        for (int start = 0; start < 3; ++start) {
            outcomes.append(runStartup());
            QFile::remove(folder.path("updater_ran"));
        }
        AgeHandOvers(folder, 60 * 60);
    }
    using Outcome = ClientStartup::Outcome;
    EXPECT_EQ(outcomes,
              (QList<Outcome>{Outcome::StartUpdater, Outcome::RunWindows, Outcome::RunWindows,
                              Outcome::StartUpdater, Outcome::RunWindows, Outcome::RunWindows,
                              Outcome::StartUpdater, Outcome::RunWindows, Outcome::RunWindows}));
    EXPECT_EQ(web.requestedPaths().count(kVersionFile), 9);
    // Each failed try is told once.
    EXPECT_EQ(recorder->shown().size(), 3);
}

struct SignedDownload {
    const char* name;
    // The signature the web host serves for the program; nullopt: none (404).
    std::function<std::optional<QByteArray>(const ReleaseSigner& publisher,
                                            const QByteArray& program)>
        signature;
    // The program the web host serves in place of the one signed; empty: the one signed.
    std::function<QByteArray(const QByteArray& program)> served;
    bool accepted;
    const char* messagePart;
};

void PrintTo(const SignedDownload& c, std::ostream* out) {
    *out << c.name;
}

class SignedUpdaterDownloads : public ClientStartupTest,
                               public ::testing::WithParamInterface<SignedDownload> {};

// With a signing key in SERVICE.INI the downloaded updater is saved only with the publisher's
// signature beside it on the web host; otherwise the start stops, naming the file, and
// nothing is saved.
TEST_P(SignedUpdaterDownloads, AreSavedOnlyWithAValidSignature) {
    const ReleaseSigner publisher;
    const QByteArray program = RealProgram();
    const QByteArray served = GetParam().served ? GetParam().served(program) : program;
    web.serve(kUpdaterDownload, served);
    if (const auto signature = GetParam().signature(publisher, program))
        web.serve(kUpdaterDownload + ".sig", *signature);
    folder.writeServiceProfile(
        {{"WebHost", web.hostAndPort()}, {"UpdateSigningKey", publisher.publicKey()}});

    if (GetParam().accepted) {
        EXPECT_EQ(runStartup(), ClientStartup::Outcome::RunWindows);
        EXPECT_EQ(folder.read(UpdaterProgramName()), program);
        EXPECT_TRUE(recorder->shown().isEmpty());
        EXPECT_TRUE(web.requestedPaths().contains(kUpdaterDownload + ".sig"));
        return;
    }
    EXPECT_EQ(runStartup(), ClientStartup::Outcome::Stopped);
    expectOneKoreanError(QString::fromUtf8(GetParam().messagePart));
    EXPECT_TRUE(recorder->shown().first().text.contains(kUpdaterDownload));
    EXPECT_FALSE(folder.exists(UpdaterProgramName()));
    EXPECT_FALSE(folder.exists("ZEVPATCH.ini"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, SignedUpdaterDownloads,
    ::testing::Values(
        SignedDownload{"signed",
                       [](const ReleaseSigner& publisher, const QByteArray& program) {
                           return std::optional(publisher.signUpdater(program));
                       },
                       {},
                       true,
                       ""},
        SignedDownload{
            "signature_missing",
            [](const ReleaseSigner&, const QByteArray&) { return std::optional<QByteArray>(); },
            {},
            false,
            "서명 파일"},
        // One byte changed after signing.
        SignedDownload{"tampered_after_signing",
                       [](const ReleaseSigner& publisher, const QByteArray& program) {
                           return std::optional(publisher.signUpdater(program));
                       },
                       [](const QByteArray& program) {
                           QByteArray tampered = program;
                           tampered[tampered.size() / 2] = char(tampered[tampered.size() / 2] ^ 1);
                           return tampered;
                       },
                       false, "서명이 맞지 않아"},
        SignedDownload{"signed_by_another_key",
                       [](const ReleaseSigner&, const QByteArray& program) {
                           return std::optional(ReleaseSigner().signUpdater(program));
                       },
                       {},
                       false,
                       "서명이 맞지 않아"},
        SignedDownload{"signature_cut_short",
                       [](const ReleaseSigner& publisher, const QByteArray& program) {
                           return std::optional(publisher.signUpdater(program).left(63));
                       },
                       {},
                       false,
                       "서명이 맞지 않아"},
        // A signature made for something else: the release manifest's, and
        // the updater's own beside another program.
        SignedDownload{"release_signature_served_as_the_updaters",
                       [](const ReleaseSigner& publisher, const QByteArray& program) {
                           QTemporaryDir release;
                           QFile client(release.filePath("DELVARO"));
                           client.open(QIODevice::WriteOnly);
                           client.write(program);
                           client.close();
                           publisher.signRelease(release.path());
                           QFile signature(release.filePath("RELEASE.manifest.sig"));
                           signature.open(QIODevice::ReadOnly);
                           return std::optional(signature.readAll());
                       },
                       {},
                       false,
                       "예전 형식"},
        SignedDownload{"updater_signature_beside_another_program",
                       [](const ReleaseSigner& publisher, const QByteArray& program) {
                           return std::optional(publisher.signUpdater(program));
                       },
                       // Another program than the one signed, small enough
                       // for the size cap in every build.
                       [](const QByteArray&) { return ElfProgram("1.0.0.1", "another program"); },
                       false, "크기와 해시가 내용과 다릅니다"},
        // Longer than any signature file: wrong, not missing.
        SignedDownload{"signature_of_5000_bytes",
                       [](const ReleaseSigner&, const QByteArray&) {
                           return std::optional(QByteArray(5000, 's'));
                       },
                       {},
                       false,
                       "서명이 맞지 않아"}),
    [](const auto& test) { return std::string(test.param.name); });

// Runs `work` in a child process as the user "nobody", for whom the permission bits of files
// and folders count (the tests run as root, who passes them all); a test that does not run as
// root stays the user it is. Answers the child's exit code, or nullopt when the child could not
// give up root.
std::optional<int> RunUnprivileged(const std::function<int()>& work) {
    constexpr int kStillRoot = 77;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 ||
                               setuid(65534) != 0 || geteuid() == 0))
            _exit(kStillRoot);
        int code = 0;
        try {
            code = work();
        } catch (...) {
            code = 99;
        }
        std::fflush(nullptr);
        _exit(code);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    if (WEXITSTATUS(status) == kStillRoot)
        return std::nullopt;
    return WEXITSTATUS(status);
}

ino_t Inode(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// An installed program folder that the user may not change, holding settings files that the
// user may: the start-up rewrites DELVARO.INI and ZEVPATCH.ini in place, since the folder
// refuses the temporary files of a whole-file replacement.
TEST_F(ClientStartupTest, ReadOnlyProgramFolderWithWritableSettingsFilesStarts) {
    installUpdater();
    web.serve(kVersionFile, "1001");
    useWebHost(web.hostAndPort());
    folder.write("ZEVPATCH.ini", kEarlierChannelFile);
    folder.write("DELVARO.INI", "[Var_Save]\r\nUSERID=demo\r\nSERVER_VERSION=1000\r\n");
    for (const char* name : {"ZEVPATCH.ini", "DELVARO.INI"}) {
        const QByteArray path = QFile::encodeName(folder.path(name));
        ASSERT_EQ(::chmod(path.constData(), 0666), 0);
        if (geteuid() == 0) {
            ASSERT_EQ(::chown(path.constData(), 65534, 65534), 0);
        }
    }
    const QByteArray folderPath = QFile::encodeName(folder.path());
    ASSERT_EQ(::chmod(folderPath.constData(), 0555), 0);
    const QStringList entries = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden);
    const ino_t channelInode = Inode(folder.path("ZEVPATCH.ini"));
    const ino_t settingsInode = Inode(folder.path("DELVARO.INI"));

    const std::optional<int> outcome = RunUnprivileged([] {
        // The temporary file must really be refused, or this test would show nothing.
        if (::access(QFile::encodeName(ProgramLocation::ProgramFolder()).constData(), W_OK) == 0)
            return 50;
        auto startup = BeginClientStartup();
        const ClientStartup::Decision decision = startup.get();
        if (decision.outcome == ClientStartup::Outcome::Stopped)
            std::fprintf(stderr, "%s\n", decision.error.toUtf8().constData());
        return 10 + static_cast<int>(decision.outcome);
    });
    ::chmod(folderPath.constData(), 0755);
    if (!outcome)
        GTEST_SKIP() << "the child process cannot give up root, so the folder would not refuse";
    ASSERT_EQ(*outcome, 10 + static_cast<int>(ClientStartup::Outcome::RunWindows));

    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden), entries);
    EXPECT_EQ(Inode(folder.path("ZEVPATCH.ini")), channelInode);
    EXPECT_EQ(Inode(folder.path("DELVARO.INI")), settingsInode);
    EXPECT_EQ(folder.read("DELVARO.INI"), "[Var_Save]\r\nUSERID=demo\r\nSERVER_VERSION=1001\r\n");
    const ChannelSettings channel = ReadChannelFile(folder.path("ZEVPATCH.ini"));
    EXPECT_EQ(channel.Host, "127.0.0.1");
    EXPECT_EQ(channel.Name, "delvaro");
    EXPECT_EQ(channel.Pass, "Upd#Demo9");
    EXPECT_EQ(channel.Exe, folder.path("DELVARO"));
    EXPECT_EQ(QFileInfo(folder.path("ZEVPATCH.ini")).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                  QFileDevice::WriteUser);
}

// In a folder that refuses new files, a settings file that is itself read-only is not written
// at all: the start stops with a message naming it.
TEST_F(ClientStartupTest, ReadOnlyProgramFolderWithReadOnlyChannelFileStops) {
    installUpdater();
    web.serve(kVersionFile, "1001");
    useWebHost(web.hostAndPort());
    folder.write("ZEVPATCH.ini", kEarlierChannelFile);
    const QByteArray folderPath = QFile::encodeName(folder.path());
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path("ZEVPATCH.ini")).constData(), 0444), 0);
    ASSERT_EQ(::chmod(folderPath.constData(), 0555), 0);

    const std::optional<int> outcome = RunUnprivileged([] {
        auto startup = BeginClientStartup();
        const ClientStartup::Decision decision = startup.get();
        if (decision.outcome != ClientStartup::Outcome::Stopped)
            return 10;
        if (!IsKoreanMessage(decision.error) || !decision.error.contains("ZEVPATCH.ini"))
            return 11;
        return 0;
    });
    ::chmod(folderPath.constData(), 0755);
    if (!outcome)
        GTEST_SKIP() << "the child process cannot give up root, so the file would not refuse";
    EXPECT_EQ(*outcome, 0);
    EXPECT_EQ(folder.read("ZEVPATCH.ini"), kEarlierChannelFile);
    EXPECT_TRUE(web.requestedPaths().isEmpty());
}

} // namespace

TEST(ServiceProfileWebUrl, PlainHostsSpeakHttpAndNamedSchemesStay) {
    struct Case {
        const char* webHost;
        const char* url;
    } const cases[] = {
        {"127.0.0.1:18080", "http://127.0.0.1:18080/UPDATE_CHK/A.txt"},
        {"https://notice.example:8443", "https://notice.example:8443/UPDATE_CHK/A.txt"},
        {"HTTPS://notice.example/", "HTTPS://notice.example/UPDATE_CHK/A.txt"},
        {"http://notice.example", "http://notice.example/UPDATE_CHK/A.txt"},
    };
    for (const Case& c : cases) {
        ServiceProfile profile;
        profile.WebHost = QString::fromUtf8(c.webHost);
        EXPECT_EQ(profile.webUrl(QStringLiteral("/UPDATE_CHK/A.txt")), QString::fromUtf8(c.url))
            << c.webHost;
    }
}
