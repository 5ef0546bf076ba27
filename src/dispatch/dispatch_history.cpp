#include "dispatch/dispatch_history.h"

#include "cargo/closed_months.h"
#include "core/db_transaction.h"
#include "core/filter_lines.h"
#include "core/query.h"
#include "dispatch/dispatch_record.h"
#include "platform/failure.h"
#include "platform/time_stamps.h"

namespace {

// The cells the search makes itself.
enum OwnKind { LoadingContact, UnloadingContact, Day, Stamp };

GridCellReader::OwnCell OwnCellOf(const QString& field) {
    if (field == QLatin1String("CLSAWON1"))
        return {LoadingContact, false};
    if (field == QLatin1String("CLSAWON2"))
        return {UnloadingContact, false};
    if (field == QLatin1String("DISPATCH_DATE"))
        return {Day, true};
    if (field == QLatin1String("WS_NEWDATE") || field == QLatin1String("WS_EDTDATE"))
        return {Stamp, true};
    return {};
}

QString ThousandsSeparated(qint64 number) {
    QString digits = QString::number(std::abs(number));
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return number < 0 ? u'-' + digits : digits;
}

// The change of state to `next`, stamping the time column of that state; the state must still
// be the one the list showed.
SqlStatement ChangeTo(const char* name, const char* stampColumn) {
    return {QString::fromLatin1(name),
            {QStringLiteral(" Update SH_DISPATCH set STATUS = :STATUS, "),
             QStringLiteral("        WS_EDTDATE = :WS_EDTDATE, WS_EDTUSER = :WS_EDTUSER, "),
             QStringLiteral("        ") + QLatin1String(stampColumn) + QStringLiteral(" = :STAMP "),
             QStringLiteral("  Where DPID = :DPID "), QStringLiteral("    and STATUS = :SHOWN ")}};
}

// The head both history lists share: the dispatch with its truck, owner and billing customer.
QStringList HistoryHead() {
    return {
        QStringLiteral(
            " Select a.*,                                                                 "),
        QStringLiteral("        DBO.GET_CODEINFO('NAME','001',  b.TRK_TYPE) as TRK_TYPE     ,    "),
        QStringLiteral("        DBO.GET_CODEINFO('NAME','002',  b.TRK_TON ) as TRK_TON      ,    "),
        QStringLiteral("        DBO.GET_CODEINFO('NAME','003',  b.TR_METHOD) as TR_METHOD   ,    "),
        QStringLiteral("        DBO.GET_CODEINFO('CLSAUPNO', a.DRV_CLCODE,  '') as CLSAUPNO ,    "),
        QStringLiteral("        DBO.GET_CODEINFO('DRIVER_NM', a.DRV_CLCODE,  '') as DRIVER_NM ,  "),
        QStringLiteral(
            "        b.TRK_LENGTH                                                    ,    "),
        QStringLiteral(
            "        b.TRK_HEIGHT                                                    ,    "),
        QStringLiteral(
            "        b.TRK_AREA                                                      ,    "),
        QStringLiteral(
            "        c.CLNAME                                                        ,    "),
        QStringLiteral(
            "        d.CLNAME as MCLNAME, d.CLSAWON1, d.CLSATEL1, d.CLSAWON2, d.CLSATEL2  "),
        QStringLiteral(
            "   From SH_DISPATCH a                                                        "),
        QStringLiteral(
            "   Left outer join SH_TREINFO b                                              "),
        QStringLiteral(
            "     on a.TRECODE = b.TRECODE                                                "),
        QStringLiteral(
            "   Left outer join CLIENT c                                                  "),
        QStringLiteral(
            "     on b.CLCODE = c.CLCODE                                                  "),
        QStringLiteral(
            "   Left outer join CLIENT d                                                  "),
        QStringLiteral(
            "     on a.CLCODE = d.CLCODE                                                  "),
        QStringLiteral(
            "  Where a.zevnum > '0'                                                     "),
    };
}

} // namespace

const SqlStatement DispatchHistory::kSearchDispatchHistory{
    QStringLiteral("dispatch_history"),
    HistoryHead() +
        QStringList{
            QStringLiteral(
                "    and a.DISPATCH_DATE >= :DIS_DATE1                                        "),
            QStringLiteral(
                "    and a.DISPATCH_DATE <= :DIS_DATE2                                        "),
            QStringLiteral(
                "    and a.SUCODE         = :SUCODE                                           "),
        },
    SqlStatement::Search};

