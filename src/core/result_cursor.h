#pragma once

#include <QStringList>
#include <QVariant>

// A value of a row as text: NULL as the empty text, a whole floating-point number without a
// fraction ("12000", not "12000.0"), other numbers with up to 15 digits.
QString ValueText(const QVariant& value);
// Whether ValueText writes a floating-point number as an integer.
bool IsWholeNumber(double number);
// Decodes UTF-8 straight into the end of `to`, as QString::fromUtf8 would (an initial byte
// order mark dropped, invalid bytes replaced), without a text of its own.
void AppendUtf8(QByteArrayView utf8, QString& to);
void AppendInteger(qint64 integer, QString& to);

// The rows of one executed statement, read forward. Each backend reads them its own way and
// converts only the values a caller asks for.
class ResultCursor {
public:
    virtual ~ResultCursor() = default;
    // Moves to the next row; false past the last one.
    virtual bool next() = 0;
    virtual QVariant value(int column) const = 0;
    // The value as text (ValueText); a backend whose rows hold text answers it without the
    // detour through QVariant.
    virtual QString text(int column) const { return ValueText(value(column)); }
    // The same appended to `to`, for rows packed into one buffer.
    virtual void appendText(int column, QString& to) const { to += text(column); }
    virtual QStringList fieldNames() const = 0;
    // Number of rows of the whole result.
    virtual int count() = 0;
};

// A statement with "?" places, and the values for them in order.
struct BoundStatement {
    QString sql;
    QVariantList values;
    // A list search (SqlStatement::Search), which a standby may serve.
    bool search = false;
};
