#pragma once

#include <QString>

// The ten texts of a program file's version block, in the order of the block.
struct TVersionInfo {
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;
    QString InternalName;
    QString LegalCopyright;
    QString LegalTradeMarks;
    QString OriginalFilename;
    QString ProductName;
    QString ProductVersion;
    QString Comments;
};

// Reads the version block embedded in a program file. A file without a block (or a missing
// file) gives ten empty texts; a block without some name gives that text empty. Throws
// Failure when the file exists but cannot be read or its block is damaged.
TVersionInfo ReadVersionInfo(const QString& path);

// The FileVersion text of the file: empty without a block, "0.0.0.0" when reading fails.
QString GetFileVersionText(const QString& path);

// True when `content` begins with the header of a program this computer runs: an ELF
// executable or shared object of the class (64-bit), byte order and machine of the running
// program itself.
bool IsProgramForThisComputer(const QByteArray& content);
