// The real entry dialog, offscreen, against the embedded demo store.
#include "cargo/gui/order_entry_dialog.h"
#include "cargo_fixture.h"
#include "ui/currency_edit.h"
#include "ui/date_field.h"
#include "ui/pick_combo.h"
#include "ui/picture_button.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolTip>

namespace {

class EntryDialog : public CargoFixture {
protected:
    void TearDown() override {
        dialog.reset();
        CargoFixture::TearDown();
    }
    // Shows the dialog; with `clearMessages`, forgets the messages of its opening.
    void open(const QString& mode, qint64 order = 0, bool clearMessages = true) {
        dialog = std::make_unique<TFrmSH_CARGO_POPUP>();
        dialog->OpenMode = mode;
        dialog->OrderNum = order;
        dialog->show();
        dialog->activateWindow();
        QApplication::processEvents();
        if (clearMessages)
            recorder->clear();
    }
    void fill(const QString& cargo = "박스 20개") {
        dialog->WSD_LoadArea->setText("서울 강서구 화곡동 1");
        dialog->WSD_QuitArea->setText("부산 강서구 녹산 2");
        dialog->WSD_BIGO->setText(cargo);
        dialog->WSD_AMT->setValue(120000);
    }
    int orders() { return scalar("Select count(*) From SH_KUVDSALE").toInt(); }

