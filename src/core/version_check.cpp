#include "version_check.h"

#include "channel_files.h"
#include "data_module.h"
#include "messages.h"
#include "platform_error.h"
#include "program_location.h"
#include "session_context.h"
#include "version_info.h"

#include <QFile>
#include <QSaveFile>

namespace {

struct VersionRow {
    QString version;
    bool create = false;
    QString user;
    QString password;
    QString database;
    QString host;
};

VersionRow ReadVersionRow(Query& query) {
    query.SetSQL({" Use KESTRAN_DEV     ", " Select * From Version "});
    query.Open();
    VersionRow row;
    if (query.RecordCount() == 1) {
        row.version = query.FieldByName("version").AsString();
        row.create = query.FieldByName("P_CREATE").AsBoolean();
        row.user = query.FieldByName("P_ID").AsString();
        row.password = query.FieldByName("P_PW").AsString();
        row.database = query.FieldByName("P_INIT").AsString();
        row.host = query.FieldByName("P_HOST").AsString();
    } else {
        Messages::instance().information(QStringLiteral("서버테이블에 버전정보가 없습니다."));
    }
    query.Close();
    return row;
}

// Returns the connection to its own database. It runs also after a failed version query, so
// that later statements on KUVORDERDB never run in the version table's database.
void ReturnToOwnDatabase(Query& query) {
    query.SetSQL({QStringLiteral(" Use ") + query.connection().settings().Database + u' '});
    query.ExecSQL();
}

void WriteDataLinkFile(const VersionRow& row) {
    const QString path = ProgramLocation::ProgramFolder() + QStringLiteral("ZEVPATCH.udl");
    const QString provider = QStringLiteral("SQLOLEDB.1;Password=") + row.password +
                             QStringLiteral(";Persist Security Info=True;User ID=") + row.user +
                             QStringLiteral(";Initial Catalog=") + row.database;
    const QString initString = QStringLiteral("Provider=%1;Data Source=%2").arg(provider, row.host);
    QFile::remove(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw PlatformError(QStringLiteral("%1: %2").arg(path, file.errorString()));
    // The file carries the database password.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(DataLinkFileContent(initString));
    if (!file.commit())
        throw PlatformError(QStringLiteral("%1: %2").arg(path, file.errorString()));
}

} // namespace

QByteArray DataLinkFileContent(const QString& initString) {
    const QString text = QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB "
                                        "initstring\r\n") +
                         initString + QStringLiteral("\r\n");
    QByteArray content("\xFF\xFE", 2);
    for (const QChar c : text) {
        content.append(static_cast<char>(c.unicode() & 0xff));
        content.append(static_cast<char>(c.unicode() >> 8));
    }
    return content;
}

bool CheckDbVersion() {
    Query& query = TFrmDM::instance().QVERSION;
    VersionRow row;
    try {
        try {
            row = ReadVersionRow(query);
        } catch (...) {
            try {
                ReturnToOwnDatabase(query);
            } catch (const std::exception&) {
                // The first error is the one to report.
            }
            throw;
        }
        ReturnToOwnDatabase(query);
        if (row.create)
            WriteDataLinkFile(row);
    } catch (const std::exception& error) {
        Messages::instance().information(QStringLiteral("처리 실패!!!\r\n") +
                                         QString::fromUtf8(error.what()));
    }
    const QString exeVersion = GetFileVersionText(ProgramLocation::ProgramFile());
    SessionContext::instance().ExeVersion = exeVersion;
    return UpdateIsDue(row.version.toUtf8(), exeVersion);
}
