#include "core/database_connection.h"

#include "core/query.h"
#include "platform/failure.h"

DatabaseConnection::DatabaseConnection(QString name, std::unique_ptr<DbBackend> backend)
    : name_(std::move(name)), backend_(std::move(backend)) {}

DatabaseConnection::~DatabaseConnection() {
    close();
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
    backend_->close();
}

void DatabaseConnection::open() {
    close();
    backend_->open(settings_, timeouts_);
    currentDatabase_ = settings_.Database;
}

void DatabaseConnection::useDatabase(const QString& name) {
    backend_->useDatabase(name);
    currentDatabase_ = name;
}

void DatabaseConnection::ensureOpen() {
    if (backend_->isOpen())
        return;
    if (units_ > 0)
        throw Failure(QStringLiteral("데이터베이스 서버와 연결이 끊어져 작업을 마칠 수 없습니다. "
                                     "작업은 저장되지 않았습니다."),
                      Failure::Kind::ConnectionLost);
    open();
}
