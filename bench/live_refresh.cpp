// Live states benchmark: the main window listing 100,000 orders keeps their state cells as the
// store holds them. Measures a reading that finds 100 states changed by another writer (the
// whole StateTimer handler with the repaint that follows it, and apart its reading and its
// update of the cells) against the same statement read with the sqlite3 C API alone (the
// listed shipper's orders of the month, by the shipper index), in the same run; then a minute of
// the window's own timers at the default interval: what the readings cost as a share of one core,
// and what the flashing of "배차중" cells costs beside them. With
// --postgres the orders are on a PostgreSQL server of its own and there is no floor.
// Run it on an X display with a session bus (bench/run uses xvfb-run and dbus-run-session).
// Arguments: [--postgres] [seconds of timers (60)].
#include "bench_support.h"
#include "cargo/gui/listed_order_states.h"
#include "cargo/gui/order_list_model.h"
#include "cargo/gui/order_list_window.h"
#include "cargo/order_store.h"
#include "core/data_module.h"
#include "core/query.h"
#include "logged_in_order_list.h"
#include "postgres_bench_support.h"
#include "program_folder.h"
#include "ui/clock.h"
#include "ui/date_field.h"
#include "ui/grid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kChanged = 100;
constexpr int kRuns = 10;

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

// Times what the window's state timer does when it fires, by delivering its timer events itself.
class TimedTicks : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Timer)
            return false;
        const double before = ThreadCpuSeconds();
        watched->event(event);
        seconds += ThreadCpuSeconds() - before;
        ++ticks;
        return true;
    }
    double seconds = 0;
    int ticks = 0;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QStringList arguments = application.arguments();
    const bool onPostgres = arguments.removeAll("--postgres") > 0;
    const int timerSeconds = arguments.size() > 1 ? std::max(1, arguments[1].toInt()) : 60;

    ProgramFolder folder;
    QString database;
    PGconn* server = nullptr;
    if (onPostgres) {
        Bench::FillPostgresOrders(kRows);
        Bench::UsePostgresService(folder);
        server = Bench::ConnectPostgres();
    } else {
        database = Bench::UseDemoService(folder);
        Bench::AddOrders(database, kRows);
    }
    // The other writer: a forwarder's workstation turning `kChanged` orders from `first` on.
    const auto changeStates = [&](int first) {
        const QByteArray flip =
            QStringLiteral("UPDATE SH_KUVDSALE SET WSD_STATE = CASE WSD_STATE WHEN '배차중' "
                           "THEN '대기중' ELSE '배차중' END WHERE ZEVNUM IN (SELECT ZEVNUM FROM "
                           "SH_KUVDSALE ORDER BY ZEVNUM LIMIT %1 OFFSET %2)")
                .arg(kChanged)
                .arg(first)
                .toUtf8();
        if (onPostgres)
            PQclear(PQexec(server, flip.constData()));
        else
            Bench::Execute(database, flip.constData());
    };

    Clock::Fix(QDateTime(QDate(2026, 12, 31), QTime(10, 0)));
    TFrmDM dataModule(ServiceProfile::Load());
    TFrmSH_CARGO window;
    window.resize(1920, 1000);
    Bench::ShowLoggedIn(window);
    const int rows = window.GBASE->rowCount();

    // Readings that find 100 states changed, spread over the list.
    std::vector<double> whole, reading, update, raw;
    Query query(dataModule.KUVCRMDB);
    query.SetHourglass(false);
    OrderStore store(query);
    ListedOrderStates states(*window.Orders);
    OrderSearch listedBy;
    listedBy.shipperCode = QStringLiteral("C000000101");
    listedBy.dateFrom = window.GDate1->dateText();
    listedBy.dateTo = window.Gdate2->dateText();
    states.listedBy(listedBy);
    // The first reading after a search also indexes the listed orders.
    QElapsedTimer first;
    first.start();
    window.StateTimerTimer();
    const double firstReading = first.nsecsElapsed() / 1e6;
    states.read(store);
    for (int run = 0; run < kRuns; ++run) {
        changeStates(run * (kRows / kRuns));
        QElapsedTimer timer;
        timer.start();
        window.StateTimerTimer();
        QApplication::processEvents();
        whole.push_back(timer.nsecsElapsed() / 1e6);

        if (!onPostgres)
            raw.push_back(Bench::ReadRawMilliseconds(
                database,
                "SELECT ZEVNUM, WSD_STATE FROM SH_KUVDSALE WHERE CU_CODE = ?1 AND "
                "WSD_DATE >= ?2 AND WSD_DATE <= ?3",
                {"C000000101", qPrintable(listedBy.dateFrom), qPrintable(listedBy.dateTo)}));
        changeStates(run * (kRows / kRuns) + kChanged);
        timer.restart();
        const std::vector<StateChange> changes = states.read(store);
        reading.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        states.apply(changes);
        QApplication::processEvents();
        update.push_back(timer.nsecsElapsed() / 1e6);
        if (changes.size() != kChanged) {
            std::fprintf(stderr, "%zu states changed, not %d\n", changes.size(), kChanged);
            return 1;
        }
    }

    // The window's own timers at their intervals, the states unchanged meanwhile.
    TimedTicks readings;
    window.StateTimer->installEventFilter(&readings);
    window.AllSearchBtnClick();
    QApplication::processEvents();
    const double cpuBefore = Bench::CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop running;
    QTimer::singleShot(timerSeconds * 1000, &running, &QEventLoop::quit);
    running.exec();
    const double seconds = wall.nsecsElapsed() / 1e9;
    const double cpu = Bench::CpuSeconds() - cpuBefore;
    if (server)
        PQfinish(server);

    std::printf("live_refresh%s: %d rows, a reading that changes %d states %.1f ms whole "
                "(target < 50), of which reading %.1f ms and updating the cells %.1f ms "
                "(medians of %d), the first after a search %.1f ms%s; over %.0f s at the %d s "
                "interval: %d readings, %.3f%% of one "
                "core (target < 1%%), flashing %.3f%% of one core\n",
                onPostgres ? " on postgres" : "", rows, kChanged, Bench::Median(whole),
                Bench::Median(reading), Bench::Median(update), kRuns, firstReading,
                onPostgres ? ""
                           : qPrintable(QStringLiteral("; the same states read with the sqlite3 C "
                                                       "API %1 ms")
                                            .arg(Bench::Median(raw), 0, 'f', 1)),
                seconds, window.StateSeconds, readings.ticks, readings.seconds / seconds * 100,
                (cpu - readings.seconds) / seconds * 100);
    const QString figure = onPostgres ? QStringLiteral("live refresh postgres: %1")
                                      : QStringLiteral("live refresh embedded: %1");
    Bench::Figure(figure.arg(QStringLiteral("a reading of 100 changes, ms")), Bench::Median(whole),
                  Bench::Bound::Below, 50);
    Bench::Figure(figure.arg(QStringLiteral("readings, % of one core")),
                  readings.seconds / seconds * 100, Bench::Bound::Below, 1);
    window.LoggedIn = false;
    return Bench::ExitStatus();
}
