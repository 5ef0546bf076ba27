#include "cargo/forbidden_words.h"

#include "core/query.h"

ForbiddenWordCheck CheckForbiddenWords(Query& query, const QString& text) {
    query.SetSQL(kForbiddenWords);
    query.Open();
    ForbiddenWordCheck check;
    const int wordColumn = query.FieldIndex(QStringLiteral("FNAME"));
    query.ForEachRow([&] {
        const QString word = query.Field(wordColumn).AsString();
        if (!word.isEmpty() && text.contains(word, Qt::CaseSensitive)) {
            check = {true, word};
            return false;
        }
        return true;
    });
    query.Close();
    return check;
}

QString ForbiddenWordMessage(const QString& word) {
    return QStringLiteral("화물정보에 [") + word +
           QStringLiteral("] 금지어가 포함되어 차주전송할 수 없습니다.\r(영문의 경우 대소문자 "
                          "구분합니다.)\r확인 부탁 드립니다.");
}
