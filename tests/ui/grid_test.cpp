/*
 * Exercises a table widget, a named drop-down, an amount field, a date field, a clock that can be
 * fixed and a wrapper for event handlers, mostly by calling them and reading the result back. Grid
 * tests compare up to three views of one cell: the stored text, the shown text and what the Qt
 * model hands to the view. Where behaviour depends on focus or geometry, a test shows a real
 * window and sends synthetic keys or clicks. Each test builds its own widgets, but the clock and
 * the installed message sink outlive a test, so the tests that replace them put them back at the
 * end.
 */
#include "message_recorder.h"
#include "ui/clock.h"
#include "ui/currency_edit.h"
#include "ui/date_field.h"
#include "ui/grid.h"
#include "ui/handler_guard.h"
#include "ui/pick_combo.h"

#include <QAccessible>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

// Sets just the caption and default text; everything else stays as GridColumn initialises it.
// Tests change further fields on the returned copy before handing it to addColumn.
GridColumn Column(const QString& caption, const QString& defaultValue = QString()) {
    GridColumn column;
    column.caption = caption;
    column.defaultValue = defaultValue;
    return column;
}

// Follows a row through deletion: row 1 gets its data before row 0 is deleted, so both its cell
// "1" and its data must then answer at index 0.
TEST(Grid, RowsAndCells) {
    Grid grid;
    grid.addColumn(Column("A"));
    grid.addColumn(Column("B", "기본"));
    EXPECT_EQ(grid.currentRow(), -1);
    // appendRow returns the index of the new row, which setCell uses at once. Rows 0 to 2 hold
    // "0", "1" and "2" in the first column, while the second is left to its default text.
    for (int i = 0; i < 3; ++i)
        grid.setCell(grid.appendRow(), 0, QString::number(i));
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.cell(1, 1), "기본");
    grid.setRowData(1, {"x", "y"});
    grid.deleteRow(0);
    EXPECT_EQ(grid.cell(0, 0), "1");
    EXPECT_EQ(grid.rowData(0), QStringList({"x", "y"}));
    EXPECT_EQ(grid.cell(5, 0), "") << "outside the grid";
    // Two rows remain after the deletion, so this is the last cell of the grid.
    grid.setCurrentCell(1, 1);
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_EQ(grid.currentColumn(), 1);
    // With no rows left the current row has to fall back to -1, the same answer a new grid gives.
    grid.clearRows();
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_EQ(grid.currentRow(), -1);
    grid.removeAllColumns();
    EXPECT_EQ(grid.columnCount(), 0);
}

// A row's cells are kept together: changing one to a longer, a shorter or an empty text leaves
// the others as they were.
TEST(Grid, ChangedCellLeavesItsNeighbours) {
    Grid grid;
    for (const char* caption : {"A", "B", "C"})
        grid.addColumn(Column(caption));
    // The first list fills the cells, the second is the data kept with the row. No column here has
    // a dataIndex, so the two stay independent.
    const int row = grid.appendRow({"앞", "가운데", "뒤"}, {"x"});
    // The texts go into the same cell one after another, so each replacement starts from the
    // length the last one left: longer, shorter, empty, then growing again from empty.
    for (const QString text : {"가운데보다 긴 글", "짧", "", "다시"}) {
        grid.setCell(row, 1, text);
        EXPECT_EQ(QStringList({grid.cell(row, 0), grid.cell(row, 1), grid.cell(row, 2)}),
                  QStringList({"앞", text, "뒤"}));
    }
    // The first cell has the others behind it; emptying it must neither move them nor touch the
    // row's data.
    grid.setCell(row, 0, "");
    EXPECT_EQ(grid.cell(row, 1), "다시");
    EXPECT_EQ(grid.rowData(row), QStringList({"x"}));
}

