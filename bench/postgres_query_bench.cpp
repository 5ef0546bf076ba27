// Query on PostgreSQL: opening and reading 100,000 SH_KUVDSALE rows (every column as text)
// through Query on a local server of its own, against reading the same rows with libpq alone
// (one whole result, every value touched), in the same run. Also reports how much the peak
// memory grew while Query read them.
#include "bench_support.h"
#include "core/database_connection.h"
#include "core/query.h"
#include "postgres_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <libpq-fe.h>
#include <vector>

namespace {

constexpr int kRows = 100000;
const char* kSelect =
    "Select * From SH_KUVDSALE Where CU_CODE = :CU_CODE and WSD_DATE >= :WSD_DATE1 "
    "and WSD_DATE <= :WSD_DATE2";

// The benchmark's orders, as the embedded benchmarks make them.
const char* kFill =
    "INSERT INTO SH_KUVDSALE (WSD_DATE, WSD_STATE, CU_CODE, CU_NAME, WSD_LoadArea_Tel, "
    "WSD_LoadArea, WSD_LoadArea2, WSD_QuitArea, WSD_QuitArea2, WSD_BIGO, WSD_AMT, "
    "WSD_CarType, WSD_TonQty, WSD_CNT, WSD_AccType, WSD_Weight, WSD_Gubun, WSD_Width, "
    "WSD_Gubun2, WSD_Load_Method, WSD_Load_Gubun, WSD_Load_Time, WSD_Load_Min, "
    "WSD_Load_Date, WSD_Load_AMPM, WSD_Load_Hour, WSD_Quit_Method, WSD_Quit_Gubun, "
    "WSD_Quit_Time, WSD_Quit_Min, WSD_Quit_Date, WSD_Quit_AMPM, WSD_Quit_Hour, WS_NEWDATE, "
    "WS_NEWUSER, WS_EDTDATE, WS_EDTUSER) SELECT '2026-12-' || lpad((1 + i % 31)::text, 2, '0'), "
    "CASE WHEN i % 5 = 0 THEN '배차중' ELSE '대기중' END, 'C000000101', '한빛물산', "
    "'02-1234-5678', '서울 강서구 화곡동 ' || i, '', '부산 강서구 녹산산단 ' || i, '', "
    "'파레트 12개 / 상하차 주의 ' || i, 150000 + i, '카고', '5톤', 1, '인수증', 0, '독차', "
    "'1m', '긴급', '지게차', '지금', '오전9시', 0, '2026-12-13', '오전', '9시', '수작업', "
    "'당착', '오후3시30분', 1, '2026-12-13', '오후', '3시', '2026-12-13 08:00:00', "
    "'한빛물산', '2026-12-13 08:00:00', '한빛물산' FROM generate_series(0, %1) AS i";

qint64 ReadThroughQuery(DatabaseConnection& connection, int& rows) {
    Query query(connection);
    query.AddLine(QString::fromLatin1(kSelect));
    query.SetString("CU_CODE", "C000000101");
    query.SetString("WSD_DATE1", "2026-12-01");
    query.SetString("WSD_DATE2", "2026-12-31");
    query.Open();
    const int columns = static_cast<int>(query.FieldNames().size());
    qint64 bytes = 0;
    rows = 0;
    for (; !query.Eof(); query.Next(), ++rows)
        for (int i = 0; i < columns; ++i)
            bytes += query.Field(i).AsString().size();
    return bytes;
}

PGconn* Connect(const QMap<QString, QString>& profile) {
    const QByteArray port = profile.value("SqlPort").toUtf8();
    const QByteArray user = profile.value("SqlUser").toUtf8();
    const QByteArray password = profile.value("SqlPassword").toUtf8();
    const char* keys[] = {"host", "port", "dbname", "user", "password", nullptr};
    const char* values[] = {"127.0.0.1",      port.constData(),     "KESTRAN_DEV",
                            user.constData(), password.constData(), nullptr};
    return PQconnectdbParams(keys, values, 0);
}

// The floor: one whole result on an open connection, every value touched.
double ReadRawMilliseconds(PGconn* connection) {
    QElapsedTimer timer;
    timer.start();
    const char* parameters[] = {"C000000101", "2026-12-01", "2026-12-31"};
    PGresult* result =
        PQexecParams(connection,
                     "SELECT * FROM SH_KUVDSALE WHERE CU_CODE = $1 AND WSD_DATE >= $2 AND "
                     "WSD_DATE <= $3",
                     3, nullptr, parameters, nullptr, nullptr, 0);
    qint64 bytes = 0;
    const int rows = PQntuples(result);
    const int columns = PQnfields(result);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            bytes += PQgetlength(result, row, column) + *PQgetvalue(result, row, column);
    PQclear(result);
    if (bytes == 0)
        std::fprintf(stderr, "libpq read nothing\n");
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    PostgresServer& server = PostgresServer::instance();
    server.resetServiceDatabases();
    server.execute("KESTRAN_DEV", "DELETE FROM SH_KUVDSALE");
    server.execute("KESTRAN_DEV", QString::fromUtf8(kFill).arg(kRows - 1));
    server.execute("KESTRAN_DEV", "VACUUM ANALYZE SH_KUVDSALE");
    const QMap<QString, QString> profile = server.serviceProfile();

    DatabaseConnection connection("BENCH", DbBackend::Postgres());
    connection.setSettings({"KESTRAN_DEV", "127.0.0.1", profile.value("SqlUser"),
                            profile.value("SqlPassword"), profile.value("SqlPort").toInt()});
    connection.open();

    PGconn* rawConnection = Connect(profile);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    // Query first: the whole result that libpq holds would hide what Query needs.
    int rows = 0;
    const long before = Bench::PeakKilobytes();
    ReadThroughQuery(connection, rows);
    const long growth = Bench::PeakKilobytes() - before;
    const long rawBefore = Bench::PeakKilobytes();
    ReadRawMilliseconds(rawConnection);
    const long rawGrowth = Bench::PeakKilobytes() - rawBefore;
    std::vector<double> raw, viaQuery;
    for (int i = 0; i < runs; ++i) {
        raw.push_back(ReadRawMilliseconds(rawConnection));
        QElapsedTimer timer;
        timer.start();
        ReadThroughQuery(connection, rows);
        viaQuery.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("postgres query: %d rows, Query %.1f ms, libpq alone %.1f ms (medians of %d), "
                "ratio %.2f (target <= 1.5); peak memory grew %ld KB while Query read them, "
                "%ld KB while libpq held the whole result\n",
                rows, Bench::Median(viaQuery), Bench::Median(raw), runs,
                Bench::Median(viaQuery) / Bench::Median(raw), growth, rawGrowth);
    PQfinish(rawConnection);
    return 0;
}
