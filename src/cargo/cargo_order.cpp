#include "cargo/cargo_order.h"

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
    return std::nullopt;
}
