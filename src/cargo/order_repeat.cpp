#include "cargo/order_repeat.h"

#include "cargo/order_saving.h"
#include "core/query.h"
#include "platform/failure.h"

#include <algorithm>

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

QDate ParseDate(const QString& text) {
    return QDate::fromString(text.trimmed(), kDateFormat);
}

QString MovedDate(const QString& text, qint64 days) {
    const QDate date = ParseDate(text);
    return date.isValid() ? date.addDays(days).toString(kDateFormat) : text;
}

QList<QDate> Distinct(QList<QDate> dates) {
    std::sort(dates.begin(), dates.end());
    dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
    return dates;
}

} // namespace

QList<QDate> RepeatRuleDates(RepeatRule rule, const QString& orderDate, const QDate& today,
                             const QDate& until) {
    const QDate from = ParseDate(orderDate);
    QList<QDate> dates;
    if (!from.isValid() || !until.isValid())
        return dates;
    for (QDate day = std::max(from.addDays(1), today); day <= until; day = day.addDays(1)) {
        const bool chosen = rule == RepeatRule::SameWeekday ? day.dayOfWeek() == from.dayOfWeek()
                                                            : day.dayOfWeek() <= 5;
        if (chosen)
            dates.append(day);
    }
    return dates;
}

std::optional<QString> RefuseRepeatDates(const CargoOrder& source, const QList<QDate>& dates,
                                         const QDate& today) {
    if (!ParseDate(source.WSD_DATE).isValid())
        return QStringLiteral("화물의 상차일자(%1)가 날짜가 아니어서 반복등록할 수 없습니다.")
            .arg(source.WSD_DATE);
    const QList<QDate> days = Distinct(dates);
    if (days.isEmpty())
        return QStringLiteral("반복등록할 날짜를 선택해 주세요.");
    if (days.first() < today)
        return QStringLiteral("지난 날짜(%1)에는 반복등록할 수 없습니다.\r오늘(%2)부터의 날짜를 "
                              "선택해 주세요.")
            .arg(days.first().toString(kDateFormat), today.toString(kDateFormat));
    if (days.size() > kMostRepeatedOrders)
        return QStringLiteral("한 번에 %1건까지 반복등록할 수 있습니다. (선택한 날짜 %2일)")
            .arg(kMostRepeatedOrders)
            .arg(days.size());
    return std::nullopt;
}

CargoOrder RepeatedOrder(const CargoOrder& source, const QDate& date, const QString& shipperCode,
                         const QString& user, const QDateTime& now) {
    const QDate from = ParseDate(source.WSD_DATE);
    const qint64 days = from.isValid() ? from.daysTo(date) : 0;
    // What a copy does not carry over: the keys, the numbers and what the forwarder side set.
    CargoOrder order = source;
    order.ZEVNUM = 0;
    order.WSD_NUM = 0;
    order.WSD_SEQ = 0;
    order.SU_SelectTime.clear();
    order.SU_NAME.clear();
    order.SU_TEL.clear();
    order.WSD_SAVEKEY.clear();
    order.WSD_Load_Date = MovedDate(source.WSD_Load_Date, days);
    order.WSD_Quit_Date = MovedDate(source.WSD_Quit_Date, days);
    order = StampedAsNew(std::move(order), shipperCode, user, now);
    order.WSD_DATE = date.toString(kDateFormat);
    return order;
}

QList<CargoOrder> RepeatedOrders(const CargoOrder& source, const QList<QDate>& dates,
                                 const QString& shipperCode, const QString& user,
                                 const QDateTime& now) {
    QList<CargoOrder> orders;
    for (const QDate& date : Distinct(dates))
        orders.append(RepeatedOrder(source, date, shipperCode, user, now));
    return orders;
}

std::optional<OrderCheck> RepeatOrder(Query& query, const CargoOrder& source,
                                      const QList<QDate>& dates, const QString& shipperCode,
                                      const QString& user, const QDateTime& now,
                                      const QString& attemptKey) {
    if (std::optional<QString> refusal = RefuseRepeatDates(source, dates, now.date()))
        return OrderCheck{*refusal, QString()};
    const QList<CargoOrder> orders = RepeatedOrders(source, dates, shipperCode, user, now);
    // The orders differ only in their dates and stamps, which no check looks at: one check (and
    // one look at the forbidden words) serves them all.
    if (std::optional<OrderCheck> check = CheckEnteredOrder(query, orders.first()))
        return check;

    QList<BulkOrder> unit;
    for (const CargoOrder& order : orders) {
        BulkOrder keyed{order, order.WSD_DATE + QStringLiteral(" 등록")};
        keyed.order.WSD_SAVEKEY = BulkSaveKey(attemptKey, int(unit.size()));
        unit.append(keyed);
    }
    During(QStringLiteral("화물 %1 반복등록").arg(source.ZEVNUM),
           [&] { InsertOrdersOnce(query, unit); });
    return std::nullopt;
}
