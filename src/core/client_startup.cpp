#include "core/client_startup.h"

#include "channel/channel_files.h"
#include "channel/release_install.h"
#include "channel/update_service.h"
#include "channel/update_signature.h"
#include "core/local_settings.h"
#include "platform/cp949.h"
#include "platform/curl_transfer.h"
#include "platform/failure.h"
#include "platform/font_warmup.h"
#include "platform/http_client.h"
#include "platform/messages.h"
#include "platform/program_location.h"
#include "platform/shell.h"
#include "platform/version_info.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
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
// A detached signature is 64 bytes; a little room to tell a longer file from a cut one.
constexpr HttpLimits kSignatureLimits{
    .maxBodyBytes = 4096, .total = 30s, .lowSpeedBytesPerSecond = 1, .lowSpeedTime = 10s};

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

const QString ClientStartup::UncheckedNoticeKey = QStringLiteral("UPDATE_UNCHECKED_NOTICE");

ClientStartup::ClientStartup(ServiceProfile profile) : profile_(std::move(profile)) {}

ClientStartup::Decision ClientStartup::prepare() {
    // Before anything else: an install cut short leaves the folder neither release.
    const InstallRecovery recovery = RecoverInterruptedInstall(ProgramLocation::ProgramFolder());
    if (!recovery.failure.isEmpty())
        throw Failure(recovery.failure);
    if (recovery.rolledBack)
        return {Outcome::Restart, QString(), profile_};
    checkChannelValues();
    if (QFileInfo::exists(UpdaterProgramFile())) {
        writeChannelFile();
        updateNeeded_ = CheckServerVersion();
    } else {
        downloadUpdater();
        writeChannelFile();
    }
    Decision decision =
        updateNeeded_ ? decideHandOver() : Decision{Outcome::RunWindows, QString(), profile_};
    if (decision.outcome == Outcome::RunWindows)
        tellUncheckedUpdates(decision);
    return decision;
}

void ClientStartup::tellUncheckedUpdates(Decision& decision) const {
    if (!profile_.UpdateSigningKey.trimmed().isEmpty() || !profile_.UpdateUnsigned)
        return;
    const QString version = GetFileVersionText(ProgramLocation::ProgramFile());
    if (VarSaveReadString(UncheckedNoticeKey, QString()) == version)
        return;
    VarSaveWriteString(UncheckedNoticeKey, version);
    if (!decision.notice.isEmpty())
        decision.notice += QStringLiteral("\r\r");
    decision.notice += UnsignedUpdatesWarning();
}

ClientStartup::Decision ClientStartup::decideHandOver() {
    // The updater starts the client again whatever came of its run. Should the server still
    // announce a version that the updater could not bring (files missing on the update server,
    // a version file ahead of them, a number that changes at every request), handing over
    // again at once would make the two programs start each other for ever.
    const QString folder = ProgramLocation::ProgramFolder();
    HandOverRecord record = ReadHandOverRecord(folder);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (HandOverIsDue(record, serverVersion_, now)) {
        WriteHandOverRecord(folder, RecordHandOver(record, serverVersion_, now));
        Decision decision{Outcome::StartUpdater, QString(), profile_};
        decision.previousHandOver = record;
        return decision;
    }
    Decision decision{Outcome::RunWindows, QString(), profile_};
    if (record.attempts > record.reported) {
        decision.notice = missedUpdateNotice(record);
        record.reported = record.attempts;
        WriteHandOverRecord(folder, record);
    }
    return decision;
}

