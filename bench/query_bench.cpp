// Query benchmark: opening and reading 100,000 SH_KUVDSALE rows (every column as text) through
// Query on the embedded store, against reading the same rows with the sqlite3 C API, in the
// same run. Also reports how much the peak memory grew while Query read the rows.
#include "database_connection.h"
#include "query.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int kRows = 100000;
const char* kSelect =
    "Select * From SH_KUVDSALE Where CU_CODE = :CU_CODE and WSD_DATE >= :WSD_DATE1 "
    "and WSD_DATE <= :WSD_DATE2";

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", error);
        std::exit(1);
    }
}

// A company database holding kRows orders of one shipper in December 2026.
void CreateOrders(const QString& path) {
    QFile schemaFile(QStringLiteral(SOURCE_DIR "/db/embedded/company.sql"));
    schemaFile.open(QIODevice::ReadOnly);
    const QByteArray schema = schemaFile.readAll();
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    Exec(db, schema.constData());
    Exec(db, "BEGIN");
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
    Exec(db, "COMMIT");
    sqlite3_close(db);
}

// Every column of every row as text through the C API; answers the bytes read.
qint64 ReadRaw(const QString& path) {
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
    qint64 bytes = 0;
    const int columns = sqlite3_column_count(select);
    while (sqlite3_step(select) == SQLITE_ROW)
        for (int i = 0; i < columns; ++i) {
            sqlite3_column_text(select, i);
            bytes += sqlite3_column_bytes(select, i);
        }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return bytes;
}

// The same through Query, with the row count asked first as the windows do.
qint64 ReadThroughQuery(DatabaseConnection& connection, int& rows) {
    Query query(connection);
    query.AddLine(QString::fromLatin1(kSelect));
    query.SetString("CU_CODE", "C000000101");
    query.SetString("WSD_DATE1", "2026-12-01");
    query.SetString("WSD_DATE2", "2026-12-31");
    query.Open();
    rows = query.RecordCount();
    const QStringList fields = query.FieldNames();
    qint64 bytes = 0;
    for (; !query.Eof(); query.Next())
        for (const QString& field : fields)
            bytes += query.FieldByName(field).AsString().size();
    return bytes;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("service");
    const QString path = dir.filePath("service/BENCH.db3");
    CreateOrders(path);

    DatabaseConnection connection("BENCH", DbBackend::Embedded, dir.filePath("service"));
    connection.setSettings({"BENCH", {}, {}, {}, 0});
    connection.open();

    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    ReadRaw(path);
    int rows = 0;
    const long before = PeakKilobytes();
    ReadThroughQuery(connection, rows);
    const long growth = PeakKilobytes() - before;
    std::vector<double> raw, viaQuery;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        ReadRaw(path);
        raw.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        ReadThroughQuery(connection, rows);
        viaQuery.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("query: %d rows, Query %.1f ms, sqlite3 C API %.1f ms (medians of %d), ratio %.2f "
                "(target <= 2); peak memory grew %ld KB while Query read them\n",
                rows, Median(viaQuery), Median(raw), runs, Median(viaQuery) / Median(raw), growth);
    return 0;
}
