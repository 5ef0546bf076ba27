// The forwarder truck window, offscreen, against the embedded demo store.
#include "combo_names.h"
#include "dispatch/dispatch_entry.h"
#include "dispatch/dispatch_history.h"
#include "dispatch/gui/dispatch_entry_panel.h"
#include "dispatch/gui/dispatch_history_model.h"
#include "dispatch/gui/fixed_vehicles_panel.h"
#include "dispatch/gui/forwarder_cargo_model.h"
#include "dispatch/gui/truck_list_model.h"
#include "dispatch/gui/truck_search_window.h"
#include "dispatch/search_fixture.h"
#include "dispatch/truck_search.h"
#include "ui/clock.h"
#include "ui/currency_edit.h"
#include "ui/date_field.h"
#include "ui/grid.h"
#include "ui/pick_combo.h"
#include "ui/picture_button.h"
#include "workbook_rows.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Types Hangul (or any) text into `widget` a key press per character, as an input method
// delivers it.
void TypeText(QWidget* widget, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

class TruckWindow : public SearchFixture {
protected:
    void SetUp() override {
        SearchFixture::SetUp();
        Clock::Fix(QDateTime(QDate(2026, 12, 13), QTime(10, 30, 0)));
    }
    void TearDown() override {
        window.reset();
        Clock::Release();
        SearchFixture::TearDown();
    }
    void open() {
        window = std::make_unique<TFrmJU_GongCha>();
        window->show();
    }
    QStringList column(Grid* grid, const QString& field, const LayoutColumns& layout) {
        QStringList cells;
        const int index = layout.columnOf(field);
        for (int row = 0; row < grid->rowCount(); ++row)
            cells.append(grid->cell(row, index));
        return cells;
    }
    QStringList trucks() {
        QStringList codes = column(window->GBASE, "TRECODE", window->TruckLayout);
        codes.sort();
        return codes;
    }
    QStringList dispatches() {
        QStringList numbers;
        for (int row = 0; row < window->GBASE2->rowCount(); ++row)
            numbers.append(window->History->row(row).DPID);
        numbers.sort();
        return numbers;
    }
    QString dispatchState(const QString& dpid) {
        return scalar(QStringLiteral("Select STATUS From SH_DISPATCH Where DPID = '%1'").arg(dpid));
    }

    std::unique_ptr<TFrmJU_GongCha> window;
};

TEST_F(TruckWindow, ShowingBuildsBothGridsFromTheirLayoutsAndFillsThePickLists) {
    open();
    EXPECT_EQ(window->windowTitle(), "주선사공차정보배차");
    // The history first, from "155", then the truck list from "153" over the shared registry.
    // The layout's columns and the receipt's two.
    ASSERT_EQ(window->GBASE2->columnCount(), 28);
    EXPECT_EQ(window->GBASE2->column(26).caption, "인수증수령일");
    EXPECT_EQ(window->GBASE2->column(27).caption, "미회수경과일");
    EXPECT_EQ(window->GBASE2->column(0).caption, "순번");
    EXPECT_EQ(window->DispatchLayout.LastIndex, 25);
    EXPECT_EQ(window->DispatchLayout.FieldNames.value(10), "DRIVER_NM");
    EXPECT_EQ(window->DispatchLayout.DataTypes.value(13), "wdtFloat");
    ASSERT_EQ(window->GBASE->columnCount(), 27);
    EXPECT_EQ(window->GBASE->column(0).caption, "차주명");
    EXPECT_EQ(window->TruckLayout.FieldNames.value(25), "TRECODE");
    EXPECT_EQ(window->Trucks->columnOf("TRECODE"), 25);
    EXPECT_EQ(window->Trucks->columnOf("shcode"), 24);
    EXPECT_EQ(window->Trucks->columnOf("CLCAR_NUMBER"), 2);

    // The keyword columns are the visible ones of "153", by caption and field.
    const QStringList values = window->CLSearch->values();
    EXPECT_EQ(values.size(), 22);
    EXPECT_EQ(values.value(0), "CLNAME");
    EXPECT_EQ(window->CLSearch->items().value(6), "희망운임");
    // The position mark is made for the list and cannot be matched.
    for (const char* hidden : {"ZEVNUM", "CLCODE", "SHCODE", "TRECODE", "TR_GPS"})
        EXPECT_FALSE(values.contains(hidden)) << hidden;
    EXPECT_EQ(window->CLSearch->currentIndex(), 0);

    for (DateField* date : {window->Gdate1, window->Gdate2, window->Gdate3})
        EXPECT_EQ(date->dateText(), "2026-12-13");
    for (PickCombo* list :
         {window->TRK_TYPE1, window->TRK_TON1, window->TR_METHOD1, window->START_TYPE1,
          window->END_TYPE1, window->MIX_TYPE1, window->TRK_TYPE2, window->TRK_TON2,
          window->TR_METHOD2, window->TRK_TON3}) {
        EXPECT_EQ(list->currentValue(), "전체") << list->objectName().toStdString();
        EXPECT_GT(list->count(), 1) << list->objectName().toStdString();
    }
    EXPECT_EQ(window->TR_METHOD1->values(),
              QStringList({"전체", "001", "002", "003", "004", "005"}));
    EXPECT_EQ(window->END_TYPE1->items(), QStringList({"전체", "당착", "내일", "월착"}));
    EXPECT_TRUE(window->plSearch1->isHidden());
    EXPECT_EQ(window->cnt->text(), "건수(0)건");

    // Shown again, the grids are built again rather than added to.
    window->hide();
    window->show();
    EXPECT_EQ(window->GBASE->columnCount(), 27);
    EXPECT_EQ(window->GBASE2->columnCount(), 28);
    EXPECT_EQ(window->CLSearch->count(), 22);
}

// The six lists of "찾기1" were all "전체" on the accessibility bus: named by their entry.
TEST_F(TruckWindow, EveryDropDownListIsNamedByItsLabelInItsPanel) {
    open();
    EXPECT_EQ(ComboNameFaults(*window), "");
}

TEST_F(TruckWindow, EveryKeywordColumnOnOfferSearches) {
    addTruck("T1");
    open();
    for (const QString& field : window->CLSearch->values()) {
        SCOPED_TRACE(field.toStdString());
        recorder->clear();
        ASSERT_TRUE(window->CLSearch->selectValue(field));
        window->CSNAME->setText("1");
        window->ViewBtn->click();
        EXPECT_TRUE(recorder->texts().isEmpty()) << recorder->texts().join("|").toStdString();
    }
}

TEST_F(TruckWindow, SearchFillsTheListWithResponsibilityTrucksInGreen) {
    if (TestsRunOnPostgres())
        GTEST_SKIP() << "a server's AMOUNT holds whole numbers; the case shows a fraction";
    addTruck("T1");
    addTruck("T2", "RESPON_YN = 1, START_X = '127.1', START_Y = '37.5', AMOUNT = 1234567.5");
    addTruck("T3", "START_POI = '대전 유성구'");
    addTruck("T4", "DEL_YN = 'Y'");
    open();
    EXPECT_EQ(trucks(), QStringList({"T1", "T2", "T3"}));
    EXPECT_EQ(window->cnt->text(), "건수(3)건");
    EXPECT_EQ(window->focusWidget(), window->GBASE);
    // The truck a command acts on is the selected first row.
    EXPECT_EQ(window->GBASE->currentRow(), 0);
    EXPECT_TRUE(window->GBASE->selectionModel()->isRowSelected(0));

    const int green =
        static_cast<int>(column(window->GBASE, "TRECODE", window->TruckLayout).indexOf("T2"));
    ASSERT_GE(green, 0);
    const int gps = window->TruckLayout.columnOf("TR_GPS");
    const int amount = window->TruckLayout.columnOf("AMOUNT");
    const int active = window->TruckLayout.columnOf("ACTIVE_DATE");
    for (int row = 0; row < window->GBASE->rowCount(); ++row) {
        CellStyle style;
        style.background = Qt::white;
        window->GBASE->cellPainter()(row, 0, style);
        EXPECT_EQ(style.background, row == green ? QColor(0, 255, 0) : QColor(Qt::white)) << row;
        EXPECT_EQ(window->GBASE->cell(row, gps), row == green ? "위치확인" : "") << row;
        EXPECT_EQ(window->GBASE->cell(row, active), "26-12-13 10:00");
    }
    EXPECT_EQ(window->GBASE->cell(green, amount), "1,234,567.5");

    // Keyword on the waiting place.
    ASSERT_TRUE(window->CLSearch->selectValue("START_POI"));
    window->CSNAME->setText("대전");
    window->ViewBtn->click();
    EXPECT_EQ(trucks(), QStringList({"T3"}));
    EXPECT_EQ(window->cnt->text(), "건수(1)건");
}

TEST_F(TruckWindow, ATruckLayoutFieldTheSearchLacksIsReportedAndTheWindowStaysUsable) {
    addTruck("T1");
    addDispatch("D1", "2026-12-13 09:00:00");
    execute("Insert into ZevFormEnv (UserNO, SubCode, ZevFCode, ZevFieldName, ZevCaption, "
            "ZevPosition, ZevFormWidth, ZevGridVisible, ZEVUSE) Values ('00', '153', 99, "
            "'NO_SUCH_FIELD', '없는항목', 99, 60, 'Y', 'Y')");
    open();
    EXPECT_TRUE(recorder->texts().contains(TruckSearch::LoadFailed))
        << recorder->texts().join("|").toStdString();
    EXPECT_EQ(window->GBASE->rowCount(), 0);
    EXPECT_EQ(window->cnt->text(), "건수(0)건");
    // The history uses its own layout and is listed all the same.
    EXPECT_EQ(dispatches(), QStringList({"D1"}));
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->isVisible() && top->inherits("TFrmWait"));
}

