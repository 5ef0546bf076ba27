// The order store with its own statements on the embedded demo service.
#include "cargo/order_store.h"
#include "cargo_fixture.h"
#include "core/query.h"
#include "listed_order_check.h"

#include <map>
#include <set>
#include <vector>

namespace {

// An order with a different value in every column the client writes.
CargoOrder FullOrder() {
    CargoOrder order;
    order.WSD_DATE = "2026-12-13";
    order.WSD_STATE = CargoOrder::Waiting;
    order.CU_CODE = "C000000101";
    order.CU_NAME = "한빛물산";
    order.WSD_LoadArea_Tel = "02-1234-5678";
    order.WSD_LoadArea = "서울 강서구 공항대로 1";
    order.WSD_QuitArea = "부산 강서구 녹산산단 2";
    order.WSD_LoadArea2 = "인천 경유";
    order.WSD_QuitArea2 = "대구 경유";
    order.WSD_BIGO = "파레트 10개, 'quote' 와 :colon";
    order.WSD_AMT = 1234567.5;
    order.WSD_CarType = "윙바디";
    order.WSD_TonQty = "5톤";
    order.WSD_CNT = 2;
    order.WSD_AccType = "선착불";
    order.WSD_Weight = 3.25;
    order.WSD_Gubun = "혼적";
    order.WSD_Width = "2.5m";
    order.WSD_Gubun2 = "왕복";
    order.WSD_Load_Method = "크레인";
    order.WSD_Load_Gubun = "내일";
    order.WSD_Load_Time = "오후3시30분";
    order.WSD_Load_Min = true;
    order.WSD_Quit_Method = "수작업";
    order.WSD_Quit_Gubun = "월착";
    order.WSD_Quit_Time = "오전11시";
    order.WSD_Quit_Min = false;
    order.WSD_Load_Date = "2026-12-14";
    order.WSD_Load_AMPM = "오후";
    order.WSD_Load_Hour = "3시";
    order.WSD_Quit_Date = "2026-12-15";
    order.WSD_Quit_AMPM = "오전";
    order.WSD_Quit_Hour = "11시";
    order.WS_NEWDATE = "2026-12-13 10:30:00";
    order.WS_NEWUSER = "한빛물산";
    order.WS_EDTDATE = "2026-12-13 10:30:01";
    order.WS_EDTUSER = "한빛물산 담당";
    return order;
}

class OrderStoreTest : public CargoFixture {
protected:
    OrderStore store() { return OrderStore(dm->ZQuery3); }
    std::set<qint64> found(const OrderSearch& search) {
        std::set<qint64> numbers;
        const int count =
            store().search(search, [&](ListedOrder&& order) { numbers.insert(order.number); });
        EXPECT_EQ(count, static_cast<int>(numbers.size()));
        return numbers;
    }
};

TEST_F(OrderStoreTest, AnInsertedOrderReadsBackEqual) {
    const CargoOrder order = FullOrder();
    store().insert(order);
    CargoOrder expected = order;
    expected.ZEVNUM = lastOrder();
    const std::optional<CargoOrder> loaded = store().load(expected.ZEVNUM);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, expected);
    EXPECT_EQ(orderField(expected.ZEVNUM, "WSD_NUM"), "0");
    EXPECT_FALSE(store().load(expected.ZEVNUM + 1));
}

