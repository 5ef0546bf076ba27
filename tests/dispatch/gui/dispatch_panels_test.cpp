// The dispatch entry, fixed-vehicle and text-message panels of the forwarder truck window,
// offscreen, on the embedded demo store.
#include "dispatch/dispatch_entry.h"
#include "dispatch/dispatch_store.h"
#include "dispatch/gui/billing_client_dialog.h"
#include "dispatch/gui/dispatch_entry_panel.h"
#include "dispatch/gui/fixed_vehicles_panel.h"
#include "dispatch/search_fixture.h"
#include "dispatch/text_messages.h"
#include "ui/clock.h"
#include "ui/currency_edit.h"
#include "ui/grid.h"
#include "ui/picture_button.h"

#include <QApplication>
#include <QDir>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

const DispatchTruck kOrdinary{"TRE01", "0000114640", "경기91사5678", "5톤", false, "박기사", "",
                              ""};
const DispatchTruck kResponsible{
    "TRE02", "0000114641", "부산85아4321", "추레라", true, "최기사", "", ""};

// A stand-in for the truck window: 1366 x 768 with the panels over it and the truck list's
// current row as the test sets it.
class PanelFixture : public SearchFixture {
protected:
    void SetUp() override {
        SearchFixture::SetUp();
        addTruck(kOrdinary.TRECODE);
        addTruck(kResponsible.TRECODE, "CLCODE = '0000114641', RESPON_YN = 1");
        host = std::make_unique<QWidget>();
        host->resize(1366, 768);
        entry = new DispatchEntryPanel(host.get());
        entry->move(10, 40);
        entry->CurrentTruck = [this] { return current; };
        fixedPanel = new FixedVehiclesPanel(host.get());
        fixedPanel->setGeometry(1100, 40, 250, 700);
        messages = new TextMessagePanel(host.get());
        messages->move(300, 100);
        host->show();
    }
    void TearDown() override {
        host.reset();
        Clock::Release();
        SearchFixture::TearDown();
    }

    QString lastText() const {
        return recorder->shown().isEmpty() ? QString() : recorder->shown().last().text;
    }
    // A simple-tab entry that passes every check.
    void fillGoodEntry() {
        entry->CUST_NAME2->setText("한빛물산");
        entry->START_PIC_TITLE->setText("한빛창고");
        entry->START_PIC_NAME->setText("최과장");
        entry->START_PIC_TEL->setText("02-1234-5679");
        entry->START_PIC_ADDRESS->setText("서울 강서구");
        entry->TRANS_INFO2->setPlainText("파레트 10개");
        entry->TRANS_AMT2->setValue(150000);
        entry->COMM_AMT2->setValue(5000);
        entry->Cargo_weight1->setValue(3000);
    }
    std::optional<DispatchRecord> onlyDispatch() {
        if (scalar("Select count(*) From SH_DISPATCH") != "1")
            return std::nullopt;
        return DispatchStore(dm->ZQuery1).load(scalar("Select DPID From SH_DISPATCH"));
    }

    std::unique_ptr<QWidget> host;
    DispatchEntryPanel* entry = nullptr;
    FixedVehiclesPanel* fixedPanel = nullptr;
    TextMessagePanel* messages = nullptr;
    std::optional<DispatchTruck> current;
};

TEST_F(PanelFixture, CommandsOpenThePanelOnlyForTheMatchingKind) {
    struct Case {
        const char* name;
        std::optional<DispatchTruck> truck;
        bool responsibilityCommand;
        bool opens;
        QString message;
    };
    const Case cases[] = {
        {"empty list, ordinary", std::nullopt, false, false, DispatchMessages::NoData},
        {"empty list, responsibility", std::nullopt, true, false, DispatchMessages::NoData},
        {"responsibility truck, ordinary", kResponsible, false, false,
         DispatchMessages::UseResponsibility},
        {"ordinary truck, responsibility", kOrdinary, true, false, DispatchMessages::UseOrdinary},
        {"ordinary truck, ordinary", kOrdinary, false, true, QString()},
        {"responsibility truck, responsibility", kResponsible, true, true, QString()},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        entry->ClosePanel();
        recorder->clear();
        current = test.truck;
        if (test.responsibilityCommand)
            entry->DelBtnClick();
        else
            entry->TRANS_btn2Click();
        EXPECT_EQ(entry->isVisible(), test.opens);
        EXPECT_EQ(entry->Timer1->isActive(), test.opens);
        EXPECT_EQ(lastText(), test.message);
        if (test.opens) {
            EXPECT_EQ(entry->Caption->text(), DispatchEntryPanel::CaptionFor(*test.truck));
        }
    }
}

