#include "core/database_connection.h"

#include "core/embedded_routines.h"
#include "core/query.h"
#include "platform/failure.h"

#include <QFileInfo>
#include <QUuid>

namespace {

// An ODBC connection string value, braced so that ";" or "}" inside cannot end it.
QString OdbcValue(const QString& value) {
    return u'{' + QString(value).replace(u'}', QStringLiteral("}}")) + u'}';
}

std::unique_ptr<SqlDialect> DialectOf(DbBackend backend) {
    switch (backend) {
    case DbBackend::Embedded:
        return SqlDialect::Embedded();
    case DbBackend::SqlServer:
        return SqlDialect::SqlServer();
    case DbBackend::LocalSqlite:
        break;
    }
    return SqlDialect::NativeSqlite();
}

} // namespace

QString SqlErrorText(const QSqlError& error) {
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return text.trimmed();
}

DatabaseConnection::DatabaseConnection(QString name, DbBackend backend, QString serviceFolder)
    : name_(std::move(name) + u'-' + QUuid::createUuid().toString(QUuid::Id128)), backend_(backend),
      serviceFolder_(std::move(serviceFolder)), dialect_(DialectOf(backend)) {
    QSqlDatabase::addDatabase(backend == DbBackend::SqlServer ? QStringLiteral("QODBC")
                                                              : QStringLiteral("QSQLITE"),
                              name_);
}

DatabaseConnection::~DatabaseConnection() {
    close();
    QSqlDatabase::removeDatabase(name_);
}

QSqlDatabase DatabaseConnection::database() const {
    return QSqlDatabase::database(name_, false);
}

bool DatabaseConnection::isOpen() const {
    return database().isOpen();
}

void DatabaseConnection::attach(Query* query) {
    queries_.push_back(query);
}

void DatabaseConnection::detach(Query* query) {
    std::erase(queries_, query);
}

void DatabaseConnection::close() {
    for (Query* query : queries_)
        query->Close();
    QSqlDatabase db = database();
    if (db.isOpen())
        db.close();
}

void DatabaseConnection::open() {
    close();
    switch (backend_) {
    case DbBackend::Embedded:
        openEmbedded(settings_.Database);
        break;
    case DbBackend::SqlServer:
        openSqlServer();
        break;
    case DbBackend::LocalSqlite:
        openFile(settings_.Database);
        break;
    }
    currentDatabase_ = settings_.Database;
}

void DatabaseConnection::openEmbedded(const QString& databaseName) {
    if (databaseName.isEmpty())
        throw Failure(QStringLiteral("연결할 데이터베이스 이름이 없습니다."));
    openFile(serviceFolder_ + u'/' + databaseName + QStringLiteral(".db3"));
    RegisterEmbeddedRoutines(database());
}

void DatabaseConnection::openFile(const QString& path) {
    // An absent file is an error, never a new empty database.
    if (!QFileInfo(path).isFile())
        throw Failure(
            QStringLiteral("데이터베이스 \"%1\"을(를) 열 수 없습니다: 파일 %2이(가) 없습니다.")
                .arg(QFileInfo(path).completeBaseName(), path));
    QSqlDatabase db = database();
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        throw Failure(SqlErrorText(db.lastError()));
}

void DatabaseConnection::openSqlServer() {
    QSqlDatabase db = database();
    db.setDatabaseName(QStringLiteral("DRIVER={FreeTDS};SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;"
                                      "PWD=%5;TDS_Version=7.4;ClientCharset=UTF-8")
                           .arg(OdbcValue(settings_.Host))
                           .arg(settings_.Port)
                           .arg(OdbcValue(settings_.Database), OdbcValue(settings_.User),
                                OdbcValue(settings_.Password)));
    db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=15"));
    if (!db.open())
        throw Failure(SqlErrorText(db.lastError()));
}

void DatabaseConnection::useDatabase(const QString& name) {
    if (backend_ == DbBackend::Embedded &&
        name.compare(currentDatabase_, Qt::CaseInsensitive) != 0) {
        close();
        openEmbedded(name);
    }
    currentDatabase_ = name;
}
