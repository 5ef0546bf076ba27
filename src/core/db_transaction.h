#pragma once

class DatabaseConnection;

// One unit of work on a connection: begun when constructed, committed by commit(), rolled back
// when it leaves its scope uncommitted (also through an exception). The embedded store and
// local SQLite files take the write lock at the start, so that two processes run their units
// one after the other; SQL Server locks the rows as the statements touch them.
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

private:
    DatabaseConnection& connection_;
    bool open_ = true;
};