TEST_F(PanelFixture, OpeningResetsTheFieldsAndTakesTheTruck) {
    current = kOrdinary;
    entry->TRANS_btn2Click();
    fillGoodEntry();
    entry->PControl->setCurrentIndex(1);
    entry->CLSANGHO2->setText("부산상사");
    entry->TRANS_INFO->setPlainText("철근");
    entry->ACC_TYPE1_001->setChecked(true);
    entry->ACC_TYPE2_001->setChecked(true);

    current = kResponsible;
    entry->DelBtnClick();
    EXPECT_EQ(entry->PControl->currentIndex(), 0);
    for (QLineEdit* edit : {entry->CUST_NAME2, entry->START_PIC_TITLE, entry->CLSANGHO2})
        EXPECT_TRUE(edit->text().isEmpty()) << edit->objectName().toStdString();
    EXPECT_TRUE(entry->TRANS_INFO2->toPlainText().isEmpty());
    EXPECT_TRUE(entry->TRANS_INFO->toPlainText().isEmpty());
    EXPECT_EQ(entry->TRANS_AMT2->exactValue(), 0);
    EXPECT_EQ(entry->Cargo_weight1->exactValue(), 0);
    EXPECT_TRUE(entry->ACC_TYPE2_002->isChecked());
    // The detailed tab's payment method keeps its last choice.
    EXPECT_TRUE(entry->ACC_TYPE1_001->isChecked());
    EXPECT_EQ(entry->CLCAR_TON1->text(), "추레라");
    EXPECT_EQ(entry->CLCAR_TON2->text(), "추레라");
    EXPECT_EQ(entry->CAR_NO->text(), "부산85아4321");
    // The caption names the truck the entry is for, as the list it covers showed it.
    EXPECT_EQ(entry->Caption->text(),
              "배차/화물정보 입력  -  차량 부산85아4321 / 차주 최기사 / 추레라");
    EXPECT_EQ(host->focusWidget(), entry->CUST_NAME2);
    EXPECT_EQ(entry->lbStatus->text(), DispatchCountdown::StatusText);
    EXPECT_EQ(entry->VrCounter1->intValue(), DispatchCountdown::Seconds);
}

TEST_F(PanelFixture, GoodSaveWritesTheTruckThePanelWasOpenedFor) {
    current = kOrdinary;
    entry->TRANS_btn2Click();
    fillGoodEntry();
    QSignalSpy dispatched(entry, &DispatchEntryPanel::dispatched);
    // Another truck becomes the current row while the panel is open.
    current = kResponsible;
    entry->SaveBtn->click();

    EXPECT_TRUE(recorder->shown().isEmpty()) << lastText().toStdString();
    EXPECT_FALSE(entry->isVisible());
    EXPECT_FALSE(entry->Timer1->isActive());
    EXPECT_EQ(dispatched.count(), 1);
    EXPECT_EQ(entry->CLCAR_TON1->text(), "5톤");
    const std::optional<DispatchRecord> written = onlyDispatch();
    ASSERT_TRUE(written);
    EXPECT_EQ(written->TRECODE, "TRE01");
    EXPECT_EQ(written->DRV_CLCODE, "0000114640");
    EXPECT_EQ(written->STATUS, DispatchRecord::Confirmed);
    EXPECT_EQ(written->TRANS_INFO, "파레트 10개");
    EXPECT_EQ(written->START_PIC_TITLE, "한빛창고");
    EXPECT_EQ(written->CUST_NAME, "한빛물산");
    EXPECT_EQ(written->TRANS_AMT, 150000);
    EXPECT_EQ(written->COMM_AMT, 5000);
    EXPECT_EQ(written->ACC_TYPE, DispatchRecord::PayOnDelivery);
    EXPECT_FALSE(written->RESPON_YN);
    EXPECT_TRUE(written->DPID.startsWith("SDIS"));
    EXPECT_TRUE(written->DPID.endsWith("01"));
    // The logged-in user wrote it.
    EXPECT_EQ(QStringList({written->USERNAME, written->WS_NEWUSER, written->WS_EDTUSER}),
              QStringList({"dispatcher1", "dispatcher1", "dispatcher1"}));
}

