// scripts/postgres-cluster, in a folder and on ports of the test's own: a primary, its
// synchronous hot standby and PgBouncer in transaction pooling, with the demo service loaded
// and the client's program folder and company directory naming the pooler.
#include "core/database_connection.h"
#include "core/db_backend.h"
#include "core/db_transaction.h"
#include "core/query.h"
#include "platform/failure.h"
#include "postgres_server.h"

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

// A first port of three free ones in a row.
int FreePorts() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int first = 20000 + static_cast<int>(QRandomGenerator::global()->bounded(40000));
        if (Free(first) && Free(first + 1) && Free(first + 2))
            return first;
    }
    throw std::runtime_error("no three free ports in a row");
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
    EXPECT_TRUE(started.contains("replication: standby streaming sync")) << started.toStdString();

    QFile profile(root("bin/SERVICE.INI"));
    ASSERT_TRUE(profile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(profile.readAll().contains("\nSqlPort=" + QByteArray::number(primary + 2)));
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
        QFile pid(root("pgbouncer/pgbouncer.pid"));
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

} // namespace
