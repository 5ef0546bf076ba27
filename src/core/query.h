#pragma once

#include "database_connection.h"
#include "result_cursor.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

// One value of the current row, read in the kind the caller wants. NULL reads as the empty
// text, 0 or false.
class QueryField {
public:
    explicit QueryField(QVariant value) : value_(std::move(value)) {}
    QString AsString() const;
    qint64 AsInteger() const;
    double AsFloat() const;
    bool AsBoolean() const;
    bool IsNull() const { return value_.isNull(); }

private:
    QVariant value_;
};

// The query object of the system: T-SQL lines with named parameters (":Name", matched without
// regard to case, may occur more than once), opened or executed on one connection through the
// connection's dialect. Rows are read forward one at a time, so an open query holds no more
// than the driver's current row. Every failure throws DbError with the store's own message.
class Query {
public:
    explicit Query(DatabaseConnection& connection);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    DatabaseConnection& connection() const { return connection_; }

    // The statement's lines; changing them closes the query and forgets its parameters.
    void Close();
    void ClearSQL();
    void AddLine(const QString& line);
    void SetSQL(const QStringList& lines);
    const QStringList& SQL() const { return lines_; }

    void SetString(const QString& name, const QString& value);
    void SetInteger(const QString& name, qint64 value);
    void SetFloat(const QString& name, double value);
    void SetBoolean(const QString& name, bool value);

    // Runs a statement that returns rows and stands on the first one.
    void Open();
    // Runs a statement without rows.
    void ExecSQL();

    bool Active() const { return cursor_ != nullptr; }
    bool Eof() const { return !cursor_ || eof_; }
    void Next();
    // Number of rows of the open result.
    int RecordCount();

    // The field of the current row (name without regard to case). Throws DbError for an
    // unknown name or when there is no current row.
    QueryField FieldByName(const QString& name) const;
    // The same by position, for loops over many rows: FieldIndex once, Field per row.
    int FieldIndex(const QString& name) const;
    QueryField Field(int index) const;
    QStringList FieldNames() const;

private:
    BoundStatement bind(const QString& statement) const;
    void run(bool expectRows);
    int fieldIndex(const QString& name) const;

    DatabaseConnection& connection_;
    QStringList lines_;
    QHash<QString, QVariant> parameters_; // by upper-case name
    std::unique_ptr<ResultCursor> cursor_;
    QStringList fieldNames_;
    QHash<QString, int> fieldIndex_;         // by upper-case name
    mutable QHash<QString, int> exactIndex_; // names as callers spell them
    std::optional<int> recordCount_;
    bool eof_ = true;
};

// An identifier that reaches SQL text from a variable (a field from a list, a table from a
// layout row): answered unchanged when it is a plain name, refused with DbError otherwise.
QString SqlIdentifier(const QString& name);
