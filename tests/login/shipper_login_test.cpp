// The login's steps without its window, against the demo service.
#include "core/local_settings.h"
#include "core/session_context.h"
#include "login/shipper_login.h"
#include "service_fixture.h"

#include <ostream>

void PrintTo(LoginField field, std::ostream* out) {
    static const char* const names[] = {"None", "Id", "Password"};
    *out << names[static_cast<int>(field)];
}

void PrintTo(const LoginPrompt& prompt, std::ostream* out) {
    *out << '"' << prompt.message.toStdString() << "\" cleared ";
    PrintTo(prompt.cleared, out);
    *out << " focus ";
    PrintTo(prompt.focus, out);
}

namespace {

const QString kCompanyLabel = QStringLiteral("케스트란(화주용)");

class ShipperLoginTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        dm->KUVCRMDB.close();
        recorder->clear();
        login = std::make_unique<ShipperLogin>(*dm, session);
    }
    void TearDown() override {
        login.reset();
        ServiceFixture::TearDown();
    }
    // A new data module on the profile with `overrides`, and a login on it.
    void useProfile(const QMap<QString, QString>& overrides) {
        login.reset();
        useServiceProfile(overrides);
        dm->KUVCRMDB.close();
        login = std::make_unique<ShipperLogin>(*dm, session);
    }
    // The opening as the window runs it: the local layout file, the company, its connection.
    bool open() {
        EXPECT_EQ(login->openLocalLayoutFile(), std::nullopt);
        EXPECT_EQ(login->findCompany(login->companyPassword()), "케스트란");
        return login->connectCompany();
    }
    LoginEntry entry(const QString& id, const QString& password) {
        return {kCompanyLabel, login->companyPassword(), id, password};
    }
    QString localLayout(const QString& sql) {
        Query query(dm->SQLITEDB);
        query.AddLine(sql);
        query.Open();
        return query.Eof() ? QString() : query.Field(0).AsString();
    }

    SessionContext session;
    std::unique_ptr<ShipperLogin> login;
};

TEST_F(ShipperLoginTest, OpeningFindsTheCompanyAndConnectsToIt) {
    VarSaveWriteString("USERID", "demo");
    ASSERT_TRUE(open());
    EXPECT_EQ(session.CompanyDb, "KESTRAN_DEV");
    EXPECT_TRUE(dm->KUVCRMDB.isOpen());
    EXPECT_EQ(dm->KUVCRMDB.settings().Database, "KESTRAN_DEV");
    EXPECT_TRUE(dm->SQLITEDB.isOpen());
    EXPECT_EQ(login->rememberedId(), "demo");
    EXPECT_TRUE(recorder->shown().isEmpty()) << recorder->texts().join("|").toStdString();
}

TEST_F(ShipperLoginTest, TestHostAndPortServeOnlyTheOpeningConnection) {
    VarSaveWriteString("TESTIP", "10.1.2.3");
    VarSaveWriteString("TESTPORT", "1433");
    // A server need not answer there: the login connects anew either way.
    open();
    EXPECT_EQ(dm->KUVCRMDB.settings().Host, "10.1.2.3");
    EXPECT_EQ(dm->KUVCRMDB.settings().Port, 1433);
    ASSERT_EQ(login->logIn(entry("demo", "demo1234")), std::nullopt);
    EXPECT_EQ(dm->KUVCRMDB.settings().Host, dm->profile().SqlHost);
    EXPECT_EQ(dm->KUVCRMDB.settings().Port, dm->profile().SqlPort);
    EXPECT_EQ(dm->KUVCRMDB.settings().Database, "KESTRAN_DEV");
}

TEST_F(ShipperLoginTest, FailedOpeningConnectionForgetsTheCompany) {
    RemoveServiceDatabase(folder, "KESTRAN_DEV");
    EXPECT_FALSE(open());
    ASSERT_EQ(recorder->shown().size(), 1);
    EXPECT_EQ(recorder->shown().first().caption, "프로그램 실행실패");
    EXPECT_EQ(session.CompanyDb, "");
    recorder->clear();

    // Without a company the id is not checked: the cursor goes on to the password.
    const IdCheck check = login->checkId("whoever");
    EXPECT_EQ(check.prompt.message, "");
    EXPECT_EQ(check.prompt.cleared, LoginField::None);
    EXPECT_EQ(check.prompt.focus, LoginField::Password);
    EXPECT_EQ(check.challenge, std::nullopt);
    EXPECT_TRUE(recorder->shown().isEmpty());
}

