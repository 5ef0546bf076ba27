#include "channel/release_install.h"

#include "channel/update_protected.h"
#include "platform/failure.h"
#include "platform/real_path.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kJournalHeader = "DELVARO INSTALL 1";
const QByteArray kCommitLine = "commit";

struct JournalEntry {
    enum class Kind { Folder, New, Replace };
    Kind kind;
    QString path; // relative to the program folder
};

struct Journal {
    bool readable = false; // the file opened and began with the header
    QList<JournalEntry> entries;
    bool committed = false;
};

QString SystemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

bool Exists(const QString& path) {
    struct stat status {};
    return ::lstat(Native(path).constData(), &status) == 0;
}

bool IsSafeRelative(const QString& path) {
    if (path.isEmpty() || path.contains(u'\\') || path.contains(QChar(0)))
        return false;
    for (const QString& part : path.split(u'/'))
        if (part.isEmpty() || part == QStringLiteral(".") || part == QStringLiteral(".."))
            return false;
    return true;
}

QString ParentOf(const QString& relativePath) {
    const qsizetype cut = relativePath.lastIndexOf(u'/');
    return cut < 0 ? QString() : relativePath.left(cut);
}

QString NameOf(const QString& relativePath) {
    return relativePath.mid(relativePath.lastIndexOf(u'/') + 1);
}

Failure Outside(const QString& relativePath) {
    return Failure(QStringLiteral("프로그램 폴더 밖의 파일은 받지 않습니다: %1").arg(relativePath));
}

// The real path of the folder `relativeFolder` inside `root`, every part of it existing, a
// folder and inside root after its links are followed.
QString ResolveFolder(const QString& root, const QString& relativeFolder) {
    QString folder = root;
    if (relativeFolder.isEmpty())
        return folder;
    for (const QString& part : relativeFolder.split(u'/')) {
        folder = RealPath(folder + u'/' + part);
        if (folder.isEmpty() || !IsInside(folder, root) || !QFileInfo(folder).isDir())
            throw Outside(relativeFolder);
    }
    return folder;
}

// The folders on the way to `relativePath` that do not exist yet, outermost first; throws when
// one that exists leads outside.
QStringList MissingFolders(const QString& root, const QString& relativePath) {
    QStringList missing;
    QString folder = root;
    QString relative;
    const QStringList parts = ParentOf(relativePath).split(u'/', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        relative += (relative.isEmpty() ? QString() : QStringLiteral("/")) + part;
        if (!missing.isEmpty() || !Exists(folder + u'/' + part)) {
            missing.append(relative);
            continue;
        }
        folder = RealPath(folder + u'/' + part);
        if (folder.isEmpty() || !IsInside(folder, root) || !QFileInfo(folder).isDir())
            throw Outside(relativePath);
    }
    return missing;
}

QString RootOf(const QString& programFolder) {
    const QString root = RealPath(programFolder);
    if (root.isEmpty())
        throw Failure(QStringLiteral("프로그램 폴더를 찾을 수 없습니다: %1").arg(programFolder));
    return root;
}

QString StagingOf(const QString& root) {
    return root + u'/' + kStagingFolderName;
}

QString JournalOf(const QString& root) {
    return root + u'/' + kInstallJournalFileName;
}

void SyncFolder(const QString& folder) {
    const int handle = ::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle >= 0) {
        ::fsync(handle);
        ::close(handle);
    }
}

// Every change on the folder's file system so far is on the disk: one wait, however many
// files and folders were changed, rather than one for each of them.
void SyncFileSystem(const QString& folder) {
    const int handle = ::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = handle >= 0 && ::syncfs(handle) == 0;
    const int error = errno;
    if (handle >= 0)
        ::close(handle);
    if (!synced)
        throw Failure(QStringLiteral("업데이트 파일을 디스크에 기록할 수 없습니다: %1 (%2)")
                          .arg(folder, SystemError(error)));
}

