#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class PostgresServer;

// Debian's PgBouncer in front of a PostgreSQL server, as an office puts one there: transaction
// pooling (a server session serves a client for one transaction, then the next client), on a
// free port of 127.0.0.1, every database of the server reachable under its own name, the
// programs' account checked against the SCRAM secret the server keeps for it. Run as the user
// postgres when the tests run as root (it refuses root), and ended with the process that
// started it.
class PgBouncer {
public:
    // `ignoresStartOptions`: told to let clients' start options ("options=-c ...") pass and
    // drop them (ignore_startup_parameters), as some offices' poolers are; by default it
    // refuses them. `clientLimit` and `serverSessions`: its max_client_conn and
    // default_pool_size, larger for a benchmark of many clients.
    explicit PgBouncer(const PostgresServer& server, bool ignoresStartOptions = false,
                       int clientLimit = kClientLimit, int serverSessions = kServerSessions);
    ~PgBouncer();
    PgBouncer(const PgBouncer&) = delete;
    PgBouncer& operator=(const PgBouncer&) = delete;

    int port() const { return port_; }
    qint64 processId() const { return process_.processId(); }
    // Ends each server session once its client's transaction is over, so that settings made
    // on the server since (ALTER DATABASE ... SET) hold for every session the pooler serves.
    void renewServerSessions() const;
    // Its max_client_conn unless told otherwise: clients beyond are refused.
    static constexpr int kClientLimit = 100;
    // The server sessions it keeps for a database and account unless told otherwise.
    static constexpr int kServerSessions = 20;

private:
    void waitUntilListening();
    QString log() const;

    const PostgresServer& server_;
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
};
