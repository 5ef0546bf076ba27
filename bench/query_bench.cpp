// Query benchmark: opening and reading 100,000 SH_KUVDSALE rows (every column as text) through
// Query on the embedded store, against reading the same rows with the sqlite3 C API, in the
// same run. Also reports how much the peak memory grew while Query read the rows, and the time
// and memory per row at 10,000 and 1,000,000 rows beside those at 100,000.
#include "bench_support.h"
#include "core/database_connection.h"
#include "core/query.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

const char* kSelect =
    "Select * From SH_KUVDSALE Where CU_CODE = :CU_CODE and WSD_DATE >= :WSD_DATE1 "
    "and WSD_DATE <= :WSD_DATE2";

// The same through Query as the lists read their rows: the row count asked first (for the wait
// gauge), each column's position found once, then every value of every row as text.
qint64 ReadThroughQuery(DatabaseConnection& connection, int& rows) {
    Query query(connection);
    query.AddLine(QString::fromLatin1(kSelect));
    query.SetString("CU_CODE", "C000000101");
    query.SetString("WSD_DATE1", "2026-12-01");
    query.SetString("WSD_DATE2", "2026-12-31");
    query.Open();
    rows = query.RecordCount();
    std::vector<int> columns;
    for (const QString& field : query.FieldNames())
        columns.push_back(query.FieldIndex(field));
    qint64 bytes = 0;
    for (; !query.Eof(); query.Next())
        for (const int column : columns)
            bytes += query.Field(column).AsString().size();
    return bytes;
}

// What one size of the store measured.
struct SizeFigures {
    int rows = 0;
    double viaQuery = 0; // ms, median
    double raw = 0;      // ms, median
    long growthKb = 0;   // peak memory growth while Query read the rows the first time
};

// Fills a new store with `orders` orders and reads them `runs` times each way, alternating.
SizeFigures Measure(int orders, int runs) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("service");
    const QString path = dir.filePath("service/BENCH.db3");
    {
        QFile schema(QStringLiteral(SOURCE_DIR "/db/embedded/company.sql"));
        schema.open(QIODevice::ReadOnly);
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        sqlite3_exec(db, schema.readAll().constData(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    Bench::AddOrders(path, orders);

    DatabaseConnection connection("BENCH", DbBackend::Embedded(dir.filePath("service")));
    connection.setSettings({"BENCH", {}, {}, {}, 0});
    connection.open();

    SizeFigures figures;
    Bench::ReadRawMilliseconds(path);
    const long before = Bench::PeakKilobytes();
    ReadThroughQuery(connection, figures.rows);
    figures.growthKb = Bench::PeakKilobytes() - before;
    std::vector<double> raw, viaQuery;
    for (int i = 0; i < runs; ++i) {
        raw.push_back(Bench::ReadRawMilliseconds(path));
        QElapsedTimer timer;
        timer.start();
        ReadThroughQuery(connection, figures.rows);
        viaQuery.push_back(timer.nsecsElapsed() / 1e6);
    }
    figures.viaQuery = Bench::Median(viaQuery);
    figures.raw = Bench::Median(raw);
    return figures;
}

// Microseconds per row.
double PerRow(double milliseconds, int rows) {
    return milliseconds * 1000 / std::max(rows, 1);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    // The headline size, then how the cost grows from a tenth of it to ten times it (fewer
    // runs there: one read of a million rows takes seconds).
    const SizeFigures middle = Measure(100000, runs);
    std::printf("query: %d rows, Query %.1f ms, sqlite3 C API %.1f ms (medians of %d), ratio %.2f "
                "(target <= 1.15); peak memory grew %ld KB while Query read them\n",
                middle.rows, middle.viaQuery, middle.raw, runs, middle.viaQuery / middle.raw,
                middle.growthKb);
    Bench::Figure(QStringLiteral("query embedded: Query / sqlite3 C API"),
                  middle.viaQuery / middle.raw, Bench::Bound::AtMost, 1.15);
    const SizeFigures small = Measure(10000, runs);
    const SizeFigures large = Measure(1000000, std::max(1, runs / 2));
    std::printf("query growth: Query per row %.2f / %.2f / %.2f us, C API %.2f / %.2f / %.2f us "
                "at %d / %d / %d rows; peak memory grew %ld / %ld / %ld KB; per-row time at the "
                "largest %.2fx that at %d (target <= 1.2)\n",
                PerRow(small.viaQuery, small.rows), PerRow(middle.viaQuery, middle.rows),
                PerRow(large.viaQuery, large.rows), PerRow(small.raw, small.rows),
                PerRow(middle.raw, middle.rows), PerRow(large.raw, large.rows), small.rows,
                middle.rows, large.rows, small.growthKb, middle.growthKb, large.growthKb,
                PerRow(large.viaQuery, large.rows) / PerRow(middle.viaQuery, middle.rows),
                middle.rows);
    Bench::Figure(QStringLiteral("query embedded growth: per-row time at %1 rows against %2")
                      .arg(large.rows)
                      .arg(middle.rows),
                  PerRow(large.viaQuery, large.rows) / PerRow(middle.viaQuery, middle.rows),
                  Bench::Bound::AtMost, 1.2);
    return Bench::ExitStatus();
}
