// The embedded store's routines against the results the service's T-SQL routines document.
#include "core/embedded_routines.h"
#include "service_fixture.h"

#include <sqlite3.h>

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

TEST_F(EmbeddedRoutines, DateFormatReadsEveryFormAndRefusesWhatIsNoDate) {
    struct Case {
        const char* date;
        const char* pattern;
        const char* expected; // nullptr: NULL
    };
    const QList<Case> cases = {
        {"2027-02-28 13:45:10", "yyyy.mm.dd hh:mi:ss", "2027.02.28 13:45:10"},
        {"2027-02-28 13:45", "YYYYMMDDHHMISS", "20270228134500"},
        {"20270228134510", "YYYY-MM-DD HH:MI:SS", "2027-02-28 13:45:10"},
        {"20261213", "HH:MI:SS", "00:00:00"},
        {" \t2026-03-01\n ", "YY/MM/DD", "26/03/01"},
        {"2024-02-29", "YYYY-MM-DD", "2024-02-29"},
        {"2000-02-29", "YY-MM-DD", "00-02-29"},
        {"0001-01-01", "YYYY YY", "0001 01"},
        {"0999-12-31 23:59:59", "YYYY YY", "0999 99"},
        {"9999-12-31 23:59:59", "YYYYMMDDHHMISS", "99991231235959"},
        {"2026-03-29 02:30:00", "HH:MI", "02:30"},
        {"2026-03-01", "연도YYYY년MM월DD일 MMM YYYYY", "연도2026년03월01일 03M 2026Y"},
        {"2026-03-01 04:05:06", "Date: mmm yyyyy mmi mimm ss", "DATE: 03M 2026Y 03I 0503 06"},
        {"2026-03-01", "", ""},
        {"2026-3-1", "YY-MM-DD", nullptr},
        {"2026-03-01 9:05", "HH:MI:SS", nullptr},
        {"2026-02-29", "YY-MM-DD", nullptr},
        {"1900-02-29", "YY-MM-DD", nullptr},
        {"2026-13-01", "YY-MM-DD", nullptr},
        {"2026-00-10", "YY-MM-DD", nullptr},
        {"2026-01-00", "YY-MM-DD", nullptr},
        {"0000-01-01", "YY-MM-DD", nullptr},
        {"2026-03-01 24:00:00", "YY-MM-DD", nullptr},
        {"2026-03-01 23:60", "YY-MM-DD", nullptr},
        {"2026-03-01 23:59:60", "YY-MM-DD", nullptr},
        {"20260230", "YY-MM-DD", nullptr},
        {"2026030110300", "YY-MM-DD", nullptr},
        {"2026-03-01T10:00:00", "YY-MM-DD", nullptr},
        {"2026-03-01 10:00:00.5", "YY-MM-DD", nullptr},
        {"2026/03/01", "YY-MM-DD", nullptr},
        {"2026-03-0a", "YY-MM-DD", nullptr},
        {"260301", "YY-MM-DD", nullptr},
        {"", "YY-MM-DD", nullptr},
    };
    Query query(dm->KUVCRMDB);
    query.AddLine("Select ISNULL(DBO.GET_DATEFORMAT(:D, :P), '<null>') as R");
    for (const Case& c : cases) {
        query.Close();
        query.SetString("D", QString::fromUtf8(c.date));
        query.SetString("P", QString::fromUtf8(c.pattern));
        query.Open();
        EXPECT_EQ(query.FieldByName("R").AsString(),
                  c.expected ? QString::fromUtf8(c.expected) : QStringLiteral("<null>"))
            << c.date << " / " << c.pattern;
    }
}

