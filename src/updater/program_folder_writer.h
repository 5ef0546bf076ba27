#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <sys/types.h>

// A file on its way into its folder (the staging folder): written beside its target under a
// temporary name and renamed over the target only when committed; dropped otherwise.
class PartFile {
public:
    // `installedPath`: the file it will replace in the end, whose permissions it takes.
    PartFile(int folder, QString folderPath, QString name, QString installedPath);
    ~PartFile(); // removes the temporary file unless committed
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    // Appends bytes; false when the disk refuses them.
    bool write(const char* data, qint64 size);
    // Gives the file the target's permissions (executable ones kept, `executable` added),
    // renames it over the target and starts writing it to the disk: the install waits for the
    // disk once for all files (InstallStagedRelease). Throws Failure.
    void commit(bool executable);
    // The target's full path, as messages name it.
    QString targetPath() const;

private:
    int folder_;
    QString folderPath_;
    QString name_;
    QString installedPath_;
    QByteArray partName_;
    int file_ = -1;
    bool committed_ = false;
};

// The program folder as the update run writes into it. Every folder on the way to a target is
// resolved, symbolic links included, and must lie inside the folder's real path; missing
// folders are made then. The file is opened without following a link and renamed into place
// in the folder it was opened in, so no link put in the way can carry a write outside.
// The folder may be a staging folder standing in for the program folder `installedFolder`: the
// files then take the permissions of the ones they will replace there.
class ProgramFolderWriter {
public:
    explicit ProgramFolderWriter(const QString& programFolder,
                                 const QString& installedFolder = QString());

    // Starts the file at `relativePath` ("sub/a.dll"; "/" between its parts). Throws Failure
    // when a part leaves the folder or a folder cannot be made or opened.
    std::unique_ptr<PartFile> begin(const QString& relativePath) const;

private:
    QString root_; // the program folder's real path
    QString installedFolder_;
};
