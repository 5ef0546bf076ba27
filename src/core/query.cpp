#include "query.h"

#include "db_error.h"

#include <QCursor>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>

namespace {

QString ErrorText(const QSqlError& error) {
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return text.trimmed();
}

bool IsNameStart(QChar c) {
    return c.isLetter() || c == u'_';
}

bool IsNamePart(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// The hourglass cursor while a statement of an hourglass connection runs.
class HourglassCursor {
public:
    explicit HourglassCursor(bool on) : on_(on && qobject_cast<QGuiApplication*>(qApp)) {
        if (on_)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~HourglassCursor() {
        if (on_)
            QGuiApplication::restoreOverrideCursor();
    }
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;

private:
    bool on_;
};

} // namespace

QString QueryField::AsString() const {
    if (value_.isNull())
        return {};
    if (value_.typeId() == QMetaType::Double) {
        const double number = value_.toDouble();
        return QString::number(number, 'g', 15);
    }
    return value_.toString();
}

qint64 QueryField::AsInteger() const {
    if (value_.isNull())
        return 0;
    bool ok = false;
    const qint64 integer = value_.toLongLong(&ok);
    if (ok)
        return integer;
    const double number = value_.toString().trimmed().toDouble(&ok);
    if (!ok)
        throw DbError(QStringLiteral("\"%1\" is not a valid integer value").arg(value_.toString()));
    return static_cast<qint64>(number);
}

double QueryField::AsFloat() const {
    if (value_.isNull())
        return 0;
    bool ok = false;
    const double number = value_.toString().trimmed().toDouble(&ok);
    if (!ok)
        throw DbError(
            QStringLiteral("\"%1\" is not a valid floating point value").arg(value_.toString()));
    return number;
}

bool QueryField::AsBoolean() const {
    if (value_.isNull())
        return false;
    if (value_.typeId() == QMetaType::Bool)
        return value_.toBool();
    const QString text = value_.toString().trimmed().toUpper();
    bool numeric = false;
    const double number = text.toDouble(&numeric);
    if (numeric)
        return number != 0;
    return text == QLatin1String("Y") || text == QLatin1String("T") ||
           text == QLatin1String("TRUE") || text == QLatin1String("YES");
}

Query::Query(DatabaseConnection& connection) : connection_(connection) {}

void Query::Close() {
    query_ = QSqlQuery();
    fieldIndex_.clear();
    recordCount_.reset();
    active_ = false;
    eof_ = true;
}

void Query::ClearSQL() {
    Close();
    lines_.clear();
    parameters_.clear();
}

void Query::AddLine(const QString& line) {
    Close();
    lines_.append(line);
}

void Query::SetSQL(const QStringList& lines) {
    ClearSQL();
    lines_ = lines;
}

void Query::SetString(const QString& name, const QString& value) {
    parameters_.insert(name.toUpper(), value.isNull() ? QStringLiteral("") : value);
}

void Query::SetInteger(const QString& name, qint64 value) {
    parameters_.insert(name.toUpper(), value);
}

void Query::SetFloat(const QString& name, double value) {
    parameters_.insert(name.toUpper(), value);
}

void Query::SetBoolean(const QString& name, bool value) {
    // SQL Server takes a bit; the embedded store keeps booleans as 1 and 0.
    if (connection_.backend() == DbBackend::SqlServer)
        parameters_.insert(name.toUpper(), value);
    else
        parameters_.insert(name.toUpper(), value ? 1 : 0);
}

Query::Prepared Query::prepare(const QString& statement) const {
    Prepared prepared;
    prepared.sql.reserve(statement.size());
    const qsizetype n = statement.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = statement[i];
        if (c == u'\'' || c == u'"') {
            // Copy a quoted literal or identifier whole: a colon inside it is no parameter.
            qsizetype j = i + 1;
            while (j < n && statement[j] != c)
                ++j;
            prepared.sql += statement.mid(i, j - i + 1);
            i = j;
            continue;
        }
        if (c == u':' && i + 1 < n && IsNameStart(statement[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && IsNamePart(statement[j]))
                ++j;
            prepared.parameterNames.append(statement.mid(i + 1, j - i - 1).toUpper());
            prepared.sql += u'?';
            i = j - 1;
            continue;
        }
        prepared.sql += c;
    }
    return prepared;
}

void Query::bindAndExec(QSqlQuery& query, const Prepared& prepared) const {
    if (!query.prepare(prepared.sql))
        throw DbError(ErrorText(query.lastError()));
    for (qsizetype i = 0; i < prepared.parameterNames.size(); ++i)
        query.bindValue(static_cast<int>(i), parameters_.value(prepared.parameterNames[i]));
    if (!query.exec())
        throw DbError(ErrorText(query.lastError()));
}

void Query::run(bool expectRows) {
    Close();
    HourglassCursor hourglass(connection_.hourglass());
    const TranslatedStatement statement = connection_.dialect().translate(lines_.join(u'\n'));
    if (!connection_.isOpen())
        connection_.open();
    if (!statement.useDatabase.isEmpty())
        connection_.useDatabase(statement.useDatabase);
    if (statement.sql.trimmed().isEmpty()) {
        if (expectRows)
            throw DbError(QStringLiteral("The statement returns no rows."));
        return;
    }
    current_ = prepare(statement.sql);
    query_ = QSqlQuery(connection_.database());
    // The embedded store streams rows; SQL Server keeps a scrollable result so that it can
    // count its rows.
    query_.setForwardOnly(connection_.backend() != DbBackend::SqlServer);
    bindAndExec(query_, current_);
    if (!expectRows) {
        query_ = QSqlQuery();
        return;
    }
    if (!query_.isSelect()) {
        Close();
        throw DbError(QStringLiteral("The statement returns no rows."));
    }
    const QSqlRecord record = query_.record();
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i).toUpper();
        if (!fieldIndex_.contains(name))
            fieldIndex_.insert(name, i);
    }
    active_ = true;
    eof_ = !query_.next();
}

