#include "cargo/order_withdrawal.h"

#include "cargo/cargo_order.h"
#include "cargo/closed_months.h"
#include "core/db_transaction.h"
#include "core/query.h"
#include "platform/failure.h"
#include "platform/time_stamps.h"

namespace {

// Dispatch states (SH_DISPATCH.STATUS).
const QString kConfirmed = QStringLiteral("50");
const QString kStarted = QStringLiteral("60");
const QString kFinished = QStringLiteral("90");
const QString kCancelled = QStringLiteral("99");

QString TripName(const QString& state) {
    return state == kStarted ? QStringLiteral("운행시작") : QStringLiteral("운행완료");
}

} // namespace

const SqlStatement OrderWithdrawal::kCancelOrder{
    QStringLiteral("order_cancel"),
    {QStringLiteral("update SH_KUVDSALE set"), QStringLiteral("WSD_STATE = :WSD_STATE,"),
     QStringLiteral("SU_NAME = NULL, SU_TEL = NULL, SU_SelectTime = NULL,"),
     QStringLiteral("WS_EDTDATE = :WS_EDTDATE, WS_EDTUSER = :WS_EDTUSER"),
     QStringLiteral("where ZEVNUM = :ZEVNUM")}};

const SqlStatement OrderWithdrawal::kDeleteOrder{
    QStringLiteral("order_delete"),
    {QStringLiteral("Delete From SH_KUVDSALE"), QStringLiteral("where ZEVNUM = :ZEVNUM")}};

const SqlStatement OrderWithdrawal::kWithdrawTrucks{
    QStringLiteral("order_trucks_withdraw"),
    {QStringLiteral(" Update SH_TREINFO set DEL_YN = 'Y', ACTIVE_YN = 'N', "),
     QStringLiteral("        WS_EDTDATE = :WS_EDTDATE, WS_EDTUSER = :WS_EDTUSER "),
     QStringLiteral("  Where SHCODE = :SHCODE "), QStringLiteral("    and DEL_YN = 'N' ")}};

const SqlStatement OrderWithdrawal::kCancelDispatches{
    QStringLiteral("order_dispatches_cancel"),
    {QStringLiteral(" Update SH_DISPATCH set STATUS = :CANCELLED, CANCEL_DATE = :CANCEL_DATE, "),
     QStringLiteral("        WS_EDTDATE = :CANCEL_DATE, WS_EDTUSER = :WS_EDTUSER "),
     QStringLiteral("  Where STATUS = :CONFIRMED "),
     QStringLiteral(
         "    and TRECODE in (Select TRECODE From SH_TREINFO Where SHCODE = :SHCODE) ")}};

const SqlStatement OrderWithdrawal::kConfirmedDispatches{
    QStringLiteral("order_dispatches_confirmed"),
    {QStringLiteral(" Select DPID, DISPATCH_DATE From SH_DISPATCH "),
     QStringLiteral("  Where STATUS = :CONFIRMED "),
     QStringLiteral("    and TRECODE in (Select TRECODE From SH_TREINFO Where SHCODE = :SHCODE) "),
     QStringLiteral("  Order By DPID ")}};

const SqlStatement OrderWithdrawal::kDispatchesOnTheRoad{
    QStringLiteral("order_dispatches_on_the_road"),
    {QStringLiteral(" Select DPID, STATUS From SH_DISPATCH "),
     QStringLiteral("  Where STATUS in (:STARTED, :FINISHED) "),
     QStringLiteral("    and TRECODE in (Select TRECODE From SH_TREINFO Where SHCODE = :SHCODE) "),
     QStringLiteral("  Order By DPID ")}};

WithdrawalResult OrderWithdrawal::cancel(qint64 number, const QDateTime& now) {
    return cancel(std::span<const qint64>(&number, 1), now).front();
}

WithdrawalResult OrderWithdrawal::remove(qint64 number, const QDateTime& now) {
    return remove(std::span<const qint64>(&number, 1), now).front();
}

std::vector<WithdrawalResult> OrderWithdrawal::cancel(std::span<const qint64> numbers,
                                                      const QDateTime& now) {
    return withdraw(Kind::Cancel, numbers, now);
}

std::vector<WithdrawalResult> OrderWithdrawal::remove(std::span<const qint64> numbers,
                                                      const QDateTime& now) {
    return withdraw(Kind::Delete, numbers, now);
}

