#include "postgres_server.h"

#include "program_folder.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <libpq-fe.h>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// The programs' account may create databases and owns the service's, and nothing more; the
// server's superuser, another account, only prepares and resets them.
const QString kUser = QStringLiteral("delvaro");
const QString kAdministrator = QStringLiteral("delvaro_admin");
const QStringList kServiceDatabases = {QStringLiteral("KUVORDER"), QStringLiteral("KESTRAN_DEV")};

QString Quoted(const QString& name) {
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

int FreePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("no free port for the PostgreSQL server");
    return probe.serverPort();
}

// The newest server programs of Debian's packages.
QString ServerBinaries() {
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    for (const QString& version :
         versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed)) {
        const QString bin = versions.filePath(version + QStringLiteral("/bin"));
        if (QFileInfo(bin + QStringLiteral("/initdb")).isExecutable())
            return bin;
    }
    throw std::runtime_error("PostgreSQL's server programs are not installed (scripts/setup)");
}

bool RunningAsRoot() {
    return geteuid() == 0;
}

} // namespace

PostgresServer& PostgresServer::instance() {
    static PostgresServer server;
    return server;
}

PostgresServer::PostgresServer() : bin_(ServerBinaries()) {
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder for the PostgreSQL server");
    // The server refuses to run as root: its folder belongs to the packages' own user then.
    if (RunningAsRoot()) {
        const passwd* owner = getpwnam("postgres");
        if (!owner ||
            chown(dir_.path().toLocal8Bit().constData(), owner->pw_uid, owner->pw_gid) != 0)
            throw std::runtime_error("cannot hand the server's folder to the user postgres");
    }
    password_ = QString::number(QRandomGenerator::system()->generate64(), 36);
    administratorPassword_ = QString::number(QRandomGenerator::system()->generate64(), 36);
    QFile passwordFile(dir_.filePath(QStringLiteral("password")));
    if (!passwordFile.open(QIODevice::WriteOnly) ||
        passwordFile.write(administratorPassword_.toUtf8()) <= 0)
        throw std::runtime_error("cannot write the server's password file");
    passwordFile.close();
    passwordFile.setPermissions(QFile::ReadOwner | QFile::ReadOther);
    run({binary(QStringLiteral("initdb")), QStringLiteral("-D"), dir_.filePath("data"),
         QStringLiteral("-U"), kAdministrator,
         QStringLiteral("--pwfile=") + passwordFile.fileName(), QStringLiteral("-A"),
         QStringLiteral("scram-sha-256"), QStringLiteral("-E"), QStringLiteral("UTF8"),
         QStringLiteral("--locale=C"), QStringLiteral("-N")});
    passwordFile.remove();
    port_ = FreePort();
    start();
    execute(QStringLiteral("postgres"),
            QStringLiteral("CREATE ROLE %1 LOGIN CREATEDB PASSWORD '%2'").arg(kUser, password_));

    ProgramFolder demo;
    demo.addDemoData();
    demo.writeServiceProfile(serviceProfile());
    QProcess load;
    load.start(QStringLiteral(SOURCE_DIR "/scripts/postgres-service"), {demo.path()});
    if (!load.waitForFinished(120000) || load.exitStatus() != QProcess::NormalExit ||
        load.exitCode() != 0)
        throw std::runtime_error("scripts/postgres-service failed: " +
                                 load.readAllStandardError().toStdString());
    for (const QString& database : kServiceDatabases)
        execute(QStringLiteral("postgres"), QStringLiteral("ALTER DATABASE %1 RENAME TO %2")
                                                .arg(Quoted(database), Quoted(database + "_demo")));
}

PostgresServer::~PostgresServer() {
    try {
        stop();
    } catch (const std::exception&) {
        // The folder goes with the program; an immediate stop that failed leaves nothing else.
    }
}

QString PostgresServer::binary(const QString& name) const {
    return bin_ + u'/' + name;
}

void PostgresServer::run(const QStringList& command) const {
    QStringList arguments = command;
    QString program = arguments.takeFirst();
    if (RunningAsRoot()) {
        arguments = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                QStringLiteral("--"), program} +
                    arguments;
        program = QStringLiteral("runuser");
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(dir_.path());
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        throw std::runtime_error((program + u' ' + arguments.join(u' ')).toStdString() + ": " +
                                 process.readAll().toStdString());
}