// The routines keep their lookups, and the answers found, for the rows of the calling statement:
// each row must still get its own answer, also when the kind changes from row to row or a code
// comes again.
TEST_F(EmbeddedRoutines, LookupsAnswerEachRowOfOneStatement) {
    if (TestsRunOnPostgres())
        GTEST_SKIP() << "the kept lookups are the embedded store's own";
    execute("Create Table ROUTINE_ROWS (N INTEGER, KIND TEXT, A TEXT, B TEXT)");
    execute("Insert into ROUTINE_ROWS Values (1, 'NAME', '001', '002'), (2, 'CLPHONE', "
            "'0000114641', ''), (3, 'NAME', '029', '005'), (4, 'unknown', '', ''), (5, ' name ', "
            "'002', '011'), (6, NULL, NULL, NULL), (7, 'NAME', '004', '999'), (8, 'NAME', '001', "
            "'002'), (9, 'NAME', '029', '005')");
    EXPECT_EQ(scalar("Select group_concat(DBO.GET_CODEINFO(KIND, A, B), '|') From (Select * "
                     "From ROUTINE_ROWS Order By N)"),
              QString::fromUtf8("윙바디|010-4000-3000|월착||추레라|||윙바디|월착"));
    EXPECT_EQ(scalar("Select group_concat(DBO.GET_CODEINFO('NAME', A, B), '|') From (Select * "
                     "From ROUTINE_ROWS Where N in (1, 3, 5, 7, 8) Order By N)"),
              QString::fromUtf8("윙바디|월착|추레라||윙바디"));
    EXPECT_EQ(scalar("Select group_concat(DBO.GET_RELATIONINFO('차량구분', '', '', REF_CODE) || "
                     "'/' || RELATION, '|') From (Select * From USER_RELATION Order By "
                     "REF_CODE, RELATION)"),
              QString::fromUtf8("고정/001|/001|/002"));
    // The company and user taken from each row rather than from the statement.
    EXPECT_EQ(scalar("Select group_concat(DBO.GET_RELATIONINFO('차량구분', SUCODE, USERNO, "
                     "REF_CODE), '|') From (Select * From USER_RELATION Order By REF_CODE, "
                     "RELATION)"),
              QString::fromUtf8("고정|고정|"));
    // A second run of the same select sees what changed in between.
    execute("Insert into USER_RELATION (SUCODE, USERNO, RELATION, REF_CODE) "
            "Values ('', '', '001', '0000114641')");
    EXPECT_EQ(scalar("Select group_concat(DBO.GET_RELATIONINFO('차량구분', '', '', REF_CODE) || "
                     "'/' || RELATION, '|') From (Select * From USER_RELATION Order By "
                     "REF_CODE, RELATION)"),
              QString::fromUtf8("고정/001|고정/001|고정/001|고정/002"));
    execute("Update DAYCLASS Set DANAME = '윙' Where DACLASS = '001' And DACODE = '002'");
    EXPECT_EQ(scalar("Select group_concat(DBO.GET_CODEINFO('NAME', A, B), '|') From (Select * "
                     "From ROUTINE_ROWS Where N in (1, 3, 5, 7, 8) Order By N)"),
              QString::fromUtf8("윙|월착|추레라||윙"));
}

TEST(EmbeddedRoutineConnection, ClosesWithNothingLeftOpen) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    RegisterEmbeddedRoutines(db);
    ASSERT_EQ(sqlite3_exec(db,
                           "Create Table DAYCLASS (DACLASS TEXT, DACODE TEXT, DANAME TEXT);"
                           "Insert into DAYCLASS Values ('001', '1', 'a'), ('001', '2', 'b');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const char* lookup = "Select GET_CODEINFO('NAME', DACLASS, DACODE) From DAYCLASS";
    sqlite3_stmt* finished = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, lookup, -1, &finished, nullptr), SQLITE_OK);
    while (sqlite3_step(finished) == SQLITE_ROW) {
    }
    // One left in the middle of its rows, its lookup still kept.
    sqlite3_stmt* halfRead = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, lookup, -1, &halfRead, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(halfRead), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(halfRead, 0)), "a");
    sqlite3_finalize(finished);
    sqlite3_finalize(halfRead);
    // sqlite3_close (not _v2) refuses while any statement, a kept lookup included, is open.
    EXPECT_EQ(sqlite3_close(db), SQLITE_OK);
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
