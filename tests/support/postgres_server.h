#pragma once

#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <vector>

struct pg_conn;

// A session on the test server of its own, as another workstation's: what it locks stays
// locked until it ends. Throws std::runtime_error when the server refuses it.
class PostgresSession {
public:
    PostgresSession(int port, const QString& user, const QString& password,
                    const QString& database);
    ~PostgresSession();
    PostgresSession(const PostgresSession&) = delete;
    PostgresSession& operator=(const PostgresSession&) = delete;

    // Runs statements; answers the first value of the last result (empty without rows); throws
    // std::runtime_error with the server's message.
    QString execute(const QString& sql);

private:
    pg_conn* connection_;
};

// A PostgreSQL server of this test program's own: its data in a temporary folder, listening on
// a free port of 127.0.0.1, run as an unprivileged user when the tests run as root, holding
// the demo service (KUVORDER, KESTRAN_DEV) loaded by scripts/postgres-service. The program's
// own is started on first use and stopped when the program ends.
class PostgresServer {
public:
    static PostgresServer& instance();
    // A server beside the program's own (another company's, say), with an account of the same
    // name but its own password; stopped when it is destroyed.
    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // SERVICE.INI values that point the programs at this server.
    QMap<QString, QString> serviceProfile() const;
    // Makes KUVORDER and KESTRAN_DEV fresh copies of the demo service.
    void resetServiceDatabases();
    // Runs statements in one database as the server's superuser (not the account the programs
    // use), as PostgresSession::execute does.
    QString execute(const QString& database, const QString& sql) const;

    int port() const { return port_; }
    // The programs' account, the server's administrator, and a role's password as the server
    // keeps it (a SCRAM secret, not the password itself), for a pooler that checks them in
    // front of the server.
    static QString account();
    static QString administrator();
    QString secretOf(const QString& role) const;

    // A session of its own in `database`, as the server's administrator: on the server, or
    // through a pooler listening on `port`.
    std::unique_ptr<PostgresSession> session(const QString& database, int port = 0) const;
    // Sessions until the server takes no more: it is full while they live.
    std::vector<std::unique_ptr<PostgresSession>> fill() const;

    // Stops and starts the server, as an outage would, keeping its data.
    void stop();
    void start();

private:
    void run(const QStringList& command) const;
    QString binary(const QString& name) const;

    QTemporaryDir dir_;
    QString bin_;
    QString password_;
    QString administratorPassword_;
    int port_ = 0;
    bool running_ = false;
};
