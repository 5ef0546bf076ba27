// scripts/postgres-cluster, in a folder and on ports of the test's own: a primary, its
// synchronous hot standby and PgBouncer in transaction pooling in front of each, with the demo
// service loaded and the client's program folder and company directory naming the poolers.
#include "cargo/order_store.h"
#include "core/database_connection.h"
#include "core/db_backend.h"
#include "core/db_transaction.h"
#include "core/query.h"
#include "platform/failure.h"
#include "postgres_server.h"
#include "test_orders.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace {

bool Free(int port) {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, static_cast<quint16>(port));
}

// A first port of four free ones in a row: the primary, the standby and their poolers.
int FreePorts() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int first = 20000 + static_cast<int>(QRandomGenerator::global()->bounded(40000));
        if (Free(first) && Free(first + 1) && Free(first + 2) && Free(first + 3))
            return first;
    }
    throw std::runtime_error("no four free ports in a row");
}

// A list search of the test's own, marked as the stores mark theirs: how many rows of a
// DAYCLASS class there are, and whether the server that answered is a standby.
const SqlStatement kClassSearch{
    QStringLiteral("class_search"),
    {QStringLiteral("Select count(*) as ROWS_, pg_is_in_recovery()::text as STANDBY"),
     QStringLiteral("From DAYCLASS Where DACLASS = :DACLASS")},
    SqlStatement::Search};

struct ClassRows {
    qint64 rows = 0;
    bool onStandby = false;
};

ClassRows SearchClass(DatabaseConnection& connection, const QString& dayClass) {
    Query search(connection);
    search.SetSQL(kClassSearch);
    search.SetString("DACLASS", dayClass);
    search.Open();
    return {search.FieldByName("ROWS_").AsInteger(),
            search.FieldByName("STANDBY").AsString() == "true"};
}

void SaveClass(DatabaseConnection& connection, const QString& dayClass, const QString& code) {
    Query insert(connection);
    insert.AddLine("Insert into DAYCLASS (DACLASS, DACODE, DANAME) Values (:DACLASS, :C, '저장')");
    insert.SetString("DACLASS", dayClass);
    insert.SetString("C", code);
    insert.ExecSQL();
}

