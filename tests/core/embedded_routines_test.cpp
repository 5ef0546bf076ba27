// The embedded store's routines against the results the service's T-SQL routines document.
#include "service_fixture.h"

namespace {

class EmbeddedRoutines : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        execute("Insert into USER_RELATION (SUCODE, USERNO, RELATION, REF_CODE) "
                "Values ('', '', '001', '0000114640')");
        execute("Insert into USER_RELATION (SUCODE, USERNO, RELATION, REF_CODE) "
                "Values ('S1', 'U1', '001', '0000114641')");
        execute("Insert into USER_RELATION (SUCODE, USERNO, RELATION, REF_CODE) "
                "Values ('', '', '002', '0000114641')");
    }
};

TEST_F(EmbeddedRoutines, GiveTheDocumentedResults) {
    struct Case {
        const char* call;
        const char* expected;
    };
    const QList<Case> cases = {
        {"DBO.GET_CODEINFO('NAME','001','002')", "윙바디"},
        {"DBO.GET_CODEINFO('NAME','002','011')", "추레라"},
        {"DBO.GET_CODEINFO('NAME','029','005')", "월착"},
        {"DBO.GET_CODEINFO('NAME','004','999')", ""},
        {"DBO.GET_CODEINFO('NAME','001', NULL)", ""},
        {"dbo.GET_CODEINFO('CLSAUPNO','0000114639','')", "214-81-00001"},
        {"DBO.GET_CODEINFO('DRIVER_NM','0000114640','')", "박상철"},
        {"DBO.GET_CODEINFO('CAR_NUM','0000114639','')", "서울80바1234"},
        {"DBO.GET_CODEINFO('CLPHONE','0000114641','')", "010-4000-3000"},
        {"DBO.GET_CODEINFO('CLPHONE','NOBODY','')", ""},
        {"DBO.GET_RELATIONINFO('차량구분','','','0000114640')", "고정"},
        {"DBO.GET_RELATIONINFO('차량구분','S1','U1','0000114641')", "고정"},
        {"DBO.GET_RELATIONINFO('차량구분','','','0000114641')", ""},
        {"DBO.GET_RELATIONINFO('차량구분','S1','U2','0000114641')", ""},
        {"DBO.GET_RELATIONINFO('다른구분','','','0000114640')", ""},
        {"DBO.GET_DATEFORMAT('2026-03-01', 'YY-MM-DD')", "26-03-01"},
        {"DBO.GET_DATEFORMAT('2027-02-28 13:45:10', 'YY-MM-DD')", "27-02-28"},
        {"DBO.GET_DATEFORMAT('20261213', 'YYYY.MM.DD')", "2026.12.13"},
        {"ISNULL(DBO.GET_DATEFORMAT(NULL, 'YY-MM-DD'), 'null')", "null"},
        {"ISNULL(DBO.GET_DATEFORMAT('no date', 'YY-MM-DD'), 'null')", "null"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scalar(QString::fromUtf8("Select ") + QString::fromUtf8(c.call) + " as R"),
                  QString::fromUtf8(c.expected))
            << c.call;
}

TEST_F(EmbeddedRoutines, TheFixedListAndTheRelationAgree) {
    Query& query = dm->ZQuery1;
    query.SetSQL(
        {"fixed_vehicles",
         {" select a.clname, a.clcar_number, a.CLCODE  from client a ", "  where clcode in ",
          "    (  select REF_CODE From user_relation where sucode = :SUCODE and relation = "
          "'001' and userno = :USERNO )   ",
          "    and DBO.GET_RELATIONINFO('차량구분',:SUCODE,:USERNO, a.CLCODE) = '고정'"}});
    query.SetString("SUCODE", "");
    query.SetString("USERNO", "");
    query.Open();
    ASSERT_EQ(query.RecordCount(), 1);
    EXPECT_EQ(query.FieldByName("CLCODE").AsString(), "0000114640");
}

TEST_F(EmbeddedRoutines, MessageGatewayBooksOneOutboxRowPerReceiver) {
    struct Case {
        const char* receivers;
        int rows;
    };
    for (const Case& c :
         {Case{"010-1111-2222", 1}, Case{"010-1,010-2, 010-3 ", 3}, Case{"", 0}, Case{" , ,", 0}}) {
        execute("Delete From SMS_OUTBOX");
        Query& query = dm->R_QUERY3;
        query.SetSQL({"send_text_message",
                      {" EXEC SMS_SEND_MULTI '15880000', :smsRecvNo, :sendText, :inputUser "}});
        query.SetString("smsRecvNo", c.receivers);
        query.SetString("sendText", "차주앱 설치 안내");
        query.SetString("inputUser", "");
        query.ExecSQL();
        EXPECT_EQ(scalar("Select count(*) From SMS_OUTBOX").toInt(), c.rows) << c.receivers;
        if (c.rows > 0) {
            EXPECT_EQ(scalar("Select SENDER_NO || '/' || MESSAGE From SMS_OUTBOX"),
                      "15880000/차주앱 설치 안내");
        }
    }
}

} // namespace
