#include "updater/update_run.h"

#include "channel/hand_over_guard.h"
#include "channel/release_install.h"
#include "channel/update_protected.h"
#include "channel/update_service.h"
#include "channel/update_signature.h"
#include "platform/curl_transfer.h"
#include "platform/failure.h"
#include "platform/http_client.h"
#include "platform/messages.h"
#include "platform/program_location.h"
#include "platform/shell.h"
#include "platform/version_info.h"
#include "updater/ftp_session.h"
#include "updater/program_folder_writer.h"
#include "updater/update_manifest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <openssl/evp.h>
#include <optional>

namespace {

using namespace std::chrono_literals;

// The updater's own program file is never replaced by the run that executes it.
const QString kUpdaterOwnFile = QStringLiteral("ZEVPATCH_NEW.exe");

// The version file holds a few digits.
constexpr HttpLimits kVersionFileLimits{
    .maxBodyBytes = 4096, .total = 30s, .lowSpeedBytesPerSecond = 1, .lowSpeedTime = 30s};

// A manifest names at most kMaxReleaseFiles files in a line each.
constexpr qint64 kMaxManifestBytes = 16 << 20;
// A signature file holds 64 bytes; a little more room to tell "too long" from "cut off".
constexpr qint64 kMaxSignatureFileBytes = 4096;
// A box lists this many names; the rest are counted.
constexpr qsizetype kMaxNamesShown = 20;

void Show(const QString& text) {
    Messages::instance().information(text);
}

bool IsVersionNumber(const QByteArray& text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsUpdaterName(const QString& name) {
    return name == kUpdaterOwnFile || name == UpdaterProgramName();
}

QString Listed(const QStringList& lines) {
    QString text = lines.mid(0, kMaxNamesShown).join(QStringLiteral("\r\n"));
    if (lines.size() > kMaxNamesShown)
        text += QStringLiteral("\r\n외 %1개").arg(lines.size() - kMaxNamesShown);
    return text;
}

// SHA-256 as the files arrive. OpenSSL's uses the processor's SHA instructions: some eight
// times faster than QCryptographicHash, which would otherwise cost the run more processor time
// than the whole transfer.
class Sha256 {
public:
    Sha256() : context_(EVP_MD_CTX_new()) {
        if (!context_ || EVP_DigestInit_ex(context_, EVP_sha256(), nullptr) != 1)
            throw Failure(QStringLiteral("파일 확인 기능을 시작할 수 없습니다"));
    }
    ~Sha256() { EVP_MD_CTX_free(context_); }
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void add(const char* data, qint64 size) {
        EVP_DigestUpdate(context_, data, static_cast<size_t>(size));
    }
    QByteArray result() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestFinal_ex(context_, digest, &length);
        return QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length));
    }

private:
    EVP_MD_CTX* context_;
};

QString ReadInstalledRelease(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.read(64)).trimmed();
}

} // namespace

const QString UpdateRun::kInstalledReleaseFile = kInstalledReleaseFileName;

UpdateRun::UpdateRun(UpdateRunObserver& observer, QString programFolder)
    : observer_(observer), programFolder_(programFolder.isEmpty() ? ProgramLocation::ProgramFolder()
                                                                  : std::move(programFolder)),
      ftp_(std::make_unique<FtpSession>()) {
    if (!programFolder_.endsWith(u'/'))
        programFolder_ += u'/';
    ftp_->SetCancelCheck([this] { return cancelled_; });
}

void UpdateRun::SetTransferLimits(const FtpTransferLimits& limits) {
    ftp_->SetTransferLimits(limits);
}

UpdateRun::~UpdateRun() = default;

bool UpdateRun::LoadChannelSettings() {
    return LoadChannelSettings(UpdateRunSettingsFile(ProgramLocation::ProgramFile()));
}

bool UpdateRun::LoadChannelSettings(const QString& settingsFile) {
    settings_ = ReadChannelFile(settingsFile);
    clientBaseName_ = ClientBaseName(settings_.Exe);
    channelName_ = ChannelName(settings_.Path);
    observer_.Caption(QStringLiteral("[") + channelName_ +
                      QStringLiteral("] 프로그램 업데이트 중..."));
    UseTypedSettings(settings_);
    return !settings_.Host.trimmed().isEmpty();
}

