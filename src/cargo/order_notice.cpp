#include "cargo/order_notice.h"

#include <QStringList>
#include <algorithm>

namespace {

// "화물 1234: 서울 강서구 경유 → 부산 강서구, 상차 2026-12-05 지금-오전9시, 하차 당착-오후3시"
QString OrderLine(const CargoOrder& order) {
    return QStringLiteral("화물 %1: %2 → %3, 상차 %4 %5, 하차 %6")
        .arg(QString::number(order.ZEVNUM),
             CargoOrder::Place(order.WSD_LoadArea, order.WSD_LoadArea2).trimmed(),
             CargoOrder::Place(order.WSD_QuitArea, order.WSD_QuitArea2).trimmed(), order.WSD_DATE,
             CargoOrder::Schedule(order.WSD_Load_Gubun, order.WSD_Load_Time),
             CargoOrder::Schedule(order.WSD_Quit_Gubun, order.WSD_Quit_Time));
}

} // namespace

OrderNotice DispatchingNotice(std::span<const CargoOrder> orders) {
    const auto count = static_cast<qsizetype>(orders.size());
    OrderNotice notice;
    notice.summary = count == 1 ? QStringLiteral("화물 %1 배차중").arg(orders.front().ZEVNUM)
                                : QStringLiteral("화물 %1건 배차중").arg(count);
    QStringList lines;
    for (const CargoOrder& order :
         orders.first(std::min<size_t>(orders.size(), OrderNotice::kListedLines)))
        lines.append(OrderLine(order));
    if (count > OrderNotice::kListedLines)
        lines.append(QStringLiteral("외 %1건").arg(count - OrderNotice::kListedLines));
    notice.body = lines.join(u'\n');
    return notice;
}
