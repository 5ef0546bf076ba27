#pragma once

#include <QByteArray>
#include <QString>

// The update channel that the client and the updater share: the settings file ZEVPATCH.ini
// (section SERVER, every value base64 of its code page 949 bytes) and the version file on
// the web host.
struct ChannelSettings {
    QString Host;
    QString Port;
    QString Name;
    QString Pass;
    QString Path;
    QString Exe;
};

// A settings value as stored: base64 of the code page 949 bytes. A settings line cannot carry
// the line breaks that the encoding puts after every 76 characters, so long values are kept
// on one line; the decoder reads both forms.
QString EncodeChannelValue(const QString& value);
QString DecodeChannelValue(const QString& stored);

// True when code page 949 carries `value` unchanged, so that it can be stored in the file.
bool FitsChannelValue(const QString& value);
// Writes all six keys, replacing earlier values. The file holds the update password and is
// therefore readable by its owner only. Throws Failure, writing nothing, when it cannot be
// written or a value does not fit code page 949 (the message names the key).
void WriteChannelFile(const QString& iniPath, const ChannelSettings& settings);
// Reads all six keys; missing keys read as empty.
ChannelSettings ReadChannelFile(const QString& iniPath);

// PATH with every "/www/UPDATE/" removed: "DELVARO" for "/www/UPDATE/DELVARO".
QString ChannelName(const QString& remotePath);
// File name of EXE (Windows or POSIX separators) with every ".exe" removed.
QString ClientBaseName(const QString& exePath);
// The web path of the channel's version file: "/UPDATE_CHK/DELVARO_UPDATE.txt".
QString VersionFileWebPath(const QString& channelName);

// The settings file that the update run reads and the settings dialog writes: its own program
// file name with every "_NEW" removed and the extension replaced by ".ini".
QString UpdateRunSettingsFile(const QString& updaterProgramFile);

// True when the version file body names a newer client than `localFileVersion` ("1.0.0.1"):
// the body, with surrounding ASCII white space removed, ranks above the dot-less local text
// in a byte-by-byte comparison (a prefix ranking first). An empty body never does.
bool UpdateIsDue(const QByteArray& serverVersionBody, const QString& localFileVersion);

// The updater's program file name as it lies in the program folder (".exe" on Windows only).
QString UpdaterProgramName();
