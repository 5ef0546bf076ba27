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
#include <optional>

namespace {

const QString kClientChannelPath = QStringLiteral("/www/UPDATE/DELVARO");
const QString kUpdaterWebPath = QStringLiteral("/UPDATE/UPDATE_FILE/ZEVPATCH_NEW.exe");
const QString kServerVersionKey = QStringLiteral("SERVER_VERSION");

void ShowError(const QString& text) {
    Messages::instance().error(QCoreApplication::applicationName(), text);
}

// The updater's program file in the program folder.
QString UpdaterProgramFile() {
    return ProgramLocation::ProgramFolder() + UpdaterProgramName();
}

} // namespace

ClientStartup::ClientStartup(ServiceProfile profile) : profile_(std::move(profile)) {}

ClientStartup::Decision ClientStartup::prepare() {
    if (QFileInfo::exists(UpdaterProgramFile())) {
        writeChannelFile();
        updateNeeded_ = CheckServerVersion();
    } else {
        downloadUpdater();
        writeChannelFile();
    }
    return {updateNeeded_ ? Outcome::StartUpdater : Outcome::RunWindows, QString(), profile_};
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
    const QByteArray program = HttpGet(profile_.webUrl(kUpdaterWebPath));
    if (!profile_.UpdaterSha256.isEmpty()) {
        const QByteArray digest = QCryptographicHash::hash(program, QCryptographicHash::Sha256);
        if (digest.toHex() != profile_.UpdaterSha256.trimmed().toLower().toLatin1())
            throw Failure(QStringLiteral("%1: the downloaded program is not the expected updater")
                              .arg(kUpdaterWebPath));
    }
    QSaveFile file(UpdaterProgramFile());
    if (!file.open(QIODevice::WriteOnly))
        throw Failure(QStringLiteral("%1: %2").arg(UpdaterProgramFile(), file.errorString()));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                        QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                        QFileDevice::ExeOther);
    file.write(program);
    if (!file.commit())
        throw Failure(QStringLiteral("%1: %2").arg(UpdaterProgramFile(), file.errorString()));
}

bool ClientStartup::CheckServerVersion() {
    const QString versionFile = VersionFileWebPath(ChannelName(kClientChannelPath));
    std::optional<QByteArray> announced;
    try {
        announced = HttpGet(profile_.webUrl(versionFile));
    } catch (const Failure&) {
        // An offline start goes on with the last version announced.
    }
    QByteArray serverVersion;
    if (announced) {
        serverVersion = *announced;
        VarSaveWriteString(kServerVersionKey, FromCp949(serverVersion));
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
        } catch (const std::exception& error) {
            return ClientStartup::Decision{
                ClientStartup::Outcome::Stopped, QString::fromUtf8(error.what()), {}};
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
            ShowError(error.message());
            return 1;
        }
    case ClientStartup::Outcome::Stopped:
        break;
    }
    ShowError(decision.error);
    return 1;
}
