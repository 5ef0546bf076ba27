#pragma once

#include "core/sql_statement.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <span>
#include <vector>

class DbTransaction;
class Query;

// What a cancel or a delete of an order did.
struct WithdrawalResult {
    enum class Outcome {
        Done,    // the order is cancelled or deleted, with its trucks and dispatches
        Refused, // a trip of the order has started or ended: nothing changed
        Gone     // another workstation had deleted the order: nothing to change
    };
    Outcome outcome = Outcome::Done;
    QString message; // why, when not done
};

// "화물취소" and "화물삭제": the order, the truck records posted from it (SH_TREINFO rows whose
// SHCODE is its number) and their dispatches change in one unit of work. The trucks are
// withdrawn (DEL_YN 'Y', ACTIVE_YN 'N': no longer offered), their dispatches in "50" move to "99"
// with CANCEL_DATE; an order one of whose dispatches is "60" or "90" (the trip has started or
// ended), or whose confirmed dispatch is of a closed month, is left as it is. The order's row is
// changed first, so that a unit waiting on the lock of a posting or a dispatch decides on what
// that one wrote.
class OrderWithdrawal {
public:
    static const SqlStatement kCancelOrder;      // back to "대기중", forwarder columns cleared
    static const SqlStatement kDeleteOrder;      // the order's row removed
    static const SqlStatement kWithdrawTrucks;   // the order's live truck records withdrawn
    static const SqlStatement kCancelDispatches; // their confirmed dispatches to "99"
    static const SqlStatement kConfirmedDispatches; // their dispatches in "50", with the day
    static const SqlStatement kDispatchesOnTheRoad; // their dispatches in "60" or "90"

    // `user` is written as the last editor of what changes.
    OrderWithdrawal(Query& query, QString user) : query_(query), user_(std::move(user)) {}

    WithdrawalResult cancel(qint64 number, const QDateTime& now);
    WithdrawalResult remove(qint64 number, const QDateTime& now);
    // Several orders in one unit of work: each order is withdrawn whole or, refused, left as it
    // was, while the others go on; answers each order's result, in the order of `numbers`. A
    // failing store undoes all of them and throws.
    std::vector<WithdrawalResult> cancel(std::span<const qint64> numbers, const QDateTime& now);
    std::vector<WithdrawalResult> remove(std::span<const qint64> numbers, const QDateTime& now);

private:
    enum class Kind { Cancel, Delete };
    std::vector<WithdrawalResult> withdraw(Kind kind, std::span<const qint64> numbers,
                                           const QDateTime& now);
    // One order's statements within the unit.
    WithdrawalResult withdrawOne(DbTransaction& unit, Kind kind, qint64 number,
                                 const QString& stamp);
    // The first dispatch of the order's trucks whose trip has started or ended, as its key and
    // state; empty when none.
    std::pair<QString, QString> dispatchOnTheRoad(qint64 number);
    // Inside `unit`: holds the months of the order's confirmed dispatches open, or answers the
    // refusal naming the dispatch and its closed month.
    std::optional<QString> closedMonthOfConfirmed(qint64 number, DbTransaction& unit);

    Query& query_;
    QString user_;
};
