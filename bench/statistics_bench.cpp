// Statistics benchmark: "통계" over 1,000,000 orders of two months (November and December
// 2026) of one shipper, four in five posted (a truck record each, one in twenty of them withdrawn)
// and three in four of the posted dispatched, 40 forwarders and 200 owners. Measures every
// figure's grouped statement alone and the whole reading (every statement at once, as the
// window reads them), as the shipper's employee (the shipper's orders) and as forwarder staff
// (all orders). Target: 3 s embedded, 2 s PostgreSQL.
// Arguments: [--postgres] [--rows N (1,000,000)].
#include "bench_support.h"
#include "core/data_module.h"
#include "core/query.h"
#include "postgres_bench_support.h"
#include "postgres_server.h"
#include "program_folder.h"
#include "statistics/order_statistics.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 3;

// %1: the last row number.
const char* const kEmbeddedFill =
    "DELETE FROM SH_KUVDSALE; DELETE FROM SH_TREINFO; DELETE FROM SH_DISPATCH;"
    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
    "INSERT INTO SH_KUVDSALE (WSD_DATE, WSD_STATE, CU_CODE, CU_NAME, WSD_LoadArea, "
    "WSD_QuitArea, WSD_AMT, SU_NAME, WS_NEWDATE) "
    "SELECT date('2026-11-01', '+' || (i % 61) || ' days'), "
    "CASE WHEN i % 5 = 0 THEN '대기중' ELSE '배차중' END, 'C000000101', '한빛물산', "
    "CASE i % 6 WHEN 0 THEN '서울 강서구 화곡동 ' WHEN 1 THEN '경기도 화성시 향남읍 ' "
    "WHEN 2 THEN '인천광역시 남동구 ' WHEN 3 THEN '충청남도 천안시 ' WHEN 4 THEN '부산 사하구 ' "
    "ELSE '경북 구미시 ' END || i, "
    "CASE i % 7 WHEN 0 THEN '부산 강서구 녹산산단 ' WHEN 1 THEN '전라남도 여수시 ' "
    "WHEN 2 THEN '대구광역시 달서구 ' WHEN 3 THEN '서울특별시 송파구 ' WHEN 4 THEN '경남 김해시 ' "
    "WHEN 5 THEN '강원특별자치도 원주시 ' ELSE '제주 제주시 ' END || i, "
    "100000 + (i % 50) * 10000, CASE WHEN i % 25 = 0 THEN NULL ELSE '주선' || (i % 40) END, "
    "date('2026-11-01', '+' || (i % 61) || ' days') || ' ' || substr('0' || (6 + i % 12), -2) "
    "|| ':' || substr('0' || (i % 60), -2) || ':00' FROM n;"
    "INSERT INTO SH_TREINFO (TRECODE, SHCODE, CLCODE, STATUS, DEL_YN, ACTIVE_YN, WS_NEWDATE) "
    "SELECT 'T' || ZEVNUM, CAST(ZEVNUM AS TEXT), '0000114639', '20', "
    "CASE WHEN ZEVNUM % 20 = 1 THEN 'Y' ELSE 'N' END, 'Y', "
    "datetime(WS_NEWDATE, '+' || (ZEVNUM * 37 % 1500) || ' minutes') "
    "FROM SH_KUVDSALE WHERE ZEVNUM % 5 <> 0;"
    "INSERT INTO SH_DISPATCH (DPID, TRECODE, STATUS, DRV_CLCODE, TRANS_AMT, DEL_YN) "
    "SELECT 'D' || ZEVNUM, TRECODE, CASE WHEN DEL_YN = 'Y' THEN '99' ELSE '50' END, "
    "'O' || (ZEVNUM % 200), 90000 + (ZEVNUM % 30) * 5000, 'N' "
    "FROM SH_TREINFO WHERE ZEVNUM % 4 <> 0;"
    "ANALYZE;";

