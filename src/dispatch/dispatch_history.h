#pragma once

#include "core/sql_statement.h"
#include "layout/layout_columns.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class DbTransaction;
class Query;

// The filters of the dispatch history list, as its widgets hold them.
struct DispatchHistoryFilter {
    QString dateFrom;  // Gdate1, "YYYY-MM-DD"
    QString dateTo;    // Gdate2; the whole day is included
    QString carNumber; // sCAR_NO as typed; a part of the car number (a blank counts)
    QString state;     // "50", "60", "90", "99"; empty for "전체"
    QString suCode;    // the session's SuCode
    // "인수증 미회수": the completed 후불 dispatches whose receipt has not come back, of any
    // day (the date range and the state are not applied), the longest outstanding first.
    bool receiptsOutstanding = false;
};

// One listed dispatch: the cells of the grid's columns and its key and shown state.
struct DispatchHistoryRow {
    PackedTexts cells; // one per layout column 0..LastIndex
    QString DPID;
    QString STATUS;
    QString ACC_TYPE;
    QString FINISH_DATE;
    QString RECEIVE_YN;
    QString RECEIVE_DATE;

    bool receiptReceived() const { return RECEIVE_YN == QLatin1String("Y"); }
    // A completed 후불 dispatch whose receipt has not come back.
    bool receiptOutstanding() const;
};

// The parts of a listed dispatch that the copy menu puts on the clipboard.
struct DispatchContact {
    QString name;           // DRIVER_NM
    QString telephone;      // DRV_TEL
    QString carNumber;      // CAR_NO
    QString businessNumber; // CLSAUPNO
};

// What a change of state did.
struct DispatchStateChange {
    bool changed = false;
    QString message; // the refusal to show; empty when changed
};

// A dispatch as the list shows it, for a change of its state.
struct ShownDispatch {
    QString DPID;
    QString STATUS; // the state the list shows
};

// What a change of state of several dispatches did.
struct DispatchStateChanges {
    int changed = 0;
    // One line per dispatch that did not move: "[DPID] why".
    QStringList refusals;
};

// The dispatch history of the truck window (SearchDispatchHistory) and the changes of state,
// on the query it is given (the data module's ZQuery1).
class DispatchHistory {
public:
    static const SqlStatement kSearchDispatchHistory;
    // Changes of state, each stamping the time column of its state (START_DATE, FINISH_DATE,
    // CANCEL_DATE), only while the row still holds the state the list showed.
    static const SqlStatement kStart;
    static const SqlStatement kComplete;
    static const SqlStatement kCancel;
    // The statement that moves a dispatch to `next`; null for a state nothing moves to.
    static const SqlStatement* ChangeStatement(const QString& next);
    // The moves a dispatch may make: "50" → "60" or "99", "60" → "90" or "99"; a completed or
    // cancelled dispatch stays as it is, and nothing goes back to "50".
    static QStringList MovesFrom(const QString& state);
    static bool CanMove(const QString& from, const QString& to) {
        return MovesFrom(from).contains(to);
    }
    // Why the move from `from` to `to` is refused (CanMove is false).
    static QString RefusedMove(const QString& from, const QString& to);
    static inline const QString ChangedMeanwhile =
        QStringLiteral("다른 사용자가 먼저 배차상태를 변경했습니다.\r화면을 다시 조회해 주십시오.");

