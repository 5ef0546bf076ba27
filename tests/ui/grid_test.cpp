#include "message_recorder.h"
#include "ui/clock.h"
#include "ui/currency_edit.h"
#include "ui/date_field.h"
#include "ui/grid.h"
#include "ui/handler_guard.h"

#include <QPushButton>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

GridColumn Column(const QString& caption, const QString& defaultValue = QString()) {
    GridColumn column;
    column.caption = caption;
    column.defaultValue = defaultValue;
    return column;
}

TEST(Grid, RowsAndCells) {
    Grid grid;
    grid.addColumn(Column("A"));
    grid.addColumn(Column("B", "기본"));
    EXPECT_EQ(grid.currentRow(), -1);
    for (int i = 0; i < 3; ++i)
        grid.setCell(grid.appendRow(), 0, QString::number(i));
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.cell(1, 1), "기본");
    grid.setRowData(1, {"x", "y"});
    grid.deleteRow(0);
    EXPECT_EQ(grid.cell(0, 0), "1");
    EXPECT_EQ(grid.rowData(0), QStringList({"x", "y"}));
    EXPECT_EQ(grid.cell(5, 0), "") << "outside the grid";
    grid.setCurrentCell(1, 1);
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_EQ(grid.currentColumn(), 1);
    grid.clearRows();
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_EQ(grid.currentRow(), -1);
    grid.removeAllColumns();
    EXPECT_EQ(grid.columnCount(), 0);
}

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
    grid.beginUpdate();
    for (int r = 0; r < 100000; ++r) {
        const int row = grid.appendRow();
        for (int c = 0; c < 22; ++c)
            grid.setCell(row, c, QStringLiteral("%1-%2").arg(r).arg(c));
    }
    grid.endUpdate();
    EXPECT_EQ(grid.rowCount(), 100000);
    EXPECT_EQ(grid.model()->rowCount(), 100000);
    EXPECT_EQ(grid.cell(99999, 21), "99999-21");
}

TEST(CurrencyEdit, ShowsThousandsAndUpToThreeDecimals) {
    struct Case {
        double value;
        const char* shown;
    };
    for (const Case& c : {Case{0, "0"}, Case{1234567, "1,234,567"}, Case{-1, "-1"},
                          Case{1.5, "1.5"}, Case{0.125, "0.125"}, Case{-1234.1, "-1,234.1"}}) {
        EXPECT_EQ(CurrencyEdit::Format(c.value), c.shown);
        CurrencyEdit edit;
        edit.setValue(c.value);
        EXPECT_DOUBLE_EQ(edit.value(), c.value);
        EXPECT_EQ(edit.text(), c.shown);
    }
}

TEST(DateField, ReadsAndWritesYearMonthDay) {
    DateField field;
    EXPECT_TRUE(field.setDateText("2026-12-01"));
    EXPECT_EQ(field.dateText(), "2026-12-01");
    EXPECT_FALSE(field.setDateText("2026/12/31"));
    EXPECT_EQ(field.dateText(), "2026-12-01");
}

TEST(Clock, CanStandStill) {
    Clock::Fix(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
    EXPECT_EQ(Clock::todayText(), "2026-12-31");
    EXPECT_EQ(Clock::stampText(), "2026-12-31 23:59:59");
    Clock::Release();
    EXPECT_EQ(Clock::today(), QDate::currentDate());
}

TEST(HandlerGuard, AnErrorFromAHandlerIsShownNotThrown) {
    auto* recorder = new MessageRecorder;
    auto previous = Messages::install(std::unique_ptr<Messages>(recorder));
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked,
                     Guarded([] { throw std::runtime_error("서버 오류"); }));
    button.click();
    ASSERT_EQ(recorder->shown().size(), 1);
    EXPECT_EQ(recorder->shown().first().text, "서버 오류");
    Messages::install(std::move(previous));
}

} // namespace
