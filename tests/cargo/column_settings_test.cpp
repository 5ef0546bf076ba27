// "환경설정" of the lists and the windows' places: a user's columns (hidden, moved, resized in
// the dialog or dragged in the title row) kept in the local layout file and shown again by the
// next window over the same file, "기본값" back to the design (a layout grid's layout rows), and
// a window's place and size kept in DELVARO.INI and put back on the screen. This program runs on
// an offscreen screen of 1366 × 768 (tests/fixtures/screen_1366x768.json).
#include "cargo/gui/dispatch_journal_window.h"
#include "cargo_fixture.h"
#include "core/column_settings_store.h"
#include "core/gui/kept_columns.h"
#include "core/gui/kept_geometry.h"
#include "core/local_settings.h"
#include "dispatch/gui/forwarder_cargo_model.h"
#include "dispatch/gui/forwarder_cargo_window.h"
#include "dispatch/gui/truck_search_window.h"
#include "ui/column_settings_dialog.h"
#include "ui/grid.h"
#include "ui/picture_button.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

class ColumnSettings : public CargoFixture {
protected:
    void SetUp() override {
        CargoFixture::SetUp();
        dm->SQLITEDB.setSettings({folder.path("DATA/KUVENV.db3"), {}, {}, {}, 0});
        dm->SQLITEDB.open();
        addOrder("2026-12-13");
    }
    // A journal window listing the day's orders.
    std::unique_ptr<TFrmSH_CARGO_INFO> journal() {
        auto window = std::make_unique<TFrmSH_CARGO_INFO>();
        window->show();
        QTest::mouseClick(window->AllSearchBtn, Qt::LeftButton);
        return window;
    }
    static int logicalOf(const Grid& grid, const QString& caption) {
        for (int column = 0; column < grid.columnCount(); ++column)
            if (grid.column(column).caption == caption)
                return column;
        return -1;
    }
    // Runs `drive` on the settings dialog that the click opens modally.
    static void inDialog(const std::function<void()>& click,
                         const std::function<void(TFrmGRID_ENV&)>& drive) {
        bool driven = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TFrmGRID_ENV*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            drive(*dialog);
            driven = true;
            if (dialog->isVisible())
                dialog->reject();
        });
        click();
        EXPECT_TRUE(driven) << "no settings dialog opened";
    }
    static void selectInList(TFrmGRID_ENV& dialog, const QString& caption) {
        const QList<QListWidgetItem*> found =
            dialog.ColumnList->findItems(caption, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << caption.toStdString();
        const QRect row = dialog.ColumnList->visualItemRect(found.first());
        QTest::mouseClick(dialog.ColumnList->viewport(), Qt::LeftButton, {}, row.center());
        ASSERT_EQ(dialog.ColumnList->currentItem(), found.first());
    }
    // Drags the right edge of the column's title by `by` pixels with the mouse.
    static void dragEdge(Grid& grid, int logical, int by) {
        QHeaderView& header = *grid.horizontalHeader();
        const int edge = header.sectionViewportPosition(logical) + header.sectionSize(logical) - 1;
        const int y = header.height() / 2;
        QTest::mousePress(header.viewport(), Qt::LeftButton, {}, QPoint(edge, y));
        QMouseEvent move(QEvent::MouseMove, QPointF(edge + by, y),
                         header.viewport()->mapToGlobal(QPointF(edge + by, y)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(header.viewport(), &move);
        QTest::mouseRelease(header.viewport(), Qt::LeftButton, {}, QPoint(edge + by, y));
    }
};

TEST_F(ColumnSettings, HiddenMovedAndResizedColumnsComeBackInTheNextWindow) {
    auto first = journal();
    Grid& grid = *first->GBASE;
    const int state = logicalOf(grid, "상태");
    const int car = logicalOf(grid, "차량번호");
    const int loading = logicalOf(grid, "상차지");
    const int charge = logicalOf(grid, "화주운임");
    ASSERT_TRUE(state >= 0 && car >= 0 && loading >= 0 && charge >= 0);
    const int carShownAt = grid.horizontalHeader()->visualIndex(car);

    inDialog([&] { QTest::mouseClick(first->EnvBtn, Qt::LeftButton); },
             [&](TFrmGRID_ENV& dialog) {
                 EXPECT_EQ(dialog.windowTitle(), "환경설정 - 화주 배차일보");
                 // "상태" hidden by Space, "차량번호" two places forward by Ctrl+Up, "상차지"
                 // 333 pixels wide typed into "너비".
                 selectInList(dialog, "상태");
                 QTest::keyClick(dialog.ColumnList, Qt::Key_Space);
                 selectInList(dialog, "차량번호");
                 QTest::keyClick(dialog.ColumnList, Qt::Key_Up, Qt::ControlModifier);
                 QTest::keyClick(dialog.ColumnList, Qt::Key_Up, Qt::ControlModifier);
                 selectInList(dialog, "상차지");
                 dialog.WidthEdit->selectAll();
                 QTest::keyClicks(dialog.WidthEdit, "333");
                 QTest::mouseClick(dialog.OkBtn, Qt::LeftButton);
             });
    EXPECT_TRUE(grid.horizontalHeader()->isSectionHidden(state));
    EXPECT_EQ(grid.horizontalHeader()->visualIndex(car), carShownAt - 2);
    EXPECT_EQ(grid.columnWidth(loading), 333);
    // A width dragged in the title row is kept as well.
    const int chargeWidth = grid.columnWidth(charge);
    dragEdge(grid, charge, 40);
    EXPECT_EQ(grid.columnWidth(charge), chargeWidth + 40);
    // A search fills the list again: the columns stay as the user arranged them.
    QTest::mouseClick(first->AllSearchBtn, Qt::LeftButton);
    EXPECT_TRUE(grid.horizontalHeader()->isSectionHidden(state));
    EXPECT_EQ(grid.columnWidth(loading), 333);
    first.reset();

    auto second = journal();
    const QHeaderView& header = *second->GBASE->horizontalHeader();
    EXPECT_TRUE(header.isSectionHidden(state));
    EXPECT_EQ(header.visualIndex(car), carShownAt - 2);
    EXPECT_EQ(second->GBASE->columnWidth(loading), 333);
    EXPECT_EQ(second->GBASE->columnWidth(charge), chargeWidth + 40);
    second.reset();

    // Another user of the workstation sees the list as designed.
    SessionContext::instance().CustomerId = "other";
    auto third = journal();
    EXPECT_FALSE(third->GBASE->horizontalHeader()->isSectionHidden(state));
    EXPECT_EQ(third->GBASE->horizontalHeader()->visualIndex(car), carShownAt);
    EXPECT_TRUE(recorder->texts().isEmpty()) << recorder->texts().join("|").toStdString();
}

TEST_F(ColumnSettings, DefaultReturnsToTheDesignAndNotAColumnLessList) {
    auto first = journal();
    Grid& grid = *first->GBASE;
    const ColumnArrangement design = DesignedArrangement(grid);
    inDialog([&] { first->Columns->Open(first.get()); },
             [&](TFrmGRID_ENV& dialog) {
                 selectInList(dialog, "차주");
                 QTest::keyClick(dialog.ColumnList, Qt::Key_Space);
                 QTest::keyClick(dialog.ColumnList, Qt::Key_Down, Qt::ControlModifier);
                 QTest::mouseClick(dialog.OkBtn, Qt::LeftButton);
             });
    ASSERT_NE(CurrentArrangement(grid), design);
    EXPECT_EQ(ColumnSettingsStore(dm->Q_SQLLITE).load("hanbit", "TFrmSH_CARGO_INFO.GBASE").size(),
              design.size());

    inDialog([&] { QTest::mouseClick(first->EnvBtn, Qt::LeftButton); },
             [&](TFrmGRID_ENV& dialog) {
                 // Every column unchecked is refused, and the dialog stays.
                 for (int row = 0; row < dialog.ColumnList->count(); ++row)
                     dialog.ColumnList->item(row)->setCheckState(Qt::Unchecked);
                 QTest::mouseClick(dialog.OkBtn, Qt::LeftButton);
                 EXPECT_TRUE(dialog.isVisible());
                 EXPECT_EQ(recorder->texts(), QStringList{"한 개 이상의 항목을 표시해야 합니다."});
                 QTest::mouseClick(dialog.DefaultBtn, Qt::LeftButton);
                 QTest::mouseClick(dialog.OkBtn, Qt::LeftButton);
             });
    EXPECT_EQ(CurrentArrangement(grid), design);
    EXPECT_TRUE(
        ColumnSettingsStore(dm->Q_SQLLITE).load("hanbit", "TFrmSH_CARGO_INFO.GBASE").isEmpty());
    first.reset();
    auto second = journal();
    EXPECT_EQ(CurrentArrangement(*second->GBASE), design);
}

// The history's columns come from layout rows: those are its design, and its "환경설정" is
// chosen from the window's menu of lists.
TEST_F(ColumnSettings, ALayoutGridKeepsItsLayoutRowsAsTheDefault) {
    auto window = std::make_unique<TFrmJU_GongCha>();
    window->show();
    const ColumnArrangement design = DesignedArrangement(*window->GBASE2);
    ASSERT_GT(design.size(), 3);
    const QString firstCaption = design.first().caption.simplified();
    const auto openHistorySettings = [&] {
        QTest::mouseClick(window->EnvBtn, Qt::LeftButton);
        ASSERT_TRUE(window->EnvMenu->isVisible());
        QTest::keyClick(window->EnvMenu, Qt::Key_Down);
        QTest::keyClick(window->EnvMenu, Qt::Key_Down);
        ASSERT_EQ(window->EnvMenu->activeAction()->text(), "배차내역");
        QTest::keyClick(window->EnvMenu, Qt::Key_Return);
    };
    inDialog(openHistorySettings, [&](TFrmGRID_ENV& dialog) {
        EXPECT_EQ(dialog.Design, design);
        selectInList(dialog, firstCaption);
        QTest::keyClick(dialog.ColumnList, Qt::Key_Space);
        QTest::mouseClick(dialog.OkBtn, Qt::LeftButton);
    });
    EXPECT_TRUE(window->GBASE2->horizontalHeader()->isSectionHidden(design.first().logical));

    window = std::make_unique<TFrmJU_GongCha>();
    window->show();
    EXPECT_TRUE(window->GBASE2->horizontalHeader()->isSectionHidden(design.first().logical));
    inDialog(openHistorySettings, [&](TFrmGRID_ENV& dialog) {
        QTest::mouseClick(dialog.DefaultBtn, Qt::LeftButton);
        QTest::mouseClick(dialog.OkBtn, Qt::LeftButton);
    });
    EXPECT_EQ(CurrentArrangement(*window->GBASE2), design);
}

TEST(WindowGeometry, APlaceOffTheScreenOrLargerThanItComesBackWhole) {
    const QRect area(0, 0, 1366, 728);
    const QSize frame(16, 40);
    const struct {
        const char* what;
        QRect saved;
        QRect placed;
    } cases[] = {
        {"inside", {100, 50, 800, 500}, {100, 50, 800, 500}},
        {"right of the screen (a second monitor gone)", {2000, 50, 800, 500}, {550, 50, 800, 500}},
        {"above and left", {-300, -100, 800, 500}, {0, 0, 800, 500}},
        {"larger than the screen", {10, 10, 1484, 908}, {0, 0, 1350, 688}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KeptGeometry::OnScreen(c.saved, area, frame), c.placed);
    }
}

TEST_F(ColumnSettings, AWindowComesBackWhereItWasAndOnTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1366, 768));
    QRect kept;
    {
        auto window = journal();
        // Narrower than the design's, but no narrower than its bar allows.
        kept = QRect(20, 60, window->minimumSizeHint().width() + 10, 600);
        ASSERT_LT(kept.right(), screen.right() - 10) << "the journal fits the screen";
        window->resize(kept.size());
        window->move(kept.topLeft());
        window->close();
    }
    EXPECT_EQ(
        VarSaveReadString("TFrmSH_CARGO_INFO_GEOMETRY", ""),
        QString("%1,%2,%3,%4").arg(kept.x()).arg(kept.y()).arg(kept.width()).arg(kept.height()));
    {
        auto window = journal();
        EXPECT_EQ(window->size(), kept.size());
        EXPECT_EQ(window->pos(), kept.topLeft());
    }
    // Kept on a screen that was larger, or a monitor that is gone.
    VarSaveWriteString("TFrmSH_CARGO_INFO_GEOMETRY", "1700,900,1800,1000");
    auto window = journal();
    EXPECT_TRUE(screen.contains(QRect(window->pos(), window->size())))
        << window->x() << "," << window->y() << " " << window->width() << "x" << window->height();
}

