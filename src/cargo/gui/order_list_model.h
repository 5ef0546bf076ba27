#pragma once

#include "cargo/order_list.h"
#include "ui/list_model.h"

#include <QStringList>
#include <functional>
#include <optional>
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

// The shipper's order list: one row per order of a search, in the columns below.
class OrderListModel : public RowListModel<ListedOrder, ListedOrdersModel> {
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

    const ListedOrder& listedOrder(int row) const override { return this->row(row); }
    void changeListedOrder(int row, const std::function<void(ListedOrder&)>& change) override {
        changeRow(row, change);
    }
    int stateColumn() const override { return State; }
    QString columnField(int column) const override;
    QString fieldValue(int row, int column) const override;

    QString text(int row, int column) const override;
    QString displayText(int row, int column) const override;

protected:
    int compareRows(int a, int b, int column) const override;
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

// The state as the lists show it: as stored, or "삭제됨".
inline QString ShownState(const ListedOrder& order) {
    return order.value(ListedOrder::StateText);
}
// Compares two states in their order: Waiting, Dispatching, the others by their text, Deleted.
int CompareStates(const ListedOrder& a, const ListedOrder& b);
// An amount with thousands separators, as the lists show it.
QString AmountText(double amount);
