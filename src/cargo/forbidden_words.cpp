#include "cargo/forbidden_words.h"

#include "core/query.h"

ForbiddenWordCheck CheckForbiddenWords(Query& query, const QString& text) {
    return FindForbiddenWord(ReadForbiddenWords(query), text);
}

QStringList ReadForbiddenWords(Query& query) {
    query.SetSQL(kForbiddenWords);
    query.Open();
    QStringList words;
    const int wordColumn = query.FieldIndex(QStringLiteral("FNAME"));
    query.ForEachRow([&] { words.append(query.Field(wordColumn).AsString()); });
    query.Close();
    return words;
}

ForbiddenWordCheck FindForbiddenWord(const QStringList& words, const QString& text) {
    for (const QString& word : words)
        if (!word.isEmpty() && text.contains(word, Qt::CaseSensitive))
            return {true, word};
    return {};
}

QString ForbiddenWordMessage(const QString& word) {
    return QStringLiteral("화물정보에 [") + word +
           QStringLiteral("] 금지어가 포함되어 차주전송할 수 없습니다.\r(영문의 경우 대소문자 "
                          "구분합니다.)\r확인 부탁 드립니다.");
}
