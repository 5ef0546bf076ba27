// The real repeat dialog, offscreen, against the demo store (embedded or PostgreSQL): days clicked
// on its calendar, its rules, its list and its confirmation.
#include "cargo/gui/order_repeat_dialog.h"
#include "cargo_fixture.h"
#include "cutting_proxy.h"
#include "ui/date_field.h"
#include "ui/grid.h"
#include "ui/multi_date_calendar.h"
#include "ui/picture_button.h"

#include <QLabel>
#include <QLayout>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace {

QDate Day(const char* text) {
    return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
}

// The clock stands on Sunday 2026-12-13, 10:30.
class RepeatDialog : public CargoFixture {
protected:
    void TearDown() override {
        dialog.reset();
        CargoFixture::TearDown();
    }
    // The dialog on the stored order, as the list window opens it.
    void open(qint64 number) {
        source = number;
        dialog = std::make_unique<TFrmSH_CARGO_REPEAT>();
        dialog->Order = *OrderStore(dm->ZQuery3).load(number);
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        recorder->clear();
    }
    // Turns the calendar to the day's month with its arrows and clicks the day.
    void clickDay(const char* text) {
        const QDate day = Day(text);
        const QDate month(day.year(), day.month(), 1);
        for (int turns = 0; dialog->Calendar->shownMonth() != month && turns < 24; ++turns)
            QTest::mouseClick(dialog->Calendar->shownMonth() < month
                                  ? dialog->Calendar->NextBtn
                                  : dialog->Calendar->PreviousBtn,
                              Qt::LeftButton);
        QToolButton* button = dialog->Calendar->dayButton(day);
        ASSERT_NE(button, nullptr) << text;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Types the end date of the rules as a person does: Tab into the field (which selects the
    // year), the digits (each full part moves on to the next), then Tab.
    void typeEndDate(const char* text) {
        dialog->EndDate->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(dialog->EndDate, QString::fromLatin1(text).remove(u'-'));
        QTest::keyClick(dialog->EndDate, Qt::Key_Tab);
    }
    // The rows of the list of orders to create, cells joined by "|".
    QStringList listed() {
        QStringList rows;
        for (int row = 0; row < dialog->GORDERS->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < dialog->GORDERS->columnCount(); ++column)
                cells.append(dialog->GORDERS->displayText(row, column));
            rows.append(cells.join(u'|'));
        }
        return rows;
    }
    QString orders() { return scalar("Select count(*) From SH_KUVDSALE"); }
    QString repeated(const QString& column) {
        return joined(
            QStringLiteral("Select %1 From SH_KUVDSALE Where ZEVNUM > %2 Order by WSD_DATE")
                .arg(column)
                .arg(source));
    }

    qint64 source = 0;
    std::unique_ptr<TFrmSH_CARGO_REPEAT> dialog;
};

// The order of 2026-12-30 arrives the next day; repeated on days of the next month and year,
// its schedule moves with each.
TEST_F(RepeatDialog, ClickedDaysAcrossTheYearsEndAreListedAndRegisteredWithTheirSchedule) {
    open(addOrder("2026-12-30", "배차중", "C000000101",
                  "WSD_Quit_Date = '2026-12-31', WSD_Quit_Gubun = '내일'"));
    EXPECT_EQ(dialog->windowTitle(), "반복등록");
    EXPECT_TRUE(dialog->lbOrder->text().contains("상차일자 2026-12-30 (수)"));
    EXPECT_EQ(dialog->Calendar->shownMonth(), Day("2026-12-01"));
    EXPECT_EQ(dialog->lbCount->text(), "등록할 화물 (0건)");
    for (const char* day : {"2027-01-02", "2026-12-31", "2027-01-01", "2027-01-04", "2027-01-01"})
        clickDay(day);
    EXPECT_TRUE(recorder->shown().isEmpty());
    EXPECT_FALSE(dialog->Calendar->dayButton(Day("2027-01-01"))->isChecked())
        << "a second click takes the day back";
    EXPECT_TRUE(dialog->Calendar->dayButton(Day("2027-01-04"))->isChecked());
    EXPECT_EQ(dialog->lbCount->text(), "등록할 화물 (3건)");
    EXPECT_EQ(
        listed(),
        QStringList({"2026-12-31|목|2026-12-31 지금-오전1시|2027-01-01 내일-오전1시|150,000",
                     "2027-01-02|토|2027-01-02 지금-오전1시|2027-01-03 내일-오전1시|150,000",
                     "2027-01-04|월|2027-01-04 지금-오전1시|2027-01-05 내일-오전1시|150,000"}));

    QTest::mouseClick(dialog->ConfirmBtn, Qt::LeftButton);
    ASSERT_EQ(recorder->shown().size(), 2);
    EXPECT_EQ(recorder->shown()[0].kind, Messages::Kind::Question);
    EXPECT_EQ(recorder->shown()[0].caption, "반복등록");
    EXPECT_EQ(recorder->shown()[0].text,
              QStringLiteral("등록 %1 화물을 3건 반복등록 하시겠습니까?\r(2026-12-31 ~ 2027-01-04)")
                  .arg(source));
    EXPECT_EQ(recorder->shown()[1].text, "화물 3건을 반복등록 하였습니다.");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->RepeatedDates,
              QList<QDate>({Day("2026-12-31"), Day("2027-01-02"), Day("2027-01-04")}));
    EXPECT_EQ(repeated("WSD_DATE"), "2026-12-31|2027-01-02|2027-01-04");
    EXPECT_EQ(repeated("WSD_Load_Date"), "2026-12-31|2027-01-02|2027-01-04");
    EXPECT_EQ(repeated("WSD_Quit_Date"), "2027-01-01|2027-01-03|2027-01-05");
    EXPECT_EQ(repeated("WSD_STATE"), "대기중|대기중|대기중");
    EXPECT_EQ(repeated("WS_NEWUSER"), "한빛물산|한빛물산|한빛물산");
    EXPECT_EQ(orderField(source, "WSD_STATE"), "배차중");
}