TEST_F(ShipperLoginTest, LogInFillsTheSessionAndRemembersTheIdAsTyped) {
    ASSERT_TRUE(open());
    ASSERT_EQ(login->logIn(entry(" demo ", "  demo1234 ")), std::nullopt);
    EXPECT_EQ(session.CustomerCode, "C000000101");
    EXPECT_EQ(session.CustomerName, "한빛물산");
    EXPECT_EQ(session.CustomerPhone, "02-1234-5678");
    EXPECT_EQ(session.CustomerId, "demo");
    EXPECT_EQ(session.CustomerPassword, "demo1234");
    EXPECT_EQ(session.CustomerNewDate, "2026-01-05 09:12:00");
    EXPECT_EQ(session.CompanyDb, "KESTRAN_DEV");
    EXPECT_EQ(session.CompanyCode, "W-00000240");
    EXPECT_EQ(session.CompanyName, "케스트란");
    EXPECT_EQ(session.RemoteSite, "http://127.0.0.1:18080/remote");
    EXPECT_TRUE(session.SuCode.isEmpty());
    EXPECT_TRUE(session.UserNo.isEmpty());
    EXPECT_TRUE(session.UserName.isEmpty());
    EXPECT_EQ(session.SaleClass, 0);
    EXPECT_TRUE(folder.read("DELVARO.INI").contains("USERID= demo \r\n"))
        << folder.read("DELVARO.INI").toStdString();
    EXPECT_EQ(localLayout("Select ZevCaption From ZevFormEnv Where UserNO = '00' and "
                          "SubCode = '127' and ZevFieldName = 'WSD_INET'"),
              "정보망");
    EXPECT_TRUE(recorder->shown().isEmpty()) << recorder->texts().join("|").toStdString();
}

TEST_F(ShipperLoginTest, DuplicationIsWrittenOnceAfterTheFirstLogin) {
    struct Case {
        const char* before;
        const char* after;
    };
    ASSERT_TRUE(open());
    for (const Case& c : {Case{nullptr, "1"}, Case{"", "1"}, Case{"0", "0"}}) {
        if (c.before)
            VarSaveWriteString("duplication", c.before);
        ASSERT_EQ(login->logIn(entry("demo", "demo1234")), std::nullopt);
        EXPECT_EQ(VarSaveReadString("duplication", "-"), c.after);
    }
}

