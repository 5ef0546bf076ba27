#pragma once

#include <QString>
#include <QStringList>

// The files of the program folder that belong to this machine, not to a release: its settings,
// the update's own bookkeeping and its data. No update installs, replaces or removes them; the
// updater refuses a release that names one, and the signing tool a folder that holds one.

// The files the update keeps beside the programs.
inline const QString kInstalledReleaseFileName = QStringLiteral("ZEVPATCH.release");
inline const QString kInstallJournalFileName = QStringLiteral("ZEVPATCH.journal");
inline const QString kStagingFolderName = QStringLiteral("ZEVPATCH.staging");
inline const QString kHandOverGuardFileName = QStringLiteral("ZEVPATCH.handover");

// The names no update touches: SERVICE.INI, DELVARO.INI, ZEVPATCH.ini, the four above and the
// folder DATA. A folder's name stands for everything under it.
QStringList NamesAnUpdateNeverTouches();

// The names a service profile adds (`UpdateProtected=`: relative paths with "/", separated by
// "," or ";"; blanks around them are dropped).
QStringList ParseUpdateProtected(const QString& setting);

// True when `relativePath` ("DATA/x.db3", "sub/a.dll"; "/" or "\" between its parts) is one of
// NamesAnUpdateNeverTouches or `addedByProfile`, or lies under one. Names are compared without
// regard to case, as the programs' own file system on Windows does.
bool UpdateNeverTouches(const QString& relativePath, const QStringList& addedByProfile = {});

// The paths of `relativePaths` that UpdateNeverTouches, in their order.
QStringList PathsAnUpdateNeverTouches(const QStringList& relativePaths,
                                      const QStringList& addedByProfile = {});
