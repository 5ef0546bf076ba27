/*
 * Keeps named values in one section of an INI file beside the program; booleans are read as
 * integers and integers as strings, so every read ends in VarSaveReadString.
 */
#include "core/local_settings.h"

#include "platform/profile_file.h"
#include "platform/program_location.h"

#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("Var_Save");

ProfileFile SettingsFile() {
    return ProfileFile(LocalSettingsFile(), ProfileFile::Encoding::Cp949);
}

} // namespace

QString LocalSettingsFile() {
    const QFileInfo program(ProgramLocation::ProgramFile());
    const QString name = program.fileName();
    // Only the last extension is replaced: "App.v2.exe" gives "App.v2.INI", and "App" gives
    // "App.INI".
    const qsizetype dot = name.lastIndexOf(u'.');
    return program.absolutePath() + u'/' + (dot < 0 ? name : name.left(dot)) +
           QStringLiteral(".INI");
}

QString VarSaveReadString(const QString& key, const QString& fallback) {
    return SettingsFile().readString(kSection, key, fallback);
}

void VarSaveWriteString(const QString& key, const QString& value) {
    SettingsFile().writeString(kSection, key, value);
}

bool VarSaveReadBool(const QString& key, bool fallback) {
    return VarSaveReadInteger(key, fallback ? 1 : 0) != 0;
}

int VarSaveReadInteger(const QString& key, int fallback) {
    bool ok = false;
    // Empty text fails toInt, so the caller's fallback is returned for it.
    const int value = VarSaveReadString(key, QString()).toInt(&ok);
    return ok ? value : fallback;
}
