// A long list fill on the program's thread: the wait window comes up after its delay, its count,
// gauge and circle move and the windows repaint while the rows come in; the windows' handlers
// called meanwhile run when the fill is over, before the code that started it goes on; a short
// fill shows nothing.
#include "ui/handler_guard.h"
#include "ui/list_fill.h"
#include "ui/wait_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

TFrmWait* ShownWaitWindow() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* wait = qobject_cast<TFrmWait*>(top); wait && wait->isVisible())
            return wait;
    return nullptr;
}

class ListFillTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner.resize(400, 300);
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
        owner.installEventFilter(&ownerPaints);
    }
    QWidget owner;
    PaintCounter ownerPaints;
};

TEST_F(ListFillTest, ALongFillShowsItsProgressAndKeepsTheWindowsPainting) {
    int handled = 0;
    QTimer::singleShot(0, &owner, Guarded([&handled] { ++handled; }));
    {
        ListFill fill(&owner, std::chrono::milliseconds(0));
        fill.setTotal(1000000);
        TFrmWait* wait = ShownWaitWindow();
        ASSERT_NE(wait, nullptr) << "the wait window comes up at once";
        const int stepBefore = wait->ACP->step();
        QStringList counts{wait->Label1->text()};
        owner.update(); // as when the window is uncovered during the fill
        const int paintsBefore = ownerPaints.paints;
        QElapsedTimer deadline;
        deadline.start();
        while ((ownerPaints.paints == paintsBefore || wait->ACP->step() == stepBefore ||
                counts.size() < 3) &&
               deadline.elapsed() < 20000) {
            fill.added();
            if (counts.last() != wait->Label1->text())
                counts.append(wait->Label1->text());
        }
        EXPECT_GT(ownerPaints.paints, paintsBefore) << "the window repaints during the fill";
        EXPECT_NE(wait->ACP->step(), stepBefore) << "the circle turns";
        ASSERT_GE(counts.size(), 3) << counts.join('|').toStdString();
        EXPECT_TRUE(counts.last().endsWith(QStringLiteral("건"))) << counts.last().toStdString();
        EXPECT_EQ(wait->Gauge->maximum(), 1000000);
        EXPECT_GT(wait->Gauge->position(), 0);
        EXPECT_EQ(handled, 0) << "a window's handler waits while the rows come in";
    }
    EXPECT_EQ(ShownWaitWindow(), nullptr) << "the wait window goes with the fill";
    EXPECT_EQ(handled, 1) << "and the handler has run when the fill is over";
}

TEST_F(ListFillTest, AShortFillShowsNoWaitWindow) {
    ListFill fill(&owner);
    for (int row = 0; row < 5000; ++row) {
        fill.added();
        ASSERT_EQ(ShownWaitWindow(), nullptr) << row;
    }
}

} // namespace
