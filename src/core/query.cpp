#include "core/query.h"

#include "platform/busy_indicator.h"
#include "platform/failure.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <charconv>
#include <cmath>
#include <iterator>

namespace {

bool IsNameStart(QChar c) {
    return c.isLetter() || c == u'_';
}

bool IsNamePart(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

QString ValueText(const QVariant& value) {
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::Double) {
        const double number = value.toDouble();
        // Whole amounts are the common case; they print as integers, much faster.
        if (IsWholeNumber(number))
            return QString::number(static_cast<qint64>(number));
        return QString::number(number, 'g', 15);
    }
    return value.toString();
}

bool IsWholeNumber(double number) {
    return std::abs(number) < 1e15 && number == std::trunc(number);
}

void AppendUtf8(QByteArrayView utf8, QString& to) {
    // ASCII (codes, dates, numbers, phone numbers: most of a list's values) widens directly.
    unsigned char bits = 0;
    for (const char byte : utf8)
        bits |= static_cast<unsigned char>(byte);
    if (bits < 0x80) {
        to.append(QLatin1StringView(utf8.data(), utf8.size()));
        return;
    }
    const qsizetype at = to.size();
    // UTF-16 never needs more units than UTF-8 has bytes.
    to.resize(at + utf8.size());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QChar* end = decoder.appendToBuffer(to.data() + at, utf8);
    to.truncate(end - to.constData());
}

void AppendInteger(qint64 integer, QString& to) {
    char digits[24];
    const auto written = std::to_chars(std::begin(digits), std::end(digits), integer);
    to.append(QLatin1StringView(digits, written.ptr - digits));
}

void QueryField::AppendTo(QString& text) const {
    if (row_)
        row_->appendText(column_, text);
    else
        text += ValueText(value_);
}

qint64 QueryField::AsInteger() const {
    const QVariant value = this->value();
    if (value.isNull())
        return 0;
    bool ok = false;
    const qint64 integer = value.toLongLong(&ok);
    if (ok)
        return integer;
    const double number = value.toString().trimmed().toDouble(&ok);
    if (!ok)
        throw Failure(QStringLiteral("\"%1\"은(는) 올바른 정수가 아닙니다").arg(value.toString()));
    return static_cast<qint64>(number);
}

double QueryField::AsFloat() const {
    const QVariant value = this->value();
    if (value.isNull())
        return 0;
    // A number is taken as it is: its text would read back as the same number.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong)
        return value.toDouble();
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    if (!ok)
        throw Failure(QStringLiteral("\"%1\"은(는) 올바른 숫자가 아닙니다").arg(value.toString()));
    return number;
}

QByteArray QueryField::AsBytes() const {
    const QVariant value = this->value();
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    return value.toString().toUtf8();
}

bool QueryField::AsBoolean() const {
    const QVariant value = this->value();
    if (value.isNull())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed().toUpper();
    bool numeric = false;
    const double number = text.toDouble(&numeric);
    if (numeric)
        return number != 0;
    return text == QLatin1String("Y") || text == QLatin1String("T") ||
           text == QLatin1String("TRUE") || text == QLatin1String("YES");
}

Query::Query(DatabaseConnection& connection) : connection_(connection) {
    connection_.attach(this);
}

Query::~Query() {
    connection_.detach(this);
}

void Query::refuseWhileWalking(const QString& next) const {
    if (walking_)
        throw failure(QStringLiteral("%1 문장의 행을 읽는 중에는 같은 쿼리로 %2 문장을 시작할 수 "
                                     "없습니다.")
                          .arg(name_.isEmpty() ? QStringLiteral("이름 없는") : name_,
                               next.isEmpty() ? QStringLiteral("이름 없는") : next));
}

QString Query::statementStep() const {
    return name_.isEmpty() ? QString() : QStringLiteral("문장 ") + name_;
}

Failure Query::failure(const QString& message) const {
    Failure failure(message);
    failure.during(statementStep());
    return failure;
}

Query::Walk::Walk(Query& query) : query_(query) {
    query_.refuseWhileWalking(query_.name_);
    query_.walking_ = true;
}

void Query::Close() {
    refuseWhileWalking(QString());
    cursor_.reset();
    fieldNames_.clear();
    fieldIndex_.clear();
    exactIndex_.clear();
    recordCount_.reset();
    eof_ = true;
}

void Query::ClearSQL() {
    Close();
    name_.clear();
    lines_.clear();
    parameters_.clear();
    use_ = SqlStatement::Work;
}

void Query::AddLine(const QString& line) {
    Close();
    lines_.append(line);
}

void Query::SetSQL(const SqlStatement& statement) {
    refuseWhileWalking(statement.name);
    ClearSQL();
    name_ = statement.name;
    lines_ = statement.lines;
    use_ = statement.use;
}

void Query::SetString(const QString& name, const QString& value) {
    // An empty text is a text, not NULL.
    parameters_.insert(name.toUpper(), value.isNull() ? QStringLiteral("") : value);
}

void Query::SetInteger(const QString& name, qint64 value) {
    parameters_.insert(name.toUpper(), value);
}

void Query::SetFloat(const QString& name, double value) {
    parameters_.insert(name.toUpper(), value);
}

void Query::SetBoolean(const QString& name, bool value) {
    parameters_.insert(name.toUpper(), value);
}

void Query::SetBytes(const QString& name, const QByteArray& value) {
    // Empty bytes are bytes, not NULL.
    parameters_.insert(name.toUpper(), value.isNull() ? QByteArray("") : value);
}

Query::Placed Query::Place(const TranslatedStatement& statement) {
    const QString& text = statement.sql;
    Placed placed{statement.useDatabase, QString(), {}};
    placed.sql.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"') {
            // A quoted literal or identifier is copied whole: a colon inside it is no parameter.
            qsizetype j = i + 1;
            while (j < n && text[j] != c)
                ++j;
            placed.sql += text.mid(i, j - i + 1);
            i = j;
            continue;
        }
        if (c == u':' && i + 1 < n && text[i + 1] == u':') {
            // A cast ("x::text") that a dialect wrote: no parameter.
            placed.sql += QStringLiteral("::");
            ++i;
            continue;
        }
        if (c == u':' && i + 1 < n && IsNameStart(text[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && IsNamePart(text[j]))
                ++j;
            placed.places.append(text.mid(i + 1, j - i - 1).toUpper());
            placed.sql += u'?';
            i = j - 1;
            continue;
        }
        placed.sql += c;
    }
    return placed;
}