    // The receipt of a completed trip (인수증): received stamps RECEIVE_YN "Y" and
    // RECEIVE_DATE, taken back clears both; each only while the row still holds the state and
    // the receipt the list showed.
    static const SqlStatement kOutstandingReceipts;
    static const SqlStatement kReceiveReceipt;
    static const SqlStatement kCancelReceipt;
    static inline const QString ReceiptChangedMeanwhile = QStringLiteral(
        "다른 사용자가 먼저 인수증 수령을 변경했습니다.\r화면을 다시 조회해 주십시오.");
    static inline const QString ReceiptAlreadyReceived =
        QStringLiteral("이미 인수증을 수령한 배차입니다.");
    static inline const QString ReceiptNotReceived =
        QStringLiteral("인수증을 수령하지 않은 배차입니다.");
    // Why a receipt cannot be received for a dispatch in `state` (not "운행완료").
    static QString ReceiptRefusedForState(const QString& state);
    // Days from the finish of the trip to `today`; empty for a dispatch whose receipt is not
    // outstanding or whose finish is not known.
    static QString DaysOutstanding(const DispatchHistoryRow& row, const QDate& today);

    // Copy menu entries (the number each entry carries).
    enum CopyEntry {
        CopyName = 10,
        CopyCarNumber = 11,
        CopyTelephone = 12,
        CopyNameCarTelephone = 13,
        CopyCarNameTelephone = 14,
        CopyBusinessNumber = 15
    };

    explicit DispatchHistory(Query& query) : query_(query) {}

    // Runs the search and hands every row, in the server's order, to `row`; answers the number
    // of rows. Throws Failure for a layout field the statement does not return, a "wdtFloat"
    // value that is not a number or a failing statement (the rows handed over so far stay with
    // the caller). Closes the query.
    int run(const DispatchHistoryFilter& filter, const LayoutColumns& columns,
            const std::function<void(DispatchHistoryRow&&)>& row);

    // Moves the dispatch from the state the list shows to `next` ("60", "90" or "99"), stamping
    // the change and the time column of the new state. Refused when the move is not one of
    // MovesFrom, when the state would not change, or when the database no longer holds the
    // shown state (another user changed it). Throws Failure for a code that is no state of the
    // history.
    DispatchStateChange changeState(const QString& dpid, const QString& shown, const QString& next,
                                    const QDateTime& now, const QString& userName);
    // The same for several dispatches in one unit of work: those the move is refused for stay
    // as they are and are named with the reason, the others move together. A database failure
    // moves none.
    DispatchStateChanges changeStates(const std::vector<ShownDispatch>& dispatches,
                                      const QString& next, const QDateTime& now,
                                      const QString& userName);
    // The moves allowed for every one of these states; none for no state.
    static QStringList MovesForAll(const QStringList& states);

    // "인수증수령" for a dispatch the list shows in `shownState`, its receipt `shownReceived`:
    // refused unless the trip is completed and the receipt not yet in.
    DispatchStateChange receiveReceipt(const QString& dpid, const QString& shownState,
                                       bool shownReceived, const QDateTime& now,
                                       const QString& userName);
    // "인수증취소": takes a received receipt back.
    DispatchStateChange cancelReceipt(const QString& dpid, const QString& shownState,
                                      bool shownReceived, const QDateTime& now,
                                      const QString& userName);

    // "건수(" + count with thousands separators + ")", the row count label lb_DISCnt.
    static QString CountLabel(int rows);
    // The contact of a listed row from the cells of the fields DRIVER_NM, DRV_TEL, CAR_NO and
    // CLSAUPNO; a field missing from the layout gives the empty text.
    static DispatchContact ContactOfRow(const QStringList& cells, const LayoutColumns& columns);
    // The clipboard text of a copy entry; parts joined by one blank, empty parts kept.
    static QString CopyText(int entry, const DispatchContact& contact);

private:
    // The move of one dispatch inside `unit`; answers the refusal, or none when it moved.
    std::optional<QString> move(DbTransaction& unit, const ShownDispatch& dispatch,
                                const QString& next, const QString& stamp, const QString& userName);
    // Runs the receipt statement for the shown row in one unit of work; ReceiptChangedMeanwhile
    // when no row still held what the list showed.
    DispatchStateChange changeReceipt(const SqlStatement& statement, const QString& dpid,
                                      const QString& shownState, const QString& receiveDate,
                                      const QDateTime& now, const QString& userName);

    Query& query_;
};
