#pragma once

#include <QString>

class DatabaseConnection;

// One unit of work on a connection: begun when constructed, committed by commit(), rolled back
// when it leaves its scope uncommitted (also through an exception). The embedded store and
// local SQLite files take the write lock at the start, so that two processes run their units
// one after the other; the database servers lock the rows as the statements touch them.
class DbTransaction {
public:
    // Opens the connection when it is closed; throws Failure when the unit cannot begin.
    explicit DbTransaction(DatabaseConnection& connection);
    ~DbTransaction();
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;

    // Makes the unit's changes permanent; throws Failure when the store refuses (the unit is
    // then rolled back).
    void commit();

    // Rows changed by the last insert, update or delete run on the connection.
    int changedRows() const;

    // Runs `work` so that, when it fails, only its own statements are undone and the unit goes
    // on (a statement refused for a taken key, for example); the failure is passed on.
    template <typename Work> void attempt(Work&& work);

private:
    void mark(const QString& savepoint);
    void keep(const QString& savepoint);
    void undo(const QString& savepoint) noexcept;

    DatabaseConnection& connection_;
    int savepoints_ = 0;
    bool open_ = true;
};

template <typename Work> void DbTransaction::attempt(Work&& work) {
    const QString savepoint = QStringLiteral("attempt_%1").arg(++savepoints_);
    mark(savepoint);
    try {
        work();
    } catch (...) {
        undo(savepoint);
        throw;
    }
    keep(savepoint);
}
