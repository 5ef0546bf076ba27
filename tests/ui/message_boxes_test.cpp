// The real message boxes: whatever a text holds, it is shown as typed.
#include "ui/message_boxes.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct BoxCase {
    const char* name;
    std::function<void(BoxMessages&, const QString&)> show;
};

void PrintTo(const BoxCase& c, std::ostream* out) {
    *out << c.name;
}

class BoxTexts : public ::testing::TestWithParam<BoxCase> {};

// A server-supplied name with markup must not restyle or disguise a warning: the box shows
// the tags as characters, its lines broken where the text breaks them.
TEST_P(BoxTexts, ShowMarkupAsTyped) {
    const QString typed =
        QStringLiteral("<b>가</b> <a href=\"x\">나</a>\r<font color=white>숨김</font>");
    QString shownText;
    Qt::TextFormat shownFormat = Qt::AutoText;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        watcher.stop();
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (label) {
            shownText = label->text();
            shownFormat = label->textFormat();
        }
        QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
    });
    watcher.start(20);
    BoxMessages boxes;
    GetParam().show(boxes, typed);
    EXPECT_EQ(shownFormat, Qt::PlainText);
    EXPECT_EQ(shownText,
              QStringLiteral("<b>가</b> <a href=\"x\">나</a>\n<font color=white>숨김</font>"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, BoxTexts,
    ::testing::Values(
        BoxCase{"information", [](BoxMessages& b, const QString& text) { b.information(text); }},
        BoxCase{"error",
                [](BoxMessages& b, const QString& text) { b.error("에러", text, "상세"); }},
        BoxCase{"question", [](BoxMessages& b, const QString& text) { b.question("확인", text); }}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