void UpdateRun::UseTypedSettings(const ChannelSettings& typed) {
    settings_ = typed;
    QString root = typed.Path;
    if (root.trimmed().isEmpty())
        root = QStringLiteral("/");
    if (!root.startsWith(u'/'))
        root.prepend(u'/');
    if (!root.endsWith(u'/'))
        root.append(u'/');
    updateRoot_ = root;
}

QString UpdateRun::ConnectionFailureText() {
    return QStringLiteral("Update서버에 연결할수 없습니다.\r\r인터넷이 연결이 되어 있지 않거나\r\r"
                          "서버에 접속할수 없는 계정입니다.\r");
}

void UpdateRun::Run() {
    QString outcome;
    try {
        outcome = runSteps();
    } catch (const Failure& failure) {
        recordOutcome(failure.message());
        throw;
    }
    recordOutcome(outcome);
}

void UpdateRun::recordOutcome(const QString& outcome) const {
    try {
        HandOverRecord record = ReadHandOverRecord(programFolder_);
        record.outcome = outcome;
        WriteHandOverRecord(programFolder_, record);
    } catch (const Failure&) {
        // The client then says that the updater did not end properly, which is near enough.
    }
}

QString UpdateRun::runSteps() {
    collected_.clear();
    planned_.clear();
    refused_.clear();
    oversized_.clear();
    failed_.clear();
    totalSize_ = 0;
    collectedBytes_ = 0;
    listedEntries_ = 0;
    downloadedBytes_ = 0;
    manifestListedSize_ = -1;
    // An install cut short by an earlier run is finished or rolled back first: nothing is
    // received on top of a folder that is neither release.
    if (const QString notBack = RecoverInterruptedInstall(programFolder_).failure;
        !notBack.isEmpty())
        throw Failure(notBack);
    RemoveStrayPartFiles(programFolder_);
    // Whatever stops the run, the server is left properly and no half-received file stays.
    struct CleanUpAtEnd {
        UpdateRun& run;
        ~CleanUpAtEnd() {
            run.Logout();
            RecoverInterruptedInstall(run.programFolder_);
        }
    } cleanUpAtEnd{*this};

    const auto stopWhenCancelled = [this] {
        if (cancelled_)
            throw Failure(QStringLiteral("취소했습니다"));
    };
    try {
        observer_.StepText(QStringLiteral("서버에 접속중입니다."));
        if (!ConnectUpdateServer()) {
            if (cancelled_)
                return QStringLiteral("취소했습니다");
            Show(ConnectionFailureText());
            return QStringLiteral("업데이트 서버에 연결할 수 없습니다");
        }
        stopWhenCancelled();
        observer_.StepText(QStringLiteral("UPDATE를 위해 정보를 수집중에 있습니다."));
        CollectRemoteFiles(updateRoot_);
        stopWhenCancelled();
        observer_.StepText(QStringLiteral("Update File 체크중 입니다."));
        PlanDownloads();
        stopWhenCancelled();
        observer_.StepText(QStringLiteral("UPDATE FILE을 다운로드 받고 있습니다."));
        DownloadFiles();
        stopWhenCancelled();
    } catch (const Failure&) {
        // A cancel says nothing more: the person asked for it.
        if (cancelled_)
            return QStringLiteral("취소했습니다");
        throw;
    }
    reportAtEnd();
    return failed_.isEmpty() ? kHandOverOutcomeOk : failed_.first();
}

bool UpdateRun::ConnectUpdateServer() {
    FtpAccount account;
    account.host = settings_.Host;
    account.port = settings_.Port.trimmed().toInt(); // 0 when not a number
    account.user = settings_.Name;
    account.password = settings_.Pass;
    try {
        ftp_->Connect(account);
    } catch (const Failure&) {
        return false;
    }
    observer_.StepText(QStringLiteral("서버에 접속되었습니다.."));
    return true;
}

void UpdateRun::CollectRemoteFiles(const QString& folder) {
    collect(folder, 0);
}

