#pragma once

#include "cargo/order_list.h"
#include "ui/list_model.h"

#include <QStringList>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// A list whose rows each carry a listed order (the order list, the journal): what the live
// state reading and the commands on orders need of it.
class ListedOrdersModel : public ListModel {
public:
    using ListModel::ListModel;

    virtual const ListedOrder& listedOrder(int row) const = 0;
    // Changes the listed order of a row in place; its cells are shown anew.
    virtual void changeListedOrder(int row, const std::function<void(ListedOrder&)>& change) = 0;
    // The column that shows the order's state.
    virtual int stateColumn() const = 0;
    // The field behind a column (for a joined one, its first), which narrowing filters on; empty
    // for none.
    virtual QString columnField(int column) const = 0;
    // The stored value of the field behind the column, also for a column that joins fields.
    virtual QString fieldValue(int row, int column) const = 0;

    // The first row of the order with this number; none when it is not listed.
    std::optional<int> rowOfOrder(qint64 number) const;
};

// What a column of an order list shows of a listed order: texts (OrderTextCell) or one of its
// typed values, which the column sorts on.
enum class OrderValue { Texts, Number, Date, SelectTime, State, Charge, Count, Weight };

struct ListedOrderColumn;

// A list of listed orders over a table of its columns (how each looks, the field behind it, what
// it shows): the text, shown text, field and order of every cell come from the table.
class ListedOrderTableModel : public RowListModel<ListedOrder, ListedOrdersModel> {
public:
    ListedOrderTableModel(std::span<const ListedOrderColumn> columns, int stateColumn,
                          QObject* parent);

    // The SH_KUVDSALE column behind each list column (for a joined one, its first), by column;
    // empty for a column that shows nothing.
    static QStringList FieldsOf(std::span<const ListedOrderColumn> columns);

    const ListedOrder& listedOrder(int row) const override { return this->row(row); }
    void changeListedOrder(int row, const std::function<void(ListedOrder&)>& change) override {
        changeRow(row, change);
    }
    int stateColumn() const override { return stateColumn_; }
    QString columnField(int column) const override;
    QString fieldValue(int row, int column) const override;

    QString text(int row, int column) const override;
    QString displayText(int row, int column) const override;
    // Every column that shows something.
    bool sortable(int column) const override;

protected:
    int compareRows(int a, int b, int column) const override;

private:
    const ListedOrderColumn* definition(int column) const;

    std::span<const ListedOrderColumn> definitions_;
    int stateColumn_;
};

// The shipper's order list: one row per order of a search, in the columns below.
class OrderListModel : public ListedOrderTableModel {
public:
    enum Column {
        Number,
        Date,
        LoadSchedule,
        QuitSchedule,
        Shipper,
        State,
        SelectTime,
        LoadPlace,
        QuitPlace,
        Charge,
        AccType,
        LoadMethod,
        QuitMethod,
        CarType,
        TonQty,
        Count,
        Weight,
        LoadKind,
        Cargo,
        ForwarderName,
        ForwarderTel,
        ShipperCode,
        ColumnCount
    };

    explicit OrderListModel(QObject* parent = nullptr);

    // The SH_KUVDSALE column behind each list column (for a joined one, its first), by column,
    // which narrowing on the column filters on.
    static QStringList ColumnFields();
};

// A cell that shows texts of a listed order: one, or two joined (a schedule, a place with its
// waypoint).
struct OrderTextCell {
    ListedOrder::Text text = ListedOrder::TextCount; // TextCount: a cell of a typed value
    ListedOrder::Text joined = ListedOrder::TextCount;
    QString (*join)(const QString& value, const QString& joinedValue) = nullptr;

    bool shows() const { return text != ListedOrder::TextCount; }
    QString of(const ListedOrder& order) const;
    // By the first text, then by the joined one.
    int compare(const ListedOrder& a, const ListedOrder& b) const;
};

// One column of a list of listed orders: how it looks, the field behind it (for a joined one, its
// first; empty for none) and what it shows.
struct ListedOrderColumn {
    ListColumn look;
    const char* field;
    OrderValue value = OrderValue::Texts;
    OrderTextCell cell = {};

    QString text(const ListedOrder& order) const;
    // The charge with thousands separators; the others as text().
    QString displayText(const ListedOrder& order) const;
    int compare(const ListedOrder& a, const ListedOrder& b) const;
    bool shows() const { return value != OrderValue::Texts || cell.shows(); }
};

// The state as the lists show it: as stored, or "삭제됨".
inline QString ShownState(const ListedOrder& order) {
    return order.value(ListedOrder::StateText);
}
// Compares two states in their order: Waiting, Dispatching, the others by their text, Deleted.
int CompareStates(const ListedOrder& a, const ListedOrder& b);
// An amount with thousands separators, as the lists show it.
QString AmountText(double amount);