const SqlStatement DispatchHistory::kOutstandingReceipts{
    QStringLiteral("dispatch_outstanding_receipts"),
    HistoryHead() + QStringList{
                        QStringLiteral("    and a.SUCODE     = :SUCODE "),
                        QStringLiteral("    and a.STATUS     = :STATUS "),
                        QStringLiteral("    and a.ACC_TYPE   = :ACC_TYPE "),
                        QStringLiteral("    and a.RECEIVE_YN = 'N' "),
                    }};

const SqlStatement DispatchHistory::kReceiveReceipt{
    QStringLiteral("dispatch_receive_receipt"),
    {QStringLiteral(" Update SH_DISPATCH set RECEIVE_YN = 'Y', RECEIVE_DATE = :RECEIVE_DATE, "),
     QStringLiteral("        WS_EDTDATE = :WS_EDTDATE, WS_EDTUSER = :WS_EDTUSER "),
     QStringLiteral("  Where DPID = :DPID "), QStringLiteral("    and STATUS = :SHOWN "),
     QStringLiteral("    and RECEIVE_YN = 'N' ")}};

const SqlStatement DispatchHistory::kCancelReceipt{
    QStringLiteral("dispatch_cancel_receipt"),
    {QStringLiteral(" Update SH_DISPATCH set RECEIVE_YN = 'N', RECEIVE_DATE = :RECEIVE_DATE, "),
     QStringLiteral("        WS_EDTDATE = :WS_EDTDATE, WS_EDTUSER = :WS_EDTUSER "),
     QStringLiteral("  Where DPID = :DPID "), QStringLiteral("    and STATUS = :SHOWN "),
     QStringLiteral("    and RECEIVE_YN = 'Y' ")}};

const SqlStatement DispatchHistory::kStart = ChangeTo("dispatch_start", "START_DATE");
const SqlStatement DispatchHistory::kComplete = ChangeTo("dispatch_complete", "FINISH_DATE");
const SqlStatement DispatchHistory::kCancel = ChangeTo("dispatch_cancel", "CANCEL_DATE");

const SqlStatement* DispatchHistory::ChangeStatement(const QString& next) {
    if (next == DispatchRecord::Started)
        return &kStart;
    if (next == DispatchRecord::Completed)
        return &kComplete;
    if (next == DispatchRecord::Cancelled)
        return &kCancel;
    return nullptr;
}

QStringList DispatchHistory::MovesFrom(const QString& state) {
    if (state == DispatchRecord::Confirmed)
        return {DispatchRecord::Started, DispatchRecord::Cancelled};
    if (state == DispatchRecord::Started)
        return {DispatchRecord::Completed, DispatchRecord::Cancelled};
    return {};
}

QString DispatchHistory::RefusedMove(const QString& from, const QString& to) {
    const QString shown = DispatchRecord::StateName(from);
    if (from == to)
        return QStringLiteral("이미 [%1] 상태입니다.").arg(shown);
    const QStringList moves = MovesFrom(from);
    if (moves.isEmpty())
        return QStringLiteral("[%1] 상태의 배차는 더 이상 상태를 변경할 수 없습니다.").arg(shown);
    QStringList names;
    for (const QString& move : moves)
        names.append(u'[' + DispatchRecord::StateName(move) + u']');
    return QStringLiteral("[%1] 상태의 배차는 [%2](으)로 변경할 수 없습니다.\r%3(으)로만 변경할 "
                          "수 있습니다.")
        .arg(shown, DispatchRecord::StateName(to), names.join(QStringLiteral(", ")));
}

