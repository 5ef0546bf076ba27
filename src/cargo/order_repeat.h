#pragma once

#include "cargo/cargo_order.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <optional>

class Query;

// "반복등록": an order registered again, unchanged but for its dates, on other days.

// The rules that choose the days of a repeat up to an end date.
enum class RepeatRule {
    SameWeekday, // "매주 같은 요일": every week, on the weekday of the order's date
    Weekdays,    // "평일 매일": every day from Monday to Friday
};

// Most orders one repeat registers, so that a mistaken end date cannot flood the list and the
// forwarders with orders.
constexpr int kMostRepeatedOrders = 100;

// The days of the rule after the order's date up to `until` (both counted from the order's date
// "YYYY-MM-DD"), none before `today`; in date order. None when the order's date is no date.
QList<QDate> RepeatRuleDates(RepeatRule rule, const QString& orderDate, const QDate& today,
                             const QDate& until);

// Why the order cannot be repeated on these days: none chosen, one before `today` (today
// itself is allowed), more than kMostRepeatedOrders, or an order date that is no date. None
// when it can.
std::optional<QString> RefuseRepeatDates(const CargoOrder& source, const QList<QDate>& dates,
                                         const QDate& today);

// The order as registered again on `date`: its own fields, the loading and unloading dates
// moved by as many days as the order's date moves, stamped as a copy is (StampedAsNew), with
// `date` as its order date. A schedule date that is no date stays as it is.
CargoOrder RepeatedOrder(const CargoOrder& source, const QDate& date, const QString& shipperCode,
                         const QString& user, const QDateTime& now);

// The orders a repeat on these days registers, one per day, in date order (a day given twice
// counts once).
QList<CargoOrder> RepeatedOrders(const CargoOrder& source, const QList<QDate>& dates,
                                 const QString& shipperCode, const QString& user,
                                 const QDateTime& now);

// Registers the order again on each of the days, on the query's connection: the days
// (RefuseRepeatDates, with today from `now`), the entry checks (ValidateOrder) and the cargo
// text against the forbidden words are checked before anything is written; then one insert per
// day in one unit of work, so that all are registered or none (InsertOrdersOnce). Each order is
// saved under the key of `attemptKey` (NewBulkSaveKey) and its place among the days: a retry of
// an attempt whose answer was lost finds it stored and stores nothing again. Answers why none was
// registered (the message; the field is the entry dialog's); none when all were. Throws Failure
// when the store fails, with nothing registered.
std::optional<OrderCheck> RepeatOrder(Query& query, const CargoOrder& source,
                                      const QList<QDate>& dates, const QString& shipperCode,
                                      const QString& user, const QDateTime& now,
                                      const QString& attemptKey);
