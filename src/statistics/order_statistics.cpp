#include "statistics/order_statistics.h"

#include "core/database_connection.h"
#include "core/db_backend.h"
#include "core/local_settings.h"
#include "core/query.h"
#include "core/session_context.h"
#include "platform/failure.h"
#include "platform/statement_wait.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <future>

namespace {

// The line of every statement that keeps to one shipper; left out for the orders of all. An
// order stored without a shipper is no shipper's.
const QString kShipperLine = QStringLiteral("    and o.CU_CODE = :CU_CODE and o.CU_CODE <> ''");

QString L(const char* line) {
    return QString::fromUtf8(line);
}

// A province by the first characters of a place text. Where two characters do not tell
// (충청, 전라, 경상), the third does.
struct ProvincePrefix {
    const char* prefix;
    const char* province;
};
constexpr ProvincePrefix kProvincePrefixes[] = {
    {"서울", "서울"},   {"부산", "부산"},   {"대구", "대구"},   {"인천", "인천"},
    {"광주", "광주"},   {"대전", "대전"},   {"울산", "울산"},   {"세종", "세종"},
    {"경기", "경기"},   {"강원", "강원"},   {"충북", "충북"},   {"충남", "충남"},
    {"전북", "전북"},   {"전남", "전남"},   {"경북", "경북"},   {"경남", "경남"},
    {"제주", "제주"},   {"충청북", "충북"}, {"충청남", "충남"}, {"전라북", "전북"},
    {"전라남", "전남"}, {"경상북", "경북"}, {"경상남", "경남"},
};
const QString kNoProvince = QStringLiteral("기타");

QString Literal(const QString& text) {
    return u'\'' + text + u'\'';
}

// The statements over the range: order date from :WSD_DATE1 to :WSD_DATE2, of :CU_CODE.
QStringList RangeLines() {
    return {QStringLiteral("  Where o.WSD_DATE >= :WSD_DATE1"),
            QStringLiteral("    and o.WSD_DATE <= :WSD_DATE2"), kShipperLine};
}

QStringList Concat(std::initializer_list<QStringList> parts) {
    QStringList lines;
    for (const QStringList& part : parts)
        lines += part;
    return lines;
}

// The wait of a statement read on another thread: the cancel the reading's caller saw.
class SharedCancel : public StatementWait {
public:
    explicit SharedCancel(const std::atomic<bool>& requested) : requested_(requested) {}
    bool cancelRequested() override { return requested_.load(); }

private:
    const std::atomic<bool>& requested_;
};

} // namespace

StatisticsRange SessionStatisticsRange(const QString& firstDay, const QString& lastDay) {
    const bool forwarderStaff = VarSaveReadBool(QStringLiteral("FORWARDER_MENU"), false);
    if (forwarderStaff)
        return {firstDay, lastDay, QString(), true};
    return {firstDay, lastDay, SessionContext::instance().CustomerCode};
}

qint64 WaitHistogram::orders() const {
    qint64 total = 0;
    for (const auto& [minutes, count] : minutesAndOrders)
        total += count;
    return total;
}

std::optional<qint64> WaitHistogram::percentile(double share) const {
    const qint64 total = orders();
    if (total == 0)
        return std::nullopt;
    const qint64 rank = std::max<qint64>(1, static_cast<qint64>(std::ceil(share * total)));
    qint64 reached = 0;
    for (const auto& [minutes, count] : minutesAndOrders) {
        reached += count;
        if (reached >= rank)
            return minutes;
    }
    return minutesAndOrders.back().first;
}

qint64 WaitHistogram::ordersBetween(qint64 fromMinutes, qint64 toMinutes) const {
    qint64 total = 0;
    for (const auto& [minutes, count] : minutesAndOrders)
        if (minutes > fromMinutes && minutes <= toMinutes)
            total += count;
    return total;
}

