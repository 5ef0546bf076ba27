// The calendar of several dates as a person uses it: clicks, the month arrows and the keys on
// the real widget.
#include "ui/multi_date_calendar.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Takes dates as year-month-day; any other text gives an invalid date.
QDate Day(const char* text) {
    return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
}

// A calendar between two text fields, standing on Sunday 2026-12-13.
class Calendar : public ::testing::Test {
protected:
    void SetUp() override {
        auto* column = new QVBoxLayout(&form);
        column->addWidget(before);
        column->addWidget(calendar);
        column->addWidget(after);
        // A fixed today keeps the focus and month checks independent of the day on which the tests
        // run.
        calendar->setToday(Day("2026-12-13"));
        calendar->showMonth(Day("2026-12-13"));
        form.show();
        form.activateWindow();
        // Keyboard focus is only reported in an active window, so the key tests could not work
        // without this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    // The day of the month shown that has the focus; none when no day has it.
    QDate focusedDay() {
        // The month shown is given as its first day, so stepping by one day until the month
        // changes visits each of its days once.
        const QDate month = calendar->shownMonth();
        for (QDate day = month; day.month() == month.month(); day = day.addDays(1))
            if (calendar->dayButton(day)->hasFocus())
                return day;
        // An invalid date equals no real day, so a comparison with an expected day fails when no
        // day button has the focus.
        return {};
    }

    // The form must be declared before the widgets that take it as parent, and it deletes them.
    // Their order of creation is also Qt's default Tab order: the field before, the calendar, the
    // field after.
    QWidget form;
    QLineEdit* before = new QLineEdit(&form);
    MultiDateCalendar* calendar = new MultiDateCalendar(&form);
    QLineEdit* after = new QLineEdit(&form);
};

TEST_F(Calendar, ShowsTheMonthFromSundayWithKoreanNames) {
    EXPECT_EQ(calendar->MonthLabel->text(), "2026년 12월");
    // 1 December 2026 is a Tuesday, so the first week holds the 1st to the 5th and Sunday the 6th
    // opens the second row.
    QToolButton* first = calendar->dayButton(Day("2026-12-01"));
    QToolButton* sunday = calendar->dayButton(Day("2026-12-06"));
    ASSERT_TRUE(first && sunday);
    EXPECT_EQ(first->text(), "1");
    EXPECT_EQ(first->accessibleName(), "2026년 12월 1일 화요일");
    EXPECT_GT(first->x(), sunday->x()) << "Tuesday stands right of Sunday";
    EXPECT_LT(first->y(), sunday->y()) << "the 6th begins the second week";
    // Days outside the shown month have no button, and callers get null for them.
    EXPECT_EQ(calendar->dayButton(Day("2027-01-01")), nullptr);
    EXPECT_EQ(calendar->dayButton(Day("2026-11-30")), nullptr);

    QTest::mouseClick(calendar->NextBtn, Qt::LeftButton);
    EXPECT_EQ(calendar->MonthLabel->text(), "2027년 1월");
    EXPECT_NE(calendar->dayButton(Day("2027-01-31")), nullptr);
    // Two steps back from January 2027 cross the turn of the year and end in November 2026.
    QTest::mouseClick(calendar->PreviousBtn, Qt::LeftButton);
    QTest::mouseClick(calendar->PreviousBtn, Qt::LeftButton);
    EXPECT_EQ(calendar->shownMonth(), Day("2026-11-01"));
}

// The owner decides: a click reports the day and the button shows what the owner chose.
TEST_F(Calendar, AClickReportsTheDayAndTheOwnerChoosesIt) {
    QSignalSpy clicked(calendar, &MultiDateCalendar::dayClicked);
    QToolButton* day = calendar->dayButton(Day("2026-12-30"));
    QTest::mouseClick(day, Qt::LeftButton);
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.first().first().toDate(), Day("2026-12-30"));
    EXPECT_FALSE(day->isChecked()) << "not chosen until the owner says so";

    // The second day lies in a month not yet shown, so the calendar has to remember it until that
    // month's buttons appear.
    calendar->setChosen({Day("2026-12-30"), Day("2027-01-02")});
    EXPECT_TRUE(day->isChecked());
    EXPECT_FALSE(calendar->dayButton(Day("2026-12-29"))->isChecked());
    QTest::mouseClick(calendar->NextBtn, Qt::LeftButton);
    EXPECT_TRUE(calendar->dayButton(Day("2027-01-02"))->isChecked())
        << "a chosen day of another month shows with its month";
    QTest::mouseClick(calendar->dayButton(Day("2027-01-02")), Qt::LeftButton);
    EXPECT_TRUE(calendar->dayButton(Day("2027-01-02"))->isChecked()) << "until the owner says";
    EXPECT_EQ(clicked.last().first().toDate(), Day("2027-01-02"));
}

TEST_F(Calendar, TheKeysMoveBetweenDaysAndMonthsAndChooseTheDay) {
    QSignalSpy clicked(calendar, &MultiDateCalendar::dayClicked);
    before->setFocus();
    // Two Tabs go to the month arrows and the third enters the days. The widget with the focus is
    // asked for anew each time, because each key moves it.
    QTest::keyClick(before, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(focusedDay(), Day("2026-12-13")) << "after the month arrows, Tab reaches today";
    // Each step starts where the one before ended. Up and Down move by 7 days, across months if
    // needed: 28 December leads to 4 January. Page Down keeps the day of the month where it can:
    // 27 December becomes 27 January, but 31 January becomes 28 February, the last day there is.
    // Home and End go to the first and last day of the month.
    const struct {
        Qt::Key key;
        const char* day;
        const char* month;
    } steps[] = {
        {Qt::Key_Right, "2026-12-14", "2026-12-01"},    {Qt::Key_Down, "2026-12-21", "2026-12-01"},
        {Qt::Key_Down, "2026-12-28", "2026-12-01"},     {Qt::Key_Down, "2027-01-04", "2027-01-01"},
        {Qt::Key_Left, "2027-01-03", "2027-01-01"},     {Qt::Key_Up, "2026-12-27", "2026-12-01"},
        {Qt::Key_PageDown, "2027-01-27", "2027-01-01"}, {Qt::Key_End, "2027-01-31", "2027-01-01"},
        {Qt::Key_PageDown, "2027-02-28", "2027-02-01"}, {Qt::Key_Home, "2027-02-01", "2027-02-01"},
        {Qt::Key_PageUp, "2027-01-01", "2027-01-01"},
    };
    for (const auto& step : steps) {
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_EQ(focusedDay(), Day(step.day)) << step.day;
        EXPECT_EQ(calendar->shownMonth(), Day(step.month)) << step.day;
    }
    // Space and Return both report the focused day and leave the focus on it, so the same date
    // arrives twice.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(clicked.size(), 2);
    EXPECT_EQ(clicked[0].first().toDate(), Day("2027-01-01"));
    EXPECT_EQ(clicked[1].first().toDate(), Day("2027-01-01"));

    // One Tab leaves the calendar: the other days are no Tab stops.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
}

} // namespace