void UpdateRun::collect(const QString& folder, int depth) {
    const QList<FtpEntry> entries = ftp_->List(folder);
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        const FtpEntry& entry = entries[i];
        // A listing's own entries for the folder and its parent (servers listing like "ls -a").
        if (entry.kind == FtpEntry::Kind::Folder &&
            (entry.name == QStringLiteral(".") || entry.name == QStringLiteral("..")))
            continue;
        if (IsUpdaterName(entry.name))
            continue;
        if (entry.kind != FtpEntry::Kind::File && entry.kind != FtpEntry::Kind::Folder)
            continue;
        if (++listedEntries_ > kMaxReleaseFiles)
            throw Failure(QStringLiteral("업데이트 서버의 목록이 %1개를 넘어 업데이트하지 "
                                         "않습니다: %2")
                              .arg(kMaxReleaseFiles)
                              .arg(folder));
        if (NameLeavesFolder(entry.name)) {
            refused_.append(QStringLiteral("%1 (이름이 프로그램 폴더 밖을 가리킵니다)")
                                .arg(QuotedServerText(folder + entry.name)));
            continue;
        }
        if (entry.kind == FtpEntry::Kind::File) {
            // Signatures and the release manifest travel beside the files; they are no
            // program files.
            if (depth == 0 && entry.name == kReleaseManifestName)
                manifestListedSize_ = entry.size;
            if (entry.name.endsWith(QStringLiteral(".sig"), Qt::CaseInsensitive) ||
                (depth == 0 && entry.name == kReleaseManifestName))
                continue;
            // The listed sizes rule an unsigned update only; a signed manifest names its own.
            if (entry.size > kMaxUpdateFileBytes) {
                oversized_.append(QStringLiteral("%1 (%2바이트: 파일이 너무 큽니다)")
                                      .arg(QuotedServerText(folder + entry.name))
                                      .arg(entry.size));
                continue;
            }
            // Every file is at most 4 GiB and there are at most kMaxReleaseFiles: no overflow.
            collectedBytes_ += entry.size;
            observer_.NowWork(entry.name);
            collected_.append({folder + entry.name, entry.size});
            continue;
        }
        if (depth + 1 > kMaxFolderDepth)
            throw Failure(QStringLiteral("업데이트 서버의 폴더가 %1단계보다 깊어 업데이트하지 "
                                         "않습니다: %2")
                              .arg(kMaxFolderDepth)
                              .arg(folder + entry.name));
        collect(folder + entry.name + u'/', depth + 1);
    }
}

void UpdateRun::PlanDownloads() {
    if (!ServerVersionIsNewer())
        return;
    if (!signingKey_.isEmpty()) {
        planSignedRelease();
        checkPlannedTargets();
        return;
    }
    if (!unsignedChosen_)
        throw Failure(QStringLiteral("서비스 설정에 업데이트 서명 키가 없어 업데이트를 설치하지 "
                                     "않습니다: %1 UpdateSigningKey")
                          .arg(programFolder_ + QStringLiteral("SERVICE.INI")));
    refused_.append(oversized_);
    if (collectedBytes_ > kMaxUpdateRunBytes)
        throw Failure(QStringLiteral("업데이트 파일의 크기가 모두 %1바이트를 넘어 "
                                     "업데이트하지 않습니다: %2")
                          .arg(kMaxUpdateRunBytes)
                          .arg(updateRoot_));
    for (const RemoteFile& file : std::as_const(collected_)) {
        const QString relative = file.remotePath.mid(updateRoot_.size());
        observer_.NowWork(QDir::toNativeSeparators(relative));
        planned_.append({file.remotePath, programFolder_ + relative, file.size, relative, {}});
        totalSize_ += file.size;
    }
    checkPlannedTargets();
}

void UpdateRun::checkPlannedTargets() const {
    QStringList paths;
    for (const PlannedDownload& file : planned_)
        paths.append(file.relativePath);
    const QStringList untouchable = PathsAnUpdateNeverTouches(paths, protectedByProfile_);
    if (!untouchable.isEmpty())
        throw Failure(QStringLiteral("업데이트에 이 컴퓨터의 설정이나 자료 파일이 들어 있어 "
                                     "업데이트하지 않습니다.\r\n") +
                      Listed(untouchable));
    for (const QString& path : std::as_const(paths))
        CheckInstallTarget(programFolder_, path);
}