// The forwarder's cargo list had no "환경설정" and forgot its place: its button and a right-click
// on the title row open the dialog, and a second window shows the columns and the place kept.
TEST_F(ColumnSettings, TheForwarderCargoWindowKeepsItsColumnsAndItsPlace) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const auto open = [] {
        auto window = std::make_unique<TFrmJU_CARGO_INFO>();
        window->show();
        QTest::mouseClick(window->AllSearchBtn, Qt::LeftButton);
        return window;
    };
    auto first = open();
    Grid& grid = *first->GBASE;
    ASSERT_GT(grid.rowCount(), 0);
    const int state = ForwarderCargoModel::State;
    const int loading = ForwarderCargoModel::LoadPlace;
    const int shipperShownAt = grid.horizontalHeader()->visualIndex(ForwarderCargoModel::Shipper);
    const auto openFromTitleRow = [&] {
        QWidget* titles = grid.horizontalHeader()->viewport();
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(30, 10),
                                titles->mapToGlobal(QPoint(30, 10)));
        QApplication::sendEvent(titles, &click);
        ASSERT_TRUE(first->Columns->TitleMenu->isVisible());
        QTest::keyClick(first->Columns->TitleMenu, Qt::Key_Down);
        ASSERT_EQ(first->Columns->TitleMenu->activeAction()->text(), "환경설정");
        QTest::keyClick(first->Columns->TitleMenu, Qt::Key_Return);
    };
    inDialog(openFromTitleRow, [&](TFrmGRID_ENV& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "환경설정 - 주선사화물정보");
        selectInList(dialog, "처리상태");
        QTest::keyClick(dialog.ColumnList, Qt::Key_Space);
        selectInList(dialog, "발주처(화주)");
        QTest::keyClick(dialog.ColumnList, Qt::Key_Down, Qt::ControlModifier);
        selectInList(dialog, "상차지");
        dialog.WidthEdit->selectAll();
        QTest::keyClicks(dialog.WidthEdit, "250");
        QTest::mouseClick(dialog.OkBtn, Qt::LeftButton);
    });
    EXPECT_TRUE(grid.horizontalHeader()->isSectionHidden(state));
    EXPECT_EQ(grid.columnWidth(loading), 250);
    // A search and a larger font keep the user's columns; the font widens them in proportion.
    QTest::mouseClick(first->AllSearchBtn, Qt::LeftButton);
    EXPECT_TRUE(grid.horizontalHeader()->isSectionHidden(state));
    EXPECT_EQ(grid.columnWidth(loading), 250);
    QTest::mouseClick(first->AdvGlowButton2, Qt::LeftButton);
    EXPECT_EQ(grid.columnWidth(loading), 250 * 10 / 9);
    QTest::mouseClick(first->AdvGlowButton1, Qt::LeftButton);
    EXPECT_EQ(grid.columnWidth(loading), 250);
    const int shipperNowAt = grid.horizontalHeader()->visualIndex(ForwarderCargoModel::Shipper);
    EXPECT_NE(shipperNowAt, shipperShownAt);
    const QRect kept(30, 40, first->minimumSizeHint().width() + 20, 560);
    ASSERT_LT(kept.right(), screen.right() - 10) << "the window fits the screen";
    first->resize(kept.size());
    first->move(kept.topLeft());
    first->close();
    first.reset();

    auto second = open();
    const QHeaderView& header = *second->GBASE->horizontalHeader();
    EXPECT_TRUE(header.isSectionHidden(state));
    EXPECT_EQ(header.visualIndex(ForwarderCargoModel::Shipper), shipperNowAt);
    EXPECT_EQ(second->GBASE->columnWidth(loading), 250);
    EXPECT_EQ(second->size(), kept.size());
    EXPECT_EQ(second->pos(), kept.topLeft());
    // Its "환경설정" button opens the same arrangement.
    inDialog([&] { QTest::mouseClick(second->EnvBtn, Qt::LeftButton); },
             [&](TFrmGRID_ENV& dialog) {
                 const QList<QListWidgetItem*> found =
                     dialog.ColumnList->findItems("처리상태", Qt::MatchExactly);
                 ASSERT_EQ(found.size(), 1);
                 EXPECT_EQ(found.first()->checkState(), Qt::Unchecked);
             });
    second.reset();

    // A place kept on a larger screen comes back whole on this one.
    VarSaveWriteString("TFrmJU_CARGO_INFO_GEOMETRY", "1500,700,1700,1000");
    auto third = open();
    EXPECT_TRUE(screen.contains(QRect(third->pos(), third->size())))
        << third->x() << "," << third->y() << " " << third->width() << "x" << third->height();
    EXPECT_TRUE(recorder->texts().isEmpty()) << recorder->texts().join("|").toStdString();
}

} // namespace
