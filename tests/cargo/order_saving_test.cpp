// Saving an entered order without its dialog: the checks that refuse it and what each kind of
// save writes.
#include "cargo/order_saving.h"
#include "cargo_fixture.h"

namespace {

class OrderSavingTest : public CargoFixture {
protected:
    const QDateTime now{QDate(2026, 12, 13), QTime(10, 30, 0)};

    std::optional<OrderCheck> save(const CargoOrder& order, OrderSaveKind kind) {
        return SaveOrder(dm->ZQuery1, order, kind, "C000000101", "한빛물산", now);
    }
    QString orders() { return scalar("Select count(*) From SH_KUVDSALE"); }
};

TEST_F(OrderSavingTest, ARefusedOrderWritesNothing) {
    CargoOrder noPlace = TestOrder("2026-12-01");
    noPlace.WSD_LoadArea = " \t";
    CargoOrder forbidden = TestOrder("2026-12-01");
    forbidden.WSD_BIGO = "도박 기구";
    const struct {
        const char* name;
        CargoOrder order;
        QString field;
    } cases[] = {{"no loading place", noPlace, "WSD_LoadArea"}, {"forbidden word", forbidden, ""}};
    for (const auto& c : cases) {
        for (OrderSaveKind kind : {OrderSaveKind::New, OrderSaveKind::Edit}) {
            const std::optional<OrderCheck> refusal = save(c.order, kind);
            ASSERT_TRUE(refusal) << c.name;
            EXPECT_FALSE(refusal->message.isEmpty()) << c.name;
            EXPECT_EQ(refusal->field, c.field) << c.name;
        }
    }
    EXPECT_EQ(orders(), "0");
}

TEST_F(OrderSavingTest, NewAndCopyInsertAWaitingOrderOfTodayAndEditKeepsItsOwn) {
    for (OrderSaveKind kind : {OrderSaveKind::New, OrderSaveKind::Copy}) {
        CargoOrder order = TestOrder("2026-11-02", "배차중", "C000000999");
        ASSERT_FALSE(save(order, kind));
        const qint64 number = lastOrder();
        EXPECT_EQ(orderField(number, "WSD_DATE"), "2026-12-13");
        EXPECT_EQ(orderField(number, "WSD_STATE"), "대기중");
        EXPECT_EQ(orderField(number, "CU_CODE"), "C000000101");
        EXPECT_EQ(orderField(number, "WS_NEWDATE"), "2026-12-13 10:30:00");
        EXPECT_EQ(orderField(number, "WS_NEWUSER"), "한빛물산");
        EXPECT_EQ(orderField(number, "WS_EDTUSER"), "한빛물산");
    }
    EXPECT_EQ(orders(), "2");

    const qint64 listed = addOrder("2026-12-01", "배차중");
    CargoOrder edited = *OrderStore(dm->ZQuery1).load(listed);
    edited.WSD_BIGO = "파레트 12개";
    ASSERT_FALSE(save(edited, OrderSaveKind::Edit));
    EXPECT_EQ(orders(), "3");
    EXPECT_EQ(orderField(listed, "WSD_BIGO"), "파레트 12개");
    EXPECT_EQ(orderField(listed, "WSD_DATE"), "2026-12-01");
    EXPECT_EQ(orderField(listed, "WSD_STATE"), "배차중");
    EXPECT_EQ(orderField(listed, "WS_EDTDATE"), "2026-12-13 10:30:00");
}

} // namespace
