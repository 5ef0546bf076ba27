// Two shipper companies whose databases live on two servers, the service's directory on the
// first: a workstation of each logs in on its company's server and works there alone.
#include "cargo/order_store.h"
#include "core/data_module.h"
#include "core/local_settings.h"
#include "core/query.h"
#include "core/session_context.h"
#include "login/shipper_login.h"
#include "message_recorder.h"
#include "platform/program_location.h"
#include "postgres_server.h"
#include "program_folder.h"
#include "test_backend.h"
#include "test_orders.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>

void PrintTo(const LoginPrompt& prompt, std::ostream* out) {
    *out << '"' << prompt.message.toStdString() << '"';
}

namespace {

// The second company: a copy of the demo company's database under its own name, on the
// second server, with a user of its own in place of the demo company's.
const QString kSecondDb = QStringLiteral("HANGANG_DEV");
const QString kSecondPassword = QStringLiteral("7700");
const QString kSecondName = QStringLiteral("한강운송");
const QString kSecondShipper = QStringLiteral("C000000201");

// One workstation: its program folder with its service profile, its data module and login.
struct Workstation {
    Workstation(const QMap<QString, QString>& profile) {
        folder.addDemoData();
        folder.writeServiceProfile(profile);
        use();
        dm = std::make_unique<TFrmDM>(ServiceProfile::Load());
        login = std::make_unique<ShipperLogin>(*dm, session);
    }
    // The local settings are read from the program's folder: this workstation's from now on.
    void use() const { ProgramLocation::Use(folder.path("DELVARO")); }
    QString companyName() { return login->findCompany(login->companyPassword()); }
    // The login window's steps: the opening, the id as it is left, the login.
    std::optional<LoginPrompt> logIn(const QString& id, const QString& password) {
        use();
        EXPECT_EQ(login->openLocalLayoutFile(), std::nullopt);
        const QString company = companyName();
        if (!login->connectCompany())
            return LoginPrompt{QStringLiteral("opening failed")};
        const IdCheck check = login->checkId(id);
        if (!check.prompt.message.isEmpty())
            return check.prompt;
        return login->logIn(
            {company + QStringLiteral("(화주용)"), login->companyPassword(), id, password});
    }
    // Registers an order of the logged-in shipper with this cargo text.
    void registerOrder(const QString& cargo) {
        CargoOrder order =
            TestOrder(QStringLiteral("2027-01-04"), CargoOrder::Waiting, session.CustomerCode);
        order.WSD_BIGO = cargo;
        OrderStore(dm->ZQuery1).insert(order);
    }
    // The cargo texts of the shipper's list of the month.
    QStringList listedCargo() {
        QStringList cargo;
        OrderStore(dm->ZQuery1)
            .search(
                {session.CustomerCode,
                 QStringLiteral("2027-01-01"),
                 QStringLiteral("2027-01-31"),
                 {},
                 {},
                 {},
                 {}},
                [&](ListedOrder&& order) { cargo.append(order.value(ListedOrder::Information)); });
        return cargo;
    }

