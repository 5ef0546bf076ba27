#include "cargo/closed_months.h"

#include "core/db_transaction.h"
#include "core/query.h"
#include "platform/failure.h"

#include <QDate>

namespace {

QString StampOf(const QDateTime& now) {
    return now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A month's row may be missing, then added by a unit beside this one: a few rounds settle it.
constexpr int kRounds = 3;

} // namespace

const SqlStatement ClosedMonths::kHoldOpen{
    QStringLiteral("closed_month_hold"),
    {QStringLiteral(" Update SH_CLOSED_MONTH set CLOSED_YN = CLOSED_YN "),
     QStringLiteral("  Where CLOSE_MONTH = :CLOSE_MONTH and CLOSED_YN = 'N' ")}};

const SqlStatement ClosedMonths::kLoad{
    QStringLiteral("closed_month_load"),
    {QStringLiteral(" Select CLOSE_MONTH, CLOSED_YN, CLOSE_USER, CLOSE_DATE, REOPEN_USER, "),
     QStringLiteral("        REOPEN_DATE From SH_CLOSED_MONTH Where CLOSE_MONTH = :CLOSE_MONTH ")}};

const SqlStatement ClosedMonths::kAdd{
    QStringLiteral("closed_month_add"),
    {QStringLiteral(
         " Insert into SH_CLOSED_MONTH (CLOSE_MONTH, CLOSED_YN, CLOSE_USER, CLOSE_DATE) "),
     QStringLiteral(" Values (:CLOSE_MONTH, :CLOSED_YN, :CLOSE_USER, :CLOSE_DATE) ")}};

const SqlStatement ClosedMonths::kClose{
    QStringLiteral("closed_month_close"),
    {QStringLiteral(" Update SH_CLOSED_MONTH set CLOSED_YN = 'Y', CLOSE_USER = :CLOSE_USER, "),
     QStringLiteral("        CLOSE_DATE = :CLOSE_DATE "),
     QStringLiteral("  Where CLOSE_MONTH = :CLOSE_MONTH and CLOSED_YN = 'N' ")}};

const SqlStatement ClosedMonths::kReopen{
    QStringLiteral("closed_month_reopen"),
    {QStringLiteral(" Update SH_CLOSED_MONTH set CLOSED_YN = 'N', REOPEN_USER = :REOPEN_USER, "),
     QStringLiteral("        REOPEN_DATE = :REOPEN_DATE "),
     QStringLiteral("  Where CLOSE_MONTH = :CLOSE_MONTH and CLOSED_YN = 'Y' ")}};

const SqlStatement ClosedMonths::kDispatchDate{
    QStringLiteral("closed_month_dispatch_date"),
    {QStringLiteral(" Select DISPATCH_DATE From SH_DISPATCH Where DPID = :DPID ")}};

QString ClosedMonths::MonthName(const QString& month) {
    const QDate first = QDate::fromString(month, QStringLiteral("yyyy-MM"));
    return first.isValid() ? QStringLiteral("%1년 %2월").arg(first.year()).arg(first.month())
                           : month;
}

QString ClosedMonths::ClosedRefusal(const QString& month) {
    return QStringLiteral("%1은 마감되었습니다.\r마감된 월의 배차는 금액, 상태, 인수증, "
                          "세금계산서 발행을 변경할 수 없습니다.\r마감취소 후 다시 해 주십시오.")
        .arg(MonthName(month));
}

QString ClosedMonths::ClosedToNewDispatches(const QString& month) {
    return QStringLiteral("%1은 마감되어 배차를 등록할 수 없습니다.\r마감취소 후 다시 해 주십시오.")
        .arg(MonthName(month));
}

std::optional<ClosedMonth> ClosedMonths::load(const QString& month) {
    return During(QStringLiteral("%1 마감 읽기").arg(month), [&]() -> std::optional<ClosedMonth> {
        query_.SetSQL(kLoad);
        query_.SetString(QStringLiteral("CLOSE_MONTH"), month);
        query_.Open();
        if (query_.Eof()) {
            query_.Close();
            return std::nullopt;
        }
        const auto text = [this](const char* field) {
            return query_.FieldByName(QLatin1String(field)).AsString();
        };
        ClosedMonth row{text("CLOSE_MONTH"), text("CLOSED_YN") == QLatin1String("Y"),
                        text("CLOSE_USER"),  text("CLOSE_DATE"),
                        text("REOPEN_USER"), text("REOPEN_DATE")};
        query_.Close();
        return row;
    });
}

bool ClosedMonths::add(const QString& month, bool closed, const QString& stamp, const QString& user,
                       DbTransaction& unit) {
    try {
        unit.attempt([&] {
            query_.SetSQL(kAdd);
            query_.SetString(QStringLiteral("CLOSE_MONTH"), month);
            query_.SetString(QStringLiteral("CLOSED_YN"), QLatin1String(closed ? "Y" : "N"));
            query_.SetString(QStringLiteral("CLOSE_USER"), closed ? user : QString());
            query_.SetString(QStringLiteral("CLOSE_DATE"), closed ? stamp : QString());
            query_.ExecSQL();
        });
        return true;
    } catch (const Failure& failure) {
        if (failure.kind() != Failure::Kind::KeyTaken)
            throw;
        return false;
    }
}

std::optional<QString> ClosedMonths::holdOpen(const QString& month, DbTransaction& unit) {
    return During(QStringLiteral("%1 마감 확인").arg(month), [&]() -> std::optional<QString> {
        for (int round = 0; round < kRounds; ++round) {
            query_.SetSQL(kHoldOpen);
            query_.SetString(QStringLiteral("CLOSE_MONTH"), month);
            query_.ExecSQL();
            if (unit.changedRows() == 1)
                return std::nullopt;
            if (const std::optional<ClosedMonth> row = load(month)) {
                if (row->closed)
                    return ClosedRefusal(month);
                continue; // reopened or added meanwhile: hold it again
            }
            // A month no one closed yet: its open row, added by this unit, holds it.
            if (add(month, false, QString(), QString(), unit))
                return std::nullopt;
        }
        throw Failure(QStringLiteral("%1의 마감 상태를 확인하지 못했습니다. 다시 해 주십시오.")
                          .arg(MonthName(month)));
    });
}

std::optional<QString> ClosedMonths::holdOpenForDispatch(const QString& dpid, DbTransaction& unit) {
    query_.SetSQL(kDispatchDate);
    query_.SetString(QStringLiteral("DPID"), dpid);
    query_.Open();
    const QString date = query_.Eof() ? QString() : query_.Field(0).AsString();
    query_.Close();
    if (date.size() < 7)
        return std::nullopt;
    return holdOpen(MonthOf(date), unit);
}

std::optional<QString> ClosedMonths::close(const QString& month, const QDateTime& now,
                                           const QString& user) {
    return During(QStringLiteral("%1 마감").arg(month), [&]() -> std::optional<QString> {
        const QString stamp = StampOf(now);
        for (int round = 0; round < kRounds; ++round) {
            DbTransaction unit(query_.connection());
            query_.SetSQL(kClose);
            query_.SetString(QStringLiteral("CLOSE_USER"), user);
            query_.SetString(QStringLiteral("CLOSE_DATE"), stamp);
            query_.SetString(QStringLiteral("CLOSE_MONTH"), month);
            query_.ExecSQL();
            if (unit.changedRows() != 1) {
                if (const std::optional<ClosedMonth> row = load(month)) {
                    if (row->closed)
                        return QStringLiteral("%1은 이미 마감되었습니다 (%2 %3).")
                            .arg(MonthName(month), row->CLOSE_DATE, row->CLOSE_USER);
                    continue; // added open meanwhile: close it in the next round
                }
                if (!add(month, true, stamp, user, unit))
                    continue;
            }
            unit.commit();
            return std::nullopt;
        }
        throw Failure(
            QStringLiteral("%1을 마감하지 못했습니다. 다시 해 주십시오.").arg(MonthName(month)));
    });
}

std::optional<QString> ClosedMonths::reopen(const QString& month, const QDateTime& now,
                                            const QString& user) {
    return During(QStringLiteral("%1 마감취소").arg(month), [&]() -> std::optional<QString> {
        DbTransaction unit(query_.connection());
        query_.SetSQL(kReopen);
        query_.SetString(QStringLiteral("REOPEN_USER"), user);
        query_.SetString(QStringLiteral("REOPEN_DATE"), StampOf(now));
        query_.SetString(QStringLiteral("CLOSE_MONTH"), month);
        query_.ExecSQL();
        if (unit.changedRows() != 1)
            return QStringLiteral("%1은 마감되지 않았습니다.").arg(MonthName(month));
        unit.commit();
        return std::nullopt;
    });
}