class PostgresCluster : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The servers run as the user postgres when the tests run as root: they pass through.
        QFile(dir.path())
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                            QFile::ReadOther | QFile::ExeOther);
        primary = FreePorts();
    }
    void TearDown() override { cluster("stop"); }

    QString root(const QString& name = QString()) const {
        return dir.filePath(QStringLiteral("cluster/") + name);
    }
    QString cluster(const QString& command, int exitCode = 0) {
        QProcess script;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("POSTGRES_CLUSTER_ROOT", root());
        environment.insert("POSTGRES_CLUSTER_PORT", QString::number(primary));
        environment.insert("POSTGRES_CLUSTER_PROGRAMS", BUILT_PROGRAM_FOLDER);
        script.setProcessEnvironment(environment);
        script.start(SOURCE_DIR "/scripts/postgres-cluster", {command});
        EXPECT_TRUE(script.waitForFinished(300000));
        const QString said = QString::fromUtf8(script.readAllStandardError());
        EXPECT_EQ(script.exitCode(), exitCode) << said.toStdString();
        return QString::fromUtf8(script.readAllStandardOutput()) + said;
    }
    QString secret(const QString& name) const {
        QFile file(root(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed()
                                              : QString();
    }
    // The client's account through the pooler, as the client connects.
    std::unique_ptr<PostgresSession> client(const QString& database) const {
        return std::make_unique<PostgresSession>(primary + 2, "delvaro", secret("password"),
                                                 database);
    }
    std::unique_ptr<PostgresSession> administrator(int port, const QString& database) const {
        return std::make_unique<PostgresSession>(port, "delvaro_admin", secret("admin-password"),
                                                 database);
    }
    // The company database as the client's program folder names it: the primary's pooler, and
    // `readHost` for the searches.
    void connectCompany(DatabaseConnection& company, const QString& readHost) {
        company.setSettings(
            {"KESTRAN_DEV", "127.0.0.1", "delvaro", secret("password"), primary + 2, readHost});
        company.open();
    }
    QString readPooler() const { return QStringLiteral("127.0.0.1:%1").arg(primary + 3); }
    // Waits until the standby shows `rows` rows of the class (a replay resumed goes on).
    void waitForStandby(const QString& dayClass, qint64 rows) {
        const QString count =
            QStringLiteral("SELECT count(*) FROM DAYCLASS WHERE DACLASS = '%1'").arg(dayClass);
        for (QDeadlineTimer replayed(30000);
             standbyCount(count) != QString::number(rows) && !replayed.hasExpired();)
            QThread::msleep(20);
        ASSERT_EQ(standbyCount(count), QString::number(rows));
    }
    // pg_ctl on one of the cluster's servers, as the user the servers run as.
    void serverControl(const QString& server, const QStringList& arguments) {
        QStringList command = {QStringLiteral(POSTGRES_BIN "/pg_ctl"), "-D", root(server), "-w"};
        command += arguments;
        if (geteuid() == 0)
            command = QStringList{"runuser", "-u", "postgres", "--"} + command;
        QProcess control;
        control.start(command.takeFirst(), command);
        ASSERT_TRUE(control.waitForFinished(120000));
        ASSERT_EQ(control.exitCode(), 0) << control.readAllStandardError().toStdString();
    }
    QString standbyCount(const QString& sql) const {
        return administrator(primary + 1, "KESTRAN_DEV")->execute(sql);
    }

    QTemporaryDir dir;
    int primary = 0;
};

TEST_F(PostgresCluster, CommitsReachTheStandbyBeforeTheClientIsToldAndTheClientNamesThePooler) {
    const QString started = cluster("start");
    const QString at = QStringLiteral("running on 127.0.0.1:%1");
    EXPECT_TRUE(started.contains("primary: " + at.arg(primary))) << started.toStdString();
    EXPECT_TRUE(started.contains("standby: " + at.arg(primary + 1))) << started.toStdString();
    EXPECT_TRUE(started.contains("pgbouncer: " + at.arg(primary + 2) + " (transaction pooling)"))
        << started.toStdString();
    EXPECT_TRUE(
        started.contains("pgbouncer-standby: " + at.arg(primary + 3) + " (transaction pooling)"))
        << started.toStdString();
    EXPECT_TRUE(started.contains("replication: standby streaming sync")) << started.toStdString();

    QFile profile(root("bin/SERVICE.INI"));
    ASSERT_TRUE(profile.open(QIODevice::ReadOnly));
    const QByteArray profileText = profile.readAll();
    EXPECT_TRUE(profileText.contains("\nSqlPort=" + QByteArray::number(primary + 2)));
    EXPECT_TRUE(profileText.contains("\nSqlReadHost=127.0.0.1:" + QByteArray::number(primary + 3)));
    EXPECT_EQ(client("KUVORDER")->execute("SELECT WCSPORT FROM KUVCUSTOMER"),
              QString::number(primary + 2));

    // Synchronous: once the commit has returned, the standby has flushed past the unit's WAL.
    const QString written = client("KESTRAN_DEV")
                                ->execute("INSERT INTO DAYCLASS (DACLASS, DACODE, DANAME) VALUES "
                                          "('777', '1', '클러스터') RETURNING "
                                          "pg_current_wal_insert_lsn()");
    EXPECT_EQ(administrator(primary, "postgres")
                  ->execute(QStringLiteral("SELECT flush_lsn >= '%1' FROM pg_stat_replication "
                                           "WHERE application_name = 'standby' AND sync_state = "
                                           "'sync'")
                                .arg(written)),
              "t");
    const QString row = "SELECT count(*) FROM DAYCLASS WHERE DACLASS = '777'";
    for (QDeadlineTimer replayed(30000); standbyCount(row) != "1" && !replayed.hasExpired();)
        QThread::msleep(20);
    EXPECT_EQ(standbyCount(row), "1") << "the standby shows the row once it replayed it";
    EXPECT_EQ(standbyCount("SELECT pg_is_in_recovery()"), "t");

    if (geteuid() == 0) {
        QFile pid(root("pgbouncer/pgbouncer1.pid"));
        ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
        const passwd* postgres = getpwnam("postgres");
        ASSERT_NE(postgres, nullptr);
        EXPECT_EQ(QFileInfo("/proc/" + QString::fromUtf8(pid.readAll()).trimmed()).ownerId(),
                  postgres->pw_uid)
            << "the pooler does not run as root";
    }

    cluster("stop");
    const QString stopped = cluster("status");
    EXPECT_TRUE(stopped.contains("primary: stopped")) << stopped.toStdString();
    EXPECT_TRUE(stopped.contains("standby: stopped")) << stopped.toStdString();
    EXPECT_TRUE(stopped.contains("pgbouncer: stopped")) << stopped.toStdString();
    EXPECT_TRUE(stopped.contains("pgbouncer-standby: stopped")) << stopped.toStdString();

    // Started again, it keeps its data and loads nothing anew.
    const QString again = cluster("start");
    EXPECT_FALSE(again.contains("created")) << again.toStdString();
    EXPECT_EQ(client("KESTRAN_DEV")->execute(row), "1");
}

// SqlHost naming the standby and the primary, in either order, connects to the primary: the
// servers a standby may be promoted on are named once, and the client writes where it can.
TEST_F(PostgresCluster, SeveralServersInSqlHostConnectToTheOneThatTakesWrites) {
    cluster("start");
    const QString standby = QStringLiteral("127.0.0.1:%1").arg(primary + 1);
    const QString writable = QStringLiteral("127.0.0.1:%1").arg(primary);
    const struct {
        QString host;
        bool onStandby;
    } cases[] = {
        {standby + "," + writable, false},
        {writable + ", " + standby, false},
        {standby + ",127.0.0.1", false}, // one without a port is on SqlPort
        {standby, true},                 // one server is taken as named
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.host.toStdString());
        const std::unique_ptr<DbBackend> backend = DbBackend::Postgres();
        backend->open({"KESTRAN_DEV", test.host, "delvaro", secret("password"), primary},
                      StoreTimeouts{});
        const std::unique_ptr<ResultCursor> answer =
            backend->execute({"SELECT pg_is_in_recovery()", {}}, true);
        ASSERT_TRUE(answer->next());
        EXPECT_EQ(answer->value(0).toBool(), test.onStandby);
    }
}

