#include "core/version_store.h"

#include "core/query.h"

SqlStatement VersionStore::UseDatabase(const QString& database) {
    return {QStringLiteral("use_own_database"),
            {QStringLiteral(" Use ") + SqlIdentifier(database) + u' '}};
}

std::optional<VersionRow> VersionStore::read() {
    query_.SetSQL(kVersionRow);
    query_.Open();
    std::optional<VersionRow> row;
    if (query_.RecordCount() == 1) {
        auto text = [this](const char* field) {
            return query_.FieldByName(QString::fromLatin1(field)).AsString();
        };
        row =
            VersionRow{text("version"), query_.FieldByName(QStringLiteral("P_CREATE")).AsBoolean(),
                       text("P_ID"),    text("P_PW"),
                       text("P_INIT"),  text("P_HOST")};
    }
    query_.Close();
    return row;
}

void VersionStore::returnToOwnDatabase() {
    query_.SetSQL(UseDatabase(query_.connection().settings().Database));
    query_.ExecSQL();
}
