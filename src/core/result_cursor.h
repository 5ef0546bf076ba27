#pragma once

#include "core/database_connection.h"

#include <QStringList>
#include <QVariant>
#include <memory>

// The rows of one executed statement, read forward. The embedded store and the local layout
// file are read through the sqlite3 API directly, which converts only the values a caller
// asks for; SQL Server goes through Qt's ODBC driver.
class ResultCursor {
public:
    virtual ~ResultCursor() = default;
    // Moves to the next row; false past the last one.
    virtual bool next() = 0;
    virtual QVariant value(int column) const = 0;
    virtual QStringList fieldNames() const = 0;
    // Number of rows of the whole result.
    virtual int count() = 0;
};

// A statement with "?" places, and the values for them in order.
struct BoundStatement {
    QString sql;
    QVariantList values;
};

// Runs the statement on the connection (which must be open). With `expectRows` the answer
// is a cursor before the first row; otherwise the statement runs to its end and the answer is
// null. Throws Failure with the store's message.
std::unique_ptr<ResultCursor> Execute(DatabaseConnection& connection,
                                      const BoundStatement& statement, bool expectRows);