QString StatisticsStore::ProvinceExpression(const QString& column) {
    const QString place = QStringLiteral("LTRIM(%1)").arg(column);
    QString sql = QStringLiteral("CASE SUBSTRING(%1, 1, 2)").arg(place);
    QStringList nestedPrefixes; // two characters whose third tells the province
    for (const ProvincePrefix& entry : kProvincePrefixes) {
        const QString prefix = QString::fromUtf8(entry.prefix);
        if (prefix.size() == 2) {
            sql += QStringLiteral(" WHEN %1 THEN %2")
                       .arg(Literal(prefix), Literal(QString::fromUtf8(entry.province)));
        } else if (!nestedPrefixes.contains(prefix.left(2))) {
            nestedPrefixes.append(prefix.left(2));
        }
    }
    for (const QString& two : nestedPrefixes) {
        QString third = QStringLiteral("CASE SUBSTRING(%1, 3, 1)").arg(place);
        for (const ProvincePrefix& entry : kProvincePrefixes) {
            const QString prefix = QString::fromUtf8(entry.prefix);
            if (prefix.size() == 3 && prefix.startsWith(two))
                third +=
                    QStringLiteral(" WHEN %1 THEN %2")
                        .arg(Literal(prefix.mid(2)), Literal(QString::fromUtf8(entry.province)));
        }
        third += QStringLiteral(" ELSE %1 END").arg(Literal(kNoProvince));
        sql += QStringLiteral(" WHEN %1 THEN %2").arg(Literal(two), third);
    }
    return sql + QStringLiteral(" ELSE %1 END").arg(Literal(kNoProvince));
}

const SqlStatement StatisticsStore::kOrdersPerDay{
    QStringLiteral("statistics_orders_per_day"),
    Concat({{L(" Select o.WSD_DATE, ISNULL(o.WSD_STATE, '') As WSD_STATE, COUNT(*) As ORDERS"),
             L("   From SH_KUVDSALE o")},
            RangeLines(),
            {L("  Group By o.WSD_DATE, ISNULL(o.WSD_STATE, '')"),
             L("  Order By o.WSD_DATE, ISNULL(o.WSD_STATE, '')")}})};

// The wait in whole minutes between two time stamps "YYYY-MM-DD hh:mm:ss", counted from their
// texts, so that one statement serves every server: each date becomes its day number (the
// year taken to begin in March, so that a leap day ends it), and the minutes of the day are
// added. The minute boundaries crossed are counted, as SQL Server's DATEDIFF(minute) does. The
// stamps' parts are read where the orders are grouped, once per order.
const SqlStatement StatisticsStore::kWaits{
    QStringLiteral("statistics_waits"),
    Concat({{L(" Select W.WAIT_MINUTES, COUNT(*) As ORDERS From ("),
             L("  Select (365 * D.PY + D.PY / 4 - D.PY / 100 + D.PY / 400"),
             L("          + (153 * D.PM + 2) / 5 + D.PD"),
             L("          - 365 * D.NY - D.NY / 4 + D.NY / 100 - D.NY / 400"),
             L("          - (153 * D.NM + 2) / 5 - D.ND) * 1440"),
             L("         + D.PH * 60 + D.PN - D.NH * 60 - D.NN As WAIT_MINUTES"), L("    From ("),
             L("   Select P.NY0 - (CASE WHEN P.NM0 <= 2 THEN 1 ELSE 0 END) As NY,"),
             L("          P.NM0 + (CASE WHEN P.NM0 <= 2 THEN 9 ELSE -3 END) As NM,"),
             L("          P.ND, P.NH, P.NN,"),
             L("          P.PY0 - (CASE WHEN P.PM0 <= 2 THEN 1 ELSE 0 END) As PY,"),
             L("          P.PM0 + (CASE WHEN P.PM0 <= 2 THEN 9 ELSE -3 END) As PM,"),
             L("          P.PD, P.PH, P.PN"), L("     From ("),
             // The first posting of each order is when it turned "배차중".
             L("    Select CAST(SUBSTRING(MIN(o.WS_NEWDATE), 1, 4) AS INTEGER) As NY0,"),
             L("           CAST(SUBSTRING(MIN(o.WS_NEWDATE), 6, 2) AS INTEGER) As NM0,"),
             L("           CAST(SUBSTRING(MIN(o.WS_NEWDATE), 9, 2) AS INTEGER) As ND,"),
             L("           CAST(SUBSTRING(MIN(o.WS_NEWDATE), 12, 2) AS INTEGER) As NH,"),
             L("           CAST(SUBSTRING(MIN(o.WS_NEWDATE), 15, 2) AS INTEGER) As NN,"),
             L("           CAST(SUBSTRING(MIN(t.WS_NEWDATE), 1, 4) AS INTEGER) As PY0,"),
             L("           CAST(SUBSTRING(MIN(t.WS_NEWDATE), 6, 2) AS INTEGER) As PM0,"),
             L("           CAST(SUBSTRING(MIN(t.WS_NEWDATE), 9, 2) AS INTEGER) As PD,"),
             L("           CAST(SUBSTRING(MIN(t.WS_NEWDATE), 12, 2) AS INTEGER) As PH,"),
             L("           CAST(SUBSTRING(MIN(t.WS_NEWDATE), 15, 2) AS INTEGER) As PN"),
             L("      From SH_KUVDSALE o"),
             L("      Join SH_TREINFO t on t.SHCODE = CAST(o.ZEVNUM AS VARCHAR(100))")},
            RangeLines(),
            {L("     Group By o.ZEVNUM"),
             L("    Having LEN(MIN(o.WS_NEWDATE)) = 19 and LEN(MIN(t.WS_NEWDATE)) = 19"),
             L("    ) P"), L("   ) D"), L("  ) W"), L("  Group By W.WAIT_MINUTES"),
             L("  Order By W.WAIT_MINUTES")}})};

