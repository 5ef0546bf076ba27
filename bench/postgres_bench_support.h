#pragma once

#include <QString>
#include <initializer_list>
#include <libpq-fe.h>

class ProgramFolder;

// What the benchmarks on PostgreSQL share: the benchmark's own server with the demo service and
// a month of orders, a program folder pointed at it, and rows read with libpq alone.
namespace Bench {

// Makes the service databases of the benchmark's server (started on first use) fresh copies of
// the demo service and fills SH_KUVDSALE with `rows` December 2026 orders, every fifth
// "배차중": all of shipper C000000101, or with `shippers` > 1 spread over that many shippers
// from C000000100 up.
void FillPostgresOrders(int rows, int shippers = 1);

// Lays the demo service's local files into the folder, points its SERVICE.INI at the server
// and makes it the program's own folder.
void UsePostgresService(ProgramFolder& folder);

// A connection to the server's company database (KESTRAN_DEV); ends the benchmark on failure.
PGconn* ConnectPostgres();

// Reads every column of the rows of `selectSql` as text through libpq alone, as one whole
// result on the open connection, binding `texts` to $1, $2, ...; answers the milliseconds it
// took and the number of rows in `rows` where given.
double ReadPostgresMilliseconds(PGconn* connection, const char* selectSql,
                                std::initializer_list<const char*> texts, int* rows = nullptr);

} // namespace Bench
