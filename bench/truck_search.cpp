// Truck search benchmark: SearchTrucks (TruckSearch::run with the server routines in the select
// list, the gauge's row count and the cells of layout "153") over 50,000 truck records, against
// the same select written with plain joins and read through the sqlite3 C API, in the same run.
// With --growth it runs again at 10,000, 100,000 and 1,000,000 truck records (a run with --rows N
// measures N records alone) and prints the time and memory per record at each size.
#include "dispatch/truck_search.h"
#include "bench_support.h"
#include "core/data_module.h"
#include "program_folder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kTrucks = 50000;

// 1000 vehicle owners, 50 of them fixed vehicles of the (empty) user, and truck records of them
// (50,000 in the headline run): nine in ten waiting, the rest in other states or deleted.
const char* const kAddTrucksHead =
    "DELETE FROM SH_TREINFO; DELETE FROM USER_RELATION; BEGIN; "
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
    "INSERT INTO CLIENT (CLCODE, CLNAME, CLCAR_NUMBER, CLPHONE, CLCAR_SDATE, CLCAR_EDATE, "
    "CLCAR_PRICE) SELECT printf('B%09d', i), '차주' || i, '서울80바' || i, "
    "'010-2000-' || i, '2026-01-01', '2026-12-31', 50000000 FROM n; "
    "INSERT INTO USER_RELATION (SUCODE, USERNO, RELATION, REF_CODE) SELECT '', '', "
    "'001', CLCODE FROM CLIENT WHERE CLCODE LIKE 'B%' AND CAST(substr(CLCODE, 2) AS "
    "INTEGER) % 20 = 0; "
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ";
// The count of truck records comes between the two.
const char* const kAddTrucksTail =
    ") INSERT INTO SH_TREINFO (TRECODE, SHCODE, CLCODE, STATUS, DEL_YN, ACTIVE_YN, "
    "ACTIVE_DATE, START_POI, END_POI, START_TYPE, END_TYPE, TRK_TYPE, TRK_TON, TR_METHOD, "
    "MIX_TYPE, START_X, START_Y, TRK_LENGTH, AMOUNT) SELECT printf('STRE%016d', i), i, "
    "printf('B%09d', 1 + i % 1000), CASE WHEN i % 10 = 0 THEN '30' ELSE '20' END, "
    "CASE WHEN i % 50 = 1 THEN 'Y' ELSE 'N' END, 'Y', "
    "printf('2026-12-%02d %02d:%02d:00', 1 + i % 28, i % 24, i % 60), "
    "'서울 강서구 화곡동 ' || i, '부산 강서구 녹산산단 ' || i, printf('%03d', 1 + i % 3), "
    "printf('%03d', 3 + i % 3), printf('%03d', 1 + i % 8), printf('%03d', 1 + i % 11), "
    "printf('%03d', 1 + i % 6), printf('%03d', 1 + i % 2), "
    "CASE WHEN i % 3 = 0 THEN '' ELSE '127.0' END, '37.5', '9.5', 100000 + i FROM n; "
    "COMMIT";

// The same rows with joins in place of the routines.
const char* const kPlainJoins =
    "SELECT a.*, CASE WHEN r.REF_CODE IS NULL THEN '' ELSE '고정' END AS CAR_GUBUN, "
    "s.DANAME AS START_TYPE_STR, e.DANAME AS END_TYPE_STR, c.CLCAR_NUMBER, c.CLPHONE, "
    "c.CLNAME, substr(c.CLCAR_SDATE, 3, 8) AS CLCAR_SDATE, substr(c.CLCAR_EDATE, 3, 8) AS "
    "CLCAR_EDATE, c.CLCAR_PRICE, substr(c.CLCAR_EDATE, 1, 10) AS INSURANCE_END FROM "
    "SH_TREINFO a LEFT JOIN CLIENT c ON a.CLCODE = "
    "c.CLCODE LEFT JOIN DAYCLASS s ON s.DACLASS = '029' AND s.DACODE = a.START_TYPE LEFT "
    "JOIN DAYCLASS e ON e.DACLASS = '029' AND e.DACODE = a.END_TYPE LEFT JOIN (SELECT "
    "DISTINCT REF_CODE FROM USER_RELATION WHERE SUCODE = ?1 AND USERNO = ?2 AND RELATION "
    "= '001') r ON r.REF_CODE = a.CLCODE WHERE a.ZEVNUM <> '' AND ((a.STATUS = '20' AND "
    "a.ACTIVE_YN = 'Y') OR (a.STATUS = '40' AND a.ACTIVE_YN = 'N')) AND a.DEL_YN = 'N' "
    "ORDER BY a.ACTIVE_DATE DESC";