ReleaseManifest UpdateRun::fetchManifest() {
    const QString path = updateRoot_ + kReleaseManifestName;
    QByteArray text;
    QByteArray signature;
    try {
        text = ftp_->DownloadSmall(path, kMaxManifestBytes, manifestListedSize_);
    } catch (const Failure& failure) {
        throw Failure(QStringLiteral("서명된 업데이트 목록을 받지 못해 업데이트하지 않습니다: %1")
                          .arg(failure.message()));
    }
    try {
        signature = ftp_->DownloadSmall(SignatureFileOf(path), kMaxSignatureFileBytes);
    } catch (const TransferTooLarge&) {
        // A signature file of the wrong length is a wrong signature, not a missing one.
        signature.clear();
    } catch (const Failure& failure) {
        throw Failure(QStringLiteral("업데이트 목록의 서명 파일이 없어 업데이트하지 않습니다: %1")
                          .arg(failure.message()));
    }
    if (!VerifyUpdateSignature(text, signature, signingKey_))
        throw Failure(
            QStringLiteral("업데이트 목록의 서명이 맞지 않아 업데이트하지 않습니다: %1").arg(path));
    return ParseReleaseManifest(text);
}

void UpdateRun::planSignedRelease() {
    const ReleaseManifest manifest = fetchManifest();
    // A release signed for another program or another channel's folder, copied here, is not
    // this channel's release, however properly signed.
    if (manifest.program != clientBaseName_)
        throw Failure(QStringLiteral("서명된 업데이트가 다른 프로그램(%1)의 것이어서 업데이트하지 "
                                     "않습니다: %2")
                          .arg(manifest.program, clientBaseName_));
    if (ChannelFolder(manifest.channel) != ChannelFolder(updateRoot_))
        throw Failure(QStringLiteral("서명된 업데이트가 다른 채널(%1)의 것이어서 업데이트하지 "
                                     "않습니다: %2")
                          .arg(manifest.channel, ChannelFolder(updateRoot_)));
    // An older release, even one properly signed, must not take the place of a newer one:
    // the release must be above the installed client and above every release installed here,
    // and it must be the one the web host announces.
    const QString release = manifest.version;
    const QString dotless = QString(release).remove(u'.');
    if (dotless.toLatin1() != announced_)
        throw Failure(QStringLiteral("서명된 업데이트의 버전(%1)이 웹 호스트가 알린 버전(%2)과 "
                                     "달라 업데이트하지 않습니다.")
                          .arg(release, QString::fromLatin1(announced_)));
    for (const QString& installed :
         {GetFileVersionText(ClientProgramFile()), GetFileVersionText(settings_.Exe),
          ReadInstalledRelease(programFolder_ + kInstalledReleaseFile)})
        if (!installed.isEmpty() && !VersionIsAbove(release, installed))
            throw Failure(QStringLiteral("서명된 업데이트의 버전(%1)이 설치된 버전(%2)보다 높지 "
                                         "않아 업데이트하지 않습니다.")
                              .arg(release, installed));
    releaseVersion_ = release;
    for (const ReleaseFile& file : manifest.files) {
        if (IsUpdaterName(file.path))
            continue;
        observer_.NowWork(QDir::toNativeSeparators(file.path));
        planned_.append({updateRoot_ + file.path, programFolder_ + file.path, file.size, file.path,
                         file.sha256});
        totalSize_ += file.size;
    }
}

bool UpdateRun::ServerVersionIsNewer() {
    const UpdateServiceValues service =
        ReadUpdateServiceValues(programFolder_ + QStringLiteral("SERVICE.INI"));
    // A key that is set but unusable stops the run: files must not go unchecked.
    protectedByProfile_ = service.UpdateProtected;
    signingKey_ = service.UpdateSigningKey.trimmed().isEmpty()
                      ? QByteArray()
                      : DecodeUpdateSigningKey(service.UpdateSigningKey);
    unsignedChosen_ = service.UpdateUnsigned;
    const QString url = WebHostUrl(service.WebHost, VersionFileWebPath(channelName_));
    const QByteArray body =
        HttpGet(url, kVersionFileLimits, [this] { return cancelled_; }).trimmed();
    // An error page answered with success is no version: it must not start a download.
    if (!IsVersionNumber(body))
        throw Failure(QStringLiteral("웹 호스트의 버전 파일에 버전 번호가 없습니다: %1").arg(url));
    announced_ = body;
    const QString local = GetFileVersionText(settings_.Exe);
    observer_.Caption(QStringLiteral("[") + channelName_ +
                      QStringLiteral("] 프로그램 업데이트 중... (S) ") + QString::fromLatin1(body) +
                      QStringLiteral(" (L) ") + local);
    return UpdateIsDue(body, local);
}

