// The forwarder cargo search on the embedded store: orders of every shipper in a date range,
// the place filter, the narrowing and the order each row keeps.
#include "dispatch/forwarder_cargo_search.h"
#include "dispatch_fixture.h"
#include "listed_order_check.h"
#include "platform/failure.h"

namespace {

class ForwarderSearchTest : public DispatchFixture {
protected:
    struct Listed {
        std::vector<ListedOrder> rows;
        int count = 0;
    };
    Listed search(const ForwarderCargoFilter& filter) {
        Listed listed;
        listed.count = ForwarderCargoSearch(dm->ZQuery3).run(filter, [&](ListedOrder&& row) {
            listed.rows.push_back(std::move(row));
        });
        return listed;
    }
    // Order numbers of the listed rows, sorted.
    static QList<qint64> numbers(const Listed& listed) {
        QList<qint64> result;
        for (const ListedOrder& row : listed.rows)
            result.append(row.number);
        std::sort(result.begin(), result.end());
        return result;
    }
};

TEST_F(ForwarderSearchTest, DateRangeListsEveryShipper) {
    addOrder("2026-11-30");
    const qint64 first = addOrder("2026-12-01", "대기중", "C000000101");
    const qint64 middle = addOrder("2026-12-15", "배차중", "C000000102");
    const qint64 last = addOrder("2026-12-31", "대기중", "C000000999");
    addOrder("2027-01-01");

    const Listed listed = search({"2026-12-01", "2026-12-31", "전체", "", "", ""});
    EXPECT_EQ(listed.count, 3);
    EXPECT_EQ(numbers(listed), QList<qint64>({first, middle, last}));
    EXPECT_EQ(search({"2026-12-02", "2026-12-30", "", "", "", ""}).count, 1);
    EXPECT_EQ(search({"2026-12-31", "2026-12-01", "", "", "", ""}).count, 0);
}

TEST_F(ForwarderSearchTest, PlaceFilterAndNarrowing) {
    const qint64 seoul = addOrder("2026-12-10");
    const qint64 incheon = addOrder("2026-12-11", "배차중", "C000000102",
                                    "WSD_LoadArea = '인천 남동구', WSD_QuitArea = '광주 광산구'");
    const qint64 noPlace =
        addOrder("2026-12-12", "대기중", "C000000102", "WSD_LoadArea = NULL, WSD_QuitArea = NULL");
    struct Case {
        const char* name;
        ForwarderCargoFilter filter;
        QList<qint64> expected;
    };
    const QList<Case> cases = {
        {"all places",
         {"2026-12-01", "2026-12-31", "전체", "서울", "", ""},
         {seoul, incheon, noPlace}},
        {"loading place", {"2026-12-01", "2026-12-31", "WSD_LOADAREA", "서울", "", ""}, {seoul}},
        {"unloading place",
         {"2026-12-01", "2026-12-31", "WSD_QUITAREA", "광주", "", ""},
         {incheon}},
        {"part of a word", {"2026-12-01", "2026-12-31", "WSD_LOADAREA", "남동", "", ""}, {incheon}},
        {"empty text: orders with a loading place",
         {"2026-12-01", "2026-12-31", "WSD_LOADAREA", "", "", ""},
         {seoul, incheon}},
        {"narrowed to a state",
         {"2026-12-01", "2026-12-31", "전체", "", "WSD_STATE", "대기중"},
         {seoul, noPlace}},
        {"narrowed, empty value",
         {"2026-12-01", "2026-12-31", "전체", "", "WSD_STATE", ""},
         {seoul, incheon, noPlace}},
        {"narrowed to an empty field",
         {"2026-12-01", "2026-12-31", "전체", "", "WSD_LoadArea", "", true},
         {noPlace}},
        {"place and narrowing",
         {"2026-12-01", "2026-12-31", "WSD_QUITAREA", "부산", "CU_CODE", "C000000101"},
         {seoul}},
        // A composed cell is not the field's value: nothing is listed.
        {"composed cell",
         {"2026-12-01", "2026-12-31", "전체", "", "WSD_Load_Gubun", "지금-오전1시"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(numbers(search(c.filter)), c.expected);
    }
}

TEST_F(ForwarderSearchTest, NamesThatAreNotPlainAreRefused) {
    addOrder("2026-12-10");
    EXPECT_THROW(
        search({"2026-12-01", "2026-12-31", "WSD_LOADAREA like '%' or 1=1 --", "x", "", ""}),
        Failure);
    EXPECT_THROW(search({"2026-12-01", "2026-12-31", "", "", "WSD_STATE; Delete From CUST", "x"}),
                 Failure);
    EXPECT_EQ(scalar("Select count(*) From SH_KUVDSALE"), "1");
}

// A row keeps the stored values behind its cells, also those a joined cell shows together, and
// gives back the order as the posting reads it.
TEST_F(ForwarderSearchTest, RowsKeepTheListedOrder) {
    const qint64 number =
        addOrder("2026-12-10", "대기중", "C000000102",
                 "WSD_Gubun = '혼적', WSD_Width = '3m', WSD_Load_Gubun = '오늘', WSD_Load_Time = "
                 "'오후3시30분', SU_SelectTime = '2026-12-10 11:00:00', WSD_AMT = 1234567");
    const Listed listed = search({"2026-12-01", "2026-12-31", "전체", "", "", ""});
    ASSERT_EQ(listed.count, 1);
    const ListedOrder& row = listed.rows[0];
    const struct {
        const char* field;
        QString value;
    } stored[] = {{"Zevnum", QString::number(number)},
                  {"SU_SelectTime", "2026-12-10 11:00:00"},
                  {"WSD_Load_Gubun", "오늘"},
                  {"WSD_Load_Time", "오후3시30분"},
                  {"WSD_Quit_Gubun", "당착"},
                  {"WSD_Gubun", "혼적"},
                  {"WSD_Width", "3m"},
                  {"WSD_AMT", "1234567"},
                  {"WSD_BIGO", "파레트 10개"},
                  {"wsd_gubun2", "긴급"}};
    for (const auto& [field, value] : stored)
        EXPECT_EQ(row.fieldText(QString::fromLatin1(field)), value) << field;
    EXPECT_EQ(row.fieldText(u"WSD_UNKNOWN"), "") << "a field the list does not keep";

    ExpectListedOrderIsTheStoredOrder(row, *OrderStore(dm->ZQuery3).load(number));
    const CargoOrder order = row.order();
    EXPECT_EQ(order.ZEVNUM, number);
    EXPECT_EQ(order.WSD_STATE, "대기중");
    EXPECT_EQ(order.WSD_Load_Gubun, "오늘");
    EXPECT_EQ(order.WSD_Load_Time, "오후3시30분");
    EXPECT_EQ(order.WSD_Quit_Gubun, "당착");
    EXPECT_EQ(order.WSD_Gubun, "혼적");
    EXPECT_EQ(order.WSD_Width, "3m");
    EXPECT_EQ(order.WSD_AMT, 1234567.0);
    EXPECT_EQ(order.WSD_AccType, "인수증") << "kept as WSD_ACCType";
    EXPECT_EQ(order.WSD_BIGO, "파레트 10개");
    EXPECT_EQ(order.CU_CODE, "C000000102");
}

// The truck window's order panel lists the order a truck was posted from as the list keeps it.
TEST_F(ForwarderSearchTest, OrderOfATruckComesAsTheListKeepsIt) {
    const qint64 number = addOrder("2026-12-10", "배차중", "C000000102", "WSD_Width = '3m'");
    addOrder("2026-12-10");
    const Listed listed =
        search({"2026-12-10", "2026-12-10", "전체", "", "ZEVNUM", QString::number(number)});
    ASSERT_EQ(listed.count, 1);
    for (const QString& key : {QString::number(number), QString::number(number + 100)}) {
        SCOPED_TRACE(key.toStdString());
        QList<CargoOrder> panel;
        const int rows =
            ForwarderCargoSearch(dm->ZQuery3).orderOfTruck(key, [&](ListedOrder&& row) {
                panel.append(row.order());
            });
        EXPECT_EQ(rows, panel.size());
        EXPECT_EQ(panel, key == QString::number(number) ? QList<CargoOrder>{listed.rows[0].order()}
                                                        : QList<CargoOrder>());
    }
}

} // namespace
