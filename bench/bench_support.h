#pragma once

#include <QString>
#include <initializer_list>
#include <vector>

class ProgramFolder;

// What the benchmarks share: a program folder with the demo service, a month of orders in a
// company database, rows read with the sqlite3 C API, and small measures.
namespace Bench {

// Lays the demo service databases and the service profile into the folder and makes it the
// program's own folder; answers the path of the company database (KESTRAN_DEV).
QString UseDemoService(ProgramFolder& folder);

// Runs SQL statements on the database file; a failure ends the benchmark with SQLite's message.
void Execute(const QString& databasePath, const char* sql);

// Empties SH_KUVDSALE of the database file (which holds the company schema) and inserts `rows`
// orders with `insertSql` in one transaction, binding the row number (0 up) to ?1 and, where
// the statement has a second parameter, `second` to ?2.
void AddOrders(const QString& databasePath, int rows, const char* insertSql, int second = 0);
// The same with orders of shipper C000000101 spread over December 2026, every fifth "배차중".
void AddOrders(const QString& databasePath, int rows);

// Reads every column of the rows of `selectSql` as text through the C API, binding `texts` to
// ?1, ?2, ...; answers the milliseconds it took, opening and closing the file included, and
// the number of rows in `rows` where given.
double ReadRawMilliseconds(const QString& databasePath, const char* selectSql,
                           std::initializer_list<const char*> texts, int* rows = nullptr);
// The same with the shipper C000000101's December orders.
double ReadRawMilliseconds(const QString& databasePath);

double Median(std::vector<double> values);
long PeakKilobytes();

} // namespace Bench