// The primary lost at once and the standby promoted: the unit of work in flight fails whole with
// the outage message, the workstation, which names both servers, goes on on the new primary
// without a restart, and every row it was told was saved is there.
TEST_F(PostgresCluster, AfterAFailoverTheNextCommandWorksOnTheNewPrimaryAndNothingSavedIsLost) {
    cluster("start");
    DatabaseConnection company("KUVCRMDB", DbBackend::Postgres());
    company.setSettings({"KESTRAN_DEV",
                         QStringLiteral("127.0.0.1:%1,127.0.0.1:%2").arg(primary).arg(primary + 1),
                         "delvaro", secret("password"), primary});
    company.open();
    const auto save = [&company](const QString& code) {
        Query insert(company);
        insert.AddLine("Insert into DAYCLASS (DACLASS, DACODE, DANAME) Values ('777', :C, '저장')");
        insert.SetString("C", code);
        insert.ExecSQL();
    };
    save("1");
    save("2");

    // A unit of work in flight when the primary is lost fails whole, saying so.
    try {
        DbTransaction unit(company);
        save("half");
        serverControl("primary", {"-m", "immediate", "stop"});
        save("other half");
        unit.commit();
        ADD_FAILURE() << "the unit went on without its server";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), Failure::Kind::ConnectionLost) << failure.message().toStdString();
        EXPECT_TRUE(failure.message().contains("작업은 저장되지 않았습니다"))
            << failure.message().toStdString();
    }
    serverControl("standby", {"promote"});

    // The command after the loss finds the connection broken and connects anew; the first
    // server named is gone, the promoted one takes writes.
    try {
        save("3");
    } catch (const Failure& failure) {
        ADD_FAILURE() << failure.message().toStdString();
    }
    Query saved(company);
    saved.AddLine("Select string_agg(DACODE, ',' Order By DACODE) as CODES, "
                  "pg_is_in_recovery()::text as STANDBY From DAYCLASS Where DACLASS = '777'");
    saved.Open();
    EXPECT_EQ(saved.FieldByName("CODES").AsString(), "1,2,3") << "nothing of the cut unit";
    EXPECT_EQ(saved.FieldByName("STANDBY").AsString(), "false");

    // The lost primary is not started again beside the promoted one.
    cluster("stop");
    EXPECT_TRUE(cluster("start", 1).contains("was promoted"));
    EXPECT_TRUE(cluster("status").contains("primary: stopped"));
}

