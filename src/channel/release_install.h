#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// A release goes into the program folder whole or not at all. Every file is first received and
// checked in the staging folder (ZEVPATCH.staging/new/<path>); then one journal
// (ZEVPATCH.journal), written and flushed before the first change, lists the folders to make
// and the files to move. The old files are kept as hard links in ZEVPATCH.staging/old/ until
// the journal says "commit", after which they and the staging folder are removed. A run cut at
// any point (kill, power, a refused move) is finished or rolled back by
// RecoverInterruptedInstall, which both programs call before anything else at their start:
// the folder then holds the old release or the new one, never a mixture.

// Where the updater receives the files of a release: <program folder>/ZEVPATCH.staging/new.
QString StagedReleaseFolder(const QString& programFolder);

// Throws Failure, naming the path, when a staged file could not be moved to `relativePath`:
// a folder on the way that leads outside the program folder (a link) or that is no folder, or
// a folder standing where the file goes. Run before the download, so that nothing is fetched
// for nothing, and again by the install.
void CheckInstallTarget(const QString& programFolder, const QString& relativePath);

// Called with the name of each step ("journal", "folder sub", "backup a.dll", "move a.dll",
// "commit", "cleanup") before it is taken; a test throws from it to cut the install there as a
// kill would, leaving everything as it stands.
using InstallStepHook = std::function<void(const QString& step)>;

// Moves the staged `relativePaths` ("/" between the parts) into the program folder and, last,
// writes ZEVPATCH.release holding `installedRelease` (unless empty), all under one journal.
// When a step is refused everything is put back as it was and Failure is thrown.
void InstallStagedRelease(const QString& programFolder, const QStringList& relativePaths,
                          const QByteArray& installedRelease, const InstallStepHook& hook = {});

// What the recovery of an install cut short did.
struct InstallRecovery {
    // Files were put back: a program started from the folder before may be of the other
    // release than the files around it now, and should start again.
    bool rolledBack = false;
    // Empty, or a Korean message naming what could not be put back (the journal then stays,
    // and the next start tries again).
    QString failure;
};

// Finishes a committed install or rolls back one cut short, and removes the staging folder
// with whatever it holds (files half received, old copies). Costs two lookups when there is
// nothing to do.
InstallRecovery RecoverInterruptedInstall(const QString& programFolder);

// Removes the ".<name>.<pid>.<n>.part" files that an updater killed while receiving left
// beside their targets, in the program folder and its folders (DATA excepted).
void RemoveStrayPartFiles(const QString& programFolder);
