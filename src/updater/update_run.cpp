#include "updater/update_run.h"

#include "platform/failure.h"
#include "platform/http_client.h"
#include "platform/messages.h"
#include "platform/program_location.h"
#include "platform/shell.h"
#include "platform/version_info.h"
#include "updater/ftp_session.h"
#include "updater/update_service.h"
#include "updater/update_signature.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <algorithm>
#include <chrono>
#include <filesystem>

namespace {

using namespace std::chrono_literals;

// The updater's own program file is never replaced by the run that executes it.
const QString kUpdaterOwnFile = QStringLiteral("ZEVPATCH_NEW.exe");

// The version file holds a few digits.
constexpr HttpLimits kVersionFileLimits{
    .maxBodyBytes = 4096, .total = 30s, .lowSpeedBytesPerSecond = 1, .lowSpeedTime = 30s};

// A signature file holds 64 bytes; a little more room to tell "too long" from "cut off".
constexpr qint64 kMaxSignatureFileBytes = 4096;

void Show(const QString& text) {
    Messages::instance().information(text);
}

// Where a listed name may not go: it must name one entry inside the folder being listed.
bool LeavesFolder(const QString& name) {
    static const QRegularExpression driveLetter(QStringLiteral("^[A-Za-z]:"));
    return name.isEmpty() || name == QStringLiteral("..") || name == QStringLiteral(".") ||
           name.contains(u'/') || name.contains(u'\\') || driveLetter.match(name).hasMatch() ||
           name.contains(QChar(0));
}

bool IsVersionNumber(const QByteArray& text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::filesystem::path NativePath(const QString& path) {
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdU16String());
}

// A file that could not be put in place because its signature does not hold.
class SignatureRefused : public Failure {
public:
    using Failure::Failure;
};

} // namespace

UpdateRun::UpdateRun(UpdateRunObserver& observer, QString programFolder)
    : observer_(observer), programFolder_(programFolder.isEmpty() ? ProgramLocation::ProgramFolder()
                                                                  : std::move(programFolder)),
      ftp_(std::make_unique<FtpSession>()) {
    if (!programFolder_.endsWith(u'/'))
        programFolder_ += u'/';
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
    collected_.clear();
    planned_.clear();
    totalSize_ = 0;
    downloadedBytes_ = 0;
    // Whatever stops the run, the server is left properly.
    struct LogoutAtEnd {
        UpdateRun& run;
        ~LogoutAtEnd() { run.Logout(); }
    } logoutAtEnd{*this};

    observer_.StepText(QStringLiteral("서버에 접속중입니다."));
    if (!ConnectUpdateServer()) {
        Show(ConnectionFailureText());
        return;
    }
    observer_.StepText(QStringLiteral("UPDATE를 위해 정보를 수집중에 있습니다."));
    CollectRemoteFiles(updateRoot_);
    observer_.StepText(QStringLiteral("Update File 체크중 입니다."));
    PlanDownloads();
    observer_.StepText(QStringLiteral("UPDATE FILE을 다운로드 받고 있습니다."));
    DownloadFiles();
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
    const QList<FtpEntry> entries = ftp_->List(folder);
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        const FtpEntry& entry = entries[i];
        // A listing's own entries for the folder and its parent (servers listing like "ls -a").
        if (entry.kind == FtpEntry::Kind::Folder &&
            (entry.name == QStringLiteral(".") || entry.name == QStringLiteral("..")))
            continue;
        if (entry.name == kUpdaterOwnFile || entry.name == UpdaterProgramName())
            continue;
        if (entry.kind != FtpEntry::Kind::File && entry.kind != FtpEntry::Kind::Folder)
            continue;
        if (LeavesFolder(entry.name)) {
            Show(QStringLiteral("업데이트 서버의 이름이 프로그램 폴더 밖을 가리켜 받지 "
                                "않습니다: %1")
                     .arg(folder + entry.name));
            continue;
        }
        if (entry.kind == FtpEntry::Kind::File) {
            // Signatures travel beside the files; they are no program files.
            if (entry.name.endsWith(QStringLiteral(".sig"), Qt::CaseInsensitive))
                continue;
            observer_.NowWork(entry.name);
            collected_.append({folder + entry.name, entry.size});
            continue;
        }
        const QString relative = (folder + entry.name).mid(updateRoot_.size());
        const QString local = programFolder_ + relative;
        if (!QFileInfo(local).isDir() && !QDir().mkpath(local))
            throw Failure(QStringLiteral("폴더를 만들 수 없습니다: %1").arg(local));
        CollectRemoteFiles(folder + entry.name + u'/');
    }
}

void UpdateRun::PlanDownloads() {
    if (!ServerVersionIsNewer())
        return;
    for (const RemoteFile& file : std::as_const(collected_)) {
        const QString relative = file.remotePath.mid(updateRoot_.size());
        observer_.NowWork(QDir::toNativeSeparators(relative));
        planned_.append({file.remotePath, programFolder_ + relative, file.size});
        totalSize_ += file.size;
    }
}