// With SqlReadHost the list searches are read on the standby; a search right after the
// workstation's own save shows the save even while the standby holds its replay back (it is
// then read on the primary), whether the save was a unit of work or a statement by itself.
TEST_F(PostgresCluster, SearchesReadTheStandbyAndAlwaysShowTheWorkstationsOwnSaves) {
    cluster("start");
    DatabaseConnection company("KUVCRMDB", DbBackend::Postgres());
    connectCompany(company, readPooler());

    // The order list's own search: the standby's sessions have run it, the primary's not.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const auto listedBigo = [&] {
        Query list(company);
        OrderSearch search;
        search.shipperCode = QStringLiteral("C000000101");
        search.dateFrom = today;
        search.dateTo = today;
        QStringList bigo;
        OrderStore(list).search(search, [&](ListedOrder&& order) {
            bigo.append(order.value(ListedOrder::Information));
        });
        return bigo;
    };
    listedBigo();
    const QString ranTheSearch = "SELECT count(*) FROM pg_stat_activity WHERE application_name "
                                 "= 'DELVARO' AND query LIKE '%WSD_DATE >=%'";
    EXPECT_NE(administrator(primary + 1, "postgres")->execute(ranTheSearch), "0");
    EXPECT_EQ(administrator(primary, "postgres")->execute(ranTheSearch), "0");
    EXPECT_TRUE(SearchClass(company, "770").onStandby);
    // A working database switched away and back ("Use") keeps the searches on the standby.
    for (const char* database : {"KUVORDER", "KESTRAN_DEV"}) {
        Query use(company);
        use.AddLine(QStringLiteral("Use %1").arg(database));
        use.ExecSQL();
    }
    EXPECT_TRUE(SearchClass(company, "770").onStandby);

    const struct {
        const char* save;
        bool inUnit;
    } cases[] = {{"by itself", false}, {"in a unit of work", true}};
    int saved = 0;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.save);
        const std::unique_ptr<PostgresSession> standby = administrator(primary + 1, "postgres");
        standby->execute("SELECT pg_wal_replay_pause()");
        const QString mark = QStringLiteral("파레트 저장%1").arg(++saved);
        CargoOrder order = TestOrder(today);
        order.WSD_BIGO = mark;
        {
            Query insert(company);
            std::optional<DbTransaction> unit;
            if (test.inUnit)
                unit.emplace(company);
            OrderStore(insert).insert(order);
            SaveClass(company, "771", QString::number(saved));
            if (unit)
                unit->commit();
        }
        EXPECT_TRUE(listedBigo().contains(mark)) << "the order list shows the save";
        const ClassRows held = SearchClass(company, "771");
        EXPECT_EQ(held.rows, saved);
        EXPECT_FALSE(held.onStandby) << "a standby that holds its replay back is left";

        standby->execute("SELECT pg_wal_replay_resume()");
        waitForStandby("771", saved);
        const ClassRows replayed = SearchClass(company, "771");
        EXPECT_EQ(replayed.rows, saved);
        EXPECT_TRUE(replayed.onStandby) << "a standby that has replayed the save serves again";
    }
}