// An order counts as cancelled once "화물취소" has withdrawn a truck record posted from it; its
// trucks' dispatches in "99" count as cancelled dispatches.
const SqlStatement StatisticsStore::kCancellations{
    QStringLiteral("statistics_cancellations"),
    Concat({{L(" Select o.WSD_DATE,"),
             L("        COUNT(DISTINCT CASE WHEN t.DEL_YN = 'Y' THEN o.ZEVNUM END) As ORDERS,"),
             L("        COUNT(d.DPID) As DISPATCHES"), L("   From SH_KUVDSALE o"),
             L("   Join SH_TREINFO t on t.SHCODE = CAST(o.ZEVNUM AS VARCHAR(100))"),
             L("   Left outer join SH_DISPATCH d on d.TRECODE = t.TRECODE and d.STATUS = '99'")},
            RangeLines(),
            {L("  Group By o.WSD_DATE"), L("  Order By o.WSD_DATE")}})};

const SqlStatement StatisticsStore::kRouteCharges{
    QStringLiteral("statistics_route_charges"),
    Concat(
        {{L(" Select R.LOAD_PROVINCE, R.QUIT_PROVINCE, COUNT(*) As ORDERS,"),
          L("        SUM(R.WSD_AMT) As CHARGE From ("),
          QStringLiteral("  Select %1 As LOAD_PROVINCE,")
              .arg(StatisticsStore::ProvinceExpression(QStringLiteral("o.WSD_LoadArea"))),
          QStringLiteral("         %1 As QUIT_PROVINCE,")
              .arg(StatisticsStore::ProvinceExpression(QStringLiteral("o.WSD_QuitArea"))),
          L("         ISNULL(o.WSD_AMT, 0) As WSD_AMT"), L("    From SH_KUVDSALE o")},
         RangeLines(),
         {L("  ) R"), L("  Group By R.LOAD_PROVINCE, R.QUIT_PROVINCE"),
          L("  Order By SUM(R.WSD_AMT) DESC, COUNT(*) DESC, R.LOAD_PROVINCE, R.QUIT_PROVINCE")}})};

// The ranking's order is appended.
const SqlStatement StatisticsStore::kTopForwarders{
    QStringLiteral("statistics_top_forwarders"),
    Concat({{L(" Select TOP 10 o.SU_NAME As NAME, COUNT(*) As ORDERS,"),
             L("        SUM(ISNULL(o.WSD_AMT, 0)) As CHARGE"), L("   From SH_KUVDSALE o")},
            RangeLines(),
            {L("    and LEN(o.SU_NAME) > 0"), L("  Group By o.SU_NAME")}})};