// A truck whose owner's load insurance ended yesterday: Cancel leaves nothing open and writes
// nothing; OK opens the entry and the dispatch is written as any other.
TEST_F(PanelFixture, ExpiredInsuranceDispatchesOnlyAfterOk) {
    Clock::Fix(QDateTime(QDate(2026, 12, 13), QTime(10, 30, 0)));
    current = kOrdinary;
    current->insuranceEnd = "2026-12-12";
    recorder->answerNextQuestions({false});
    entry->TRANS_btn2Click();
    ASSERT_EQ(recorder->shown().size(), 1);
    EXPECT_EQ(recorder->shown().first().kind, Messages::Kind::Question);
    EXPECT_FALSE(entry->isVisible());
    EXPECT_FALSE(entry->Timer1->isActive());

    recorder->clear();
    recorder->answerNextQuestions({true});
    entry->TRANS_btn2Click();
    ASSERT_TRUE(entry->isVisible());
    fillGoodEntry();
    entry->SaveBtn->click();
    EXPECT_FALSE(entry->isVisible());
    const std::optional<DispatchRecord> written = onlyDispatch();
    ASSERT_TRUE(written);
    EXPECT_EQ(written->TRECODE, "TRE01");
}

// A dispatched truck stayed dispatchable on the same workstation, silently: a whole one is now
// refused when the entry would open, naming the load it carries; a shared one asks at "차주전송",
// and a cancelled question writes nothing and keeps the entry.
TEST_F(PanelFixture, DispatchedTruckIsRefusedOrAsksBeforeAnotherLoad) {
    current = kOrdinary;
    entry->TRANS_btn2Click();
    fillGoodEntry();
    entry->SaveBtn->click();
    const std::optional<DispatchRecord> first = onlyDispatch();
    ASSERT_TRUE(first);
    recorder->clear();
    entry->TRANS_btn2Click();
    EXPECT_FALSE(entry->isVisible());
    EXPECT_EQ(recorder->texts(), QStringList{DispatchMessages::TruckHeld(
                                     "[" + first->DPID + "] 배차확정 - 한빛물산 / 파레트 10개")});

    execute("Update SH_TREINFO set MIX_TYPE = '002' Where TRECODE = 'TRE01'");
    recorder->clear();
    entry->TRANS_btn2Click();
    ASSERT_TRUE(entry->isVisible());
    fillGoodEntry();
    entry->TRANS_INFO2->setPlainText("상자 3개");
    recorder->answerNextQuestions({false});
    entry->SaveBtn->click();
    ASSERT_EQ(recorder->shown().size(), 1);
    EXPECT_EQ(recorder->shown().first().kind, Messages::Kind::Question);
    EXPECT_TRUE(recorder->shown().first().text.contains("[" + first->DPID + "] 배차확정"));
    EXPECT_TRUE(entry->isVisible());
    EXPECT_EQ(entry->TRANS_INFO2->toPlainText(), "상자 3개");
    EXPECT_EQ(scalar("Select count(*) From SH_DISPATCH"), "1");

    recorder->answerNextQuestions({true});
    entry->SaveBtn->click();
    EXPECT_FALSE(entry->isVisible());
    EXPECT_EQ(joined("Select TRANS_INFO From SH_DISPATCH Order by ZEVNUM"), "파레트 10개|상자 3개");
}

// RESPON_YN used to come from the last command pressed: a refused "책임배차확정" made an
// ordinary truck's dispatch a responsibility dispatch, and a refused "공차배차확정" the reverse.
TEST_F(PanelFixture, RefusedPressLeavesTheResponsibilityOfTheTruckTheEntryIsFor) {
    const struct {
        const char* name;
        DispatchTruck opened;
        bool refusedCommandIsResponsibility;
        QString refusal;
    } cases[] = {
        {"ordinary truck, then a refused 책임배차확정", kOrdinary, true,
         DispatchMessages::UseOrdinary},
        {"responsibility truck, then a refused 공차배차확정", kResponsible, false,
         DispatchMessages::UseResponsibility},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        execute("Delete From SH_DISPATCH");
        recorder->clear();
        current = test.opened;
        if (test.opened.responsible)
            entry->DelBtnClick();
        else
            entry->TRANS_btn2Click();
        ASSERT_TRUE(entry->isVisible());
        fillGoodEntry();
        if (test.refusedCommandIsResponsibility)
            entry->DelBtnClick();
        else
            entry->TRANS_btn2Click();
        EXPECT_EQ(lastText(), test.refusal);
        EXPECT_TRUE(entry->isVisible());
        recorder->clear();
        QTest::mouseClick(entry->SaveBtn, Qt::LeftButton);
        const std::optional<DispatchRecord> written = onlyDispatch();
        ASSERT_TRUE(written) << lastText().toStdString();
        EXPECT_EQ(written->RESPON_YN, test.opened.responsible);
        EXPECT_EQ(written->TRECODE, test.opened.TRECODE);
    }
}

