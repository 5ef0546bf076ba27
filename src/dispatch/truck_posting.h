#pragma once

#include "cargo/cargo_order.h"
#include "core/sql_statement.h"
#include "dispatch/truck_record.h"

#include <QDateTime>
#include <QString>

class Query;

// What a posting did, for the window's list cell and message.
struct PostingResult {
    bool posted = false;
    QString state;   // the order's state to show in the list cell: "배차중" when posted
    QString message; // the text to show: "공차배차 되었습니다." or why it was refused
    QString trecode; // the key of the new record (empty when refused)
};

// Posting a cargo order as an empty truck (공차배차 / 책임배차): a new SH_TREINFO record in
// "20" and the order moved from "대기중" to "배차중", as one unit. Works on one query of the
// company connection (the window passes the data module's ZQuery2).
class TruckPosting {
public:
    static inline const QString Posted = QStringLiteral("공차배차 되었습니다.");
    static inline const QString NotWaiting =
        QStringLiteral("처리상태가 [대기중]만 공차배차가 가능합니다.");
    // The list showed "대기중" but the database no longer does: another user posted or
    // cancelled the order meanwhile (its state now `state`), or deleted it.
    static QString ChangedMeanwhile(const QString& state);
    static inline const QString DeletedMeanwhile =
        QStringLiteral("다른 사용자가 먼저 처리한 화물입니다.\r\r화물이 삭제되었습니다.\r화면을 "
                       "다시 조회해 주십시오.");
    // What the list cell of an order deleted meanwhile shows.
    static inline const QString DeletedState = QStringLiteral("삭제됨");

    // The order's move to "배차중", only from "대기중" in the database itself.
    static const SqlStatement kOrderDispatching;
    static const SqlStatement kOrderState; // WSD_STATE of one order

    // `user` is the id of the logged-in user, written as the record's creator and editor.
    TruckPosting(Query& query, QString user) : query_(query), user_(std::move(user)) {}

    // Posts the order of the current list row. `row` holds the order's values as the list
    // shows them (at least ZEVNUM, WSD_STATE, the places, the schedule parts, WSD_CarType,
    // WSD_TonQty, WSD_Gubun2, WSD_Gubun, WSD_Width, WSD_AMT). `counter` is the window's
    // posting counter (0 when the window is shown); it is increased once per posting, and
    // again for every key that is already taken. `now` is the posting time (the local
    // clock). A refusal writes nothing and answers the order's stored state; a database
    // failure throws Failure with the store's message after rolling everything back. A
    // connection lost during the commit is found out by the record's key; an order found
    // posted under a key whose save was left unsettled is this workstation's own posting.
    PostingResult post(const CargoOrder& row, bool responsible, qint32& counter,
                       const QDateTime& now);

    // The record a posting writes for the order, with its key (no database work but the code
    // lookups of DAYCLASS).
    TruckRecord recordFor(const CargoOrder& row, bool responsible, const QString& trecode,
                          const QDateTime& now);

    // "STRE" + "YYYYMMDDhhmmss" + the counter with at least two digits.
    static QString TruckKey(const QDateTime& now, qint32 counter);
    // Start-day code (class "029") of a loading schedule text (day + "-" + time).
    static QString StartTypeCode(const QString& loadSchedule);
    // Arrival-day code (class "029") of an unloading schedule text.
    static QString EndTypeCode(const QString& quitSchedule);

private:
    // Why the order could not move from "대기중", inside the posting's unit.
    PostingResult refusedAfter(const CargoOrder& row);

    Query& query_;
    QString user_;
};
