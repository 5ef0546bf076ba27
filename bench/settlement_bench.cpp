// Settlement benchmark: 결재현황 of a month of 100,000 dispatches (January 2027, beside 20,000 of
// December), for 200 billing customers and 500 truck owners in every state and payment method,
// as forwarder staff and as a shipper (its orders' transports) see it: the grouping per customer
// and per owner through the client's store
// (SettlementStore on Query) against the same two statements run through the sqlite3 C API, or
// libpq, alone. Target: at most 2x.
// Arguments: [--postgres] [--rows N (100,000)].
#include "bench_support.h"
#include "core/data_module.h"
#include "core/query.h"
#include "postgres_bench_support.h"
#include "postgres_server.h"
#include "program_folder.h"
#include "settlement/settlement_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 5;

// %1: the last row number of January; December's rows follow.
const char* const kEmbeddedFill =
    "DELETE FROM SH_DISPATCH; DELETE FROM SH_KUVDSALE; DELETE FROM SH_TREINFO;"
    "DELETE FROM CLIENT WHERE CLCODE LIKE 'B%';"
    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 699) "
    "INSERT INTO CLIENT (CLCODE, CLNAME, CLCAR_NUMBER) SELECT 'B' || i, '거래처' || i, "
    "'서울' || i FROM n;"
    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 + 20000) "
    "INSERT INTO SH_DISPATCH (DPID, SUCODE, CLCODE, DRV_CLCODE, TRECODE, STATUS, DISPATCH_DATE, "
    "ACC_TYPE, TRANS_AMT, COMM_AMT, TRE_AMT, RECEIVE_YN, TAX_YN, DEL_YN, CAR_NO) "
    "SELECT 'SDIS' || i, '', 'B' || (i % 200), 'B' || (200 + i % 500), 'T' || i, "
    "CASE i % 10 WHEN 0 THEN '99' WHEN 1 THEN '50' WHEN 2 THEN '60' ELSE '90' END, "
    "CASE WHEN i <= %1 THEN date('2027-01-01', '+' || (i % 31) || ' days') "
    "ELSE date('2026-12-01', '+' || (i % 31) || ' days') END || ' ' || "
    "substr('0' || (6 + i % 12), -2) || ':' || substr('0' || (i % 60), -2) || ':00', "
    "CASE WHEN i % 3 = 0 THEN '001' ELSE '002' END, 100000 + (i % 50) * 1000, (i % 7) * 1000, "
    "100000 + (i % 50) * 1000, CASE WHEN i % 4 = 0 THEN 'N' ELSE 'Y' END, 'N', "
    "CASE WHEN i % 97 = 0 THEN 'Y' ELSE 'N' END, '서울' || (i % 500) FROM n;"
    // Each transport's order and truck record, the orders of two shippers in turn.
    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 + 20000) "
    "INSERT INTO SH_KUVDSALE (ZEVNUM, WSD_DATE, WSD_STATE, CU_CODE, CU_NAME) SELECT i + 1, "
    "'2027-01-01', '배차중', CASE WHEN i % 2 = 0 THEN 'C000000101' ELSE 'C000000102' END, "
    "'화주' FROM n;"
    "INSERT INTO SH_TREINFO (TRECODE, SHCODE) SELECT 'T' || (ZEVNUM - 1), CAST(ZEVNUM AS TEXT) "
    "FROM SH_KUVDSALE;"
    "ANALYZE;";