TEST_F(PanelFixture, ResponsibilityDispatchOnTheDetailedTab) {
    current = kResponsible;
    entry->DelBtnClick();
    ASSERT_TRUE(entry->isVisible());
    entry->PControl->setCurrentIndex(1);
    entry->Sel_CLName->setText("한빛물산");
    entry->CUST_NAME->setText("대한상사");
    entry->CLSANGHO1->setText("대한창고");
    entry->CLSANGHO2->setText("부산상사");
    entry->CLADDRESS2->setText("부산 강서구");
    entry->TRANS_INFO->setPlainText("철근");
    entry->ACC_TYPE1_001->setChecked(true);
    entry->COMM_AMT->setValue(5000);
    entry->Cargo_weight2->setValue(25000);
    ASSERT_TRUE(entry->SaveDispatch()) << lastText().toStdString();
    const std::optional<DispatchRecord> written = onlyDispatch();
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->RESPON_YN);
    EXPECT_EQ(written->END_PIC_TITLE, "부산상사");
    EXPECT_EQ(written->END_POI, "부산 강서구");
    EXPECT_EQ(written->TRANS_INFO, "철근");
    EXPECT_EQ(written->ACC_TYPE, DispatchRecord::PayOnReceipt);
    EXPECT_EQ(written->TRANS_AMT, 0);
    EXPECT_EQ(written->CLCODE, "C000000101") << "the only customer of the typed name";
}

// "*거래처명(청구)" was stored nowhere and its "검색" and "추가" were disabled.
TEST_F(PanelFixture, BillingCustomerIsPickedOrRegisteredAndStored) {
    execute("Insert into CLIENT (CLCODE, CLNAME, CLPHONE) Values ('C000000102', '한빛상사', "
            "'02-555-0000')");
    current = kOrdinary;
    entry->TRANS_btn2Click();
    fillGoodEntry();
    entry->PControl->setCurrentIndex(1);
    entry->TRANS_INFO->setPlainText("철근");
    entry->COMM_AMT->setValue(5000);
    entry->Cargo_weight2->setValue(3000);

    // A name that no customer has is refused, the focus on the field.
    entry->Sel_CLName->setText("없는상사");
    EXPECT_FALSE(entry->SaveDispatch());
    EXPECT_EQ(lastText(), DispatchMessages::UnknownBilling("없는상사"));
    EXPECT_EQ(host->focusWidget(), entry->Sel_CLName);

    // "검색" lists the customers whose name holds the text; the second is chosen.
    entry->Sel_CLName->setText("한빛");
    QStringList listed;
    QTimer::singleShot(0, [&listed] {
        auto* dialog = qobject_cast<BillingClientDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        for (int row = 0; row < dialog->GClient->rowCount(); ++row)
            listed.append(dialog->GClient->cell(row, 1));
        dialog->GClient->setCurrentCell(1, 0);
        dialog->SelectBtn->click();
    });
    entry->BillingSearchBtn->click();
    EXPECT_EQ(listed, QStringList({"한빛물산", "한빛상사"}));
    EXPECT_EQ(entry->Sel_CLName->text(), "한빛상사");
    EXPECT_EQ(entry->BillingCode, "C000000102");
    EXPECT_EQ(entry->CUST_NAME->text(), "한빛상사");
    ASSERT_TRUE(entry->SaveDispatch()) << lastText().toStdString();
    EXPECT_EQ(scalar("Select CLCODE || ' ' || CUST_NAME From SH_DISPATCH"), "C000000102 한빛상사");

    // "추가" registers a typed name after asking, under the next customer code.
    addTruck("TRE04");
    current = DispatchTruck{"TRE04", "0000114640", "경기91사5678", "5톤", false, "박기사", "", ""};
    entry->TRANS_btn2Click();
    entry->PControl->setCurrentIndex(1);
    entry->Sel_CLName->setText(" 새한물류 ");
    recorder->clear();
    recorder->answerNextQuestions({true});
    entry->BillingAddBtn->click();
    EXPECT_EQ(recorder->texts(), QStringList{"거래처 [새한물류]을(를) 새로 등록하시겠습니까?"});
    EXPECT_EQ(entry->BillingCode, "C000000103");
    EXPECT_EQ(scalar("Select CLNAME From CLIENT Where CLCODE = 'C000000103'"), "새한물류");
    // Once more: it is there already, and no second one is made.
    recorder->clear();
    entry->BillingAddBtn->click();
    EXPECT_EQ(recorder->texts(), QStringList{"거래처 [새한물류]은(는) 이미 등록되어 있습니다."});
    EXPECT_EQ(scalar("Select count(*) From CLIENT Where CLNAME = '새한물류'"), "1");
}