    ProgramFolder folder;
    SessionContext session;
    std::unique_ptr<TFrmDM> dm;
    std::unique_ptr<ShipperLogin> login;
};

class CompanyServers : public ::testing::Test {
protected:
    static void SetUpTestSuite() { second = new PostgresServer; }
    static void TearDownTestSuite() {
        delete second;
        second = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(TestsRunOnPostgres()) << "these cases need servers: DELVARO_TEST_BACKEND";
        recorder = new MessageRecorder;
        previous = Messages::install(std::unique_ptr<Messages>(recorder));
        firstProfile = FreshServiceBackend();
        second->execute(
            QStringLiteral("postgres"),
            QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(kSecondDb));
        second->execute(
            QStringLiteral("postgres"),
            QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE \"KESTRAN_DEV_demo\" OWNER %2")
                .arg(kSecondDb, PostgresServer::account()));
        second->execute(kSecondDb,
                        QStringLiteral("DELETE FROM CUST; INSERT INTO CUST (CUST_ID, CUST_PW, "
                                       "CULOGINYN, CUCODE, CUST_NAME, CUST_PHONE, WS_NEWDATE) "
                                       "VALUES ('hangang', 'hg5678', 1, '%1', '한강물류', "
                                       "'031-555-0101', '2026-11-02 08:00:00')")
                            .arg(kSecondShipper));
        const QMap<QString, QString> server = second->serviceProfile();
        PostgresServer::instance().execute(
            QStringLiteral("KUVORDER"),
            QStringLiteral("INSERT INTO KUVCUSTOMER (WCSCODE, WCSDB, WCSPW, WCSNAME, WCSIP, "
                           "WCSPORT, MSSQLID, MSSQLPW) VALUES ('W-00000250', '%1', '%2', '%3', "
                           "'%4', %5, '%6', '%7')")
                .arg(kSecondDb, kSecondPassword, kSecondName, server.value("SqlHost"),
                     server.value("SqlPort"), server.value("SqlUser"),
                     server.value("SqlPassword")));
        QMap<QString, QString> secondProfile = firstProfile;
        secondProfile.insert({{"CompanyDb", kSecondDb}, {"CompanyPassword", kSecondPassword}});
        first = std::make_unique<Workstation>(firstProfile);
        hangang = std::make_unique<Workstation>(secondProfile);
    }
    void TearDown() override {
        first.reset();
        hangang.reset();
        Messages::install(std::move(previous));
    }
    static int cargoCount(const PostgresServer& server, const QString& database,
                          const QString& cargo) {
        return server
            .execute(
                database,
                QStringLiteral("SELECT count(*) FROM SH_KUVDSALE WHERE WSD_BIGO = '%1'").arg(cargo))
            .toInt();
    }

    static PostgresServer* second;
    QMap<QString, QString> firstProfile;
    MessageRecorder* recorder = nullptr;
    std::unique_ptr<Messages> previous;
    std::unique_ptr<Workstation> first;   // of the demo company, on the first server
    std::unique_ptr<Workstation> hangang; // of the second company, on the second server
};

PostgresServer* CompanyServers::second = nullptr;

// The second company's login goes where its directory row says, with the account it names:
// the first server (the profile's) has no such database, and the second refuses the first
// server's password.
TEST_F(CompanyServers, EachCompanyLogsInOnTheServerAndAccountOfItsDirectoryRow) {
    ASSERT_EQ(first->logIn("demo", "demo1234"), std::nullopt);
    ASSERT_EQ(hangang->logIn("hangang", "hg5678"), std::nullopt)
        << recorder->texts().join("|").toStdString();
    EXPECT_TRUE(recorder->shown().isEmpty()) << recorder->texts().join("|").toStdString();

    const ConnectionSettings& a = first->dm->KUVCRMDB.settings();
    EXPECT_EQ(a.Database, "KESTRAN_DEV");
    EXPECT_EQ(a.Port, PostgresServer::instance().port());
    EXPECT_EQ(first->session.CompanyDb, "KESTRAN_DEV");
    EXPECT_EQ(first->session.CustomerCode, "C000000101");

    const ConnectionSettings& b = hangang->dm->KUVCRMDB.settings();
    EXPECT_EQ(b.Database, kSecondDb);
    EXPECT_EQ(b.Port, second->port());
    EXPECT_EQ(b.Password, second->serviceProfile().value("SqlPassword"));
    EXPECT_NE(b.Password, firstProfile.value("SqlPassword"));
    EXPECT_EQ(hangang->session.CompanyDb, kSecondDb);
    EXPECT_EQ(hangang->session.CustomerCode, kSecondShipper);
    EXPECT_EQ(hangang->session.CustomerName, "한강물류");
    // Both keep the directory on the first server.
    EXPECT_EQ(hangang->dm->KUVORDERDB.settings().Port, PostgresServer::instance().port());
}

