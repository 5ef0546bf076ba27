#pragma once

#include "core/sql_statement.h"

#include <QString>
#include <QStringList>

class Query;

inline const SqlStatement kForbiddenWords{QStringLiteral("forbidden_words"),
                                          {QStringLiteral("Select * From ForbiddenCode")}};

// The first forbidden word (table ForbiddenCode, in the server's row order) that occurs in the
// text exactly as written (letter case counts, nothing trimmed); empty word when none does.
struct ForbiddenWordCheck {
    bool Found = false;
    QString Word;
};
ForbiddenWordCheck CheckForbiddenWords(Query& query, const QString& text);

// The forbidden words in the table's row order, read once for many texts.
QStringList ReadForbiddenWords(Query& query);
// The first of the words that occurs in the text, as CheckForbiddenWords finds it.
ForbiddenWordCheck FindForbiddenWord(const QStringList& words, const QString& text);

// The message shown when the cargo text holds a forbidden word.
QString ForbiddenWordMessage(const QString& word);
