#include "core/gui/code_combos.h"
#include "platform/failure.h"
#include "postgres_server.h"
#include "service_fixture.h"
#include "ui/pick_combo.h"

#include <QTcpServer>

namespace {

using DataModuleTest = ServiceFixture;

TEST_F(DataModuleTest, ConnectCrmOpensTheCompanyDatabase) {
    EXPECT_TRUE(dm->KUVCRMDB.isOpen());
    EXPECT_EQ(dm->KUVCRMDB.currentDatabase(), "KESTRAN_DEV");
    EXPECT_EQ(scalar("Select CUST_NAME From CUST Where CUST_ID = 'demo'"), "한빛물산");
    EXPECT_TRUE(recorder->shown().isEmpty());
}

TEST_F(DataModuleTest, ConnectCrmFailureShowsTheBoxAndLeavesTheConnectionClosed) {
    const ServiceProfile& profile = dm->profile();
    EXPECT_FALSE(dm->ConnectCrm("NO_SUCH_COMPANY", profile.SqlHost, profile.SqlUser,
                                profile.SqlPassword, profile.SqlPort));
    EXPECT_FALSE(dm->KUVCRMDB.isOpen());
    EXPECT_EQ(dm->KUVCRMDB.settings().Database, "NO_SUCH_COMPANY");
    ASSERT_EQ(recorder->shown().size(), 1);
    const MessageRecorder::Shown& box = recorder->shown().first();
    EXPECT_EQ(box.kind, Messages::Kind::Error);
    EXPECT_EQ(box.caption, "프로그램 실행실패");
    EXPECT_TRUE(box.text.contains("NO_SUCH_COMPANY")) << box.text.toStdString();
    EXPECT_TRUE(box.text.endsWith("전화주세요.\r\r(등록업체 확인체크)"));
    EXPECT_TRUE(box.text.contains("\r\r케스트란 고객지원팀"));
}

TEST_F(DataModuleTest, SqlServerConnectionToAClosedPortFailsWithTheDriversMessage) {
    folder.writeServiceProfile({{"Backend", "mssql"}});
    dm.reset();
    dm = std::make_unique<TFrmDM>(ServiceProfile::Load());
    recorder->clear();
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int closedPort = probe.serverPort();
    probe.close();

    EXPECT_FALSE(dm->ConnectCrm("KESTRAN_DEV", "127.0.0.1", "sa", "secret", closedPort));
    EXPECT_FALSE(dm->KUVCRMDB.isOpen());
    ASSERT_EQ(recorder->shown().size(), 1);
    const QString text = recorder->shown().first().text;
    EXPECT_EQ(recorder->shown().first().caption, "프로그램 실행실패");
    EXPECT_FALSE(text.startsWith("\r")) << "the driver's own message comes first";
    EXPECT_TRUE(text.endsWith("(등록업체 확인체크)"));
    EXPECT_TRUE(text.contains("FreeTDS")) << text.toStdString();
    EXPECT_FALSE(text.contains("secret"));
}

// SqlReadHost is the standby of the service's own server: the company database reads its
// searches there when it lives on that server, and only then.
TEST_F(DataModuleTest, TheStandbyServesTheSearchesOfACompanyOnTheServicesServerAlone) {
    folder.writeServiceProfile({{"SqlReadHost", " 127.0.0.1:15436 "}});
    dm.reset();
    dm = std::make_unique<TFrmDM>(ServiceProfile::Load());
    const ServiceProfile& profile = dm->profile();
    EXPECT_EQ(dm->KUVCRMDB.settings().ReadHost, "127.0.0.1:15436");
    EXPECT_EQ(dm->KUVORDERDB.settings().ReadHost, "") << "the central database has no searches";
    const struct {
        const char* server;
        QString host;
        int port;
        QString readHost;
    } cases[] = {
        {"the service's", profile.SqlHost, profile.SqlPort, "127.0.0.1:15436"},
        {"another host", "127.0.0.2", profile.SqlPort, ""},
        {"another port", profile.SqlHost, profile.SqlPort + 1, ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.server);
        dm->ConnectCrm("KESTRAN_DEV", test.host, profile.SqlUser, profile.SqlPassword, test.port);
        EXPECT_EQ(dm->KUVCRMDB.settings().ReadHost, test.readHost);
    }
}

TEST_F(DataModuleTest, CreationOpensTheCentralDatabaseOrSaysItFailed) {
    EXPECT_TRUE(dm->DataModuleCreate());
    EXPECT_TRUE(dm->KUVORDERDB.isOpen());
    EXPECT_TRUE(recorder->shown().isEmpty());

    dm.reset();
    RemoveServiceDatabase(folder, "KUVORDER");
    dm = std::make_unique<TFrmDM>(ServiceProfile::Load());
    EXPECT_TRUE(dm->DataModuleCreate()) << "start-up goes on";
    ASSERT_EQ(recorder->shown().size(), 1);
    EXPECT_EQ(recorder->shown().first().text, "[고객 통합관리시스템] 연결설정에 실패하였습니다.");
}

// libpq's English reached the user ("Connection refused", "FATAL: password authentication
// failed ..."); the box now says it in Korean, libpq's text as its details.
TEST_F(DataModuleTest, PostgresConnectionFailuresReadInKorean) {
    if (!TestsRunOnPostgres())
        GTEST_SKIP() << "libpq's connection failures";
    useServiceProfile({{"ConnectTimeout", "2"}});
    // Takes connections (the system does, while the test blocks) and never answers.
    QTcpServer silent;
    silent.listen(QHostAddress::LocalHost, 0);
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int closedPort = probe.serverPort();
    probe.close();
    const ServiceProfile& profile = dm->profile();
    struct Case {
        QString database;
        QString password;
        int port;
        QString reason;
        QString serverSays;
    };
    const Case cases[] = {
        {"KESTRAN_DEV", profile.SqlPassword, closedPort, "서버가 연결을 받지 않습니다",
         "Connection refused"},
        {"NO_SUCH_COMPANY", profile.SqlPassword, profile.SqlPort,
         "서버에 데이터베이스 \"NO_SUCH_COMPANY\"이(가) 없습니다", "does not exist"},
        {"KESTRAN_DEV", profile.SqlPassword, silent.serverPort(), "서버가 응답하지 않습니다",
         "timeout expired"},
        // PgBouncer checks the password itself, and says so in its own words.
        {"KESTRAN_DEV", "wrong", profile.SqlPort, "서버의 계정 또는 비밀번호가 맞지 않습니다",
         TestsRunThroughPooler() ? "SASL authentication failed" : "password authentication failed"},
    };
    for (const Case& c : cases) {
        recorder->clear();
        EXPECT_FALSE(
            dm->ConnectCrm(c.database, profile.SqlHost, profile.SqlUser, c.password, c.port));
        ASSERT_EQ(recorder->shown().size(), 1);
        const MessageRecorder::Shown& box = recorder->shown().first();
        EXPECT_TRUE(box.text.startsWith("데이터베이스 서버와 연결할 수 없습니다: " + c.reason))
            << box.text.toStdString();
        EXPECT_FALSE(box.text.contains(c.serverSays)) << box.text.toStdString();
        EXPECT_TRUE(box.details.contains(c.serverSays)) << box.details.toStdString();
        EXPECT_FALSE(box.details.contains("wrong"));
    }
}

// Past max_connections a starting client showed the connection-setup box, then "FATAL: sorry,
// too many clients already", then the login window; now one Korean box, and the program ends.
TEST_F(DataModuleTest, AFullServerIsNamedOnceAndTheClientEnds) {
    if (!TestsRunOnPostgres())
        GTEST_SKIP() << "a server's max_connections";
    dm.reset();
    {
        const auto sessions = FillServiceBackend();
        dm = std::make_unique<TFrmDM>(ServiceProfile::Load());
        EXPECT_FALSE(dm->DataModuleCreate());
        ASSERT_EQ(recorder->shown().size(), 1);
        const MessageRecorder::Shown& box = recorder->shown().first();
        EXPECT_EQ(box.text, StoreMessage::ServerFull());
        // A pooler in front takes clients up to its own limit.
        EXPECT_TRUE(
            box.details.contains(TestsRunThroughPooler() ? "max_client_conn" : "too many clients"))
            << box.details.toStdString();
    }
    recorder->clear();
    dm = std::make_unique<TFrmDM>(ServiceProfile::Load());
    EXPECT_TRUE(dm->DataModuleCreate());
    EXPECT_TRUE(recorder->shown().isEmpty());
}

// A database made as EUC_KR refused CP949-only syllables, "₩" and emoji only when they were
// saved; it is refused at connect, named with its encoding.
TEST_F(DataModuleTest, ADatabaseNotInUtf8IsRefusedNamingIt) {
    if (!TestsRunOnPostgres())
        GTEST_SKIP() << "a server's database encodings";
    PostgresServer& server = PostgresServer::instance();
    server.execute("postgres", "DROP DATABASE IF EXISTS \"EUCKR_COMPANY\"");
    server.execute("postgres", "CREATE DATABASE \"EUCKR_COMPANY\" ENCODING 'EUC_KR' TEMPLATE "
                               "template0 LC_COLLATE 'C' LC_CTYPE 'C'");
    const ServiceProfile& profile = dm->profile();
    recorder->clear();
    EXPECT_FALSE(dm->ConnectCrm("EUCKR_COMPANY", profile.SqlHost, profile.SqlUser,
                                profile.SqlPassword, profile.SqlPort));
    EXPECT_FALSE(dm->KUVCRMDB.isOpen());
    ASSERT_EQ(recorder->shown().size(), 1);
    const QString text = recorder->shown().first().text;
    EXPECT_TRUE(text.startsWith("데이터베이스 \"EUCKR_COMPANY\"의 문자 인코딩이 EUC_KR입니다"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("UTF8"));
    server.execute("postgres", "DROP DATABASE \"EUCKR_COMPANY\" WITH (FORCE)");
}

TEST_F(DataModuleTest, UnknownBackendIsRefused) {
    folder.writeServiceProfile({{"Backend", "oracle"}});
    EXPECT_THROW(TFrmDM(ServiceProfile::Load()), Failure);
}

class CodeTables : public ServiceFixture {
protected:
    CodeComboRequest dayClass(const QString& firstEntry, const QString& filterValue) {
        return {"DAYCLASS", "DACLASS", firstEntry, "DASEQ", "DACODE", "DANAME", filterValue};
    }
    PickCombo combo;
};

TEST_F(CodeTables, FillersDifferInOrderAndValues) {
    FillNameCombo(dm->ZQuery1, combo, dayClass("", "004"));
    EXPECT_EQ(combo.items(), QStringList({"독차", "혼적"}));
    EXPECT_EQ(combo.values(), QStringList({"독차", "혼적"}));
    EXPECT_EQ(combo.currentIndex(), 0);

    FillCodeComboOrdered(dm->ZQuery1, combo, dayClass("전체", "029"));
    EXPECT_EQ(combo.items(), QStringList({"전체", "지금", "오늘", "내일", "당착", "월착"}));
    EXPECT_EQ(combo.values(), QStringList({"전체", "001", "002", "003", "004", "005"}));
    EXPECT_EQ(combo.currentValue(), "전체");

    FillCodeCombo(dm->ZQuery1, combo, dayClass("공백", "029"));
    EXPECT_EQ(combo.items(), QStringList({"", "내일", "당착", "오늘", "월착", "지금"}));
    EXPECT_EQ(combo.values(), QStringList({"", "003", "004", "002", "005", "001"}));
}

TEST_F(CodeTables, ClassWithoutRows) {
    FillCodeComboOrdered(dm->ZQuery1, combo, dayClass("전체", "777"));
    EXPECT_EQ(combo.items(), QStringList{"전체"});
    EXPECT_EQ(combo.currentText(), "전체");

    FillCodeComboOrdered(dm->ZQuery1, combo, dayClass("", "777"));
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.currentText(), "");
    EXPECT_EQ(combo.currentValue(), "");
}

TEST_F(CodeTables, EmptyFilterValueListsTheWholeTable) {
    FillCodeCombo(dm->ZQuery1, combo, dayClass("", ""));
    EXPECT_EQ(combo.count(), scalar("Select count(*) From DAYCLASS").toInt());
}

TEST_F(CodeTables, DuplicateNames) {
    execute(
        "Insert into DAYCLASS (DACLASS, DACODE, DANAME, DASEQ) Values ('004', '009', '혼적', 9)");
    FillNameCombo(dm->ZQuery1, combo, dayClass("", "004"));
    EXPECT_EQ(combo.items(), QStringList({"독차", "혼적", "혼적"}));
    EXPECT_EQ(combo.values(), QStringList({"독차", "혼적", "혼적"}));
    const QString code = LookupDayClassCode(dm->ZQuery3, "004", "혼적");
    EXPECT_TRUE(code == "002" || code == "009") << code.toStdString();
}

TEST_F(CodeTables, LookupTurnsNamesBackIntoCodes) {
    EXPECT_EQ(LookupDayClassCode(dm->ZQuery3, "001", "윙바디"), "002");
    EXPECT_EQ(LookupDayClassCode(dm->ZQuery3, "002", "추레라"), "011");
    EXPECT_EQ(LookupDayClassCode(dm->ZQuery3, "004", "혼적-3m"), "");
    EXPECT_EQ(LookupDayClassCode(dm->ZQuery3, "001", ""), "");
}

TEST_F(CodeTables, FailingQueryLeavesAtMostTheFirstEntry) {
    CodeComboRequest request = dayClass("전체", "001");
    request.table = "NO_SUCH_TABLE";
    EXPECT_THROW(FillCodeCombo(dm->ZQuery1, combo, request), Failure);
    EXPECT_EQ(combo.items(), QStringList{"전체"});
    request.table = "DAYCLASS; DROP TABLE CUST";
    EXPECT_THROW(FillCodeCombo(dm->ZQuery1, combo, request), Failure);
    EXPECT_EQ(scalar("Select count(*) From CUST"), "2");
}

} // namespace

#include "ui/window_activation.h"

#include <QMainWindow>
#include <QTest>

namespace {

TEST(WindowActivation, RestoresAMinimisedWindowAsItWas) {
    for (const bool maximised : {false, true}) {
        QMainWindow window;
        if (maximised)
            window.showMaximized();
        else
            window.show();
        window.showMinimized();
        ASSERT_TRUE(window.isMinimized());
        BringForward(window);
        EXPECT_FALSE(window.isMinimized()) << maximised;
        EXPECT_TRUE(window.isVisible()) << maximised;
        EXPECT_EQ(window.isMaximized(), maximised);
    }
}

TEST(WindowActivation, ActivatesAWindowBehindAnother) {
    QMainWindow window;
    QMainWindow other;
    window.show();
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(window.isActiveWindow());
    BringForward(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_FALSE(window.isMinimized());
}

} // namespace