TEST_F(RepeatDialog, TheRulesAddTheirDaysUpToTheTypedEndDate) {
    const struct {
        const char* name;
        std::function<PictureButton*(TFrmSH_CARGO_REPEAT&)> rule;
        const char* end;
        QStringList dates;
    } cases[] = {
        {"매주 같은 요일: Wednesdays as the order",
         [](auto& d) { return d.WeeklyBtn; },
         "2027-01-20",
         {"2027-01-06", "2027-01-13", "2027-01-20"}},
        {"평일 매일: Monday to Friday",
         [](auto& d) { return d.WeekdaysBtn; },
         "2027-01-05",
         {"2026-12-31", "2027-01-01", "2027-01-04", "2027-01-05"}},
    };
    for (const auto& c : cases) {
        execute("Delete From SH_KUVDSALE");
        open(addOrder("2026-12-30"));
        typeEndDate(c.end);
        ASSERT_EQ(dialog->EndDate->dateText(), c.end) << c.name;
        QTest::mouseClick(c.rule(*dialog), Qt::LeftButton);
        QStringList dates;
        for (const QString& row : listed())
            dates.append(row.section(u'|', 0, 0));
        EXPECT_EQ(dates, c.dates) << c.name;
        EXPECT_TRUE(recorder->shown().isEmpty()) << c.name;
    }

    // A rule adds to the days clicked; a day it adds can be taken back by a click.
    clickDay("2026-12-20");
    clickDay("2027-01-04");
    EXPECT_EQ(dialog->lbCount->text(), "등록할 화물 (4건)");
    QTest::mouseClick(dialog->ClearBtn, Qt::LeftButton);
    EXPECT_EQ(dialog->GORDERS->rowCount(), 0);
    EXPECT_FALSE(dialog->Calendar->dayButton(Day("2027-01-05"))->isChecked());

    // An end date before the first day of the rule adds nothing and says so.
    typeEndDate("2027-01-05");
    QTest::mouseClick(dialog->WeeklyBtn, Qt::LeftButton);
    EXPECT_EQ(recorder->texts(),
              QStringList{"종료일(2027-01-05)까지 규칙에 맞는 날짜가 없습니다.\r종료일을 확인해 "
                          "주세요."});
    EXPECT_EQ(dialog->GORDERS->rowCount(), 0);
}

TEST_F(RepeatDialog, CancellingWritesNothing) {
    const struct {
        const char* name;
        std::function<void(TFrmSH_CARGO_REPEAT&, MessageRecorder&)> cancel;
        bool stays; // the dialog stays open
    } cases[] = {
        {"취소", [](auto& d, auto&) { QTest::mouseClick(d.CancelBtn, Qt::LeftButton); }, false},
        {"Escape", [](auto& d, auto&) { QTest::keyClick(&d, Qt::Key_Escape); }, false},
        {"the question answered 취소",
         [](auto& d, auto& messages) {
             messages.answerNextQuestions({false});
             QTest::mouseClick(d.ConfirmBtn, Qt::LeftButton);
         },
         true},
    };
    for (const auto& c : cases) {
        open(addOrder("2026-12-10"));
        clickDay("2026-12-14");
        clickDay("2026-12-15");
        c.cancel(*dialog, *recorder);
        EXPECT_EQ(dialog->isVisible(), c.stays) << c.name;
        EXPECT_TRUE(dialog->RepeatedDates.isEmpty()) << c.name;
        EXPECT_EQ(repeated("WSD_DATE"), "") << c.name;
    }
}

