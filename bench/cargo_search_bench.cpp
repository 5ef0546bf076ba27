// Cargo search benchmark: SearchCargo filling the main window's grid with 100,000 orders of one
// month, against reading the same rows with the sqlite3 C API, in the same run; the peak memory
// of the process; and the CPU time of flashing "배차중" cells for a while with the rows loaded.
// With --postgres the orders are on a PostgreSQL server of its own and the floor is libpq
// reading them; there is no flashing then.
// With --growth it runs again at 10,000, 100,000 and 1,000,000 orders on the embedded store (a
// run with --rows N measures the search at N orders alone) and prints the time and memory per
// row at each size, and how long the window went without a repaint during a search.
// Run it on an X display (bench/run uses xvfb-run). Arguments: [--postgres | --growth]
// [seconds of flashing (60)].
#include "bench_support.h"
#include "cargo/gui/order_list_window.h"
#include "core/data_module.h"
#include "core/session_context.h"
#include "logged_in_order_list.h"
#include "paint_watch.h"
#include "postgres_bench_support.h"
#include "program_folder.h"
#include "ui/clock.h"
#include "ui/date_field.h"
#include "ui/grid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRows = 100000;

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QStringList arguments = application.arguments();
    if (arguments.removeAll("--growth") > 0)
        return Bench::RunGrowth("cargo_search", arguments.mid(1));
    const int growthRows = Bench::TakeRows(arguments, 0);
    const int orders = growthRows > 0 ? growthRows : kRows;
    const bool onPostgres = arguments.removeAll("--postgres") > 0;
    const int flashSeconds = arguments.size() > 1 ? std::max(1, arguments[1].toInt()) : 60;

    ProgramFolder folder;
    QString database;
    PGconn* server = nullptr;
    if (onPostgres) {
        Bench::FillPostgresOrders(orders);
        Bench::UsePostgresService(folder);
        server = Bench::ConnectPostgres();
    } else {
        database = Bench::UseDemoService(folder);
        Bench::AddOrders(database, orders);
    }
    const auto readRaw = [&] {
        return onPostgres ? Bench::ReadPostgresMilliseconds(
                                server,
                                "SELECT * FROM SH_KUVDSALE WHERE CU_CODE = $1 AND WSD_DATE >= $2 "
                                "AND WSD_DATE <= $3",
                                {"C000000101", "2026-12-01", "2026-12-31"})
                          : Bench::ReadRawMilliseconds(database);
    };

    Clock::Fix(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    TFrmDM dataModule(ServiceProfile::Load());
    TFrmSH_CARGO window;
    window.resize(1920, 1000);
    Bench::ShowLoggedIn(window);

    // The whole month, as the raw read takes it.
    window.Gdate2->setDateText("2026-12-31");
    SearchRuns runs =
        RunSearches(window, growthRows > 0, onPostgres ? std::function<double()>() : readRaw,
                    [&window] { window.SearchCargo("C000000101", QString(), QString()); });
    std::vector<double>& raw = runs.raw;
    const std::vector<double>& search = runs.search;
    QApplication::processEvents();
    const int rows = window.GBASE->rowCount();
    if (growthRows > 0) {
        Bench::PrintFill({rows, Bench::Median(search), Bench::Median(raw), runs.kilobytes,
                          runs.longestWithoutPaint});
        window.LoggedIn = false;
        return rows == orders ? 0 : 1;
    }
    if (onPostgres) {
        // libpq holds the whole result: its reads come after the search's peak is taken.
        const long peak = Bench::PeakKilobytes();
        for (int run = 0; run < 3; ++run)
            raw.push_back(readRaw());
        std::printf("cargo_search on postgres: %d rows, SearchCargo %.0f ms, libpq %.0f ms "
                    "(medians of 3), ratio %.2f (target <= 1.4); peak memory %ld MB (target < "
                    "250)\n",
                    rows, Bench::Median(search), Bench::Median(raw),
                    Bench::Median(search) / Bench::Median(raw), peak / 1024);
        Bench::Figure(QStringLiteral("cargo search postgres: SearchCargo / libpq"),
                      Bench::Median(search) / Bench::Median(raw), Bench::Bound::AtMost, 1.4);
        Bench::Figure(QStringLiteral("cargo search postgres: peak memory MB"), peak / 1024.0,
                      Bench::Bound::Below, 250);
        PQfinish(server);
        window.LoggedIn = false;
        return Bench::ExitStatus();
    }

    // Flashing: the window's own timer runs for the given time with the rows loaded.
    const double cpuBefore = Bench::CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop flashing;
    QTimer::singleShot(flashSeconds * 1000, &flashing, &QEventLoop::quit);
    flashing.exec();
    const double cpuShare = (Bench::CpuSeconds() - cpuBefore) / (wall.nsecsElapsed() / 1e9);

    std::printf(
        "cargo_search: %d rows, SearchCargo %.0f ms, sqlite3 C API %.0f ms (medians of 3), "
        "ratio %.2f (target <= 1.15); peak memory %ld MB (target < 100); flashing %d s: %.2f%% "
        "of one core (target < 2%%), BlinkCount %d\n",
        rows, Bench::Median(search), Bench::Median(raw), Bench::Median(search) / Bench::Median(raw),
        Bench::PeakKilobytes() / 1024, flashSeconds, cpuShare * 100, window.BlinkCount);
    Bench::Figure(QStringLiteral("cargo search embedded: SearchCargo / sqlite3 C API"),
                  Bench::Median(search) / Bench::Median(raw), Bench::Bound::AtMost, 1.15);
    Bench::Figure(QStringLiteral("cargo search embedded: peak memory MB"),
                  Bench::PeakKilobytes() / 1024.0, Bench::Bound::Below, 100);
    Bench::Figure(QStringLiteral("cargo flashing: % of one core"), cpuShare * 100,
                  Bench::Bound::Below, 2);
    window.LoggedIn = false;
    return Bench::ExitStatus();
}
