#include "core/db_transaction.h"

#include "core/database_connection.h"
#include "platform/failure.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <sqlite3.h>

namespace {

sqlite3* SqliteHandle(const DatabaseConnection& connection) {
    const QVariant handle = connection.database().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw Failure(QStringLiteral("연결 %1이(가) 열려 있지 않습니다.").arg(connection.name()));
    return *static_cast<sqlite3* const*>(handle.data());
}

bool IsSqlite(const DatabaseConnection& connection) {
    return connection.backend() != DbBackend::SqlServer;
}

void RunSqlite(const DatabaseConnection& connection, const char* statement) {
    sqlite3* db = SqliteHandle(connection);
    if (sqlite3_exec(db, statement, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw Failure(QString::fromUtf8(sqlite3_errmsg(db)));
}

} // namespace

DbTransaction::DbTransaction(DatabaseConnection& connection) : connection_(connection) {
    if (!connection_.isOpen())
        connection_.open();
    if (IsSqlite(connection_)) {
        // The write lock now, not at the first write: a second process waits here (the
        // connection's busy timeout) instead of failing in the middle of its unit.
        RunSqlite(connection_, "BEGIN IMMEDIATE");
    } else {
        QSqlDatabase db = connection_.database();
        if (!db.transaction())
            throw Failure(SqlErrorText(db.lastError()));
    }
}

DbTransaction::~DbTransaction() {
    if (!open_ || !connection_.isOpen())
        return;
    if (IsSqlite(connection_)) {
        sqlite3* db = SqliteHandle(connection_);
        // Nothing to report from a destructor; a unit that failed half-way is undone or, when
        // SQLite undid it already, there is no transaction left to end.
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        connection_.database().rollback();
    }
}

void DbTransaction::commit() {
    if (IsSqlite(connection_)) {
        RunSqlite(connection_, "COMMIT");
    } else {
        QSqlDatabase db = connection_.database();
        if (!db.commit())
            throw Failure(SqlErrorText(db.lastError()));
    }
    open_ = false;
}

int DbTransaction::changedRows() const {
    if (IsSqlite(connection_))
        return sqlite3_changes(SqliteHandle(connection_));
    // The session keeps the count of the last statement until the next one runs.
    QSqlQuery query(connection_.database());
    if (!query.exec(QStringLiteral("SELECT @@ROWCOUNT")) || !query.next())
        throw Failure(SqlErrorText(query.lastError()));
    return query.value(0).toInt();
}