TEST_F(OrderStoreTest, AnUpdateRewritesTheEditableColumnsOnly) {
    store().insert(FullOrder());
    const qint64 number = lastOrder();
    CargoOrder edited;
    edited.ZEVNUM = number;
    // Columns the update must leave alone, given other values.
    edited.WSD_DATE = "2000-01-01";
    edited.WSD_STATE = "배차중";
    edited.CU_CODE = "C999";
    edited.CU_NAME = "다른 화주";
    edited.WS_NEWDATE = "2000-01-01 00:00:00";
    edited.WS_NEWUSER = "다른 사람";
    // Columns it rewrites.
    edited.WSD_LoadArea_Tel = "010-0000-0000";
    edited.WSD_LoadArea = "광주";
    edited.WSD_QuitArea = "울산";
    edited.WSD_BIGO = "철근";
    edited.WSD_AMT = 99000;
    edited.WSD_CNT = 1;
    edited.WSD_Gubun = "독차";
    edited.WSD_Load_Min = false;
    edited.WSD_Quit_Min = true;
    edited.WS_EDTDATE = "2026-12-14 08:00:00";
    edited.WS_EDTUSER = "수정자";
    store().update(edited);

    CargoOrder expected = edited;
    const CargoOrder original = FullOrder();
    expected.WSD_DATE = original.WSD_DATE;
    expected.WSD_STATE = original.WSD_STATE;
    expected.CU_CODE = original.CU_CODE;
    expected.CU_NAME = original.CU_NAME;
    expected.WS_NEWDATE = original.WS_NEWDATE;
    expected.WS_NEWUSER = original.WS_NEWUSER;
    EXPECT_EQ(store().load(number), expected);
}

TEST_F(OrderStoreTest, ASearchFindsExactlyItsRows) {
    const qint64 first = addOrder("2026-12-01");
    const qint64 last = addOrder("2026-12-31", "배차중");
    const qint64 before = addOrder("2026-11-30");
    const qint64 after = addOrder("2027-01-01");
    const qint64 otherShipper = addOrder("2026-12-10", "대기중", "C000000102");
    const qint64 cement =
        addOrder("2026-12-10", "대기중", "C000000101", "WSD_BIGO = '시멘트 20포'");
    (void)before;
    (void)after;
    (void)otherShipper;
    struct Case {
        const char* name;
        OrderSearch search;
        std::set<qint64> expected;
    };
    const OrderSearch december{"C000000101", "2026-12-01", "2026-12-31", {}, {}, {}, {}};
    auto with = [&](OrderSearch search, auto change) {
        change(search);
        return search;
    };
    for (const Case& c : {
             Case{"date range, both ends inclusive", december, {first, last, cement}},
             Case{"text search in a column",
                  with(december,
                       [](OrderSearch& s) { s.searchField = "WSD_BIGO", s.searchText = "시멘트"; }),
                  {cement}},
             Case{"narrowed on the state",
                  with(december,
                       [](OrderSearch& s) {
                           s.narrowField = "WSD_STATE", s.narrowValue = "배차중";
                       }),
                  {last}},
             Case{"an empty narrowing value narrows nothing",
                  with(december, [](OrderSearch& s) { s.narrowField = "WSD_STATE"; }),
                  {first, last, cement}},
             Case{"another shipper's orders",
                  with(december, [](OrderSearch& s) { s.shipperCode = "C000000102"; }),
                  {otherShipper}},
         }) {
        EXPECT_EQ(found(c.search), c.expected) << c.name;
    }
    OrderSearch injected = december;
    injected.searchField = "WSD_BIGO like '%' or 1=1 --";
    EXPECT_THROW(store().search(injected, [](ListedOrder&&) {}), Failure);
}

// The list shows the orders by day and, within a day, as they were written, whatever their
// states: the index that the state reading uses must not regroup them.
TEST_F(OrderStoreTest, ASearchListsADaysOrdersAsTheyWereWritten) {
    std::vector<qint64> written;
    for (const char* state : {"대기중", "배차중", "대기중", "운행중", "배차중", "대기중"})
        written.push_back(addOrder("2026-12-10", state));
    const qint64 earlierDay = addOrder("2026-12-09", "배차중");
    written.insert(written.begin(), earlierDay);
    std::vector<qint64> listed;
    store().search({"C000000101", "2026-12-01", "2026-12-31", {}, {}, {}, {}},
                   [&](ListedOrder&& order) { listed.push_back(order.number); });
    EXPECT_EQ(listed, written);
}

