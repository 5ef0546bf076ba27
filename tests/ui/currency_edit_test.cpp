// The amount field as a person uses it: clicks, Tab and typing on the real widget.
#include "ui/currency_edit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The text part of an amount field, where a click lands.
QLineEdit* Text(CurrencyEdit* field) {
    return field->findChild<QLineEdit*>();
}

// A form of a text field, two amount fields and another text field, as the entry windows
// lay them out.
class AmountForm : public ::testing::Test {
protected:
    void SetUp() override {
        auto* row = new QHBoxLayout(&form);
        for (QWidget* field : {static_cast<QWidget*>(before), static_cast<QWidget*>(freight),
                               static_cast<QWidget*>(commission), static_cast<QWidget*>(after)})
            row->addWidget(field);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    QWidget form;
    QLineEdit* before = new QLineEdit(&form);
    CurrencyEdit* freight = new CurrencyEdit(&form);
    CurrencyEdit* commission = new CurrencyEdit(&form);
    QLineEdit* after = new QLineEdit(&form);
};

TEST_F(AmountForm, TypingIntoAFieldShowingZeroReplacesTheZero) {
    struct Case {
        const char* name;
        std::function<void()> reach;
    };
    const Case cases[] = {
        {"a click into the field", [this] { QTest::mouseClick(Text(freight), Qt::LeftButton); }},
        {"a click left of the 0",
         [this] { QTest::mouseClick(Text(freight), Qt::LeftButton, {}, QPoint(4, 8)); }},
        {"Tab from the field before",
         [this] {
             before->setFocus();
             QTest::keyClick(before, Qt::Key_Tab);
         }},
        {"a second click, which places the cursor",
         [this] {
             QTest::mouseClick(Text(freight), Qt::LeftButton);
             QTest::mouseClick(Text(freight), Qt::LeftButton, {}, QPoint(4, 8));
         }},
        {"Home after the focus",
         [this] {
             QTest::mouseClick(Text(freight), Qt::LeftButton);
             QTest::keyClick(freight, Qt::Key_Home);
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        after->setFocus();
        freight->setExactValue(0);
        test.reach();
        ASSERT_TRUE(freight->hasFocus());
        QTest::keyClicks(freight, "50000");
        EXPECT_DOUBLE_EQ(freight->exactValue(), 50000);
        // Leaving the field shows what was typed with its separators.
        QTest::keyClick(freight, Qt::Key_Tab);
        EXPECT_TRUE(commission->hasFocus());
        EXPECT_EQ(freight->text(), "50,000");
        EXPECT_DOUBLE_EQ(freight->value(), 50000);
    }
}

TEST_F(AmountForm, AClickSelectsAStoredAmountSoThatTypingReplacesIt) {
    freight->setExactValue(80000);
    QTest::mouseClick(Text(freight), Qt::LeftButton);
    EXPECT_EQ(Text(freight)->selectedText(), "80,000");
    QTest::keyClicks(freight, "120");
    EXPECT_DOUBLE_EQ(freight->value(), 120);
}

TEST_F(AmountForm, DigitsAfterANonZeroAmountAreAppended) {
    freight->setExactValue(5);
    QTest::mouseClick(Text(freight), Qt::LeftButton);
    QTest::keyClick(freight, Qt::Key_End);
    QTest::keyClicks(freight, "00");
    EXPECT_DOUBLE_EQ(freight->value(), 500);
    // A decimal point after a lone 0 stays a decimal.
    freight->setExactValue(0);
    QTest::keyClick(freight, Qt::Key_End);
    QTest::keyClicks(freight, ".5");
    EXPECT_DOUBLE_EQ(freight->value(), 0.5);
}

TEST_F(AmountForm, TabAndShiftTabMoveThroughTheAmountFields) {
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_TRUE(freight->hasFocus());
    QTest::keyClicks(freight, "7");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(commission->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), "3");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(commission->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(freight->hasFocus());
    EXPECT_DOUBLE_EQ(freight->value(), 7);
    EXPECT_DOUBLE_EQ(commission->value(), 3);
}

} // namespace
