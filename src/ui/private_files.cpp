#include "ui/private_files.h"

#include "platform/failure.h"
#include "platform/file_descriptor.h"
#include "ui/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void ThrowSystemError(const QString& subject, int error) {
    throw Failure(
        QStringLiteral("%1: %2").arg(subject, QString::fromLocal8Bit(std::strerror(error))));
}

// The most characters of the title that a file's name keeps (a name has 255 bytes, a
// Hangul letter takes three of them).
constexpr qsizetype kMostTitleCharacters = 60;

// The title as a part of a file name that every desktop takes: no path separators, no
// characters Windows refuses, no control characters, and not too long.
QString FileNamePart(const QString& title) {
    QString part;
    for (const QChar c : title.simplified()) {
        const bool refused = c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c);
        part += refused ? u'_' : c;
    }
    part = part.left(kMostTitleCharacters).trimmed();
    while (part.startsWith(u'.'))
        part.remove(0, 1);
    return part.isEmpty() ? QStringLiteral("DELVARO") : part;
}

} // namespace

void PreparePrivateFolder(const QString& folder) {
    QDir().mkpath(QFileInfo(folder).absolutePath());
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        ThrowSystemError(folder, errno);
    const FileDescriptor directory(
        ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (directory.get() < 0)
        ThrowSystemError(folder, errno);
    struct stat status = {};
    if (::fstat(directory.get(), &status) != 0)
        ThrowSystemError(folder, errno);
    if (status.st_uid != ::geteuid())
        throw Failure(QStringLiteral("%1: 다른 사용자의 폴더입니다").arg(folder));
    if ((status.st_mode & 07777) != 0700 && ::fchmod(directory.get(), 0700) != 0)
        ThrowSystemError(folder, errno);
}

QString CreatePrivateFile(const QString& folder, const QString& name, const QString& extension) {
    const QString stem =
        FileNamePart(name) + u'_' + Clock::now().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    for (int attempt = 0;; ++attempt) {
        const QString file = attempt == 0
                                 ? QStringLiteral("%1.%2").arg(stem, extension)
                                 : QStringLiteral("%1_%2.%3").arg(stem).arg(attempt).arg(extension);
        const QString path = QDir(folder).filePath(file);
        const FileDescriptor descriptor(::open(QFile::encodeName(path).constData(),
                                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                               0600));
        if (descriptor.get() >= 0) {
            if (::fchmod(descriptor.get(), 0600) != 0) {
                const int error = errno;
                QFile::remove(path);
                ThrowSystemError(path, error);
            }
            return path;
        }
        if (errno != EEXIST || attempt == 99)
            ThrowSystemError(path, errno);
    }
}