TEST_F(PanelFixture, RefusalsShowTheirMessageAndFocusTheField) {
    struct Case {
        const char* name;
        bool detailed;
        std::function<void(DispatchEntryPanel&)> change;
        QString message;
        QString focused; // empty: the focus stays where it was
    };
    const Case cases[] = {
        {"empty cargo text", false, [](DispatchEntryPanel& p) { p.TRANS_INFO2->clear(); },
         DispatchMessages::NoCargoText, "TRANS_INFO2"},
        {"blank cargo text", false,
         [](DispatchEntryPanel& p) { p.TRANS_INFO2->setPlainText("   \n "); },
         DispatchMessages::NoCargoText, "TRANS_INFO2"},
        {"no charges", false,
         [](DispatchEntryPanel& p) {
             p.TRANS_AMT2->setValue(0);
             p.COMM_AMT2->setValue(0);
         },
         DispatchMessages::NoCharge, "TRANS_AMT2"},
        {"no weight", false, [](DispatchEntryPanel& p) { p.Cargo_weight1->setValue(0); },
         DispatchMessages::NoWeight, ""},
        {"over the tonnage", false, [](DispatchEntryPanel& p) { p.Cargo_weight1->setValue(5501); },
         DispatchMessages::Overweight, ""},
        {"detailed tab, empty cargo text", true,
         [](DispatchEntryPanel& p) {
             p.TRANS_AMT->setValue(1000);
             p.Cargo_weight2->setValue(100);
         },
         DispatchMessages::NoCargoText, "TRANS_INFO"},
    };
    current = kOrdinary;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        entry->TRANS_btn2Click();
        fillGoodEntry();
        entry->PControl->setCurrentIndex(test.detailed ? 1 : 0);
        test.change(*entry);
        entry->CUST_NAME2->setFocus();
        recorder->clear();
        entry->SaveBtn->click();
        EXPECT_EQ(lastText(), test.message);
        EXPECT_TRUE(entry->isVisible());
        EXPECT_TRUE(entry->Timer1->isActive());
        const QString focused = host->focusWidget() ? host->focusWidget()->objectName() : "";
        EXPECT_EQ(focused, test.focused.isEmpty() ? "CUST_NAME2" : test.focused);
        EXPECT_EQ(scalar("Select count(*) From SH_DISPATCH"), "0");
    }
}

TEST_F(PanelFixture, TonnageThatIsNoNumberShowsTheErrorAndWritesNothing) {
    addTruck("TRE03");
    current =
        DispatchTruck{"TRE03", "0000114640", "경기91사5678", "1톤트럭", false, "박기사", "", ""};
    entry->TRANS_btn2Click();
    fillGoodEntry();
    entry->SaveBtn->click();
    ASSERT_EQ(recorder->shown().size(), 1);
    EXPECT_EQ(recorder->shown().first().kind, Messages::Kind::Error);
    EXPECT_TRUE(entry->isVisible());
    EXPECT_EQ(scalar("Select count(*) From SH_DISPATCH"), "0");
}

TEST_F(PanelFixture, CountdownClosesThePanelAfterThirtyMinutes) {
    const QDateTime opened(QDate(2026, 12, 13), QTime(10, 0, 0));
    Clock::Fix(opened);
    current = kOrdinary;
    entry->TRANS_btn2Click();
    Clock::Fix(opened.addSecs(1799));
    entry->Timer1Timer();
    EXPECT_EQ(entry->VrCounter1->intValue(), 1);
    EXPECT_TRUE(entry->isVisible());
    EXPECT_TRUE(recorder->shown().isEmpty());

    // The running timer's next tick finds the time up.
    Clock::Fix(opened.addSecs(1800));
    QTRY_VERIFY_WITH_TIMEOUT(!entry->isVisible(), 3000);
    EXPECT_EQ(entry->VrCounter1->intValue(), 0);
    EXPECT_FALSE(entry->Timer1->isActive());
    EXPECT_EQ(recorder->texts(), QStringList{DispatchCountdown::TimedOut});
}

TEST_F(PanelFixture, ClosedPanelShowsNoTimeoutLater) {
    const QDateTime opened(QDate(2026, 12, 13), QTime(10, 0, 0));
    Clock::Fix(opened);
    current = kOrdinary;
    entry->TRANS_btn2Click();
    entry->AdvGlowButton5->click();
    EXPECT_FALSE(entry->isVisible());
    EXPECT_FALSE(entry->Timer1->isActive());
    Clock::Fix(opened.addSecs(3600));
    QTest::qWait(1200);
    EXPECT_TRUE(recorder->shown().isEmpty());
}