// Columns bound to kept values show them, formatted as their column says, or joined; a change
// through a bound cell is a change of the kept value the row's commands read.
TEST(Grid, ColumnsShowKeptValues) {
    Grid grid;
    GridColumn amount = Column("화주운임");
    // dataIndex counts into the second list given to appendRow: index 1 of {"오전1시", "50000", "지금"}
    // is "50000", and the cell text passed for this column is ignored.
    amount.dataIndex = 1;
    amount.displayFormat = ",0";
    GridColumn schedule = Column("상차일시");
    // join gets the value at dataIndex first and the one at joinedDataIndex second, so "지금" and
    // "오전1시" become "지금-오전1시".
    schedule.dataIndex = 2;
    schedule.joinedDataIndex = 0;
    schedule.join = [](const QString& day, const QString& time) { return day + u'-' + time; };
    grid.addColumn(Column("상태"));
    grid.addColumn(amount);
    grid.addColumn(schedule);
    const int row = grid.appendRow({"대기중", "무시", "무시"}, {"오전1시", "50000", "지금"});
    EXPECT_EQ(grid.cell(row, 1), "50000");
    EXPECT_EQ(grid.model()->index(row, 1).data().toString(), "50,000");
    EXPECT_EQ(grid.model()->index(row, 2).data().toString(), "지금-오전1시");
    grid.setCell(row, 1, "65000");
    // A joined column takes no write: both values behind it must come out unchanged, whereas the
    // write to column 1 just before reaches the kept "50000".
    grid.setCell(row, 2, "바뀌지 않음");
    EXPECT_EQ(grid.rowData(row), QStringList({"오전1시", "65000", "지금"}));
    EXPECT_EQ(grid.cell(row, 0), "대기중");
}

// cell() returns the stored text, while displayText() and the model's display role return the
// formatted one. Empty text and text that is no number pass through unformatted, so an empty
// amount does not turn into "0".
TEST(Grid, NumberFormatIsForDisplayOnly) {
    Grid grid;
    GridColumn amount = Column("화주운임");
    amount.displayFormat = ",0";
    grid.addColumn(amount);
    const int row = grid.appendRow();
    for (const auto& [stored, shown] : {std::pair{"1234567", "1,234,567"}, std::pair{"-1", "-1"},
                                        std::pair{"", ""}, std::pair{"abc", "abc"}}) {
        grid.setCell(row, 0, stored);
        EXPECT_EQ(grid.cell(row, 0), stored);
        EXPECT_EQ(grid.displayText(row, 0), shown);
        EXPECT_EQ(grid.model()->index(row, 0).data().toString(), shown);
    }
}

