// Saving an entered order without its dialog: the checks that refuse it and what each kind of
// save writes.
#include "cargo/order_saving.h"
#include "cargo_fixture.h"
#include "cutting_proxy.h"
#include "platform/failure.h"

#include <QRegularExpression>

#include <functional>

namespace {

class OrderSavingTest : public CargoFixture {
protected:
    const QDateTime now{QDate(2026, 12, 13), QTime(10, 30, 0)};

    OrderSaveResult save(const CargoOrder& order, OrderSaveKind kind,
                         const CargoOrder& read = CargoOrder(),
                         const QString& saveKey = QString()) {
        OrderSaveRequest request;
        request.kind = kind;
        request.saveKey = saveKey;
        request.shipperCode = "C000000101";
        request.user = "한빛물산";
        request.now = now;
        request.read = read;
        return SaveOrder(dm->ZQuery1, order, request);
    }
    CargoOrder stored(qint64 number) { return *OrderStore(dm->ZQuery1).load(number); }
    QString orders() { return scalar("Select count(*) From SH_KUVDSALE"); }
};

// The stores took a loading date 2027-02-30, a charge of -150,000 and one beyond what the
// truck record's integer AMOUNT holds; each is refused before anything is written.
TEST_F(OrderSavingTest, ARefusedOrderWritesNothing) {
    const auto changed = [](const std::function<void(CargoOrder&)>& change) {
        CargoOrder order = TestOrder("2026-12-01");
        change(order);
        return order;
    };
    const struct {
        const char* name;
        CargoOrder order;
        QString field;
    } cases[] = {
        {"no loading place", changed([](CargoOrder& o) { o.WSD_LoadArea = " \t"; }),
         "WSD_LoadArea"},
        {"forbidden word", changed([](CargoOrder& o) { o.WSD_BIGO = "도박 기구"; }), ""},
        {"a charge below 0", changed([](CargoOrder& o) { o.WSD_AMT = -150000; }), "WSD_AMT"},
        {"a charge beyond an integer column",
         changed([](CargoOrder& o) { o.WSD_AMT = 2147483648.0; }), "WSD_AMT"},
        {"a loading day that does not exist",
         changed([](CargoOrder& o) { o.WSD_Load_Date = "2027-02-30"; }), "WSD_Load_Date"},
        {"an unloading month that does not exist",
         changed([](CargoOrder& o) { o.WSD_Quit_Date = "2027-13-01"; }), "WSD_Quit_Date"},
        {"a date of another form", changed([](CargoOrder& o) { o.WSD_Load_Date = "2027-2-3"; }),
         "WSD_Load_Date"},
        {"no date", changed([](CargoOrder& o) { o.WSD_Quit_Date.clear(); }), "WSD_Quit_Date"},
        {"a place beyond its column",
         changed([](CargoOrder& o) { o.WSD_LoadArea = QString(1001, u'가'); }), "WSD_LoadArea"},
        {"a telephone beyond its column",
         changed([](CargoOrder& o) { o.WSD_LoadArea_Tel = QString(1001, u'1'); }),
         "WSD_LoadArea_Tel"},
    };
    for (const auto& c : cases) {
        for (OrderSaveKind kind : {OrderSaveKind::New, OrderSaveKind::Edit}) {
            const OrderSaveResult result = save(c.order, kind);
            ASSERT_EQ(result.outcome, OrderSaveResult::Outcome::Refused) << c.name;
            EXPECT_FALSE(result.refusal.message.isEmpty()) << c.name;
            EXPECT_EQ(result.refusal.field, c.field) << c.name;
        }
    }
    EXPECT_EQ(orders(), "0");
    // The largest charge, the last day of February in a leap year and places as long as their
    // columns (counted in characters, as the servers count them) are taken.
    EXPECT_EQ(save(changed([](CargoOrder& o) {
                       o.WSD_AMT = 2147483647.0;
                       o.WSD_Load_Date = "2028-02-29";
                       o.WSD_Quit_Date = "2028-02-29";
                       o.WSD_LoadArea = QString(1000, u'가');
                       o.WSD_QuitArea = QString("😀").repeated(1000);
                       o.WSD_BIGO = QString(40000, u'가');
                   }),
                   OrderSaveKind::New)
                  .outcome,
              OrderSaveResult::Outcome::Saved);
    EXPECT_EQ(orders(), "1");
    EXPECT_EQ(scalar("Select WSD_QuitArea From SH_KUVDSALE"), QString("😀").repeated(1000));
}

TEST_F(OrderSavingTest, NewAndCopyInsertAWaitingOrderOfTodayAndEditKeepsItsOwn) {
    for (OrderSaveKind kind : {OrderSaveKind::New, OrderSaveKind::Copy}) {
        CargoOrder order = TestOrder("2026-11-02", "배차중", "C000000999");
        ASSERT_EQ(save(order, kind).outcome, OrderSaveResult::Outcome::Saved);
        const qint64 number = lastOrder();
        EXPECT_EQ(orderField(number, "WSD_DATE"), "2026-12-13");
        EXPECT_EQ(orderField(number, "WSD_STATE"), "대기중");
        EXPECT_EQ(orderField(number, "CU_CODE"), "C000000101");
        EXPECT_EQ(orderField(number, "WS_NEWDATE"), "2026-12-13 10:30:00");
        EXPECT_EQ(orderField(number, "WS_NEWUSER"), "한빛물산");
        EXPECT_EQ(orderField(number, "WS_EDTUSER"), "한빛물산");
    }
    EXPECT_EQ(orders(), "2");

    const qint64 listed = addOrder("2026-12-01");
    const CargoOrder read = stored(listed);
    CargoOrder edited = read;
    edited.WSD_BIGO = "파레트 12개";
    ASSERT_EQ(save(edited, OrderSaveKind::Edit, read).outcome, OrderSaveResult::Outcome::Saved);
    EXPECT_EQ(orders(), "3");
    EXPECT_EQ(orderField(listed, "WSD_BIGO"), "파레트 12개");
    EXPECT_EQ(orderField(listed, "WSD_DATE"), "2026-12-01");
    EXPECT_EQ(orderField(listed, "WSD_STATE"), "대기중");
    EXPECT_EQ(orderField(listed, "WS_EDTDATE"), "2026-12-13 10:30:00");
}

// Two workstations edit one order, or one posts or deletes it while the other edits: the edit is
// written only over the order as its dialog read it, and only while it is "대기중"; otherwise
// nothing is written and the order as stored now comes back.
TEST_F(OrderSavingTest, AnEditIsWrittenOnlyOverTheOrderAsItWasRead) {
    struct Case {
        const char* meanwhile; // what another workstation did after the read
        OrderSaveResult::Outcome outcome;
        const char* said;
    };
    for (const Case& c : {
             Case{"", OrderSaveResult::Outcome::Saved, ""},
             Case{"Update SH_KUVDSALE set WSD_AMT = 185000", OrderSaveResult::Outcome::Conflict,
                  "먼저 수정하여"},
             Case{"Update SH_KUVDSALE set SU_NAME = '대한주선'", OrderSaveResult::Outcome::Conflict,
                  "먼저 수정하여"},
             Case{"Update SH_KUVDSALE set WSD_STATE = '배차중'", OrderSaveResult::Outcome::Conflict,
                  "처리상태가 [배차중]"},
             Case{"Delete From SH_KUVDSALE", OrderSaveResult::Outcome::Conflict, "삭제하여"},
         }) {
        SCOPED_TRACE(c.meanwhile);
        execute("Delete From SH_KUVDSALE");
        const qint64 number = addOrder("2026-12-01");
        const CargoOrder read = stored(number);
        if (*c.meanwhile)
            execute(c.meanwhile);
        const QString before = joined("Select WSD_BIGO From SH_KUVDSALE");
        CargoOrder edited = read;
        edited.WSD_BIGO = "파레트 12개";

        const OrderSaveResult result = save(edited, OrderSaveKind::Edit, read);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_TRUE(result.refusal.message.contains(QString::fromUtf8(c.said)))
            << result.refusal.message.toStdString();
        if (c.outcome == OrderSaveResult::Outcome::Saved) {
            EXPECT_EQ(orderField(number, "WSD_BIGO"), "파레트 12개");
            continue;
        }
        EXPECT_TRUE(result.refusal.message.endsWith("입력하신 내용은 화면에 그대로 있습니다."));
        EXPECT_EQ(joined("Select WSD_BIGO From SH_KUVDSALE"), before) << "nothing written";
        const bool deleted = QString(c.meanwhile).startsWith("Delete");
        ASSERT_EQ(result.stored.has_value(), !deleted);
        if (!deleted) {
            EXPECT_EQ(*result.stored, stored(number));
        }
    }
}

// A save whose answer was lost, tried again with the same entries, stored a second order. The
// retry of an attempt the store took finds that order by the attempt's key instead.
TEST_F(OrderSavingTest, ARetryOfASaveTheStoreTookFindsItAndStoresNothingMore) {
    addOrder("2026-12-01"); // orders without a key, as older clients wrote them
    addOrder("2026-12-02");
    const QString key = NewSaveKey();
    EXPECT_TRUE(QRegularExpression("^SORD[0-9A-F]{32}$").match(key).hasMatch())
        << key.toStdString();
    EXPECT_NE(NewSaveKey(), key);
    for (OrderSaveKind kind : {OrderSaveKind::New, OrderSaveKind::Copy}) {
        const QString attempt = NewSaveKey();
        const OrderSaveResult first = save(TestOrder("2026-12-13"), kind, {}, attempt);
        ASSERT_EQ(first.outcome, OrderSaveResult::Outcome::Saved);
        EXPECT_EQ(first.number, lastOrder());
        EXPECT_EQ(orderField(first.number, "WSD_SAVEKEY"), attempt);
        const QString before = orders();
        const OrderSaveResult retry = save(TestOrder("2026-12-13"), kind, {}, attempt);
        EXPECT_EQ(retry.outcome, OrderSaveResult::Outcome::Saved);
        EXPECT_EQ(retry.number, first.number);
        EXPECT_EQ(orders(), before) << "nothing stored twice";
    }
    EXPECT_EQ(orders(), "4");
}

// The connection cut right after the server committed the insert, before its answer arrived:
// the save finds the order and says it is saved; when the server cannot be reached to find out,
// it says so, and the natural retry, once the server is back, stores no second order.
TEST_F(OrderSavingTest, ASaveWhoseAnswerIsLostIsFoundOutBeforeTheUserIsTold) {
    if (!TestsRunOnPostgres())
        GTEST_SKIP() << "a connection to a database server";
    CuttingProxy proxy(backend.value("SqlPort").toInt());
    useServiceProfile({{"SqlPort", QString::number(proxy.port())}});

    proxy.cutAfterServerSays("INSERT 0 1");
    const OrderSaveResult found =
        save(TestOrder("2026-12-13"), OrderSaveKind::New, {}, NewSaveKey());
    EXPECT_EQ(proxy.cuts(), 1);
    EXPECT_EQ(found.outcome, OrderSaveResult::Outcome::Saved);
    EXPECT_EQ(found.number, lastOrder());
    EXPECT_EQ(orders(), "1");

    const QString attempt = NewSaveKey();
    proxy.cutAfterServerSays("INSERT 0 1");
    proxy.setRefusing(true);
    try {
        save(TestOrder("2026-12-13"), OrderSaveKind::New, {}, attempt);
        ADD_FAILURE() << "the save said it was done";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), Failure::Kind::ConnectionLost);
        EXPECT_TRUE(failure.message().startsWith(
            "서버와의 연결이 끊어져 화물이 저장되었는지 확인하지 못했습니다."))
            << failure.message().toStdString();
    }
    EXPECT_EQ(proxy.cuts(), 2);
    proxy.setRefusing(false);
    EXPECT_EQ(orders(), "2") << "the server had stored it";
    const OrderSaveResult retry = save(TestOrder("2026-12-13"), OrderSaveKind::New, {}, attempt);
    EXPECT_EQ(retry.outcome, OrderSaveResult::Outcome::Saved);
    EXPECT_EQ(retry.number, lastOrder());
    EXPECT_EQ(orders(), "2");
}

