#include "ui/grid.h"
#include "ui/list_model.h"

#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// A small list of typed rows, as a window's library would build one.
enum class Stage { Waiting, Dispatching, Done }; // in the order the list declares them

struct Shipment {
    qint64 number;
    QDate day;
    Stage stage;
    double charge;
    QString place;
};

class ShipmentModel : public RowListModel<Shipment> {
public:
    enum Column { Number, Day, StageColumn, Charge, Place };
    static constexpr ListColumn kColumns[] = {
        {"번호", 50, Qt::AlignCenter, ValueFormat::Number},
        {"일자", 80, Qt::AlignCenter, ValueFormat::Date},
        {"상태", 60, Qt::AlignCenter, ValueFormat::State},
        {"운임", 80, Qt::AlignRight | Qt::AlignVCenter, ValueFormat::Amount},
        {"장소", 60, Qt::AlignLeft | Qt::AlignVCenter},
    };

    ShipmentModel() : RowListModel(GridColumnsOf(kColumns)) {}

    void fill(const std::vector<Shipment>& shipments) {
        startFill();
        for (Shipment shipment : shipments)
            append(std::move(shipment));
        finishFill();
    }

    QString text(int index, int column) const override {
        const Shipment& shipment = row(index);
        switch (static_cast<Column>(column)) {
        case Number:
            return QString::number(shipment.number);
        case Day:
            return shipment.day.toString(Qt::ISODate);
        case StageColumn:
            return QStringList{"대기중", "배차중", "완료"}[static_cast<int>(shipment.stage)];
        case Charge:
            return QString::number(shipment.charge, 'f', 0);
        case Place:
            return shipment.place;
        }
        return {};
    }

protected:
    int compareRows(int a, int b, int column) const override {
        const Shipment& x = row(a);
        const Shipment& y = row(b);
        switch (static_cast<Column>(column)) {
        case Number:
            return Compare(x.number, y.number);
        case Day:
            return Compare(x.day, y.day);
        case StageColumn:
            return Compare(x.stage, y.stage);
        case Charge:
            return Compare(x.charge, y.charge);
        case Place:
            return x.place.compare(y.place);
        }
        return 0;
    }
};

// Numbers whose texts sort otherwise (9 before 10), days, states whose names sort otherwise
// ("완료" before "배차중"), and two rows of each equal value, which keep their order.
std::vector<Shipment> Shipments() {
    return {
        {10, QDate(2026, 12, 1), Stage::Done, 80000, "서울"},
        {9, QDate(2026, 11, 30), Stage::Waiting, 9000, "부산"},
        {100, QDate(2026, 12, 1), Stage::Dispatching, 120000, "대구"},
        {11, QDate(2025, 1, 15), Stage::Waiting, 9000, "인천"},
    };
}

std::vector<qint64> NumbersInOrder(const ShipmentModel& model) {
    std::vector<qint64> numbers;
    for (int row = 0; row < model.rowCount(); ++row)
        numbers.push_back(model.row(row).number);
    return numbers;
}

QPoint TitleCentre(const Grid& grid, int section) {
    const QHeaderView* titles = grid.horizontalHeader();
    return {titles->sectionViewportPosition(section) + titles->sectionSize(section) / 2,
            titles->height() / 2};
}

QPoint CellCentre(const Grid& grid, int row, int column) {
    return {grid.columnViewportPosition(column) + grid.columnWidth(column) / 2,
            grid.rowViewportPosition(row) + grid.rowHeight(row) / 2};
}

