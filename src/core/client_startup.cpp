#include "core/client_startup.h"

#include "core/local_settings.h"
#include "platform/cp949.h"
#include "platform/failure.h"
#include "platform/font_warmup.h"
#include "platform/http_client.h"
#include "platform/messages.h"
#include "platform/program_location.h"
#include "platform/shell.h"
#include "platform/version_info.h"
#include "updater/channel_files.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <optional>

namespace {

const QString kClientChannelPath = QStringLiteral("/www/UPDATE/DELVARO");
const QString kUpdaterWebPath = QStringLiteral("/UPDATE/UPDATE_FILE/ZEVPATCH_NEW.exe");
const QString kServerVersionKey = QStringLiteral("SERVER_VERSION");

using namespace std::chrono_literals;

// The version file holds a few digits: a longer or slower answer is not one, and the start
// must not wait on it for more than a few seconds.
constexpr HttpLimits kVersionCheckLimits{
    .maxBodyBytes = 4096, .total = 5s, .lowSpeedBytesPerSecond = 1, .lowSpeedTime = 5s};
// The updater is a program of a few megabytes. A download that stalls (under 1 KiB/s for 10 s)
// or runs past ten minutes ends with a message rather than holding the start.
constexpr HttpLimits kUpdaterDownloadLimits{.maxBodyBytes = 64 * 1024 * 1024,
                                            .total = 10min,
                                            .lowSpeedBytesPerSecond = 1024,
                                            .lowSpeedTime = 10s};

void ShowError(const QString& text) {
    Messages::instance().error(QCoreApplication::applicationName(), text);
}

// The updater's program file in the program folder.
QString UpdaterProgramFile() {
    return ProgramLocation::ProgramFolder() + UpdaterProgramName();
}

// A version file's body, trimmed, names a version only when it is all digits: an error page
// served with 200 is no answer.
bool IsVersionNumber(const QByteArray& text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

ClientStartup::ClientStartup(ServiceProfile profile) : profile_(std::move(profile)) {}

ClientStartup::Decision ClientStartup::prepare() {
    checkChannelValues();
    if (QFileInfo::exists(UpdaterProgramFile())) {
        writeChannelFile();
        updateNeeded_ = CheckServerVersion();
    } else {
        downloadUpdater();
        writeChannelFile();
    }
    return {updateNeeded_ ? Outcome::StartUpdater : Outcome::RunWindows, QString(), profile_};
}

void ClientStartup::checkChannelValues() const {
    const QList<QPair<QString, QString>> values = {
        {QStringLiteral("UpdateHost"), profile_.UpdateHost},
        {QStringLiteral("UpdatePort"), profile_.UpdatePort},
        {QStringLiteral("UpdateUser"), profile_.UpdateUser},
        {QStringLiteral("UpdatePassword"), profile_.UpdatePassword}};
    for (const auto& [key, value] : values)
        if (!FitsChannelValue(value))
            throw Failure(QStringLiteral("서비스 설정 값에 코드 페이지 949로 저장할 수 없는 문자가 "
                                         "있습니다: %1 %2")
                              .arg(ServiceProfile::FilePath(), key));
}

void ClientStartup::writeChannelFile() {
    ChannelSettings settings;
    settings.Host = profile_.UpdateHost;
    settings.Port = profile_.UpdatePort;
    settings.Name = profile_.UpdateUser;
    settings.Pass = profile_.UpdatePassword;
    settings.Path = kClientChannelPath;
    // The updater compares this file's version and starts it again after the update.
    settings.Exe = ProgramLocation::ProgramFile();
    WriteChannelFile(ProgramLocation::ProgramFolder() + QStringLiteral("ZEVPATCH.ini"), settings);
}

void ClientStartup::downloadUpdater() {
    const QString url = profile_.webUrl(kUpdaterWebPath);
    const QByteArray program = HttpGet(url, kUpdaterDownloadLimits);
    // Whatever else a host answers with 200 (a version number, an error page) must not be
    // saved as a program and started.
    if (!IsProgramForThisComputer(program))
        throw Failure(
            QStringLiteral("내려받은 파일이 이 컴퓨터에서 실행할 수 있는 업데이트 프로그램이 "
                           "아닙니다: %1")
                .arg(url));
    if (!profile_.UpdaterSha256.isEmpty()) {
        const QByteArray digest = QCryptographicHash::hash(program, QCryptographicHash::Sha256);
        if (digest.toHex() != profile_.UpdaterSha256.trimmed().toLower().toLatin1())
            throw Failure(
                QStringLiteral("내려받은 프로그램이 지정된 업데이트 프로그램과 다릅니다: %1")
                    .arg(url));
    }
    const QString target = UpdaterProgramFile();
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        throw Failure(QStringLiteral("업데이트 프로그램을 저장할 수 없습니다: %1 (%2)")
                          .arg(target, file.errorString()));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                        QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                        QFileDevice::ExeOther);
    file.write(program);
    if (!file.commit())
        throw Failure(QStringLiteral("업데이트 프로그램을 저장할 수 없습니다: %1 (%2)")
                          .arg(target, file.errorString()));
}

bool ClientStartup::CheckServerVersion() {
    const QString versionFile = VersionFileWebPath(ChannelName(kClientChannelPath));
    std::optional<QByteArray> announced;
    try {
        const QByteArray body =
            HttpGet(profile_.webUrl(versionFile), kVersionCheckLimits).trimmed();
        if (IsVersionNumber(body))
            announced = body;
    } catch (const Failure&) {
        // handled below, as no answer
    }
    // Without an answer (host down, slow, refusing, or answering something other than a
    // version) the start goes on with the last version announced, and nothing is stored.
    QByteArray serverVersion;
    if (announced) {
        serverVersion = *announced;
        VarSaveWriteString(kServerVersionKey, QString::fromLatin1(serverVersion));
    } else {
        serverVersion = ToCp949(VarSaveReadString(kServerVersionKey, QStringLiteral("1000")));
    }
    return UpdateIsDue(serverVersion, GetFileVersionText(ProgramLocation::ProgramFile()));
}

std::future<ClientStartup::Decision> BeginClientStartup() {
    // The calling thread touches Qt first, so that Qt takes it, not the helper, as its main
    // thread (the helper uses files, which are Qt objects).
    QThread::currentThread();
    return std::async(std::launch::async, [] {
        WarmUpFontConfiguration();
        try {
            return ClientStartup(ServiceProfile::Load()).prepare();
        } catch (const Failure& error) {
            return ClientStartup::Decision{ClientStartup::Outcome::Stopped, error.message(), {}};
        } catch (const std::exception& error) {
            return ClientStartup::Decision{ClientStartup::Outcome::Stopped,
                                           QStringLiteral("프로그램을 시작할 수 없습니다: %1")
                                               .arg(QString::fromUtf8(error.what())),
                                           {}};
        }
    });
}

int FinishClientStartup(std::future<ClientStartup::Decision>& startup,
                        const std::function<int(const ServiceProfile&)>& runWindows) {
    const ClientStartup::Decision decision = startup.get();
    switch (decision.outcome) {
    case ClientStartup::Outcome::RunWindows:
        try {
            return runWindows(decision.profile);
        } catch (const std::exception& error) {
            ShowError(QString::fromUtf8(error.what()));
            return 1;
        }
    case ClientStartup::Outcome::StartUpdater:
        try {
            ShellOpen(UpdaterProgramFile());
            return 0;
        } catch (const Failure& error) {
            ShowError(
                QStringLiteral("업데이트 프로그램을 시작할 수 없습니다: %1").arg(error.message()));
            return 1;
        }
    case ClientStartup::Outcome::Stopped:
        break;
    }
    ShowError(decision.error);
    return 1;
}
