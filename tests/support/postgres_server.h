#pragma once

#include <QMap>
#include <QString>
#include <QTemporaryDir>

// A PostgreSQL server of this test program's own: its data in a temporary folder, listening on
// a free port of 127.0.0.1, run as an unprivileged user when the tests run as root, holding
// the demo service (KUVORDER, KESTRAN_DEV) loaded by scripts/postgres-service. Started on
// first use and stopped when the program ends.
class PostgresServer {
public:
    static PostgresServer& instance();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // SERVICE.INI values that point the programs at this server.
    QMap<QString, QString> serviceProfile() const;
    // Makes KUVORDER and KESTRAN_DEV fresh copies of the demo service.
    void resetServiceDatabases();
    // Runs statements in one database as the server's superuser (not the account the programs
    // use); throws std::runtime_error.
    void execute(const QString& database, const QString& sql) const;

    // Stops and starts the server, as an outage would, keeping its data.
    void stop();
    void start();

private:
    PostgresServer();
    void run(const QStringList& command) const;
    QString binary(const QString& name) const;

    QTemporaryDir dir_;
    QString bin_;
    QString password_;
    QString administratorPassword_;
    int port_ = 0;
    bool running_ = false;
};