TEST(Grid, CellPainterColoursTheCellsItChooses) {
    Grid grid;
    grid.addColumn(Column("A"));
    grid.addColumn(Column("상태"));
    grid.setCell(grid.appendRow(), 1, "배차중");
    // The painter is asked per cell and fills in a style. A cell whose background it leaves unset
    // must yield an invalid value, which lets the view use its normal background.
    grid.setCellPainter([](int, int column, CellStyle& style) {
        if (column == 1)
            style.background = Qt::red;
    });
    EXPECT_EQ(grid.model()->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(grid.model()->index(0, 0).data(Qt::BackgroundRole).isValid());
}

TEST(Grid, HoldsAHundredThousandRowsOfTwentyTwoColumns) {
    Grid grid;
    for (int c = 0; c < 22; ++c)
        grid.addColumn(Column(QString::number(c)));
    // The fill of 2,200,000 cells runs between beginUpdate and endUpdate. setCell uses the new
    // row's index inside that bracket, so rows must be addressable before the update ends.
    grid.beginUpdate();
    for (int r = 0; r < 100000; ++r) {
        const int row = grid.appendRow();
        for (int c = 0; c < 22; ++c)
            grid.setCell(row, c, QStringLiteral("%1-%2").arg(r).arg(c));
    }
    grid.endUpdate();
    EXPECT_EQ(grid.rowCount(), 100000);
    EXPECT_EQ(grid.model()->rowCount(), 100000);
    // Each text carries its own row and column, so a cell stored in the wrong place would show
    // itself here.
    EXPECT_EQ(grid.cell(99999, 21), "99999-21");
}

// The editor the grid's delegate makes for a cell, with the cell's text put into it.
std::unique_ptr<QWidget> EditorOf(Grid& grid, int row, int column) {
    const QModelIndex index = grid.model()->index(row, column);
    // The viewport is the editor's Qt parent while the caller also owns it through the unique_ptr.
    // The editor must therefore be destroyed before the grid, or it would be deleted twice;
    // callers get this by declaring it after the grid.
    std::unique_ptr<QWidget> editor(
        grid.itemDelegate()->createEditor(grid.viewport(), QStyleOptionViewItem(), index));
    grid.itemDelegate()->setEditorData(editor.get(), index);
    return editor;
}

TEST(Grid, PickListShowsTextsAndStoresValues) {
    Grid grid;
    GridColumn kind = Column("차종");
    kind.readOnly = false;
    // Texts and values pair up by position: "002" is at position 1 and shows as "윙바디". The third
    // text has no value at its position.
    kind.pickItems = QStringList{"카고", "윙바디", "기타"};
    kind.pickValues = QStringList{"001", "002"};
    kind.listItemCount = 30;
    kind.listWidth = 300;
    grid.addColumn(kind);
    const int row = grid.appendRow(QStringList{"002"});
    EXPECT_EQ(grid.displayText(row, 0), "윙바디");
    EXPECT_EQ(grid.cell(row, 0), "002");

    const auto editor = EditorOf(grid, row, 0);
    auto* list = qobject_cast<QComboBox*>(editor.get());
    // ASSERT leaves the test here if the delegate made another kind of editor, so the pointer is
    // not dereferenced when the cast gives null.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentText(), "윙바디");
    EXPECT_EQ(list->maxVisibleItems(), 30);
    EXPECT_EQ(list->accessibleName(), "차종");
    for (const auto& [entry, stored] : {std::pair{0, "001"}, std::pair{2, "기타"}}) {
        list->setCurrentIndex(entry);
        // Choosing an entry alone changes only the editor; setModelData is the step that carries
        // it into the cell, turning entry 0 into "001".
        grid.itemDelegate()->setModelData(list, grid.model(), grid.model()->index(row, 0));
        EXPECT_EQ(grid.cell(row, 0), stored) << "a text without a value stores itself";
    }
    grid.setCell(row, 0, "999");
    EXPECT_EQ(grid.displayText(row, 0), "999") << "a value outside the list shows as it is";
}

TEST(Grid, DateColumnsEditDaysAndTextColumnsKeepTheirDataWidth) {
    Grid grid;
    GridColumn day = Column("배차일자");
    // The type name makes the delegate create a date editor instead of a line edit. The cell
    // itself stays text in year-month-day form, read into the editor and written back in that same
    // form.
    day.dataType = "wdtDate";
    GridColumn memo = Column("메모");
    memo.dataWidth = 5;
    grid.addColumn(day);
    grid.addColumn(memo);
    const int row = grid.appendRow(QStringList{"2026-02-28", "가"});

    const auto dateEditor = EditorOf(grid, row, 0);
    auto* date = qobject_cast<QDateEdit*>(dateEditor.get());
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->date(), QDate(2026, 2, 28));
    date->setDate(QDate(2026, 3, 1));
    grid.itemDelegate()->setModelData(date, grid.model(), grid.model()->index(row, 0));
    EXPECT_EQ(grid.cell(row, 0), "2026-03-01");

    const auto textEditor = EditorOf(grid, row, 1);
    auto* line = qobject_cast<QLineEdit*>(textEditor.get());
    ASSERT_NE(line, nullptr);
    // dataWidth limits how many characters can be typed and is separate from the column's width on
    // screen.
    EXPECT_EQ(line->maxLength(), 5);
}

TEST(Grid, ColumnsChangeInPlaceAndTitlesAnswerClicksWhenAsked) {
    Grid grid;
    grid.resize(400, 200);
    grid.addColumn(Column("A"));
    grid.addColumn(Column("B"));
    grid.appendRow(QStringList{"1", "2"});
    grid.show();
    // Title clicks below are aimed by section positions, so the header has to be laid out and on
    // screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    // This is a copy: changes to b reach the grid only through setColumn, which replaces the whole
    // description of the column and must leave its cells alone.
    GridColumn b = grid.column(1);
    b.caption = "나";
    b.titleClickable = true;
    b.width = 120;
    grid.setColumn(1, b);
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), "나");
    EXPECT_EQ(grid.columnWidth(1), 120);
    EXPECT_EQ(grid.cell(0, 1), "2") << "cells stay";
    b.visible = false;
    grid.setColumn(1, b);
    EXPECT_TRUE(grid.isColumnHidden(1));
    // The column has to be visible again before its title can be clicked.
    b.visible = true;
    grid.setColumn(1, b);

    QSignalSpy clicks(&grid, &Grid::titleClicked);
    QHeaderView* titles = grid.horizontalHeader();
    for (int section : {0, 1}) {
        // Middle of the title in the header viewport's own coordinates, the widget the click is
        // sent to. Aiming at the middle keeps clear of the section edges, where a press would
        // start a resize.
        const QPoint centre(titles->sectionViewportPosition(section) +
                                titles->sectionSize(section) / 2,
                            titles->height() / 2);
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, centre);
    }
    ASSERT_EQ(clicks.size(), 1) << "only the column that asked for it";
    // The signal's first argument is the column index.
    EXPECT_EQ(clicks.first().first().toInt(), 1);
}