TEST_F(PanelFixture, RecentListsFillAndCopyOnClick) {
    addDispatch("SDIS2026121309000001", "2026-12-13 09:00:00",
                "START_PIC_ADDRESS = '서울 강서구 공항대로 1'");
    current = kOrdinary;
    entry->TRANS_btn2Click();
    for (Grid* list : {entry->TRANS_ADDR_INFO2, entry->TRANS_ADDR_INFO}) {
        ASSERT_EQ(list->rowCount(), 1);
        EXPECT_EQ(list->cell(0, 0), "한빛물산");
        EXPECT_FALSE(list->column(3).visible);
    }
    ASSERT_EQ(entry->TRANS_INFOGrid2->rowCount(), 1);

    emit entry->TRANS_ADDR_INFO2->cellClicked(0, 0);
    EXPECT_EQ(entry->START_PIC_TITLE->text(), "한빛물산");
    EXPECT_EQ(entry->START_PIC_NAME->text(), "최과장");
    EXPECT_EQ(entry->START_PIC_TEL->text(), "02-1234-5679");
    EXPECT_EQ(entry->START_PIC_ADDRESS->text(), "서울 강서구 공항대로 1");
    emit entry->TRANS_INFOGrid2->cellClicked(0, 0);
    EXPECT_EQ(entry->TRANS_INFO2->toPlainText(), "파레트");

    emit entry->TRANS_ADDR_INFO->cellClicked(0, 0);
    EXPECT_EQ(entry->CLSANGHO1->text(), "한빛물산");
    EXPECT_EQ(entry->CLADDRESS1->text(), "서울 강서구 공항대로 1");
    emit entry->TRANS_INFOGrid->cellClicked(0, 0);
    EXPECT_EQ(entry->TRANS_INFO->toPlainText(), "파레트");
}

TEST_F(PanelFixture, TabLeavesTheRecentListsAndStaysInThePanel) {
    addDispatch("SDIS2026121309000001", "2026-12-13 09:00:00");
    addDispatch("SDIS2026121309000002", "2026-12-13 09:10:00");
    current = kOrdinary;
    entry->TRANS_btn2Click();
    QApplication::setActiveWindow(host.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    for (Grid* list : {entry->TRANS_ADDR_INFO2, entry->TRANS_INFOGrid2}) {
        ASSERT_EQ(list->rowCount(), 2);
        list->setFocus();
        list->setCurrentCell(0, 0);
        QTest::keyClick(list, Qt::Key_Tab);
        EXPECT_FALSE(list->hasFocus()) << list->objectName().toStdString();
    }
    // However often Tab or Shift+Tab is pressed, the focus stays among the panel's fields.
    QWidget* outside = new QLineEdit(host.get());
    outside->show();
    for (Qt::KeyboardModifier direction : {Qt::NoModifier, Qt::ShiftModifier}) {
        entry->START_PIC_TITLE->setFocus();
        for (int press = 0; press < 60; ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, direction);
            ASSERT_TRUE(entry->isAncestorOf(QApplication::focusWidget())) << "press " << press;
        }
    }
}

TEST_F(PanelFixture, CargoTextKeepsAtMostThousandCharacters) {
    current = kOrdinary;
    entry->TRANS_btn2Click();
    entry->TRANS_INFO2->setPlainText(QString(1200, QChar(u'가')));
    EXPECT_EQ(entry->TRANS_INFO2->toPlainText().size(), 1000);
    entry->START_PIC_TEL->setText(QString(30, QChar(u'1')));
    EXPECT_EQ(entry->START_PIC_TEL->text().size(), 20);
}

// Fixed vehicles.

const FixedVehicle kParkTruck{"경기91사5678", "박기사", "0000114640"};

TEST_F(PanelFixture, FixedListLoadsTheUsersOwners) {
    keepFixed("0000114641");
    QSignalSpy loaded(fixedPanel, &FixedVehiclesPanel::fixedVehiclesLoaded);
    fixedPanel->LoadFixedVehicles();
    EXPECT_EQ(loaded.count(), 1);
    ASSERT_EQ(fixedPanel->FixedGrid->rowCount(), 1);
    EXPECT_EQ(fixedPanel->Vehicles->row(0).carNumber, "부산85아4321");
    EXPECT_EQ(fixedPanel->Vehicles->row(0).ownerName, "이차주");
    EXPECT_EQ(fixedPanel->Vehicles->row(0).ownerCode, "0000114641");
    EXPECT_FALSE(fixedPanel->FixedGrid->column(FixedVehiclesModel::OwnerCode).visible);
    // The row "고정차량해제" acts on stands selected.
    EXPECT_EQ(fixedPanel->FixedGrid->currentRow(), 0);
    EXPECT_TRUE(fixedPanel->FixedGrid->selectionModel()->isRowSelected(0));
}

