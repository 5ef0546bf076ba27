/*
 * Fills a PostgreSQL database with generated orders and measures how fast libpq alone reads rows
 * back. The server object supplies the connection details, both for the program folder's profile
 * and for the direct connection. FillPostgresOrders has to run before a timed read, since it
 * replaces the orders and refreshes the planner's statistics. Errors on the libpq side end the
 * process, so callers get either a working connection or a complete result.
 */
#include "postgres_bench_support.h"

#include "bench_support.h"
#include "platform/program_location.h"
#include "postgres_server.h"
#include "program_folder.h"

#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace Bench {
namespace {

// Orders as the embedded benchmarks make them; %1 the last row number, %2 the first shipper's
// number, %3 the number of shippers.
const char* const kFill = BENCH_ORDER_INSERT
    ", SU_SelectTime, SU_NAME, SU_TEL) "
    "SELECT '2026-12-' || lpad((1 + i % 31)::text, 2, '0'), "
    "CASE WHEN i % 5 = 0 THEN '배차중' ELSE '대기중' END, "
    "'C' || lpad((%2 + i % %3)::text, 9, '0'), '화주상사' || (i % %3), "
    "'02-' || (1000 + i % 9000) || '-' || lpad((i % 10000)::text, 4, '0'), "
    "'서울 강서구 화곡동 ' || i, '', '부산 강서구 녹산산단 ' || i, '', "
    "'파레트 12개 / 상하차 주의 ' || i, 150000 + i, "
    "(ARRAY['카고', '윙바디', '탑차'])[1 + i % 3], "
    "(ARRAY['1톤', '5톤', '11톤', '2.5톤'])[1 + i % 4], 1, "
    "(ARRAY['인수증', '선착불'])[1 + i % 2], 0, (ARRAY['독차', '독차', '혼적'])[1 + i % 3], "
    "'2.5m', (ARRAY['긴급', '왕복', '예약'])[1 + i % 3], '지게차', "
    "(ARRAY['지금', '오늘', '내일'])[1 + i % 3], '오전9시', 0, '2026-12-13', '오전', '9시', "
    "'수작업', (ARRAY['당착', '내일', '월착'])[1 + i % 3], '오후3시30분', 1, '2026-12-13', "
    "'오후', '3시', '2026-12-13 08:00:00', '화주상사', '2026-12-13 08:00:00', '화주상사', "
    "CASE WHEN i % 5 = 0 THEN '2026-12-13 09:10:00' END, "
    "CASE WHEN i % 5 = 0 THEN '대한주선' END, CASE WHEN i % 5 = 0 THEN '02-555-0101' END "
    "FROM generate_series(0, %1) AS i";

} // namespace

void FillPostgresOrders(int rows, int shippers) {
    PostgresServer& server = PostgresServer::instance();
    server.resetServiceDatabases();
    server.execute("KESTRAN_DEV", "DELETE FROM SH_KUVDSALE");
    // The series includes both ends, so 100000 rows run from 0 to 99999. One shipper gives 101 + i
    // % 1, hence C000000101 throughout; three give 100 + i % 3, hence C000000100 to C000000102.
    // The modulo signs in kFill need the space after them, because arg() would take "%31" for a
    // place marker.
    server.execute("KESTRAN_DEV", QString::fromUtf8(kFill)
                                      .arg(rows - 1)
                                      .arg(shippers > 1 ? 100 : 101)
                                      .arg(std::max(1, shippers)));
    // PostgreSQL refuses VACUUM inside a transaction block, so this stays a statement of its own.
    server.execute("KESTRAN_DEV", "VACUUM ANALYZE SH_KUVDSALE");
}

void UsePostgresService(ProgramFolder& folder) {
    folder.addDemoData();
    folder.writeServiceProfile(PostgresServer::instance().serviceProfile());
    ProgramLocation::Use(folder.path("DELVARO"));
}

PGconn* ConnectPostgres() {
    const QMap<QString, QString> profile = PostgresServer::instance().serviceProfile();
    // These byte arrays must outlive the connect call, as `values` holds bare pointers into them.
    const QByteArray host = profile.value("SqlHost").toUtf8();
    const QByteArray port = profile.value("SqlPort").toUtf8();
    const QByteArray user = profile.value("SqlUser").toUtf8();
    const QByteArray password = profile.value("SqlPassword").toUtf8();
    // libpq pairs the two arrays by position and stops at the null key, so an entry added to one
    // needs its partner in the other.
    const char* keys[] = {"host", "port", "dbname", "user", "password", nullptr};
    const char* values[] = {host.constData(), port.constData(),     "KESTRAN_DEV",
                            user.constData(), password.constData(), nullptr};
    PGconn* connection = PQconnectdbParams(keys, values, 0);
    if (PQstatus(connection) != CONNECTION_OK) {
        std::fprintf(stderr, "libpq: %s\n", PQerrorMessage(connection));
        std::exit(1);
    }
    return connection;
}

double ReadPostgresMilliseconds(PGconn* connection, const char* selectSql,
                                std::initializer_list<const char*> texts, int* rows) {
    QElapsedTimer timer;
    // The time runs until after PQclear, so it covers the query, the transfer, the walk over the
    // values and the release of the result.
    timer.start();
    const std::vector<const char*> parameters(texts);
    PGresult* result = PQexecParams(connection, selectSql, static_cast<int>(parameters.size()),
                                    nullptr, parameters.data(), nullptr, nullptr, 0);
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "libpq: %s\n", PQresultErrorMessage(result));
        std::exit(1);
    }
    // Adding each value's length and first byte touches all the data: "20" adds 2 + 50. A NULL
    // column adds 0, since PQgetvalue then points at an empty string.
    qint64 bytes = 0;
    const int read = PQntuples(result);
    const int columns = PQnfields(result);
    for (int row = 0; row < read; ++row)
        for (int column = 0; column < columns; ++column)
            bytes += PQgetlength(result, row, column) + *PQgetvalue(result, row, column);
    PQclear(result);
    if (bytes == 0)
        std::fprintf(stderr, "libpq read nothing\n");
    if (rows)
        *rows = read;
    return timer.nsecsElapsed() / 1e6;
}

} // namespace Bench