// What a company's workstation registers is stored on its company's server alone and listed
// only there.
TEST_F(CompanyServers, EachCompanyWorksOnItsOwnDatabaseAlone) {
    ASSERT_EQ(first->logIn("demo", "demo1234"), std::nullopt);
    ASSERT_EQ(hangang->logIn("hangang", "hg5678"), std::nullopt);
    first->registerOrder(QStringLiteral("케스트란 화물"));
    hangang->registerOrder(QStringLiteral("한강 화물"));

    EXPECT_TRUE(first->listedCargo().contains("케스트란 화물"));
    EXPECT_FALSE(first->listedCargo().contains("한강 화물"));
    EXPECT_EQ(hangang->listedCargo(), QStringList{"한강 화물"});

    const PostgresServer& one = PostgresServer::instance();
    EXPECT_EQ(cargoCount(one, "KESTRAN_DEV", "케스트란 화물"), 1);
    EXPECT_EQ(cargoCount(one, "KESTRAN_DEV", "한강 화물"), 0);
    EXPECT_EQ(cargoCount(*second, kSecondDb, "한강 화물"), 1);
    EXPECT_EQ(cargoCount(*second, kSecondDb, "케스트란 화물"), 0);
    EXPECT_EQ(one.execute("postgres", QStringLiteral("SELECT count(*) FROM pg_database WHERE "
                                                     "datname = '%1'")
                                          .arg(kSecondDb)),
              "0");
}

// A company's users are known only on its own database: the id check at the opening and the
// login both look there.
TEST_F(CompanyServers, AUserOfOneCompanyIsUnknownAtTheOther) {
    struct Case {
        const char* name;
        Workstation* workstation;
        const char* id;
        const char* password;
    };
    for (const Case& c : {Case{"demo_at_second", hangang.get(), "demo", "demo1234"},
                          Case{"hangang_at_first", first.get(), "hangang", "hg5678"}}) {
        SCOPED_TRACE(c.name);
        const std::optional<LoginPrompt> refusal = c.workstation->logIn(c.id, c.password);
        ASSERT_NE(refusal, std::nullopt);
        EXPECT_EQ(refusal->message, ShipperLogin::UnknownId);
        EXPECT_EQ(c.workstation->session.CustomerCode, "");
        // Typed on without leaving the field, the login itself refuses it.
        const std::optional<LoginPrompt> login = c.workstation->login->logIn(
            {c.workstation->companyName() + QStringLiteral("(화주용)"),
             c.workstation->login->companyPassword(), c.id, c.password});
        ASSERT_NE(login, std::nullopt);
        EXPECT_EQ(login->message, ShipperLogin::WrongPassword);
        EXPECT_EQ(c.workstation->session.CustomerCode, "");
    }
    EXPECT_TRUE(recorder->shown().isEmpty()) << recorder->texts().join("|").toStdString();
}

// A company the directory lists without a server is reached on the service's own server.
TEST_F(CompanyServers, ACompanyListedWithoutAServerIsOnTheServicesServer) {
    PostgresServer::instance().execute(
        QStringLiteral("KUVORDER"),
        QStringLiteral("UPDATE KUVCUSTOMER SET WCSIP = '' WHERE WCSDB = 'KESTRAN_DEV'"));
    // The opening takes the machine's test host in its place; the login does not.
    first->use();
    VarSaveWriteString("TESTIP", "127.0.0.1");
    ASSERT_EQ(first->logIn("demo", "demo1234"), std::nullopt);
    EXPECT_EQ(first->dm->KUVCRMDB.settings().Port, PostgresServer::instance().port());
    EXPECT_EQ(first->dm->KUVCRMDB.settings().User, firstProfile.value("SqlUser"));
    EXPECT_EQ(first->session.CustomerCode, "C000000101");
}

} // namespace
