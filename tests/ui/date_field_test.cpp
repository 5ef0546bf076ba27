// The date field as a person types into it: Tab, digits and the keys on the real widget.
#include "ui/date_field.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

class DateForm : public ::testing::Test {
protected:
    void SetUp() override {
        auto* row = new QHBoxLayout(&form);
        row->addWidget(before);
        row->addWidget(date);
        row->addWidget(after);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    QWidget form;
    QLineEdit* before = new QLineEdit(&form);
    DateField* date = new DateField(&form);
    QLineEdit* after = new QLineEdit(&form);
};

// A typed 20270230 became 2027-02-03, 20270931 became 2027-09-30 and 2027-02-28 became
// 2027-12-02: each case types from the year on, over 2026-12-13, and leaves the field with Tab.
// (Digits after a refused part go on into it: 13 refused as a month, 01 is the month.)
TEST_F(DateForm, OnlyRealDatesAreTakenAsTyped) {
    struct Case {
        const char* typed;
        const char* held;    // the date after Tab
        const char* refused; // the date the hint names; empty when none is refused
    };
    const Case cases[] = {
        {"20270228", "2027-02-28", ""},           {"20240229", "2024-02-29", ""},
        {"20271231", "2027-12-31", ""},           {"20270131", "2027-01-31", ""},
        {"20270230", "2027-02-13", "2027-02-30"}, {"20270931", "2027-09-13", "2027-09-31"},
        {"20230229", "2023-02-13", "2023-02-29"}, {"20271301", "2027-01-13", "2027-13-13"},
        {"2027-02-28", "2027-02-28", ""},         {"2027-02-30", "2027-02-13", "2027-02-30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        date->setDate(QDate(2026, 12, 13));
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        ASSERT_TRUE(date->hasFocus());
        QTest::keyClicks(date, c.typed);
        const QString refused = QString::fromUtf8(c.refused);
        if (refused.isEmpty()) {
            EXPECT_EQ(date->dateText(), c.held) << "before the field is left";
        } else {
            EXPECT_EQ(date->hint(), refused + "은(는) 없는 날짜입니다");
            EXPECT_EQ(QToolTip::text(), date->hint());
        }
        QTest::keyClick(date, Qt::Key_Tab);
        EXPECT_TRUE(after->hasFocus());
        EXPECT_EQ(date->dateText(), c.held);
        EXPECT_EQ(date->text(), c.held) << "the field shows the date it holds";
    }
}

} // namespace
