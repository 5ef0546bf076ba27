// scripts/postgres-service, which loads the demo service into a PostgreSQL server for
// scripts/run --postgres and the tests, against the tests' own server.
#include "postgres_server.h"
#include "program_folder.h"
#include "test_backend.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// The demo load copied the program folder's embedded files, and so every order a user had
// registered there while trying the program (the test orders of a used build/bin).
TEST(PostgresDemoLoad, ComesFromTheDemoScriptNotFromTheFoldersUsedFiles) {
    if (!TestsRunOnPostgres())
        GTEST_SKIP() << "the demo load is the PostgreSQL server's";
    ProgramFolder folder;
    folder.addDemoData();
    FreshServiceBackend();
    // On the server itself, also where the tests run through a pooler: the load renames the
    // databases it builds, which a pooler's sessions in them would prevent.
    folder.writeServiceProfile(PostgresServer::instance().serviceProfile());
    sqlite3* used = nullptr;
    ASSERT_EQ(sqlite3_open(folder.path("DATA/service/KESTRAN_DEV.db3").toUtf8().constData(), &used),
              SQLITE_OK);
    const int inserted =
        sqlite3_exec(used,
                     "INSERT INTO SH_KUVDSALE (WSD_DATE, WSD_STATE, CU_CODE, WSD_LoadArea) VALUES "
                     "('2027-01-04', '대기중', 'C000000101', '시험 주문')",
                     nullptr, nullptr, nullptr);
    sqlite3_close(used);
    ASSERT_EQ(inserted, SQLITE_OK);
    for (const char* database : {"KUVORDER", "KESTRAN_DEV"})
        RemoveServiceDatabase(folder, database);

    QProcess load;
    load.start(QStringLiteral(SOURCE_DIR "/scripts/postgres-service"), {folder.path()});
    ASSERT_TRUE(load.waitForFinished(120000));
    ASSERT_EQ(load.exitCode(), 0) << load.readAllStandardError().toStdString();

    PostgresServer& server = PostgresServer::instance();
    EXPECT_EQ(server.execute("KESTRAN_DEV",
                             "SELECT count(*) FROM SH_KUVDSALE WHERE WSD_LoadArea = '시험 주문'"),
              "0");
    EXPECT_EQ(server.execute("KESTRAN_DEV", "SELECT count(*) FROM SH_KUVDSALE"),
              server.execute("KESTRAN_DEV_demo", "SELECT count(*) FROM SH_KUVDSALE"))
        << "the demo's orders, as the demo script makes them";
}

} // namespace
