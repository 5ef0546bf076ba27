#include "updater/program_folder_writer.h"

#include "platform/failure.h"
#include "platform/real_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

PartFile::PartFile(int folder, QString folderPath, QString name, QString installedPath)
    : folder_(folder), folderPath_(std::move(folderPath)), name_(std::move(name)),
      installedPath_(std::move(installedPath)) {
    const QByteArray target = QFile::encodeName(name_);
    for (int attempt = 0; attempt < 100 && file_ < 0; ++attempt) {
        partName_ = "." + target + "." + QByteArray::number(::getpid()) + "." +
                    QByteArray::number(attempt) + ".part";
        // A new file of our own, never one a link names.
        file_ = ::openat(folder_, partName_.constData(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (file_ < 0 && errno != EEXIST)
            break;
    }
    if (file_ < 0) {
        const int error = errno;
        ::close(folder_);
        throw Failure(QStringLiteral("파일을 저장할 수 없습니다: %1 (%2)")
                          .arg(targetPath(), SystemError(error)));
    }
}

PartFile::~PartFile() {
    if (file_ >= 0)
        ::close(file_);
    if (!committed_)
        ::unlinkat(folder_, partName_.constData(), 0);
    ::close(folder_);
}

QString PartFile::targetPath() const {
    return folderPath_ + u'/' + name_;
}

bool PartFile::write(const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t written = ::write(file_, data, static_cast<size_t>(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

void PartFile::commit(bool executable) {
    const QByteArray target = QFile::encodeName(name_);
    mode_t mode = 0644;
    struct stat existing {};
    // The file it replaces as it stands (a link is replaced, never followed).
    const bool replaces =
        installedPath_.isEmpty()
            ? ::fstatat(folder_, target.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0
            : ::lstat(QFile::encodeName(installedPath_).constData(), &existing) == 0;
    if (replaces && S_ISREG(existing.st_mode))
        mode = existing.st_mode & 0777;
    // A program that ran before still runs afterwards.
    if (executable || (mode & S_IXUSR))
        mode |= (mode & 0444) >> 2;
    if (::fchmod(file_, mode) != 0) {
        const int error = errno;
        throw Failure(QStringLiteral("파일을 저장할 수 없습니다: %1 (%2)")
                          .arg(targetPath(), SystemError(error)));
    }
    if (::renameat(folder_, partName_.constData(), folder_, target.constData()) != 0) {
        const int error = errno;
        throw Failure(QStringLiteral("파일을 바꿀 수 없습니다: %1 (%2)")
                          .arg(targetPath(), SystemError(error)));
    }
    committed_ = true;
    ::sync_file_range(file_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

ProgramFolderWriter::ProgramFolderWriter(const QString& programFolder,
                                         const QString& installedFolder)
    : root_(RealPath(programFolder)), installedFolder_(installedFolder) {
    if (root_.isEmpty())
        throw Failure(QStringLiteral("프로그램 폴더를 찾을 수 없습니다: %1").arg(programFolder));
}

std::unique_ptr<PartFile> ProgramFolderWriter::begin(const QString& relativePath) const {
    const QStringList parts = relativePath.split(u'/');
    const QString name = parts.last();
    const auto outside = [&] {
        return Failure(
            QStringLiteral("프로그램 폴더 밖의 파일은 받지 않습니다: %1").arg(relativePath));
    };
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        throw outside();
    QString folder = root_;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part.isEmpty() || part == QStringLiteral(".") || part == QStringLiteral(".."))
            throw outside();
        const QString next = folder + u'/' + part;
        if (!QFileInfo(next).isSymLink() && !QFileInfo::exists(next) &&
            ::mkdir(QFile::encodeName(next).constData(), 0755) != 0 && errno != EEXIST) {
            const int error = errno;
            throw Failure(
                QStringLiteral("폴더를 만들 수 없습니다: %1 (%2)").arg(next, SystemError(error)));
        }
        folder = RealPath(next);
        if (folder.isEmpty() || !IsInside(folder, root_) || !QFileInfo(folder).isDir())
            throw outside();
    }
    const int handle = ::open(QFile::encodeName(folder).constData(),
                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0) {
        const int error = errno;
        throw Failure(
            QStringLiteral("폴더를 열 수 없습니다: %1 (%2)").arg(folder, SystemError(error)));
    }
    // The folder opened is the one checked: a link swapped in meanwhile would show here.
    const QString opened = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(handle));
    if (!opened.isEmpty() && !IsInside(opened, root_)) {
        ::close(handle);
        throw outside();
    }
    return std::make_unique<PartFile>(
        handle, folder, name,
        installedFolder_.isEmpty() ? QString() : installedFolder_ + u'/' + relativePath);
}
