// The demo service's data as a user meets it: its times and its shippers agree with each other,
// on the embedded demo and on the demo loaded into PostgreSQL.
#include "service_fixture.h"

namespace {

using DemoData = ServiceFixture;

// The truck records posted from an order, with the order.
const QString kPosted = QStringLiteral(
    " From SH_TREINFO t Join SH_KUVDSALE o on t.SHCODE = CAST(o.ZEVNUM AS VARCHAR(100))");
// The dispatches of those truck records.
const QString kDispatched = QStringLiteral(" Join SH_DISPATCH d on d.TRECODE = t.TRECODE");

// 통계 showed negative waits: trucks posted before their order was registered, and dispatches
// before their truck was posted. 결재현황 showed a shipper other shippers' names on its own
// orders' transports.
TEST_F(DemoData, PostingsFollowTheirOrdersAndDispatchesTheirPostingsOfTheSameShipper) {
    ASSERT_GT(scalar("Select count(*)" + kPosted).toInt(), 0);
    ASSERT_GT(scalar("Select count(*)" + kPosted + kDispatched).toInt(), 0);
    const struct {
        const char* fault;
        QString sql;
    } cases[] = {
        {"a truck posted before its order was registered",
         "Select count(*)" + kPosted + " Where t.WS_NEWDATE < o.WS_NEWDATE"},
        {"a dispatch before its truck was posted",
         "Select count(*)" + kPosted + kDispatched + " Where d.DISPATCH_DATE < t.WS_NEWDATE"},
        {"a dispatch named for another shipper than its order's",
         "Select count(*)" + kPosted + kDispatched + " Where d.CUST_NAME <> o.CU_NAME"},
        {"a dispatch billed to another customer than its order's shipper",
         "Select count(*)" + kPosted + kDispatched +
             " Where d.CLCODE <> '' and d.CLCODE <> o.CU_CODE"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scalar(c.sql), "0") << c.fault;
}

} // namespace
