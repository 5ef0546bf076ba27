#pragma once

#include <QByteArray>
#include <QString>

class Query;

// Reads the service's version table on `versionQuery` (the data module's QVERSION, over
// KUVORDERDB), keeps the data link file ZEVPATCH.udl when the table asks for it, sets the
// session's ExeVersion, and answers whether the table names a newer client than the running
// program.
bool CheckDbVersion(Query& versionQuery);

// The text of a data link file: UTF-16LE with a byte order mark, the "[oledb]" header, the
// comment line and the initialisation string.
QByteArray DataLinkFileContent(const QString& initString);