const Query::Placed& Query::placed() {
    if (!placed_ || placedLines_ != lines_) {
        placed_ = Place(connection_.dialect().translate(lines_.join(u'\n')));
        placedLines_ = lines_;
    }
    return *placed_;
}

BoundStatement Query::bind(const Placed& statement) const {
    BoundStatement bound{statement.sql, {}, use_ == SqlStatement::Search};
    bound.values.reserve(statement.places.size());
    // A parameter that was never set is bound as NULL.
    for (const QString& place : statement.places) {
        const QVariant& value = parameters_.value(place);
        // PostgreSQL would cut the text at the NUL and store the rest silently.
        if (value.typeId() == QMetaType::QString && value.toString().contains(QChar(u'\0')))
            throw Failure(QStringLiteral("입력한 내용에 저장할 수 없는 문자(NUL)가 들어 있습니다. "
                                         "그 문자를 지우고 다시 해 주세요."));
        bound.values.append(value);
    }
    return bound;
}

void Query::run(bool expectRows) {
    refuseWhileWalking(name_);
    Close();
    BusyScope busy(hourglass_ && connection_.hourglass());
    std::unique_ptr<ResultCursor> cursor;
    try {
        const Placed& statement = placed();
        connection_.ensureOpen();
        if (!statement.useDatabase.isEmpty())
            connection_.useDatabase(statement.useDatabase);
        if (statement.sql.trimmed().isEmpty()) {
            if (expectRows)
                throw Failure(QStringLiteral("이 문장은 행을 돌려주지 않습니다."));
            return;
        }
        cursor = connection_.backend().execute(bind(statement), expectRows);
        if (!expectRows)
            return;
        // The embedded store runs the statement at its first row.
        eof_ = !cursor->next();
    } catch (Failure& error) {
        error.during(statementStep());
        throw;
    }
    fieldNames_ = cursor->fieldNames();
    // The first of equal names wins.
    for (int i = static_cast<int>(fieldNames_.size()) - 1; i >= 0; --i)
        fieldIndex_.insert(fieldNames_[i].toUpper(), i);
    cursor_ = std::move(cursor);
}

