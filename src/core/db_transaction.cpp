#include "core/db_transaction.h"

#include "core/database_connection.h"

DbTransaction::DbTransaction(DatabaseConnection& connection) : connection_(connection) {
    connection_.ensureOpen();
    connection_.backend().begin();
    connection_.unitBegun();
}

DbTransaction::~DbTransaction() {
    // Nothing to report from a destructor; a unit that failed half-way is undone.
    if (open_) {
        connection_.backend().rollback();
        connection_.unitEnded();
    }
}

void DbTransaction::commit() {
    open_ = false;
    connection_.unitEnded();
    try {
        connection_.backend().commit();
    } catch (...) {
        connection_.backend().rollback();
        throw;
    }
}

int DbTransaction::changedRows() const {
    return connection_.backend().changedRows();
}

void DbTransaction::mark(const QString& savepoint) {
    connection_.backend().savepoint(savepoint);
}

void DbTransaction::keep(const QString& savepoint) {
    connection_.backend().releaseSavepoint(savepoint);
}

void DbTransaction::undo(const QString& savepoint) noexcept {
    connection_.backend().rollbackToSavepoint(savepoint);
}