int DispatchHistory::run(const DispatchHistoryFilter& filter, const LayoutColumns& columns,
                         const std::function<void(DispatchHistoryRow&&)>& row) {
    return During(QStringLiteral("배차내역 검색"), [&] {
        if (filter.receiptsOutstanding) {
            query_.SetSQL(kOutstandingReceipts);
            query_.SetString(QStringLiteral("STATUS"), DispatchRecord::Completed);
            query_.SetString(QStringLiteral("ACC_TYPE"), DispatchRecord::PayOnReceipt);
        } else {
            query_.SetSQL(kSearchDispatchHistory);
            query_.SetString(QStringLiteral("DIS_DATE1"), filter.dateFrom);
            // "z" sorts after every digit and the blank: the last day's stamps are all below it.
            query_.SetString(QStringLiteral("DIS_DATE2"), filter.dateTo + u'z');
        }
        query_.SetString(QStringLiteral("SUCODE"), filter.suCode);
        if (!filter.carNumber.isEmpty())
            AddContainsLine(query_, QStringLiteral("a.CAR_NO"), QStringLiteral("CAR_NO"),
                            filter.carNumber);
        if (filter.receiptsOutstanding) {
            query_.AddLine(QStringLiteral("  Order by a.FINISH_DATE, a.DPID "));
        } else if (!filter.state.isEmpty()) {
            AddEqualsLine(query_, QStringLiteral("a.STATUS"), QStringLiteral("STATUS"),
                          filter.state);
        }
        query_.Open();

        GridCellReader cells(query_, columns, OwnCellOf);
        auto at = [this](const char* field) { return query_.FieldIndex(QLatin1String(field)); };
        const int startName = at("START_PIC_NAME"), startTel = at("START_PIC_TEL");
        const int endName = at("END_PIC_NAME"), endTel = at("END_PIC_TEL");
        const int dpid = at("DPID"), status = at("STATUS");
        const int accType = at("ACC_TYPE"), finish = at("FINISH_DATE");
        const int received = at("RECEIVE_YN"), receiveDate = at("RECEIVE_DATE");
        auto text = [this](int field) { return query_.Field(field).AsString(); };
        const GridCellReader::MakeOwnCell ownCell = [&](int kind, int field) -> QString {
            switch (kind) {
            case LoadingContact:
                return text(startName) + u'/' + text(startTel);
            case UnloadingContact:
                return text(endName) + u'/' + text(endTel);
            case Day: // "MM-DD"
                return text(field).mid(5, 5);
            default: // Stamp: "MM-DD hh:mm"
                return text(field).mid(5, 11);
            }
        };

        int rows = 0;
        query_.ForEachRow([&] {
            DispatchHistoryRow listed;
            listed.cells = cells.cells(ownCell);
            listed.DPID = text(dpid);
            listed.STATUS = text(status);
            listed.ACC_TYPE = text(accType);
            listed.FINISH_DATE = text(finish);
            listed.RECEIVE_YN = text(received);
            listed.RECEIVE_DATE = text(receiveDate);
            row(std::move(listed));
            ++rows;
        });
        query_.Close();
        return rows;
    });
}

DispatchStateChange DispatchHistory::changeState(const QString& dpid, const QString& shown,
                                                 const QString& next, const QDateTime& now,
                                                 const QString& userName) {
    if (!ChangeStatement(next) && next != DispatchRecord::Confirmed)
        throw Failure(QStringLiteral("알 수 없는 배차상태입니다: %1").arg(next));
    if (!CanMove(shown, next))
        return {false, RefusedMove(shown, next)};
    return During(QStringLiteral("배차 %1 상태 변경").arg(dpid), [&] {
        DbTransaction unit(query_.connection());
        if (const std::optional<QString> refusal =
                move(unit, {dpid, shown}, next, StampText(now), userName))
            return DispatchStateChange{false, *refusal};
        unit.commit();
        return DispatchStateChange{true, QString()};
    });
}

DispatchStateChanges DispatchHistory::changeStates(const std::vector<ShownDispatch>& dispatches,
                                                   const QString& next, const QDateTime& now,
                                                   const QString& userName) {
    if (!ChangeStatement(next) && next != DispatchRecord::Confirmed)
        throw Failure(QStringLiteral("알 수 없는 배차상태입니다: %1").arg(next));
    return During(QStringLiteral("배차 %1건 상태 변경").arg(dispatches.size()), [&] {
        DispatchStateChanges result;
        const QString stamp = StampText(now);
        DbTransaction unit(query_.connection());
        for (const ShownDispatch& dispatch : dispatches) {
            std::optional<QString> refusal;
            if (!CanMove(dispatch.STATUS, next))
                refusal = RefusedMove(dispatch.STATUS, next);
            else
                refusal = During(QStringLiteral("배차 %1").arg(dispatch.DPID),
                                 [&] { return move(unit, dispatch, next, stamp, userName); });
            if (refusal)
                result.refusals.append(QStringLiteral("[%1] %2").arg(
                    dispatch.DPID, QString(*refusal).replace(u'\r', u' ')));
            else
                ++result.changed;
        }
        unit.commit();
        return result;
    });
}

QStringList DispatchHistory::MovesForAll(const QStringList& states) {
    if (states.isEmpty())
        return {};
    QStringList moves = MovesFrom(states.first());
    for (const QString& state : states)
        moves.removeIf([&](const QString& next) { return !CanMove(state, next); });
    return moves;
}