// Writes `content`; with `flush`, waits until it is on the disk.
void WriteFile(const QString& path, const QByteArray& content, int flags, bool flush) {
    const int file = ::open(Native(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0644);
    bool written = file >= 0;
    for (qsizetype done = 0; written && done < content.size();) {
        const ssize_t count =
            ::write(file, content.constData() + done, static_cast<size_t>(content.size() - done));
        if (count < 0 && errno == EINTR)
            continue;
        written = count > 0;
        done += std::max<ssize_t>(count, 0);
    }
    const int error = errno;
    written = written && (!flush || ::fsync(file) == 0);
    if (file >= 0)
        ::close(file);
    if (!written)
        throw Failure(QStringLiteral("업데이트 기록을 쓸 수 없습니다: %1 (%2)")
                          .arg(path, SystemError(error)));
}

QByteArray JournalText(const QList<JournalEntry>& entries) {
    QByteArray text = kJournalHeader + '\n';
    for (const JournalEntry& entry : entries) {
        switch (entry.kind) {
        case JournalEntry::Kind::Folder:
            text += "folder ";
            break;
        case JournalEntry::Kind::New:
            text += "new ";
            break;
        case JournalEntry::Kind::Replace:
            text += "replace ";
            break;
        }
        text += entry.path.toUtf8() + '\n';
    }
    return text;
}

// Reads the journal; a line that is not understood (the end of a write cut short) is passed
// over, and a path that would leave the folder is never taken.
Journal ReadJournal(const QString& path) {
    QFile file(path);
    Journal journal;
    if (!file.open(QIODevice::ReadOnly))
        return journal;
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.isEmpty() || lines.first() != kJournalHeader)
        return journal;
    journal.readable = true;
    static const QRegularExpression entryLine(QStringLiteral("^(folder|new|replace) (.+)$"));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i] == kCommitLine) {
            journal.committed = true;
            continue;
        }
        const auto match = entryLine.match(QString::fromUtf8(lines[i]));
        if (!match.hasMatch() || !IsSafeRelative(match.captured(2)))
            continue;
        const QString kind = match.captured(1);
        journal.entries.append({kind == QStringLiteral("folder") ? JournalEntry::Kind::Folder
                                : kind == QStringLiteral("new")  ? JournalEntry::Kind::New
                                                                 : JournalEntry::Kind::Replace,
                                match.captured(2)});
    }
    return journal;
}

// The install is committed (or rolled back) already: should this not reach the disk, the next
// start does it again.
void RemoveJournalAndStaging(const QString& root) {
    QDir(StagingOf(root)).removeRecursively();
    ::unlink(Native(JournalOf(root)).constData());
}

// Puts back what the journal's moves changed: old files over the new ones, new files that had
// no old one removed, the folders made removed when empty. Answers what could not be put back.
QStringList RollBack(const QString& root, const QList<JournalEntry>& entries) {
    const QString staging = StagingOf(root);
    QStringList failed;
    QSet<QString> touched;
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        const JournalEntry& entry = entries[i];
        if (entry.kind == JournalEntry::Kind::Folder)
            continue;
        QString target;
        try {
            target = ResolveFolder(root, ParentOf(entry.path)) + u'/' + NameOf(entry.path);
        } catch (const Failure&) {
            continue; // its folder is gone or was never made: nothing of it was moved there
        }
        touched.insert(ParentOf(target));
        const QString kept = staging + QStringLiteral("/old/") + entry.path;
        if (entry.kind == JournalEntry::Kind::Replace) {
            if (Exists(kept) && ::rename(Native(kept).constData(), Native(target).constData()) != 0)
                failed.append(QStringLiteral("%1 (%2)").arg(entry.path, SystemError(errno)));
        } else if (!Exists(staging + QStringLiteral("/new/") + entry.path) && Exists(target) &&
                   ::unlink(Native(target).constData()) != 0) {
            failed.append(QStringLiteral("%1 (%2)").arg(entry.path, SystemError(errno)));
        }
    }
    for (qsizetype i = entries.size() - 1; i >= 0; --i)
        if (entries[i].kind == JournalEntry::Kind::Folder)
            ::rmdir(Native(root + u'/' + entries[i].path).constData());
    for (const QString& folder : std::as_const(touched))
        SyncFolder(folder);
    return failed;
}

