#include "bench_support.h"

#include "platform/program_location.h"
#include "program_folder.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <sys/resource.h>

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

} // namespace Bench