bool UpdateRun::ServerVersionIsNewer() {
    const UpdateServiceValues service =
        ReadUpdateServiceValues(programFolder_ + QStringLiteral("SERVICE.INI"));
    // A key that is set but unusable stops the run: files must not go unchecked.
    signingKey_ = service.UpdateSigningKey.trimmed().isEmpty()
                      ? QByteArray()
                      : DecodeUpdateSigningKey(service.UpdateSigningKey);
    const QString url = WebHostUrl(service.WebHost, VersionFileWebPath(channelName_));
    const QByteArray body = HttpGet(url, kVersionFileLimits).trimmed();
    // An error page answered with success is no version: it must not start a download.
    if (!IsVersionNumber(body))
        throw Failure(QStringLiteral("웹 호스트의 버전 파일에 버전 번호가 없습니다: %1").arg(url));
    const QString local = GetFileVersionText(settings_.Exe);
    observer_.Caption(QStringLiteral("[") + channelName_ +
                      QStringLiteral("] 프로그램 업데이트 중... (S) ") + QString::fromLatin1(body) +
                      QStringLiteral(" (L) ") + local);
    return UpdateIsDue(body, local);
}

void UpdateRun::DownloadFiles() {
    if (planned_.isEmpty())
        return;
    downloadedBytes_ = 0;
    observer_.TotalProgress(0, totalSize_);
    for (const PlannedDownload& file : std::as_const(planned_)) {
        observer_.NowWork(file.remotePath);
        observer_.FileProgress(0, file.size);
        try {
            downloadOne(file);
            downloadedBytes_ += file.size;
        } catch (const SignatureRefused& refused) {
            Show(refused.message());
        } catch (const Failure& failure) {
            Show(QStringLiteral("처리 실패!!!\r\n") + failure.message());
        }
    }
}

void UpdateRun::downloadOne(const PlannedDownload& file) {
    const QString target = QDir::cleanPath(file.localPath);
    // Names were checked when listed; the path itself must still end inside the folder.
    if (!target.startsWith(QDir::cleanPath(programFolder_) + u'/'))
        throw Failure(QStringLiteral("프로그램 폴더 밖의 파일은 받지 않습니다: %1").arg(target));
    const QFileInfo existing(target);
    const bool isClient = target == QDir::cleanPath(ClientProgramFile());

    // The file arrives beside its target and replaces it only when it is whole (and, when
    // updates are signed, proven): a broken transfer leaves the old file as it was.
    QTemporaryFile part(existing.absolutePath() + QStringLiteral("/.") + existing.fileName() +
                        QStringLiteral(".XXXXXX.part"));
    if (!part.open())
        throw Failure(
            QStringLiteral("파일을 저장할 수 없습니다: %1 (%2)").arg(target, part.errorString()));
    bool writeFailed = false;
    ftp_->Download(
        file.remotePath,
        [&](const char* data, qint64 size) {
            if (part.write(data, size) == size)
                return true;
            writeFailed = true;
            return false;
        },
        [&](qint64 done) {
            observer_.FileProgress(done, file.size);
            observer_.TotalProgress(done + downloadedBytes_, totalSize_);
        });
    if (writeFailed || !part.flush())
        throw Failure(
            QStringLiteral("파일을 저장할 수 없습니다: %1 (%2)").arg(target, part.errorString()));
    observer_.FileFinished(file.size);

    if (!signingKey_.isEmpty())
        checkSignature(file, part);

    QFileDevice::Permissions permissions =
        existing.exists() ? existing.permissions()
                          : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // The client is started after the run; a program that ran before still runs afterwards.
    if (isClient || existing.isExecutable())
        permissions |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    if (!part.setPermissions(permissions))
        throw Failure(
            QStringLiteral("파일을 저장할 수 없습니다: %1 (%2)").arg(target, part.errorString()));
    std::error_code error;
    std::filesystem::rename(NativePath(part.fileName()), NativePath(target), error);
    if (error)
        throw Failure(QStringLiteral("파일을 바꿀 수 없습니다: %1 (%2)")
                          .arg(target, QString::fromLocal8Bit(error.message())));
    part.setAutoRemove(false);
}

void UpdateRun::checkSignature(const PlannedDownload& file, QTemporaryFile& part) {
    const QString relative = QDir::toNativeSeparators(file.remotePath.mid(updateRoot_.size()));
    QByteArray signature;
    try {
        signature = ftp_->DownloadSmall(SignatureFileOf(file.remotePath), kMaxSignatureFileBytes);
    } catch (const Failure& failure) {
        throw SignatureRefused(
            QStringLiteral("서명 파일이 없어 업데이트 파일을 설치하지 않았습니다: %1\r\n%2")
                .arg(relative, failure.message()));
    }
    const qint64 size = part.size();
    bool valid = false;
    if (size == 0) {
        valid = VerifyUpdateSignature(QByteArrayView(), signature, signingKey_);
    } else {
        uchar* mapped = part.map(0, size);
        if (!mapped)
            throw Failure(QStringLiteral("받은 파일을 읽을 수 없습니다: %1 (%2)")
                              .arg(relative, part.errorString()));
        valid = VerifyUpdateSignature(QByteArrayView(reinterpret_cast<const char*>(mapped), size),
                                      signature, signingKey_);
        part.unmap(mapped);
    }
    if (!valid)
        throw SignatureRefused(
            QStringLiteral("서명이 맞지 않아 업데이트 파일을 설치하지 않았습니다: %1")
                .arg(relative));
}

void UpdateRun::Logout() {
    ftp_->Logout();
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
    ShellOpen(client);
}