const char* const kPostgresFill[] = {
    "DELETE FROM SH_KUVDSALE",
    "DELETE FROM SH_TREINFO",
    "DELETE FROM SH_DISPATCH",
    "INSERT INTO SH_KUVDSALE (WSD_DATE, WSD_STATE, CU_CODE, CU_NAME, WSD_LoadArea, "
    "WSD_QuitArea, WSD_AMT, SU_NAME, WS_NEWDATE) "
    "SELECT to_char(date '2026-11-01' + i % 61, 'YYYY-MM-DD'), "
    "CASE WHEN i % 5 = 0 THEN '대기중' ELSE '배차중' END, 'C000000101', '한빛물산', "
    "(ARRAY['서울 강서구 화곡동 ', '경기도 화성시 향남읍 ', '인천광역시 남동구 ', "
    "'충청남도 천안시 ', '부산 사하구 ', '경북 구미시 '])[1 + i % 6] || i, "
    "(ARRAY['부산 강서구 녹산산단 ', '전라남도 여수시 ', '대구광역시 달서구 ', "
    "'서울특별시 송파구 ', '경남 김해시 ', '강원특별자치도 원주시 ', '제주 제주시 '])[1 + i % 7] "
    "|| i, "
    "100000 + (i % 50) * 10000, CASE WHEN i % 25 = 0 THEN NULL ELSE '주선' || (i % 40) END, "
    "to_char(date '2026-11-01' + i % 61 + make_interval(hours => 6 + i % 12, mins => i % 60), "
    "'YYYY-MM-DD HH24:MI:SS') FROM generate_series(0, %1) AS i",
    "INSERT INTO SH_TREINFO (TRECODE, SHCODE, CLCODE, STATUS, DEL_YN, ACTIVE_YN, WS_NEWDATE) "
    "SELECT 'T' || ZEVNUM, ZEVNUM::text, '0000114639', '20', "
    "CASE WHEN ZEVNUM % 20 = 1 THEN 'Y' ELSE 'N' END, 'Y', "
    "to_char(WS_NEWDATE::timestamp + make_interval(mins => ZEVNUM * 37 % 1500), "
    "'YYYY-MM-DD HH24:MI:SS') FROM SH_KUVDSALE WHERE ZEVNUM % 5 <> 0",
    "INSERT INTO SH_DISPATCH (DPID, TRECODE, STATUS, DRV_CLCODE, TRANS_AMT, DEL_YN) "
    "SELECT 'D' || ZEVNUM, TRECODE, CASE WHEN DEL_YN = 'Y' THEN '99' ELSE '50' END, "
    "'O' || (ZEVNUM % 200), 90000 + (ZEVNUM % 30) * 5000, 'N' "
    "FROM SH_TREINFO WHERE ZEVNUM % 4 <> 0",
    "VACUUM ANALYZE",
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments();
    const bool onPostgres = arguments.removeAll("--postgres") > 0;
    const int rows = Bench::TakeRows(arguments, 1000000);

    ProgramFolder folder;
    QElapsedTimer filling;
    filling.start();
    if (onPostgres) {
        PostgresServer& server = PostgresServer::instance();
        server.resetServiceDatabases();
        for (const char* statement : kPostgresFill)
            server.execute("KESTRAN_DEV", QString::fromUtf8(statement).replace(
                                              QStringLiteral("%1"), QString::number(rows - 1)));
        Bench::UsePostgresService(folder);
    } else {
        const QString database = Bench::UseDemoService(folder);
        Bench::Execute(database,
                       QString::fromUtf8(kEmbeddedFill).arg(rows - 1).toUtf8().constData());
    }
    std::printf("statistics_bench %s: %d orders filled in %.1f s\n",
                onPostgres ? "postgres" : "embedded", rows, filling.elapsed() / 1000.0);

    TFrmDM dataModule(ServiceProfile::Load());
    Bench::ConnectCompany(dataModule);
    Query query(dataModule.KUVCRMDB);
    query.SetHourglass(false);
    StatisticsStore store(query);

    const struct {
        const char* who;
        StatisticsRange range;
    } views[] = {{"shipper", {"2026-11-01", "2026-12-31", "C000000101"}},
                 {"forwarder staff", {"2026-11-01", "2026-12-31", "", true}}};
    const double target = onPostgres ? 2000 : 3000;
    for (const auto& view : views) {
        const StatisticsRange& range = view.range;
        const std::pair<const char*, std::function<void()>> figures[] = {
            {"per day", [&] { store.ordersPerDay(range); }},
            {"waits", [&] { store.waits(range); }},
            {"cancellations", [&] { store.cancellations(range); }},
            {"routes", [&] { store.routeCharges(range); }},
            {"forwarders", [&] { store.topForwarders(range, PartyRanking::ByCount); }},
            {"owners", [&] { store.topOwners(range, PartyRanking::ByCount); }},
        };
        QStringList parts;
        for (const auto& [name, work] : figures) {
            std::vector<double> times;
            for (int run = 0; run < kRuns; ++run)
                times.push_back(Bench::Milliseconds(work));
            parts.append(QStringLiteral("%1 %2 ms")
                             .arg(QString::fromLatin1(name))
                             .arg(Bench::Median(times), 0, 'f', 0));
        }
        std::vector<double> whole;
        OrderFigures read;
        for (int run = 0; run < kRuns; ++run)
            whole.push_back(Bench::Milliseconds([&] {
                read = ReadFiguresAtOnce([&] { return dataModule.OpenCrmConnection(); }, range);
            }));
        const double median = Bench::Median(whole);
        Bench::Figure(QStringLiteral("statistics: 1,000,000 orders, %1, %2 (ms)")
                          .arg(QString::fromLatin1(onPostgres ? "postgres" : "embedded"),
                               QString::fromLatin1(view.who)),
                      median, Bench::Bound::AtMost, target);
        std::printf("statistics_bench %s, %s: whole reading %.0f ms (median of %d; target %.0f "
                    "ms), %lld waits, median %lld min; %s\n",
                    onPostgres ? "postgres" : "embedded", view.who, median, kRuns, target,
                    static_cast<long long>(read.waits.orders()),
                    static_cast<long long>(read.waits.percentile(0.5).value_or(-1)),
                    qPrintable(parts.join(QStringLiteral(", "))));
    }
    return Bench::ExitStatus();
}
