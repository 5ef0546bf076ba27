// Query on PostgreSQL: opening and reading 100,000 SH_KUVDSALE rows (every column as text)
// through Query on a local server of its own, against reading the same rows with libpq alone
// (one whole result, every value touched), in the same run. Also reports how much the peak
// memory grew while Query read them, and the same figures for Qt's QPSQL driver reading forward
// only: the driver the PostgreSQL backend could have been built on.
#include "bench_support.h"
#include "core/database_connection.h"
#include "core/query.h"
#include "postgres_bench_support.h"
#include "postgres_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRows = 100000;
const char* kSelect =
    "Select * From SH_KUVDSALE Where CU_CODE = :CU_CODE and WSD_DATE >= :WSD_DATE1 "
    "and WSD_DATE <= :WSD_DATE2";

// The floor: the same rows as one whole result of libpq on an open connection.
double ReadRawMilliseconds(PGconn* connection) {
    return Bench::ReadPostgresMilliseconds(
        connection,
        "SELECT * FROM SH_KUVDSALE WHERE CU_CODE = $1 AND WSD_DATE >= $2 AND WSD_DATE <= $3",
        {"C000000101", "2026-12-01", "2026-12-31"});
}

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

// The same rows through Qt's QPSQL driver, fetched one by one (forward only).
double ReadThroughQtDriver(const QSqlDatabase& database, int& rows) {
    QElapsedTimer timer;
    timer.start();
    QSqlQuery query(database);
    query.setForwardOnly(true);
    query.prepare("SELECT * FROM SH_KUVDSALE WHERE CU_CODE = ? AND WSD_DATE >= ? AND "
                  "WSD_DATE <= ?");
    query.addBindValue("C000000101");
    query.addBindValue("2026-12-01");
    query.addBindValue("2026-12-31");
    if (!query.exec()) {
        std::fprintf(stderr, "QPSQL: %s\n", qPrintable(query.lastError().text()));
        std::exit(1);
    }
    const int columns = query.record().count();
    qint64 bytes = 0;
    for (rows = 0; query.next(); ++rows)
        for (int i = 0; i < columns; ++i)
            bytes += query.value(i).toString().size();
    if (bytes == 0)
        std::fprintf(stderr, "QPSQL read nothing\n");
    return timer.nsecsElapsed() / 1e6;
}

QSqlDatabase OpenQtDriver(const QMap<QString, QString>& profile) {
    QSqlDatabase database = QSqlDatabase::addDatabase("QPSQL", "QT_DRIVER");
    database.setHostName("127.0.0.1");
    database.setPort(profile.value("SqlPort").toInt());
    database.setDatabaseName("KESTRAN_DEV");
    database.setUserName(profile.value("SqlUser"));
    database.setPassword(profile.value("SqlPassword"));
    if (!database.open()) {
        std::fprintf(stderr, "QPSQL: %s\n", qPrintable(database.lastError().text()));
        std::exit(1);
    }
    return database;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    Bench::FillPostgresOrders(kRows);
    const QMap<QString, QString> profile = PostgresServer::instance().serviceProfile();

    DatabaseConnection connection("BENCH", DbBackend::Postgres());
    connection.setSettings({"KESTRAN_DEV", "127.0.0.1", profile.value("SqlUser"),
                            profile.value("SqlPassword"), profile.value("SqlPort").toInt()});
    connection.open();

    PGconn* rawConnection = Bench::ConnectPostgres();
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    // Query first: the whole result that libpq holds would hide what Query needs.
    int rows = 0;
    const long before = Bench::PeakKilobytes();
    ReadThroughQuery(connection, rows);
    const long growth = Bench::PeakKilobytes() - before;
    const QSqlDatabase qtDriver = OpenQtDriver(profile);
    int qtRows = 0;
    const long qtBefore = Bench::PeakKilobytes();
    ReadThroughQtDriver(qtDriver, qtRows);
    const long qtGrowth = Bench::PeakKilobytes() - qtBefore;
    const long rawBefore = Bench::PeakKilobytes();
    ReadRawMilliseconds(rawConnection);
    const long rawGrowth = Bench::PeakKilobytes() - rawBefore;
    std::vector<double> raw, viaQuery, viaQtDriver;
    for (int i = 0; i < runs; ++i) {
        raw.push_back(ReadRawMilliseconds(rawConnection));
        viaQtDriver.push_back(ReadThroughQtDriver(qtDriver, qtRows));
        QElapsedTimer timer;
        timer.start();
        ReadThroughQuery(connection, rows);
        viaQuery.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("postgres query: %d rows, Query %.1f ms, libpq alone %.1f ms (medians of %d), "
                "ratio %.2f (target <= 1.2); peak memory grew %ld KB while Query read them, "
                "%ld KB while libpq held the whole result\n",
                rows, Bench::Median(viaQuery), Bench::Median(raw), runs,
                Bench::Median(viaQuery) / Bench::Median(raw), growth, rawGrowth);
    std::printf("postgres qt driver: %d rows, QPSQL forward only %.1f ms, ratio %.2f to libpq "
                "alone; peak memory grew %ld KB while it read them\n",
                qtRows, Bench::Median(viaQtDriver), Bench::Median(viaQtDriver) / Bench::Median(raw),
                qtGrowth);
    Bench::Figure(QStringLiteral("query postgres: Query / libpq"),
                  Bench::Median(viaQuery) / Bench::Median(raw), Bench::Bound::AtMost, 1.2);
    PQfinish(rawConnection);
    return Bench::ExitStatus();
}
