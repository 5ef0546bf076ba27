#include "core/db_backend.h"

#include "platform/failure.h"

Failure ExplainedFailure(QString message, const QString& storeText, Failure::Kind kind) {
    Failure failure(std::move(message), kind);
    failure.during(storeText);
    return failure;
}

std::unique_ptr<DbBackend> DbBackend::ForService(const QString& kind,
                                                 const QString& serviceFolder) {
    const QString name = kind.trimmed().toLower();
    if (name.isEmpty() || name == QLatin1String("embedded"))
        return Embedded(serviceFolder);
    if (name == QLatin1String("mssql"))
        return SqlServer();
    if (name == QLatin1String("postgres"))
        return Postgres();
    throw Failure(QStringLiteral("SERVICE.INI: 알 수 없는 Backend 값 \"%1\"").arg(kind));
}
