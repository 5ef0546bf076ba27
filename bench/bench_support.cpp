#include "bench_support.h"

#include "core/data_module.h"
#include "platform/program_location.h"
#include "program_folder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

namespace Bench {

namespace {

const char* const kShipperOrders = BENCH_ORDER_INSERT
    ") VALUES (printf('2026-12-%02d', 1 + ?1 % 31), "
    "CASE WHEN ?1 % 5 = 0 THEN '배차중' ELSE '대기중' END, 'C000000101', '한빛물산', "
    "'02-1234-5678', '서울 강서구 화곡동 ' || ?1, '', '부산 강서구 녹산산단 ' || ?1, '', "
    "'파레트 12개 / 상하차 주의 ' || ?1, 150000 + ?1, '카고', '5톤', 1, '인수증', 0, "
    "'독차', "
    "'1m', '긴급', '지게차', '지금', '오전9시', 0, '2026-12-13', '오전', '9시', '수작업', "
    "'당착', '오후3시30분', 1, '2026-12-13', '오후', '3시', '2026-12-13 08:00:00', "
    "'한빛물산', '2026-12-13 08:00:00', '한빛물산')";

[[noreturn]] void Fail(sqlite3* db) {
    std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
    std::exit(1);
}

sqlite3* Open(const QString& databasePath, int flags) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(databasePath).constData(), &db, flags, nullptr) !=
        SQLITE_OK)
        Fail(db);
    return db;
}

sqlite3_stmt* Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        Fail(db);
    return statement;
}

void Run(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", error);
        std::exit(1);
    }
}

bool gMissed = false;

QByteArray Shown(double value) {
    const int decimals = value >= 100 ? 0 : value >= 10 ? 1 : 2;
    return QByteArray::number(value, 'f', decimals);
}

} // namespace

QString UseDemoService(ProgramFolder& folder) {
    folder.addDemoData();
    folder.writeServiceProfile({});
    ProgramLocation::Use(folder.path("DELVARO"));
    return folder.path("DATA/service/KESTRAN_DEV.db3");
}

