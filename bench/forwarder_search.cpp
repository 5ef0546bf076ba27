// Forwarder cargo search benchmark: the forwarder cargo window's SearchForwarderCargo filling its
// grid with 100,000 orders of all shippers, against reading the same rows with the sqlite3 C
// API, in the same run; and the peak memory of the process. With --postgres the orders are on a
// PostgreSQL server of its own and the floor is libpq reading them.
// With --growth it runs again at 10,000, 100,000 and 1,000,000 orders on the embedded store (a
// run with --rows N measures the search at N orders alone) and prints the time and memory per
// row at each size, and how long the window went without a repaint during a search.
// Run it on an X display (bench/run uses xvfb-run) or with QT_QPA_PLATFORM=offscreen.
#include "bench_support.h"
#include "core/data_module.h"
#include "dispatch/gui/forwarder_cargo_window.h"
#include "paint_watch.h"
#include "postgres_bench_support.h"
#include "postgres_server.h"
#include "program_folder.h"
#include "ui/date_field.h"
#include "ui/grid.h"

#include <QApplication>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kShippers = 250;

// December 2026 orders of many shippers (?2 of them), with every kind of load and schedule.
const char* const kOrdersOfAllShippers = BENCH_ORDER_INSERT
    ", SU_SelectTime, SU_NAME, SU_TEL) "
    "VALUES (printf('2026-12-%02d', 1 + ?1 % 31), "
    "CASE WHEN ?1 % 5 = 0 THEN '배차중' ELSE '대기중' END, "
    "printf('C%09d', 100 + ?1 % ?2), printf('화주상사%d', ?1 % ?2), "
    "printf('02-%04d-%04d', ?1 % 9000 + 1000, ?1 % 10000), "
    "'서울 강서구 화곡동 ' || ?1, '', '부산 강서구 녹산산단 ' || ?1, '', "
    "'파레트 12개 / 상하차 주의 ' || ?1, 150000 + ?1, "
    "CASE ?1 % 3 WHEN 0 THEN '카고' WHEN 1 THEN '윙바디' ELSE '탑차' END, "
    "CASE ?1 % 4 WHEN 0 THEN '1톤' WHEN 1 THEN '5톤' WHEN 2 THEN '11톤' ELSE '2.5톤' END, "
    "1, CASE ?1 % 2 WHEN 0 THEN '인수증' ELSE '선착불' END, 0, "
    "CASE ?1 % 3 WHEN 2 THEN '혼적' ELSE '독차' END, '2.5m', "
    "CASE ?1 % 3 WHEN 0 THEN '긴급' WHEN 1 THEN '왕복' ELSE '예약' END, '지게차', "
    "CASE ?1 % 3 WHEN 0 THEN '지금' WHEN 1 THEN '오늘' ELSE '내일' END, '오전9시', 0, "
    "'2026-12-13', '오전', '9시', '수작업', "
    "CASE ?1 % 3 WHEN 0 THEN '당착' WHEN 1 THEN '내일' ELSE '월착' END, '오후3시30분', 1, "
    "'2026-12-13', '오후', '3시', '2026-12-13 08:00:00', '화주상사', "
    "'2026-12-13 08:00:00', '화주상사', "
    "CASE WHEN ?1 % 5 = 0 THEN '2026-12-13 09:10:00' END, "
    "CASE WHEN ?1 % 5 = 0 THEN '대한주선' END, "
    "CASE WHEN ?1 % 5 = 0 THEN '02-555-0101' END)";

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QStringList arguments = application.arguments();
    if (arguments.removeAll("--growth") > 0)
        return Bench::RunGrowth("forwarder_search", arguments.mid(1));
    const int growthRows = Bench::TakeRows(arguments, 0);
    const int orders = growthRows > 0 ? growthRows : kRows;
    const bool onPostgres = arguments.contains("--postgres");

    ProgramFolder folder;
    QString database;
    PGconn* server = nullptr;
    QMap<QString, QString> serverProfile{{"SqlUser", "sa"}, {"SqlPort", "26000"}};
    if (onPostgres) {
        Bench::FillPostgresOrders(orders, kShippers);
        Bench::UsePostgresService(folder);
        server = Bench::ConnectPostgres();
        serverProfile = PostgresServer::instance().serviceProfile();
    } else {
        database = Bench::UseDemoService(folder);
        Bench::AddOrders(database, orders, kOrdersOfAllShippers, kShippers);
    }
    const auto readRaw = [&] {
        return onPostgres ? Bench::ReadPostgresMilliseconds(
                                server,
                                "SELECT * FROM SH_KUVDSALE WHERE WSD_DATE >= $1 AND WSD_DATE <= $2",
                                {"2026-12-01", "2026-12-31"})
                          : Bench::ReadRawMilliseconds(
                                database,
                                "SELECT * FROM SH_KUVDSALE WHERE WSD_DATE >= ?1 AND WSD_DATE <= ?2",
                                {"2026-12-01", "2026-12-31"});
    };

    TFrmDM dataModule(ServiceProfile::Load());
    if (!dataModule.ConnectCrm("KESTRAN_DEV", "127.0.0.1", serverProfile.value("SqlUser"),
                               serverProfile.value("SqlPassword"),
                               serverProfile.value("SqlPort").toInt()))
        return 1;
    TFrmJU_CARGO_INFO window;
    window.resize(1366, 768);
    window.show();
    QApplication::processEvents();
    window.GDate1->setDateText("2026-12-01");
    window.Gdate2->setDateText("2026-12-31");

    SearchRuns runs =
        RunSearches(window, growthRows > 0, onPostgres ? std::function<double()>() : readRaw,
                    [&window] { window.SearchForwarderCargo(QString(), QString()); });
    std::vector<double>& raw = runs.raw;
    const std::vector<double>& search = runs.search;
    QApplication::processEvents();
    if (growthRows > 0) {
        const int rows = window.GBASE->rowCount();
        Bench::PrintFill({rows, Bench::Median(search), Bench::Median(raw), runs.kilobytes,
                          runs.longestWithoutPaint});
        return rows == orders ? 0 : 1;
    }
    // libpq holds the whole result: its reads come after the search's peak is taken.
    const long peak = Bench::PeakKilobytes();
    if (onPostgres) {
        for (int run = 0; run < 3; ++run)
            raw.push_back(readRaw());
        PQfinish(server);
    }
    std::printf("forwarder_search%s: %d rows of %d shippers, SearchForwarderCargo %.0f ms, %s "
                "%.0f ms (medians of 3), ratio %.2f (target <= %s); peak memory %ld MB (target < "
                "%d)\n",
                onPostgres ? " on postgres" : "", window.GBASE->rowCount(), kShippers,
                Bench::Median(search), onPostgres ? "libpq" : "sqlite3 C API", Bench::Median(raw),
                Bench::Median(search) / Bench::Median(raw), onPostgres ? "1.4" : "1.15",
                peak / 1024, onPostgres ? 250 : 100);
    const QString figure = onPostgres ? QStringLiteral("forwarder search postgres: %1")
                                      : QStringLiteral("forwarder search embedded: %1");
    Bench::Figure(figure.arg(onPostgres ? QStringLiteral("SearchForwarderCargo / libpq")
                                        : QStringLiteral("SearchForwarderCargo / sqlite3 C API")),
                  Bench::Median(search) / Bench::Median(raw), Bench::Bound::AtMost,
                  onPostgres ? 1.4 : 1.15);
    Bench::Figure(figure.arg(QStringLiteral("peak memory MB")), peak / 1024.0, Bench::Bound::Below,
                  onPostgres ? 250 : 100);
    return Bench::ExitStatus();
}
