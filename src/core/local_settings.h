#pragma once

#include <QString>

// Small values the windows remember between runs, in section Var_Save of the settings file
// named like the program with ".INI" (code page 949). Each call opens and closes the file.
QString LocalSettingsFile();
QString VarSaveReadString(const QString& key, const QString& fallback);
void VarSaveWriteString(const QString& key, const QString& value);
// A boolean is stored as an integer: any value other than 0 is true; a missing or non-numeric
// value gives the default.
bool VarSaveReadBool(const QString& key, bool fallback);
int VarSaveReadInteger(const QString& key, int fallback);
