#pragma once

#include "core/result_cursor.h"
#include "core/sql_dialect.h"

#include <QString>
#include <memory>

struct ConnectionSettings {
    QString Database; // database name, or the file of a local SQLite connection
    QString Host;
    QString User;
    QString Password;
    int Port = 0;
};

// Where a connection's data lives and how statements reach it: the embedded service store,
// a SQLite file of the client's own, SQL Server or PostgreSQL. One implementation per backend;
// nothing above DatabaseConnection knows which one it talks to.
//
// Failures throw Failure with the store's own message; a statement refused because a unique
// key is taken is marked Failure::KeyTaken, a connection that broke Failure::ConnectionLost.
class DbBackend {
public:
    virtual ~DbBackend() = default;

    virtual const SqlDialect& dialect() const = 0;

    // Connects to `settings.Database`; throws Failure with the driver's message.
    virtual void open(const ConnectionSettings& settings) = 0;
    virtual void close() = 0;
    // False once closed or once the server dropped the connection.
    virtual bool isOpen() const = 0;
    // Makes `name` the working database ("Use <name>").
    virtual void useDatabase(const QString& name) = 0;

    // Runs a statement with "?" places. With `expectRows` the answer is a cursor before the
    // first row; otherwise the statement runs to its end and the answer is null.
    virtual std::unique_ptr<ResultCursor> execute(const BoundStatement& statement,
                                                  bool expectRows) = 0;
    // Rows changed by the last insert, update or delete.
    virtual int changedRows() const = 0;

    virtual void begin() = 0;
    virtual void commit() = 0;
    // Ends the unit without its changes; quiet, since it runs while unwinding.
    virtual void rollback() noexcept = 0;
    // Marks a point inside the unit that a failed statement can go back to, so that the unit
    // goes on after it (PostgreSQL ends a unit at its first failed statement otherwise).
    virtual void savepoint(const QString& name) = 0;
    virtual void releaseSavepoint(const QString& name) = 0;
    virtual void rollbackToSavepoint(const QString& name) noexcept = 0;

    // The backend of the service's databases named by SERVICE.INI's Backend value: empty or
    // "embedded", "mssql" or "postgres". `serviceFolder` holds the embedded store's files.
    static std::unique_ptr<DbBackend> ForService(const QString& kind, const QString& serviceFolder);
    // The embedded service store: one SQLite file <database>.db3 per database name.
    static std::unique_ptr<DbBackend> Embedded(const QString& serviceFolder);
    // A SQLite file of the client's own, named by the settings' Database (the layout file).
    static std::unique_ptr<DbBackend> SqliteFile();
    static std::unique_ptr<DbBackend> SqlServer();
    static std::unique_ptr<DbBackend> Postgres();
};
