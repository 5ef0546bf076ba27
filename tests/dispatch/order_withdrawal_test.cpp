// "화물취소" and "화물삭제" of a posted order: the order, its truck records and their dispatches
// change in one unit, or nothing does when a trip of the order has started or ended.
#include "cargo/order_withdrawal.h"
#include "core/database_connection.h"
#include "core/db_transaction.h"
#include "core/query.h"
#include "dispatch/truck_posting.h"
#include "dispatch/truck_search.h"
#include "dispatch/truck_store.h"
#include "postgres_server.h"
#include "search_fixture.h"

#include <QThread>
#include <thread>

namespace {

const QDateTime kPosted(QDate(2026, 12, 13), QTime(10, 30, 5));
const QDateTime kWithdrawn(QDate(2026, 12, 13), QTime(11, 0, 0));

enum class Kind { Cancel, Delete };

class OrderWithdrawalTest : public SearchFixture {
protected:
    // An order of a forwarder's choosing, posted as a truck; answers the truck's key.
    QString postedOrder(qint64& number) {
        number = addOrder("2026-12-13", "대기중", "C000000101",
                          "SU_NAME = '대한주선', SU_TEL = '02-555-0101', "
                          "SU_SelectTime = '2026-12-13 10:20:00'");
        const PostingResult posted =
            TruckPosting(dm->ZQuery2, "dispatcher1")
                .post(*OrderStore(dm->ZQuery1).load(number), false, counter, kPosted);
        EXPECT_TRUE(posted.posted);
        return posted.trecode;
    }
    WithdrawalResult withdraw(Kind kind, qint64 number) {
        OrderWithdrawal withdrawal(dm->ZQuery3, "한빛물산");
        return kind == Kind::Cancel ? withdrawal.cancel(number, kWithdrawn)
                                    : withdrawal.remove(number, kWithdrawn);
    }
    QStringList offeredTrucks() {
        QStringList keys;
        TruckSearch(dm->ZQuery1)
            .run(TruckSearchFilter(), Columns({"TRECODE"}),
                 [&](TruckRow&& row) { keys.append(row.value(TruckRow::TRECODE)); });
        return keys;
    }
    QString dispatch(const QString& dpid, const QString& columns) {
        return scalar(
            QStringLiteral("Select %1 From SH_DISPATCH Where DPID = '%2'").arg(columns, dpid));
    }

    // Waits until a session of the server waits for a row lock; seen from outside every unit,
    // since a unit sees the server's activity as it was at its first look.
    bool waitUntilOneWaitsOnALock() {
        DatabaseConnection watcher("WATCHER", serviceBackend());
        watcher.setSettings(dm->KUVCRMDB.settings());
        watcher.open();
        Query activity(watcher);
        for (int look = 0; look < 2000; ++look) {
            activity.SetSQL({"waiting",
                             {"Select count(*) As N From pg_stat_activity Where "
                              "wait_event_type = 'Lock'"}});
            activity.Open();
            const bool waiting = activity.FieldByName("N").AsInteger() == 1;
            activity.Close();
            if (waiting)
                return true;
            QThread::msleep(5);
        }
        return false;
    }
    std::unique_ptr<DbBackend> serviceBackend() const {
        return DbBackend::ForService(dm->profile().Backend, folder.path("DATA/service"));
    }

