#include "core/embedded_schema_upgrade.h"

#include "platform/failure.h"

#include <QString>
#include <sqlite3.h>

namespace {

// A column added to a table after databases were made without it, and the statements that add
// it. The same change for the servers is in db/postgres/upgrade.sql and db/mssql/upgrade.sql.
struct AddedColumn {
    const char* table;
    const char* column;
    const char* statements;
};

constexpr AddedColumn kAddedColumns[] = {
    // The key of the save that inserted an order (a column of SQLite cannot be added UNIQUE; the
    // index makes it so, and leaves the older orders without a key).
    {"SH_KUVDSALE", "WSD_SAVEKEY",
     "ALTER TABLE SH_KUVDSALE ADD COLUMN WSD_SAVEKEY TEXT;"
     "CREATE UNIQUE INDEX IF NOT EXISTS SH_KUVDSALE_SaveKey ON SH_KUVDSALE (WSD_SAVEKEY);"},
    // Who issued or took back a dispatch's tax invoice mark, when, and why it was taken back.
    {"SH_DISPATCH", "TAX_USER", "ALTER TABLE SH_DISPATCH ADD COLUMN TAX_USER TEXT;"},
    {"SH_DISPATCH", "TAX_STAMP", "ALTER TABLE SH_DISPATCH ADD COLUMN TAX_STAMP TEXT;"},
    {"SH_DISPATCH", "TAX_CANCEL_REASON",
     "ALTER TABLE SH_DISPATCH ADD COLUMN TAX_CANCEL_REASON TEXT;"},
};

// A table added after databases were made without it, and the statement that makes it.
struct AddedTable {
    const char* table;
    const char* statements;
};

constexpr AddedTable kAddedTables[] = {
    // The closed months of settlement.
    {"SH_CLOSED_MONTH", "CREATE TABLE IF NOT EXISTS SH_CLOSED_MONTH (CLOSE_MONTH TEXT NOT NULL "
                        "PRIMARY KEY, CLOSED_YN TEXT NOT NULL DEFAULT 'N', CLOSE_USER TEXT, "
                        "CLOSE_DATE TEXT, REOPEN_USER TEXT, REOPEN_DATE TEXT);"},
    // Files kept with a dispatch (the scanned receipt).
    {"SH_DISPATCH_FILE",
     "CREATE TABLE IF NOT EXISTS SH_DISPATCH_FILE ("
     " ZEVNUM INTEGER PRIMARY KEY AUTOINCREMENT, DPID TEXT NOT NULL, FILE_NAME TEXT NOT NULL,"
     " CONTENT_TYPE TEXT NOT NULL, FILE_SIZE INTEGER NOT NULL, FILE_SHA256 TEXT NOT NULL,"
     " FILE_DATA BLOB NOT NULL, WS_NEWDATE TEXT, WS_NEWUSER TEXT);"
     "CREATE INDEX IF NOT EXISTS SH_DISPATCH_FILE_Dispatch ON SH_DISPATCH_FILE (DPID);"},
};

// An index added after databases were made without it, and the statement that makes it.
struct AddedIndex {
    const char* index;
    const char* statements;
};

constexpr AddedIndex kAddedIndexes[] = {
    // 통계 reads the orders, their postings and dispatches from these alone, without the rows.
    {"SH_KUVDSALE_Figures", "CREATE INDEX IF NOT EXISTS SH_KUVDSALE_Figures ON SH_KUVDSALE "
                            "(WSD_DATE, CU_CODE, WSD_STATE, WS_NEWDATE, SU_NAME, WSD_AMT);"},
    {"SH_TREINFO_Posting", "CREATE INDEX IF NOT EXISTS SH_TREINFO_Posting ON SH_TREINFO "
                           "(SHCODE, WS_NEWDATE, DEL_YN, TRECODE);"},
    {"SH_DISPATCH_Owner", "CREATE INDEX IF NOT EXISTS SH_DISPATCH_Owner ON SH_DISPATCH "
                          "(TRECODE, STATUS, DEL_YN, DRV_CLCODE, TRANS_AMT);"},
};

[[noreturn]] void Fail(const QString& what, const QString& message) {
    throw Failure(QStringLiteral("데이터베이스를 이 버전에 맞게 고치지 못했습니다 (%1): %2")
                      .arg(what, message));
}

[[noreturn]] void Fail(sqlite3* db, const char* what) {
    Fail(QString::fromUtf8(what), QString::fromUtf8(sqlite3_errmsg(db)));
}

// Whether the table exists and lacks the column.
bool Lacks(sqlite3* db, const AddedColumn& added) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT count(*), sum(name = ?2 COLLATE NOCASE) "
                           "FROM pragma_table_info(?1)",
                           -1, &statement, nullptr) != SQLITE_OK)
        Fail(db, added.table);
    sqlite3_bind_text(statement, 1, added.table, -1, SQLITE_STATIC);
    sqlite3_bind_text(statement, 2, added.column, -1, SQLITE_STATIC);
    const bool lacks = sqlite3_step(statement) == SQLITE_ROW &&
                       sqlite3_column_int(statement, 0) > 0 &&
                       sqlite3_column_int(statement, 1) == 0;
    sqlite3_finalize(statement);
    return lacks;
}

bool Lacks(sqlite3* db, const AddedTable& added) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(
            db,
            "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE",
            -1, &statement, nullptr) != SQLITE_OK)
        Fail(db, added.table);
    sqlite3_bind_text(statement, 1, added.table, -1, SQLITE_STATIC);
    const bool lacks =
        sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_int(statement, 0) == 0;
    sqlite3_finalize(statement);
    return lacks;
}

bool Lacks(sqlite3* db, const AddedIndex& added) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(
            db,
            "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?1 COLLATE NOCASE",
            -1, &statement, nullptr) != SQLITE_OK)
        Fail(db, added.index);
    sqlite3_bind_text(statement, 1, added.index, -1, SQLITE_STATIC);
    const bool lacks =
        sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_int(statement, 0) == 0;
    sqlite3_finalize(statement);
    return lacks;
}

// Whether the file is a company database (it has the orders' table).
bool IsCompanyDatabase(sqlite3* db) {
    return !Lacks(db, AddedTable{"SH_KUVDSALE", ""});
}

bool LacksAny(sqlite3* db) {
    for (const AddedColumn& added : kAddedColumns)
        if (Lacks(db, added))
            return true;
    if (!IsCompanyDatabase(db))
        return false;
    for (const AddedTable& added : kAddedTables)
        if (Lacks(db, added))
            return true;
    for (const AddedIndex& added : kAddedIndexes)
        if (Lacks(db, added))
            return true;
    return false;
}

template <typename Added> void Add(sqlite3* db, const Added& added, const QString& what) {
    if (Lacks(db, added) &&
        sqlite3_exec(db, added.statements, nullptr, nullptr, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        Fail(what, message);
    }
}

} // namespace

void UpgradeEmbeddedSchema(sqlite3* db) {
    if (!LacksAny(db))
        return;
    // Another copy of the client may upgrade the same file at the same time: under the write
    // lock, what is still missing is added once.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(db, "BEGIN");
    for (const AddedColumn& added : kAddedColumns)
        Add(db, added, QString::fromUtf8(added.table) + u'.' + QString::fromUtf8(added.column));
    if (IsCompanyDatabase(db)) {
        for (const AddedTable& added : kAddedTables)
            Add(db, added, QString::fromUtf8(added.table));
        for (const AddedIndex& added : kAddedIndexes)
            Add(db, added, QString::fromUtf8(added.index));
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        Fail(QStringLiteral("COMMIT"), message);
    }
}