// A standby that is down, reached directly or through its pooler, leaves the searches to the
// primary, without a failure for the user.
TEST_F(PostgresCluster, WithTheStandbyDownSearchesReadThePrimaryWithNothingSaid) {
    cluster("start");
    DatabaseConnection direct("KUVCRMDB", DbBackend::Postgres());
    connectCompany(direct, QStringLiteral("127.0.0.1:%1").arg(primary + 1));
    DatabaseConnection pooled("KUVCRMDB", DbBackend::Postgres());
    connectCompany(pooled, readPooler());
    const std::pair<const char*, DatabaseConnection*> cases[] = {{"directly", &direct},
                                                                 {"through its pooler", &pooled}};
    for (const auto& [reached, company] : cases) {
        SCOPED_TRACE(reached);
        EXPECT_TRUE(SearchClass(*company, "772").onStandby);
    }
    serverControl("standby", {"-m", "fast", "stop"});
    for (const auto& [reached, company] : cases) {
        SCOPED_TRACE(reached);
        for (int search = 0; search < 2; ++search) {
            try {
                EXPECT_FALSE(SearchClass(*company, "772").onStandby);
            } catch (const Failure& failure) {
                ADD_FAILURE() << failure.message().toStdString();
            }
        }
    }
}

// The failover of the cluster's script through the primary's pooler: the unit of work in flight
// fails whole with the outage message; the workstation, which names only the pooler, goes on
// without a restart on the promoted standby, where every row it was told was saved is.
TEST_F(PostgresCluster, AFailoverBehindThePoolerFailsTheUnitInFlightAndTheNextCommandWorks) {
    cluster("start");
    DatabaseConnection company("KUVCRMDB", DbBackend::Postgres());
    connectCompany(company, readPooler());
    SaveClass(company, "773", "1");
    {
        DbTransaction unit(company);
        SaveClass(company, "773", "2");
        unit.commit();
    }

    try {
        DbTransaction unit(company);
        SaveClass(company, "773", "half");
        const QString failedOver = cluster("failover");
        EXPECT_TRUE(failedOver.contains("primary: stopped")) << failedOver.toStdString();
        SaveClass(company, "773", "other half");
        unit.commit();
        ADD_FAILURE() << "the unit went on without its server";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), Failure::Kind::ConnectionLost) << failure.message().toStdString();
        EXPECT_TRUE(failure.message().startsWith(StoreMessage::CannotConnect()) ||
                    failure.message().contains("작업은 저장되지 않았습니다"))
            << failure.message().toStdString();
    }

    try {
        SaveClass(company, "773", "3");
        const ClassRows searched = SearchClass(company, "773");
        EXPECT_EQ(searched.rows, 3) << "nothing of the cut unit";
        EXPECT_FALSE(searched.onStandby) << "the promoted standby is the primary now";
    } catch (const Failure& failure) {
        ADD_FAILURE() << failure.message().toStdString();
    }
    Query server(company);
    server.AddLine("Select inet_server_port() as PORT, pg_is_in_recovery()::text as STANDBY");
    server.Open();
    EXPECT_EQ(server.FieldByName("PORT").AsInteger(), primary + 1);
    EXPECT_EQ(server.FieldByName("STANDBY").AsString(), "false");
}

} // namespace
