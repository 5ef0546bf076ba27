#include "core/sql_dialect.h"

#include "platform/failure.h"

#include <QList>
#include <QRegularExpression>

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

[[noreturn]] void Refuse(const QString& why, const QString& tsql) {
    throw Failure(QStringLiteral("내장 저장소에서 실행할 수 없는 문장입니다 (%1): %2")
                      .arg(why, tsql.simplified()));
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

class EmbeddedDialect : public SqlDialect {
public:
    TranslatedStatement translate(const QString& tsql) const override {
        TranslatedStatement statement = SplitUse(tsql);
        statement.sql = translateStatement(statement.sql);
        return statement;
    }

private:
    static QString translateStatement(const QString& tsql) {
        QList<Token> tokens = Tokenize(tsql);
        dropSchemaPrefixes(tokens);
        if (const qsizetype first = NextSolid(tokens, 0);
            first >= 0 && (tokens[first].isWord("EXEC") || tokens[first].isWord("EXECUTE")))
            return translateExec(tokens, first, tsql);
        const QString limit = takeTop(tokens, tsql);
        dropTableHints(tokens, tsql);
        mapFunctions(tokens, tsql);
        QString sql = Join(tokens).trimmed();
        if (!limit.isEmpty()) {
            while (sql.endsWith(u';'))
                sql.chop(1);
            sql += QStringLiteral(" LIMIT ") + limit;
        }
        return sql;
    }

    // "DBO.NAME" and "dbo.NAME" name the same routine as "NAME" in the embedded store.
    static void dropSchemaPrefixes(QList<Token>& tokens) {
        for (qsizetype i = 0; i + 1 < tokens.size(); ++i)
            if (tokens[i].isWord("dbo") && tokens[i + 1].isSymbol(u'.'))
                tokens.remove(i, 2);
    }

    // "EXEC SMS_SEND_MULTI a, b, c, d" becomes a call of the registered routine.
    static QString translateExec(const QList<Token>& tokens, qsizetype exec, const QString& tsql) {
        const qsizetype procedure = NextSolid(tokens, exec + 1);
        if (procedure < 0 || !tokens[procedure].isWord("SMS_SEND_MULTI"))
            Refuse(QStringLiteral("알 수 없는 프로시저"), tsql);
        QString arguments = Join(tokens, procedure + 1).trimmed();
        while (arguments.endsWith(u';'))
            arguments.chop(1);
        return QStringLiteral("SELECT SMS_SEND_MULTI(") + arguments + u')';
    }

    // Removes "TOP n" after the first SELECT and answers n, to be appended as LIMIT.
    static QString takeTop(QList<Token>& tokens, const QString& tsql) {
        QString limit;
        bool seenSelect = false;
        for (qsizetype i = 0; i < tokens.size(); ++i) {
            if (!tokens[i].isWord("TOP")) {
                if (tokens[i].isWord("SELECT"))
                    seenSelect = true;
                continue;
            }
            qsizetype previous = i - 1;
            while (previous >= 0 && tokens[previous].kind == Token::Space)
                --previous;
            const bool afterFirstSelect =
                limit.isEmpty() && previous >= 0 &&
                (tokens[previous].isWord("SELECT") || tokens[previous].isWord("DISTINCT")) &&
                seenSelect && countSelects(tokens, previous) == 1;
            if (!afterFirstSelect)
                Refuse(QStringLiteral("하위 질의 안의 TOP"), tsql);
            qsizetype count = NextSolid(tokens, i + 1);
            qsizetype end = count;
            const bool parenthesised = count >= 0 && tokens[count].isSymbol(u'(');
            if (parenthesised) {
                count = NextSolid(tokens, count + 1);
                end = count >= 0 ? NextSolid(tokens, count + 1) : -1;
                if (end < 0 || !tokens[end].isSymbol(u')'))
                    Refuse(QStringLiteral("행 수가 없는 TOP"), tsql);
            }
            if (count < 0 || tokens[count].kind != Token::Number ||
                tokens[count].text.contains(u'.'))
                Refuse(QStringLiteral("행 수가 없는 TOP"), tsql);
            limit = tokens[count].text;
            tokens.remove(i, end - i + 1);
            --i;
        }
        return limit;
    }

    static int countSelects(const QList<Token>& tokens, qsizetype upTo) {
        int selects = 0;
        for (qsizetype i = 0; i <= upTo; ++i)
            if (tokens[i].isWord("SELECT"))
                ++selects;
        return selects;
    }

    // "WITH (NOLOCK)" after a table name means nothing to the embedded store.
    static void dropTableHints(QList<Token>& tokens, const QString& tsql) {
        for (qsizetype i = 0; i < tokens.size(); ++i) {
            if (!tokens[i].isWord("WITH"))
                continue;
            const qsizetype open = NextSolid(tokens, i + 1);
            if (open < 0 || !tokens[open].isSymbol(u'('))
                continue; // a common table expression
            const qsizetype hint = NextSolid(tokens, open + 1);
            const qsizetype close = hint >= 0 ? NextSolid(tokens, hint + 1) : -1;
            if (hint < 0 || !tokens[hint].isWord("NOLOCK") || close < 0 ||
                !tokens[close].isSymbol(u')'))
                Refuse(QStringLiteral("테이블 힌트"), tsql);
            tokens.remove(i, close - i + 1);
            --i;
        }
    }

    static void mapFunctions(QList<Token>& tokens, const QString& tsql) {
        static const QStringList unsupported = {
            QStringLiteral("GETDATE"),   QStringLiteral("CONVERT"),
            QStringLiteral("DATEADD"),   QStringLiteral("DATEDIFF"),
            QStringLiteral("CHARINDEX"), QStringLiteral("STUFF"),
            QStringLiteral("NEWID"),     QStringLiteral("SCOPE_IDENTITY"),
            QStringLiteral("DATEPART")};
        for (qsizetype i = 0; i < tokens.size(); ++i) {
            Token& token = tokens[i];
            if (token.kind != Token::Word)
                continue;
            if (token.text.startsWith(u'@') || token.text.startsWith(u'#'))
                Refuse(QStringLiteral("변수와 임시 테이블"), tsql);
            const qsizetype next = NextSolid(tokens, i + 1);
            // N'text': a national character literal is a plain literal here.
            if (token.text.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0 &&
                i + 1 < tokens.size() && tokens[i + 1].kind == Token::String) {
                tokens.remove(i);
                continue;
            }
            const bool call = next >= 0 && tokens[next].isSymbol(u'(');
            if (!call) {
                if (token.isWord("GO"))
                    Refuse(QStringLiteral("배치 구분자"), tsql);
                continue;
            }
            if (token.isWord("ISNULL"))
                token.text = QStringLiteral("IFNULL");
            else if (token.isWord("LEN"))
                token.text = QStringLiteral("LENGTH");
            else if (unsupported.contains(token.text.toUpper()))
                Refuse(token.text + QStringLiteral("()"), tsql);
        }
    }
};

} // namespace

std::unique_ptr<SqlDialect> SqlDialect::SqlServer() {
    return std::make_unique<SqlServerDialect>();
}

std::unique_ptr<SqlDialect> SqlDialect::Embedded() {
    return std::make_unique<EmbeddedDialect>();
}

std::unique_ptr<SqlDialect> SqlDialect::NativeSqlite() {
    return std::make_unique<NativeSqliteDialect>();
}
