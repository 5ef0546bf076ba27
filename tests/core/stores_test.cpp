// The login's and the version table's stores, run with their own statements on the demo
// service.
#include "core/login_store.h"
#include "core/query.h"
#include "core/version_store.h"
#include "service_fixture.h"

namespace {

using StoresTest = ServiceFixture;

TEST_F(StoresTest, CompanyDirectoryFindsTheCompanyByDatabaseAndPassword) {
    LoginStore store(dm->QKUVCUSTOMER);
    const std::optional<CompanyDirectoryRow> company = store.findCompany("KESTRAN_DEV", "2400");
    ASSERT_TRUE(company);
    EXPECT_EQ(company->WCSNAME, "케스트란");
    // The demo directory points at the service's own server.
    const ServiceProfile& profile = dm->profile();
    EXPECT_EQ(company->WCSIP, profile.SqlHost);
    EXPECT_EQ(company->WCSPORT, profile.SqlPort);
    EXPECT_EQ(company->MSSQLID, profile.SqlUser);
    EXPECT_EQ(company->MSSQLPW, profile.SqlPassword);
    EXPECT_FALSE(store.findCompany("KESTRAN_DEV", "2401"));
    EXPECT_FALSE(store.findCompany("OTHER_DB", "2400"));
    EXPECT_FALSE(dm->QKUVCUSTOMER.Active());
}

TEST_F(StoresTest, RemoteSiteOfAProgram) {
    LoginStore store(dm->QKUVCUSTOMER);
    EXPECT_EQ(store.findRemoteSite("KUVSALE"), "http://127.0.0.1:18080/remote");
    EXPECT_EQ(store.findRemoteSite("OTHER"), "");
}

TEST_F(StoresTest, UsersByIdAndByLogin) {
    struct Case {
        const char* id;
        const char* password;
        bool found;    // findUser
        bool approved; // its CULOGINYN
        bool loggedIn; // checkLogin
    };
    LoginStore store(dm->QLOGIN);
    for (const Case& c :
         {Case{"demo", "demo1234", true, true, true}, Case{"demo", "wrong", true, true, false},
          Case{"newbie", "new1234", true, false, false},
          Case{"nobody", "demo1234", false, false, false}}) {
        SCOPED_TRACE(c.id);
        const std::optional<CustomerUser> user = store.findUser(c.id);
        ASSERT_EQ(user.has_value(), c.found);
        if (user) {
            EXPECT_EQ(user->CULOGINYN, c.approved);
        }
        EXPECT_EQ(store.checkLogin(c.id, c.password).has_value(), c.loggedIn);
    }
    const std::optional<CustomerUser> demo = store.checkLogin("demo", "demo1234");
    ASSERT_TRUE(demo);
    EXPECT_EQ(demo->CUCODE, "C000000101");
    EXPECT_EQ(demo->CUST_NAME, "한빛물산");
    EXPECT_EQ(demo->CUST_PHONE, "02-1234-5678");
    EXPECT_EQ(demo->WS_NEWDATE, "2026-01-05 09:12:00");
    EXPECT_EQ(demo->CUST_ID, "demo");
}

TEST_F(StoresTest, VersionRowAndTheWayBackToTheOwnDatabase) {
    VersionStore store(dm->QVERSION);
    const std::optional<VersionRow> row = store.read();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->version, "1001");
    EXPECT_FALSE(row->P_CREATE);
    EXPECT_EQ(row->P_INIT, "KESTRAN_DEV");
    EXPECT_EQ(dm->KUVORDERDB.currentDatabase(), "KESTRAN_DEV");
    store.returnToOwnDatabase();
    EXPECT_EQ(dm->KUVORDERDB.currentDatabase(), "KUVORDER");

    execute("Insert into Version (version) Values ('1002')");
    EXPECT_FALSE(store.read()) << "two rows are no version row";
    store.returnToOwnDatabase();
}

TEST_F(StoresTest, TheWayBackRefusesADatabaseNameThatIsNoName) {
    EXPECT_THROW(VersionStore::UseDatabase("KUVORDER; DROP TABLE Version"), Failure);
    EXPECT_EQ(VersionStore::UseDatabase("KUVORDER").lines, QStringList{" Use KUVORDER "});
}

// The README's server setup made the programs' account the server's superuser, which can read
// every account's password hash (pg_authid): the account is an ordinary one that owns the
// service's databases.
TEST_F(StoresTest, TheServiceAccountIsNoSuperuserOfTheServer) {
    if (!TestsRunOnPostgres())
        GTEST_SKIP() << "the embedded store has no accounts";
    EXPECT_EQ(scalar("Select Count(*) From pg_roles Where rolname = current_user And rolsuper"),
              "0");
    EXPECT_THROW(scalar("Select rolpassword From pg_authid"), Failure);
    EXPECT_EQ(scalar("Select Count(*) From pg_database Where datname = current_database() "
                     "And pg_get_userbyid(datdba) = current_user"),
              "1");
}

} // namespace
