#include "ui/exit_window.h"
#include "ui/picture_button.h"
#include "ui/wait_window.h"

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(ExitWindow, EachButtonSetsTheFlagAsGiven) {
    struct Case {
        const char* button;
        bool before;
        bool after;
    };
    for (const Case& c : {Case{"CLOSEBtn", false, true}, Case{"CANCELBtn", true, false},
                          Case{"AdvShapeButton1", true, false}}) {
        bool closeConfirmed = c.before;
        TFrmKUV_CLOSE window(closeConfirmed);
        EXPECT_EQ(window.size(), QSize(298, 248));
        EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
        PictureButton* button = std::string(c.button) == "CLOSEBtn"    ? window.CLOSEBtn
                                : std::string(c.button) == "CANCELBtn" ? window.CANCELBtn
                                                                       : window.AdvShapeButton1;
        QTimer::singleShot(0, button, &QAbstractButton::click);
        window.exec();
        EXPECT_EQ(closeConfirmed, c.after) << c.button;
        EXPECT_FALSE(window.isVisible());
    }
}

TEST(ExitWindow, EnterOrSpaceOnAFocusedButtonPressesIt) {
    struct Case {
        const char* button;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool after;
    };
    for (const Case& c : {Case{"CLOSEBtn", Qt::Key_Return, Qt::NoModifier, true},
                          Case{"CLOSEBtn", Qt::Key_Enter, Qt::KeypadModifier, true},
                          Case{"CLOSEBtn", Qt::Key_Space, Qt::NoModifier, true},
                          Case{"CANCELBtn", Qt::Key_Return, Qt::NoModifier, false}}) {
        bool closeConfirmed = !c.after;
        TFrmKUV_CLOSE window(closeConfirmed);
        PictureButton* button =
            std::string(c.button) == "CLOSEBtn" ? window.CLOSEBtn : window.CANCELBtn;
        bool pressed = false;
        QTimer::singleShot(0, button, [&window, button, &c, &pressed] {
            window.activateWindow();
            button->setFocus();
            QTest::keyClick(button, c.key, c.modifiers);
            // A pressed button has answered and closed the window.
            pressed = !window.isVisible();
            if (!pressed)
                window.reject();
        });
        window.exec();
        EXPECT_TRUE(pressed) << c.button << " " << c.key;
        EXPECT_EQ(closeConfirmed, c.after) << c.button << " " << c.key;
    }
}

TEST(ExitWindow, ClosingAnyOtherWayLeavesTheFlag) {
    bool closeConfirmed = true;
    TFrmKUV_CLOSE window(closeConfirmed);
    QTimer::singleShot(0, &window, &QDialog::reject);
    window.exec();
    EXPECT_TRUE(closeConfirmed);
}

TEST(WaitWindow, ShowsWhatTheCallerSets) {
    TFrmWait wait;
    EXPECT_EQ(wait.windowTitle(), "잠시 기다리세요");
    EXPECT_EQ(wait.size(), QSize(291, 176));
    EXPECT_EQ(wait.GradientLabel1->text(), "진행중 ");
    wait.Label1->setText("이전 작업");
    wait.show();
    EXPECT_EQ(wait.Label1->text(), "") << "emptied on show";
    wait.Gauge->setMaximum(0);
    wait.Gauge->setPosition(0);
    const QImage empty = wait.Gauge->grab().toImage();
    EXPECT_EQ(empty.pixelColor(empty.width() / 2, empty.height() / 2), QColor(255, 248, 179));
    wait.Gauge->setMaximum(4);
    for (int i = 0; i < 4; ++i)
        wait.Gauge->advance();
    EXPECT_EQ(wait.Gauge->position(), 4);
    const QImage full = wait.Gauge->grab().toImage();
    EXPECT_EQ(full.pixelColor(full.width() / 2, full.height() / 2), QColor(0, 160, 0));
    wait.close();
    EXPECT_FALSE(wait.isVisible());
}

} // namespace
