// A save whose commit the server took while the connection to it broke: the client cannot know
// from the failure whether the row was stored, so it asks the store by the key it made before
// it tells the user anything; when the server cannot be asked either, a retry of the same save
// later finds the row as the user's own. The server holds each commit of the workstation as if
// waiting for a standby (synchronous_standby_names names one that never comes), so that the
// test can break the connection exactly there. Runs where the tests run on PostgreSQL.
#include "cargo/order_store.h"
#include "dispatch/dispatch_store.h"
#include "dispatch/truck_posting.h"
#include "dispatch/unsettled_saves.h"
#include "postgres_server.h"
#include "search_fixture.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

namespace {

const QDateTime kNow(QDate(2026, 12, 13), QTime(16, 40, 0));

class UnknownOutcome : public SearchFixture {
protected:
    void SetUp() override {
        if (!TestsRunOnPostgres())
            GTEST_SKIP() << "a commit cut on a database server";
        SearchFixture::SetUp();
    }
    void TearDown() override {
        if (peer.state() != QProcess::NotRunning) {
            peer.kill();
            peer.waitForFinished();
        }
        releaseCommits();
        SearchFixture::TearDown();
    }

    // Sessions that begin from now on wait at every commit for a standby that never comes.
    void holdCommits() {
        server().execute("postgres", "ALTER DATABASE \"KESTRAN_DEV\" SET synchronous_commit = on");
        server().execute("postgres", "ALTER SYSTEM SET synchronous_standby_names = 'nobody'");
        server().execute("postgres", "SELECT pg_reload_conf()");
        RenewPooledSessions();
        // The server has read its settings once a session of before sees them.
        ASSERT_TRUE(waitFor([this] {
            return scalar("Select current_setting('synchronous_standby_names')") == "nobody";
        }));
    }
    void releaseCommits() {
        server().execute("postgres", "ALTER SYSTEM RESET synchronous_standby_names");
        server().execute("postgres", "SELECT pg_reload_conf()");
    }
    static PostgresServer& server() { return PostgresServer::instance(); }

    // The workstation: `command` as workstation_peer takes it, run `runs` times.
    void startPeer(const QStringList& command, int runs) {
        peer.start(WORKSTATION_PEER,
                   QStringList{folder.path(), kNow.toString("yyyy-MM-dd hh:mm:ss")} + command +
                       QStringList{QString::number(runs)});
        ASSERT_TRUE(peer.waitForStarted(10000));
    }
    void go() {
        peer.write("go\n");
        ASSERT_TRUE(peer.waitForBytesWritten(10000));
    }
    // Lets the peer run once more and waits until its commit is held.
    void runUntilTheCommitIsHeld() {
        ASSERT_EQ(nextLine(), "ready");
        go();
        ASSERT_TRUE(waitFor([this] {
            return scalar("Select count(*) From pg_stat_activity Where wait_event = 'SyncRep' "
                          "and backend_type = 'client backend'") == "1";
        })) << peer.readAllStandardError().toStdString()
            << joined("Select coalesce(wait_event, '-') || ' ' || coalesce(query, '') From "
                      "pg_stat_activity")
                   .toStdString()
            << peer.readAllStandardOutput().toStdString();
    }
    // The server ends the held session; the commit stays, as it is already written.
    void cutTheHeldSession() {
        server().execute("KESTRAN_DEV",
                         "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                         "WHERE wait_event = 'SyncRep' AND backend_type = 'client backend'");
    }
    QString nextLine() {
        while (!peer.canReadLine())
            if (!peer.waitForReadyRead(30000))
                return "(no answer) " + QString::fromUtf8(peer.readAllStandardError());
        return QString::fromUtf8(peer.readLine()).trimmed();
    }
    template <typename Condition> static bool waitFor(Condition condition) {
        for (QDeadlineTimer deadline(30000); !deadline.hasExpired(); QThread::msleep(20))
            if (condition())
                return true;
        return false;
    }

    QProcess peer;
};

TEST_F(UnknownOutcome, PostingWhoseCommitWasCutIsFoundStoredAndReportedPosted) {
    const qint64 number = addOrder("2026-12-13");
    holdCommits();
    startPeer({"post", QString::number(number)}, 1);
    runUntilTheCommitIsHeld();
    cutTheHeldSession();
    EXPECT_EQ(nextLine(), "posted " + TruckPosting::TruckKey(kNow, 1));
    EXPECT_EQ(orderField(number, "WSD_STATE"), "배차중");
    EXPECT_EQ(joined("Select TRECODE From SH_TREINFO"), TruckPosting::TruckKey(kNow, 1));
}

TEST_F(UnknownOutcome, DispatchWhoseCommitWasCutIsFoundStoredAndReportedWritten) {
    addTruck("T1");
    holdCommits();
    startPeer({"dispatch", "T1"}, 1);
    runUntilTheCommitIsHeld();
    cutTheHeldSession();
    EXPECT_EQ(nextLine(), "dispatched " + DispatchStore::DispatchKey(kNow, 1));
    EXPECT_EQ(joined("Select DPID From SH_DISPATCH"), DispatchStore::DispatchKey(kNow, 1));
}

// The server goes down with the commit held: the workstation can ask nobody and says that it
// does not know. Retried once the server is back, the save finds the user's own row: a posting
// is not refused as taken by another user, a dispatch of a whole truck not as held by another
// dispatch.
TEST_F(UnknownOutcome, SaveRetriedAfterTheServerWasGoneFindsTheUsersOwnRow) {
    const qint64 number = addOrder("2026-12-13");
    addTruck("T1");
    struct Case {
        QStringList command;
        QString what;       // as the unknown outcome names it
        QString answered;   // the retry's answer
        QString storedKeys; // the statement that reads them
        QString stored;     // the keys stored afterwards
    } cases[] = {
        {{"post", QString::number(number)},
         "공차 " + TruckPosting::TruckKey(kNow, 1),
         "posted " + TruckPosting::TruckKey(kNow, 1),
         "Select TRECODE From SH_TREINFO Where SHCODE = '" + QString::number(number) + "'",
         TruckPosting::TruckKey(kNow, 1)},
        {{"dispatch", "T1"},
         "배차 " + DispatchStore::DispatchKey(kNow, 1),
         "dispatched " + DispatchStore::DispatchKey(kNow, 1),
         "Select DPID From SH_DISPATCH",
         DispatchStore::DispatchKey(kNow, 1)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.command.first().toStdString());
        holdCommits();
        startPeer(test.command, 2);
        runUntilTheCommitIsHeld();
        server().stop();
        EXPECT_EQ(nextLine(), "failed " + UnsettledSaves::UnknownOutcome(test.what));
        server().start();
        releaseCommits();
        // The test's own session went with the server; the next statement opens a new one.
        dm->KUVCRMDB.close();
        ASSERT_EQ(nextLine(), "ready");
        go();
        EXPECT_EQ(nextLine(), test.answered);
        EXPECT_TRUE(peer.waitForFinished(30000));
        EXPECT_EQ(joined(test.storedKeys), test.stored);
    }
    EXPECT_EQ(orderField(number, "WSD_STATE"), "배차중");
}

} // namespace