void PostgresServer::start() {
    run({binary(QStringLiteral("pg_ctl")), QStringLiteral("-D"), dir_.filePath("data"),
         QStringLiteral("-l"), dir_.filePath("server.log"), QStringLiteral("-w"),
         QStringLiteral("-o"),
         QStringLiteral("-c port=%1 -c listen_addresses=127.0.0.1 -c unix_socket_directories='' "
                        "-c fsync=off -c synchronous_commit=off -c full_page_writes=off "
                        "-c max_connections=120")
             .arg(port_),
         QStringLiteral("start")});
    running_ = true;
}

void PostgresServer::stop() {
    if (!running_)
        return;
    running_ = false;
    // A fast stop: the sessions are ended, and what was committed stays (commits are not
    // waited for on disk here, so an immediate stop could lose the last ones).
    run({binary(QStringLiteral("pg_ctl")), QStringLiteral("-D"), dir_.filePath("data"),
         QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"),
         QStringLiteral("stop")});
}

QMap<QString, QString> PostgresServer::serviceProfile() const {
    return {{QStringLiteral("Backend"), QStringLiteral("postgres")},
            {QStringLiteral("SqlHost"), QStringLiteral("127.0.0.1")},
            {QStringLiteral("SqlPort"), QString::number(port_)},
            {QStringLiteral("SqlUser"), kUser},
            {QStringLiteral("SqlPassword"), password_}};
}

void PostgresServer::resetServiceDatabases() {
    for (const QString& database : kServiceDatabases)
        execute(QStringLiteral("postgres"),
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(Quoted(database)));
    for (const QString& database : kServiceDatabases)
        execute(QStringLiteral("postgres"),
                QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 OWNER %3")
                    .arg(Quoted(database), Quoted(database + "_demo"), kUser));
}

PostgresSession::PostgresSession(int serverPort, const QString& userName,
                                 const QString& userPassword, const QString& database) {
    const QByteArray port = QByteArray::number(serverPort);
    const QByteArray name = database.toUtf8();
    const QByteArray user = userName.toUtf8();
    const QByteArray password = userPassword.toUtf8();
    const char* keys[] = {"host", "port", "dbname", "user", "password", nullptr};
    const char* values[] = {"127.0.0.1",      port.constData(),     name.constData(),
                            user.constData(), password.constData(), nullptr};
    connection_ = PQconnectdbParams(keys, values, 0);
    if (PQstatus(connection_) != CONNECTION_OK) {
        const std::string failure = PQerrorMessage(connection_);
        PQfinish(connection_);
        throw std::runtime_error(database.toStdString() + ": " + failure);
    }
}

PostgresSession::~PostgresSession() {
    PQfinish(connection_);
}

QString PostgresSession::execute(const QString& sql) {
    PGresult* result = PQexec(connection_, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    std::string failure;
    QString value;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        failure = PQresultErrorMessage(result);
    else if (PQntuples(result) > 0 && PQnfields(result) > 0)
        value = QString::fromUtf8(PQgetvalue(result, 0, 0));
    PQclear(result);
    if (!failure.empty())
        throw std::runtime_error(failure);
    return value;
}

std::unique_ptr<PostgresSession> PostgresServer::session(const QString& database, int port) const {
    return std::make_unique<PostgresSession>(port ? port : port_, kAdministrator,
                                             administratorPassword_, database);
}

std::vector<std::unique_ptr<PostgresSession>> PostgresServer::fill() const {
    std::vector<std::unique_ptr<PostgresSession>> sessions;
    try {
        // max_connections, with room to spare for sessions of other tests.
        for (int i = 0; i < 200; ++i)
            sessions.push_back(session(QStringLiteral("postgres")));
    } catch (const std::runtime_error&) {
        return sessions;
    }
    throw std::runtime_error("the server took 200 sessions without filling up");
}

QString PostgresServer::execute(const QString& database, const QString& sql) const {
    return session(database)->execute(sql);
}

QString PostgresServer::account() {
    return kUser;
}

QString PostgresServer::administrator() {
    return kAdministrator;
}

QString PostgresServer::secretOf(const QString& role) const {
    return execute(
        QStringLiteral("postgres"),
        QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = '%1'").arg(role));
}