TEST_F(PanelFixture, RegistrationAsksBeforeItRefuses) {
    QSignalSpy changed(fixedPanel, &FixedVehiclesPanel::fixedVehiclesChanged);
    // An empty truck list: nothing is asked.
    fixedPanel->RegisterFixedVehicle(std::nullopt);
    EXPECT_TRUE(recorder->shown().isEmpty());

    // Cancel: nothing changes.
    recorder->answerNextQuestions({false});
    fixedPanel->RegisterFixedVehicle(kParkTruck);
    ASSERT_EQ(recorder->shown().size(), 1);
    EXPECT_EQ(recorder->shown().first().kind, Messages::Kind::Question);
    EXPECT_EQ(recorder->shown().first().caption, "알림사항");
    EXPECT_EQ(recorder->shown().first().text,
              "현재 선택하신 [경기91사5678]을(를) 등록 하시겠습니까?");
    EXPECT_EQ(fixedPanel->FixedGrid->rowCount(), 0);
    EXPECT_EQ(scalar("Select count(*) From USER_RELATION"), "0");

    recorder->clear();
    fixedPanel->RegisterFixedVehicle(kParkTruck);
    EXPECT_EQ(recorder->shown().size(), 1);
    ASSERT_EQ(fixedPanel->FixedGrid->rowCount(), 1);
    EXPECT_EQ(fixedPanel->Vehicles->row(0).carNumber, "경기91사5678");
    EXPECT_EQ(fixedPanel->Vehicles->row(0).ownerName, "박기사");
    EXPECT_EQ(fixedPanel->Vehicles->row(0).ownerCode, "0000114640");
    EXPECT_EQ(scalar("Select REF_CODE From USER_RELATION Where RELATION = '001'"), "0000114640");
    EXPECT_EQ(changed.count(), 1);

    // The same car again: the question first, then the refusal; nothing is written.
    recorder->clear();
    fixedPanel->RegisterFixedVehicle(kParkTruck);
    ASSERT_EQ(recorder->shown().size(), 2);
    EXPECT_EQ(recorder->shown()[0].kind, Messages::Kind::Question);
    EXPECT_EQ(recorder->shown()[1].kind, Messages::Kind::Information);
    EXPECT_EQ(recorder->shown()[1].text, FixedVehicles::AlreadyListed);
    EXPECT_EQ(fixedPanel->FixedGrid->rowCount(), 1);
    EXPECT_EQ(scalar("Select count(*) From USER_RELATION"), "1");
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(PanelFixture, RemovalDropsEveryRelationOfTheOwner) {
    keepFixed("0000114640");
    keepFixed("0000114640");
    keepFixed("0000114641");
    fixedPanel->LoadFixedVehicles();
    const int parkRow = fixedPanel->Vehicles->row(0).ownerCode == "0000114640" ? 0 : 1;
    fixedPanel->FixedGrid->setCurrentCell(parkRow, 0);
    QSignalSpy changed(fixedPanel, &FixedVehiclesPanel::fixedVehiclesChanged);

    recorder->answerNextQuestions({false});
    fixedPanel->RemoveFixedVehicle();
    EXPECT_EQ(recorder->texts(), QStringList{"현재 선택하신 [박기사]을(를) 삭제 하시겠습니까?"});
    EXPECT_EQ(scalar("Select count(*) From USER_RELATION"), "3");
    EXPECT_EQ(changed.count(), 0);

    fixedPanel->RemoveFixedVehicle();
    EXPECT_EQ(scalar("Select count(*) From USER_RELATION Where REF_CODE = '0000114640'"), "0");
    EXPECT_EQ(scalar("Select count(*) From USER_RELATION"), "1");
    ASSERT_EQ(fixedPanel->FixedGrid->rowCount(), 1);
    EXPECT_EQ(fixedPanel->Vehicles->row(0).ownerCode, "0000114641");
    EXPECT_TRUE(fixedPanel->FixedGrid->selectionModel()->isRowSelected(0));
    EXPECT_EQ(changed.count(), 1);

    // An empty list: nothing is asked.
    fixedPanel->Vehicles->clear();
    recorder->clear();
    fixedPanel->RemoveFixedVehicle();
    EXPECT_TRUE(recorder->shown().isEmpty());
}

// Text messages.

TEST_F(PanelFixture, TextMessagePanelSendsWhatIsTyped) {
    messages->memoMessage->setPlainText("배차 안내");
    messages->memoRecvNum->setPlainText("010-9999-8888");
    messages->OpenTextMessages();
    EXPECT_TRUE(messages->isVisible());
    EXPECT_EQ(messages->memoMessage->toPlainText(), "배차 안내");
    EXPECT_TRUE(messages->memoRecvNum->toPlainText().isEmpty());

    // No receivers, or a number that is none: said, nothing sent, the panel stays open.
    const struct {
        const char* typed;
        QString message;
    } refusals[] = {
        {"", TextMessages::NoReceivers},
        {"abc", TextMessages::CheckReceivers("abc").refusal},
        {"010-1111-2222,12345", TextMessages::CheckReceivers("12345").refusal},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.typed);
        recorder->clear();
        messages->memoRecvNum->setPlainText(QString::fromUtf8(refusal.typed));
        QTest::mouseClick(messages->AdvGlowButton6, Qt::LeftButton);
        EXPECT_EQ(recorder->texts(), QStringList{refusal.message});
        EXPECT_TRUE(messages->isVisible());
        EXPECT_EQ(scalar("Select count(*) From SMS_OUTBOX"), "0");
    }
    EXPECT_TRUE(TextMessages::CheckReceivers("abc").refusal.contains("[abc]"));

    recorder->clear();
    messages->memoRecvNum->setPlainText("010-1111-2222, 010-3333-4444");
    QTest::mouseClick(messages->AdvGlowButton6, Qt::LeftButton);
    EXPECT_EQ(scalar("Select count(*) From SMS_OUTBOX"), "2");
    EXPECT_EQ(scalar("Select MESSAGE From SMS_OUTBOX"), "배차 안내");
    EXPECT_EQ(scalar("Select distinct INPUT_USER From SMS_OUTBOX"), "dispatcher1");
    EXPECT_FALSE(messages->isVisible());
    EXPECT_EQ(recorder->texts(), QStringList{"문자 2건을 발송 대기열에 넣었습니다."});

    // Numbers but no text: said, nothing sent.
    recorder->clear();
    messages->OpenTextMessages();
    messages->AdvGlowButton10->click();
    messages->memoRecvNum->setPlainText("010-1111-2222");
    messages->AdvGlowButton6->click();
    EXPECT_EQ(recorder->texts(), QStringList{TextMessages::NoText});
    EXPECT_TRUE(messages->isVisible());
    EXPECT_EQ(scalar("Select count(*) From SMS_OUTBOX"), "2");

    // The invitation goes out as written, its lines joined by CR LF.
    execute("Delete From SMS_OUTBOX");
    messages->OpenTextMessages();
    messages->AdvGlowButton12->click();
    messages->memoRecvNum->setPlainText("010-1111-2222");
    messages->AdvGlowButton6->click();
    EXPECT_EQ(scalar("Select MESSAGE From SMS_OUTBOX"), TextMessages::Invitation(dm->profile()));
    messages->OpenTextMessages();
    messages->AdvGlowButton10->click();
    EXPECT_TRUE(messages->memoMessage->toPlainText().isEmpty());
    messages->AdvGlowButton8->click();
    EXPECT_FALSE(messages->isVisible());
}

