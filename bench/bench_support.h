#pragma once

#include <QString>
#include <vector>

// What the benchmarks share: a month of orders in a company database, the same rows read with
// the sqlite3 C API, and small measures.
namespace Bench {

// Fills SH_KUVDSALE of the database file (which holds the company schema) with `rows` orders
// of shipper C000000101 spread over December 2026, every fifth "배차중".
void AddOrders(const QString& databasePath, int rows);

// Reads every column of the shipper's December orders as text through the C API; answers the
// milliseconds it took.
double ReadRawMilliseconds(const QString& databasePath);

double Median(std::vector<double> values);
long PeakKilobytes();

} // namespace Bench