// The checks come in their order: the company, then blank id or password before anything is
// looked up, then the user; the cursor goes to the first blank field, or to the password that
// a wrong password empties.
TEST_F(ShipperLoginTest, RefusedLoginsSayWhyAndNameTheField) {
    ASSERT_TRUE(open());
    const QString pw = login->companyPassword();
    const QString company = QStringLiteral("회사선택 또는 회사비밀번호를 입력해 주세요.");
    const QString blank = QStringLiteral("로그인ID 또는 비밀번호를 입력해 주세요");
    const QString wrong = QStringLiteral("사용자PW가 틀립니다. 다시 입력해주세요!.");
    struct Case {
        const char* name;
        LoginEntry entry;
        QString message;
        LoginField cleared;
        LoginField focus;
        bool looksUp; // got as far as the service's databases
    };
    const LoginField none = LoginField::None, id = LoginField::Id, pass = LoginField::Password;
    const Case cases[] = {
        {"no_company_name", {"  ", pw, "demo", "demo1234"}, company, none, none, false},
        {"no_company_password",
         {kCompanyLabel, " ", "demo", "demo1234"},
         company,
         none,
         none,
         false},
        {"no_company_nor_id", {kCompanyLabel, "", " ", "demo1234"}, company, none, id, false},
        {"no_company_nor_password", {"", pw, "demo", ""}, company, none, pass, false},
        {"blank_id", {kCompanyLabel, pw, "  ", "demo1234"}, blank, none, id, false},
        {"blank_id_and_password", {kCompanyLabel, pw, "", ""}, blank, none, id, false},
        {"blank_password", {kCompanyLabel, pw, "demo", "   "}, blank, none, pass, false},
        {"wrong_password", {kCompanyLabel, pw, "demo", "wrong"}, wrong, pass, pass, true},
        {"unknown_user", {kCompanyLabel, pw, "nobody", "demo1234"}, wrong, pass, pass, true},
        {"another_users_password", {kCompanyLabel, pw, "demo", "new1234"}, wrong, pass, pass, true},
        {"user_not_approved", {kCompanyLabel, pw, "newbie", "new1234"}, wrong, pass, pass, true},
    };
    const SessionContext opened = session;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session = opened;
        const std::optional<LoginPrompt> refusal = login->logIn(c.entry);
        ASSERT_NE(refusal, std::nullopt);
        EXPECT_EQ(refusal->message, c.message);
        EXPECT_EQ(refusal->cleared, c.cleared);
        EXPECT_EQ(refusal->focus, c.focus);
        EXPECT_EQ(!session.CompanyCode.isEmpty(), c.looksUp);
        EXPECT_EQ(session.CustomerCode, "");
        EXPECT_EQ(VarSaveReadString("USERID", "-"), "-");
    }
    EXPECT_TRUE(recorder->shown().isEmpty()) << recorder->texts().join("|").toStdString();
}

// A company password that no directory row has leaves the company unnamed; with no company
// password at all the login is refused before anything is looked up.
TEST_F(ShipperLoginTest, UnknownCompanyIsRefused) {
    EXPECT_EQ(login->findCompany("NOT-OURS"), "");
    useProfile({{"CompanyPassword", ""}});
    EXPECT_EQ(login->companyPassword(), "");
    EXPECT_EQ(login->findCompany(login->companyPassword()), "");
    const std::optional<LoginPrompt> refusal =
        login->logIn({QStringLiteral("(화주용)"), login->companyPassword(), "demo", "demo1234"});
    ASSERT_NE(refusal, std::nullopt);
    EXPECT_EQ(refusal->message, "회사선택 또는 회사비밀번호를 입력해 주세요.");
    EXPECT_EQ(refusal->focus, LoginField::None);
    EXPECT_EQ(session.CustomerCode, "");
}

// The session keeps what a refused attempt filled in: the company database the local settings
// name is taken on the first attempt, and when it is the test company the next attempt takes
// the test company's code and name. A failed connection was shown by the data module already.
TEST_F(ShipperLoginTest, TestCompanyNamedInTheSettingsCountsFromTheNextAttempt) {
    VarSaveWriteString("WCSDB", "KESTRAN_DEV_TEST");
    ASSERT_TRUE(open());
    for (const char* code : {"W-00000240", "W-00000242"}) {
        SCOPED_TRACE(code);
        recorder->clear();
        const std::optional<LoginPrompt> refusal = login->logIn(entry("demo", "demo1234"));
        ASSERT_NE(refusal, std::nullopt);
        EXPECT_EQ(refusal->message, "");
        EXPECT_EQ(refusal->cleared, LoginField::None);
        EXPECT_EQ(refusal->focus, LoginField::None);
        ASSERT_EQ(recorder->shown().size(), 1);
        EXPECT_EQ(recorder->shown().first().caption, "프로그램 실행실패");
        EXPECT_EQ(session.CompanyDb, "KESTRAN_DEV_TEST");
        EXPECT_EQ(session.CompanyCode, code);
        EXPECT_EQ(dm->KUVCRMDB.settings().Database, "KESTRAN_DEV_TEST");
    }
    EXPECT_EQ(session.CompanyName, dm->profile().TestCompanyName);
    EXPECT_FALSE(session.CompanyName.isEmpty());
}