// A row of the shipper's list keeps the order's fields behind its columns as stored.
TEST_F(OrderStoreTest, AListedOrderIsTheStoredOrder) {
    store().insert(FullOrder());
    const std::optional<CargoOrder> stored = store().load(lastOrder());
    ASSERT_TRUE(stored);
    OrderSearch search;
    search.shipperCode = stored->CU_CODE;
    search.dateFrom = stored->WSD_DATE;
    search.dateTo = stored->WSD_DATE;
    std::vector<ListedOrder> rows;
    store().search(search, [&](ListedOrder&& order) { rows.push_back(std::move(order)); });
    ASSERT_EQ(rows.size(), 1u);
    ExpectListedOrderIsTheStoredOrder(rows[0], *stored);
    EXPECT_EQ(rows[0].state, OrderStateOf(stored->WSD_STATE));
    EXPECT_EQ(rows[0].date, QDate::fromString(stored->WSD_DATE, Qt::ISODate));
}

// States() binds a fixed number of keys; a list of any length reads in runs of it, the last one
// short. Each stored order comes back once, with its state, and nothing else does: no order of
// the places a short run fills, no order deleted meanwhile.
TEST_F(OrderStoreTest, StatesComeBackOncePerListedOrderWhateverTheRuns) {
    constexpr int kRun = OrderStore::kStateKeys;
    execute(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "INSERT INTO SH_KUVDSALE (WSD_DATE, WSD_STATE, CU_CODE) SELECT '2026-12-10', "
                "CASE WHEN i % 3 = 0 THEN '배차중' ELSE '대기중' END, 'C000000101' FROM n")
                .arg(2 * kRun + 5));
    std::map<qint64, QString> stored;
    Query all(dm->KUVCRMDB);
    all.AddLine("Select ZEVNUM, WSD_STATE From SH_KUVDSALE");
    all.Open();
    for (; !all.Eof(); all.Next())
        stored[all.Field(0).AsInteger()] = all.Field(1).AsString();
    std::vector<qint64> numbers;
    for (const auto& [number, state] : stored)
        numbers.push_back(number);
    const qint64 deleted = numbers[kRun];
    execute(QStringLiteral("Delete From SH_KUVDSALE Where ZEVNUM = %1").arg(deleted));

    for (const size_t listed :
         {size_t{0}, size_t{1}, size_t{kRun}, size_t{kRun + 1}, numbers.size()}) {
        const std::vector<qint64> asked(numbers.begin(), numbers.begin() + listed);
        std::map<qint64, QString> expected;
        for (const qint64 number : asked)
            if (number != deleted)
                expected[number] = stored[number];
        std::map<qint64, QString> answered;
        int handed = 0;
        store().states(asked, [&](qint64 number, const QString& state) {
            ++handed;
            answered[number] = state;
        });
        EXPECT_EQ(answered, expected) << listed << " listed";
        EXPECT_EQ(handed, static_cast<int>(expected.size())) << listed << " listed";
    }
}

// The range reading hands every order of the shipper whose date lies within the search's
// bounds, both included, whatever its text search and narrowing would keep, and nothing else.
TEST_F(OrderStoreTest, RangeStatesAreTheShippersOrdersOfTheDates) {
    const qint64 first = addOrder("2026-12-01", "배차중");
    const qint64 inside = addOrder("2026-12-15");
    const qint64 last = addOrder("2026-12-31", "운행중");
    addOrder("2026-11-30");
    addOrder("2027-01-01");
    addOrder("2026-12-15", "대기중", "C000000999");
    OrderSearch search;
    search.shipperCode = "C000000101";
    search.dateFrom = "2026-12-01";
    search.dateTo = "2026-12-31";
    search.searchField = "WSD_BIGO";
    search.searchText = "no order holds this";
    search.narrowField = "WSD_STATE";
    search.narrowValue = "배차중";

    std::map<qint64, QString> answered;
    store().rangeStates(search, [&](qint64 number, const QString& state) {
        EXPECT_TRUE(answered.emplace(number, state).second) << "twice: " << number;
    });

    const std::map<qint64, QString> expected{
        {first, "배차중"}, {inside, "대기중"}, {last, "운행중"}};
    EXPECT_EQ(answered, expected);
}

