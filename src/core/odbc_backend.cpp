#include "core/db_backend.h"
#include "platform/failure.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace {

// SQL Server's numbers of "duplicate key" (a primary key, a unique index).
constexpr int kDuplicateKey = 2627;
constexpr int kDuplicateIndexKey = 2601;
// "Lock request time out period exceeded" (SET LOCK_TIMEOUT).
constexpr int kLockTimeout = 1222;

// An ODBC connection string value, braced so that ";" or "}" inside cannot end it.
QString OdbcValue(const QString& value) {
    return u'{' + QString(value).replace(u'}', QStringLiteral("}}")) + u'}';
}

Failure DriverFailure(const QSqlError& error) {
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    const int number = error.nativeErrorCode().toInt();
    Failure::Kind kind = Failure::Kind::General;
    if (number == kLockTimeout)
        return ExplainedFailure(StoreMessage::RowInUse(), text.trimmed());
    if (number == kDuplicateKey || number == kDuplicateIndexKey)
        kind = Failure::Kind::KeyTaken;
    else if (error.type() == QSqlError::ConnectionError)
        kind = Failure::Kind::ConnectionLost;
    return Failure(text.trimmed(), kind);
}

class QtSqlCursor : public ResultCursor {
public:
    explicit QtSqlCursor(QSqlQuery query) : query_(std::move(query)) {}

    bool next() override { return query_.next(); }
    QVariant value(int column) const override { return query_.value(column); }
    QStringList fieldNames() const override {
        QStringList names;
        const QSqlRecord record = query_.record();
        for (int i = 0; i < record.count(); ++i)
            names.append(record.fieldName(i));
        return names;
    }
    int count() override {
        const int at = query_.at();
        const int rows = query_.last() ? query_.at() + 1 : 0;
        if (at >= 0)
            query_.seek(at);
        else
            query_.seek(QSql::BeforeFirstRow);
        return rows;
    }

private:
    QSqlQuery query_;
};

// The service's SQL Server through Qt's ODBC driver and FreeTDS. The server runs each batch
// itself, a leading "Use" included.
class OdbcBackend : public DbBackend {
public:
    OdbcBackend()
        : name_(QStringLiteral("mssql-") + QUuid::createUuid().toString(QUuid::Id128)),
          dialect_(SqlDialect::SqlServer()) {
        QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name_);
    }
    ~OdbcBackend() override {
        close();
        QSqlDatabase::removeDatabase(name_);
    }

    const SqlDialect& dialect() const override { return *dialect_; }

    void open(const ConnectionSettings& settings, const StoreTimeouts& timeouts) override {
        close();
        QSqlDatabase db = database();
        db.setDatabaseName(QStringLiteral("DRIVER={FreeTDS};SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;"
                                          "PWD=%5;TDS_Version=7.4;ClientCharset=UTF-8")
                               .arg(OdbcValue(settings.Host))
                               .arg(settings.Port)
                               .arg(OdbcValue(settings.Database), OdbcValue(settings.User),
                                    OdbcValue(settings.Password)));
        db.setConnectOptions(
            QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(timeouts.ConnectSeconds));
        if (!db.open())
            throw Failure(DriverFailure(db.lastError()).message(), Failure::Kind::ConnectionLost);
        // A row another workstation holds is waited for this long, not for ever.
        QSqlQuery lockTimeout(db);
        if (!lockTimeout.exec(
                QStringLiteral("SET LOCK_TIMEOUT %1").arg(timeouts.LockSeconds * 1000)))
            throw DriverFailure(lockTimeout.lastError());
    }

    void close() override {
        QSqlDatabase db = database();
        if (db.isOpen())
            db.close();
    }

    bool isOpen() const override { return database().isOpen(); }

    void useDatabase(const QString&) override {}

    std::unique_ptr<ResultCursor> execute(const BoundStatement& statement,
                                          bool expectRows) override {
        QSqlQuery query(database());
        // A scrollable result, so that its rows can be counted.
        query.setForwardOnly(false);
        if (!query.prepare(statement.sql))
            throw DriverFailure(query.lastError());
        for (int i = 0; i < statement.values.size(); ++i)
            query.bindValue(i, statement.values[i]);
        if (!query.exec())
            throw DriverFailure(query.lastError());
        changedRows_ = query.numRowsAffected();
        if (!expectRows)
            return nullptr;
        if (!query.isSelect())
            throw Failure(QStringLiteral("이 문장은 행을 돌려주지 않습니다."));
        return std::make_unique<QtSqlCursor>(std::move(query));
    }

    int changedRows() const override { return changedRows_; }

    void begin() override {
        QSqlDatabase db = database();
        if (!db.transaction())
            throw DriverFailure(db.lastError());
    }
    void commit() override {
        QSqlDatabase db = database();
        if (!db.commit())
            throw DriverFailure(db.lastError());
    }
    void rollback() noexcept override { database().rollback(); }
    void savepoint(const QString& name) override {
        run(QStringLiteral("SAVE TRANSACTION ") + name);
    }
    // SQL Server keeps a savepoint to the end of its unit; there is nothing to release.
    void releaseSavepoint(const QString&) override {}
    void rollbackToSavepoint(const QString& name) noexcept override {
        QSqlQuery query(database());
        query.exec(QStringLiteral("ROLLBACK TRANSACTION ") + name);
    }

private:
    QSqlDatabase database() const { return QSqlDatabase::database(name_, false); }

    void run(const QString& statement) {
        QSqlQuery query(database());
        if (!query.exec(statement))
            throw DriverFailure(query.lastError());
    }

    QString name_;
    std::unique_ptr<SqlDialect> dialect_;
    int changedRows_ = 0;
};

} // namespace

std::unique_ptr<DbBackend> DbBackend::SqlServer() {
    return std::make_unique<OdbcBackend>();
}