std::vector<WithdrawalResult> OrderWithdrawal::withdraw(Kind kind, std::span<const qint64> numbers,
                                                        const QDateTime& now) {
    const QString stamp = StampText(now);
    const QString what = kind == Kind::Cancel ? QStringLiteral("취소") : QStringLiteral("삭제");
    const QString step = numbers.size() == 1
                             ? QStringLiteral("화물 %1 %2").arg(numbers.front()).arg(what)
                             : QStringLiteral("화물 %1건 %2").arg(numbers.size()).arg(what);
    return During(step, [&] {
        std::vector<WithdrawalResult> results;
        results.reserve(numbers.size());
        DbTransaction unit(query_.connection());
        for (const qint64 number : numbers) {
            WithdrawalResult result;
            // A refused order's statements are undone; the unit goes on with the next.
            try {
                unit.attempt([&] {
                    result = withdrawOne(unit, kind, number, stamp);
                    if (result.outcome == WithdrawalResult::Outcome::Refused)
                        throw result;
                });
            } catch (const WithdrawalResult&) {
            }
            results.push_back(result);
        }
        unit.commit();
        return results;
    });
}

WithdrawalResult OrderWithdrawal::withdrawOne(DbTransaction& unit, Kind kind, qint64 number,
                                              const QString& stamp) {
    const QString shcode = QString::number(number);
    // The order first: its row lock orders this unit after a posting or a dispatch that holds
    // it, and each statement after it sees what that one wrote.
    if (kind == Kind::Cancel) {
        query_.SetSQL(kCancelOrder);
        query_.SetString(QStringLiteral("WSD_STATE"), CargoOrder::Waiting);
        query_.SetString(QStringLiteral("WS_EDTDATE"), stamp);
        query_.SetString(QStringLiteral("WS_EDTUSER"), user_);
    } else {
        query_.SetSQL(kDeleteOrder);
    }
    query_.SetInteger(QStringLiteral("ZEVNUM"), number);
    query_.ExecSQL();
    if (unit.changedRows() == 0)
        return {
            WithdrawalResult::Outcome::Gone,
            QStringLiteral("선택하신 화물(%1)은 다른 작업자가 이미 삭제하였습니다.").arg(number)};

    query_.SetSQL(kWithdrawTrucks);
    query_.SetString(QStringLiteral("WS_EDTDATE"), stamp);
    query_.SetString(QStringLiteral("WS_EDTUSER"), user_);
    query_.SetString(QStringLiteral("SHCODE"), shcode);
    query_.ExecSQL();

    // A confirmed dispatch of a closed month keeps its state: the order stays as it is.
    if (const std::optional<QString> closed = closedMonthOfConfirmed(number, unit))
        return {WithdrawalResult::Outcome::Refused, *closed};

    // The confirmed dispatches are moved before the trips are looked at: a dispatch that moved
    // on to its trip meanwhile is left alone by the move and found by the look.
    query_.SetSQL(kCancelDispatches);
    query_.SetString(QStringLiteral("CANCELLED"), kCancelled);
    query_.SetString(QStringLiteral("CANCEL_DATE"), stamp);
    query_.SetString(QStringLiteral("WS_EDTUSER"), user_);
    query_.SetString(QStringLiteral("CONFIRMED"), kConfirmed);
    query_.SetString(QStringLiteral("SHCODE"), shcode);
    query_.ExecSQL();

    const auto [dpid, state] = dispatchOnTheRoad(number);
    if (!dpid.isEmpty()) {
        const QString what = kind == Kind::Cancel ? QStringLiteral("취소") : QStringLiteral("삭제");
        return {WithdrawalResult::Outcome::Refused,
                QStringLiteral("운행이 시작되었거나 끝난 화물은 %1할 수 없습니다.\r\r"
                               "화물 %2의 배차 %3: %4")
                    .arg(what)
                    .arg(number)
                    .arg(dpid, TripName(state))};
    }
    return {};
}

std::optional<QString> OrderWithdrawal::closedMonthOfConfirmed(qint64 number, DbTransaction& unit) {
    query_.SetSQL(kConfirmedDispatches);
    query_.SetString(QStringLiteral("CONFIRMED"), kConfirmed);
    query_.SetString(QStringLiteral("SHCODE"), QString::number(number));
    query_.Open();
    QList<std::pair<QString, QString>> confirmed; // key and month
    query_.ForEachRow([&] {
        confirmed.append(
            {query_.Field(0).AsString(), ClosedMonths::MonthOf(query_.Field(1).AsString())});
    });
    query_.Close();
    for (const auto& [dpid, month] : confirmed)
        if (const std::optional<QString> closed = ClosedMonths(query_).holdOpen(month, unit))
            return QStringLiteral("화물 %1의 배차 %2: ").arg(number).arg(dpid) + *closed;
    return std::nullopt;
}

std::pair<QString, QString> OrderWithdrawal::dispatchOnTheRoad(qint64 number) {
    query_.SetSQL(kDispatchesOnTheRoad);
    query_.SetString(QStringLiteral("STARTED"), kStarted);
    query_.SetString(QStringLiteral("FINISHED"), kFinished);
    query_.SetString(QStringLiteral("SHCODE"), QString::number(number));
    query_.Open();
    std::pair<QString, QString> found;
    if (!query_.Eof())
        found = {query_.FieldByName(QStringLiteral("DPID")).AsString(),
                 query_.FieldByName(QStringLiteral("STATUS")).AsString()};
    query_.Close();
    return found;
}
