// A company database made by an earlier release, without the columns added since, grows them:
// the embedded store's file when the client opens it, a server's by the upgrade script.
#include "core/database_connection.h"
#include "core/db_backend.h"
#include "core/query.h"
#include "platform/failure.h"
#include "postgres_server.h"
#include "test_backend.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

QString SourceText(const QString& path) {
    QFile file(QStringLiteral(SOURCE_DIR "/") + path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

// Two orders saved under one key: the second must be refused.
void ExpectTheSaveKeyTakesOneOrder(DatabaseConnection& connection, const QString& key) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        Query insert(connection);
        insert.AddLine("Insert into SH_KUVDSALE (WSD_DATE, WSD_SAVEKEY) Values (:D, :K)");
        insert.SetString("D", "2027-01-04");
        insert.SetString("K", key);
        if (attempt == 0)
            EXPECT_NO_THROW(insert.ExecSQL());
        else
            EXPECT_THROW(insert.ExecSQL(), Failure);
    }
    Query count(connection);
    count.AddLine("Select count(*) From SH_KUVDSALE Where WSD_SAVEKEY = :K");
    count.SetString("K", key);
    count.Open();
    EXPECT_EQ(count.Field(0).AsInteger(), 1);
}

TEST(SchemaUpgrade, AnEmbeddedFileOfAnEarlierReleaseGetsTheSaveKeyWhenOpened) {
    if (TestsRunOnPostgres())
        GTEST_SKIP() << "a file of the embedded store";
    QTemporaryDir folder;
    // The company schema as the earlier release made it: the orders without their save key.
    QString schema = SourceText("db/embedded/company.sql");
    const QString keyColumn = QStringLiteral(",\n    WSD_SAVEKEY      TEXT UNIQUE\n");
    ASSERT_TRUE(schema.contains(keyColumn));
    schema.replace(keyColumn, QStringLiteral("\n"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(folder.filePath("KESTRAN_DEV.db3")), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, schema.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);

    // Opened twice: the second open finds the file as the first left it.
    for (const char* key : {"SORD-FIRST", "SORD-SECOND"}) {
        SCOPED_TRACE(key);
        DatabaseConnection connection("X", DbBackend::Embedded(folder.path()));
        connection.setSettings({"KESTRAN_DEV", "", "", "", 0});
        ExpectTheSaveKeyTakesOneOrder(connection, key);
    }
}

TEST(SchemaUpgrade, AnEmbeddedFileOfAnEarlierReleaseGetsTheStatisticsIndexesWhenOpened) {
    if (TestsRunOnPostgres())
        GTEST_SKIP() << "a file of the embedded store";
    QTemporaryDir folder;
    QString schema = SourceText("db/embedded/company.sql");
    const QStringList indexes = {"SH_KUVDSALE_Figures", "SH_TREINFO_Posting", "SH_DISPATCH_Owner"};
    for (const QString& index : indexes) {
        const qsizetype start = schema.indexOf(QStringLiteral("CREATE INDEX ") + index);
        ASSERT_GE(start, 0) << index.toStdString();
        schema.remove(start, schema.indexOf(u';', start) + 1 - start);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(folder.filePath("KESTRAN_DEV.db3")), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, schema.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
    DatabaseConnection connection("X", DbBackend::Embedded(folder.path()));
    connection.setSettings({"KESTRAN_DEV", "", "", "", 0});
    Query query(connection);
    query.AddLine("Select name From sqlite_master Where type = 'index' and name in "
                  "('SH_KUVDSALE_Figures', 'SH_TREINFO_Posting', 'SH_DISPATCH_Owner') "
                  "Order By name");
    query.Open();
    QStringList found;
    for (; !query.Eof(); query.Next())
        found.append(query.Field(0).AsString());
    EXPECT_EQ(found,
              QStringList({"SH_DISPATCH_Owner", "SH_KUVDSALE_Figures", "SH_TREINFO_Posting"}));
}

TEST(SchemaUpgrade, TheServersUpgradeScriptAddsTheSaveKeyOnceAndMayRunAgain) {
    if (!TestsRunOnPostgres())
        GTEST_SKIP() << "a script for the servers";
    const QMap<QString, QString> profile = FreshServiceBackend();
    PostgresServer& server = PostgresServer::instance();
    server.execute("KESTRAN_DEV", "Alter table SH_KUVDSALE Drop column WSD_SAVEKEY");
    const QString upgrade = SourceText("db/postgres/upgrade.sql");
    server.execute("KESTRAN_DEV", upgrade);
    server.execute("KESTRAN_DEV", upgrade);
    EXPECT_EQ(server.execute("KESTRAN_DEV", "Select count(*) From pg_indexes "
                                            "Where tablename = 'sh_kuvdsale' "
                                            "And indexdef Like '%(wsd_savekey)%'"),
              "1");
    DatabaseConnection connection("X", DbBackend::ForService(QStringLiteral("postgres"), {}));
    connection.setSettings({"KESTRAN_DEV", profile.value("SqlHost"), profile.value("SqlUser"),
                            profile.value("SqlPassword"), profile.value("SqlPort").toInt()});
    ExpectTheSaveKeyTakesOneOrder(connection, "SORD-SERVER");
}

// The settlement's columns of a dispatch and its table of closed months.
void ExpectTheSettlementSchema(DatabaseConnection& connection) {
    Query query(connection);
    query.AddLine("Select count(TAX_USER) + count(TAX_STAMP) + count(TAX_CANCEL_REASON) "
                  "From SH_DISPATCH");
    EXPECT_NO_THROW(query.Open());
    query.Close();
    Query month(connection);
    month.AddLine("Insert into SH_CLOSED_MONTH (CLOSE_MONTH, CLOSED_YN) Values ('2027-01', 'Y')");
    EXPECT_NO_THROW(month.ExecSQL());
}

TEST(SchemaUpgrade, AnEmbeddedFileOfAnEarlierReleaseGetsTheSettlementSchemaWhenOpened) {
    if (TestsRunOnPostgres())
        GTEST_SKIP() << "a file of the embedded store";
    QTemporaryDir folder;
    QString schema = SourceText("db/embedded/company.sql");
    const QString columns = QStringLiteral(",\n    TAX_USER          TEXT,\n    TAX_STAMP         "
                                           "TEXT,\n    TAX_CANCEL_REASON TEXT\n");
    ASSERT_TRUE(schema.contains(columns));
    schema.replace(columns, QStringLiteral("\n"));
    const qsizetype table = schema.indexOf(QStringLiteral("CREATE TABLE SH_CLOSED_MONTH"));
    ASSERT_GT(table, 0);
    schema.truncate(table);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(folder.filePath("KESTRAN_DEV.db3")), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, schema.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
    DatabaseConnection connection("X", DbBackend::Embedded(folder.path()));
    connection.setSettings({"KESTRAN_DEV", "", "", "", 0});
    ExpectTheSettlementSchema(connection);
}

TEST(SchemaUpgrade, TheServersUpgradeScriptAddsTheSettlementSchemaAndMayRunAgain) {
    if (!TestsRunOnPostgres())
        GTEST_SKIP() << "a script for the servers";
    const QMap<QString, QString> profile = FreshServiceBackend();
    PostgresServer& server = PostgresServer::instance();
    server.execute("KESTRAN_DEV", "Drop table SH_CLOSED_MONTH; Alter table SH_DISPATCH Drop column "
                                  "TAX_USER, Drop column TAX_STAMP, Drop column TAX_CANCEL_REASON");
    // As the owner of the company's database runs it: the new table is that account's.
    const QString upgrade = QStringLiteral("SET ROLE %1;\n").arg(PostgresServer::account()) +
                            SourceText("db/postgres/upgrade.sql");
    server.execute("KESTRAN_DEV", upgrade);
    server.execute("KESTRAN_DEV", upgrade);
    DatabaseConnection connection("X", DbBackend::ForService(QStringLiteral("postgres"), {}));
    connection.setSettings({"KESTRAN_DEV", profile.value("SqlHost"), profile.value("SqlUser"),
                            profile.value("SqlPassword"), profile.value("SqlPort").toInt()});
    ExpectTheSettlementSchema(connection);
}

// The table of dispatches' files is there and keeps bytes: one row with a NUL in its bytes.
void ExpectDispatchFilesAreKept(DatabaseConnection& connection) {
    const QByteArray bytes("%PDF-\0\xFF", 7);
    Query insert(connection);
    insert.AddLine("Insert into SH_DISPATCH_FILE (DPID, FILE_NAME, CONTENT_TYPE, FILE_SIZE, "
                   "FILE_SHA256, FILE_DATA) Values ('SDIS1', 'a.pdf', 'application/pdf', 7, "
                   "'-', :B)");
    insert.SetBytes("B", bytes);
    insert.ExecSQL();
    Query read(connection);
    read.AddLine("Select FILE_DATA From SH_DISPATCH_FILE Where DPID = 'SDIS1'");
    read.Open();
    ASSERT_FALSE(read.Eof());
    EXPECT_TRUE(read.Field(0).AsBytes() == bytes);
}

TEST(SchemaUpgrade, AnEmbeddedFileOfAnEarlierReleaseGetsTheTableOfDispatchFilesWhenOpened) {
    if (TestsRunOnPostgres())
        GTEST_SKIP() << "a file of the embedded store";
    QTemporaryDir folder;
    QString schema = SourceText("db/embedded/company.sql");
    const qsizetype start = schema.indexOf("CREATE TABLE SH_DISPATCH_FILE");
    const qsizetype end = schema.indexOf("(DPID);\n", start);
    ASSERT_TRUE(start > 0 && end > start);
    schema.remove(start, end + 8 - start);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(folder.filePath("KESTRAN_DEV.db3")), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, schema.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);

    DatabaseConnection connection("X", DbBackend::Embedded(folder.path()));
    connection.setSettings({"KESTRAN_DEV", "", "", "", 0});
    ExpectDispatchFilesAreKept(connection);
}

TEST(SchemaUpgrade, TheServersUpgradeScriptAddsTheTableOfDispatchFilesOnceAndMayRunAgain) {
    if (!TestsRunOnPostgres())
        GTEST_SKIP() << "a script for the servers";
    const QMap<QString, QString> profile = FreshServiceBackend();
    PostgresServer& server = PostgresServer::instance();
    // Run by the databases' owner, as an office runs it.
    PostgresSession owner(server.port(), PostgresServer::account(), profile.value("SqlPassword"),
                          "KESTRAN_DEV");
    owner.execute("Drop table SH_DISPATCH_FILE");
    const QString upgrade = SourceText("db/postgres/upgrade.sql");
    owner.execute(upgrade);
    owner.execute(upgrade);
    EXPECT_EQ(server.execute("KESTRAN_DEV", "Select count(*) From pg_indexes "
                                            "Where tablename = 'sh_dispatch_file'"),
              "2");
    DatabaseConnection connection("X", DbBackend::ForService(QStringLiteral("postgres"), {}));
    connection.setSettings({"KESTRAN_DEV", profile.value("SqlHost"), profile.value("SqlUser"),
                            profile.value("SqlPassword"), profile.value("SqlPort").toInt()});
    ExpectDispatchFilesAreKept(connection);
}

} // namespace