// The owners of the live dispatches (not cancelled, not deleted) of the orders' truck records,
// by the owner's code; an owner without a CLIENT row is named by that code.
const SqlStatement StatisticsStore::kTopOwners{
    QStringLiteral("statistics_top_owners"),
    Concat(
        {{L(" Select TOP 10 V.NAME, COUNT(*) As ORDERS, SUM(V.TRANS_AMT) As CHARGE From ("),
          L("  Select d.DRV_CLCODE, ISNULL(NULLIF(c.CLNAME, ''), d.DRV_CLCODE) As NAME,"),
          L("         d.TRANS_AMT"), L("    From SH_KUVDSALE o"),
          L("    Join SH_TREINFO t on t.SHCODE = CAST(o.ZEVNUM AS VARCHAR(100))"),
          L("    Join SH_DISPATCH d on d.TRECODE = t.TRECODE"),
          L("     and d.STATUS <> '99' and d.DEL_YN = 'N'"),
          L("    Left outer join CLIENT c on c.CLCODE = d.DRV_CLCODE")},
         RangeLines(),
         {L("    and LEN(d.DRV_CLCODE) > 0"), L("  ) V"), L("  Group By V.DRV_CLCODE, V.NAME")}})};

const SqlStatement StatisticsStore::kProvinceOfPlace{
    QStringLiteral("statistics_province_of_place"),
    {QStringLiteral(" Select %1 As PROVINCE")
         .arg(ProvinceExpression(QStringLiteral("CAST(:PLACE AS VARCHAR(200))")))}};

void StatisticsStore::open(const SqlStatement& statement, const StatisticsRange& range,
                           const QString& ordering) {
    SqlStatement bound = statement;
    if (range.everyShipper)
        bound.lines.removeAll(kShipperLine);
    query_.SetSQL(bound);
    if (!ordering.isEmpty())
        query_.AddLine(ordering);
    query_.SetString(QStringLiteral("WSD_DATE1"), range.firstDay);
    query_.SetString(QStringLiteral("WSD_DATE2"), range.lastDay);
    if (!range.everyShipper)
        query_.SetString(QStringLiteral("CU_CODE"), range.shipper);
    query_.Open();
}

OrderFigures StatisticsStore::read(const StatisticsRange& range, PartyRanking ranking) {
    OrderFigures figures;
    figures.perDay = ordersPerDay(range);
    figures.waits = waits(range);
    figures.cancellations = cancellations(range);
    figures.routes = routeCharges(range);
    figures.forwarders = topForwarders(range, ranking);
    figures.owners = topOwners(range, ranking);
    return figures;
}

std::vector<DayStateCount> StatisticsStore::ordersPerDay(const StatisticsRange& range) {
    return During(QStringLiteral("일별 화물 건수 읽기"), [&] {
        open(kOrdersPerDay, range);
        std::vector<DayStateCount> rows;
        query_.ForEachRow([&] {
            rows.push_back({query_.Field(0).AsString(), query_.Field(1).AsString(),
                            query_.Field(2).AsInteger()});
        });
        query_.Close();
        return rows;
    });
}

WaitHistogram StatisticsStore::waits(const StatisticsRange& range) {
    return During(QStringLiteral("배차 대기시간 읽기"), [&] {
        open(kWaits, range);
        WaitHistogram histogram;
        query_.ForEachRow([&] {
            // A posting stamped before its order's registration (the workstations' clocks
            // disagree) was made at once: it waited 0 minutes.
            const qint64 minutes = std::max<qint64>(0, query_.Field(0).AsInteger());
            const qint64 orders = query_.Field(1).AsInteger();
            auto& bins = histogram.minutesAndOrders;
            if (!bins.empty() && bins.back().first == minutes)
                bins.back().second += orders;
            else
                bins.emplace_back(minutes, orders);
        });
        query_.Close();
        return histogram;
    });
}

std::vector<DayCancellations> StatisticsStore::cancellations(const StatisticsRange& range) {
    return During(QStringLiteral("취소 건수 읽기"), [&] {
        open(kCancellations, range);
        std::vector<DayCancellations> rows;
        query_.ForEachRow([&] {
            rows.push_back({query_.Field(0).AsString(), query_.Field(1).AsInteger(),
                            query_.Field(2).AsInteger()});
        });
        query_.Close();
        return rows;
    });
}

