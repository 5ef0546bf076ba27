#include "client_startup.h"

#include "channel_files.h"
#include "cp949.h"
#include "http_client.h"
#include "local_settings.h"
#include "messages.h"
#include "platform_error.h"
#include "program_location.h"
#include "shell.h"
#include "version_info.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QSaveFile>
#include <optional>

namespace {

const QString kClientChannelPath = QStringLiteral("/www/UPDATE/DELVARO");
const QString kUpdaterWebPath = QStringLiteral("/UPDATE/UPDATE_FILE/ZEVPATCH_NEW.exe");
const QString kServerVersionKey = QStringLiteral("SERVER_VERSION");

void ShowError(const QString& text) {
    Messages::instance().error(QApplication::applicationName(), text);
}

} // namespace

ClientStartup::ClientStartup(ServiceProfile profile) : profile_(std::move(profile)) {}

QString ClientStartup::updaterPath() const {
    return ProgramLocation::ProgramFolder() + UpdaterProgramName();
}

ClientStartup::Outcome ClientStartup::run() {
    if (QFileInfo::exists(updaterPath())) {
        writeChannelFile();
        updateNeeded_ = CheckServerVersion();
    } else {
        try {
            downloadUpdater();
        } catch (const PlatformError& error) {
            ShowError(error.message());
            return Outcome::Stopped;
        }
        writeChannelFile();
    }
    if (!updateNeeded_)
        return Outcome::RunWindows;
    ShellOpen(updaterPath());
    return Outcome::UpdaterStarted;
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
            throw PlatformError(
                QStringLiteral("%1: the downloaded program is not the expected updater")
                    .arg(kUpdaterWebPath));
    }
    QSaveFile file(updaterPath());
    if (!file.open(QIODevice::WriteOnly))
        throw PlatformError(QStringLiteral("%1: %2").arg(updaterPath(), file.errorString()));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                        QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                        QFileDevice::ExeOther);
    file.write(program);
    if (!file.commit())
        throw PlatformError(QStringLiteral("%1: %2").arg(updaterPath(), file.errorString()));
}

bool ClientStartup::CheckServerVersion() {
    const QString versionFile = VersionFileWebPath(ChannelName(kClientChannelPath));
    std::optional<QByteArray> announced;
    try {
        announced = HttpGet(profile_.webUrl(versionFile));
    } catch (const PlatformError&) {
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

int RunClient(const std::function<int()>& runWindows) {
    try {
        ClientStartup startup(ServiceProfile::Load());
        switch (startup.run()) {
        case ClientStartup::Outcome::RunWindows:
            return runWindows();
        case ClientStartup::Outcome::UpdaterStarted:
            return 0;
        case ClientStartup::Outcome::Stopped:
            return 1;
        }
    } catch (const std::exception& error) {
        const auto* platformError = dynamic_cast<const PlatformError*>(&error);
        ShowError(platformError ? platformError->message() : QString::fromUtf8(error.what()));
    }
    return 1;
}
