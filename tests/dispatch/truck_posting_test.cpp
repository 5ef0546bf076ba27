// Posting a cargo order as an empty truck on the embedded store: the key, the record's columns
// and codes, the refusals, and the posting as one unit (also between two processes).
#include "cargo/order_store.h"
#include "dispatch/forwarder_cargo_search.h"
#include "dispatch/truck_posting.h"
#include "dispatch/truck_store.h"
#include "dispatch/unsettled_saves.h"
#include "dispatch_fixture.h"
#include "platform/failure.h"
#include "two_workstations.h"

namespace {

const QDateTime kNow(QDate(2026, 12, 13), QTime(10, 30, 5));

class TruckPostingTest : public DispatchFixture {
protected:
    CargoOrder order(qint64 number) { return *OrderStore(dm->ZQuery1).load(number); }
    PostingResult post(const CargoOrder& row, bool responsible = false) {
        return TruckPosting(dm->ZQuery2, "dispatcher1").post(row, responsible, counter, kNow);
    }
    int trucks() { return scalar("Select count(*) From SH_TREINFO").toInt(); }
    QList<TruckRecord> trucksOf(qint64 number) { return TruckStore(dm->ZQuery1).ofOrder(number); }

    qint32 counter = 0;
};

TEST_F(TruckPostingTest, PostingWritesTheRecordAndMovesTheOrder) {
    const qint64 number = addOrder("2026-12-13");
    const PostingResult result = post(order(number), true);

    EXPECT_TRUE(result.posted);
    EXPECT_EQ(result.state, "배차중");
    EXPECT_EQ(result.message, "공차배차 되었습니다.");
    EXPECT_EQ(orderField(number, "WSD_STATE"), "배차중");

    const QList<TruckRecord> records = trucksOf(number);
    ASSERT_EQ(records.size(), 1);
    TruckRecord expected;
    expected.ZEVNUM = records[0].ZEVNUM;
    expected.TRECODE = "STRE2026121310300501";
    expected.SHCODE = QString::number(number);
    expected.CLCODE = "0000114639";
    expected.STATUS = "20";
    expected.DEL_YN = "N";
    expected.ACTIVE_YN = "Y";
    expected.ACTIVE_DATE = "2026-12-13 10:30:05";
    expected.START_POI = "서울 강서구";
    expected.END_POI = "부산 강서구";
    expected.START_DTTM = "20261213103005";
    expected.START_TYPE = "001"; // 지금
    expected.END_TYPE = "004";   // 당착
    expected.TR_TYPE = "004";
    expected.TRK_TYPE = "001"; // 카고
    expected.TRK_TON = "005";  // 5톤
    expected.TR_METHOD = "";   // 긴급 has no code in class 003
    expected.MIX_TYPE = "001"; // 독차
    expected.WS_NEWDATE = "2026-12-13 10:30:05";
    expected.WS_EDTDATE = "2026-12-13 10:30:05";
    expected.WS_NEWUSER = "dispatcher1"; // the logged-in user
    expected.WS_EDTUSER = "dispatcher1";
    expected.AMOUNT = 150000;
    expected.RESPON_YN = true;
    EXPECT_EQ(records[0], expected);
    EXPECT_EQ(result.trecode, expected.TRECODE);
}

TEST_F(TruckPostingTest, KeysOfOneSecondDifferByTheCounter) {
    const qint64 first = addOrder("2026-12-13");
    const qint64 second = addOrder("2026-12-13");
    EXPECT_EQ(post(order(first)).trecode, "STRE2026121310300501");
    EXPECT_EQ(post(order(second)).trecode, "STRE2026121310300502");
    EXPECT_EQ(counter, 2);

    // The hundredth posting of one showing: three digits, 21 characters.
    counter = 99;
    const PostingResult hundredth = post(order(addOrder("2026-12-13")));
    EXPECT_EQ(hundredth.trecode, "STRE20261213103005100");
    EXPECT_EQ(hundredth.trecode.size(), 21);
}

TEST_F(TruckPostingTest, TakenKeyMovesOnToTheNextCounterValue) {
    // Another window posted in the same second with the same counter.
    const qint64 other = addOrder("2026-12-13");
    qint32 otherCounter = 0;
    TruckPosting(dm->ZQuery2, "dispatcher1").post(order(other), false, otherCounter, kNow);

    const qint64 number = addOrder("2026-12-13");
    const PostingResult result = post(order(number));
    EXPECT_TRUE(result.posted);
    EXPECT_EQ(result.trecode, "STRE2026121310300502");
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(trucks(), 2);
}

// A service database may lack the unique key on TRECODE: the key is looked up before the
// insert, so that two postings of the same second never share one.
TEST_F(TruckPostingTest, TakenKeyIsFoundWithoutAUniqueConstraint) {
    execute("Create Table SH_TREINFO_LOOSE As Select * From SH_TREINFO Where 1 = 0");
    execute("Drop Table SH_TREINFO");
    execute("Alter Table SH_TREINFO_LOOSE Rename To SH_TREINFO");
    const qint64 other = addOrder("2026-12-13");
    qint32 otherCounter = 0;
    ASSERT_TRUE(TruckPosting(dm->ZQuery2, "dispatcher1")
                    .post(order(other), false, otherCounter, kNow)
                    .posted);

    const qint64 number = addOrder("2026-12-13");
    const PostingResult result = post(order(number));
    EXPECT_TRUE(result.posted);
    EXPECT_EQ(result.trecode, "STRE2026121310300502");
    EXPECT_EQ(scalar("Select count(distinct TRECODE) From SH_TREINFO"), "2");
    EXPECT_EQ(scalar("Select count(*) From SH_TREINFO"), "2");
}

TEST_F(TruckPostingTest, DayCodesFollowTheScheduleTexts) {
    struct Case {
        const char* schedule;
        const char* start;
        const char* end;
    };
    const Case cases[] = {
        {"지금-오전1시", "001", ""},
        {"오늘-오후3시30분", "002", ""},
        {"내일-오전9시", "003", "003"},
        {"당착-오후3시", "", "004"},
        {"월착-오전10시", "", "005"},
        {"-오전1시", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schedule);
        EXPECT_EQ(TruckPosting::StartTypeCode(c.schedule), c.start);
        EXPECT_EQ(TruckPosting::EndTypeCode(c.schedule), c.end);
    }
}

TEST_F(TruckPostingTest, CodesComeFromTheCodeTable) {
    struct Case {
        const char* extra;
        const char* column;
        const char* code;
    };
    const Case cases[] = {
        {"WSD_Load_Gubun = '오늘'", "START_TYPE", "002"},
        {"WSD_Quit_Gubun = '월착'", "END_TYPE", "005"},
        {"WSD_Quit_Gubun = '월착'", "TR_TYPE", "005"},
        {"WSD_CarType = '윙바디', WSD_TonQty = '11톤'", "TRK_TYPE", "002"},
        {"WSD_CarType = '윙바디', WSD_TonQty = '11톤'", "TRK_TON", "007"},
        {"WSD_CarType = '없는차종'", "TRK_TYPE", ""},
        {"WSD_Gubun2 = '수작업'", "TR_METHOD", "002"},
        // A shared load keeps the code of "혼적": the length is part of the display only.
        {"WSD_Gubun = '혼적', WSD_Width = '3m'", "MIX_TYPE", "002"},
        {"WSD_Gubun = '독차', WSD_Width = '3m'", "MIX_TYPE", "001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        const qint64 number = addOrder("2026-12-13", "대기중", "C000000101", c.extra);
        ASSERT_TRUE(post(order(number)).posted);
        EXPECT_EQ(scalar(QStringLiteral("Select %1 From SH_TREINFO Where SHCODE = '%2'")
                             .arg(c.column)
                             .arg(number)),
                  c.code);
    }
}

TEST_F(TruckPostingTest, ListedRowFromTheSearchPostsLikeTheOrder) {
    // The window posts the order its list row keeps.
    const qint64 number =
        addOrder("2026-12-13", "대기중", "C000000102",
                 "WSD_Gubun = '혼적', WSD_Width = '2.5m', WSD_Load_Gubun = '내일', WSD_Quit_Gubun "
                 "= '월착', WSD_AMT = 98000.4");
    CargoOrder listed;
    ForwarderCargoSearch(dm->ZQuery3)
        .run({"2026-12-01", "2026-12-31", "전체", "", "", ""},
             [&](ListedOrder&& row) { listed = row.order(); });
    ASSERT_EQ(listed.ZEVNUM, number);
    ASSERT_TRUE(post(listed).posted);
    const TruckRecord record = trucksOf(number).value(0);
    EXPECT_EQ(record.MIX_TYPE, "002");
    EXPECT_EQ(record.START_TYPE, "003");
    EXPECT_EQ(record.END_TYPE, "005");
    EXPECT_EQ(record.AMOUNT, 98000);
    EXPECT_EQ(record.START_POI, "서울 강서구");
}

TEST_F(TruckPostingTest, OnlyWaitingOrdersArePosted) {
    // The list row's state decides first; nothing is read or written.
    for (const char* state : {"배차중", "", "완료"}) {
        SCOPED_TRACE(state);
        const qint64 number = addOrder("2026-12-13", state);
        const PostingResult result = post(order(number));
        EXPECT_FALSE(result.posted);
        EXPECT_EQ(result.message, "처리상태가 [대기중]만 공차배차가 가능합니다.");
        EXPECT_EQ(result.state, state);
        EXPECT_EQ(orderField(number, "WSD_STATE"), state);
    }
    EXPECT_EQ(trucks(), 0);
    EXPECT_EQ(counter, 0);
}

TEST_F(TruckPostingTest, OrderChangedSinceTheListIsRefused) {
    // The list still shows "대기중"; the database has moved on.
    const qint64 number = addOrder("2026-12-13");
    const CargoOrder listed = order(number);
    execute(QStringLiteral("Update SH_KUVDSALE set WSD_STATE = '배차중' Where ZEVNUM = %1")
                .arg(number));

    const PostingResult result = post(listed);
    EXPECT_FALSE(result.posted);
    EXPECT_EQ(result.state, "배차중") << "the stored state, for the list cell";
    EXPECT_EQ(result.message, TruckPosting::ChangedMeanwhile("배차중"));
    EXPECT_TRUE(result.message.startsWith("다른 사용자가 먼저 처리한 화물입니다."));
    EXPECT_EQ(trucks(), 0);

    // Deleted meanwhile: says so, not that only waiting orders are posted.
    const qint64 deleted = addOrder("2026-12-13");
    const CargoOrder gone = order(deleted);
    execute(QStringLiteral("Delete From SH_KUVDSALE Where ZEVNUM = %1").arg(deleted));
    const PostingResult refused = post(gone);
    EXPECT_FALSE(refused.posted);
    EXPECT_EQ(refused.state, TruckPosting::DeletedState);
    EXPECT_EQ(refused.message, TruckPosting::DeletedMeanwhile);
    EXPECT_FALSE(refused.message.contains("[대기중]만"));
    EXPECT_EQ(trucks(), 0);

    // Posting the same listed row twice: one record only.
    const qint64 other = addOrder("2026-12-13");
    const CargoOrder row = order(other);
    EXPECT_TRUE(post(row).posted);
    EXPECT_FALSE(post(row).posted);
    EXPECT_EQ(trucksOf(other).size(), 1);
}

// A posting whose commit this workstation never heard back about, retried from the same list
// row: the order is "배차중" by the user's own posting, not taken by another user.
TEST_F(TruckPostingTest, RetryOfAPostingWhoseOutcomeWasUnknownIsTheUsersOwn) {
    const qint64 number = addOrder("2026-12-13");
    const CargoOrder listed = order(number);
    const PostingResult first = post(listed);
    ASSERT_TRUE(first.posted);
    UnsettledSaves::Add(first.trecode);

    const PostingResult retried = post(listed);
    EXPECT_TRUE(retried.posted);
    EXPECT_EQ(retried.trecode, first.trecode);
    EXPECT_EQ(retried.message, TruckPosting::Posted);
    EXPECT_EQ(trucksOf(number).size(), 1);
    // Settled: the next try is refused as any other.
    EXPECT_FALSE(post(listed).posted);
}

TEST_F(TruckPostingTest, FailingInsertLeavesTheOrderWaiting) {
    const qint64 number = addOrder("2026-12-13");
    refuseWrites("refuse_trucks", "INSERT", "SH_TREINFO", "공차 테이블이 잠겨 있습니다");
    try {
        post(order(number));
        ADD_FAILURE() << "the posting did not fail";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.message(), "공차 테이블이 잠겨 있습니다");
        EXPECT_TRUE(failure.details().contains(QString::number(number)));
    }
    EXPECT_EQ(orderField(number, "WSD_STATE"), "대기중");
    EXPECT_EQ(trucks(), 0);

    // The connection is usable afterwards and the next posting goes through.
    allowWrites("refuse_trucks", "SH_TREINFO");
    EXPECT_TRUE(post(order(number)).posted);
    EXPECT_EQ(orderField(number, "WSD_STATE"), "배차중");
}

// Of two processes posting one order, exactly one wins, every time; the order and its truck
// records agree.
TEST_F(TruckPostingTest, TwoProcessesPostingOneOrder) {
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        const qint64 number = addOrder("2026-12-13");
        dm->KUVCRMDB.close();
        const QDateTime at = kNow.addSecs(round);
        EXPECT_EQ(
            RunOnTwoWorkstations(
                folder, {{"post", QString::number(number)}, {"post", QString::number(number)}}, at),
            QStringList({"posted " + TruckPosting::TruckKey(at, 1), "refused"}));
        EXPECT_EQ(orderField(number, "WSD_STATE"), "배차중");
        EXPECT_EQ(trucksOf(number).size(), 1);
    }
    EXPECT_EQ(scalar("Select count(*) From SH_KUVDSALE a Where WSD_STATE = '대기중' and exists "
                     "(Select 1 From SH_TREINFO b Where b.SHCODE = " +
                     QString(TestsRunOnPostgres() ? "a.ZEVNUM::text" : "a.ZEVNUM") + ")"),
              "0");
}

// Two processes posting two orders in the same second take the same first key: the one that
// finds it taken (looked up, or refused by the unique key while the other's unit was still
// open) moves on to the next counter value inside its unit, and both orders are posted.
TEST_F(TruckPostingTest, TwoProcessesPostingInTheSameSecondBothGetAKey) {
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const qint64 first = addOrder("2026-12-13");
        const qint64 second = addOrder("2026-12-13");
        dm->KUVCRMDB.close();
        const QDateTime at = kNow.addSecs(100 + round);
        EXPECT_EQ(
            RunOnTwoWorkstations(
                folder, {{"post", QString::number(first)}, {"post", QString::number(second)}}, at),
            QStringList({"posted " + TruckPosting::TruckKey(at, 1),
                         "posted " + TruckPosting::TruckKey(at, 2)}));
        EXPECT_EQ(trucksOf(first).size(), 1);
        EXPECT_EQ(trucksOf(second).size(), 1);
    }
}

} // namespace