QString RollBackAndClean(const QString& root, const QList<JournalEntry>& entries) {
    const QStringList failed = RollBack(root, entries);
    if (!failed.isEmpty())
        // The journal and the old copies stay, so that the next start tries again.
        return QStringLiteral("중단된 업데이트를 되돌리지 못했습니다: %1")
            .arg(failed.join(QStringLiteral(", ")));
    RemoveJournalAndStaging(root);
    return {};
}

} // namespace

QString StagedReleaseFolder(const QString& programFolder) {
    QString root = programFolder;
    while (root.endsWith(u'/'))
        root.chop(1);
    return StagingOf(root) + QStringLiteral("/new");
}

void CheckInstallTarget(const QString& programFolder, const QString& relativePath) {
    const QString root = RootOf(programFolder);
    if (!IsSafeRelative(relativePath))
        throw Outside(relativePath);
    if (!MissingFolders(root, relativePath).isEmpty())
        return;
    const QString target =
        ResolveFolder(root, ParentOf(relativePath)) + u'/' + NameOf(relativePath);
    struct stat status {};
    if (::lstat(Native(target).constData(), &status) == 0 && S_ISDIR(status.st_mode))
        throw Failure(
            QStringLiteral("같은 이름의 폴더가 있어 파일을 둘 수 없습니다: %1").arg(relativePath));
}

