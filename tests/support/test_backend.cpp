#include "test_backend.h"

#include "postgres_server.h"
#include "program_folder.h"

#include <QFile>

#include <QtGlobal>

bool TestsRunOnPostgres() {
    return qEnvironmentVariable("DELVARO_TEST_BACKEND") == QLatin1String("postgres");
}

QMap<QString, QString> FreshServiceBackend() {
    if (!TestsRunOnPostgres())
        return {};
    PostgresServer& server = PostgresServer::instance();
    server.resetServiceDatabases();
    return server.serviceProfile();
}

void RemoveServiceDatabase(const ProgramFolder& folder, const QString& name) {
    if (TestsRunOnPostgres())
        PostgresServer::instance().execute(
            QStringLiteral("postgres"),
            QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
    else
        QFile::remove(folder.path(QStringLiteral("DATA/service/") + name + QStringLiteral(".db3")));
}
