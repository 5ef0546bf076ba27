// A text field held to its column's length, typed and pasted into as a person does.
#include "ui/field_hint.h"
#include "ui/form_controls.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// A line edit's own maximum length cut a pasted text without a word: each case pastes (or
// types) into a field of 5 characters holding `before` with the cursor at `cursor`.
TEST(TextLength, WhatGoesBeyondTheColumnIsNotTakenAndTheFieldSaysSo) {
    QWidget form;
    auto* row = new QHBoxLayout(&form);
    QLineEdit* field = TextField(&form, QStringLiteral("PLACE"), QStringLiteral("주소"), 5);
    row->addWidget(field);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    struct Case {
        const char* name;
        const char* before;
        int cursor;
        const char* pasted; // typed key by key when `typed`
        bool typed;
        const char* after;
        const char* hint; // empty: none
    };
    const Case cases[] = {
        {"a paste that fits", "ab", 2, "cde", false, "abcde", ""},
        {"a paste beyond", "ab", 2, "cdefg", false, "abcde",
         "5자까지 입력할 수 있어 넘는 2자는 들어가지 않았습니다"},
        {"a paste beyond in the middle", "ab", 1, "XYZW", false, "aXYZb",
         "5자까지 입력할 수 있어 넘는 1자는 들어가지 않았습니다"},
        {"typing beyond", "abcd", 4, "ef", true, "abcde",
         "5자까지 입력할 수 있어 넘는 1자는 들어가지 않았습니다"},
        {"an emoji is not split", "abcd", 4, "😀", false, "abcd",
         "5자까지 입력할 수 있어 넘는 1자는 들어가지 않았습니다"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field->setText(QString::fromUtf8(c.before));
        field->setFocus();
        field->setCursorPosition(c.cursor);
        if (c.typed) {
            QTest::keyClicks(field, c.pasted);
        } else {
            QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        }
        EXPECT_EQ(field->text(), QString::fromUtf8(c.after));
        if (*c.hint) {
            EXPECT_EQ(QToolTip::text(), QString::fromUtf8(c.hint));
        }
    }
    field->setText(QStringLiteral("1234567"));
    EXPECT_EQ(field->text(), "12345") << "a text set whole is cut too";
}

} // namespace