std::optional<QString> DispatchHistory::move(DbTransaction& unit, const ShownDispatch& dispatch,
                                             const QString& next, const QString& stamp,
                                             const QString& userName) {
    if (std::optional<QString> closed =
            ClosedMonths(query_).holdOpenForDispatch(dispatch.DPID, unit))
        return closed;
    query_.SetSQL(*ChangeStatement(next));
    query_.SetString(QStringLiteral("STATUS"), next);
    query_.SetString(QStringLiteral("WS_EDTDATE"), stamp);
    query_.SetString(QStringLiteral("WS_EDTUSER"), userName);
    query_.SetString(QStringLiteral("STAMP"), stamp);
    query_.SetString(QStringLiteral("DPID"), dispatch.DPID);
    query_.SetString(QStringLiteral("SHOWN"), dispatch.STATUS);
    query_.ExecSQL();
    // No row: the database no longer holds the shown state.
    if (unit.changedRows() != 1)
        return ChangedMeanwhile;
    return std::nullopt;
}

bool DispatchHistoryRow::receiptOutstanding() const {
    return STATUS == DispatchRecord::Completed && ACC_TYPE == DispatchRecord::PayOnReceipt &&
           !receiptReceived();
}

QString DispatchHistory::ReceiptRefusedForState(const QString& state) {
    return QStringLiteral("[%1] 상태의 배차는 인수증을 수령할 수 없습니다.\r[%2] 배차만 "
                          "수령할 수 있습니다.")
        .arg(DispatchRecord::StateName(state),
             DispatchRecord::StateName(DispatchRecord::Completed));
}

QString DispatchHistory::DaysOutstanding(const DispatchHistoryRow& row, const QDate& today) {
    const QDate finished =
        QDate::fromString(row.FINISH_DATE.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!row.receiptOutstanding() || !finished.isValid())
        return QString();
    return QString::number(finished.daysTo(today));
}

DispatchStateChange DispatchHistory::receiveReceipt(const QString& dpid, const QString& shownState,
                                                    bool shownReceived, const QDateTime& now,
                                                    const QString& userName) {
    if (shownState != DispatchRecord::Completed)
        return {false, ReceiptRefusedForState(shownState)};
    if (shownReceived)
        return {false, ReceiptAlreadyReceived};
    return changeReceipt(kReceiveReceipt, dpid, shownState, StampText(now), now, userName);
}

DispatchStateChange DispatchHistory::cancelReceipt(const QString& dpid, const QString& shownState,
                                                   bool shownReceived, const QDateTime& now,
                                                   const QString& userName) {
    if (!shownReceived)
        return {false, ReceiptNotReceived};
    // Empty, as a dispatch is written.
    return changeReceipt(kCancelReceipt, dpid, shownState, QString(), now, userName);
}

DispatchStateChange DispatchHistory::changeReceipt(const SqlStatement& statement,
                                                   const QString& dpid, const QString& shownState,
                                                   const QString& receiveDate, const QDateTime& now,
                                                   const QString& userName) {
    return During(QStringLiteral("배차 %1 인수증 변경").arg(dpid), [&] {
        DbTransaction unit(query_.connection());
        if (const std::optional<QString> closed =
                ClosedMonths(query_).holdOpenForDispatch(dpid, unit))
            return DispatchStateChange{false, *closed};
        query_.SetSQL(statement);
        query_.SetString(QStringLiteral("RECEIVE_DATE"), receiveDate);
        query_.SetString(QStringLiteral("WS_EDTDATE"), StampText(now));
        query_.SetString(QStringLiteral("WS_EDTUSER"), userName);
        query_.SetString(QStringLiteral("DPID"), dpid);
        query_.SetString(QStringLiteral("SHOWN"), shownState);
        query_.ExecSQL();
        if (unit.changedRows() != 1)
            return DispatchStateChange{false, ReceiptChangedMeanwhile};
        unit.commit();
        return DispatchStateChange{true, QString()};
    });
}

QString DispatchHistory::CountLabel(int rows) {
    return QStringLiteral("건수(") + ThousandsSeparated(rows) + u')';
}

DispatchContact DispatchHistory::ContactOfRow(const QStringList& cells,
                                              const LayoutColumns& columns) {
    return {columns.cellOf(cells, QStringLiteral("DRIVER_NM")),
            columns.cellOf(cells, QStringLiteral("DRV_TEL")),
            columns.cellOf(cells, QStringLiteral("CAR_NO")),
            columns.cellOf(cells, QStringLiteral("CLSAUPNO"))};
}

QString DispatchHistory::CopyText(int entry, const DispatchContact& contact) {
    const QChar blank = u' ';
    switch (entry) {
    case CopyName:
        return contact.name;
    case CopyCarNumber:
        return contact.carNumber;
    case CopyTelephone:
        return contact.telephone;
    case CopyNameCarTelephone:
        return contact.name + blank + contact.carNumber + blank + contact.telephone;
    case CopyCarNameTelephone:
        return contact.carNumber + blank + contact.name + blank + contact.telephone;
    case CopyBusinessNumber:
        return contact.businessNumber;
    default:
        return QString();
    }
}
