// Cargo search benchmark: SearchCargo filling the main window's grid with 100,000 orders of one
// month, against reading the same rows with the sqlite3 C API, in the same run; the peak memory
// of the process; and the CPU time of flashing "배차중" cells for a while with the rows loaded.
// Run it on an X display (bench/run uses xvfb-run). Argument: seconds of flashing (60).
#include "clock.h"
#include "data_module.h"
#include "date_field.h"
#include "grid.h"
#include "login_window.h"
#include "order_list_window.h"
#include "program_folder.h"
#include "program_location.h"
#include "session_context.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int kRows = 100000;

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void AddOrders(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db, "DELETE FROM SH_KUVDSALE; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO SH_KUVDSALE (WSD_DATE, WSD_STATE, CU_CODE, CU_NAME, WSD_LoadArea_Tel, "
        "WSD_LoadArea, WSD_LoadArea2, WSD_QuitArea, WSD_QuitArea2, WSD_BIGO, WSD_AMT, WSD_CarType, "
        "WSD_TonQty, WSD_CNT, WSD_AccType, WSD_Weight, WSD_Gubun, WSD_Width, WSD_Gubun2, "
        "WSD_Load_Method, WSD_Load_Gubun, WSD_Load_Time, WSD_Load_Min, WSD_Load_Date, "
        "WSD_Load_AMPM, WSD_Load_Hour, WSD_Quit_Method, WSD_Quit_Gubun, WSD_Quit_Time, "
        "WSD_Quit_Min, WSD_Quit_Date, WSD_Quit_AMPM, WSD_Quit_Hour, WS_NEWDATE, WS_NEWUSER, "
        "WS_EDTDATE, WS_EDTUSER) VALUES (printf('2026-12-%02d', 1 + ?1 % 31), "
        "CASE WHEN ?1 % 5 = 0 THEN '배차중' ELSE '대기중' END, 'C000000101', '한빛물산', "
        "'02-1234-5678', '서울 강서구 화곡동 ' || ?1, '', '부산 강서구 녹산산단 ' || ?1, '', "
        "'파레트 12개 / 상하차 주의 ' || ?1, 150000 + ?1, '카고', '5톤', 1, '인수증', 0, '독차', "
        "'1m', '긴급', '지게차', '지금', '오전9시', 0, '2026-12-13', '오전', '9시', '수작업', "
        "'당착', '오후3시30분', 1, '2026-12-13', '오후', '3시', '2026-12-13 08:00:00', '한빛물산', "
        "'2026-12-13 08:00:00', '한빛물산')",
        -1, &insert, nullptr);
    for (int i = 0; i < kRows; ++i) {
        sqlite3_bind_int(insert, 1, i);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

double ReadRawMilliseconds(const QString& path) {
    QElapsedTimer timer;
    timer.start();
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT * FROM SH_KUVDSALE WHERE CU_CODE = ?1 AND WSD_DATE >= ?2 AND "
                       "WSD_DATE <= ?3",
                       -1, &select, nullptr);
    sqlite3_bind_text(select, 1, "C000000101", -1, SQLITE_STATIC);
    sqlite3_bind_text(select, 2, "2026-12-01", -1, SQLITE_STATIC);
    sqlite3_bind_text(select, 3, "2026-12-31", -1, SQLITE_STATIC);
    const int columns = sqlite3_column_count(select);
    while (sqlite3_step(select) == SQLITE_ROW)
        for (int i = 0; i < columns; ++i)
            sqlite3_column_text(select, i);
    sqlite3_finalize(select);
    sqlite3_close(db);
    return timer.nsecsElapsed() / 1e6;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const int flashSeconds = argc > 1 ? std::max(1, atoi(argv[1])) : 60;

    ProgramFolder folder;
    folder.addDemoData();
    folder.writeServiceProfile({});
    ProgramLocation::Use(folder.path("DELVARO"));
    const QString database = folder.path("DATA/service/KESTRAN_DEV.db3");
    AddOrders(database);

    Clock::Fix(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    TFrmDM dataModule(ServiceProfile::Load());
    TFrmSH_CARGO window;
    window.resize(1920, 1000);
    // The demo user logs in as soon as the login window is up; the window then lists the month.
    QTimer loginAnswer;
    QObject::connect(&loginAnswer, &QTimer::timeout, [&loginAnswer] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* login = qobject_cast<TFrmLogin*>(top); login && login->isVisible()) {
                loginAnswer.stop();
                login->USERID->setText("demo");
                login->USERPW->setText("demo1234");
                login->LoginBtnClick();
            }
    });
    loginAnswer.start(50);
    window.show();
    while (!window.LoggedIn || window.GBASE->rowCount() == 0)
        QApplication::processEvents(QEventLoop::AllEvents, 50);

    // The whole month, as the raw read takes it.
    window.Gdate2->setDateText("2026-12-31");
    std::vector<double> raw, search;
    for (int run = 0; run < 3; ++run) {
        raw.push_back(ReadRawMilliseconds(database));
        QElapsedTimer timer;
        timer.start();
        window.SearchCargo("C000000101", QString(), QString());
        search.push_back(timer.nsecsElapsed() / 1e6);
    }
    QApplication::processEvents();
    const int rows = window.GBASE->rowCount();

    // Flashing: the window's own timer runs for the given time with the rows loaded.
    const double cpuBefore = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop flashing;
    QTimer::singleShot(flashSeconds * 1000, &flashing, &QEventLoop::quit);
    flashing.exec();
    const double cpuShare = (CpuSeconds() - cpuBefore) / (wall.nsecsElapsed() / 1e9);

    std::printf(
        "cargo_search: %d rows, SearchCargo %.0f ms, sqlite3 C API %.0f ms (medians of 3), "
        "ratio %.2f (target <= 3); peak memory %ld MB (target < 300); flashing %d s: %.2f%% "
        "of one core (target < 2%%), BlinkCount %d\n",
        rows, Median(search), Median(raw), Median(search) / Median(raw), PeakMegabytes(),
        flashSeconds, cpuShare * 100, window.BlinkCount);
    window.LoggedIn = false;
    return 0;
}
