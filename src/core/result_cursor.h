#pragma once

#include <QStringList>
#include <QVariant>

// The rows of one executed statement, read forward. Each backend reads them its own way and
// converts only the values a caller asks for.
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
