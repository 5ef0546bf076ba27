#pragma once

#include "core/sql_dialect.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <memory>
#include <vector>

class Query;

// Where a connection's data lives.
enum class DbBackend {
    Embedded,   // the embedded service store: one SQLite file per database name
    SqlServer,  // the service's SQL Server through ODBC (FreeTDS)
    LocalSqlite // a SQLite file of the client's own (the local layout file)
};

struct ConnectionSettings {
    QString Database; // database name, or the file of a local SQLite connection
    QString Host;
    QString User;
    QString Password;
    int Port = 0;
};

// One database connection of the data module: its settings, its backend and dialect, and the
// database it currently works in ("Use" switches it).
class DatabaseConnection {
public:
    // `serviceFolder` holds the embedded store's files (DATA/service).
    DatabaseConnection(QString name, DbBackend backend, QString serviceFolder);
    ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;

    const QString& name() const { return name_; }
    DbBackend backend() const { return backend_; }
    const SqlDialect& dialect() const { return *dialect_; }

    const ConnectionSettings& settings() const { return settings_; }
    // New settings take effect at the next open.
    void setSettings(const ConnectionSettings& settings) { settings_ = settings; }

    // Shows the busy indicator (the program's hourglass) while a statement runs.
    bool hourglass() const { return hourglass_; }
    void setHourglass(bool on) { hourglass_ = on; }

    // Opens with the current settings; throws Failure with the driver's message.
    void open();
    // Closes the connection and every query open on it.
    void close();
    bool isOpen() const;

    // The database the connection works in now; `settings().Database` after an open.
    const QString& currentDatabase() const { return currentDatabase_; }
    // Switches the working database ("Use <name>"); the embedded store reopens on its file.
    void useDatabase(const QString& name);

    QSqlDatabase database() const;

    // Queries bound to this connection register themselves, so that closing it closes them.
    void attach(Query* query);
    void detach(Query* query);

private:
    void openEmbedded(const QString& databaseName);
    void openSqlServer();
    void openFile(const QString& path);

    QString name_;
    DbBackend backend_;
    QString serviceFolder_;
    std::unique_ptr<SqlDialect> dialect_;
    ConnectionSettings settings_;
    QString currentDatabase_;
    bool hourglass_ = false;
    std::vector<Query*> queries_;
};

// The driver's own text of a Qt SQL error.
QString SqlErrorText(const QSqlError& error);