TEST_F(RepeatDialog, APastDayAndNoDayAreRefusedWithTheReason) {
    open(addOrder("2026-12-01"));
    QTest::mouseClick(dialog->ConfirmBtn, Qt::LeftButton);
    EXPECT_EQ(recorder->texts(), QStringList{"반복등록할 날짜를 선택해 주세요."})
        << "refused before any question";

    recorder->clear();
    clickDay("2026-12-12");
    EXPECT_EQ(
        recorder->texts(),
        QStringList{"지난 날짜(2026-12-12)에는 반복등록할 수 없습니다.\r오늘(2026-12-13)부터의 "
                    "날짜를 선택해 주세요."});
    EXPECT_FALSE(dialog->Calendar->dayButton(Day("2026-12-12"))->isChecked());
    EXPECT_EQ(dialog->GORDERS->rowCount(), 0);

    recorder->clear();
    clickDay("2026-12-13");
    EXPECT_TRUE(recorder->shown().isEmpty()) << "today is allowed";
    EXPECT_EQ(dialog->GORDERS->rowCount(), 1);

    // Past midnight the day chosen has become yesterday.
    standAt(QDateTime(QDate(2026, 12, 14), QTime(0, 0, 1)));
    QTest::mouseClick(dialog->ConfirmBtn, Qt::LeftButton);
    EXPECT_EQ(
        recorder->texts(),
        QStringList{"지난 날짜(2026-12-13)에는 반복등록할 수 없습니다.\r오늘(2026-12-14)부터의 "
                    "날짜를 선택해 주세요."});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(orders(), "1");
}

// The third of four inserts is refused: the store's message is shown, nothing is kept, and the
// dialog stays with the days chosen, so that the user can try again.
TEST_F(RepeatDialog, AFailureInTheMiddleWritesNothingAndKeepsTheDays) {
    open(addOrder("2026-12-10"));
    refuseWrites("third_day", "INSERT", "SH_KUVDSALE", "저장 거부", "NEW.WSD_DATE = '2026-12-16'");
    for (const char* day : {"2026-12-14", "2026-12-15", "2026-12-16", "2026-12-17"})
        clickDay(day);
    QTest::mouseClick(dialog->ConfirmBtn, Qt::LeftButton);
    ASSERT_EQ(recorder->shown().size(), 2);
    EXPECT_EQ(recorder->shown()[1].kind, Messages::Kind::Error);
    EXPECT_EQ(recorder->shown()[1].text, "저장 거부");
    EXPECT_TRUE(recorder->shown()[1].details.contains("2026-12-16 등록"));
    EXPECT_EQ(orders(), "1");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->GORDERS->rowCount(), 4);

    allowWrites("third_day", "SH_KUVDSALE");
    recorder->clear();
    QTest::mouseClick(dialog->ConfirmBtn, Qt::LeftButton);
    EXPECT_EQ(repeated("WSD_DATE"), "2026-12-14|2026-12-15|2026-12-16|2026-12-17");
    EXPECT_FALSE(dialog->isVisible());
}