void InstallStagedRelease(const QString& programFolder, const QStringList& relativePaths,
                          const QByteArray& installedRelease, const InstallStepHook& hook) {
    const auto step = [&](const QString& name) {
        if (hook)
            hook(name);
    };
    const QString root = RootOf(programFolder);
    const QString staging = StagingOf(root);
    const QString staged = staging + QStringLiteral("/new/");
    QStringList files = relativePaths;
    if (!installedRelease.isEmpty()) {
        QDir().mkpath(staged);
        WriteFile(staged + kInstalledReleaseFileName, installedRelease, O_TRUNC, false);
        files.append(kInstalledReleaseFileName);
    }

    QList<JournalEntry> entries;
    QSet<QString> folders;
    for (const QString& path : std::as_const(files)) {
        CheckInstallTarget(root, path);
        if (!Exists(staged + path))
            throw Failure(QStringLiteral("받은 파일이 없습니다: %1").arg(path));
        for (const QString& folder : MissingFolders(root, path))
            if (!folders.contains(folder)) {
                folders.insert(folder);
                entries.append({JournalEntry::Kind::Folder, folder});
            }
    }
    for (const QString& path : std::as_const(files)) {
        const bool hasOld = MissingFolders(root, path).isEmpty() &&
                            Exists(ResolveFolder(root, ParentOf(path)) + u'/' + NameOf(path));
        entries.append({hasOld ? JournalEntry::Kind::Replace : JournalEntry::Kind::New, path});
    }

    step(QStringLiteral("journal"));
    const QString journalPath = JournalOf(root);
    const QString written = staging + QStringLiteral("/journal");
    // Complete or not there at all; on the disk before the first move (below).
    WriteFile(written, JournalText(entries), O_TRUNC, false);
    if (::rename(Native(written).constData(), Native(journalPath).constData()) != 0)
        throw Failure(QStringLiteral("업데이트 기록을 쓸 수 없습니다: %1 (%2)")
                          .arg(journalPath, SystemError(errno)));

    try {
        for (const JournalEntry& entry : std::as_const(entries)) {
            if (entry.kind != JournalEntry::Kind::Folder)
                continue;
            step(QStringLiteral("folder ") + entry.path);
            const QString folder =
                ResolveFolder(root, ParentOf(entry.path)) + u'/' + NameOf(entry.path);
            if (::mkdir(Native(folder).constData(), 0755) != 0 && errno != EEXIST)
                throw Failure(QStringLiteral("폴더를 만들 수 없습니다: %1 (%2)")
                                  .arg(folder, SystemError(errno)));
        }
        for (const JournalEntry& entry : std::as_const(entries)) {
            if (entry.kind != JournalEntry::Kind::Replace)
                continue;
            step(QStringLiteral("backup ") + entry.path);
            const QString target =
                ResolveFolder(root, ParentOf(entry.path)) + u'/' + NameOf(entry.path);
            const QString kept = staging + QStringLiteral("/old/") + entry.path;
            // A second name for the old file: the move below replaces the target in one step,
            // and the old file stays reachable until the install is committed.
            if (!QDir().mkpath(ParentOf(kept)) ||
                ::linkat(AT_FDCWD, Native(target).constData(), AT_FDCWD, Native(kept).constData(),
                         0) != 0)
                throw Failure(QStringLiteral("바꿀 파일을 보관할 수 없습니다: %1 (%2)")
                                  .arg(entry.path, SystemError(errno)));
        }
        // The journal, the folders made and the old files' second names are on the disk before
        // any file is replaced.
        SyncFileSystem(root);
        for (const JournalEntry& entry : std::as_const(entries)) {
            if (entry.kind == JournalEntry::Kind::Folder)
                continue;
            step(QStringLiteral("move ") + entry.path);
            const QString folder = ResolveFolder(root, ParentOf(entry.path));
            if (::rename(Native(staged + entry.path).constData(),
                         Native(folder + u'/' + NameOf(entry.path)).constData()) != 0)
                throw Failure(QStringLiteral("파일을 바꿀 수 없습니다: %1 (%2)")
                                  .arg(entry.path, SystemError(errno)));
        }
        // Every move, and the content of the files received, is on the disk before the commit:
        // one flush for all of them rather than one after every file received.
        SyncFileSystem(root);
        step(QStringLiteral("commit"));
        WriteFile(journalPath, kCommitLine + '\n', O_APPEND, true);
    } catch (const Failure& failure) {
        const QString notBack = RollBackAndClean(root, entries);
        throw Failure(notBack.isEmpty() ? failure.message()
                                        : failure.message() + QStringLiteral("\r\n") + notBack);
    }
    step(QStringLiteral("cleanup"));
    RemoveJournalAndStaging(root);
}

InstallRecovery RecoverInterruptedInstall(const QString& programFolder) {
    QString root = programFolder;
    while (root.endsWith(u'/'))
        root.chop(1);
    const bool hasJournal = Exists(JournalOf(root));
    if (!hasJournal && !Exists(StagingOf(root)))
        return {};
    try {
        root = RootOf(root);
    } catch (const Failure& failure) {
        return {false, failure.message()};
    }
    if (!hasJournal) {
        QDir(StagingOf(root)).removeRecursively();
        return {};
    }
    const Journal journal = ReadJournal(JournalOf(root));
    // Without its list of moves nothing can be put back: the old files in the staging folder
    // are kept for whoever repairs the folder.
    if (!journal.readable)
        return {
            false,
            QStringLiteral("중단된 업데이트의 기록을 읽을 수 없습니다: %1").arg(JournalOf(root))};
    if (journal.committed) {
        RemoveJournalAndStaging(root);
        return {};
    }
    const QString failure = RollBackAndClean(root, journal.entries);
    return {failure.isEmpty(), failure};
}

void RemoveStrayPartFiles(const QString& programFolder) {
    static const QRegularExpression partName(QStringLiteral("^\\..+\\.\\d+\\.\\d+\\.part$"));
    const QDir root(programFolder);
    QDirIterator files(programFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relative = root.relativeFilePath(path);
        if (partName.match(files.fileName()).hasMatch() &&
            !relative.startsWith(QStringLiteral("DATA/"), Qt::CaseInsensitive))
            QFile::remove(path);
    }
}
