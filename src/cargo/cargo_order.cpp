#include "cargo/cargo_order.h"

#include "cargo/order_store.h"
#include "core/column_lengths.h"

#include <QDate>
#include <QHash>

namespace {

// Leading and trailing blanks and control characters removed.
QString TrimControl(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start].unicode() <= 0x20)
        ++start;
    while (end > start && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(start, end - start);
}

// A date as the stores keep it, "YYYY-MM-DD", of a day that exists.
bool IsRealDate(const QString& text) {
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return date.isValid() && date.toString(QStringLiteral("yyyy-MM-dd")) == text;
}

// The name a person knows a column by, for a text that is too long.
QString Caption(const char* column) {
    static const QHash<QString, QString> captions{
        {QStringLiteral("CU_NAME"), QStringLiteral("발주처")},
        {QStringLiteral("WSD_LoadArea_Tel"), QStringLiteral("상차지전화")},
        {QStringLiteral("WSD_LoadArea"), QStringLiteral("상차지주소")},
        {QStringLiteral("WSD_LoadArea2"), QStringLiteral("상차 경유지")},
        {QStringLiteral("WSD_QuitArea"), QStringLiteral("하차지주소")},
        {QStringLiteral("WSD_QuitArea2"), QStringLiteral("하차 경유지")}};
    const QString name = QString::fromLatin1(column);
    return captions.value(name, name);
}

// What the truck record's integer AMOUNT, which a posting fills from the charge, can hold.
constexpr double kLargestCharge = 2147483647.0;

} // namespace

QString CargoOrder::ComposeTime(const QString& amPm, const QString& hour, bool halfPast) {
    return amPm + hour + (halfPast ? QStringLiteral("30분") : QString());
}

QString CargoOrder::Schedule(const QString& day, const QString& time) {
    return day + u'-' + time;
}

QString CargoOrder::Place(const QString& place, const QString& waypoint) {
    return place + u' ' + waypoint;
}

QString CargoOrder::LoadKind(const QString& kind, const QString& width) {
    return kind == QStringLiteral("혼적") ? kind + u'-' + width : kind;
}

QString CargoOrder::CargoText(const QString& orderKind, const QString& information) {
    return orderKind + u'/' + information;
}

std::optional<OrderCheck> ValidateOrder(const CargoOrder& order) {
    const std::pair<const QString*, OrderCheck> required[] = {
        {&order.WSD_LoadArea_Tel,
         {QStringLiteral("상차지전화를 입력해 주세요"), QStringLiteral("WSD_LoadArea_Tel")}},
        {&order.WSD_LoadArea,
         {QStringLiteral("상차지주소를 입력해 주세요"), QStringLiteral("WSD_LoadArea")}},
        {&order.WSD_QuitArea,
         {QStringLiteral("하차지주소를 입력해 주세요"), QStringLiteral("WSD_QuitArea")}},
        {&order.WSD_BIGO,
         {QStringLiteral("화물정보를 입력해 주세요"), QStringLiteral("WSD_BIGO")}}};
    for (const auto& [text, check] : required)
        if (TrimControl(*text).isEmpty())
            return check;
    if (order.WSD_AMT == 0)
        return OrderCheck{QStringLiteral("화주운임을 입력해 주세요"), QStringLiteral("WSD_AMT")};
    if (!(order.WSD_AMT > 0 && order.WSD_AMT <= kLargestCharge))
        return OrderCheck{
            QStringLiteral("화주운임은 0보다 크고 2,147,483,647 이하인 금액이어야 합니다"),
            QStringLiteral("WSD_AMT")};
    const std::pair<const QString*, OrderCheck> dates[] = {
        {&order.WSD_Load_Date,
         {QStringLiteral("상차일자 [%1]은(는) 없는 날짜입니다").arg(order.WSD_Load_Date),
          QStringLiteral("WSD_Load_Date")}},
        {&order.WSD_Quit_Date,
         {QStringLiteral("하차일자 [%1]은(는) 없는 날짜입니다").arg(order.WSD_Quit_Date),
          QStringLiteral("WSD_Quit_Date")}}};
    for (const auto& [text, check] : dates)
        if (!IsRealDate(*text))
            return check;
    // What the dialog fills from the code tables and the session: never stored empty, should
    // they have been unreadable.
    if (order.WSD_CarType.isEmpty())
        return OrderCheck{QStringLiteral("차종을 선택해 주세요"), QStringLiteral("WSD_CarType")};
    if (order.WSD_TonQty.isEmpty())
        return OrderCheck{QStringLiteral("차량 톤수를 선택해 주세요"),
                          QStringLiteral("WSD_TonQty")};
    if (order.CU_NAME.isEmpty())
        return OrderCheck{QStringLiteral("발주처(화주) 이름을 읽지 못했습니다. 다시 로그인해 "
                                         "주십시오."),
                          QString()};
    const QDate loading = QDate::fromString(order.WSD_Load_Date, Qt::ISODate);
    const QDate unloading = QDate::fromString(order.WSD_Quit_Date, Qt::ISODate);
    if (loading.isValid() && unloading.isValid() && loading > unloading)
        return OrderCheck{QStringLiteral("상차일자가 하차일자보다 늦습니다. 하차일자를 확인해 "
                                         "주세요"),
                          QStringLiteral("WSD_Quit_Date")};
    // Every store takes what the server schemas declare; the servers count characters.
    for (const RecordField<CargoOrder>& field : OrderStore::Fields()) {
        const auto* member = std::get_if<QString CargoOrder::*>(&field.member);
        if (!member)
            continue;
        const int length = TextColumnLength("SH_KUVDSALE", field.column);
        if (length > 0 && QStringView(order.**member).toUcs4().size() > length)
            return OrderCheck{QStringLiteral("%1은(는) %2자까지 입력할 수 있습니다")
                                  .arg(Caption(field.column), QString::number(length)),
                              QString::fromLatin1(field.column)};
    }
    return std::nullopt;
}

CodeComboRequest VehicleTypeCodes() {
    return {"DAYCLASS", "DACLASS", "", "DASEQ", "DACODE", "DANAME", "001"};
}

CodeComboRequest TonnageCodes() {
    return {"DAYCLASS", "DACLASS", "", "DASEQ", "DACODE", "DANAME", "002"};
}
