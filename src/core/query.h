#pragma once

#include "core/database_connection.h"
#include "core/result_cursor.h"
#include "core/sql_dialect.h"
#include "core/sql_statement.h"
#include "platform/failure.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <type_traits>

// One value, read in the kind the caller wants. NULL reads as the empty text, 0 or false. A
// field of a query reads its column of the current row when asked: use it before the query
// moves on.
class QueryField {
public:
    explicit QueryField(QVariant value) : value_(std::move(value)) {}
    QueryField(const ResultCursor& row, int column) : row_(&row), column_(column) {}
    QString AsString() const { return row_ ? row_->text(column_) : ValueText(value_); }
    // Appends what AsString answers to `text`, without a text of its own.
    void AppendTo(QString& text) const;
    qint64 AsInteger() const;
    double AsFloat() const;
    bool AsBoolean() const;
    // The bytes of a binary column (a stored file); a text column reads as its UTF-8.
    QByteArray AsBytes() const;
    bool IsNull() const { return value().isNull(); }

private:
    QVariant value() const { return row_ ? row_->value(column_) : value_; }

    const ResultCursor* row_ = nullptr;
    int column_ = 0;
    QVariant value_;
};

// The query object of the system: T-SQL lines with named parameters (":Name", matched without
// regard to case, may occur more than once), opened or executed on one connection through the
// connection's dialect. Rows are read forward one at a time, so an open query holds no more
// than the driver's current row. Every failure throws Failure with the store's own message and
// the statement's name in its context.
//
// Several windows share the data module's queries. While ForEachRow walks the rows of one
// statement, the query refuses to take another (a Failure naming both) instead of silently
// ending the walk.
class Query {
public:
    explicit Query(DatabaseConnection& connection);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    DatabaseConnection& connection() const { return connection_; }

    // Whether the statements of this query show the connection's hourglass (on by default). A
    // query that runs without the user asking (a list kept up to date in the background) turns
    // it off, so that the cursor does not flicker under the user's hand.
    void SetHourglass(bool shown) { hourglass_ = shown; }

    // The statement's lines; changing them closes the query and forgets its parameters.
    void Close();
    void ClearSQL();
    void AddLine(const QString& line);
    // Takes a statement of the system (its name and lines); lines may be added after it.
    void SetSQL(const SqlStatement& statement);

    void SetString(const QString& name, const QString& value);
    void SetInteger(const QString& name, qint64 value);
    void SetFloat(const QString& name, double value);
    void SetBoolean(const QString& name, bool value);
    // Bytes for a binary column (VARBINARY, BYTEA, BLOB).
    void SetBytes(const QString& name, const QByteArray& value);

    // Runs a statement that returns rows and stands on the first one.
    void Open();
    // Runs a statement without rows.
    void ExecSQL();

    bool Active() const { return cursor_ != nullptr; }
    bool Eof() const { return !cursor_ || eof_; }
    void Next();
    // Calls `visit` on each row from the current one to the end; a `visit` answering bool
    // stops the walk by answering false. The query refuses a new statement meanwhile.
    template <typename Visit> void ForEachRow(Visit visit);
    // Number of rows of the open result.
    int RecordCount();

    // The field of the current row (name without regard to case). Throws Failure for an
    // unknown name or when there is no current row.
    QueryField FieldByName(const QString& name) const;
    // The same by position, for loops over many rows: FieldIndex once, Field per row.
    int FieldIndex(const QString& name) const;
    QueryField Field(int index) const;
    QStringList FieldNames() const;

private:
    class Walk;
    // A statement as the connection's dialect runs it, with "?" for each parameter, and the
    // parameter of each place (its upper-case name).
    struct Placed {
        QString useDatabase;
        QString sql;
        QStringList places;
    };
    static Placed Place(const TranslatedStatement& statement);
    // The lines placed. The last statement's is kept: a statement is often run again with other
    // values (a list read in runs of many keys).
    const Placed& placed();
    BoundStatement bind(const Placed& statement) const;
    void run(bool expectRows);
    int fieldIndex(const QString& name) const;
    // Refuses to change the statement while ForEachRow walks the rows.
    void refuseWhileWalking(const QString& next) const;
    // "문장 <name>" for a failure's context; empty for a statement without a name.
    QString statementStep() const;
    Failure failure(const QString& message) const;

    DatabaseConnection& connection_;
    QString name_;
    QStringList lines_;
    SqlStatement::Use use_ = SqlStatement::Work;
    QHash<QString, QVariant> parameters_; // by upper-case name
    QStringList placedLines_;
    std::optional<Placed> placed_;
    std::unique_ptr<ResultCursor> cursor_;
    QStringList fieldNames_;
    QHash<QString, int> fieldIndex_;         // by upper-case name
    mutable QHash<QString, int> exactIndex_; // names as callers spell them
    std::optional<int> recordCount_;
    bool eof_ = true;
    bool walking_ = false;
    bool hourglass_ = true;
};

// Marks the query as walked for its lifetime.
class Query::Walk {
public:
    explicit Walk(Query& query);
    ~Walk() { query_.walking_ = false; }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

private:
    Query& query_;
};

template <typename Visit> void Query::ForEachRow(Visit visit) {
    Walk walk(*this);
    for (; !Eof(); Next()) {
        if constexpr (std::is_same_v<std::invoke_result_t<Visit&>, bool>) {
            if (!visit())
                break;
        } else {
            visit();
        }
    }
}

// An identifier that reaches SQL text from a variable (a field from a list, a database name):
// answered unchanged when it is a plain name, refused with Failure otherwise.
QString SqlIdentifier(const QString& name);

// A table or column name that a layout row puts into SQL text: "DAYCLASS", "dbo.DAYCLASS",
// "[Name]", "[상차 주소]", "차량번호". Up to three parts joined by ".", each a name of letters
// (any script), digits and "_" not starting with a digit, or such a name with blanks in
// brackets; Of refuses anything else with Failure.
struct SqlObjectName {
    QString sql;       // the name as it goes into the statement
    QString field;     // its last part without brackets: the name of the result's field
    QString parameter; // a parameter name for a value of that field (blanks as "_")

    static SqlObjectName Of(const QString& name);
};