const char* const kPostgresFill[] = {
    "DELETE FROM SH_DISPATCH",
    "DELETE FROM SH_KUVDSALE",
    "DELETE FROM SH_TREINFO",
    "INSERT INTO CLIENT (CLCODE, CLNAME, CLCAR_NUMBER) SELECT 'B' || i, '거래처' || i, "
    "'서울' || i FROM generate_series(0, 699) AS i",
    "INSERT INTO SH_DISPATCH (DPID, SUCODE, CLCODE, DRV_CLCODE, TRECODE, STATUS, DISPATCH_DATE, "
    "ACC_TYPE, TRANS_AMT, COMM_AMT, TRE_AMT, RECEIVE_YN, TAX_YN, DEL_YN, CAR_NO) "
    "SELECT 'SDIS' || i, '', 'B' || (i % 200), 'B' || (200 + i % 500), 'T' || i, "
    "CASE i % 10 WHEN 0 THEN '99' WHEN 1 THEN '50' WHEN 2 THEN '60' ELSE '90' END, "
    "to_char(CASE WHEN i <= %1 THEN date '2027-01-01' ELSE date '2026-12-01' END + i % 31 + "
    "make_interval(hours => 6 + i % 12, mins => i % 60), 'YYYY-MM-DD HH24:MI:SS'), "
    "CASE WHEN i % 3 = 0 THEN '001' ELSE '002' END, 100000 + (i % 50) * 1000, (i % 7) * 1000, "
    "100000 + (i % 50) * 1000, CASE WHEN i % 4 = 0 THEN 'N' ELSE 'Y' END, 'N', "
    "CASE WHEN i % 97 = 0 THEN 'Y' ELSE 'N' END, '서울' || (i % 500) "
    "FROM generate_series(0, %1 + 20000) AS i",
    "INSERT INTO SH_KUVDSALE (ZEVNUM, WSD_DATE, WSD_STATE, CU_CODE, CU_NAME) SELECT i + 1, "
    "'2027-01-01', '배차중', CASE WHEN i % 2 = 0 THEN 'C000000101' ELSE 'C000000102' END, "
    "'화주' FROM generate_series(0, %1 + 20000) AS i",
    "INSERT INTO SH_TREINFO (TRECODE, SHCODE) SELECT 'T' || (ZEVNUM - 1), ZEVNUM::text "
    "FROM SH_KUVDSALE",
    "VACUUM ANALYZE",
};

// The store's two statements as the dialects hand them to each server: $n for libpq, ?n for
// SQLite; ISNULL is COALESCE on PostgreSQL and ifnull on SQLite (both the same function).
#define BENCH_CUSTOMER_SUMS(p1, p2, whose)                                                         \
    "SELECT d.CLCODE, MAX(c.CLNAME) AS CLNAME, count(*) AS CNT, SUM(d.TRANS_AMT), "                \
    "SUM(d.COMM_AMT), SUM(CASE WHEN d.ACC_TYPE = '001' THEN 0 ELSE d.TRANS_AMT + d.COMM_AMT "      \
    "END), SUM(CASE WHEN d.ACC_TYPE = '001' THEN d.TRANS_AMT + d.COMM_AMT ELSE 0 END), "           \
    "SUM(CASE WHEN d.STATUS = '90' and d.ACC_TYPE = '001' and d.RECEIVE_YN <> 'Y' THEN 1 ELSE 0 "  \
    "END) FROM SH_DISPATCH d LEFT OUTER JOIN CLIENT c ON c.CLCODE = d.CLCODE "                     \
    "WHERE d.DISPATCH_DATE >= " p1 " AND d.DISPATCH_DATE <= " p2                                   \
    " AND d.STATUS <> '99' AND d.DEL_YN = 'N' AND " whose " GROUP BY d.CLCODE ORDER BY d.CLCODE"
#define BENCH_OWNER_SUMS(p1, p2, whose)                                                            \
    "SELECT COALESCE(d.DRV_CLCODE, '') AS DRV_CLCODE, MAX(w.CLNAME), MAX(d.CAR_NO), count(*), "    \
    "SUM(d.TRE_AMT), SUM(CASE WHEN d.STATUS = '90' and d.ACC_TYPE = '001' and d.RECEIVE_YN <> "    \
    "'Y' THEN 1 ELSE 0 END) FROM SH_DISPATCH d LEFT OUTER JOIN CLIENT w ON w.CLCODE = "            \
    "d.DRV_CLCODE WHERE d.DISPATCH_DATE >= " p1 " AND d.DISPATCH_DATE <= " p2                      \
    " AND d.STATUS <> '99' AND d.DEL_YN = 'N' AND " whose                                          \
    " GROUP BY COALESCE(d.DRV_CLCODE, '') ORDER BY COALESCE(d.DRV_CLCODE, '')"