// The table sizes its title row from the header's size hint. A title row of fixed height keeps
// that height without its captions being measured; one without takes its captions' height.
TEST(Grid, TitleRowOfFixedHeightIsNotMeasured) {
    // The caption is set at 40 points, roughly 53 pixels at 96 dpi, so a header that measured it
    // could not stay at 30.
    const struct {
        const char* name;
        int fixedHeight; // 0: none
    } cases[] = {{"fixed", 30}, {"measured", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Grid grid;
        grid.resize(300, 120);
        GridColumn tall = Column("큰 제목");
        QFont font = grid.font();
        font.setPointSize(40);
        tall.titleFont = font;
        grid.addColumn(tall);
        if (c.fixedHeight > 0)
            grid.setHeaderHeight(c.fixedHeight);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        const int captionHeight = QFontMetrics(font).height();
        if (c.fixedHeight > 0) {
            EXPECT_EQ(grid.horizontalHeader()->sizeHint().height(), c.fixedHeight);
            EXPECT_EQ(grid.horizontalHeader()->height(), c.fixedHeight);
        } else {
            // At least, not exactly, the font height, because the header style may add margins
            // around the caption.
            EXPECT_GE(grid.horizontalHeader()->sizeHint().height(), captionHeight);
            EXPECT_GE(grid.horizontalHeader()->height(), captionHeight);
        }
    }
}

TEST(Grid, LinesTitlesAndIndicatorsTakeTheGridsColours) {
    Grid grid;
    grid.resize(300, 120);
    GridColumn own = Column("A");
    // A column's own title colour wins over the grid's, even though the grid's is set later;
    // column B has none and takes the grid's.
    own.titleColor = QColor(0x123456);
    grid.addColumn(own);
    grid.addColumn(Column("B"));
    grid.appendRow(QStringList{"1", "2"});
    grid.appendRow(QStringList{"3", "4"});
    grid.setLineColor(QColor(0x808080));
    grid.setTitleColor(QColor(0xEEEEEE));
    grid.setIndicatorColor(QColor(0xDDDDDD));
    grid.setHeaderHeight(30);
    EXPECT_EQ(grid.headerHeight(), 30);
    EXPECT_EQ(grid.horizontalHeader()->height(), 30);

    const QAbstractItemModel& model = *grid.model();
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(),
              QColor(0x123456));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(),
              QColor(0xEEEEEE));
    // Vertical header sections are rows, so section 1 is the indicator of the second row.
    EXPECT_EQ(model.headerData(1, Qt::Vertical, Qt::BackgroundRole).value<QColor>(),
              QColor(0xDDDDDD));

    // The line below the first row is drawn in the line colour.
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const QImage cells = grid.viewport()->grab().toImage();
    // The middle of the column avoids the vertical lines at its edges. Qt draws the horizontal
    // line on a row's last pixel: a row at 0 with height 24 has it at y = 23.
    const int x = grid.columnViewportPosition(0) + grid.columnWidth(0) / 2;
    const int y = grid.rowViewportPosition(0) + grid.rowHeight(0) - 1;
    EXPECT_EQ(QColor(cells.pixel(x, y)), QColor(0x808080));
}

// Tab walked every cell, hidden ones too, and moved the current row instead of leaving the
// list: keyboard users could not reach the commands beside it.
TEST(Grid, TabLeavesTheGridAndCtrlTabStepsThroughTheShownCells) {
    QWidget window;
    // Qt's Tab order follows the order of creation within the window, so the grid must be created
    // between the two buttons for Tab and Shift+Tab to reach them.
    auto* before = new QPushButton("앞", &window);
    auto* grid = new Grid(&window);
    auto* after = new QPushButton("뒤", &window);
    auto* layout = new QVBoxLayout(&window);
    for (QWidget* widget :
         {static_cast<QWidget*>(before), static_cast<QWidget*>(grid), static_cast<QWidget*>(after)})
        layout->addWidget(widget);
    // Added as column 1, so the shown cells of a row are columns 0 and 2.
    GridColumn hidden = Column("숨김");
    hidden.visible = false;
    for (const GridColumn& column : {Column("가"), hidden, Column("나")})
        grid->addColumn(column);
    grid->appendRow({"a1", "h1", "b1"});
    grid->appendRow({"a2", "h2", "b2"});
    window.show();
    QApplication::setActiveWindow(&window);
    // hasFocus() is true only in an active window, so exposure alone would not be enough here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // The steps form one walk: each starts at the cell the previous one left, beginning at (0, 0).
    // Reordering or removing one changes what the later ones must expect.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int row, column; // where the cell stands after the key
    } steps[] = {
        {Qt::Key_Tab, Qt::ControlModifier, 0, 2}, // past the hidden column
        {Qt::Key_Tab, Qt::ControlModifier, 1, 0}, // on to the next row
        {Qt::Key_Tab, Qt::ControlModifier, 1, 2},
        {Qt::Key_Tab, Qt::ControlModifier, 1, 2}, // the last cell stays
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 1, 0},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 0, 2},
        {Qt::Key_Left, Qt::NoModifier, 0, 0},
        {Qt::Key_Down, Qt::NoModifier, 1, 0},
    };
    grid->setFocus();
    grid->setCurrentCell(0, 0);
    for (const auto& step : steps) {
        QTest::keyClick(grid, step.key, step.modifiers);
        EXPECT_EQ(grid->currentRow(), step.row) << step.key;
        EXPECT_EQ(grid->currentColumn(), step.column) << step.key;
        EXPECT_TRUE(grid->hasFocus());
    }

    // The walk ended at row 1, column 0; plain Tab and Shift+Tab must move the focus and leave
    // that cell current.
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    EXPECT_EQ(grid->currentRow(), 1) << "Tab leaves the current cell where it was";
    EXPECT_EQ(grid->currentColumn(), 0);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(before->hasFocus());
    EXPECT_EQ(grid->currentRow(), 1);
}

