// The amount field as a person uses it: clicks, Tab and typing on the real widget.
#include "ui/currency_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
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
}

// "화주 운임" showing 185,000: Ctrl+A, Delete, Tab brought 185,000 back, Backspace through every
// digit left 1, "abc12x3.5e4" became 123.54, "12만원" 12 and 14 digits were cut silently. Each
// case types into the field (after selecting its text when `selected`) and leaves it with Tab:
// the field then shows the amount it holds, and a refusal said why.
TEST_F(AmountForm, WhatIsTypedIsTakenOrRefusedWithAHintAndWhatIsShownIsTheAmount) {
    const QString digitsOnly = QStringLiteral("숫자만 입력할 수 있습니다");
    const QString noMinus = QStringLiteral("0보다 작은 금액은 입력할 수 없습니다");
    const QString tooLarge = QStringLiteral("2,147,483,647까지 입력할 수 있습니다");
    struct Case {
        const char* name;
        double stored;
        std::function<void(CurrencyEdit*)> type;
        double amount;
        QString hint;
    };
    // Key by key; a Hangul syllable arrives as the key event of a finished syllable.
    const auto typed = [](const char* text) {
        return [text](CurrencyEdit* field) {
            for (const QChar c : QString::fromUtf8(text)) {
                if (c.unicode() < 0x80) {
                    QTest::keyClick(field, c.toLatin1());
                } else {
                    QTest::sendKeyEvent(QTest::Press, field, Qt::Key_unknown, QString(c), {});
                    QTest::sendKeyEvent(QTest::Release, field, Qt::Key_unknown, QString(c), {});
                }
            }
        };
    };
    const auto pasted = [](const char* text) {
        return [text](CurrencyEdit* field) {
            QApplication::clipboard()->setText(QString::fromUtf8(text));
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        };
    };
    const std::vector<Case> cases{
        {"Ctrl+A and Delete empty the field", 185000,
         [](CurrencyEdit* field) {
             QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(field, Qt::Key_Delete);
         },
         0, ""},
        {"Backspace through every digit", 185000,
         [](CurrencyEdit* field) {
             QTest::keyClick(field, Qt::Key_End);
             for (int i = 0; i < 7; ++i)
                 QTest::keyClick(field, Qt::Key_Backspace);
         },
         0, ""},
        {"letters, a point and an exponent", 0, typed("abc12x3.5e4"), 12354, digitsOnly},
        {"a unit after the digits", 0, typed("12만원"), 12, digitsOnly},
        {"a sign", 0, typed("-150000"), 150000, noMinus},
        {"fourteen digits", 0, typed("12345678901234"), 1234567890, tooLarge},
        {"one beyond an integer column", 0, typed("2147483648"), 214748364, tooLarge},
        {"the largest amount", 0, typed("2147483647"), 2147483647, ""},
        {"separators typed with the digits", 0, typed("1,850,000"), 1850000, ""},
        {"a pasted amount", 0, pasted("1,850,000"), 1850000, ""},
        {"a pasted amount with a unit", 7000, pasted("12만원"), 7000, digitsOnly},
        {"a pasted decimal", 7000, pasted("123.54"), 7000, digitsOnly},
        {"fourteen pasted digits", 7000, pasted("12345678901234"), 7000, tooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        after->setFocus();
        freight->setExactValue(c.stored);
        QTest::mouseClick(Text(freight), Qt::LeftButton);
        ASSERT_TRUE(freight->hasFocus());
        c.type(freight);
        EXPECT_EQ(freight->hint(), c.hint);
        if (!c.hint.isEmpty()) {
            EXPECT_EQ(QToolTip::text(), c.hint);
        }
        EXPECT_DOUBLE_EQ(freight->exactValue(), c.amount) << "before the field is left";
        QTest::keyClick(freight, Qt::Key_Tab);
        EXPECT_TRUE(commission->hasFocus());
        EXPECT_DOUBLE_EQ(freight->exactValue(), c.amount);
        EXPECT_EQ(freight->text(), CurrencyEdit::Format(c.amount));
    }
}

// −150,000 and amounts beyond an integer column were accepted and could never be posted.
TEST_F(AmountForm, AStoredAmountIsShownAndSavedAsTheFieldHoldsIt) {
    const struct {
        double stored;
        double shown;
        const char* text;
    } cases[] = {{185000, 185000, "185,000"},
                 {-150000, 0, "0"},
                 {3e9, 2147483647, "2,147,483,647"},
                 {123.6, 124, "124"}};
    for (const auto& c : cases) {
        freight->setExactValue(c.stored);
        EXPECT_DOUBLE_EQ(freight->exactValue(), c.shown) << c.stored;
        EXPECT_EQ(freight->text(), c.text);
    }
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
