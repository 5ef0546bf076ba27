/*
 * Tells which paths in the program folder an update must leave alone, by comparing each with a
 * fixed list plus names from the service profile. Both sides pass through Normalised first, so
 * backslashes, a leading "./" or outer slashes make no difference.
 */
#include "channel/update_protected.h"

#include <QRegularExpression>

namespace {

// Backslashes go first, since the later steps look only for "/": ".\DATA\" becomes "./DATA/" and
// then "DATA".
QString Normalised(QString path) {
    path.replace(u'\\', u'/');
    while (path.startsWith(QStringLiteral("./")))
        path.remove(0, 2);
    while (path.startsWith(u'/'))
        path.remove(0, 1);
    while (path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// The "/" required right after the name keeps whole parts apart: "DATA" covers "data/x.db3" but
// not "DATABASE/x", where index 4 holds "B".
bool IsOrLiesUnder(const QString& path, const QString& name) {
    return path.compare(name, Qt::CaseInsensitive) == 0 ||
           (path.size() > name.size() && path.at(name.size()) == u'/' &&
            path.startsWith(name, Qt::CaseInsensitive));
}

} // namespace

QStringList NamesAnUpdateNeverTouches() {
    return {QStringLiteral("SERVICE.INI"),  QStringLiteral("DELVARO.INI"),
            QStringLiteral("ZEVPATCH.ini"), kInstalledReleaseFileName,
            kInstallJournalFileName,        kStagingFolderName,
            kHandOverGuardFileName,         QStringLiteral("DATA")};
}

QStringList ParseUpdateProtected(const QString& setting) {
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    QStringList names;
    for (const QString& part : setting.split(separators, Qt::SkipEmptyParts)) {
        const QString name = Normalised(part.trimmed());
        // A part such as "/" normalises to nothing and is dropped.
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

bool UpdateNeverTouches(const QString& relativePath, const QStringList& addedByProfile) {
    const QString path = Normalised(relativePath);
    for (const QStringList& names : {NamesAnUpdateNeverTouches(), addedByProfile})
        for (const QString& name : names)
            if (IsOrLiesUnder(path, Normalised(name)))
                return true;
    return false;
}

QStringList PathsAnUpdateNeverTouches(const QStringList& relativePaths,
                                      const QStringList& addedByProfile) {
    QStringList found;
    for (const QString& path : relativePaths)
        if (UpdateNeverTouches(path, addedByProfile))
            found.append(path);
    return found;
}
