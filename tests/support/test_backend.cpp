#include "test_backend.h"

#include "pgbouncer.h"
#include "postgres_server.h"
#include "program_folder.h"

#include <QFile>

#include <QtGlobal>
#include <stdexcept>

namespace {

QString TestBackend() {
    return qEnvironmentVariable("DELVARO_TEST_BACKEND");
}

// Started with the first case that needs it, in front of the test program's server.
PgBouncer& ServicePooler() {
    static PgBouncer pooler(PostgresServer::instance());
    return pooler;
}

} // namespace

bool TestsRunOnPostgres() {
    return TestBackend() == QLatin1String("postgres") || TestsRunThroughPooler();
}

bool TestsRunThroughPooler() {
    return TestBackend() == QLatin1String("pooler");
}

QMap<QString, QString> FreshServiceBackend() {
    if (!TestsRunOnPostgres())
        return {};
    PostgresServer& server = PostgresServer::instance();
    server.resetServiceDatabases();
    QMap<QString, QString> profile = server.serviceProfile();
    if (TestsRunThroughPooler()) {
        // The programs and the company directory name the pooler, as an office's do.
        const QString port = QString::number(ServicePooler().port());
        profile[QStringLiteral("SqlPort")] = port;
        server.execute(QStringLiteral("KUVORDER"),
                       QStringLiteral("UPDATE KUVCUSTOMER SET WCSPORT = %1").arg(port));
    }
    return profile;
}
void RemoveServiceDatabase(const ProgramFolder& folder, const QString& name) {
    if (TestsRunOnPostgres())
        PostgresServer::instance().execute(
            QStringLiteral("postgres"),
            QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
    else
        QFile::remove(folder.path(QStringLiteral("DATA/service/") + name + QStringLiteral(".db3")));
}

std::vector<std::unique_ptr<PostgresSession>> FillServiceBackend() {
    PostgresServer& server = PostgresServer::instance();
    if (!TestsRunThroughPooler())
        return server.fill();
    const QMap<QString, QString> profile = server.serviceProfile();
    std::vector<std::unique_ptr<PostgresSession>> sessions;
    try {
        for (int i = 0; i <= PgBouncer::kClientLimit; ++i)
            sessions.push_back(std::make_unique<PostgresSession>(
                ServicePooler().port(), profile.value(QStringLiteral("SqlUser")),
                profile.value(QStringLiteral("SqlPassword")), QStringLiteral("KUVORDER")));
    } catch (const std::runtime_error&) {
        return sessions;
    }
    throw std::runtime_error("the pooler took more sessions than its client limit");
}

void RenewPooledSessions() {
    if (TestsRunThroughPooler())
        ServicePooler().renewServerSessions();
}