    std::unique_ptr<TFrmSH_CARGO_POPUP> dialog;
};

TEST_F(EntryDialog, NewModeStartsResetWithTheCodeLists) {
    open("신규");
    EXPECT_EQ(dialog->windowTitle(), "화물등록 팝업창");
    EXPECT_EQ(dialog->CU_NAME->text(), "한빛물산");
    EXPECT_FALSE(dialog->CU_NAME->isEnabled());
    EXPECT_EQ(dialog->WSD_LoadArea_Tel->text(), "02-1234-5678");
    EXPECT_EQ(dialog->WSD_CARType->items().first(), "카고");
    EXPECT_EQ(dialog->WSD_CARType->values().first(), "카고");
    EXPECT_EQ(dialog->WSD_TonQty->items().first(), "1톤");
    EXPECT_EQ(dialog->WSD_TonQty->count(), 11);
    EXPECT_EQ(dialog->WSD_AccType->currentText(), "인수증");
    EXPECT_EQ(dialog->DateEdit1->dateText(), "2026-12-13");
    EXPECT_TRUE(dialog->INITBtn->isVisible());
    EXPECT_EQ(dialog->SaveBtn->text(), "화물등록 저장");
    EXPECT_FALSE(dialog->WSD_Width->isVisible());
    dialog->WSD_Gubun12->click();
    EXPECT_TRUE(dialog->WSD_Width->isVisible());
    EXPECT_TRUE(dialog->lbWSD_Width->isVisible());
}

// The dialog was 1,370 pixels wide: under a window manager on a 1366 × 768 screen its close box
// lay off the screen. With a frame (borders of up to 8 pixels, a title bar of up to 40) it fits
// that screen, and at its size every control is whole and inside it.
TEST_F(EntryDialog, FitsA1366By768ScreenWithItsFrame) {
    constexpr int kBorder = 8;
    constexpr int kTitleBar = 40;
    open("신규");
    QTest::mouseClick(dialog->WSD_Gubun12, Qt::LeftButton, {},
                      QPoint(8, dialog->WSD_Gubun12->height() / 2));
    ASSERT_TRUE(dialog->WSD_Width->isVisible());
    EXPECT_LE(dialog->width() + 2 * kBorder, 1366);
    EXPECT_LE(dialog->height() + kTitleBar + kBorder, 768);
    dialog->layout()->activate();
    EXPECT_LE(dialog->minimumSizeHint().width(), dialog->width());
    EXPECT_LE(dialog->minimumSizeHint().height(), dialog->height());
    int checked = 0;
    for (QWidget* control : dialog->findChildren<QWidget*>()) {
        if (!control->isVisible() || control->focusPolicy() == Qt::NoFocus)
            continue;
        const QRect place(control->mapTo(dialog.get(), QPoint(0, 0)), control->size());
        const std::string name = control->accessibleName().toStdString();
        EXPECT_TRUE(dialog->rect().contains(place)) << name;
        EXPECT_GE(control->width(), control->minimumSizeHint().width()) << name;
        ++checked;
    }
    EXPECT_GT(checked, 30);
}

TEST_F(EntryDialog, RequiredFieldsInOrderWithTheirFocus) {
    struct Case {
        const char* emptied;
        const char* message;
    };
    open("신규");
    for (const Case& c : {Case{"WSD_LoadArea_Tel", "상차지전화를 입력해 주세요"},
                          Case{"WSD_LoadArea", "상차지주소를 입력해 주세요"},
                          Case{"WSD_QuitArea", "하차지주소를 입력해 주세요"},
                          Case{"WSD_BIGO", "화물정보를 입력해 주세요"}}) {
        dialog->INITBtnClick();
        fill();
        auto* field = dialog->findChild<QLineEdit*>(c.emptied);
        ASSERT_NE(field, nullptr);
        field->setText(" \t ");
        recorder->clear();
        dialog->SaveCargo("C000000101");
        EXPECT_EQ(recorder->texts(), QStringList{c.message});
        EXPECT_TRUE(field->hasFocus()) << c.emptied;
    }
    dialog->INITBtnClick();
    fill();
    dialog->WSD_AMT->setValue(0);
    recorder->clear();
    dialog->SaveCargo("C000000101");
    EXPECT_EQ(recorder->texts(), QStringList{"화주운임을 입력해 주세요"});
    EXPECT_TRUE(dialog->WSD_AMT->hasFocus());
    EXPECT_EQ(orders(), 0);
}

TEST_F(EntryDialog, SavesANewOrderAndResetsForTheNext) {
    open("신규");
    fill(" 앞에 빈칸");
    dialog->WSD_AMT->setValue(1);
    dialog->WSD_Load_Time2->selectValue("오후");
    dialog->WSD_Load_Time3->selectValue("3시");
    dialog->WSD_Load_Min->setChecked(true);
    dialog->WSD_Gubun12->click();
    dialog->WSD_Width->selectValue("3m");
    dialog->WSD_Quit_Gubun->setCurrentIndex(2);
    dialog->SaveCargo("C000000101");
    ASSERT_EQ(orders(), 1);
    const qint64 order = scalar("Select ZEVNUM From SH_KUVDSALE").toLongLong();
    EXPECT_EQ(orderField(order, "WSD_BIGO"), " 앞에 빈칸");
    EXPECT_EQ(orderField(order, "WSD_AMT"), "1");
    EXPECT_EQ(orderField(order, "WSD_STATE"), "대기중");
    EXPECT_EQ(orderField(order, "WSD_DATE"), "2026-12-13");
    EXPECT_EQ(orderField(order, "WS_NEWDATE"), "2026-12-13 10:30:00");
    EXPECT_EQ(orderField(order, "WS_NEWUSER"), "한빛물산");
    EXPECT_EQ(orderField(order, "CU_CODE"), "C000000101");
    EXPECT_EQ(orderField(order, "WSD_Load_Time"), "오후3시30분");
    EXPECT_EQ(orderField(order, "WSD_Load_Gubun"), "지금");
    EXPECT_EQ(orderField(order, "WSD_Gubun"), "혼적");
    EXPECT_EQ(orderField(order, "WSD_Width"), "3m");
    EXPECT_EQ(orderField(order, "WSD_Quit_Gubun"), "월착");
    EXPECT_EQ(orderField(order, "WSD_CNT"), "1");
    EXPECT_EQ(orderField(order, "WSD_Load_Min"), "1");
    EXPECT_EQ(orderField(order, "WSD_NUM") + orderField(order, "WSD_SEQ"), "00");

    // The dialog stays open, reset, with AM/PM and hour kept.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->WSD_LoadArea_Tel->text(), "02-1234-5678");
    EXPECT_EQ(dialog->WSD_LoadArea->text(), "");
    EXPECT_EQ(dialog->WSD_BIGO->text(), "");
    EXPECT_EQ(dialog->WSD_AMT->value(), 0);
    EXPECT_TRUE(dialog->WSD_Gubun11->isChecked());
    EXPECT_TRUE(dialog->WSD_Gubun2[0]->isChecked());
    EXPECT_TRUE(dialog->WSD_Load_Method[0]->isChecked());
    EXPECT_TRUE(dialog->WSD_Load_Gubun[0]->isChecked());
    EXPECT_TRUE(dialog->WSD_Quit_Gubun2[0]->isChecked());
    EXPECT_FALSE(dialog->WSD_Load_Min->isChecked());
    EXPECT_EQ(dialog->WSD_Load_Time2->currentText(), "오후");
    EXPECT_EQ(dialog->WSD_Load_Time3->currentText(), "3시");
    EXPECT_EQ(dialog->WSD_Width->currentText(), "1m");
}

TEST_F(EntryDialog, ForbiddenWordsAreMatchedExactly) {
    open("신규");
    fill("CASINO 칩 운송");
    dialog->SaveCargo("C000000101");
    EXPECT_EQ(orders(), 1) << "another letter case passes";
    fill("casino 칩과 도박 기구");
    recorder->clear();
    dialog->SaveCargo("C000000101");
    EXPECT_EQ(orders(), 1);
    EXPECT_EQ(
        recorder->texts(),
        QStringList{"화물정보에 [도박] 금지어가 포함되어 차주전송할 수 없습니다.\r(영문의 경우 "
                    "대소문자 구분합니다.)\r확인 부탁 드립니다."})
        << "the first word in the table's order";
}

TEST_F(EntryDialog, EditOfAWaitingOrderUpdatesItAndCloses) {
    const qint64 order = addOrder("2026-12-01");
    open("수정", order);
    EXPECT_FALSE(dialog->INITBtn->isVisible());
    EXPECT_TRUE(dialog->SaveBtn->isVisible());
    EXPECT_EQ(dialog->WSD_LoadArea->text(), "서울 강서구");
    EXPECT_EQ(dialog->WSD_CARType->currentText(), "카고");
    EXPECT_EQ(dialog->WSD_TonQty->currentText(), "5톤");
    EXPECT_EQ(dialog->DateEdit1->dateText(), "2026-12-01");
    dialog->WSD_BIGO->setText("파레트 12개");
    dialog->SaveCargo("C000000101");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(orderField(order, "WSD_BIGO"), "파레트 12개");
    EXPECT_EQ(orderField(order, "WSD_DATE"), "2026-12-01");
    EXPECT_EQ(orderField(order, "WS_EDTDATE"), "2026-12-13 10:30:00");
    EXPECT_EQ(orders(), 1);
}

// The dialog goes by the order as stored when it opens, not by the list's copy: an order posted
// since the list was read opens read-only, saying why, under a title with its number.
TEST_F(EntryDialog, EditOfAnOrderThatIsNotWaitingIsReadOnlyAndSaysWhy) {
    struct Case {
        const char* state;
        const char* reason;
    };
    for (const Case& c :
         {Case{"배차중", "배차중인 화물이라 수정할 수 없습니다. 고치려면 화물취소 후 수정해 "
                         "주십시오."},
          Case{"완료", "처리상태가 [완료]인 화물이라 수정할 수 없습니다. [대기중]인 화물만 "
                       "수정할 수 있습니다."}}) {
        const qint64 order = addOrder("2026-12-01", c.state);
        open("수정", order);
        EXPECT_EQ(dialog->windowTitle(),
                  QStringLiteral("화물등록 팝업창 - 수정 (화물번호 %1)").arg(order));
        EXPECT_FALSE(dialog->SaveBtn->isVisible());
        EXPECT_TRUE(dialog->lbReadOnly->isVisible());
        EXPECT_EQ(dialog->lbReadOnly->text(), c.reason);
        EXPECT_EQ(dialog->WSD_LoadArea->text(), "서울 강서구");
        EXPECT_TRUE(dialog->WSD_LoadArea->isReadOnly());
        EXPECT_TRUE(dialog->WSD_AMT->isReadOnly());
        EXPECT_TRUE(dialog->DateEdit1->isReadOnly());
        EXPECT_FALSE(dialog->WSD_CARType->isEnabled());
        EXPECT_FALSE(dialog->WSD_Gubun12->isEnabled());
        EXPECT_FALSE(dialog->WSD_Load_Min->isEnabled());
        QTest::keyClicks(dialog->WSD_LoadArea, "x");
        EXPECT_EQ(dialog->WSD_LoadArea->text(), "서울 강서구");
    }
    // A waiting order opens changeable.
    const qint64 waiting = addOrder("2026-12-01");
    open("수정", waiting);
    EXPECT_TRUE(dialog->SaveBtn->isVisible());
    EXPECT_FALSE(dialog->lbReadOnly->isVisible());
    EXPECT_FALSE(dialog->WSD_LoadArea->isReadOnly());
    EXPECT_TRUE(dialog->WSD_CARType->isEnabled());
}

// Another workstation changed the order while its dialog was open: the save writes nothing,
// keeps the entries and offers the stored order; taken, the dialog shows it.
TEST_F(EntryDialog, EditOfAnOrderChangedMeanwhileKeepsTheEntriesAndOffersTheStoredOrder) {
    const qint64 order = addOrder("2026-12-01");
    open("수정", order);
    execute(QStringLiteral("Update SH_KUVDSALE set WSD_AMT = 185000 Where ZEVNUM = %1").arg(order));
    dialog->WSD_BIGO->setText("파레트 12개");
    recorder->answerNextQuestions({false});
    dialog->SaveBtn->click();
    ASSERT_EQ(recorder->shown().size(), 1);
    EXPECT_EQ(recorder->shown().first().caption, "수정");
    EXPECT_TRUE(recorder->texts().first().contains("먼저 수정하여"));
    EXPECT_TRUE(recorder->texts().first().endsWith("저장된 내용을 다시 읽어 오시겠습니까?"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->WSD_BIGO->text(), "파레트 12개");
    EXPECT_EQ(orderField(order, "WSD_BIGO"), "파레트 10개");

    recorder->answerNextQuestions({true});
    dialog->SaveBtn->click();
    EXPECT_EQ(dialog->WSD_BIGO->text(), "파레트 10개");
    EXPECT_EQ(dialog->WSD_AMT->value(), 185000);
    // Read again, the order saves.
    dialog->WSD_BIGO->setText("파레트 12개");
    dialog->SaveBtn->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(orderField(order, "WSD_BIGO"), "파레트 12개");
    EXPECT_EQ(orderField(order, "WSD_AMT"), "185000");
}

// Posted or deleted while its dialog was open: no changed row is no success.
TEST_F(EntryDialog, EditOfAnOrderPostedOrDeletedMeanwhileIsNotSaved) {
    for (const char* meanwhile :
         {"Update SH_KUVDSALE set WSD_STATE = '배차중'", "Delete From SH_KUVDSALE"}) {
        execute("Delete From SH_KUVDSALE");
        const qint64 order = addOrder("2026-12-01");
        open("수정", order);
        execute(meanwhile);
        dialog->WSD_BIGO->setText("파레트 12개");
        recorder->answerNextQuestions({true});
        dialog->SaveBtn->click();
        ASSERT_EQ(recorder->texts().size(), 1) << meanwhile;
        EXPECT_TRUE(dialog->isVisible()) << meanwhile;
        EXPECT_NE(orderField(order, "WSD_BIGO"), "파레트 12개") << meanwhile;
    }
    // The posted order, read again on request, is shown read-only.
    execute("Delete From SH_KUVDSALE");
    const qint64 order = addOrder("2026-12-01");
    open("수정", order);
    execute("Update SH_KUVDSALE set WSD_STATE = '배차중'");
    recorder->answerNextQuestions({true});
    dialog->SaveBtn->click();
    ASSERT_EQ(recorder->texts().size(), 1);
    EXPECT_TRUE(recorder->texts().first().contains("처리상태가 [배차중]"))
        << recorder->texts().join("|").toStdString();
    EXPECT_FALSE(dialog->SaveBtn->isVisible());
    EXPECT_TRUE(dialog->lbReadOnly->isVisible());
}

TEST_F(EntryDialog, CopyInsertsAWaitingOrderOfToday) {
    const qint64 source = addOrder("2026-11-20", "배차중");
    open("복사", source);
    EXPECT_EQ(dialog->windowTitle(),
              QStringLiteral("화물등록 팝업창 - 복사 (화물번호 %1)").arg(source));
    EXPECT_EQ(dialog->SaveBtn->text(), "화물등록 (복사)");
    EXPECT_TRUE(dialog->SaveBtn->isVisible());
    dialog->SaveCargo("C000000101");
    EXPECT_EQ(recorder->texts(), QStringList{"화물복사를 완료 하였습니다."});
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(orders(), 2);
    const qint64 copy = lastOrder();
    EXPECT_NE(copy, source);
    EXPECT_EQ(orderField(copy, "WSD_STATE"), "대기중");
    EXPECT_EQ(orderField(copy, "WSD_DATE"), "2026-12-13");
    EXPECT_EQ(orderField(copy, "WSD_BIGO"), "파레트 10개");
    EXPECT_EQ(orderField(source, "WSD_STATE"), "배차중");
    EXPECT_EQ(orderField(source, "WSD_DATE"), "2026-11-20");
}

TEST_F(EntryDialog, EnterMovesAlongTheTabOrderExceptInTheCargoText) {
    open("신규");
    dialog->WSD_LoadArea_Tel->setFocus();
    QTest::keyClick(dialog->WSD_LoadArea_Tel, Qt::Key_Return);
    EXPECT_TRUE(dialog->WSD_LoadArea->hasFocus());
    dialog->WSD_BIGO->setFocus();
    QTest::keyClick(dialog->WSD_BIGO, Qt::Key_Return);
    EXPECT_TRUE(dialog->WSD_BIGO->hasFocus());
    dialog->WSD_CARType->setFocus();
    QTest::keyClick(dialog->WSD_CARType, Qt::Key_Return);
    EXPECT_TRUE(dialog->SaveBtn->hasFocus());
}

TEST_F(EntryDialog, ArrivalListChecksTheArrivalButton) {
    open("신규");
    dialog->WSD_Quit_Gubun->setCurrentIndex(1);
    EXPECT_TRUE(dialog->WSD_Quit_Gubun2[1]->isChecked());
    dialog->WSD_Quit_Gubun2[2]->setChecked(true);
    EXPECT_EQ(dialog->WSD_Quit_Gubun->currentIndex(), 1) << "the group does not update the list";
}

TEST_F(EntryDialog, AFailingSaveKeepsTheInput) {
    open("신규");
    fill();
    refuseWrites("refuse", "INSERT", "SH_KUVDSALE", "저장 거부");
    dialog->SaveBtn->click();
    EXPECT_EQ(recorder->texts(), QStringList{"저장 거부"});
    EXPECT_EQ(dialog->WSD_BIGO->text(), "박스 20개");
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(EntryDialog, EnterMovesOnFromEveryControlButTheCargoText) {
    open("신규");
    QList<QWidget*> controls = {
        dialog->WSD_Gubun11,    dialog->WSD_Gubun2[1], dialog->DateEdit1, dialog->WSD_Load_Time2,
        dialog->WSD_Load_Time3, dialog->WSD_Load_Min,  dialog->DateEdit2, dialog->WSD_Quit_Time3,
        dialog->WSD_AMT,        dialog->WSD_TonQty};
    for (QWidget* control : controls) {
        control->setFocus();
        ASSERT_TRUE(control->hasFocus()) << control->objectName().toStdString();
        QTest::keyClick(control, Qt::Key_Return);
        EXPECT_FALSE(control->hasFocus()) << control->objectName().toStdString();
    }
    dialog->WSD_BIGO->setFocus();
    QTest::keyClick(dialog->WSD_BIGO, Qt::Key_Enter);
    EXPECT_TRUE(dialog->WSD_BIGO->hasFocus());
}

TEST_F(EntryDialog, EnterOnTheFocusedSaveButtonSavesInsteadOfMovingOn) {
    open("신규");
    fill();
    dialog->SaveBtn->setFocus();
    QTest::keyClick(dialog->SaveBtn, Qt::Key_Return);
    EXPECT_EQ(orders(), 1);
    EXPECT_EQ(dialog->WSD_LoadArea->text(), "") << "reset for the next order";
    dialog->WSD_LoadArea->setText("서울 강서구 화곡동 1");
    dialog->INITBtn->setFocus();
    QTest::keyClick(dialog->INITBtn, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(dialog->WSD_LoadArea->text(), "") << "the keypad's Enter presses \"초기화\"";
}

// Escape closed the dialog at once, and the places and the cargo typed were gone without a word.
TEST_F(EntryDialog, EscapeWithTypedEntriesAsksBeforeTheyAreLost) {
    open("신규");
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible()) << "nothing typed: closed without a question";
    EXPECT_TRUE(recorder->texts().isEmpty());

    open("신규");
    dialog->WSD_LoadArea->setFocus();
    QTest::keyClicks(dialog->WSD_LoadArea, "Seoul 1");
    recorder->answerNextQuestions({false, true});
    QTest::keyClick(dialog->WSD_LoadArea, Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible()) << "the user kept the entries";
    EXPECT_EQ(dialog->WSD_LoadArea->text(), "Seoul 1");
    QTest::keyClick(dialog->WSD_LoadArea, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(recorder->texts(), QStringList(2, "입력한 내용을 저장하지 않고 닫으시겠습니까?"));
}

TEST_F(EntryDialog, ASharedLoadDoesNotMoveTheOrderKinds) {
    open("신규");
    const QPoint before = dialog->WSD_Gubun2[0]->pos();
    dialog->WSD_Gubun12->click();
    QApplication::processEvents();
    ASSERT_TRUE(dialog->WSD_Width->isVisible());
    EXPECT_EQ(dialog->WSD_Gubun2[0]->pos(), before);
    dialog->WSD_Gubun11->click();
    QApplication::processEvents();
    EXPECT_EQ(dialog->WSD_Gubun2[0]->pos(), before);
}

// Ctrl+A, Delete, Tab in "화주 운임" brought the old charge back, which was then saved; an
// emptied charge is 0, and the charge check asks for it.
TEST_F(EntryDialog, AnEmptiedChargeIsZeroAndTheSaveAsksForIt) {
    open("신규");
    fill("철근");
    dialog->WSD_AMT->setFocus();
    QTest::keyClicks(dialog->WSD_AMT, "185000");
    QTest::keyClick(dialog->WSD_AMT, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(dialog->WSD_AMT, Qt::Key_Delete);
    QTest::keyClick(dialog->WSD_AMT, Qt::Key_Tab);
    EXPECT_EQ(dialog->WSD_AMT->text(), "0");
    recorder->clear();
    dialog->SaveBtn->click();
    EXPECT_EQ(recorder->texts(), QStringList{"화주운임을 입력해 주세요"});
    EXPECT_EQ(orders(), 0);
}

// −150,000 was accepted, and 2,147,483,648 or more saved but could never be posted: a stored
// charge is shown as the field holds it (whole, from 0 to what an integer column holds), and
// what it shows is what is saved.
TEST_F(EntryDialog, AStoredChargeIsSavedAsShown) {
    const struct {
        const char* stored;
        const char* shown;
        const char* saved; // empty: the charge check refuses the save
    } cases[] = {{"185000", "185,000", "185000"},
                 {"1234.56789", "1,235", "1235"},
                 {"5000000000000.5", "2,147,483,647", "2147483647"},
                 {"-2500", "0", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const qint64 order = addOrder("2026-12-02", "대기중", "C000000101",
                                      QStringLiteral("WSD_AMT = %1").arg(c.stored));
        open("수정", order);
        EXPECT_EQ(dialog->WSD_AMT->text(), c.shown);
        dialog->WSD_BIGO->setText("다른 화물");
        recorder->clear();
        dialog->SaveBtn->click();
        if (QString(c.saved).isEmpty()) {
            EXPECT_EQ(recorder->texts().value(0), "화주운임을 입력해 주세요");
            EXPECT_NE(orderField(order, "WSD_BIGO"), "다른 화물");
        } else {
            EXPECT_EQ(orderField(order, "WSD_AMT"), c.saved);
            EXPECT_EQ(orderField(order, "WSD_BIGO"), "다른 화물");
        }
    }
}

// An order stored without readable dates (written by another system) showed, and saved, the
// date field's 2000-01-01.
TEST_F(EntryDialog, AStoredDateThatCannotBeReadIsShownAsTodayNotAsAPlaceholder) {
    const qint64 order = addOrder("2026-12-01", "대기중", "C000000101",
                                  "WSD_Load_Date = '', WSD_Quit_Date = '2026-13-40'");
    open("수정", order);
    EXPECT_EQ(dialog->DateEdit1->dateText(), "2026-12-13");
    EXPECT_EQ(dialog->DateEdit2->dateText(), "2026-12-13");
    dialog->SaveBtn->click();
    EXPECT_EQ(orderField(order, "WSD_Load_Date"), "2026-12-13");
    EXPECT_EQ(orderField(order, "WSD_Quit_Date"), "2026-12-13");
}

// A double click on "화물등록 저장" saved once and then said "상차지주소를 입력해 주세요" for the
// form it had just reset, which read as a failed save.
TEST_F(EntryDialog, ADoubleClickOnSaveStoresOneOrderAndSaysNothingOfTheResetForm) {
    open("신규");
    fill();
    QTest::mouseClick(dialog->SaveBtn, Qt::LeftButton);
    QTest::mouseClick(dialog->SaveBtn, Qt::LeftButton);
    EXPECT_EQ(orders(), 1);
    EXPECT_EQ(recorder->texts(), QStringList());
    // Once the form is changed, a press saves (or says what is missing) again.
    dialog->WSD_LoadArea->setText("서울 강서구 화곡동 1");
    QTest::mouseClick(dialog->SaveBtn, Qt::LeftButton);
    EXPECT_EQ(recorder->texts(), QStringList{"하차지주소를 입력해 주세요"});
    fill();
    QTest::mouseClick(dialog->SaveBtn, Qt::LeftButton);
    EXPECT_EQ(orders(), 2);
}

TEST_F(EntryDialog, ALoadingDateAfterTheUnloadingDateIsRefusedWithTheFocusOnTheUnloadingDate) {
    open("신규");
    fill();
    dialog->DateEdit1->setDateText("2026-12-15");
    dialog->DateEdit2->setDateText("2026-12-14");
    dialog->SaveBtn->click();
    EXPECT_EQ(recorder->texts(),
              QStringList{"상차일자가 하차일자보다 늦습니다. 하차일자를 확인해 주세요"});
    EXPECT_TRUE(dialog->DateEdit2->hasFocus());
    EXPECT_EQ(orders(), 0);
    dialog->DateEdit2->setDateText("2026-12-15");
    dialog->SaveBtn->click();
    EXPECT_EQ(orders(), 1);
}

// Opened while its code tables could not be read, the dialog opened half-filled and, saved later,
// stored an order without vehicle type or tonnage and dated 2000-01-01. Now it does not open.
TEST_F(EntryDialog, ADialogWhoseCodeTablesCannotBeReadDoesNotOpen) {
    struct Case {
        const char* name;
        const char* statement;
        const char* cause; // the end of the message; empty: the store's own text
    };
    for (const Case& c :
         {Case{"no code rows", "Delete From DAYCLASS Where DACLASS in ('001', '002')",
               "차종과 톤수 코드가 등록되어 있지 않습니다."},
          Case{"unreadable table", "ALTER TABLE DAYCLASS RENAME TO DAYCLASS_GONE", ""}}) {
        SCOPED_TRACE(c.name);
        execute(c.statement);
        const qint64 order = addOrder("2026-12-01");
        for (const char* mode : {"신규", "복사"}) {
            recorder->clear();
            open(mode, order, false);
            QApplication::processEvents();
            EXPECT_FALSE(dialog->isVisible()) << mode;
            ASSERT_EQ(recorder->shown().size(), 1) << mode;
            EXPECT_EQ(recorder->shown().first().caption, "화물등록");
            EXPECT_TRUE(recorder->texts().first().startsWith(
                "화물등록 창에 필요한 정보를 읽지 못해 창을 열 수 없습니다."));
            EXPECT_TRUE(recorder->texts().first().endsWith(QString::fromUtf8(c.cause)));
        }
        EXPECT_EQ(scalar("Select count(*) From SH_KUVDSALE Where WSD_DATE <> '2026-12-01'"), "0")
            << "nothing saved";
    }
}

// PostgreSQL refused more than 1,000 characters in a place or telephone, the embedded store
// kept 40,000, and the dialog set no length: each field holds what its column takes, says so
// when a longer text is pasted, and the order is saved as shown on every store.
TEST_F(EntryDialog, EachFieldHoldsWhatItsColumnTakes) {
    open("신규");
    fill("철근");
    const struct {
        const char* field;
        int pasted;
        int held;
    } cases[] = {{"WSD_LoadArea_Tel", 1500, 1000}, {"WSD_LoadArea", 1500, 1000},
                 {"WSD_LoadArea2", 1001, 1000},    {"WSD_QuitArea", 1000, 1000},
                 {"WSD_QuitArea2", 2000, 1000},    {"WSD_BIGO", 5000, 5000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        auto* field = dialog->findChild<QLineEdit*>(c.field);
        ASSERT_NE(field, nullptr);
        field->clear();
        field->setFocus();
        QApplication::clipboard()->setText(QString(c.pasted, u'가'));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(field->text().size(), c.held);
        if (c.held < c.pasted) {
            EXPECT_TRUE(QToolTip::text().startsWith("1,000자까지 입력할 수 있어"))
                << QToolTip::text().toStdString();
        }
    }
    recorder->clear();
    dialog->SaveBtn->click();
    ASSERT_EQ(orders(), 1) << recorder->texts().join(u'/').toStdString();
    const qint64 order = scalar("Select ZEVNUM From SH_KUVDSALE").toLongLong();
    EXPECT_EQ(orderField(order, "WSD_LoadArea"), QString(1000, u'가'));
    EXPECT_EQ(orderField(order, "WSD_BIGO"), QString(5000, u'가'));
}

} // namespace