std::vector<RouteCharge> StatisticsStore::routeCharges(const StatisticsRange& range) {
    return During(QStringLiteral("구간별 운임 읽기"), [&] {
        open(kRouteCharges, range);
        std::vector<RouteCharge> rows;
        query_.ForEachRow([&] {
            rows.push_back({query_.Field(0).AsString(), query_.Field(1).AsString(),
                            query_.Field(2).AsInteger(), query_.Field(3).AsFloat()});
        });
        query_.Close();
        return rows;
    });
}

std::vector<PartyTotal> StatisticsStore::readParties(const QString& step,
                                                     const SqlStatement& statement,
                                                     const StatisticsRange& range,
                                                     PartyRanking ranking) {
    return During(step, [&] {
        open(statement, range,
             ranking == PartyRanking::ByCount
                 ? QStringLiteral("  Order By COUNT(*) DESC, CHARGE DESC, NAME")
                 : QStringLiteral("  Order By CHARGE DESC, COUNT(*) DESC, NAME"));
        std::vector<PartyTotal> rows;
        query_.ForEachRow([&] {
            rows.push_back({query_.Field(0).AsString(), query_.Field(1).AsInteger(),
                            query_.Field(2).AsFloat()});
        });
        query_.Close();
        return rows;
    });
}

std::vector<PartyTotal> StatisticsStore::topForwarders(const StatisticsRange& range,
                                                       PartyRanking ranking) {
    return readParties(QStringLiteral("주선사 순위 읽기"), kTopForwarders, range, ranking);
}

std::vector<PartyTotal> StatisticsStore::topOwners(const StatisticsRange& range,
                                                   PartyRanking ranking) {
    return readParties(QStringLiteral("차주 순위 읽기"), kTopOwners, range, ranking);
}

QString StatisticsStore::provinceOf(const QString& place) {
    return During(QStringLiteral("지역 읽기"), [&] {
        query_.SetSQL(kProvinceOfPlace);
        query_.SetString(QStringLiteral("PLACE"), place);
        query_.Open();
        const QString province = query_.Field(0).AsString();
        query_.Close();
        return province;
    });
}

OrderFigures ReadFiguresAtOnce(const StatisticsConnections& connections,
                               const StatisticsRange& range, PartyRanking ranking) {
    OrderFigures figures;
    // Each figure fills its own member of `figures`.
    const std::function<void(StatisticsStore&)> reads[] = {
        [&](StatisticsStore& store) { figures.perDay = store.ordersPerDay(range); },
        [&](StatisticsStore& store) { figures.waits = store.waits(range); },
        [&](StatisticsStore& store) { figures.cancellations = store.cancellations(range); },
        [&](StatisticsStore& store) { figures.routes = store.routeCharges(range); },
        [&](StatisticsStore& store) { figures.forwarders = store.topForwarders(range, ranking); },
        [&](StatisticsStore& store) { figures.owners = store.topOwners(range, ranking); },
    };
    std::vector<std::unique_ptr<DatabaseConnection>> opened;
    opened.push_back(connections());
    if (!opened.front()->backend().runsOnAnyThread()) {
        // A connection bound to its thread reads the figures one after the other here.
        Query query(*opened.front());
        StatisticsStore store(query);
        for (const auto& read : reads)
            read(store);
        return figures;
    }
    // Every connection is open before the first statement starts: a failing open leaves no
    // statement running.
    while (opened.size() < std::size(reads))
        opened.push_back(connections());

    std::atomic<bool> cancelled{false};
    std::vector<std::future<void>> running;
    for (std::size_t i = 0; i < std::size(reads); ++i)
        running.push_back(std::async(std::launch::async, [&, i] {
            SharedCancel wait(cancelled);
            StatementWaitScope waiting(wait);
            Query query(*opened[i]);
            query.SetHourglass(false);
            StatisticsStore store(query);
            reads[i](store);
        }));
    using namespace std::chrono_literals;
    for (std::future<void>& figure : running)
        while (figure.wait_for(20ms) != std::future_status::ready) {
            StatementWait* wait = StatementWait::installed();
            if (wait && !cancelled && wait->cancelRequested())
                cancelled = true;
        }
    std::exception_ptr failure;
    for (std::future<void>& figure : running) {
        try {
            figure.get();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    return figures;
}
