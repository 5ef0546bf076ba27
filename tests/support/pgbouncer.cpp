#include "pgbouncer.h"

#include "postgres_server.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <csignal>
#include <pwd.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

int FreePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("no free port for PgBouncer");
    return probe.serverPort();
}

// The packages' own user, when the tests run as root; nobody otherwise.
const passwd* ServerUser() {
    if (geteuid() != 0)
        return nullptr;
    const passwd* user = getpwnam("postgres");
    if (!user)
        throw std::runtime_error("PgBouncer refuses root, and there is no user postgres");
    return user;
}

void Write(const QString& path, const QByteArray& content, const passwd* owner) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw std::runtime_error("cannot write " + path.toStdString());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (owner && chown(path.toLocal8Bit().constData(), owner->pw_uid, owner->pw_gid) != 0)
        throw std::runtime_error("cannot hand " + path.toStdString() + " to the user postgres");
}

} // namespace

PgBouncer::PgBouncer(const PostgresServer& server, bool ignoresStartOptions, int clientLimit,
                     int serverSessions)
    : server_(server) {
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder for PgBouncer");
    const passwd* owner = ServerUser();
    if (owner && chown(dir_.path().toLocal8Bit().constData(), owner->pw_uid, owner->pw_gid) != 0)
        throw std::runtime_error("cannot hand PgBouncer's folder to the user postgres");
    port_ = FreePort();
    Write(dir_.filePath(QStringLiteral("userlist.txt")),
          QStringLiteral("\"%1\" \"%2\"\n\"%3\" \"%4\"\n")
              .arg(PostgresServer::account(), server.secretOf(PostgresServer::account()),
                   PostgresServer::administrator(),
                   server.secretOf(PostgresServer::administrator()))
              .toUtf8(),
          owner);
    // A lost server is told to the waiting clients within seconds, and a server back again is
    // tried at once, as the client's own connect time-out expects.
    Write(dir_.filePath(QStringLiteral("pgbouncer.ini")),
          QStringLiteral("[databases]\n"
                         "* = host=127.0.0.1 port=%1\n"
                         "[pgbouncer]\n"
                         "listen_addr = 127.0.0.1\n"
                         "listen_port = %2\n"
                         "unix_socket_dir =\n"
                         "auth_type = scram-sha-256\n"
                         "auth_file = %3/userlist.txt\n"
                         "pool_mode = transaction\n"
                         "admin_users = %5\n"
                         "max_client_conn = %4\n"
                         "default_pool_size = %7\n"
                         "server_login_retry = 1\n"
                         "query_wait_timeout = 5\n"
                         "ignore_startup_parameters = %6\n")
              .arg(server.port())
              .arg(port_)
              .arg(dir_.path())
              .arg(clientLimit)
              .arg(PostgresServer::administrator())
              .arg(ignoresStartOptions ? "options" : "")
              .arg(serverSessions)
              .toUtf8(),
          owner);

    process_.setStandardOutputFile(dir_.filePath(QStringLiteral("pgbouncer.log")));
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setChildProcessModifier([owner] {
        if (owner && (setgid(owner->pw_gid) != 0 || setuid(owner->pw_uid) != 0))
            _exit(126);
        // A test program that ends abruptly takes the pooler with it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
    });
    process_.start(QStringLiteral("/usr/sbin/pgbouncer"),
                   {dir_.filePath(QStringLiteral("pgbouncer.ini"))});
    if (!process_.waitForStarted())
        throw std::runtime_error("cannot start /usr/sbin/pgbouncer (scripts/setup installs it)");
    waitUntilListening();
}

PgBouncer::~PgBouncer() {
    process_.terminate();
    if (!process_.waitForFinished(10000))
        process_.kill();
    process_.waitForFinished();
}

void PgBouncer::renewServerSessions() const {
    server_.session(QStringLiteral("pgbouncer"), port_)->execute(QStringLiteral("RECONNECT"));
}

void PgBouncer::waitUntilListening() {
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (process_.state() != QProcess::Running)
            break;
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port_));
        if (probe.waitForConnected(1000))
            return;
        QThread::msleep(25);
    }
    throw std::runtime_error("PgBouncer does not listen: " + log().toStdString());
}

QString PgBouncer::log() const {
    QFile file(dir_.filePath(QStringLiteral("pgbouncer.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
