#include "cargo/gui/listed_order_states.h"

#include "cargo/cargo_order.h"
#include "cargo/order_list.h"
#include "ui/grid.h"

#include <QAbstractItemModel>
#include <algorithm>
#include <numeric>

ListedOrderStates::ListedOrderStates(Grid& grid, const OrderList& list)
    : QObject(&grid), grid_(grid), numberIndex_(list.fieldIndex(u"ZEVNUM")),
      stateIndex_(list.fieldIndex(u"WSD_STATE")) {
    const auto columnOf = [&list](int keptIndex) {
        for (int column = 0; column < static_cast<int>(list.columns().size()); ++column)
            if (keptIndex >= 0 && list.keptIndex(column) == keptIndex && !list.joins(column))
                return column;
        return -1;
    };
    stateColumn_ = columnOf(stateIndex_);
    for (const QString& field : ForwarderFields)
        forwarderColumns_.push_back(columnOf(list.fieldIndex(field)));
    // Rows that come, go or are filled anew move the listed orders to other rows.
    const auto forget = [this] { indexed_ = false; };
    QAbstractItemModel* rows = grid_.model();
    connect(rows, &QAbstractItemModel::modelReset, this, forget);
    connect(rows, &QAbstractItemModel::rowsInserted, this, forget);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, forget);
    connect(rows, &QAbstractItemModel::rowsMoved, this, forget);
}

void ListedOrderStates::indexRows() {
    if (indexed_)
        return;
    const int count = grid_.rowCount();
    std::vector<qint64> numbers(static_cast<size_t>(count));
    for (int row = 0; row < count; ++row)
        numbers[static_cast<size_t>(row)] = grid_.rowDataValue(row, numberIndex_).toLongLong();
    rows_.resize(static_cast<size_t>(count));
    std::iota(rows_.begin(), rows_.end(), 0);
    std::sort(rows_.begin(), rows_.end(), [&numbers](int a, int b) {
        return numbers[static_cast<size_t>(a)] < numbers[static_cast<size_t>(b)];
    });
    numbers_.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < rows_.size(); ++i)
        numbers_[i] = numbers[static_cast<size_t>(rows_[i])];
    indexed_ = true;
}

std::vector<StateChange> ListedOrderStates::read(OrderStore& store) {
    indexRows();
    std::vector<StateChange> changes;
    // Which listed orders the store still holds, by their place in numbers_.
    std::vector<bool> stored(numbers_.size(), false);
    // Orders of the search's range that the list does not show are passed over.
    const auto compare = [this, &changes, &stored](qint64 number, const QString& state) {
        const auto found = std::lower_bound(numbers_.begin(), numbers_.end(), number);
        if (found == numbers_.end() || *found != number)
            return;
        const auto place = static_cast<size_t>(found - numbers_.begin());
        stored[place] = true;
        const int row = rows_[place];
        if (grid_.rowDataView(row, stateIndex_) != state)
            changes.push_back({row, state, {}});
    };
    if (search_ && numbers_.size() > static_cast<size_t>(OrderStore::kStateKeys))
        store.rangeStates(*search_, compare);
    else
        store.states(numbers_, compare);
    for (size_t place = 0; place < numbers_.size(); ++place)
        if (!stored[place] && grid_.rowDataView(rows_[place], stateIndex_) != Deleted)
            changes.push_back({rows_[place], Deleted, {}});
    // The forwarder's fields of the few orders whose state changed, once the states are read.
    for (StateChange& change : changes) {
        if (change.state == Deleted)
            continue;
        const std::optional<CargoOrder> order =
            store.load(grid_.rowDataValue(change.row, numberIndex_).toLongLong());
        if (!order) {
            change.state = Deleted;
            continue;
        }
        change.state = order->WSD_STATE;
        change.forwarder = {order->SU_NAME, order->SU_TEL, order->SU_SelectTime};
    }
    // In the order of the list, whatever order the store answered in.
    std::sort(changes.begin(), changes.end(),
              [](const StateChange& a, const StateChange& b) { return a.row < b.row; });
    return changes;
}

std::vector<int> ListedOrderStates::apply(const std::vector<StateChange>& changes) {
    std::vector<int> turned;
    for (const StateChange& change : changes) {
        const bool wasDispatching =
            grid_.rowDataValue(change.row, stateIndex_) == CargoOrder::Dispatching;
        // The cell shows the state its row keeps: the listed order changes with it.
        grid_.setCell(change.row, stateColumn_, change.state);
        for (qsizetype field = 0; field < change.forwarder.size(); ++field)
            grid_.setCell(change.row, forwarderColumns_[static_cast<size_t>(field)],
                          change.forwarder[field]);
        if (!wasDispatching && change.state == CargoOrder::Dispatching)
            turned.push_back(change.row);
    }
    return turned;
}