void UpdateRun::DownloadFiles() {
    if (planned_.isEmpty())
        return;
    const QString staging = StagedReleaseFolder(programFolder_);
    if (!QDir().mkpath(staging)) {
        failed_.append(QStringLiteral("받을 폴더를 만들 수 없습니다: %1").arg(staging));
        return;
    }
    const ProgramFolderWriter writer(staging, programFolder_);
    downloadedBytes_ = 0;
    observer_.TotalProgress(0, totalSize_);
    for (const PlannedDownload& file : std::as_const(planned_)) {
        observer_.NowWork(file.remotePath);
        observer_.FileProgress(0, file.size);
        try {
            downloadOne(writer, file);
            downloadedBytes_ += file.size;
        } catch (const Failure& failure) {
            if (cancelled_)
                throw;
            // One file missing is the whole release missing: the rest is not fetched.
            failed_.append(failure.message());
            RecoverInterruptedInstall(programFolder_);
            return;
        }
    }
    installStaged();
}

void UpdateRun::installStaged() {
    QStringList paths;
    for (const PlannedDownload& file : std::as_const(planned_))
        paths.append(file.relativePath);
    // The release is remembered in the same journal, last: only when all of it is in place.
    const QByteArray remembered =
        releaseVersion_.isEmpty() ? QByteArray() : releaseVersion_.toLatin1() + '\n';
    try {
        InstallStagedRelease(programFolder_, paths, remembered);
    } catch (const Failure& failure) {
        failed_.append(failure.message());
    }
}

void UpdateRun::downloadOne(const ProgramFolderWriter& writer, const PlannedDownload& file) {
    // The file arrives in the staging folder and stays there only when whole, of its listed
    // size and (when updates are signed) of its signed content.
    const std::unique_ptr<PartFile> part = writer.begin(file.relativePath);
    std::optional<Sha256> hash;
    if (!file.sha256.isEmpty())
        hash.emplace();
    bool writeFailed = false;
    ftp_->Download(
        file.remotePath, file.size,
        [&](const char* data, qint64 size) {
            if (hash)
                hash->add(data, size);
            if (part->write(data, size))
                return true;
            writeFailed = true;
            return false;
        },
        [&](qint64 done) {
            observer_.FileProgress(done, file.size);
            observer_.TotalProgress(done + downloadedBytes_, totalSize_);
        });
    if (writeFailed)
        throw Failure(QStringLiteral("파일을 저장할 수 없습니다: %1").arg(part->targetPath()));
    observer_.FileFinished(file.size);
    if (hash && hash->result() != file.sha256)
        throw Failure(QStringLiteral("내용이 서명된 업데이트 목록과 달라 설치하지 않았습니다: %1")
                          .arg(QDir::toNativeSeparators(file.relativePath)));
    // The client is started after the run.
    part->commit(QDir::cleanPath(file.localPath) == QDir::cleanPath(ClientProgramFile()));
}

void UpdateRun::reportAtEnd() {
    if (!refused_.isEmpty())
        Show(QStringLiteral("업데이트 서버의 다음 이름은 받지 않았습니다.\r\n") + Listed(refused_));
    if (!failed_.isEmpty())
        Show(QStringLiteral("처리 실패!!!\r\n") + Listed(failed_));
}

void UpdateRun::Logout() {
    ftp_->Logout();
}

bool UpdateRun::UpdatesUnchecked() const {
    try {
        return ReadUpdateServiceValues(programFolder_ + QStringLiteral("SERVICE.INI"))
            .updatesUnchecked();
    } catch (const Failure&) {
        // The run itself stops on it, saying why.
        return false;
    }
}

QString UpdateRun::ClientProgramFile() const {
#ifdef Q_OS_WIN
    return programFolder_ + clientBaseName_ + QStringLiteral(".exe");
#else
    return programFolder_ + clientBaseName_;
#endif
}

void UpdateRun::StartClient() const {
    const QString client = ClientProgramFile();
    if (!QFileInfo(client).isFile()) {
        Show(client + QStringLiteral(" 응용 프로그램을 찾을수가 없습니다."));
        return;
    }
    StartProgram(client);
}