// Whose dispatches: forwarder staff's company, or a shipper's orders' transports.
#define BENCH_OF_COMPANY(p) "d.SUCODE = " p
#define BENCH_OF_SHIPPER(p)                                                                        \
    "d.TRECODE IN (SELECT t.TRECODE FROM SH_KUVDSALE o, SH_TREINFO t WHERE o.CU_CODE = " p         \
    " AND t.SHCODE = CAST(o.ZEVNUM AS VARCHAR(100)))"

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments();
    const bool onPostgres = arguments.removeAll("--postgres") > 0;
    const int rows = Bench::TakeRows(arguments, 100000);
    const QString backend = QString::fromLatin1(onPostgres ? "postgres" : "embedded");

    ProgramFolder folder;
    QString database;
    if (onPostgres) {
        PostgresServer& server = PostgresServer::instance();
        server.resetServiceDatabases();
        for (const char* statement : kPostgresFill)
            server.execute("KESTRAN_DEV", QString::fromUtf8(statement).replace(
                                              QStringLiteral("%1"), QString::number(rows - 1)));
        Bench::UsePostgresService(folder);
    } else {
        database = Bench::UseDemoService(folder);
        Bench::Execute(database,
                       QString::fromUtf8(kEmbeddedFill).arg(rows - 1).toUtf8().constData());
    }

    TFrmDM dataModule(ServiceProfile::Load());
    Bench::ConnectCompany(dataModule);
    Query query(dataModule.KUVCRMDB);
    query.SetHourglass(false);
    SettlementStore store(query);
    PGconn* connection = onPostgres ? Bench::ConnectPostgres() : nullptr;
    const struct {
        const char* who;
        SettlementScope scope;
        const char* customerSql;
        const char* ownerSql;
        const char* whose;
    } views[] = {
        {"forwarder staff", SettlementScope::Month(QDate(2027, 1, 15), std::nullopt, QString()),
         onPostgres ? BENCH_CUSTOMER_SUMS("$1", "$2", BENCH_OF_COMPANY("$3"))
                    : BENCH_CUSTOMER_SUMS("?1", "?2", BENCH_OF_COMPANY("?3")),
         onPostgres ? BENCH_OWNER_SUMS("$1", "$2", BENCH_OF_COMPANY("$3"))
                    : BENCH_OWNER_SUMS("?1", "?2", BENCH_OF_COMPANY("?3")),
         ""},
        {"a shipper", SettlementScope::Month(QDate(2027, 1, 15), "C000000101", QString()),
         onPostgres ? BENCH_CUSTOMER_SUMS("$1", "$2", BENCH_OF_SHIPPER("$3"))
                    : BENCH_CUSTOMER_SUMS("?1", "?2", BENCH_OF_SHIPPER("?3")),
         onPostgres ? BENCH_OWNER_SUMS("$1", "$2", BENCH_OF_SHIPPER("$3"))
                    : BENCH_OWNER_SUMS("?1", "?2", BENCH_OF_SHIPPER("?3")),
         "C000000101"},
    };
    for (const auto& view : views) {
        qint64 counted = 0;
        qsizetype groups = 0;
        std::vector<double> ours;
        for (int run = 0; run < kRuns; ++run)
            ours.push_back(Bench::Milliseconds([&] {
                const QList<CustomerSum> customers = store.customerSums(view.scope);
                const QList<OwnerSum> owners = store.ownerSums(view.scope);
                counted = TotalOf(customers).count;
                groups = customers.size() + owners.size();
            }));
        std::vector<double> alone;
        for (int run = 0; run < kRuns; ++run) {
            const std::initializer_list<const char*> values = {"2027-01-01", "2027-01-31z",
                                                               view.whose};
            alone.push_back(
                onPostgres ? Bench::ReadPostgresMilliseconds(connection, view.customerSql, values) +
                                 Bench::ReadPostgresMilliseconds(connection, view.ownerSql, values)
                           : Bench::ReadRawMilliseconds(database, view.customerSql, values) +
                                 Bench::ReadRawMilliseconds(database, view.ownerSql, values));
        }
        const double median = Bench::Median(ours);
        const double floor = Bench::Median(alone);
        Bench::Figure(
            QStringLiteral("settlement: a month of %1 dispatches, %2, %3 (x the C API alone)")
                .arg(rows)
                .arg(backend, QString::fromLatin1(view.who)),
            median / floor, Bench::Bound::AtMost, 2.0);
        std::printf("settlement_bench %s, %s: %lld dispatches counted in %lld groups; store %.1f "
                    "ms, %s alone %.1f ms (median of %d), %.2fx\n",
                    qPrintable(backend), view.who, static_cast<long long>(counted),
                    static_cast<long long>(groups), median, onPostgres ? "libpq" : "sqlite3", floor,
                    kRuns, median / floor);
    }
    if (connection)
        PQfinish(connection);
    return Bench::ExitStatus();
}