// On Linux Qt names a drop-down list by its chosen entry, so that a panel's lists all read
// "전체" to a screen reader; a PickCombo is named by its label and reads its entry as its text.
TEST(PickCombo, IsNamedByItsLabelAndReadsItsEntryAsItsText) {
    QWidget window;
    auto* labelled = new PickCombo(&window);
    auto* label = new QLabel("차량종류", &window);
    // The buddy link is what ties the label to the combo, and the accessible name is taken from
    // it.
    label->setBuddy(labelled);
    auto* named = new PickCombo(&window);
    named->setAccessibleName("상차방법");
    auto* unnamed = new PickCombo(&window);
    // All three get the same entries, so a difference in name can come only from the label, the
    // explicit name or the lack of both.
    for (PickCombo* combo : {labelled, named, unnamed}) {
        combo->addEntry("전체", "전체");
        combo->addEntry("윙바디", "W");
    }
    const struct {
        PickCombo* combo;
        const char* name;
    } cases[] = {{labelled, "차량종류"}, {named, "상차방법"}, {unnamed, "윙바디"}};
    for (const auto& c : cases) {
        c.combo->setCurrentIndex(1);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(c.combo);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::ComboBox);
        EXPECT_EQ(accessible->text(QAccessible::Name), c.name) << "unnamed: its entry";
        EXPECT_EQ(accessible->text(QAccessible::Value), "윙바디");
        ASSERT_NE(accessible->textInterface(), nullptr);
        EXPECT_EQ(
            accessible->textInterface()->text(0, accessible->textInterface()->characterCount()),
            "윙바디");
        // The single accessible child is the list view of the drop-down, through which a screen
        // reader reaches the entries.
        ASSERT_EQ(accessible->childCount(), 1);
        EXPECT_EQ(accessible->child(0)->object(), c.combo->view());
    }
    // The popup can be seen only over a shown window. The menu action opens it, and the press
    // action then closes the open list.
    window.show();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(labelled);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_TRUE(labelled->view()->isVisible());
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(labelled->view()->isVisible());
}

TEST(CurrencyEdit, ShowsWholeAmountsWithThousandsWithinItsRange) {
    // value is what is set, held what the field keeps and shown its text. Negative amounts become
    // 0, 1.5 is kept as 2, and anything above 2147483647, the largest signed 32-bit number, is cut
    // to it.
    struct Case {
        double value;
        double held;
        const char* shown;
    };
    for (const Case& c : {Case{0, 0, "0"}, Case{1234567, 1234567, "1,234,567"}, Case{-1, 0, "0"},
                          Case{1.5, 2, "2"}, Case{2147483647, 2147483647, "2,147,483,647"},
                          Case{2147483648, 2147483647, "2,147,483,647"}}) {
        // Format gets the amount already brought into range, so this checks the grouping apart
        // from the limiting done by setValue.
        EXPECT_EQ(CurrencyEdit::Format(c.held), c.shown);
        CurrencyEdit edit;
        edit.setValue(c.value);
        EXPECT_DOUBLE_EQ(edit.value(), c.held);
        EXPECT_EQ(edit.text(), c.shown);
    }
}

