#pragma once

#include "core/sql_statement.h"

#include <QString>
#include <optional>

class Query;

// The row of the service's version table (Version, in the company database KESTRAN_DEV, read
// through the central connection): the newest client version and the data link file's values.
struct VersionRow {
    QString version;
    bool P_CREATE = false; // keep the data link file ZEVPATCH.udl
    QString P_ID;
    QString P_PW;
    QString P_INIT; // initial catalog
    QString P_HOST;
};

class VersionStore {
public:
    static inline const SqlStatement kVersionRow{
        QStringLiteral("version_table"),
        {QStringLiteral(" Use KESTRAN_DEV     "), QStringLiteral(" Select * From Version ")}};
    // " Use <database> ": back to the connection's own database.
    static SqlStatement UseDatabase(const QString& database);

    explicit VersionStore(Query& query) : query_(query) {}

    // The row when the table holds exactly one.
    std::optional<VersionRow> read();
    // Returns the query's connection to its own database.
    void returnToOwnDatabase();

private:
    Query& query_;
};
