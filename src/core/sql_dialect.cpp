#include "core/sql_dialect.h"

#include "platform/failure.h"

#include <QList>
#include <QRegularExpression>
#include <algorithm>
#include <iterator>

namespace {

struct Token {
    enum Kind { Word, String, Number, Parameter, Space, Symbol } kind;
    QString text;

    bool isWord(const char* word) const {
        return kind == Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(QChar c) const { return kind == Symbol && text == c; }
};

bool IsWordStart(QChar c) {
    return c.isLetter() || c == u'_' || c == u'@' || c == u'#';
}

bool IsWordPart(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}

QList<Token> Tokenize(const QString& text) {
    QList<Token> tokens;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text[i];
        qsizetype j = i + 1;
        Token::Kind kind = Token::Symbol;
        if (c.isSpace()) {
            while (j < n && text[j].isSpace())
                ++j;
            kind = Token::Space;
        } else if (c == u'\'') {
            // A string literal; '' inside it is a quote.
            while (j < n) {
                if (text[j] == u'\'') {
                    if (j + 1 < n && text[j + 1] == u'\'') {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            kind = Token::String;
        } else if (c == u':' && i + 1 < n && IsWordStart(text[i + 1])) {
            while (j < n && IsWordPart(text[j]))
                ++j;
            kind = Token::Parameter;
        } else if (IsWordStart(c)) {
            while (j < n && IsWordPart(text[j]))
                ++j;
            kind = Token::Word;
        } else if (c.isDigit()) {
            while (j < n && (text[j].isDigit() || text[j] == u'.'))
                ++j;
            kind = Token::Number;
        }
        tokens.append({kind, text.mid(i, j - i)});
        i = j;
    }
    return tokens;
}

// Index of the next token that is not white space, from `from` on; -1 when none.
qsizetype NextSolid(const QList<Token>& tokens, qsizetype from) {
    for (qsizetype i = from; i < tokens.size(); ++i)
        if (tokens[i].kind != Token::Space)
            return i;
    return -1;
}

QString Join(const QList<Token>& tokens, qsizetype from = 0) {
    QString text;
    for (qsizetype i = from; i < tokens.size(); ++i)
        text += tokens[i].text;
    return text;
}

// Splits off a leading "Use <database>".
TranslatedStatement SplitUse(const QString& tsql) {
    const QList<Token> tokens = Tokenize(tsql);
    const qsizetype first = NextSolid(tokens, 0);
    if (first < 0 || !tokens[first].isWord("Use"))
        return {QString(), tsql};
    const qsizetype name = NextSolid(tokens, first + 1);
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (name < 0 || tokens[name].kind != Token::Word ||
        !identifier.match(tokens[name].text).hasMatch())
        throw Failure(
            QStringLiteral("Use: 데이터베이스 이름이 필요합니다: %1").arg(tsql.simplified()));
    qsizetype rest = name + 1;
    if (const qsizetype semicolon = NextSolid(tokens, rest);
        semicolon >= 0 && tokens[semicolon].isSymbol(u';'))
        rest = semicolon + 1;
    return {tokens[name].text, Join(tokens, rest).trimmed()};
}

class SqlServerDialect : public SqlDialect {
public:
    TranslatedStatement translate(const QString& tsql) const override {
        TranslatedStatement statement = SplitUse(tsql);
        // SQL Server runs the whole batch itself, the "Use" included.
        statement.sql = tsql;
        return statement;
    }
};

class NativeSqliteDialect : public SqlDialect {
public:
    TranslatedStatement translate(const QString& tsql) const override { return {QString(), tsql}; }
};

// What a translating dialect does differently per backend.
struct TargetRules {
    const char* storeName;   // for the refusal's message
    const char* isNull;      // ISNULL(
    const char* length;      // LEN(
    const char* routinePath; // what stands before a routine's name: "" or "dbo."
    bool keepSchemaPrefix;   // "DBO.F(" stays as written
    bool caseBlindLike;      // LIKE compares without regard to case, as the service's server does
    bool likeEscapesNothing; // a backslash in a LIKE pattern is a character, as on the server
    bool textPlus;           // "+" beside a text literal joins texts ("||")
    bool bracketNames;       // "[Name]" is a name
    bool emptyTextNames;     // "name <> ''" compares the name's text, whatever its type
    bool nullsLowest;        // ORDER BY puts NULL first ascending and last descending
};

constexpr TargetRules kEmbeddedRules{"내장 저장소", "IFNULL", "LENGTH", "",    false, false,
                                     false,         false,    false,    false, false};
constexpr TargetRules kPostgresRules{"PostgreSQL", "COALESCE", "length", "dbo.", true, true,
                                     true,         true,       true,     true,   true};

// What "INFORMATION_SCHEMA.TABLES" reads on each target: the working database's own tables and
// views by TABLE_NAME, as on SQL Server, without the system's catalogs.
constexpr const char* kEmbeddedOwnTables =
    "(Select name As TABLE_NAME From sqlite_master Where type In ('table', 'view') "
    "And substr(name, 1, 7) <> 'sqlite_') As INFORMATION_SCHEMA_TABLES";
constexpr const char* kPostgresOwnTables =
    "(Select table_name As TABLE_NAME From information_schema.tables "
    "Where table_schema = Any (current_schemas(false)) "
    "And table_schema Not In ('pg_catalog', 'information_schema')) As INFORMATION_SCHEMA_TABLES";

// Turns T-SQL into the target's SQL in one pass over the tokens, so that the work grows with
// the statement's length.
class TranslatingDialect : public SqlDialect {
public:
    TranslatingDialect(const TargetRules& rules, const char* ownTables)
        : rules_(rules), ownTables_(ownTables) {}

    TranslatedStatement translate(const QString& tsql) const override {
        TranslatedStatement statement = SplitUse(tsql);
        statement.sql = Translation(rules_, ownTables_, statement.sql).run();
        return statement;
    }

private:
    class Translation {
    public:
        Translation(const TargetRules& rules, const char* ownTables, const QString& tsql)
            : rules_(rules), ownTables_(ownTables), tsql_(tsql), in_(Tokenize(tsql)) {}

        QString run() {
            if (const qsizetype first = NextSolid(in_, 0);
                first >= 0 && (in_[first].isWord("EXEC") || in_[first].isWord("EXECUTE")))
                return exec(first);
            out_.reserve(in_.size());
            for (qsizetype i = 0; i < in_.size(); ++i) {
                if (likeDepth_ >= 0 && endsLikePattern(in_[i]))
                    endLikePattern(in_[i].isWord("ESCAPE"));
                i = step(i);
            }
            if (likeDepth_ >= 0)
                endLikePattern(false);
            endOrderItem();
            QString sql = Join(out_).trimmed();
            if (!limit_.isEmpty()) {
                while (sql.endsWith(u';'))
                    sql.chop(1);
                sql += QStringLiteral(" LIMIT ") + limit_;
            }
            return sql;
        }

    private:
        [[noreturn]] void refuse(const QString& why) const {
            throw Failure(QStringLiteral("%1에서 실행할 수 없는 문장입니다 (%2): %3")
                              .arg(QString::fromUtf8(rules_.storeName), why, tsql_.simplified()));
        }

        // The last token written that is not white space; null when none.
        const Token* previousSolid() const {
            for (auto token = out_.crbegin(); token != out_.crend(); ++token)
                if (token->kind != Token::Space)
                    return &*token;
            return nullptr;
        }

        // Handles the token at `i` (and any it consumes); answers the last index consumed.
        qsizetype step(qsizetype i) {
            const Token& token = in_[i];
            switch (token.kind) {
            case Token::Word:
                return word(i);
            case Token::Symbol:
                return symbol(i);
            case Token::String:
                if (rules_.emptyTextNames && token.text == QLatin1String("''"))
                    nameAsText();
                out_.append(token);
                return i;
            default:
                out_.append(token);
                return i;
            }
        }

        qsizetype word(qsizetype i) {
            const Token& token = in_[i];
            const qsizetype next = NextSolid(in_, i + 1);
            if (token.isWord("dbo") && i + 1 < in_.size() && in_[i + 1].isSymbol(u'.')) {
                // The routines live in schema dbo on a server and under their bare names in
                // the embedded store; the tables are the database's own everywhere.
                const qsizetype name = i + 2;
                const qsizetype after = NextSolid(in_, name + 1);
                const bool routine = name < in_.size() && after >= 0 && in_[after].isSymbol(u'(');
                if (!rules_.keepSchemaPrefix || !routine)
                    return i + 1;
                out_.append({Token::Word, QStringLiteral("dbo")});
                out_.append(in_[i + 1]);
                return i + 1;
            }
            if (token.isWord("INFORMATION_SCHEMA") && i + 2 < in_.size() &&
                in_[i + 1].isSymbol(u'.') && in_[i + 2].isWord("TABLES")) {
                out_.append({Token::Word, QString::fromLatin1(ownTables_)});
                return i + 2;
            }
            if (token.isWord("SELECT"))
                ++selects_;
            if (rules_.nullsLowest && orderWord(token))
                return i;
            if (token.isWord("TOP"))
                return top(i);
            if (token.isWord("WITH") && next >= 0 && in_[next].isSymbol(u'('))
                return tableHint(next);
            if (token.text.startsWith(u'@') || token.text.startsWith(u'#'))
                refuse(QStringLiteral("변수와 임시 테이블"));
            // N'text': a national character literal is a plain literal here.
            if (token.text.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0 &&
                i + 1 < in_.size() && in_[i + 1].kind == Token::String)
                return i;
            if (token.isWord("LIKE")) {
                out_.append(rules_.caseBlindLike ? Token{Token::Word, QStringLiteral("ILIKE")}
                                                 : token);
                if (rules_.likeEscapesNothing)
                    likeDepth_ = depth_;
                return i;
            }
            const bool call = next >= 0 && in_[next].isSymbol(u'(');
            if (!call) {
                if (token.isWord("GO"))
                    refuse(QStringLiteral("배치 구분자"));
                out_.append(token);
                return i;
            }
            static const QStringList unsupported = {
                QStringLiteral("GETDATE"),   QStringLiteral("CONVERT"),
                QStringLiteral("DATEADD"),   QStringLiteral("DATEDIFF"),
                QStringLiteral("CHARINDEX"), QStringLiteral("STUFF"),
                QStringLiteral("NEWID"),     QStringLiteral("SCOPE_IDENTITY"),
                QStringLiteral("DATEPART")};
            if (token.isWord("ISNULL"))
                out_.append({Token::Word, QString::fromLatin1(rules_.isNull)});
            else if (token.isWord("LEN"))
                out_.append({Token::Word, QString::fromLatin1(rules_.length)});
            else if (unsupported.contains(token.text.toUpper()))
                refuse(token.text + QStringLiteral("()"));
            else
                out_.append(token);
            return i;
        }

        qsizetype symbol(qsizetype i) {
            const Token& token = in_[i];
            if (rules_.bracketNames && token.isSymbol(u'['))
                return bracketName(i);
            if (token.isSymbol(u'(')) {
                ++depth_;
            } else if (token.isSymbol(u')')) {
                if (depth_ == orderDepth_) {
                    endOrderItem();
                    orderDepth_ = -1;
                }
                --depth_;
            } else if (token.isSymbol(u',') && depth_ == orderDepth_) {
                endOrderItem();
                orderItemDone_ = false;
            }
            if (rules_.textPlus && token.isSymbol(u'+')) {
                const Token* before = previousSolid();
                const qsizetype after = NextSolid(in_, i + 1);
                if ((before && before->kind == Token::String) ||
                    (after >= 0 && in_[after].kind == Token::String) ||
                    (after >= 0 &&
                     in_[after].text.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0 &&
                     after + 1 < in_.size() && in_[after + 1].kind == Token::String)) {
                    out_.append({Token::Symbol, QStringLiteral("||")});
                    return i;
                }
            }
            out_.append(token);
            return i;
        }

        // PostgreSQL reads a backslash in a LIKE pattern as its escape (so "C:\temp" finds
        // "C:temp"); the service's server and the embedded store take it as a character. The
        // pattern ends at the first word or symbol that cannot be part of it, and gets
        // "ESCAPE ''" unless it names an escape of its own.
        bool endsLikePattern(const Token& token) const {
            static const char* const ends[] = {"AND",   "OR",     "THEN",  "WHEN",   "ELSE",
                                               "END",   "ORDER",  "GROUP", "HAVING", "LIMIT",
                                               "UNION", "ESCAPE", "FROM",  "WHERE"};
            if (token.kind == Token::Word)
                return std::any_of(std::begin(ends), std::end(ends),
                                   [&](const char* end) { return token.isWord(end); });
            return (token.isSymbol(u')') && depth_ == likeDepth_) ||
                   (token.isSymbol(u',') && depth_ == likeDepth_) || token.isSymbol(u';');
        }
        void endLikePattern(bool escapeNamed) {
            likeDepth_ = -1;
            if (escapeNamed)
                return;
            qsizetype at = out_.size();
            while (at > 0 && out_[at - 1].kind == Token::Space)
                --at;
            out_.insert(at, {Token::Word, QStringLiteral(" ESCAPE ''")});
        }

        // SQL Server reads '' as 0 beside a number ("a.ZEVNUM <> ''"); PostgreSQL refuses to
        // read it as a number. A name that must differ from the empty text is compared as
        // text: the same for text columns, and true for every number but 0. ("=" is left
        // alone: it also assigns, and a number equal to '' is no question anyone asks.)
        void nameAsText() {
            qsizetype at = out_.size() - 1;
            const auto skipSpace = [&] {
                while (at >= 0 && out_[at].kind == Token::Space)
                    --at;
            };
            skipSpace();
            if (at < 1 || !((out_[at].isSymbol(u'>') && out_[at - 1].isSymbol(u'<')) ||
                            (out_[at].isSymbol(u'=') && out_[at - 1].isSymbol(u'!'))))
                return;
            at -= 2;
            skipSpace();
            if (at >= 0 && out_[at].kind == Token::Word && !out_[at].isWord("AND") &&
                !out_[at].isWord("OR") && !out_[at].isWord("WHERE"))
                out_.insert(at + 1, {Token::Symbol, QStringLiteral("::text")});
        }

        // SQL Server orders NULL below every value; PostgreSQL above. Each ORDER BY item gets
        // the place of NULL that the service's server gives it.
        bool orderWord(const Token& token) {
            if (token.isWord("BY")) {
                const Token* before = previousSolid();
                if (before && before->isWord("ORDER")) {
                    orderDepth_ = depth_;
                    orderItemDone_ = false;
                    orderDescending_ = false;
                }
                return false;
            }
            if (depth_ != orderDepth_)
                return false;
            if (token.isWord("ASC") || token.isWord("DESC")) {
                out_.append(token);
                orderDescending_ = token.isWord("DESC");
                endOrderItem();
                return true;
            }
            if (token.isWord("OFFSET") || token.isWord("FOR")) {
                endOrderItem();
                orderDepth_ = -1;
            }
            return false;
        }
        void endOrderItem() {
            if (!rules_.nullsLowest || orderDepth_ != depth_ || orderItemDone_)
                return;
            out_.append({Token::Space, QStringLiteral(" ")});
            out_.append({Token::Word, orderDescending_ ? QStringLiteral("NULLS LAST")
                                                       : QStringLiteral("NULLS FIRST")});
            orderItemDone_ = true;
            orderDescending_ = false;
        }

        // "[Name]" is the name itself; anything else inside brackets is refused.
        // A name of several words ("[구분 이름]") is quoted, and so kept as written.
        qsizetype bracketName(qsizetype open) {
            qsizetype close = open + 1;
            QString words;
            while (close < in_.size() && !in_[close].isSymbol(u']')) {
                const Token::Kind kind = in_[close].kind;
                if (kind != Token::Word && kind != Token::Space && kind != Token::Number)
                    refuse(QStringLiteral("대괄호 이름"));
                words += in_[close].text;
                ++close;
            }
            if (close >= in_.size() || words.trimmed().isEmpty())
                refuse(QStringLiteral("대괄호 이름"));
            if (close == open + 2 && in_[open + 1].kind == Token::Word)
                out_.append(in_[open + 1]);
            else
                out_.append({Token::Word, u'"' + words + u'"'});
            return close;
        }

        // "TOP n" right after the first SELECT becomes a LIMIT at the end.
        qsizetype top(qsizetype i) {
            const Token* before = previousSolid();
            const bool afterFirstSelect =
                limit_.isEmpty() && before &&
                (before->isWord("SELECT") || before->isWord("DISTINCT")) && selects_ == 1;
            if (!afterFirstSelect)
                refuse(QStringLiteral("하위 질의 안의 TOP"));
            qsizetype count = NextSolid(in_, i + 1);
            qsizetype end = count;
            if (count >= 0 && in_[count].isSymbol(u'(')) {
                count = NextSolid(in_, count + 1);
                end = count >= 0 ? NextSolid(in_, count + 1) : -1;
                if (end < 0 || !in_[end].isSymbol(u')'))
                    refuse(QStringLiteral("행 수가 없는 TOP"));
            }
            if (count < 0 || in_[count].kind != Token::Number || in_[count].text.contains(u'.'))
                refuse(QStringLiteral("행 수가 없는 TOP"));
            limit_ = in_[count].text;
            return end;
        }

        // "WITH (NOLOCK)" after a table name means nothing to these stores.
        qsizetype tableHint(qsizetype open) {
            const qsizetype hint = NextSolid(in_, open + 1);
            const qsizetype close = hint >= 0 ? NextSolid(in_, hint + 1) : -1;
            if (hint < 0 || !in_[hint].isWord("NOLOCK") || close < 0 || !in_[close].isSymbol(u')'))
                refuse(QStringLiteral("테이블 힌트"));
            return close;
        }

        // "EXEC SMS_SEND_MULTI a, b, c, d" becomes a call of the routine.
        QString exec(qsizetype exec) const {
            const qsizetype procedure = NextSolid(in_, exec + 1);
            if (procedure < 0 || !in_[procedure].isWord("SMS_SEND_MULTI"))
                refuse(QStringLiteral("알 수 없는 프로시저"));
            QString arguments = Join(in_, procedure + 1).trimmed();
            while (arguments.endsWith(u';'))
                arguments.chop(1);
            return QStringLiteral("SELECT ") + QString::fromLatin1(rules_.routinePath) +
                   QStringLiteral("SMS_SEND_MULTI(") + arguments + u')';
        }

        const TargetRules& rules_;
        const char* ownTables_;
        const QString& tsql_;
        const QList<Token> in_;
        QList<Token> out_;
        QString limit_;
        int selects_ = 0;
        int depth_ = 0;       // parentheses open at this point
        int orderDepth_ = -1; // the depth of the ORDER BY being read; -1 outside one
        int likeDepth_ = -1;  // the depth of the LIKE pattern being read; -1 outside one
        bool orderItemDone_ = false;
        bool orderDescending_ = false;
    };

    const TargetRules& rules_;
    const char* ownTables_;
};

} // namespace

std::unique_ptr<SqlDialect> SqlDialect::SqlServer() {
    return std::make_unique<SqlServerDialect>();
}

std::unique_ptr<SqlDialect> SqlDialect::Embedded() {
    return std::make_unique<TranslatingDialect>(kEmbeddedRules, kEmbeddedOwnTables);
}

std::unique_ptr<SqlDialect> SqlDialect::Postgres() {
    return std::make_unique<TranslatingDialect>(kPostgresRules, kPostgresOwnTables);
}

std::unique_ptr<SqlDialect> SqlDialect::NativeSqlite() {
    return std::make_unique<NativeSqliteDialect>();
}
