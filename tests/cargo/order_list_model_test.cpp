// The order list's model over typed rows: sorting on values, not on the cells' texts.
#include "cargo/cargo_order.h"
#include "cargo/gui/order_list_model.h"

#include <gtest/gtest.h>

namespace {

using Column = OrderListModel::Column;

// An order as a search lists it.
ListedOrder Listed(qint64 number, const char* day, const char* state, double charge,
                   const char* selected = "", const char* place = "서울") {
    ListedOrder order;
    order.number = number;
    order.date = QDate::fromString(QString::fromLatin1(day), Qt::ISODate);
    order.charge = charge;
    QStringList texts;
    for (int which = 0; which < ListedOrder::TextCount; ++which)
        texts.append(QString());
    order.texts = PackedTexts(texts);
    order.setState(QString::fromUtf8(state));
    order.setForwarder({}, {}, QString::fromLatin1(selected));
    order.texts.set(ListedOrder::LoadArea, QString::fromUtf8(place));
    return order;
}

std::vector<qint64> Numbers(const OrderListModel& model) {
    std::vector<qint64> numbers;
    for (const ListedOrder& order : model.rows())
        numbers.push_back(order.number);
    return numbers;
}

// Numbers whose texts sort otherwise (9 before 10), amounts likewise, states whose names sort
// otherwise ("대기중" first, then "배차중", another state, an order deleted meanwhile), times
// spelled with and without their separators, and ties, which keep their order.
void Fill(OrderListModel& model) {
    model.startFill();
    model.append(Listed(10, "2026-12-02", "배차중", 9000, "2026-12-13 09:00:00", "부산"));
    model.append(Listed(9, "2026-12-01", "운행중", 80000, "20261213083000", "대구"));
    model.append(Listed(100, "2026-12-02", "대기중", 120000, "", "서울"));
    ListedOrder deleted = Listed(11, "2026-11-30", "대기중", 9000, "2026-12-12 23:59:59", "인천");
    deleted.setDeleted();
    model.append(std::move(deleted));
    model.append(Listed(12, "2026-12-02", "대기중", 500, "2026-12-13 09:00:00", "광주"));
    model.finishFill();
}

TEST(OrderListModel, SortsOnTheTypedValuesOfEachKindOfColumn) {
    const struct {
        const char* name;
        Column column;
        Qt::SortOrder order;
        std::vector<qint64> numbers;
    } cases[] = {
        {"numbers as numbers", Column::Number, Qt::AscendingOrder, {9, 10, 11, 12, 100}},
        {"numbers descending", Column::Number, Qt::DescendingOrder, {100, 12, 11, 10, 9}},
        {"days, ties in their order", Column::Date, Qt::AscendingOrder, {11, 9, 10, 100, 12}},
        {"days descending, ties in their order",
         Column::Date,
         Qt::DescendingOrder,
         {10, 100, 12, 9, 11}},
        {"states in their order", Column::State, Qt::AscendingOrder, {100, 12, 10, 9, 11}},
        {"amounts as numbers, ties in their order",
         Column::Charge,
         Qt::AscendingOrder,
         {12, 10, 11, 9, 100}},
        {"times as times, whatever their spelling",
         Column::SelectTime,
         Qt::AscendingOrder,
         {100, 11, 9, 10, 12}},
        {"texts", Column::LoadPlace, Qt::AscendingOrder, {12, 9, 10, 100, 11}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OrderListModel model;
        Fill(model);
        model.sort(c.column, c.order);
        EXPECT_EQ(Numbers(model), c.numbers);
    }
}

TEST(OrderListModel, CellsAndNarrowingComeFromTheTypedOrder) {
    OrderListModel model;
    Fill(model);
    const int row = *model.rowOfOrder(100);
    EXPECT_EQ(model.text(row, Column::Charge), "120000");
    EXPECT_EQ(model.displayText(row, Column::Charge), "120,000");
    EXPECT_EQ(model.text(row, Column::Date), "2026-12-02");
    EXPECT_EQ(model.fieldValue(row, Column::Date), "2026-12-02");
    EXPECT_EQ(model.columnField(Column::LoadPlace), "WSD_LoadArea");
    EXPECT_EQ(model.fieldValue(row, Column::LoadPlace), "서울") << "the first field of the join";
    EXPECT_EQ(model.text(*model.rowOfOrder(11), Column::State), "삭제됨");
    const CargoOrder order = model.row(row).order();
    EXPECT_EQ(order.ZEVNUM, 100);
    EXPECT_EQ(order.WSD_AMT, 120000);
    EXPECT_EQ(order.WSD_STATE, CargoOrder::Waiting);
    EXPECT_EQ(model.headerData(Column::Charge, Qt::Horizontal).toString(), "화주운임");
    EXPECT_EQ(model.columnCount(), Column::ColumnCount);
}

} // namespace