// The retry of an edit whose answer was lost found the order changed (by that very edit) and said
// another workstation had changed it. It finds its own edit stored instead; the commit's answer
// cut on its way is found out the same way before anything is said.
TEST_F(OrderSavingTest, AnEditWhoseAnswerWasLostIsFoundStored) {
    const qint64 number = addOrder("2026-12-01");
    const CargoOrder read = stored(number);
    CargoOrder edited = read;
    edited.WSD_BIGO = "파레트 12개";
    ASSERT_EQ(save(edited, OrderSaveKind::Edit, read).outcome, OrderSaveResult::Outcome::Saved);
    const CargoOrder first = stored(number);
    const OrderSaveResult retry = save(edited, OrderSaveKind::Edit, read);
    EXPECT_EQ(retry.outcome, OrderSaveResult::Outcome::Saved);
    EXPECT_EQ(retry.number, number);
    EXPECT_EQ(stored(number), first);
    // Another edit of the same read is still another workstation's change.
    edited.WSD_BIGO = "파레트 14개";
    EXPECT_EQ(save(edited, OrderSaveKind::Edit, read).outcome, OrderSaveResult::Outcome::Conflict);

    if (!TestsRunOnPostgres())
        return;
    CuttingProxy proxy(backend.value("SqlPort").toInt());
    useServiceProfile({{"SqlPort", QString::number(proxy.port())}});
    const CargoOrder again = stored(number);
    edited = again;
    edited.WSD_BIGO = "파레트 16개";
    proxy.cutAfterServerSays("COMMIT");
    const OrderSaveResult cut = save(edited, OrderSaveKind::Edit, again);
    EXPECT_EQ(proxy.cuts(), 1);
    EXPECT_EQ(cut.outcome, OrderSaveResult::Outcome::Saved);
    EXPECT_EQ(orderField(number, "WSD_BIGO"), "파레트 16개");
}

} // namespace
