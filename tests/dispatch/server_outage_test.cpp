// A database server that goes away while the client saves: the save fails whole with a Korean
// message naming what was being done, and once the server is back the next command works
// without restarting the client. Runs where the tests run on a PostgreSQL server.
#include "cargo/order_store.h"
#include "core/db_transaction.h"
#include "dispatch/dispatch_store.h"
#include "dispatch/truck_posting.h"
#include "dispatch/truck_store.h"
#include "platform/failure.h"
#include "postgres_server.h"
#include "search_fixture.h"
#include "valid_entry.h"

#include <functional>

namespace {

const QDateTime kNow(QDate(2026, 12, 13), QTime(10, 30, 5));
const QString kLost = QStringLiteral("데이터베이스 서버와 연결할 수 없습니다");

class ServerOutage : public SearchFixture {
protected:
    void SetUp() override {
        if (!TestsRunOnPostgres())
            GTEST_SKIP() << "an outage of a database server";
        SearchFixture::SetUp();
    }

    // The server ends this client's session as soon as a row is written to `table`, in the
    // middle of the unit that writes it.
    void cutTheConnectionAtInsertInto(const QString& table) {
        execute("CREATE FUNCTION cut_connection() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                "PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$");
        execute(QStringLiteral("CREATE TRIGGER cut BEFORE INSERT ON %1 FOR EACH ROW EXECUTE "
                               "FUNCTION cut_connection()")
                    .arg(table));
    }
    void mendTheConnectionAt(const QString& table) {
        PostgresServer::instance().execute("KESTRAN_DEV",
                                           QStringLiteral("DROP TRIGGER cut ON %1").arg(table));
    }

    static void expectLost(const Failure& failure, const QString& during) {
        EXPECT_EQ(failure.kind(), Failure::Kind::ConnectionLost);
        EXPECT_TRUE(failure.message().startsWith(kLost)) << failure.message().toStdString();
        EXPECT_TRUE(failure.details().contains(during)) << failure.details().toStdString();
    }
    CargoOrder order(qint64 number) { return *OrderStore(dm->ZQuery1).load(number); }

    // Ends the client's sessions as the server's administrator would, and waits until they are.
    static void endTheClientsSessions() {
        PostgresServer::instance().execute(
            "postgres", "Select pg_terminate_backend(pid, 10000) From pg_stat_activity Where "
                        "application_name = 'DELVARO'");
    }
    static void restartTheServer() {
        PostgresServer::instance().stop();
        PostgresServer::instance().start();
    }

    qint32 counter = 0;
};

TEST_F(ServerOutage, PostingCutInTheMiddleWritesNothingAndTheNextPostingWorks) {
    const qint64 number = addOrder("2026-12-13");
    cutTheConnectionAtInsertInto("SH_TREINFO");
    try {
        TruckPosting(dm->ZQuery2, "dispatcher1").post(order(number), false, counter, kNow);
        ADD_FAILURE() << "the posting went through";
    } catch (const Failure& failure) {
        expectLost(failure, QStringLiteral("화물 %1 공차배차").arg(number));
    }
    mendTheConnectionAt("SH_TREINFO");
    // The order's change of state went with the cut unit.
    EXPECT_EQ(orderField(number, "WSD_STATE"), "대기중");
    EXPECT_EQ(scalar("Select count(*) From SH_TREINFO"), "0");

    EXPECT_TRUE(
        TruckPosting(dm->ZQuery2, "dispatcher1").post(order(number), false, counter, kNow).posted);
    EXPECT_EQ(orderField(number, "WSD_STATE"), "배차중");
    EXPECT_EQ(TruckStore(dm->ZQuery1).ofOrder(number).size(), 1);
}

TEST_F(ServerOutage, DispatchCutInTheMiddleWritesNothingAndTheNextDispatchWorks) {
    addTruck("T1");
    const DispatchEntry entry = ValidEntry();
    const int before = scalar("Select count(*) From SH_DISPATCH").toInt();
    cutTheConnectionAtInsertInto("SH_DISPATCH");
    try {
        DispatchStore(dm->ZQuery1).save(entry, {"", "배차담당"}, counter, kNow);
        ADD_FAILURE() << "the dispatch went through";
    } catch (const Failure& failure) {
        expectLost(failure, QStringLiteral("배차 저장"));
    }
    mendTheConnectionAt("SH_DISPATCH");
    EXPECT_EQ(scalar("Select count(*) From SH_DISPATCH").toInt(), before);

    const DispatchResult result =
        DispatchStore(dm->ZQuery1).save(entry, {"", "배차담당"}, counter, kNow);
    EXPECT_TRUE(result.written);
    EXPECT_EQ(scalar("Select count(*) From SH_DISPATCH").toInt(), before + 1);
}

TEST_F(ServerOutage, OrderEditWhileTheServerIsDownSaysSoAndWorksWhenItIsBack) {
    const qint64 number = addOrder("2026-12-13");
    CargoOrder edited = order(number);
    edited.WSD_BIGO = QStringLiteral("바뀐 화물");
    PostgresServer::instance().stop();
    try {
        OrderStore(dm->ZQuery1).update(edited);
        ADD_FAILURE() << "the edit went through";
    } catch (const Failure& failure) {
        expectLost(failure, QStringLiteral("화물 %1 수정").arg(number));
    }
    PostgresServer::instance().start();
    EXPECT_EQ(orderField(number, "WSD_BIGO"), "파레트 10개");
    OrderStore(dm->ZQuery1).update(edited);
    EXPECT_EQ(orderField(number, "WSD_BIGO"), "바뀐 화물");
}

// The first command after a restart of the server, or after the server ended the session,
// failed with "server closed the connection unexpectedly" and only the second one worked.
TEST_F(ServerOutage, TheFirstCommandAfterTheSessionEndedRunsOnANewConnection) {
    const QString classes = scalar("Select count(*) From DAYCLASS");
    const std::pair<const char*, std::function<void()>> endings[] = {
        {"restart", restartTheServer}, {"session ended", endTheClientsSessions}};
    for (const auto& [name, end] : endings) {
        end();
        try {
            EXPECT_EQ(scalar("Select count(*) From DAYCLASS"), classes) << name;
            const qint64 number = addOrder("2026-12-13");
            EXPECT_EQ(orderField(number, "WSD_STATE"), "대기중") << name;
        } catch (const Failure& failure) {
            ADD_FAILURE() << name << ": " << failure.message().toStdString();
        }
        EXPECT_TRUE(recorder->shown().isEmpty()) << name;
    }
}

// Inside a unit of work the session is not made anew: what the unit wrote went with the old
// session, so the unit fails whole, and the next command works.
TEST_F(ServerOutage, AUnitWhoseSessionEndedFailsWholeAndTheNextCommandWorks) {
    const QString classes = scalar("Select count(*) From DAYCLASS");
    try {
        DbTransaction unit(dm->KUVCRMDB);
        execute("Insert into DAYCLASS (DACLASS, DACODE, DANAME) Values ('777', '1', '먼저')");
        endTheClientsSessions();
        execute("Insert into DAYCLASS (DACLASS, DACODE, DANAME) Values ('777', '2', '나중')");
        unit.commit();
        ADD_FAILURE() << "the unit went on in a new session";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), Failure::Kind::ConnectionLost) << failure.message().toStdString();
    }
    EXPECT_EQ(scalar("Select count(*) From DAYCLASS Where DACLASS = '777'"), "0");
    EXPECT_EQ(scalar("Select count(*) From DAYCLASS"), classes);
}

} // namespace
