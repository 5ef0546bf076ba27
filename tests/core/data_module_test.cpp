#include "core/gui/code_combos.h"
#include "platform/failure.h"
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
    const QString code = LookupDayClassCode("004", "혼적");
    EXPECT_TRUE(code == "002" || code == "009") << code.toStdString();
}

TEST_F(CodeTables, LookupTurnsNamesBackIntoCodes) {
    EXPECT_EQ(LookupDayClassCode("001", "윙바디"), "002");
    EXPECT_EQ(LookupDayClassCode("002", "추레라"), "011");
    EXPECT_EQ(LookupDayClassCode("004", "혼적-3m"), "");
    EXPECT_EQ(LookupDayClassCode("001", ""), "");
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
