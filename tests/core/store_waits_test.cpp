// A statement never freezes the window for long: a row another workstation holds is waited for
// up to the lock time-out, a statement the server does not finish up to the statement time-out,
// a silent server a little longer; each then ends with a Korean message and writes nothing. A
// list's statement can be cancelled in its wait window.
#include "core/db_transaction.h"
#include "pgbouncer.h"
#include "postgres_server.h"
#include "service_fixture.h"
#include "ui/list_fill.h"
#include "ui/wait_window.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <sqlite3.h>

namespace {

// Another workstation's hold on the code row 002/005 (the embedded store: on the whole file),
// for its lifetime.
class HeldRow {
public:
    explicit HeldRow(const ProgramFolder& folder) {
        if (TestsRunOnPostgres()) {
            session_ = PostgresServer::instance().session("KESTRAN_DEV");
            session_->execute("BEGIN");
            session_->execute(
                "SELECT * FROM DAYCLASS WHERE DACLASS = '002' AND DACODE = '005' FOR UPDATE");
            return;
        }
        if (sqlite3_open(folder.path("DATA/service/KESTRAN_DEV.db3").toUtf8().constData(),
                         &file_) != SQLITE_OK ||
            sqlite3_exec(file_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot hold the embedded store's file");
    }
    ~HeldRow() { sqlite3_close_v2(file_); }
    HeldRow(const HeldRow&) = delete;
    HeldRow& operator=(const HeldRow&) = delete;

private:
    std::unique_ptr<PostgresSession> session_;
    sqlite3* file_ = nullptr;
};

class StoreWaits : public ServiceFixture {
protected:
    // Runs `sql` as the statement "waited" and answers its failure.
    Failure failureOf(const QString& sql) {
        Query query(dm->KUVCRMDB);
        query.SetSQL({"waited", {sql}});
        try {
            query.ExecSQL();
        } catch (const Failure& failure) {
            return failure;
        }
        ADD_FAILURE() << "the statement ran: " << sql.toStdString();
        return Failure(QString());
    }
    static constexpr const char* kRename =
        "Update DAYCLASS set DANAME = '바뀜' Where DACLASS = '002' and DACODE = '005'";
};

// A row held by another session froze the window for as long as it was held, with no word.
TEST_F(StoreWaits, ARowAnotherWorkstationHoldsIsRefusedAfterTheLockTimeout) {
    useServiceProfile({{"LockTimeout", "1"}});
    const QString name = scalar("Select DANAME From DAYCLASS Where DACLASS = '002' and "
                                "DACODE = '005'");
    {
        HeldRow held(folder);
        const Failure alone = failureOf(kRename);
        EXPECT_EQ(alone.message(), StoreMessage::RowInUse());
        EXPECT_TRUE(alone.details().startsWith("문장 waited > ")) << alone.details().toStdString();
        EXPECT_TRUE(alone.details().contains(TestsRunOnPostgres() ? "lock timeout" : "locked"))
            << alone.details().toStdString();
        try {
            DbTransaction unit(dm->KUVCRMDB);
            execute("Insert into DAYCLASS (DACLASS, DACODE, DANAME) Values ('777', '1', '먼저')");
            execute(kRename);
            unit.commit();
            ADD_FAILURE() << "the unit went through";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.message(), StoreMessage::RowInUse());
        }
    }
    EXPECT_EQ(scalar("Select count(*) From DAYCLASS Where DACLASS = '777'"), "0");
    EXPECT_EQ(scalar("Select DANAME From DAYCLASS Where DACLASS = '002' and DACODE = '005'"), name);
    execute(kRename);
    EXPECT_EQ(scalar("Select DANAME From DAYCLASS Where DACLASS = '002' and DACODE = '005'"),
              "바뀜");
}

// A pooler told to drop the connection's start options lost the time-outs without a word: a held
// row was waited for until the client gave up on the server.
TEST_F(StoreWaits, APoolerThatDropsTheStartOptionsLosesNoTimeout) {
    if (!TestsRunThroughPooler())
        GTEST_SKIP() << "a pooler's settings";
    const PgBouncer dropping(PostgresServer::instance(), true);
    useServiceProfile({{"SqlPort", QString::number(dropping.port())}, {"LockTimeout", "1"}});
    EXPECT_EQ(scalar("Select current_setting('lock_timeout')"), "1s");
    HeldRow held(folder);
    const Failure failure = failureOf(kRename);
    EXPECT_EQ(failure.message(), StoreMessage::RowInUse());
    EXPECT_TRUE(failure.details().contains("lock timeout")) << failure.details().toStdString();
}

// The time-outs of SERVICE.INI go with the connection's start and with every unit of work,
// never with a SET of the session, which a transaction pooler would leave on a server session
// that another client gets next.
TEST_F(StoreWaits, TheServersSessionRunsUnderTheProfilesTimeouts) {
    if (!TestsRunOnPostgres())
        GTEST_SKIP() << "a server's time-outs";
    const auto settings = [this] {
        return joined("Select current_setting('lock_timeout') Union All "
                      "Select current_setting('statement_timeout')");
    };
    for (const auto& [lock, statement] : {std::pair{"", ""}, std::pair{"7", "45"}}) {
        useServiceProfile({{"LockTimeout", lock}, {"StatementTimeout", statement}});
        const QString expected = *lock ? "7s|45s" : "5s|30s";
        EXPECT_EQ(settings(), expected);
        DbTransaction unit(dm->KUVCRMDB);
        EXPECT_EQ(settings(), expected);
    }
}

// A server slowed by 30 s froze the window for the whole time.
TEST_F(StoreWaits, AStatementTheServerDoesNotFinishInTimeIsRefused) {
    if (!TestsRunOnPostgres())
        GTEST_SKIP() << "a server's statement time-out";
    useServiceProfile({{"StatementTimeout", "1"}});
    DbTransaction unit(dm->KUVCRMDB);
    const Failure failure = failureOf("Select pg_sleep(5)");
    EXPECT_EQ(failure.message(), StoreMessage::NoAnswer());
    EXPECT_EQ(failure.kind(), Failure::Kind::General);
    EXPECT_TRUE(failure.details().contains("statement timeout")) << failure.details().toStdString();
}

// A server that stops answering (here: its process stopped, as a machine gone from the network
// would be) is given up a little after the statement time-out, and the next command works on a
// new connection once it is back.
TEST_F(StoreWaits, AServerThatStopsAnsweringIsGivenUpAndTheNextCommandReconnects) {
    if (!TestsRunOnPostgres() || TestsRunThroughPooler())
        GTEST_SKIP() << "a silent server (a pooler would hand the next statement another one)";
    useServiceProfile({{"StatementTimeout", "1"}});
    const pid_t server = scalar("Select pg_backend_pid()").toInt();
    ASSERT_GT(server, 0);
    ASSERT_EQ(kill(server, SIGSTOP), 0);
    const Failure failure = failureOf("Select 1");
    kill(server, SIGCONT);
    EXPECT_EQ(failure.kind(), Failure::Kind::ConnectionLost);
    EXPECT_TRUE(
        failure.message().startsWith(StoreMessage::CannotConnect() + ": 서버가 응답하지 않습니다"))
        << failure.message().toStdString();
    EXPECT_EQ(scalar("Select 1"), "1");
}

// A long list search kept the window frozen with no way out; its wait window now offers "취소",
// which stops the statement, and the connection serves the next one.
TEST_F(StoreWaits, ASearchWaitingInItsWaitWindowIsCancelledThere) {
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    bool pressed = false;
    QTimer pressCancel;
    QObject::connect(&pressCancel, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* wait = qobject_cast<TFrmWait*>(window);
            if (!pressed && wait && wait->isVisible() && wait->CancelBtn->isVisible()) {
                pressed = true;
                QTest::mouseClick(wait->CancelBtn, Qt::LeftButton);
            }
        }
    });
    pressCancel.start(20);
    const QString slow =
        TestsRunOnPostgres()
            ? QStringLiteral("Select pg_sleep(20) as N")
            : QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c "
                             "WHERE n < 1000000000) SELECT count(*) as N FROM c");
    Query search(dm->KUVCRMDB);
    search.SetSQL({"slow_search", {slow}});
    try {
        ListFill fill(&owner, std::chrono::milliseconds(0));
        search.Open();
        ADD_FAILURE() << "the search ran to its end";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.message(), StoreMessage::Cancelled());
        EXPECT_TRUE(failure.details().startsWith("문장 slow_search"))
            << failure.details().toStdString();
    }
    EXPECT_TRUE(pressed);
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TFrmWait*>(window) && window->isVisible());
    EXPECT_EQ(scalar("Select 1"), "1");
}

} // namespace
