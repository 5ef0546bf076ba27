#pragma once

#include "core/db_backend.h"

#include <QString>
#include <memory>
#include <vector>

class Query;

// One database connection of the data module: its settings, its backend, and the database it
// currently works in ("Use" switches it).
class DatabaseConnection {
public:
    DatabaseConnection(QString name, std::unique_ptr<DbBackend> backend);
    ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;

    const QString& name() const { return name_; }
    DbBackend& backend() const { return *backend_; }
    const SqlDialect& dialect() const { return backend_->dialect(); }

    const ConnectionSettings& settings() const { return settings_; }
    // New settings take effect at the next open.
    void setSettings(const ConnectionSettings& settings) { settings_ = settings; }
    void setTimeouts(const StoreTimeouts& timeouts) { timeouts_ = timeouts; }

    // Shows the busy indicator (the program's hourglass) while a statement runs.
    bool hourglass() const { return hourglass_; }
    void setHourglass(bool on) { hourglass_ = on; }

    // Opens with the current settings; throws Failure with the driver's message.
    void open();
    // Closes the connection and every query open on it.
    void close();
    bool isOpen() const { return backend_->isOpen(); }

    // The database the connection works in now; `settings().Database` after an open.
    const QString& currentDatabase() const { return currentDatabase_; }
    // Switches the working database ("Use <name>").
    void useDatabase(const QString& name);

    // Opens the connection when it is closed or the server dropped it. Inside a unit of work a
    // dropped connection is not made anew: the unit is lost with it and must fail whole.
    void ensureOpen();
    // DbTransaction tells the connection while a unit of work is open on it.
    void unitBegun() { ++units_; }
    void unitEnded() { --units_; }

    // Queries bound to this connection register themselves, so that closing it closes them.
    void attach(Query* query);
    void detach(Query* query);

private:
    QString name_;
    std::unique_ptr<DbBackend> backend_;
    ConnectionSettings settings_;
    StoreTimeouts timeouts_;
    QString currentDatabase_;
    bool hourglass_ = false;
    int units_ = 0;
    std::vector<Query*> queries_;
};
