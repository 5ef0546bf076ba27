// Query benchmark: opening and reading 100,000 SH_KUVDSALE rows (every column as text) through
// Query on the embedded store, against reading the same rows with the sqlite3 C API, in the
// same run. Also reports how much the peak memory grew while Query read the rows.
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

constexpr int kRows = 100000;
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

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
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
    Bench::AddOrders(path, kRows);

    DatabaseConnection connection("BENCH", DbBackend::Embedded(dir.filePath("service")));
    connection.setSettings({"BENCH", {}, {}, {}, 0});
    connection.open();

    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    Bench::ReadRawMilliseconds(path);
    int rows = 0;
    const long before = Bench::PeakKilobytes();
    ReadThroughQuery(connection, rows);
    const long growth = Bench::PeakKilobytes() - before;
    std::vector<double> raw, viaQuery;
    for (int i = 0; i < runs; ++i) {
        raw.push_back(Bench::ReadRawMilliseconds(path));
        QElapsedTimer timer;
        timer.start();
        ReadThroughQuery(connection, rows);
        viaQuery.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("query: %d rows, Query %.1f ms, sqlite3 C API %.1f ms (medians of %d), ratio %.2f "
                "(target <= 2); peak memory grew %ld KB while Query read them\n",
                rows, Bench::Median(viaQuery), Bench::Median(raw), runs,
                Bench::Median(viaQuery) / Bench::Median(raw), growth);
    return 0;
}