TEST(ListModel, SortsByTypedValuesAndKeepsTiesInTheirOrder) {
    const struct {
        const char* name;
        ShipmentModel::Column column;
        Qt::SortOrder order;
        std::vector<qint64> numbers;
    } cases[] = {
        {"numbers as numbers", ShipmentModel::Number, Qt::AscendingOrder, {9, 10, 11, 100}},
        {"numbers descending", ShipmentModel::Number, Qt::DescendingOrder, {100, 11, 10, 9}},
        {"days, ties in their order", ShipmentModel::Day, Qt::AscendingOrder, {11, 9, 10, 100}},
        {"days descending, ties in their order",
         ShipmentModel::Day,
         Qt::DescendingOrder,
         {10, 100, 9, 11}},
        {"states in declared order",
         ShipmentModel::StageColumn,
         Qt::AscendingOrder,
         {9, 11, 100, 10}},
        {"amounts, ties in their order",
         ShipmentModel::Charge,
         Qt::AscendingOrder,
         {9, 11, 10, 100}},
        {"texts", ShipmentModel::Place, Qt::AscendingOrder, {100, 9, 10, 11}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShipmentModel model;
        model.fill(Shipments());
        model.sort(c.column, c.order);
        EXPECT_EQ(NumbersInOrder(model), c.numbers);
    }
}

TEST(ListModel, ShowsValuesInTheColumnsFormatAndTable) {
    ShipmentModel model;
    model.fill(Shipments());
    EXPECT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.headerData(ShipmentModel::Charge, Qt::Horizontal).toString(), "운임");
    EXPECT_EQ(model.data(model.index(2, ShipmentModel::Charge), Qt::DisplayRole).toString(),
              "120,000");
    EXPECT_EQ(model.data(model.index(2, ShipmentModel::Charge), Qt::EditRole).toString(), "120000");
    EXPECT_EQ(model.data(model.index(0, ShipmentModel::Charge), Qt::TextAlignmentRole).toInt(),
              static_cast<int>(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(model.column(ShipmentModel::Number).dataType, "wdtFloat") << "exported as numbers";
}

// A click on a title sorts, a second one the other way round; the selected records stay
// selected and the current one current, wherever the sort put them.
TEST(ListModel, TitleClickSortsAndTheSelectionFollowsTheRecords) {
    ShipmentModel model;
    model.fill(Shipments());
    Grid grid;
    grid.resize(500, 200);
    grid.setListModel(&model);
    grid.setMultiSelect(true);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    EXPECT_EQ(grid.columnWidth(ShipmentModel::Charge), 80);

    // Rows 1 (number 9) and 3 (number 11): a click, then a Ctrl-click.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 1, 0));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, CellCentre(grid, 3, 0));
    EXPECT_EQ(grid.selectedRows(), (std::vector<int>{1, 3}));

    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {},
                      TitleCentre(grid, ShipmentModel::Number));
    EXPECT_EQ(NumbersInOrder(model), (std::vector<qint64>{9, 10, 11, 100}));
    EXPECT_EQ(grid.sortColumn(), ShipmentModel::Number);
    EXPECT_EQ(grid.selectedRows(), (std::vector<int>{0, 2}));
    EXPECT_EQ(model.row(grid.currentRow()).number, 11);

    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {},
                      TitleCentre(grid, ShipmentModel::Number));
    EXPECT_EQ(NumbersInOrder(model), (std::vector<qint64>{100, 11, 10, 9}));
    EXPECT_EQ(grid.sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(grid.selectedRows(), (std::vector<int>{1, 3}));
    EXPECT_EQ(model.row(grid.currentRow()).number, 11);

    // A list filled anew comes in the order chosen.
    model.fill(Shipments());
    EXPECT_EQ(NumbersInOrder(model), (std::vector<qint64>{100, 11, 10, 9}));
}

TEST(ListModel, OneRowSelectedWithoutMultiSelect) {
    ShipmentModel model;
    model.fill(Shipments());
    Grid grid;
    grid.resize(500, 200);
    grid.setListModel(&model);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    EXPECT_EQ(grid.selectedRows(), (std::vector<int>{0})) << "the current row when none chosen";
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 1, 0));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, CellCentre(grid, 3, 0));
    EXPECT_EQ(grid.selectedRows(), (std::vector<int>{3}));
}

TEST(ListModel, DoubleClickAndEnterAskForTheRow) {
    ShipmentModel model;
    model.fill(Shipments());
    Grid grid;
    grid.resize(500, 200);
    grid.setListModel(&model);
    QSignalSpy activated(&grid, &Grid::rowActivated);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // A double click comes after the click that pressed the cell.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 2, 1));
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 2, 1));
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_Return);
    ASSERT_EQ(activated.size(), 2);
    EXPECT_EQ(activated[0].first().toInt(), 2);
    EXPECT_EQ(activated[1].first().toInt(), 3);
}

TEST(ListModel, ACutOffCellShowsItsWholeTextAsTooltip) {
    ShipmentModel model;
    std::vector<Shipment> shipments = Shipments();
    shipments[0].place = "경기도 화성시 동탄대로 아주 긴 상차지 주소 123번길";
    model.fill(shipments);
    Grid grid;
    grid.resize(500, 200);
    grid.setListModel(&model);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const struct {
        int row;
        QString tip; // empty: none
    } cases[] = {{1, {}}, {0, shipments[0].place}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const QPoint at = CellCentre(grid, c.row, ShipmentModel::Place);
        QHelpEvent help(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid.viewport(), &help);
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), c.tip);
    }
}

} // namespace
