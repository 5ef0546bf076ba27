#pragma once

#include "cargo/cargo_order.h"
#include "platform/packed_texts.h"

#include <QStringList>
#include <functional>
#include <span>

class Query;

// One column of an order list. A cell shows the stored text of its field, or joins it with a
// second field (a schedule, a place with its waypoint, a load kind with its length, a cargo
// text).
struct OrderListColumn {
    // The field the cell stands for, which narrowing on the column filters on; null for a
    // column that shows nothing.
    const char* field;
    const char* caption;
    int width;
    Qt::Alignment alignment = Qt::AlignCenter;
    const char* joinedField = nullptr;
    // The cell's text from the values of `field` and `joinedField`.
    QString (*join)(const QString& value, const QString& joinedValue) = nullptr;
    bool charge = false; // shown with thousands separators
    bool visible = true;
};

// An order list's columns and what its rows keep: the stored texts of the fields its columns
// show or join, once each, in keptFields() order (a listed order). Cells are made from the
// listed order when shown, and commands act on it, never on a cell's text.
class OrderList {
public:
    using RowReceiver = std::function<void(PackedTexts&& listed)>;

    explicit OrderList(std::span<const OrderListColumn> columns);

    std::span<const OrderListColumn> columns() const { return columns_; }
    const QStringList& keptFields() const { return kept_; }
    // The position of a column's field, and of its joined field, among the kept ones; -1 for
    // none (also for an index outside the list).
    int keptIndex(int column) const;
    int joinedIndex(int column) const;
    bool joins(int column) const;
    // Whether the column shows a number of the order as it is (a number, a count, a weight).
    bool showsNumber(int column) const;
    // The fields behind the columns, by column ("" for a column with none).
    QStringList columnFields() const;

    // The position of a field among the kept ones, whatever its letter case; -1 when the list
    // does not keep it. A grid row's kept value of that position is Grid::rowDataValue.
    int fieldIndex(QStringView field) const;
    // The stored text of a field of a listed order; empty for a field the list does not keep.
    QString value(const QStringList& listed, const QString& field) const;
    // The order with the fields the list keeps; the others as a new record has them.
    CargoOrder order(const QStringList& listed) const;

    // Hands each row of the open query to `row` as a listed order; answers the number of rows.
    // Closes the query.
    int read(Query& query, const RowReceiver& row) const;

private:
    int indexOf(const char* field) const;
    // The column of that index; null outside the list.
    const OrderListColumn* column(int index) const;

    std::span<const OrderListColumn> columns_;
    QStringList kept_;
};