TEST_F(TruckWindow, F7SearchesTheListThatHasTheFocus) {
    addTruck("T1");
    open();
    addTruck("T2");
    addDispatch("D1", "2026-12-13 09:00:00");
    window->sCAR_NO->setFocus();
    window->SearchKeyPressed();
    EXPECT_EQ(dispatches(), QStringList({"D1"}));
    EXPECT_EQ(trucks(), QStringList({"T1"}));
    window->GBASE->setFocus();
    window->SearchKeyPressed();
    EXPECT_EQ(trucks(), QStringList({"T1", "T2"}));
}

TEST_F(TruckWindow, F5CancelsInTheHistoryAndOpensAResponsibilityDispatchElsewhere) {
    addTruck("T1", "RESPON_YN = 1");
    addDispatch("D1", "2026-12-13 09:00:00");
    open();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    window->GBASE2->setFocus();
    window->GBASE2->setCurrentCell(0, 0);
    recorder->answerNextQuestions({true});
    QTest::keyClick(window->GBASE2, Qt::Key_F5);
    EXPECT_EQ(dispatchState("D1"), "99");
    EXPECT_TRUE(window->plTRANS_INFO->isHidden());

    window->GBASE->setFocus();
    QTest::keyClick(window->GBASE, Qt::Key_F5);
    EXPECT_FALSE(window->plTRANS_INFO->isHidden()) << recorder->texts().join("|").toStdString();
    EXPECT_EQ(dispatchState("D1"), "99");

    // Pressed again while the entry is open, F5 leaves what was typed in it.
    window->plTRANS_INFO->TRANS_INFO2->setPlainText("철근 5톤");
    window->plTRANS_INFO->TRANS_INFO2->setFocus();
    QTest::keyClick(window->plTRANS_INFO->TRANS_INFO2, Qt::Key_F5);
    EXPECT_EQ(window->plTRANS_INFO->TRANS_INFO2->toPlainText(), "철근 5톤");
}

TEST_F(TruckWindow, SearchPanelsFilterWhileOpenAndCloseAfterTheSearch) {
    addTruck("T1", "AMOUNT = 300000");
    addTruck("T2", "AMOUNT = 50000, START_POI = '대전 유성구'");
    addTruck("T3", "AMOUNT = 80000, START_POI = '대전 중구'");
    open();
    window->ETSBtn1->click();
    EXPECT_FALSE(window->plSearch1->isHidden());
    EXPECT_EQ(window->plSearch1->y(),
              window->PBASE->mapTo(window.get(), QPoint(0, window->PBASE->height())).y());
    EXPECT_EQ(window->focusWidget(), window->START_POI);
    window->ETSBtn3->click();
    EXPECT_TRUE(window->plSearch1->isHidden());
    EXPECT_FALSE(window->plSearch3->isHidden());

    window->START_POI3->setText("대전");
    window->SearchBtn3->click();
    EXPECT_TRUE(window->plSearch3->isHidden());
    // Sorted by charge while the panel filtered.
    EXPECT_EQ(column(window->GBASE, "TRECODE", window->TruckLayout), QStringList({"T2", "T3"}));

    // The panel closed, the keyword (empty) applies again.
    window->ViewBtn->click();
    EXPECT_EQ(trucks(), QStringList({"T1", "T2", "T3"}));
    window->ETSBtn2->click();
    window->CloseSearchBtn2->click();
    EXPECT_TRUE(window->plSearch2->isHidden());
}

