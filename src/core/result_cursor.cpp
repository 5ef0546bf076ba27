/*
 * Runs a bound statement on a connection and hands its rows back as a ResultCursor, or null when
 * the caller expects none. Execute picks the path by backend: SQL Server goes through Qt's SQL
 * classes, everything else straight to the SQLite handle inside the Qt driver. On the SQLite path
 * one small owner class prepares, binds, steps and finalizes, and serves cursors, row counts and
 * statements without rows alike. A new cursor stands before its first row, so next() must answer
 * true before value() is read. Errors leave as Failure with the database's own message.
 */
#include "core/result_cursor.h"

#include "platform/failure.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sqlite3.h>

namespace {

// Borrows the raw handle from Qt's driver, which keeps owning it; nothing here closes it. The type
// name is checked first because the cast below reads the QVariant's bytes unchecked.
sqlite3* SqliteHandle(const DatabaseConnection& connection) {
    const QVariant handle = connection.database().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw Failure(QStringLiteral("연결 %1이(가) 열려 있지 않습니다.").arg(connection.name()));
    return *static_cast<sqlite3* const*>(handle.data());
}

// Owns one prepared statement. Copying is disabled because two owners would finalize the same
// handle.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const BoundStatement& statement) : db_(db) {
        const QByteArray sql = statement.sql.toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &handle_,
                               nullptr) != SQLITE_OK)
            fail();
        // SQLite numbers its places from 1, so values[0] goes to place 1.
        for (int i = 0; i < statement.values.size(); ++i)
            bind(i + 1, statement.values[i]);
    }
    ~SqliteStatement() { sqlite3_finalize(handle_); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // True on a row, false at the end.
    bool step() {
        const int result = sqlite3_step(handle_);
        if (result == SQLITE_ROW)
            return true;
        if (result != SQLITE_DONE)
            fail();
        return false;
    }
    sqlite3_stmt* handle() const { return handle_; }

private:
    void bind(int place, const QVariant& value) {
        int result = SQLITE_OK;
        // Only a QVariant without a type binds NULL. A null QString still has a type, so it falls
        // to the text case and is bound as empty text.
        switch (value.typeId()) {
        case QMetaType::UnknownType:
            result = sqlite3_bind_null(handle_, place);
            break;
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::Bool:
            result = sqlite3_bind_int64(handle_, place, value.toLongLong());
            break;
        case QMetaType::Double:
            result = sqlite3_bind_double(handle_, place, value.toDouble());
            break;
        default: {
            const QByteArray text = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes at once; `text` is gone before the
            // statement is stepped.
            result = sqlite3_bind_text(handle_, place, text.constData(),
                                       static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        }
        if (result != SQLITE_OK)
            fail();
    }
    [[noreturn]] void fail() const { throw Failure(QString::fromUtf8(sqlite3_errmsg(db_))); }

    sqlite3* db_;
    sqlite3_stmt* handle_ = nullptr;
};

class SqliteCursor : public ResultCursor {
public:
    // statement_ is built from bound_, because the parameter has been moved from by then; bound_
    // must therefore stay declared before statement_.
    SqliteCursor(sqlite3* db, BoundStatement statement)
        : db_(db), bound_(std::move(statement)), statement_(db, bound_) {}

    bool next() override { return statement_.step(); }

    QVariant value(int column) const override {
        sqlite3_stmt* handle = statement_.handle();
        // The kind is that of the value stored in this row, not of the column's declaration, so
        // one column may answer different kinds from row to row. NULL becomes an invalid QVariant.
        switch (sqlite3_column_type(handle, column)) {
        case SQLITE_INTEGER:
            return QVariant(static_cast<qint64>(sqlite3_column_int64(handle, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(handle, column));
        case SQLITE_NULL:
            return {};
        default:
            return QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(handle, column)),
                sqlite3_column_bytes(handle, column));
        }
    }

    QStringList fieldNames() const override {
        QStringList names;
        const int columns = sqlite3_column_count(statement_.handle());
        for (int i = 0; i < columns; ++i)
            names.append(QString::fromUtf8(sqlite3_column_name(statement_.handle(), i)));
        return names;
    }

    int count() override {
        // A second statement counts, so that this one keeps streaming its rows.
        BoundStatement counting = bound_;
        // The wrapping adds no "?" of its own, so the copied values still match their places in
        // order.
        counting.sql = QStringLiteral("SELECT COUNT(*) FROM (") + bound_.sql + u')';
        SqliteStatement counter(db_, counting);
        return counter.step() ? sqlite3_column_int(counter.handle(), 0) : 0;
    }

private:
    sqlite3* db_;
    BoundStatement bound_;
    SqliteStatement statement_;
};

class QtSqlCursor : public ResultCursor {
public:
    explicit QtSqlCursor(QSqlQuery query) : query_(std::move(query)) {}

    bool next() override { return query_.next(); }
    QVariant value(int column) const override { return query_.value(column); }
    QStringList fieldNames() const override {
        QStringList names;
        const QSqlRecord record = query_.record();
        for (int i = 0; i < record.count(); ++i)
            names.append(record.fieldName(i));
        return names;
    }
    int count() override {
        // The last row's position gives the count, then the cursor returns to where it stood: at
        // row 2 of 5, last() moves to 4, the count is 5, and seek(2) restores the row.
        const int at = query_.at();
        const int rows = query_.last() ? query_.at() + 1 : 0;
        if (at >= 0)
            query_.seek(at);
        else
            query_.seek(QSql::BeforeFirstRow);
        return rows;
    }

private:
    QSqlQuery query_;
};

std::unique_ptr<ResultCursor> ExecuteQtSql(DatabaseConnection& connection,
                                           const BoundStatement& statement, bool expectRows) {
    QSqlQuery query(connection.database());
    // A scrollable result, so that its rows can be counted.
    query.setForwardOnly(false);
    if (!query.prepare(statement.sql))
        throw Failure(SqlErrorText(query.lastError()));
    // Qt counts places from 0, unlike the SQLite path.
    for (int i = 0; i < statement.values.size(); ++i)
        query.bindValue(i, statement.values[i]);
    if (!query.exec())
        throw Failure(SqlErrorText(query.lastError()));
    if (!expectRows)
        return nullptr;
    if (!query.isSelect())
        throw Failure(QStringLiteral("이 문장은 행을 돌려주지 않습니다."));
    return std::make_unique<QtSqlCursor>(std::move(query));
}

} // namespace

std::unique_ptr<ResultCursor> Execute(DatabaseConnection& connection,
                                      const BoundStatement& statement, bool expectRows) {
    if (connection.backend() == DbBackend::SqlServer)
        return ExecuteQtSql(connection, statement, expectRows);
    sqlite3* db = SqliteHandle(connection);
    if (!expectRows) {
        // Stepped to the end even if rows come back, as from an EXEC that the dialect turned into
        // a SELECT; those rows are dropped.
        SqliteStatement running(db, statement);
        while (running.step()) {
        }
        return nullptr;
    }
    auto cursor = std::make_unique<SqliteCursor>(db, statement);
    // The statement is prepared but not yet stepped here, so one without result columns is refused
    // before it changes anything.
    if (cursor->fieldNames().isEmpty())
        throw Failure(QStringLiteral("이 문장은 행을 돌려주지 않습니다."));
    return cursor;
}