QString ClientStartup::missedUpdateNotice(const HandOverRecord& record) const {
    QString why;
    if (record.outcome.isEmpty())
        why = QStringLiteral("업데이트 프로그램이 끝까지 실행되지 않았습니다.");
    else if (record.outcome == kHandOverOutcomeOk)
        why = QStringLiteral("업데이트 서버에서 새 버전을 받지 못했습니다.");
    else
        // The updater's word, which may carry a server's: shown as what it reported.
        why = QStringLiteral("업데이트 프로그램의 보고 ") + QuotedServerText(record.outcome, 200);
    QString notice =
        QStringLiteral("새 버전(%1)으로 업데이트하지 못했습니다.\r지금 버전(%2)으로 프로그램을 "
                       "시작합니다.\r까닭: %3\r%4 뒤에 다시 업데이트합니다.")
            .arg(record.version, GetFileVersionText(ProgramLocation::ProgramFile()), why,
                 HandOverBackOffText(record));
    if (!profile_.SupportLine.isEmpty())
        notice += QStringLiteral("\r문제가 계속되면 ") + profile_.SupportLine;
    return notice;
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
    // A program from the web host is run only when something vouches for it.
    if (profile_.UpdateSigningKey.trimmed().isEmpty() && profile_.UpdaterSha256.isEmpty() &&
        !profile_.UpdateUnsigned)
        throw Failure(QStringLiteral("서비스 설정에 업데이트 서명 키가 없어 업데이트 프로그램을 "
                                     "받지 않았습니다: %1 UpdateSigningKey (%2)")
                          .arg(ServiceProfile::FilePath(), url));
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
    if (!profile_.UpdateSigningKey.trimmed().isEmpty())
        checkUpdaterSignature(program, url);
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

void ClientStartup::checkUpdaterSignature(const QByteArray& program, const QString& url) const {
    // An unusable key stops the start: the program must not go unchecked.
    const QByteArray key = DecodeUpdateSigningKey(profile_.UpdateSigningKey);
    const QString signatureUrl = profile_.webUrl(SignatureFileOf(kUpdaterWebPath));
    QByteArray signature;
    try {
        signature = HttpGet(signatureUrl, kSignatureLimits);
    } catch (const TransferTooLarge&) {
        // A signature file of the wrong length is a wrong signature, not a missing one.
        signature.clear();
    } catch (const Failure& error) {
        throw Failure(QStringLiteral("서명 파일을 받지 못해 업데이트 프로그램을 저장하지 "
                                     "않았습니다: %1 (%2)")
                          .arg(url, error.message()));
    }
    try {
        // Only a signature made for the updater: not one of another program, nor of a release.
        VerifySignedFile(program, signature, key, kUpdaterPurpose, kUpdaterProgram);
    } catch (const Failure& refused) {
        throw Failure(
            QStringLiteral("서명이 맞지 않아 업데이트 프로그램을 저장하지 않았습니다: %1 (%2)")
                .arg(url, refused.message()));
    }
}

bool ClientStartup::CheckServerVersion() {
    const QString url = profile_.webUrl(VersionFileWebPath(ChannelName(kClientChannelPath)));
    std::optional<QByteArray> announced;
    try {
        // Asked at every start, before the first window: without libcurl where it can be.
        const QByteArray body = (DirectHttpGetServes(url) ? DirectHttpGet(url, kVersionCheckLimits)
                                                          : HttpGet(url, kVersionCheckLimits))
                                    .trimmed();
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
    serverVersion_ = QString::fromLatin1(serverVersion.trimmed());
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
            if (!decision.notice.isEmpty())
                Messages::instance().information(decision.notice);
            return runWindows(decision.profile);
        } catch (const std::exception& error) {
            ShowError(QString::fromUtf8(error.what()));
            return 1;
        }
    case ClientStartup::Outcome::Restart:
        try {
            StartProgram(ProgramLocation::ProgramFile());
            return 0;
        } catch (const Failure& error) {
            ShowError(error.message());
            return 1;
        }
    case ClientStartup::Outcome::StartUpdater:
        try {
            StartProgram(UpdaterProgramFile());
            return 0;
        } catch (const Failure& error) {
            // No hand-over took place: the next start hands over again.
            try {
                WriteHandOverRecord(ProgramLocation::ProgramFolder(), decision.previousHandOver);
            } catch (const Failure&) {
                // the error below is what the user needs to see
            }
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