// Both panels fit the 1366 x 768 window; a picture of each is written when
// DISPATCH_PANEL_SHOTS names a folder.
TEST_F(PanelFixture, PanelsFitTheSmallestScreen) {
    addDispatch("SDIS2026121309000001", "2026-12-13 09:00:00");
    keepFixed("0000114640");
    fixedPanel->LoadFixedVehicles();
    current = kOrdinary;
    entry->TRANS_btn2Click();
    fillGoodEntry();
    messages->OpenTextMessages();
    messages->move(900, 300);
    messages->AdvGlowButton12->click();
    const QRect screen(0, 0, 1366, 768);
    for (QWidget* panel : std::initializer_list<QWidget*>{entry, fixedPanel, messages})
        EXPECT_TRUE(screen.contains(panel->geometry())) << panel->objectName().toStdString();
    const QString shotFolder = qEnvironmentVariable("DISPATCH_PANEL_SHOTS");
    if (shotFolder.isEmpty())
        return;
    QDir().mkpath(shotFolder);
    EXPECT_TRUE(host->grab().save(shotFolder + "/window_simple.png"));
    entry->PControl->setCurrentIndex(1);
    EXPECT_TRUE(entry->grab().save(shotFolder + "/entry_detailed.png"));
    EXPECT_TRUE(messages->grab().save(shotFolder + "/text_messages.png"));
}

} // namespace
