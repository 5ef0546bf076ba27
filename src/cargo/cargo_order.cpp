#include "cargo_order.h"

#include "pick_combo.h"
#include "query.h"

namespace CargoOrder {

QString ComposeTime(const QString& amPm, const QString& hour, bool halfPast) {
    return amPm + hour + (halfPast ? QStringLiteral("30분") : QString());
}

QString Schedule(const QString& day, const QString& time) {
    return day + u'-' + time;
}

QString Place(const QString& place, const QString& waypoint) {
    return place + u' ' + waypoint;
}

QString LoadKind(const QString& kind, const QString& width) {
    return kind == QStringLiteral("혼적") ? kind + u'-' + width : kind;
}

QString CargoText(const QString& orderKind, const QString& information) {
    return orderKind + u'/' + information;
}

void FillSearchFields(PickCombo& combo) {
    const std::pair<const char*, const char*> fields[] = {{"전체", ""},
                                                          {"상차일자", "WSD_DATE"},
                                                          {"발주처", "CU_NAME"},
                                                          {"상차지", "WSD_LOADAREA"},
                                                          {"하차지", "WSD_QUITAREA"},
                                                          {"화물정보", "WSD_BIGO"},
                                                          {"주선사상호   ", "SU_NAME"},
                                                          {"주선사전화   ", "SU_TEL"}};
    combo.clearEntries();
    for (const auto& [caption, field] : fields)
        combo.addEntry(QString::fromUtf8(caption), QString::fromLatin1(field));
}

} // namespace CargoOrder

ForbiddenWordCheck CheckForbiddenWords(Query& query, const QString& text) {
    query.SetSQL({QStringLiteral("Select * From ForbiddenCode")});
    query.Open();
    ForbiddenWordCheck check;
    for (; !query.Eof(); query.Next()) {
        const QString word = query.FieldByName(QStringLiteral("FNAME")).AsString();
        if (!word.isEmpty() && text.contains(word, Qt::CaseSensitive)) {
            check = {true, word};
            break;
        }
    }
    query.Close();
    return check;
}

QString ForbiddenWordMessage(const QString& word) {
    return QStringLiteral("화물정보에 [") + word +
           QStringLiteral("] 금지어가 포함되어 차주전송할 수 없습니다.\r(영문의 경우 대소문자 "
                          "구분합니다.)\r확인 부탁 드립니다.");
}