void Execute(const QString& databasePath, const char* sql) {
    sqlite3* db = Open(databasePath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    Run(db, sql);
    sqlite3_close(db);
}

void AddOrders(const QString& databasePath, int rows, const char* insertSql, int second) {
    sqlite3* db = Open(databasePath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    Run(db, "DELETE FROM SH_KUVDSALE; BEGIN");
    sqlite3_stmt* insert = Prepare(db, insertSql);
    const bool bindsSecond = sqlite3_bind_parameter_count(insert) >= 2;
    for (int i = 0; i < rows; ++i) {
        sqlite3_bind_int(insert, 1, i);
        if (bindsSecond)
            sqlite3_bind_int(insert, 2, second);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Run(db, "COMMIT");
    sqlite3_close(db);
}

void AddOrders(const QString& databasePath, int rows) {
    AddOrders(databasePath, rows, kShipperOrders);
}

double ReadRawMilliseconds(const QString& databasePath, const char* selectSql,
                           std::initializer_list<const char*> texts, int* rows) {
    QElapsedTimer timer;
    timer.start();
    sqlite3* db = Open(databasePath, SQLITE_OPEN_READONLY);
    sqlite3_stmt* select = Prepare(db, selectSql);
    int parameter = 0;
    for (const char* text : texts)
        sqlite3_bind_text(select, ++parameter, text, -1, SQLITE_STATIC);
    const int columns = sqlite3_column_count(select);
    int read = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i)
            sqlite3_column_text(select, i);
        ++read;
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    if (rows)
        *rows = read;
    return timer.nsecsElapsed() / 1e6;
}

double ReadRawMilliseconds(const QString& databasePath) {
    return ReadRawMilliseconds(databasePath,
                               "SELECT * FROM SH_KUVDSALE WHERE CU_CODE = ?1 AND WSD_DATE >= ?2 "
                               "AND WSD_DATE <= ?3",
                               {"C000000101", "2026-12-01", "2026-12-31"});
}

bool Figure(const QString& name, double value, Bound bound, double target) {
    const bool met = bound == Bound::AtMost ? value <= target : value < target;
    gMissed = gMissed || !met;
    std::printf("figure\t%s\t%s\t%s %s\t%s\n", name.toUtf8().constData(), Shown(value).constData(),
                bound == Bound::AtMost ? "<=" : "<", Shown(target).constData(),
                met ? "ok" : "MISSED");
    std::fflush(stdout);
    return met;
}

int ExitStatus() {
    return gMissed ? 1 : 0;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long ResidentKilobytes() {
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> pages = status.readAll().split(' ');
    return pages.size() > 1 ? pages[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

int TakeRows(QStringList& arguments, int rows) {
    const qsizetype at = arguments.indexOf(QStringLiteral("--rows"));
    if (at < 0 || at + 1 >= arguments.size())
        return rows;
    const int given = arguments[at + 1].toInt();
    arguments.remove(at, 2);
    return given > 0 ? given : rows;
}

void PrintFill(const FillFigures& figures) {
    std::printf("fill %d %.3f %.3f %ld %.1f\n", figures.rows, figures.milliseconds,
                figures.floorMilliseconds, figures.kilobytes, figures.longestWithoutPaint);
    std::fflush(stdout);
}

int RunGrowth(const char* name, const QStringList& arguments) {
    std::vector<FillFigures> sizes;
    for (const int rows : {10000, 100000, 1000000}) {
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.start(QCoreApplication::applicationFilePath(),
                  QStringList(arguments) << QStringLiteral("--rows") << QString::number(rows));
        run.waitForFinished(-1);
        FillFigures figures;
        for (const QByteArray& line : run.readAllStandardOutput().split('\n'))
            if (line.startsWith("fill "))
                std::sscanf(line.constData(), "fill %d %lf %lf %ld %lf", &figures.rows,
                            &figures.milliseconds, &figures.floorMilliseconds, &figures.kilobytes,
                            &figures.longestWithoutPaint);
        if (run.exitCode() != 0 || figures.rows == 0) {
            std::fprintf(stderr, "%s: the run of %d rows failed\n", name, rows);
            return 1;
        }
        sizes.push_back(figures);
    }
    const auto microseconds = [](double milliseconds, int rows) {
        return milliseconds * 1000 / rows;
    };
    const auto kilobytes = [](const FillFigures& f) {
        return static_cast<double>(f.kilobytes) / f.rows;
    };
    const FillFigures& small = sizes[0];
    const FillFigures& middle = sizes[1];
    const FillFigures& large = sizes[2];
    std::printf(
        "%s growth at %d / %d / %d rows: per row %.2f / %.2f / %.2f us (C API %.2f / %.2f / "
        "%.2f us) and %.2f / %.2f / %.2f KB; at %d rows per-row time %.2fx and memory %.2fx "
        "those at %d (target <= 1.2)",
        name, small.rows, middle.rows, large.rows, microseconds(small.milliseconds, small.rows),
        microseconds(middle.milliseconds, middle.rows),
        microseconds(large.milliseconds, large.rows),
        microseconds(small.floorMilliseconds, small.rows),
        microseconds(middle.floorMilliseconds, middle.rows),
        microseconds(large.floorMilliseconds, large.rows), kilobytes(small), kilobytes(middle),
        kilobytes(large), large.rows,
        microseconds(large.milliseconds, large.rows) /
            microseconds(middle.milliseconds, middle.rows),
        kilobytes(large) / kilobytes(middle), middle.rows);
    if (large.longestWithoutPaint >= 0)
        std::printf("; longest time the window went unpainted during a search %.0f / %.0f / %.0f "
                    "ms",
                    small.longestWithoutPaint, middle.longestWithoutPaint,
                    large.longestWithoutPaint);
    std::printf("\n");
    const QString figure = QString::fromUtf8(name) + QStringLiteral(" growth: per-row %1 at %2 "
                                                                    "rows against %3");
    Figure(figure.arg(QStringLiteral("time")).arg(large.rows).arg(middle.rows),
           microseconds(large.milliseconds, large.rows) /
               microseconds(middle.milliseconds, middle.rows),
           Bound::AtMost, 1.2);
    Figure(figure.arg(QStringLiteral("memory")).arg(large.rows).arg(middle.rows),
           kilobytes(large) / kilobytes(middle), Bound::AtMost, 1.2);
    return ExitStatus();
}

double Milliseconds(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

void ConnectCompany(TFrmDM& dataModule) {
    const ServiceProfile& profile = dataModule.profile();
    if (!dataModule.ConnectCrm("KESTRAN_DEV", profile.SqlHost, profile.SqlUser, profile.SqlPassword,
                               profile.SqlPort)) {
        std::fprintf(stderr, "no company connection\n");
        std::exit(1);
    }
}

} // namespace Bench