TEST_F(OrderStoreTest, AFailureSaysWhichOrderAndStatement) {
    const qint64 number = addOrder("2026-12-10");
    refuseWrites("no_updates", "UPDATE", "SH_KUVDSALE", "잠긴 화물");
    CargoOrder order = FullOrder();
    order.ZEVNUM = number;
    try {
        store().update(order);
        FAIL() << "the update ran";
    } catch (const Failure& error) {
        EXPECT_EQ(error.message(), "잠긴 화물");
        EXPECT_EQ(error.details(), QStringLiteral("화물 %1 수정 > 문장 order_update").arg(number));
    }
}

TEST(OrderValidation, TheFirstFailingCheckAndItsField) {
    struct Case {
        const char* name;
        void (*change)(CargoOrder&);
        const char* message; // empty: the order passes
        const char* field;
    };
    for (const Case& c : {
             Case{"complete", [](CargoOrder&) {}, "", ""},
             Case{"no telephone", [](CargoOrder& o) { o.WSD_LoadArea_Tel = " \t"; },
                  "상차지전화를 입력해 주세요", "WSD_LoadArea_Tel"},
             Case{"control characters only", [](CargoOrder& o) { o.WSD_LoadArea = "\x01\r\n"; },
                  "상차지주소를 입력해 주세요", "WSD_LoadArea"},
             Case{"no unloading place", [](CargoOrder& o) { o.WSD_QuitArea.clear(); },
                  "하차지주소를 입력해 주세요", "WSD_QuitArea"},
             Case{"no cargo information", [](CargoOrder& o) { o.WSD_BIGO = "  "; },
                  "화물정보를 입력해 주세요", "WSD_BIGO"},
             Case{"no charge", [](CargoOrder& o) { o.WSD_AMT = 0; }, "화주운임을 입력해 주세요",
                  "WSD_AMT"},
             Case{"no vehicle type (code tables unread)",
                  [](CargoOrder& o) { o.WSD_CarType.clear(); }, "차종을 선택해 주세요",
                  "WSD_CarType"},
             Case{"no tonnage", [](CargoOrder& o) { o.WSD_TonQty.clear(); },
                  "차량 톤수를 선택해 주세요", "WSD_TonQty"},
             Case{"no shipper name", [](CargoOrder& o) { o.CU_NAME.clear(); },
                  "발주처(화주) 이름을 읽지 못했습니다. 다시 로그인해 주십시오.", ""},
             Case{"loading after unloading",
                  [](CargoOrder& o) {
                      o.WSD_Load_Date = "2026-12-15";
                      o.WSD_Quit_Date = "2026-12-14";
                  },
                  "상차일자가 하차일자보다 늦습니다. 하차일자를 확인해 주세요", "WSD_Quit_Date"},
             Case{"loading and unloading on one day",
                  [](CargoOrder& o) {
                      o.WSD_Load_Date = "2026-12-14";
                      o.WSD_Quit_Date = "2026-12-14";
                  },
                  "", ""},
             Case{"two faults: the first wins",
                  [](CargoOrder& o) {
                      o.WSD_AMT = 0;
                      o.WSD_QuitArea.clear();
                  },
                  "하차지주소를 입력해 주세요", "WSD_QuitArea"},
         }) {
        CargoOrder order = FullOrder();
        c.change(order);
        const std::optional<OrderCheck> check = ValidateOrder(order);
        if (QByteArray(c.message).isEmpty()) {
            EXPECT_FALSE(check) << c.name;
            continue;
        }
        ASSERT_TRUE(check) << c.name;
        EXPECT_EQ(check->message, QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(check->field, QString::fromUtf8(c.field)) << c.name;
    }
}

} // namespace
