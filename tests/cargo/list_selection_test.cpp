// After "수정", "화물복사" or "화물등록" the list is searched again; the selection and the scroll
// position jumped to row 1, away from the order just worked on.
#include "cargo/gui/order_entry_dialog.h"
#include "live_states_fixture.h"
#include "ui/currency_edit.h"
#include "ui/picture_button.h"

#include <QScrollBar>
#include <functional>

namespace {

class ListSelection : public LiveStatesFixture {
protected:
    // Runs `command` of the window while `work` handles its entry dialog.
    void withDialog(void (TFrmSH_CARGO::*command)(),
                    const std::function<void(TFrmSH_CARGO_POPUP&)>& work) {
        bool handled = false;
        QTimer::singleShot(0, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<TFrmSH_CARGO_POPUP*>(top);
                    dialog && dialog->isVisible()) {
                    handled = true;
                    work(*dialog);
                    if (dialog->isVisible())
                        dialog->reject();
                }
        });
        (window.get()->*command)();
        EXPECT_TRUE(handled);
    }
    qint64 currentOrder() {
        return window->GBASE->cell(window->GBASE->currentRow(), 0).toLongLong();
    }
    bool currentInView() {
        return window->GBASE->viewport()->rect().intersects(
            window->GBASE->visualRect(window->GBASE->currentIndex()));
    }
};

TEST_F(ListSelection, TheOrderWorkedOnStaysOrBecomesSelectedAndInView) {
    std::vector<qint64> orders;
    for (int i = 0; i < 80; ++i)
        orders.push_back(addOrder("2026-12-10"));
    openShown();
    const int column = 7;
    ASSERT_GT(window->GBASE->verticalScrollBar()->maximum(), 20) << "the list must scroll";

    // An edit: the edited order stays selected, on its column.
    window->GBASE->setCurrentCell(rowOf(orders[60]), column);
    withDialog(&TFrmSH_CARGO::EditBtnClick, [](TFrmSH_CARGO_POPUP& dialog) {
        dialog.WSD_BIGO->setText("파레트 12개");
        dialog.SaveBtn->click();
    });
    EXPECT_EQ(orderField(orders[60], "WSD_BIGO"), "파레트 12개");
    EXPECT_EQ(currentOrder(), orders[60]);
    EXPECT_EQ(window->GBASE->currentColumn(), column);
    EXPECT_TRUE(currentInView());

    // Closed without a save: the order stays selected too.
    window->GBASE->setCurrentCell(rowOf(orders[70]), column);
    withDialog(&TFrmSH_CARGO::EditBtnClick, [](TFrmSH_CARGO_POPUP&) {});
    EXPECT_EQ(currentOrder(), orders[70]);
    EXPECT_TRUE(currentInView());

    // A copy: the new copy becomes selected.
    window->GBASE->setCurrentCell(rowOf(orders[10]), column);
    withDialog(&TFrmSH_CARGO::ETCCop_BtnClick,
               [](TFrmSH_CARGO_POPUP& dialog) { dialog.SaveBtn->click(); });
    const qint64 copy = lastOrder();
    EXPECT_NE(copy, orders[10]);
    EXPECT_EQ(currentOrder(), copy);
    EXPECT_TRUE(currentInView());

    // New orders: the last one saved becomes selected.
    window->GBASE->setCurrentCell(rowOf(orders[5]), column);
    withDialog(&TFrmSH_CARGO::AdvGlowButton1Click, [](TFrmSH_CARGO_POPUP& dialog) {
        for (const char* cargo : {"박스 1개", "박스 2개"}) {
            dialog.WSD_LoadArea->setText("서울 강서구 화곡동 1");
            dialog.WSD_QuitArea->setText("부산 강서구 녹산 2");
            dialog.WSD_BIGO->setText(cargo);
            dialog.WSD_AMT->setValue(120000);
            dialog.SaveBtn->click();
        }
    });
    const qint64 last = lastOrder();
    EXPECT_EQ(orderField(last, "WSD_BIGO"), "박스 2개");
    EXPECT_EQ(currentOrder(), last);
    EXPECT_TRUE(currentInView());
}

} // namespace
