// Journal benchmark: the shipper's dispatch journal (each order of a month with the dispatch that
// carries it) for a shipper with 10,000 orders in the range, every fifth dispatched, through the
// client's store (JournalStore on Query, typed rows as the window keeps them) against the same
// statement run through the sqlite3 C API, or libpq, alone. Target: at most 2x.
// Arguments: [--postgres] [--rows N (10,000)].
#include "bench_support.h"
#include "cargo/journal_store.h"
#include "core/data_module.h"
#include "core/query.h"
#include "postgres_bench_support.h"
#include "postgres_server.h"
#include "program_folder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 5;

// A truck record and a live dispatch for every order "배차중", and a cancelled one beside every
// tenth of them, with its vehicle owner.
const char* const kDispatches[] = {
    "DELETE FROM SH_TREINFO",
    "DELETE FROM SH_DISPATCH",
    "DELETE FROM CLIENT WHERE CLCODE LIKE 'J%'",
    "INSERT INTO CLIENT (CLCODE, CLNAME, CLCAR_NUMBER, CLPHONE) SELECT 'J' || ZEVNUM, "
    "'차주' || ZEVNUM, '서울' || ZEVNUM, '010-1234-5678' FROM SH_KUVDSALE "
    "WHERE WSD_STATE = '배차중'",
    "INSERT INTO SH_TREINFO (TRECODE, SHCODE) SELECT 'T' || ZEVNUM, CAST(ZEVNUM AS VARCHAR(20)) "
    "FROM SH_KUVDSALE WHERE WSD_STATE = '배차중'",
    "INSERT INTO SH_DISPATCH (DPID, SUCODE, CLCODE, DRV_CLCODE, TRECODE, STATUS, DISPATCH_DATE, "
    "ACC_TYPE, TRANS_AMT, COMM_AMT, TRE_AMT, RECEIVE_YN, TAX_YN, DEL_YN, CAR_NO) "
    "SELECT 'SDIS' || ZEVNUM, '', '', 'J' || ZEVNUM, 'T' || ZEVNUM, '50', "
    "WSD_DATE || ' 09:00:00', '002', 100000, 0, 100000, 'N', 'N', 'N', '' FROM SH_KUVDSALE "
    "WHERE WSD_STATE = '배차중'",
    "INSERT INTO SH_DISPATCH (DPID, SUCODE, CLCODE, DRV_CLCODE, TRECODE, STATUS, DISPATCH_DATE, "
    "ACC_TYPE, TRANS_AMT, COMM_AMT, TRE_AMT, RECEIVE_YN, TAX_YN, DEL_YN, CAR_NO) "
    "SELECT 'SDIX' || ZEVNUM, '', '', 'J' || ZEVNUM, 'T' || ZEVNUM, '99', "
    "WSD_DATE || ' 08:00:00', '002', 100000, 0, 100000, 'N', 'N', 'N', '' FROM SH_KUVDSALE "
    "WHERE WSD_STATE = '배차중' AND ZEVNUM % 10 = 0",
};

// The store's statement with its parameters as each server's C API takes them.
QByteArray StatementAlone(bool onPostgres) {
    QString text = JournalStore::kSearch.lines.join(u'\n') + JournalStore::kOrdering;
    const char* const names[] = {":CU_CODE", ":WSD_DATE1", ":WSD_DATE2"};
    for (int i = 0; i < 3; ++i)
        text.replace(QLatin1String(names[i]),
                     QString::fromLatin1(onPostgres ? "$%1" : "?%1").arg(i + 1));
    return text.toUtf8();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments();
    const bool onPostgres = arguments.removeAll("--postgres") > 0;
    const int orders = Bench::TakeRows(arguments, 10000);
    const QString backend = QString::fromLatin1(onPostgres ? "postgres" : "embedded");

    ProgramFolder folder;
    QString database;
    PGconn* connection = nullptr;
    if (onPostgres) {
        Bench::FillPostgresOrders(orders);
        for (const char* statement : kDispatches)
            PostgresServer::instance().execute("KESTRAN_DEV", QString::fromUtf8(statement));
        PostgresServer::instance().execute("KESTRAN_DEV", QStringLiteral("VACUUM ANALYZE"));
        Bench::UsePostgresService(folder);
        connection = Bench::ConnectPostgres();
    } else {
        database = Bench::UseDemoService(folder);
        Bench::AddOrders(database, orders);
        for (const char* statement : kDispatches)
            Bench::Execute(database, statement);
        Bench::Execute(database, "ANALYZE");
    }

    TFrmDM dataModule(ServiceProfile::Load());
    Bench::ConnectCompany(dataModule);
    Query query(dataModule.KUVCRMDB);
    query.SetHourglass(false);
    JournalStore store(query);
    OrderSearch search;
    search.shipperCode = QStringLiteral("C000000101");
    search.dateFrom = QStringLiteral("2026-12-01");
    search.dateTo = QStringLiteral("2026-12-31");

    int listed = 0;
    std::vector<double> ours;
    for (int run = 0; run < kRuns; ++run)
        ours.push_back(Bench::Milliseconds([&] {
            std::vector<JournalRow> rows;
            rows.reserve(static_cast<size_t>(orders) + 1000);
            listed =
                store.search(search, [&](JournalRow&& row) { rows.push_back(std::move(row)); });
        }));
    const QByteArray alone = StatementAlone(onPostgres);
    int read = 0;
    std::vector<double> floor;
    for (int run = 0; run < kRuns; ++run) {
        const std::initializer_list<const char*> values = {"C000000101", "2026-12-01",
                                                           "2026-12-31"};
        floor.push_back(
            onPostgres
                ? Bench::ReadPostgresMilliseconds(connection, alone.constData(), values, &read)
                : Bench::ReadRawMilliseconds(database, alone.constData(), values, &read));
    }
    if (read != listed) {
        std::fprintf(stderr, "journal_bench: the store listed %d rows, the C API read %d\n", listed,
                     read);
        return 1;
    }
    const double median = Bench::Median(ours);
    const double base = Bench::Median(floor);
    Bench::Figure(QStringLiteral("journal: a month of %1 orders of one shipper, %2 (x the C API "
                                 "alone)")
                      .arg(orders)
                      .arg(backend),
                  median / base, Bench::Bound::AtMost, 2.0);
    std::printf("journal_bench %s: %d rows; store %.1f ms, %s alone %.1f ms (median of %d), "
                "%.2fx\n",
                qPrintable(backend), listed, median, onPostgres ? "libpq" : "sqlite3", base, kRuns,
                median / base);
    if (connection)
        PQfinish(connection);
    return Bench::ExitStatus();
}
