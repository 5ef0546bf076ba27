#pragma once

#include <QString>
#include <QStringList>

class TFrmDM;
#include <functional>
#include <initializer_list>
#include <vector>

class ProgramFolder;

// The start of the benchmarks' order inserts: "INSERT INTO SH_KUVDSALE (" and the columns every
// benchmark fills, without the closing parenthesis (a fill may name more columns). A literal, so
// that each fill is one literal too.
#define BENCH_ORDER_INSERT                                                                         \
    "INSERT INTO SH_KUVDSALE (WSD_DATE, WSD_STATE, CU_CODE, CU_NAME, WSD_LoadArea_Tel, "           \
    "WSD_LoadArea, WSD_LoadArea2, WSD_QuitArea, WSD_QuitArea2, WSD_BIGO, WSD_AMT, "                \
    "WSD_CarType, WSD_TonQty, WSD_CNT, WSD_AccType, WSD_Weight, WSD_Gubun, WSD_Width, "            \
    "WSD_Gubun2, WSD_Load_Method, WSD_Load_Gubun, WSD_Load_Time, WSD_Load_Min, "                   \
    "WSD_Load_Date, WSD_Load_AMPM, WSD_Load_Hour, WSD_Quit_Method, WSD_Quit_Gubun, "               \
    "WSD_Quit_Time, WSD_Quit_Min, WSD_Quit_Date, WSD_Quit_AMPM, WSD_Quit_Hour, WS_NEWDATE, "       \
    "WS_NEWUSER, WS_EDTDATE, WS_EDTUSER"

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

// A figure held to its target: printed on a line of its own, "figure<TAB>name<TAB>value<TAB>
// bound<TAB>ok" or "MISSED", which bench/run gathers into the table it ends with. Answers whether
// the figure met its target; ExitStatus() says whether all did.
enum class Bound { AtMost, Below };
bool Figure(const QString& name, double value, Bound bound, double target);
// 0 when every figure met its target, 1 when one missed: what a benchmark's main answers.
int ExitStatus();

double Median(std::vector<double> values);
// How long `work` took, in milliseconds.
double Milliseconds(const std::function<void()>& work);
// Connects the data module's company database (KESTRAN_DEV) as its SERVICE.INI names it; a
// failure ends the benchmark.
void ConnectCompany(TFrmDM& dataModule);
long PeakKilobytes();
// Resident memory of the process now.
long ResidentKilobytes();
// CPU time the process has used, user and system, in seconds.
double CpuSeconds();

// What a list benchmark measured at one size of its data, as a run with --rows N prints it for
// RunGrowth.
struct FillFigures {
    int rows = 0;
    double milliseconds = 0;         // the search filling the list, median
    double floorMilliseconds = 0;    // the C API reading the same rows, median
    long kilobytes = 0;              // peak resident memory above that before the first search
    double longestWithoutPaint = -1; // ms the window went unpainted during a search; -1: none
};

// Takes "--rows N" out of the arguments: N, or `rows` when they hold none.
int TakeRows(QStringList& arguments, int rows);
// Prints the figures on a line of their own that RunGrowth reads.
void PrintFill(const FillFigures& figures);
// How a list benchmark's cost grows: runs this program with `arguments` and --rows 10,000,
// 100,000 and 1,000,000, each in a process of its own so that each has its own peak memory, and
// prints per-row time and memory at the three sizes, and those at 1,000,000 against those at
// 100,000 (target: within 1.2x, both held as figures). Answers the exit status.
int RunGrowth(const char* name, const QStringList& arguments);

} // namespace Bench