TEST_F(TruckWindow, EnterSearchesInAPanelAndEscapeClosesThePanelNeverTheWindow) {
    addTruck("T1", "START_POI = '대전 유성구'");
    addTruck("T2");
    open();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    window->ETSBtn1->click();
    window->START_POI->setFocus();
    window->START_POI->setText("대전");
    QTest::keyClick(window->START_POI, Qt::Key_Return);
    EXPECT_EQ(trucks(), QStringList({"T1"}));
    EXPECT_TRUE(window->plSearch1->isHidden());

    window->ETSBtn2->click();
    window->START_POI2->setFocus();
    QTest::keyClick(window->START_POI2, Qt::Key_Escape);
    EXPECT_TRUE(window->plSearch2->isHidden());
    EXPECT_TRUE(window->isVisible());

    window->AdvGlowButton9->click();
    ASSERT_TRUE(window->AdvPanel5->isVisible());
    QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(window->AdvPanel5->isVisible());

    window->GBASE->setCurrentCell(0, 0);
    window->TRANS_btn2->click();
    ASSERT_TRUE(window->plTRANS_INFO->isVisible()) << recorder->texts().join("|").toStdString();
    QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(window->plTRANS_INFO->isVisible());
    EXPECT_TRUE(window->isVisible());

    // With no panel in front, Escape does nothing, wherever the focus is; "닫기" closes.
    for (QWidget* focus :
         {static_cast<QWidget*>(window->GBASE), static_cast<QWidget*>(window->GBASE2),
          static_cast<QWidget*>(window->CSNAME)}) {
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_TRUE(window->isVisible()) << focus->objectName().toStdString();
    }
    window->CloseBtn->click();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(TruckWindow, ClickOnATruckShowsTheOrderItWasPostedFrom) {
    const qint64 order = addOrder("2026-12-13");
    addTruck("T1", QStringLiteral("SHCODE = '%1'").arg(order));
    addTruck("T2", "SHCODE = '999999'");
    open();
    const QStringList codes = column(window->GBASE, "TRECODE", window->TruckLayout);
    window->GBASE->setCurrentCell(static_cast<int>(codes.indexOf("T1")), 0);
    emit window->GBASE->cellClicked(window->GBASE->currentRow(), 0);
    ASSERT_EQ(window->RG1->rowCount(), 1);
    EXPECT_EQ(window->RG1->cell(0, ForwarderCargoModel::Number), QString::number(order));
    EXPECT_EQ(window->RG1->cell(0, ForwarderCargoModel::LoadPlace), "서울 강서구");
    EXPECT_EQ(window->RG1->model()->index(0, ForwarderCargoModel::Charge).data().toString(),
              "150,000");
    EXPECT_EQ(window->RG1->column(ForwarderCargoModel::Shipper).caption, "발주처(화주)");

    window->GBASE->setCurrentCell(static_cast<int>(codes.indexOf("T2")), 0);
    emit window->GBASE->cellClicked(window->GBASE->currentRow(), 0);
    EXPECT_EQ(window->RG1->rowCount(), 0);
}

// The order panel followed mouse clicks only: after Up or Down it still showed the order of the
// truck clicked before, beside the truck a command then acts on.
TEST_F(TruckWindow, TheOrderPanelFollowsTheCurrentTruckMovedByTheKeys) {
    const qint64 order = addOrder("2026-12-13");
    addTruck("T1", QStringLiteral("SHCODE = '%1'").arg(order));
    addTruck("T2", "SHCODE = '999999'");
    open();
    const QStringList codes = column(window->GBASE, "TRECODE", window->TruckLayout);
    const int withOrder = static_cast<int>(codes.indexOf("T1"));
    const int without = static_cast<int>(codes.indexOf("T2"));
    ASSERT_EQ(std::abs(withOrder - without), 1);
    window->GBASE->setFocus();
    window->GBASE->setCurrentCell(withOrder, 0);
    ASSERT_EQ(window->RG1->rowCount(), 1);
    EXPECT_EQ(window->RG1->cell(0, ForwarderCargoModel::Number), QString::number(order));
    QTest::keyClick(window->GBASE, without > withOrder ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(window->GBASE->currentRow(), without);
    EXPECT_EQ(window->RG1->rowCount(), 0);
    QTest::keyClick(window->GBASE, without > withOrder ? Qt::Key_Up : Qt::Key_Down);
    ASSERT_EQ(window->RG1->rowCount(), 1);
    EXPECT_EQ(window->RG1->cell(0, ForwarderCargoModel::Number), QString::number(order));
}

// "공차배차확정" on a truck posted from an order filled nothing of that order, though the
// order panel showed it, and the simple tab stored no unloading place.
TEST_F(TruckWindow, DispatchEntryOfAPostedTruckIsFilledFromItsOrder) {
    const qint64 order = addOrder("2026-12-13", "배차중", "C000000101",
                                  "WSD_QuitArea = '부산 강서구 녹산동', WSD_AMT = 230000");
    addTruck("T1", QStringLiteral("SHCODE = '%1'").arg(order));
    open();
    window->GBASE->setCurrentCell(0, 0);
    window->TRANS_btn2->click();
    DispatchEntryPanel* entry = window->plTRANS_INFO;
    ASSERT_TRUE(entry->isVisible()) << recorder->texts().join("|").toStdString();
    const std::pair<QLineEdit*, const char*> filled[] = {
        {entry->CUST_NAME2, "한빛물산"},           {entry->START_PIC_TEL, "02-1234-5678"},
        {entry->START_PIC_ADDRESS, "서울 강서구"}, {entry->CUST_NAME, "한빛물산"},
        {entry->CLSATEL1, "02-1234-5678"},         {entry->CLADDRESS1, "서울 강서구"},
        {entry->CLADDRESS2, "부산 강서구 녹산동"}};
    for (const auto& [field, text] : filled)
        EXPECT_EQ(field->text(), text) << field->objectName().toStdString();
    EXPECT_EQ(entry->TRANS_INFO2->toPlainText(), "파레트 10개");
    EXPECT_EQ(entry->TRANS_INFO->toPlainText(), "파레트 10개");
    EXPECT_EQ(entry->TRANS_AMT2->exactValue(), 230000);
    EXPECT_EQ(entry->TRANS_AMT->exactValue(), 230000);
    EXPECT_FALSE(entry->HasTypedEntry()) << "what the order filled is not typed";

    entry->Cargo_weight1->setExactValue(3000);
    entry->SaveBtn->click();
    EXPECT_FALSE(entry->isVisible()) << recorder->texts().join("|").toStdString();
    EXPECT_EQ(joined("Select END_POI || ';' || START_POI || ';' || TRANS_INFO From SH_DISPATCH"),
              "부산 강서구 녹산동;서울 강서구;파레트 10개");
    EXPECT_EQ(scalar("Select TRANS_AMT From SH_DISPATCH").toDouble(), 230000);

    // A truck of no order opens empty.
    addTruck("T2");
    window->ViewBtnClick();
    window->GBASE->setCurrentCell(
        static_cast<int>(column(window->GBASE, "TRECODE", window->TruckLayout).indexOf("T2")), 0);
    window->TRANS_btn2->click();
    ASSERT_TRUE(entry->isVisible());
    EXPECT_EQ(entry->CUST_NAME2->text(), "");
    EXPECT_EQ(entry->TRANS_AMT2->exactValue(), 0);
}

// "SMS" with a truck selected left the receivers empty.
TEST_F(TruckWindow, TextMessagePanelOffersTheSelectedOwnersTelephone) {
    addTruck("T1");
    addTruck("T2", "CLCODE = '0000114641'");
    open();
    const QStringList codes = column(window->GBASE, "TRECODE", window->TruckLayout);
    const std::pair<const char*, const char*> cases[] = {{"T1", "010-3000-2000"},
                                                         {"T2", "010-4000-3000"}};
    for (const auto& [truck, telephone] : cases) {
        SCOPED_TRACE(truck);
        window->GBASE->setCurrentCell(static_cast<int>(codes.indexOf(truck)), 0);
        window->AdvGlowButton9->click();
        EXPECT_EQ(window->AdvPanel5->memoRecvNum->toPlainText(), telephone);
        window->AdvPanel5->AdvGlowButton8Click();
    }
    // No truck listed: nobody to offer.
    execute("Delete From SH_TREINFO");
    window->ViewBtnClick();
    window->AdvGlowButton9->click();
    EXPECT_EQ(window->AdvPanel5->memoRecvNum->toPlainText(), "");
}

TEST_F(TruckWindow, DispatchEntryOpensForTheCurrentTruck) {
    addTruck("T1");
    addTruck("T2", "TRK_TON = '002'");
    open();
    EXPECT_TRUE(window->plTRANS_INFO->isHidden());
    const QStringList codes = column(window->GBASE, "TRECODE", window->TruckLayout);
    const int row = static_cast<int>(codes.indexOf("T2"));
    window->GBASE->setCurrentCell(row, 0);
    window->TRANS_btn2->click();
    EXPECT_FALSE(window->plTRANS_INFO->isHidden());
    EXPECT_EQ(window->plTRANS_INFO->Truck.TRECODE, "T2");
    EXPECT_EQ(window->plTRANS_INFO->Truck.ownerCode, "0000114640");
    EXPECT_EQ(window->plTRANS_INFO->Truck.tonnage,
              window->GBASE->displayText(row, window->TruckLayout.columnOf("TRK_TON")));
    EXPECT_FALSE(window->plTRANS_INFO->Truck.tonnage.isEmpty());
}

// A dispatch to a truck whose owner's load insurance had run out went through without a word:
// both commands now ask first, and the list shows the end date in red. An insurance that ends
// today still covers today.
TEST_F(TruckWindow, ExpiredInsuranceIsRedAndAsksBeforeTheDispatchEntryOpens) {
    execute("Update CLIENT set CLCAR_EDATE = '2026-12-12' Where CLCODE = '0000114640'");
    execute("Update CLIENT set CLCAR_EDATE = '20261213' Where CLCODE = '0000114641'");
    addTruck("EXPIRED");
    addTruck("EXPIRED_R", "RESPON_YN = 1");
    addTruck("TODAY", "CLCODE = '0000114641'");
    addTruck("TODAY_R", "CLCODE = '0000114641', RESPON_YN = 1");
    open();
    const QStringList codes = column(window->GBASE, "TRECODE", window->TruckLayout);
    const int endColumn = window->TruckLayout.columnOf("CLCAR_EDATE");
    const QString question = "적재물보험이 만료된 차량입니다(만료일 2026-12-12). 배차하시겠습니까?";

    const struct {
        const char* truck;
        bool asks;
    } cases[] = {{"EXPIRED", true}, {"EXPIRED_R", true}, {"TODAY", false}, {"TODAY_R", false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.truck);
        const int row = static_cast<int>(codes.indexOf(test.truck));
        ASSERT_GE(row, 0);
        CellStyle end, other;
        window->GBASE->cellPainter()(row, endColumn, end);
        window->GBASE->cellPainter()(row, window->TruckLayout.columnOf("CLCAR_NUMBER"), other);
        EXPECT_EQ(end.foreground, test.asks ? QColor(Qt::red) : QColor());
        EXPECT_EQ(other.foreground, QColor());

        PictureButton* command =
            QString(test.truck).endsWith("_R") ? window->DelBtn : window->TRANS_btn2;
        window->GBASE->setCurrentCell(row, 0);
        if (test.asks) {
            recorder->clear();
            recorder->answerNextQuestions({false});
            command->click();
            EXPECT_EQ(recorder->texts(), QStringList{question});
            EXPECT_TRUE(window->plTRANS_INFO->isHidden());
        }
        recorder->clear();
        recorder->answerNextQuestions({true});
        command->click();
        EXPECT_EQ(recorder->texts(), test.asks ? QStringList{question} : QStringList());
        EXPECT_FALSE(window->plTRANS_INFO->isHidden());
        EXPECT_EQ(window->plTRANS_INFO->Truck.TRECODE, test.truck);
        window->plTRANS_INFO->ClosePanel();
    }
    EXPECT_EQ(scalar("Select count(*) From SH_DISPATCH"), "0");
}

// The order panel kept showing the order of a truck clicked before a new search, while the
// first row of the new list stood selected.
TEST_F(TruckWindow, OrderPanelFollowsTheCurrentTruckAfterEverySearch) {
    const qint64 order = addOrder("2026-12-13");
    addTruck("T1", QStringLiteral("SHCODE = '%1', ACTIVE_DATE = '2026-12-13 10:20:00'").arg(order));
    addTruck("T2", "SHCODE = '999999', START_POI = '대전 유성구'");
    open();
    const auto shownOrder = [this] {
        return window->RG1->rowCount() == 0 ? QString()
                                            : window->RG1->cell(0, ForwarderCargoModel::Number);
    };
    ASSERT_EQ(column(window->GBASE, "TRECODE", window->TruckLayout).value(0), "T1");
    EXPECT_EQ(shownOrder(), QString::number(order)) << "the first row's order after showing";

    // Only the truck without an order is listed: the panel is empty.
    ASSERT_TRUE(window->CLSearch->selectValue("START_POI"));
    window->CSNAME->setText("대전");
    window->ViewBtn->click();
    ASSERT_EQ(trucks(), QStringList({"T2"}));
    EXPECT_EQ(shownOrder(), QString());

    // Clicked on the second truck, then searched again: the panel follows the first row.
    window->CSNAME->clear();
    window->ViewBtn->click();
    const QRect second = window->GBASE->visualRect(window->GBASE->model()->index(1, 0));
    QTest::mouseClick(window->GBASE->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(shownOrder(), QString());
    window->ViewBtn->click();
    EXPECT_EQ(window->GBASE->currentRow(), 0);
    EXPECT_EQ(shownOrder(), QString::number(order));
}

// "고정차량등록" searched the truck list again, and the selection and scroll jumped to row 1.
TEST_F(TruckWindow, AFixedVehicleRegistrationKeepsTheTruckSelectedAndInView) {
    for (int i = 0; i < 80; ++i)
        addTruck(QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0')),
                 QStringLiteral("ACTIVE_DATE = '2026-12-13 %1:%2:00'")
                     .arg(8 + i / 60, 2, 10, QLatin1Char('0'))
                     .arg(i % 60, 2, 10, QLatin1Char('0')));
    open();
    window->resize(1366, 768);
    QApplication::processEvents();
    Grid* list = window->GBASE;
    ASSERT_GT(list->verticalScrollBar()->maximum(), 20) << "the list must scroll";
    list->setCurrentCell(60, 2);
    const QString chosen = window->Trucks->row(60).value(TruckRow::TRECODE);
    recorder->answerNextQuestions({true});
    window->AdvGlowButton2Click();
    ASSERT_EQ(scalar("Select count(*) From USER_RELATION"), "1");
    EXPECT_EQ(window->Trucks->row(list->currentRow()).value(TruckRow::TRECODE), chosen);
    EXPECT_EQ(list->currentColumn(), 2);
    EXPECT_TRUE(list->viewport()->rect().intersects(list->visualRect(list->currentIndex())));
}

TEST_F(TruckWindow, TabLeavesTheTruckListAndCtrlTabMovesBetweenCells) {
    addTruck("T1");
    addTruck("T2");
    open();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->GBASE->setFocus();
    window->GBASE->setCurrentCell(0, 0);
    QTest::keyClick(window->GBASE, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(window->GBASE->currentColumn(), 1);
    EXPECT_TRUE(window->GBASE->hasFocus());
    QTest::keyClick(window->GBASE, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(window->GBASE->currentColumn(), 0);

    QTest::keyClick(window->GBASE, Qt::Key_Tab);
    EXPECT_FALSE(window->GBASE->hasFocus());
    EXPECT_EQ(window->GBASE->currentColumn(), 0) << "Tab does not walk the cells";
    EXPECT_EQ(window->GBASE->currentRow(), 0);
    window->GBASE2->setFocus();
    QTest::keyClick(window->GBASE2, Qt::Key_Tab);
    EXPECT_FALSE(window->GBASE2->hasFocus());
}

// The entry covers the list and used to drop everything typed on Escape.
TEST_F(TruckWindow, DispatchEntryNamesItsTruckAndAsksBeforeEscapeDiscardsWhatWasTyped) {
    addTruck("T1");
    open();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    DispatchEntryPanel* entry = window->plTRANS_INFO;
    window->TRANS_btn2->click();
    ASSERT_TRUE(entry->isVisible());
    const QString caption = entry->Caption->text();
    EXPECT_TRUE(caption.contains("경기91사5678")) << caption.toStdString();
    EXPECT_TRUE(caption.contains(entry->Truck.ownerName)) << caption.toStdString();
    EXPECT_FALSE(entry->Truck.ownerName.isEmpty());
    EXPECT_TRUE(caption.contains(entry->Truck.tonnage)) << caption.toStdString();

    TypeText(entry->CUST_NAME2, "한빛물산");
    recorder->answerNextQuestions({false});
    QTest::keyClick(entry->CUST_NAME2, Qt::Key_Escape);
    EXPECT_EQ(recorder->texts(), QStringList{DispatchEntryPanel::DiscardQuestion});
    EXPECT_TRUE(entry->isVisible());
    EXPECT_EQ(entry->CUST_NAME2->text(), "한빛물산");

    recorder->clear();
    recorder->answerNextQuestions({true});
    QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(recorder->texts(), QStringList{DispatchEntryPanel::DiscardQuestion});
    EXPECT_FALSE(entry->isVisible());
    EXPECT_TRUE(window->isVisible()) << "the window stays";

    // An amount typed is something typed too; an empty entry closes without a question.
    window->TRANS_btn2->click();
    QTest::mouseClick(entry->TRANS_AMT2->findChild<QLineEdit*>(), Qt::LeftButton);
    QTest::keyClicks(entry->TRANS_AMT2, "5");
    EXPECT_TRUE(entry->HasTypedEntry());
    window->TRANS_btn2->click();
    EXPECT_FALSE(entry->HasTypedEntry());
    recorder->clear();
    QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(recorder->texts().isEmpty());
    EXPECT_FALSE(entry->isVisible());
}

// Tab used to stay in "운송료", "수수료" and "화물중량", and a click before the 0 made 50000
// into 500000.
TEST_F(TruckWindow, AmountFieldsOfTheEntryTakeTypingAndTabLikeTheTextFields) {
    addTruck("T1");
    open();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    DispatchEntryPanel* entry = window->plTRANS_INFO;
    window->TRANS_btn2->click();
    ASSERT_TRUE(entry->isVisible());

    QTest::mouseClick(entry->TRANS_AMT2->findChild<QLineEdit*>(), Qt::LeftButton, {}, QPoint(3, 5));
    QTest::keyClicks(entry->TRANS_AMT2, "50000");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(entry->focusWidget(), entry->COMM_AMT2);
    EXPECT_EQ(entry->TRANS_AMT2->text(), "50,000");
    QTest::keyClicks(QApplication::focusWidget(), "3000");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(entry->focusWidget(), entry->TRANS_INFO2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(entry->focusWidget(), entry->COMM_AMT2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(entry->focusWidget(), entry->TRANS_AMT2);
    EXPECT_DOUBLE_EQ(entry->TRANS_AMT2->exactValue(), 50000);
    EXPECT_DOUBLE_EQ(entry->COMM_AMT2->exactValue(), 3000);

    entry->Cargo_weight1->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(entry->Cargo_weight1, "1200");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_NE(entry->focusWidget(), entry->Cargo_weight1);
    EXPECT_DOUBLE_EQ(entry->Cargo_weight1->exactValue(), 1200);
}

TEST_F(TruckWindow, LongTextsAreCutToTheirColumnsWithANotice) {
    addTruck("T1");
    open();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    DispatchEntryPanel* entry = window->plTRANS_INFO;
    window->TRANS_btn2->click();
    ASSERT_TRUE(entry->isVisible());
    EXPECT_TRUE(entry->lbNotice->text().isEmpty());

    const struct {
        QWidget* field;
        int length;
        const char* name;
    } cases[] = {
        {entry->TRANS_INFO2, 1000, "화물정보"},
        {entry->CUST_NAME2, 100, "발주처(화주)"},
        {entry->START_PIC_ADDRESS, 1000, "상차지 주소"},
        {entry->START_PIC_TEL, 20, "상차지 연락처"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        entry->lbNotice->clear();
        QGuiApplication::clipboard()->setText(QString(1200, u'가'));
        c.field->setFocus();
        QTest::keyClick(c.field, Qt::Key_V, Qt::ControlModifier);
        const QString text =
            c.field->property(c.field == entry->TRANS_INFO2 ? "plainText" : "text").toString();
        EXPECT_EQ(text.size(), c.length);
        EXPECT_TRUE(entry->lbNotice->text().contains(QString::fromUtf8(c.name)))
            << entry->lbNotice->text().toStdString();
    }
    // Within the length nothing is said.
    entry->lbNotice->clear();
    entry->CUST_NAME->setFocus();
    TypeText(entry->CUST_NAME, "대한상사");
    EXPECT_TRUE(entry->lbNotice->text().isEmpty());
}

// The tonnage field used to turn from "5톤" into "5" after the first "차주전송".
TEST_F(TruckWindow, ARefusedSendKeepsTheTonnageText) {
    addTruck("T1");
    open();
    DispatchEntryPanel* entry = window->plTRANS_INFO;
    window->TRANS_btn2->click();
    const QString tonnage = entry->CLCAR_TON1->text();
    ASSERT_TRUE(tonnage.endsWith("톤")) << tonnage.toStdString();
    QTest::mouseClick(entry->SaveBtn, Qt::LeftButton);
    EXPECT_EQ(recorder->texts(), QStringList{DispatchMessages::NoWeight});
    EXPECT_TRUE(entry->isVisible());
    EXPECT_EQ(entry->CLCAR_TON1->text(), tonnage);
    EXPECT_EQ(entry->CLCAR_TON2->text(), tonnage);
}

TEST_F(TruckWindow, StateMenuOffersOnlyTheAllowedMovesAndKeepsTheChangedDispatchSelected) {
    addDispatch("D1", "2026-12-13 09:00:00");
    addDispatch("D2", "2026-12-13 09:10:00", "STATUS = '60'");
    addDispatch("D3", "2026-12-13 09:20:00", "STATUS = '90'");
    addDispatch("D4", "2026-12-13 09:30:00", "STATUS = '99'");
    addDispatch("D5", "2026-12-13 09:40:00");
    open();
    ASSERT_EQ(window->GBASE2->rowCount(), 5);
    const auto rowOf = [this](const QString& dpid) {
        for (int row = 0; row < window->GBASE2->rowCount(); ++row)
            if (window->History->row(row).DPID == dpid)
                return row;
        return -1;
    };
    const auto rightClick = [this](int row) {
        const QRect cell = window->GBASE2->visualRect(window->GBASE2->model()->index(row, 0));
        emit window->GBASE2->customContextMenuRequested(cell.center());
        window->PopupMenu1->hide();
    };
    const struct {
        const char* dpid;
        bool cancel, start, complete;
    } offers[] = {{"D1", true, true, false},
                  {"D2", true, false, true},
                  {"D3", false, false, false},
                  {"D4", false, false, false}};
    for (const auto& offer : offers) {
        SCOPED_TRACE(offer.dpid);
        rightClick(rowOf(offer.dpid));
        EXPECT_EQ(window->StateCancelItem->isVisible(), offer.cancel);
        EXPECT_EQ(window->StateStartItem->isVisible(), offer.start);
        EXPECT_EQ(window->StateCompleteItem->isVisible(), offer.complete);
    }

    // A refused move says why and asks nothing.
    window->GBASE2->setCurrentCell(rowOf("D3"), 0);
    recorder->clear();
    window->TRANS_btn3->click();
    EXPECT_EQ(recorder->texts(), QStringList{DispatchHistory::RefusedMove("90", "99")});
    EXPECT_EQ(dispatchState("D3"), "90");
    window->GBASE2->setCurrentCell(rowOf("D4"), 0);
    recorder->clear();
    window->ChangeDispatchState("60");
    EXPECT_EQ(recorder->texts(), QStringList{DispatchHistory::RefusedMove("99", "60")});
    EXPECT_EQ(dispatchState("D4"), "99");

    // The changed dispatch stays selected after the list is read again.
    window->GBASE2->setCurrentCell(rowOf("D5"), 0);
    recorder->answerNextQuestions({true});
    window->StateStartItem->trigger();
    EXPECT_EQ(dispatchState("D5"), "60");
    ASSERT_GE(window->GBASE2->currentRow(), 0);
    EXPECT_EQ(window->History->row(window->GBASE2->currentRow()).DPID, "D5");
    EXPECT_EQ(scalar("Select START_DATE From SH_DISPATCH Where DPID = 'D5'"),
              "2026-12-13 10:30:00");
}

// Several dispatches by mouse and keys: a click on a title sorts the history (again: the other
// way), Shift with an arrow and Ctrl with a click select several rows, the state menu offers
// only the moves every selected row allows, the change runs for all of them at once and lists
// the one another user moved meanwhile, and "엑셀" writes the selected rows alone.
TEST_F(TruckWindow, SelectedDispatchesChangeStateTogetherAndGoToAWorkbookAlone) {
    addDispatch("D4", "2026-12-13 09:30:00");
    addDispatch("D2", "2026-12-13 09:10:00", "STATUS = '60'");
    addDispatch("D1", "2026-12-13 09:00:00");
    addDispatch("D3", "2026-12-13 09:20:00");
    open();
    window->resize(1366, 768);
    QApplication::processEvents();
    Grid* history = window->GBASE2;
    ASSERT_EQ(history->rowCount(), 4);
    const auto listed = [&] {
        QStringList keys;
        for (int row = 0; row < history->rowCount(); ++row)
            keys.append(window->History->row(row).DPID);
        return keys;
    };
    const int created = window->History->columnOf("WS_NEWDATE");
    const auto clickTitle = [&] {
        history->scrollTo(history->model()->index(0, created));
        QHeaderView* titles = history->horizontalHeader();
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(created) + 10, 5));
    };
    clickTitle();
    EXPECT_EQ(listed(), QStringList({"D1", "D2", "D3", "D4"}));
    clickTitle();
    EXPECT_EQ(listed(), QStringList({"D4", "D3", "D2", "D1"}));
    clickTitle();
    ASSERT_EQ(listed(), QStringList({"D1", "D2", "D3", "D4"}));

    history->scrollTo(history->model()->index(0, 0));
    const auto centre = [&](int row) {
        return history->visualRect(history->model()->index(row, 0)).center();
    };
    QTest::mouseClick(history->viewport(), Qt::LeftButton, {}, centre(0));
    QTest::keyClick(history, Qt::Key_Down, Qt::ShiftModifier);
    QTest::mouseClick(history->viewport(), Qt::LeftButton, Qt::ControlModifier, centre(3));
    ASSERT_EQ(window->History->keys(history->selectedRows()), QStringList({"D1", "D2", "D4"}));

    // "50", "60" and "50" share one move: the cancel. The right click keeps the selection.
    emit history->customContextMenuRequested(centre(1));
    window->PopupMenu1->hide();
    EXPECT_TRUE(window->StateCancelItem->isVisible());
    EXPECT_FALSE(window->StateStartItem->isVisible());
    EXPECT_FALSE(window->StateCompleteItem->isVisible());
    EXPECT_EQ(history->selectedRows().size(), 3u);

    execute("Update SH_DISPATCH set STATUS = '60' Where DPID = 'D4'"); // another user
    recorder->answerNextQuestions({true});
    window->StateCancelItem->trigger();
    ASSERT_EQ(recorder->texts().size(), 2);
    EXPECT_EQ(recorder->texts()[0],
              "선택한 배차 3건의 배차상태를 [배차취소](으)로 변경하시겠습니까?");
    EXPECT_EQ(recorder->texts()[1],
              "2건을 변경했습니다. 다음 1건은 변경하지 못했습니다.\r[D4] " +
                  QString(DispatchHistory::ChangedMeanwhile).replace(u'\r', u' '));
    EXPECT_EQ(joined("Select DPID || STATUS From SH_DISPATCH Order by DPID"),
              "D199|D299|D350|D460");
    // The list was read again, sorted as the user had it, the first of them current and all
    // three still selected (only the first of them stayed so).
    EXPECT_EQ(listed(), QStringList({"D1", "D2", "D3", "D4"}));
    EXPECT_EQ(history->currentRow(), 0);
    EXPECT_EQ(window->History->keys(history->selectedRows()), QStringList({"D1", "D2", "D4"}));

    QTest::mouseClick(history->viewport(), Qt::LeftButton, {}, centre(0));
    QTest::mouseClick(history->viewport(), Qt::LeftButton, Qt::ControlModifier, centre(2));
    ASSERT_EQ(window->History->keys(history->selectedRows()), QStringList({"D1", "D3"}));
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    QStringList shown;
    window->RealExcel1 =
        GridExporter(scratch.path() + "/out", [&shown](const QString& path) { shown << path; });
    window->AdvGlowButton4->click();
    ASSERT_EQ(shown.size(), 1);
    const QJsonArray sheet = WorkbookRows(shown[0]);
    ASSERT_EQ(sheet.size(), 4) << "the title, the headers and the two selected rows";
    const qsizetype column = sheet[1].toArray().toVariantList().indexOf("최초등록일시");
    ASSERT_GE(column, 0);
    EXPECT_EQ(sheet[2].toArray()[column].toString(), "12-13 09:00");
    EXPECT_EQ(sheet[3].toArray()[column].toString(), "12-13 09:20");
}

// A double click or Enter on a truck opens "공차배차확정" for it; the list's commands that need a
// row wait for one.
TEST_F(TruckWindow, EnterOrADoubleClickOnATruckOpensTheDispatchEntryForIt) {
    execute("Delete From SH_DISPATCH");
    open();
    ASSERT_EQ(window->GBASE->rowCount(), 0);
    for (PictureButton* command : {window->TRANS_btn2, window->DelBtn, window->AdvGlowButton2,
                                   window->TRANS_btn3, window->PaperBtn, window->AdvGlowButton1})
        EXPECT_FALSE(command->isEnabled()) << command->text().toStdString();

    addTruck("T1");
    addTruck("T2", "CLCODE = '0000114641'");
    window->ViewBtn->click();
    ASSERT_EQ(window->GBASE->rowCount(), 2);
    for (PictureButton* command : {window->TRANS_btn2, window->DelBtn, window->AdvGlowButton2})
        EXPECT_TRUE(command->isEnabled()) << command->text().toStdString();

    Grid* list = window->GBASE;
    const int row = window->Trucks->rowOf("T2");
    const QPoint cell = list->visualRect(list->model()->index(row, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell);
    ASSERT_TRUE(window->plTRANS_INFO->isVisible());
    EXPECT_EQ(window->plTRANS_INFO->Truck.TRECODE, "T2");
    window->plTRANS_INFO->hide();

    list->setFocus();
    list->setCurrentCell(window->Trucks->rowOf("T1"), 0);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(window->plTRANS_INFO->isVisible());
    EXPECT_EQ(window->plTRANS_INFO->Truck.TRECODE, "T1");
}

TEST_F(TruckWindow, FixedVehicleCommandNarrowsTheListToTheFixedOwners) {
    addTruck("T1");
    addTruck("T2", "CLCODE = '0000999999'");
    keepFixed("0000114640");
    open();
    // Shown: the fixed list is loaded, then every truck is listed.
    EXPECT_EQ(window->FixedPanel->FixedGrid->rowCount(), 1);
    EXPECT_EQ(trucks(), QStringList({"T1", "T2"}));
    window->FixedOpenBtn->click();
    EXPECT_EQ(trucks(), QStringList({"T1"}));
    EXPECT_EQ(window->cnt->text(), "건수(1)건");
    window->ViewBtn->click();
    EXPECT_EQ(trucks(), QStringList({"T1", "T2"}));
}

TEST_F(TruckWindow, FoldLabelsHideAndShowTheirPanels) {
    open();
    window->lbUPDOWN1->click();
    EXPECT_TRUE(window->plTOP->isHidden());
    EXPECT_EQ(window->lbUPDOWN1->text(), "+ 열기");
    window->lbUPDOWN1->click();
    EXPECT_FALSE(window->plTOP->isHidden());
    EXPECT_EQ(window->lbUPDOWN1->text(), "- 접기");
    window->lbUPDOWN2->click();
    EXPECT_TRUE(window->plDISPATCH->isHidden());
    EXPECT_FALSE(window->plUPDATE2->isHidden());
    EXPECT_EQ(window->lbUPDOWN2->text(), "+ 열기");
}

TEST_F(TruckWindow, HistorySearchFiltersByDayCarAndState) {
    addDispatch("D1", "2026-12-13 23:59:59");
    addDispatch("D2", "2026-12-13 08:00:00", "STATUS = '99', CAR_NO = '서울 12가3456'");
    addDispatch("D3", "2026-12-12 09:00:00");
    open();
    EXPECT_EQ(dispatches(), QStringList({"D1", "D2"}));
    EXPECT_EQ(window->lb_DISCnt->text(), "건수(2)");
    const int date = window->DispatchLayout.columnOf("DISPATCH_DATE");
    EXPECT_EQ(window->GBASE2->cell(0, date), "12-13");

    window->S99->setChecked(true);
    window->ViewBtn2->click();
    EXPECT_EQ(dispatches(), QStringList({"D2"}));
    window->SALL->setChecked(true);
    window->sCAR_NO->setText(" ");
    window->ViewBtn2->click();
    EXPECT_EQ(dispatches(), QStringList({"D2"}));
    window->Gdate1->setDateText("2026-12-12");
    window->sCAR_NO->clear();
    window->ViewBtn2->click();
    EXPECT_EQ(dispatches(), QStringList({"D1", "D2", "D3"}));
    EXPECT_EQ(window->lb_DISCnt->text(), "건수(3)");
}

TEST_F(TruckWindow, StateChangesAskFirstAndRefuseAStateMovedMeanwhile) {
    addDispatch("D1", "2026-12-13 09:00:00");
    open();
    ASSERT_EQ(window->GBASE2->rowCount(), 1);
    window->GBASE2->setCurrentCell(0, 0);

    recorder->answerNextQuestions({false});
    window->StateStartItem->trigger();
    EXPECT_EQ(dispatchState("D1"), "50");

    recorder->answerNextQuestions({true});
    window->StateStartItem->trigger();
    EXPECT_EQ(dispatchState("D1"), "60");
    EXPECT_EQ(scalar("Select WS_EDTUSER From SH_DISPATCH Where DPID = 'D1'"), "dispatcher1");
    ASSERT_EQ(window->GBASE2->rowCount(), 1);
    EXPECT_EQ(window->History->row(0).STATUS, "60");

    // Another user completes the trip; the list still shows "운행시작".
    execute("Update SH_DISPATCH set STATUS = '90' Where DPID = 'D1'");
    recorder->clear();
    recorder->answerNextQuestions({true});
    window->GBASE2->setCurrentCell(0, 0);
    window->TRANS_btn3->click();
    EXPECT_EQ(dispatchState("D1"), "90");
    EXPECT_TRUE(recorder->texts().contains(DispatchHistory::ChangedMeanwhile));
    // The list was read again and shows the state that won.
    EXPECT_EQ(window->History->row(0).STATUS, "90");
}

TEST_F(TruckWindow, ReceiptIsReceivedForACompletedTripTakenBackAfterAskingAndListedOutstanding) {
    const QString completed = "ACC_TYPE = '001', STATUS = '90', ";
    addDispatch("DONE", "2026-12-13 09:00:00", completed + "FINISH_DATE = '2026-12-10 17:00:00'");
    addDispatch("DRIVING", "2026-12-13 09:10:00", "STATUS = '60', ACC_TYPE = '001'");
    addDispatch("LAST_MONTH", "2026-11-20 09:00:00",
                completed + "FINISH_DATE = '2026-11-21 18:00:00'");
    open();
    // The receipt controls first made the window 1,463 pixels wide at the least, wider than a
    // 1366 screen, with the history's commands off its right edge.
    EXPECT_LE(window->minimumSizeHint().width(), 1366);
    ASSERT_EQ(dispatches(), QStringList({"DONE", "DRIVING"}));
    const auto rowOf = [this](const QString& dpid) {
        for (int row = 0; row < window->GBASE2->rowCount(); ++row)
            if (window->History->row(row).DPID == dpid)
                return row;
        return -1;
    };
    const auto received = [this] {
        return scalar("Select RECEIVE_YN || '|' || coalesce(RECEIVE_DATE, '') || '|' || "
                      "WS_EDTUSER From SH_DISPATCH Where DPID = 'DONE'");
    };
    const auto offered = [this](int row) {
        const QRect cell = window->GBASE2->visualRect(window->GBASE2->model()->index(row, 0));
        emit window->GBASE2->customContextMenuRequested(cell.center());
        window->PopupMenu1->hide();
        return std::pair{window->ReceiveItem->isVisible(), window->ReceiveCancelItem->isVisible()};
    };
    EXPECT_EQ(offered(rowOf("DRIVING")), std::pair(false, false));
    EXPECT_EQ(offered(rowOf("DONE")), std::pair(true, false));
    EXPECT_EQ(window->GBASE2->cell(rowOf("DONE"),
                                   window->History->column(DispatchHistoryModel::DaysOutstanding)),
              "3일");

    // A trip still on the road is refused with the reason.
    window->GBASE2->setCurrentCell(rowOf("DRIVING"), 0);
    recorder->clear();
    window->ReceiveBtn->click();
    EXPECT_EQ(recorder->texts(), QStringList{DispatchHistory::ReceiptRefusedForState("60")});
    EXPECT_EQ(scalar("Select RECEIVE_YN From SH_DISPATCH Where DPID = 'DRIVING'"), "N");

    window->GBASE2->setCurrentCell(rowOf("DONE"), 0);
    recorder->clear();
    window->ReceiveItem->trigger();
    EXPECT_TRUE(recorder->texts().isEmpty()) << recorder->texts().join("|").toStdString();
    EXPECT_EQ(received(), "Y|2026-12-13 10:30:00|dispatcher1");
    const int done = rowOf("DONE");
    ASSERT_EQ(window->GBASE2->currentRow(), done);
    EXPECT_EQ(
        window->GBASE2->cell(done, window->History->column(DispatchHistoryModel::ReceiptDate)),
        "2026-12-13 10:30");
    EXPECT_EQ(
        window->GBASE2->cell(done, window->History->column(DispatchHistoryModel::DaysOutstanding)),
        "");
    EXPECT_EQ(offered(done), std::pair(false, true));

    // Taking it back asks; Cancel keeps it.
    recorder->answerNextQuestions({false});
    window->ReceiveCancelBtn->click();
    EXPECT_EQ(received(), "Y|2026-12-13 10:30:00|dispatcher1");
    recorder->answerNextQuestions({true});
    window->ReceiveCancelItem->trigger();
    EXPECT_EQ(received(), "N||dispatcher1");
    EXPECT_EQ(window->GBASE2->cell(rowOf("DONE"),
                                   window->History->column(DispatchHistoryModel::ReceiptDate)),
              "");

    // The outstanding list takes no notice of the range: last month's trip is in it, first.
    window->SRECEIPT->setChecked(true);
    EXPECT_FALSE(window->Gdate1->isEnabled());
    window->ViewBtn2->click();
    ASSERT_EQ(window->GBASE2->rowCount(), 2);
    EXPECT_EQ(window->History->row(0).DPID, "LAST_MONTH");
    EXPECT_EQ(
        window->GBASE2->cell(0, window->History->column(DispatchHistoryModel::DaysOutstanding)),
        "22일");
    EXPECT_EQ(window->History->row(1).DPID, "DONE");
    EXPECT_EQ(window->lb_DISCnt->text(), "건수(2)");
}

TEST_F(TruckWindow, CopyMenuPutsTheDriversDataOnTheClipboard) {
    addDispatch("D1", "2026-12-13 09:00:00", "DRV_TEL = ''");
    open();
    ASSERT_EQ(window->GBASE2->rowCount(), 1);
    const QString name = window->GBASE2->cell(0, window->DispatchLayout.columnOf("DRIVER_NM"));
    const QString business = window->GBASE2->cell(0, window->DispatchLayout.columnOf("CLSAUPNO"));
    QClipboard* clipboard = QGuiApplication::clipboard();

    const struct {
        QAction* entry;
        QString text;
    } cases[] = {
        {window->CopyNameItem, name},
        {window->CopyCarNumberItem, "경기91사5678"},
        {window->CopyNameCarTelephoneItem, name + " 경기91사5678 "},
        {window->CopyCarNameTelephoneItem, "경기91사5678 " + name + " "},
        {window->CopyBusinessNumberItem, business},
    };
    for (const auto& copy : cases) {
        clipboard->setText("이전 내용");
        copy.entry->trigger();
        EXPECT_EQ(clipboard->text(), copy.text) << copy.entry->text().toStdString();
    }
    EXPECT_FALSE(window->CopyTelephoneItem->isVisible());

    // An empty list leaves the clipboard alone.
    window->sCAR_NO->setText("없는차량");
    window->ViewBtn2->click();
    ASSERT_EQ(window->GBASE2->rowCount(), 0);
    clipboard->setText("이전 내용");
    window->CopyNameCarTelephoneItem->trigger();
    EXPECT_EQ(clipboard->text(), "이전 내용");
}

// Both lists go to workbooks named after them, their amounts (kept in the lists as shown,
// "1,234,567.5") as numbers with thousands separators, as the order lists write theirs.
TEST_F(TruckWindow, ExcelWritesBothListsWithAmountsAsNumbers) {
    if (TestsRunOnPostgres())
        GTEST_SKIP() << "a server's AMOUNT holds whole numbers; the case shows a fraction";
    addTruck("T1", "AMOUNT = 1234567.5");
    addDispatch("D1", "2026-12-13 09:00:00");
    open();
    window->ViewBtn2->click();
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    QStringList shown;
    window->RealExcel1 =
        GridExporter(scratch.path() + "/out", [&shown](const QString& path) { shown << path; });
    window->ExcelBtn->click();
    window->AdvGlowButton4->click();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(recorder->texts().isEmpty()) << recorder->texts().join("|").toStdString();
    const struct {
        const char* name;
        QList<QPair<QString, double>> amounts; // header and value of the first row
    } workbooks[] = {
        {"주선사공차정보배차_20261213_103000.xlsx", {{"희망운임", 1234567.5}}},
        {"배차내역_20261213_103000.xlsx", {{"운송료", 150000}, {"수수료", 5000}}},
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(workbooks[i].name);
        EXPECT_EQ(QFileInfo(shown[i]).fileName(), QString::fromUtf8(workbooks[i].name));
        const QJsonArray sheet = WorkbookRows(shown[i]);
        ASSERT_EQ(sheet.size(), 3);
        const QJsonArray headers = sheet[1].toArray();
        const QJsonArray values = sheet[2].toArray();
        for (const auto& [header, value] : workbooks[i].amounts) {
            const qsizetype column = headers.toVariantList().indexOf(header);
            ASSERT_GE(column, 0) << header.toStdString();
            EXPECT_TRUE(values[column].isDouble()) << header.toStdString();
            EXPECT_EQ(values[column].toDouble(), value) << header.toStdString();
        }
    }
}

} // namespace