// The columns of the demo layout "153".
LayoutColumns TruckLayout() {
    LayoutColumns columns;
    columns.FieldNames = {"CLNAME",      "CAR_GUBUN",      "CLCAR_NUMBER", "CLPHONE",
                          "START_POI",   "END_POI",        "AMOUNT",       "TRK_TON",
                          "MIX_TYPE",    "START_TYPE_STR", "END_TYPE_STR", "TRK_TYPE",
                          "TR_METHOD",   "TRK_LENGTH",     "TRK_AREA",     "TRK_HEIGHT",
                          "STATUS",      "CLCAR_SDATE",    "CLCAR_EDATE",  "CLCAR_PRICE",
                          "ACTIVE_DATE", "TR_GPS",         "ZEVNUM",       "CLCODE",
                          "SHCODE",      "TRECODE",        "RESPON_YN"};
    columns.DataTypes = QStringList(columns.FieldNames.size());
    columns.DataTypes[6] = columns.DataTypes[19] = QStringLiteral("wdtFloat");
    columns.DataTypes[26] = QStringLiteral("wdtBool");
    columns.LastIndex = static_cast<int>(columns.FieldNames.size()) - 1;
    return columns;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments();
    if (arguments.removeAll("--growth") > 0)
        return Bench::RunGrowth("truck_search", arguments.mid(1));
    const int growthRows = Bench::TakeRows(arguments, 0);
    const int trucks = growthRows > 0 ? growthRows : kTrucks;
    ProgramFolder folder;
    const QString database = Bench::UseDemoService(folder);
    Bench::Execute(database, (kAddTrucksHead + std::to_string(trucks) + kAddTrucksTail).c_str());

    TFrmDM dataModule(ServiceProfile::Load());
    if (!dataModule.ConnectCrm("KESTRAN_DEV", "127.0.0.1", "sa", "", 26000))
        return 1;
    const LayoutColumns columns = TruckLayout();
    std::vector<double> raw, search;
    int rawRows = 0, searchRows = 0;
    const long residentBefore = Bench::ResidentKilobytes();
    for (int run = 0; run < 3; ++run) {
        raw.push_back(Bench::ReadRawMilliseconds(database, kPlainJoins, {"", ""}, &rawRows));
        std::vector<TruckRow> rows; // what the window keeps until it fills its grid
        int gauge = -1;             // the wait window's maximum
        QElapsedTimer timer;
        timer.start();
        searchRows = TruckSearch(dataModule.ZQuery1)
                         .run(
                             TruckSearchFilter(), columns,
                             [&](TruckRow&& row) { rows.push_back(std::move(row)); },
                             [&](int count) { gauge = count; });
        search.push_back(timer.nsecsElapsed() / 1e6);
        if (gauge != searchRows)
            return 1;
    }
    if (growthRows > 0) {
        // Per truck record, as the headline run counts them.
        Bench::PrintFill({trucks, Bench::Median(search), Bench::Median(raw),
                          Bench::PeakKilobytes() - residentBefore, -1});
        return searchRows == rawRows ? 0 : 1;
    }
    std::printf("truck_search: %d truck records, %d listed; SearchTrucks %.0f ms, plain joins "
                "through the sqlite3 C API %.0f ms (%d rows) (medians of 3), ratio %.2f (target "
                "<= 1.3)\n",
                kTrucks, searchRows, Bench::Median(search), Bench::Median(raw), rawRows,
                Bench::Median(search) / Bench::Median(raw));
    Bench::Figure(QStringLiteral("truck search: SearchTrucks / plain joins through the C API"),
                  Bench::Median(search) / Bench::Median(raw), Bench::Bound::AtMost, 1.3);
    return searchRows == rawRows ? Bench::ExitStatus() : 1;
}