    qint32 counter = 0;
};

TEST_F(OrderWithdrawalTest, APostedOrderTakesItsTrucksAndConfirmedDispatchesWithIt) {
    for (Kind kind : {Kind::Cancel, Kind::Delete}) {
        SCOPED_TRACE(kind == Kind::Cancel ? "cancel" : "delete");
        execute("Delete From SH_KUVDSALE");
        execute("Delete From SH_TREINFO");
        execute("Delete From SH_DISPATCH");
        // Another order's truck and dispatch, which stay as they are.
        addTruck("T1");
        addDispatch("SDIS-OTHER", "2026-12-13 10:00:00");
        const qint64 otherOrder = addOrder("2026-12-13", "배차중");
        qint64 number = 0;
        const QString truck = postedOrder(number);
        addDispatch("SDIS-A", "2026-12-13 10:40:00", "TRECODE = '" + truck + "'");
        addDispatch("SDIS-GONE", "2026-12-13 10:41:00",
                    "TRECODE = '" + truck +
                        "', STATUS = '99', CANCEL_DATE = '2026-12-13 10:45:00'");
        ASSERT_EQ(offeredTrucks(), QStringList({truck, "T1"}));

        const WithdrawalResult result = withdraw(kind, number);
        EXPECT_EQ(result.outcome, WithdrawalResult::Outcome::Done);
        EXPECT_EQ(result.message, "");

        EXPECT_EQ(offeredTrucks(), QStringList{"T1"});
        EXPECT_EQ(scalar("Select DEL_YN From SH_TREINFO Where TRECODE = '" + truck + "'"), "Y");
        EXPECT_EQ(dispatch("SDIS-A", "STATUS"), "99");
        EXPECT_EQ(dispatch("SDIS-A", "CANCEL_DATE"), "2026-12-13 11:00:00");
        EXPECT_EQ(dispatch("SDIS-GONE", "CANCEL_DATE"), "2026-12-13 10:45:00");
        EXPECT_EQ(dispatch("SDIS-OTHER", "STATUS"), "50");
        EXPECT_EQ(orderField(otherOrder, "WSD_STATE"), "배차중");
        if (kind == Kind::Delete) {
            EXPECT_EQ(orderField(number, "count(*)"), "0");
            continue;
        }
        // A waiting order again, without the forwarder who had chosen it.
        EXPECT_EQ(orderField(number, "WSD_STATE"), "대기중");
        EXPECT_EQ(orderField(number, "SU_NAME") + orderField(number, "SU_TEL") +
                      orderField(number, "SU_SelectTime"),
                  "");
        EXPECT_EQ(orderField(number, "WS_EDTDATE"), "2026-12-13 11:00:00");
        // Posted again, it has one truck on offer, not two.
        const PostingResult again =
            TruckPosting(dm->ZQuery2, "dispatcher1")
                .post(*OrderStore(dm->ZQuery1).load(number), false, counter, kWithdrawn);
        ASSERT_TRUE(again.posted);
        EXPECT_EQ(offeredTrucks(), QStringList({again.trecode, "T1"}));
    }
}

// Once the truck is on the road the order cannot be taken back; the message names the dispatch.
TEST_F(OrderWithdrawalTest, AnOrderWhoseTripStartedOrEndedIsNeitherCancelledNorDeleted) {
    struct Case {
        Kind kind;
        const char* trip;
        const char* tripName;
        const char* what;
    };
    for (const Case& c : {Case{Kind::Cancel, "60", "운행시작", "취소"},
                          Case{Kind::Cancel, "90", "운행완료", "취소"},
                          Case{Kind::Delete, "60", "운행시작", "삭제"},
                          Case{Kind::Delete, "90", "운행완료", "삭제"}}) {
        SCOPED_TRACE(std::string(c.what) + " " + c.trip);
        execute("Delete From SH_KUVDSALE");
        execute("Delete From SH_TREINFO");
        execute("Delete From SH_DISPATCH");
        qint64 number = 0;
        const QString truck = postedOrder(number);
        addDispatch("SDIS-A", "2026-12-13 10:40:00", "TRECODE = '" + truck + "'");
        addDispatch("SDIS-B", "2026-12-13 10:41:00",
                    QStringLiteral("TRECODE = '%1', STATUS = '%2'").arg(truck, c.trip));

        const WithdrawalResult result = withdraw(c.kind, number);
        EXPECT_EQ(result.outcome, WithdrawalResult::Outcome::Refused);
        EXPECT_EQ(result.message,
                  QStringLiteral("운행이 시작되었거나 끝난 화물은 %1할 수 없습니다.\r\r화물 %2의 "
                                 "배차 SDIS-B: %3")
                      .arg(c.what)
                      .arg(number)
                      .arg(c.tripName));
        // Nothing of the unit is left.
        EXPECT_EQ(orderField(number, "WSD_STATE"), "배차중");
        EXPECT_EQ(orderField(number, "SU_NAME"), "대한주선");
        EXPECT_EQ(offeredTrucks(), QStringList{truck});
        EXPECT_EQ(dispatch("SDIS-A", "STATUS"), "50");
        EXPECT_EQ(dispatch("SDIS-B", "STATUS"), c.trip);
    }
}

// Several orders in one unit: the one whose trip started is refused and left whole (its truck
// and dispatch too), the others are withdrawn, and one deleted meanwhile is gone.
TEST_F(OrderWithdrawalTest, SeveralOrdersGoInOneUnitAndARefusedOneStaysWhole) {
    for (Kind kind : {Kind::Cancel, Kind::Delete}) {
        SCOPED_TRACE(kind == Kind::Cancel ? "cancel" : "delete");
        execute("Delete From SH_KUVDSALE");
        execute("Delete From SH_TREINFO");
        execute("Delete From SH_DISPATCH");
        qint64 first = 0;
        qint64 onTheRoad = 0;
        qint64 last = 0;
        const QString firstTruck = postedOrder(first);
        const QString roadTruck = postedOrder(onTheRoad);
        postedOrder(last);
        addDispatch("SDIS-FIRST", "2026-12-13 10:40:00", "TRECODE = '" + firstTruck + "'");
        addDispatch("SDIS-ROAD", "2026-12-13 10:41:00",
                    "TRECODE = '" + roadTruck + "', STATUS = '60'");
        const qint64 gone = addOrder("2026-12-13");
        execute(QStringLiteral("Delete From SH_KUVDSALE Where ZEVNUM = %1").arg(gone));

        OrderWithdrawal withdrawal(dm->ZQuery3, "한빛물산");
        const std::vector<qint64> numbers = {first, onTheRoad, gone, last};
        const std::vector<WithdrawalResult> results = kind == Kind::Cancel
                                                          ? withdrawal.cancel(numbers, kWithdrawn)
                                                          : withdrawal.remove(numbers, kWithdrawn);
        ASSERT_EQ(results.size(), 4u);
        using Outcome = WithdrawalResult::Outcome;
        EXPECT_EQ(results[0].outcome, Outcome::Done);
        EXPECT_EQ(results[1].outcome, Outcome::Refused);
        EXPECT_TRUE(results[1].message.contains("SDIS-ROAD")) << results[1].message.toStdString();
        EXPECT_EQ(results[2].outcome, Outcome::Gone);
        EXPECT_EQ(results[3].outcome, Outcome::Done);

        EXPECT_EQ(offeredTrucks(), QStringList{roadTruck});
        EXPECT_EQ(dispatch("SDIS-FIRST", "STATUS"), "99");
        EXPECT_EQ(dispatch("SDIS-ROAD", "STATUS"), "60");
        EXPECT_EQ(orderField(onTheRoad, "WSD_STATE"), "배차중");
        EXPECT_EQ(orderField(onTheRoad, "SU_NAME"), "대한주선");
        for (const qint64 withdrawn : {first, last})
            EXPECT_EQ(orderField(withdrawn, kind == Kind::Cancel ? "WSD_STATE" : "count(*)"),
                      kind == Kind::Cancel ? "대기중" : "0");
    }
}

TEST_F(OrderWithdrawalTest, AnOrderDeletedMeanwhileIsGoneWithASayingOfIt) {
    for (Kind kind : {Kind::Cancel, Kind::Delete}) {
        const qint64 number = addOrder("2026-12-13");
        execute(QStringLiteral("Delete From SH_KUVDSALE Where ZEVNUM = %1").arg(number));
        const WithdrawalResult result = withdraw(kind, number);
        EXPECT_EQ(result.outcome, WithdrawalResult::Outcome::Gone);
        EXPECT_EQ(
            result.message,
            QStringLiteral("선택하신 화물(%1)은 다른 작업자가 이미 삭제하였습니다.").arg(number));
    }
}

// A cancel or delete that waits on the row locks of another workstation's unit still open (a
// posting, or a trip starting) goes on once that unit is committed, and decides on what it wrote:
// the posting's truck is withdrawn with the order, a trip started meanwhile refuses the order.
// (The embedded store takes its write lock when a unit begins, so no statement of the cancel
// could run before the other unit ended.)
TEST_F(OrderWithdrawalTest, AWithdrawalWaitingOnAnotherUnitsLocksDecidesOnWhatThatUnitWrote) {
    if (!TestsRunOnPostgres())
        GTEST_SKIP() << "row locks of a database server";
    struct Case {
        const char* name;
        Kind kind;
        bool tripStarts; // else a posting holds the order
    };
    for (const Case& c : {Case{"cancel after a posting", Kind::Cancel, false},
                          Case{"delete after a posting", Kind::Delete, false},
                          Case{"cancel after a trip start", Kind::Cancel, true},
                          Case{"delete after a trip start", Kind::Delete, true}}) {
        SCOPED_TRACE(c.name);
        execute("Delete From SH_KUVDSALE");
        execute("Delete From SH_TREINFO");
        execute("Delete From SH_DISPATCH");
        qint64 number = 0;
        QString truck = "STRE-LOCKED";
        if (c.tripStarts) {
            truck = postedOrder(number);
            addDispatch("SDIS-A", "2026-12-13 10:40:00", "TRECODE = '" + truck + "'");
        } else {
            number = addOrder("2026-12-13");
        }

        // The other unit, left open after its writes.
        auto held = std::make_unique<DbTransaction>(dm->KUVCRMDB);
        if (c.tripStarts) {
            execute("Update SH_DISPATCH set STATUS = '60', START_DATE = '2026-12-13 10:59:00' "
                    "Where DPID = 'SDIS-A' and STATUS = '50'");
        } else {
            dm->ZQuery2.SetSQL(TruckPosting::kOrderDispatching);
            dm->ZQuery2.SetString("WSD_STATE", "배차중");
            dm->ZQuery2.SetInteger("Zevnum", number);
            dm->ZQuery2.SetString("WAITING_STATE", "대기중");
            dm->ZQuery2.ExecSQL();
            TruckPosting poster(dm->ZQuery2, "dispatcher1");
            TruckStore(dm->ZQuery2)
                .insert(
                    poster.recordFor(*OrderStore(dm->ZQuery2).load(number), false, truck, kPosted));
        }

        // The withdrawal, on a workstation of its own.
        WithdrawalResult result;
        std::string failure;
        std::thread other([&] {
            try {
                DatabaseConnection connection("OTHER", serviceBackend());
                connection.setSettings(dm->KUVCRMDB.settings());
                connection.open();
                Query query(connection);
                OrderWithdrawal withdrawal(query, "한빛물산");
                result = c.kind == Kind::Cancel ? withdrawal.cancel(number, kWithdrawn)
                                                : withdrawal.remove(number, kWithdrawn);
            } catch (const Failure& error) {
                failure = error.message().toStdString();
            }
        });
        EXPECT_TRUE(waitUntilOneWaitsOnALock());
        held->commit();
        held.reset();
        other.join();

        EXPECT_EQ(failure, "");
        if (c.tripStarts) {
            EXPECT_EQ(result.outcome, WithdrawalResult::Outcome::Refused);
            EXPECT_TRUE(result.message.contains("SDIS-A: 운행시작"))
                << result.message.toStdString();
            EXPECT_EQ(orderField(number, "WSD_STATE"), "배차중");
            EXPECT_EQ(offeredTrucks(), QStringList{truck});
            EXPECT_EQ(dispatch("SDIS-A", "STATUS"), "60");
            continue;
        }
        EXPECT_EQ(result.outcome, WithdrawalResult::Outcome::Done);
        EXPECT_EQ(orderField(number, "WSD_STATE"), c.kind == Kind::Cancel ? "대기중" : "");
        EXPECT_EQ(scalar("Select DEL_YN From SH_TREINFO Where TRECODE = '" + truck + "'"), "Y");
        EXPECT_EQ(offeredTrucks(), QStringList());
    }
}

} // namespace