TEST_F(ShipperLoginTest, IdIsCheckedAsItIsLeft) {
    enum class Challenge { Untouched, Cleared, New };
    struct Case {
        const char* typed;
        QString message;
        LoginField cleared;
        LoginField focus;
        Challenge challenge;
    };
    const LoginField none = LoginField::None, id = LoginField::Id, pass = LoginField::Password;
    const Case cases[] = {
        {"", "", none, none, Challenge::Untouched},
        {"   ", "", none, none, Challenge::Untouched},
        {"nobody", "로그인ID가 틀립니다. 다시 입력해주세요!.", id, id, Challenge::Cleared},
        {"newbie", "가입승인이 안되었습니다.\r관리자에게 문의 바랍니다.", none, id,
         Challenge::Untouched},
        {"demo", "", none, pass, Challenge::Untouched},
        {" demo ", "", none, pass, Challenge::Untouched},
        {"kstadm", "", pass, pass, Challenge::New},
        {" KstAdm ", "", pass, pass, Challenge::New},
    };
    ASSERT_TRUE(open());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const IdCheck check = login->checkId(c.typed);
        EXPECT_EQ(check.prompt.message, c.message);
        EXPECT_EQ(check.prompt.cleared, c.cleared);
        EXPECT_EQ(check.prompt.focus, c.focus);
        switch (c.challenge) {
        case Challenge::Untouched:
            EXPECT_EQ(check.challenge, std::nullopt);
            break;
        case Challenge::Cleared:
            EXPECT_EQ(check.challenge, QString());
            break;
        case Challenge::New:
            ASSERT_NE(check.challenge, std::nullopt);
            ASSERT_EQ(check.challenge->size(), 7);
            for (QChar digit : *check.challenge)
                EXPECT_TRUE(digit >= u'0' && digit <= u'8') << check.challenge->toStdString();
            break;
        }
    }
    EXPECT_TRUE(recorder->shown().isEmpty()) << "the window shows the messages";
}

TEST_F(ShipperLoginTest, AdministratorCodeComesFromTheProfile) {
    struct Case {
        const char* adminCode;
        const char* id;
        bool administrator;
    };
    for (const Case& c :
         {Case{"KSTADM", "kstadm", true}, Case{"KSTADM", " KSTADM ", true},
          Case{"KSTADM", "kstadm1", false}, Case{"OTHER", "kstadm", false}, Case{"", "", false}}) {
        SCOPED_TRACE(std::string(c.adminCode) + "/" + c.id);
        useProfile({{"AdminCode", c.adminCode}});
        EXPECT_EQ(login->isAdministratorCode(c.id), c.administrator);
    }
}

// A wrong answer is told only once six characters are typed; the rule itself is checked on any
// answer.
TEST(AdministratorAnswer, FollowsTheRule) {
    struct Case {
        const char* challenge;
        const char* answer;
        bool valid;
        bool told;
    };
    for (const Case& c :
         {Case{"1234567", "135638", true, false}, Case{"9081726", "987183", true, false},
          Case{"0000000", "000000", true, false}, Case{"8888888", "888666", true, false},
          Case{"1234567", "135639", false, true}, Case{"1234567", "13563", false, false},
          Case{"1234567", "1356380", false, false}, Case{"123456", "135638", false, true},
          Case{"12345a7", "135638", false, true}}) {
        SCOPED_TRACE(std::string(c.challenge) + " " + c.answer);
        EXPECT_EQ(ShipperLogin::AdministratorAnswerIsValid(c.challenge, c.answer), c.valid);
        const std::optional<LoginPrompt> prompt =
            ShipperLogin::checkAdministratorAnswer(c.challenge, c.answer);
        EXPECT_EQ(prompt.has_value(), c.told);
        EXPECT_EQ(prompt.value_or(LoginPrompt()).message, c.told ? "관리자에게 문의하십시오" : "");
    }
}

TEST_F(ShipperLoginTest, LookupRemoteSite) {
    EXPECT_EQ(login->LookupRemoteSite("KUVSALE"), "http://127.0.0.1:18080/remote");
    EXPECT_EQ(login->LookupRemoteSite("OTHER"), "");
    EXPECT_EQ(login->LookupRemoteSite(""), "");
}

} // namespace
