#pragma once

#include "core/sql_statement.h"

#include <QDateTime>
#include <QString>
#include <optional>

class DbTransaction;
class Query;

// A month of settlement as SH_CLOSED_MONTH keeps it: closed ("마감") or reopened ("마감취소"),
// with who did either and when.
struct ClosedMonth {
    QString CLOSE_MONTH; // "YYYY-MM"
    bool closed = false;
    QString CLOSE_USER;
    QString CLOSE_DATE;
    QString REOPEN_USER;
    QString REOPEN_DATE;
};

// The closed months: a dispatch belongs to the month of its DISPATCH_DATE, and while that month
// is closed nothing may change its amounts, state, receipt or invoice mark. A change holds its
// month open in its own unit of work (a row lock on the month's row, made open when the month
// has none yet), and a closing changes that row, so of a closing and a change on two
// workstations the later waits for the earlier one's unit and then decides on what it committed.
class ClosedMonths {
public:
    static const SqlStatement kHoldOpen; // changes nothing; holds an open month's row
    static const SqlStatement kLoad;
    static const SqlStatement kAdd;
    static const SqlStatement kClose;
    static const SqlStatement kReopen;
    static const SqlStatement kDispatchDate;

    // "YYYY-MM" of a date or time stamp.
    static QString MonthOf(const QString& date) { return date.left(7); }
    // "YYYY-MM" as a message names it: "2027-01" is "2027년 1월".
    static QString MonthName(const QString& month);
    // The refusal of a change in a closed month, naming it.
    static QString ClosedRefusal(const QString& month);
    // The refusal of a new dispatch in a closed month.
    static QString ClosedToNewDispatches(const QString& month);

    explicit ClosedMonths(Query& query) : query_(query) {}

    std::optional<ClosedMonth> load(const QString& month);
    // Inside `unit`: holds `month` open until the unit ends, or answers the refusal when it is
    // closed.
    std::optional<QString> holdOpen(const QString& month, DbTransaction& unit);
    // The same for the month of a dispatch; a dispatch the store does not hold is no refusal
    // (the change then finds no row and says so itself).
    std::optional<QString> holdOpenForDispatch(const QString& dpid, DbTransaction& unit);

    // "마감" and "마감취소", each in a unit of its own; answers the refusal (already closed, not
    // closed), or none when done.
    std::optional<QString> close(const QString& month, const QDateTime& now, const QString& user);
    std::optional<QString> reopen(const QString& month, const QDateTime& now, const QString& user);

private:
    // Adds the month's row (closed or open) unless another unit added it first: answers whether
    // this unit added it.
    bool add(const QString& month, bool closed, const QString& stamp, const QString& user,
             DbTransaction& unit);

    Query& query_;
};