// The commit's answer cut: the user was told the repeat failed, and confirming again stored
// every day twice. Found stored, it is reported registered; when the server cannot be asked,
// the user is told so, the days stay, and confirming the same days again once it is back stores
// none twice.
TEST_F(RepeatDialog, ARepeatWhoseCommitAnswerIsCutIsReportedRegisteredAndStoredOnce) {
    if (!TestsRunOnPostgres())
        GTEST_SKIP() << "a connection to a database server";
    CuttingProxy proxy(backend.value("SqlPort").toInt());
    useServiceProfile({{"SqlPort", QString::number(proxy.port())}});
    for (const bool serverGone : {false, true}) {
        open(addOrder("2026-12-10"));
        for (const char* day : {"2026-12-14", "2026-12-15"})
            clickDay(day);
        proxy.cutAfterServerSays("COMMIT");
        proxy.setRefusing(serverGone);
        recorder->answerNextQuestions({true});
        QTest::mouseClick(dialog->ConfirmBtn, Qt::LeftButton);
        proxy.setRefusing(false);
        EXPECT_EQ(repeated("WSD_DATE"), "2026-12-14|2026-12-15") << serverGone;
        ASSERT_EQ(recorder->shown().size(), 2) << serverGone;
        if (!serverGone) {
            EXPECT_EQ(recorder->texts().last(), "화물 2건을 반복등록 하였습니다.");
            EXPECT_FALSE(dialog->isVisible());
            continue;
        }
        EXPECT_EQ(recorder->shown().last().kind, Messages::Kind::Error);
        EXPECT_TRUE(recorder->texts().last().startsWith(
            "서버와의 연결이 끊어져 화물 2건이 등록되었는지 확인하지 못했습니다."))
            << recorder->texts().last().toStdString();
        EXPECT_TRUE(dialog->isVisible());
        // A day taken back and chosen again leaves the same days: the same attempt.
        clickDay("2026-12-14");
        clickDay("2026-12-14");
        recorder->clear();
        recorder->answerNextQuestions({true});
        QTest::mouseClick(dialog->ConfirmBtn, Qt::LeftButton);
        EXPECT_EQ(recorder->texts().last(), "화물 2건을 반복등록 하였습니다.");
        EXPECT_EQ(repeated("WSD_DATE"), "2026-12-14|2026-12-15");
        EXPECT_FALSE(dialog->isVisible());
    }
    EXPECT_EQ(proxy.cuts(), 2);
}

TEST_F(RepeatDialog, AForbiddenWordIsRefusedBeforeAnythingIsWritten) {
    open(addOrder("2026-12-10", "대기중", "C000000101", "WSD_BIGO = '불법 개조 부품'"));
    clickDay("2026-12-14");
    QTest::mouseClick(dialog->ConfirmBtn, Qt::LeftButton);
    EXPECT_EQ(recorder->texts().last(),
              "화물정보에 [불법] 금지어가 포함되어 차주전송할 수 없습니다.\r(영문의 경우 "
              "대소문자 구분합니다.)\r확인 부탁 드립니다.");
    EXPECT_EQ(orders(), "1");
    EXPECT_TRUE(dialog->isVisible());
}

// On a 1366 × 768 screen, frame included (borders of up to 8 pixels, a title bar of up to 40),
// every control is whole, inside the dialog and clear of the others, also with a month of six
// weeks and a list that scrolls.
TEST_F(RepeatDialog, FitsA1366By768ScreenWithItsFrame) {
    constexpr int kBorder = 8;
    constexpr int kTitleBar = 40;
    open(addOrder("2026-12-10"));
    // More orders than the list shows at once, so that it scrolls.
    typeEndDate("2027-02-26");
    QTest::mouseClick(dialog->WeekdaysBtn, Qt::LeftButton);
    ASSERT_EQ(dialog->GORDERS->rowCount(), 55);
    clickDay("2027-05-31"); // May 2027 spans six weeks
    EXPECT_LE(dialog->width() + 2 * kBorder, 1366);
    EXPECT_LE(dialog->height() + kTitleBar + kBorder, 768);
    dialog->layout()->activate();
    EXPECT_LE(dialog->minimumSizeHint().width(), dialog->width());
    EXPECT_LE(dialog->minimumSizeHint().height(), dialog->height());
    QList<QWidget*> controls = {dialog->lbOrder,
                                dialog->Calendar->PreviousBtn,
                                dialog->Calendar->MonthLabel,
                                dialog->Calendar->NextBtn,
                                dialog->EndDate,
                                dialog->WeeklyBtn,
                                dialog->WeekdaysBtn,
                                dialog->ClearBtn,
                                dialog->lbCount,
                                dialog->GORDERS,
                                dialog->ConfirmBtn,
                                dialog->CancelBtn};
    for (QDate day = Day("2027-05-01"); day.month() == 5; day = day.addDays(1))
        controls.append(dialog->Calendar->dayButton(day));
    QApplication::processEvents();
    EXPECT_GT(dialog->GORDERS->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(dialog->GORDERS->horizontalScrollBar()->maximum(), 0)
        << "every column of the list is whole beside its scroll bar";
    for (QWidget* control : controls) {
        const QRect place(control->mapTo(dialog.get(), QPoint(0, 0)), control->size());
        const std::string name = control->accessibleName().toStdString();
        EXPECT_TRUE(dialog->rect().contains(place)) << name;
        EXPECT_GE(control->width(), control->minimumSizeHint().width()) << name;
        for (QWidget* other : controls) {
            if (other == control)
                continue;
            const QRect otherPlace(other->mapTo(dialog.get(), QPoint(0, 0)), other->size());
            EXPECT_FALSE(place.intersects(otherPlace))
                << name << " overlaps " << other->accessibleName().toStdString();
        }
    }
}

} // namespace