// A command may read the field while it still has the focus (a button that takes no focus, or a
// window that is not active when it is clicked): what was typed counts at once.
TEST(CurrencyEdit, TypedAmountCountsBeforeTheFieldIsLeft) {
    CurrencyEdit edit;
    edit.show();
    edit.setFocus();
    // With the whole text selected, the typed digits replace what the field showed instead of
    // being added to it.
    edit.selectAll();
    QTest::keyClicks(&edit, "150000");
    // Both readings are taken with no Enter and no loss of focus in between, so they must come
    // from the text as typed.
    EXPECT_DOUBLE_EQ(edit.value(), 150000);
    EXPECT_DOUBLE_EQ(edit.exactValue(), 150000);
}

TEST(DateField, ReadsAndWritesYearMonthDay) {
    DateField field;
    EXPECT_TRUE(field.setDateText("2026-12-01"));
    EXPECT_EQ(field.dateText(), "2026-12-01");
    // A refused text returns false and leaves the earlier date in place, so a caller can tell bad
    // input apart without losing the old value.
    EXPECT_FALSE(field.setDateText("2026/12/31"));
    EXPECT_EQ(field.dateText(), "2026-12-01");
}

// A click into a part of the date picks that part, so that the digits typed after it replace it
// (a click that only placed the cursor made the typed digits an invalid date, and they were
// dropped). A part dragged over keeps what was dragged.
TEST(DateField, AClickPicksThePartThatTypingReplaces) {
    // In "2026-12-01" characters 0 to 3 are the year, 5 and 6 the month, 8 and 9 the day; 10 is
    // the place after the last one. Each case starts from this date, so only the clicked part may
    // differ afterwards.
    const struct {
        const char* name;
        int character; // the clicked character of "2026-12-01"
        const char* typed;
        const char* expected;
    } cases[] = {
        {"day", 9, "05", "2026-12-05"},
        {"month", 6, "03", "2026-03-01"},
        {"year", 1, "2025", "2025-12-01"},
        {"the blank after the text: the day", 10, "05", "2026-12-05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The field takes the focus with the click, from a field before it.
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* before = new QLineEdit(&window);
        auto& field = *new DateField(&window);
        layout->addWidget(before);
        layout->addWidget(&field);
        field.setDateText("2026-12-01");
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        before->setFocus();
        // The click has to go to the line edit inside the field, since that child receives the
        // mouse and maps positions to characters.
        QLineEdit* text = field.findChild<QLineEdit*>();
        ASSERT_NE(text, nullptr);
        // Just right of the place before the character; past the text, well into the blank.
        QPoint at(0, text->height() / 2);
        // Walks right one pixel at a time until the cursor place under the point is the wanted
        // one, which works with any font. The width bound ends the loop if that place is never
        // reached.
        while (at.x() < text->width() && text->cursorPositionAt(at) < c.character)
            at.rx() += 1;
        at.rx() += c.character < 10 ? 1 : 20;
        QTest::mouseClick(text, Qt::LeftButton, {}, at);
        QTest::keyClicks(text, c.typed);
        EXPECT_EQ(field.dateText().toStdString(), c.expected);
    }
}

TEST(Clock, CanStandStill) {
    // One second before the year ends, so a clock that kept running could roll over to 2027-01-01.
    // The fixed time applies to every later reader until Release is called.
    Clock::Fix(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
    EXPECT_EQ(Clock::todayText(), "2026-12-31");
    EXPECT_EQ(Clock::stampText(), "2026-12-31 23:59:59");
    Clock::Release();
    EXPECT_EQ(Clock::today(), QDate::currentDate());
}

TEST(HandlerGuard, AnErrorFromAHandlerIsShownNotThrown) {
    auto* recorder = new MessageRecorder;
    // The installed sink owns the recorder from here on; the raw pointer is kept just to read what
    // was shown. The sink that was in place before is held for the end of the test.
    auto previous = Messages::install(std::unique_ptr<Messages>(recorder));
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked,
                     Guarded([] { throw std::runtime_error("서버 오류"); }));
    // click() runs the connected handler before it returns, so the message is already recorded on
    // the next line. An exception that got past Guarded would come out of this call.
    button.click();
    ASSERT_EQ(recorder->shown().size(), 1);
    EXPECT_EQ(recorder->shown().first().text, "서버 오류");
    // Puts the earlier sink back for the tests that follow. The recorder is no longer installed
    // after this, so its pointer must not be used again.
    Messages::install(std::move(previous));
}

} // namespace