void Query::Open() {
    run(true);
}

void Query::ExecSQL() {
    run(false);
}

void Query::Next() {
    if (Eof())
        return;
    try {
        eof_ = !cursor_->next();
    } catch (Failure& error) {
        error.during(statementStep());
        throw;
    }
}

int Query::RecordCount() {
    if (!cursor_)
        return 0;
    if (!recordCount_)
        recordCount_ = cursor_->count();
    return *recordCount_;
}

int Query::fieldIndex(const QString& name) const {
    const auto exact = exactIndex_.constFind(name);
    if (exact != exactIndex_.constEnd())
        return *exact;
    const int index = fieldIndex_.value(name.toUpper(), -1);
    if (index >= 0)
        exactIndex_.insert(name, index);
    return index;
}

QStringList Query::FieldNames() const {
    return fieldNames_;
}

QueryField Query::FieldByName(const QString& name) const {
    return Field(FieldIndex(name));
}

int Query::FieldIndex(const QString& name) const {
    const int index = fieldIndex(name);
    if (index < 0)
        throw failure(QStringLiteral("%1: 필드를 찾을 수 없습니다").arg(name));
    return index;
}

QueryField Query::Field(int index) const {
    if (Eof())
        throw failure(QStringLiteral("%1: 현재 행이 없습니다").arg(fieldNames_.value(index)));
    return QueryField(*cursor_, index);
}

QString SqlIdentifier(const QString& name) {
    // \A and \z: "$" would also match before a final line break and let "ABC\n" through.
    static const QRegularExpression plain(QStringLiteral("\\A[A-Za-z_][A-Za-z0-9_]*\\z"));
    if (!plain.match(name).hasMatch())
        throw Failure(
            QStringLiteral("\"%1\"은(는) 올바른 열 또는 테이블 이름이 아닙니다").arg(name));
    return name;
}

SqlObjectName SqlObjectName::Of(const QString& name) {
    // Up to three parts (database, schema, object), each a plain name of letters of any
    // script, digits and "_", or a bracketed one that may also hold blanks.
    static const QString part = QStringLiteral("[\\p{L}_][\\p{L}\\p{Nd}_]*");
    static const QString inBrackets = QStringLiteral("[\\p{L}\\p{Nd}_][\\p{L}\\p{Nd}_ ]*");
    static const QRegularExpression qualified(
        QStringLiteral("\\A(?:(?:%1|\\[%2\\])\\.){0,2}(?:%1|\\[(%2)\\])\\z").arg(part, inBrackets));
    const QRegularExpressionMatch match = qualified.match(name);
    if (!match.hasMatch())
        throw Failure(
            QStringLiteral("\"%1\"은(는) 올바른 열 또는 테이블 이름이 아닙니다").arg(name));
    SqlObjectName result;
    result.sql = name;
    const QString bracketed = match.captured(1);
    result.field = bracketed.isEmpty() ? name.mid(name.lastIndexOf(u'.') + 1) : bracketed;
    result.parameter = result.field;
    result.parameter.replace(u' ', u'_');
    if (!IsNameStart(result.parameter[0]))
        result.parameter.prepend(u'_');
    return result;
}
