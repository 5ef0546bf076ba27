// The main window's close rule: before a login no question, after a login the exit window
// decides.
#include "cargo/gui/order_list_window.h"
#include "ui/exit_window.h"
#include "ui/picture_button.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Answers the exit window that the main window is about to open.
void AnswerExitWindow(bool confirm) {
    QTimer::singleShot(0, [confirm] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* question = qobject_cast<TFrmKUV_CLOSE*>(window);
                question && question->isVisible())
                (confirm ? question->CLOSEBtn : question->CANCELBtn)->click();
    });
}

TEST(MainWindowCloseRule, BeforeLoginClosesWithoutAsking) {
    TFrmSH_CARGO window;
    EXPECT_TRUE(window.FormCloseQuery());
}

TEST(MainWindowCloseRule, AfterLoginTheExitWindowDecides) {
    TFrmSH_CARGO window;
    window.LoggedIn = true;
    AnswerExitWindow(false);
    EXPECT_FALSE(window.FormCloseQuery());
    EXPECT_FALSE(window.CloseConfirmed);
    AnswerExitWindow(true);
    EXPECT_TRUE(window.FormCloseQuery());
    EXPECT_TRUE(window.CloseConfirmed);
}

} // namespace
