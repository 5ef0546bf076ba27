#pragma once

#include <QString>
#include <memory>

// What a backend runs for one T-SQL text: an optional switch of the connection's database
// (a leading "Use <db>"), then the statement proper (may be empty).
struct TranslatedStatement {
    QString useDatabase;
    QString sql;
};

// Statements are written once, as the service's SQL Server receives them; a dialect turns
// such a text into what its backend runs. Throws Failure for a text it cannot handle.
class SqlDialect {
public:
    virtual ~SqlDialect() = default;
    virtual TranslatedStatement translate(const QString& tsql) const = 0;

    // SQL Server itself: the text as written; a leading "Use" is noted for the connection.
    static std::unique_ptr<SqlDialect> SqlServer();
    // The embedded store (SQLite with the service's routines registered).
    static std::unique_ptr<SqlDialect> Embedded();
    // Plain SQLite files of the client's own (the local layout file): the text as written.
    static std::unique_ptr<SqlDialect> NativeSqlite();
    // An office's PostgreSQL server (tables in the public schema, the routines in "dbo").
    static std::unique_ptr<SqlDialect> Postgres();
};