void Query::Open() {
    run(true);
}

void Query::ExecSQL() {
    run(false);
}

void Query::Next() {
    if (!Eof())
        eof_ = !query_.next();
}

int Query::RecordCount() {
    if (!active_)
        return 0;
    if (recordCount_)
        return *recordCount_;
    if (connection_.backend() == DbBackend::SqlServer) {
        const int at = query_.at();
        int count = 0;
        if (query_.last())
            count = query_.at() + 1;
        if (at >= 0)
            query_.seek(at);
        else
            query_.seek(QSql::AfterLastRow);
        recordCount_ = count;
        return count;
    }
    // A second statement counts the rows, so that the open result keeps streaming.
    QSqlQuery counter(connection_.database());
    counter.setForwardOnly(true);
    Prepared counting = current_;
    counting.sql = QStringLiteral("SELECT COUNT(*) FROM (") + current_.sql + u')';
    bindAndExec(counter, counting);
    recordCount_ = counter.next() ? counter.value(0).toInt() : 0;
    return *recordCount_;
}

bool Query::HasField(const QString& name) const {
    return fieldIndex_.contains(name.toUpper());
}

QStringList Query::FieldNames() const {
    QStringList names;
    const QSqlRecord record = query_.record();
    for (int i = 0; i < record.count(); ++i)
        names.append(record.fieldName(i));
    return names;
}

QueryField Query::FieldByName(const QString& name) const {
    const auto found = fieldIndex_.constFind(name.toUpper());
    if (found == fieldIndex_.constEnd())
        throw DbError(QStringLiteral("%1: Field not found").arg(name));
    if (Eof())
        throw DbError(QStringLiteral("%1: there is no current row").arg(name));
    return QueryField(query_.value(*found));
}

QString SqlIdentifier(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw DbError(QStringLiteral("\"%1\" is not a valid column or table name").arg(name));
    return name;
}
