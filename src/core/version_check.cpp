#include "core/version_check.h"

#include "channel/channel_files.h"
#include "core/session_context.h"
#include "core/version_store.h"
#include "platform/failure.h"
#include "platform/messages.h"
#include "platform/program_location.h"
#include "platform/version_info.h"

#include <QFile>
#include <QSaveFile>

namespace {

std::optional<VersionRow> ReadVersionRow(VersionStore& store) {
    std::optional<VersionRow> row = store.read();
    if (!row)
        Messages::instance().information(QStringLiteral("서버테이블에 버전정보가 없습니다."));
    return row;
}

void WriteDataLinkFile(const VersionRow& row) {
    const QString path = ProgramLocation::ProgramFolder() + QStringLiteral("ZEVPATCH.udl");
    const QString provider = QStringLiteral("SQLOLEDB.1;Password=") + row.P_PW +
                             QStringLiteral(";Persist Security Info=True;User ID=") + row.P_ID +
                             QStringLiteral(";Initial Catalog=") + row.P_INIT;
    const QString initString =
        QStringLiteral("Provider=%1;Data Source=%2").arg(provider, row.P_HOST);
    QFile::remove(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Failure(QStringLiteral("%1: %2").arg(path, file.errorString()));
    // The file carries the database password.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(DataLinkFileContent(initString));
    if (!file.commit())
        throw Failure(QStringLiteral("%1: %2").arg(path, file.errorString()));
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

bool CheckDbVersion(Query& versionQuery) {
    VersionStore store(versionQuery);
    std::optional<VersionRow> row;
    try {
        try {
            row = ReadVersionRow(store);
        } catch (...) {
            try {
                store.returnToOwnDatabase();
            } catch (const std::exception&) {
                // The first error is the one to report.
            }
            throw;
        }
        store.returnToOwnDatabase();
        if (row && row->P_CREATE)
            WriteDataLinkFile(*row);
    } catch (const std::exception& error) {
        Messages::instance().information(QStringLiteral("처리 실패!!!\r\n") +
                                         QString::fromUtf8(error.what()));
    }
    const QString exeVersion = GetFileVersionText(ProgramLocation::ProgramFile());
    SessionContext::instance().ExeVersion = exeVersion;
    return UpdateIsDue(row ? row->version.toUtf8() : QByteArray(), exeVersion);
}
