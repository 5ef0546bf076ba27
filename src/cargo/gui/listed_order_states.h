#pragma once

#include "cargo/order_store.h"

#include <QObject>
#include <QString>
#include <optional>
#include <vector>

class Grid;
class OrderList;

// A state cell whose order the store holds in another state now.
struct StateChange {
    int row;
    QString state;
};

// Keeps the state cells of an order list grid as the store holds them. The states of the listed
// orders are read anew and the cells that differ change in place, and with them the orders their
// rows keep; the rows keep their places, and the grid its selection, current cell and scroll
// position.
class ListedOrderStates : public QObject {
public:
    ListedOrderStates(Grid& grid, const OrderList& list);

    // The search whose orders the grid lists now; none when its rows came otherwise.
    void listedBy(std::optional<OrderSearch> search) { search_ = std::move(search); }
    // The cells whose order is stored in another state, in the order of the rows. Up to
    // OrderStore::kStateKeys listed orders are read by their numbers; more through the shipper
    // and dates of the search that listed them, in one statement, or else by their numbers in
    // runs of kStateKeys. A failing store throws.
    std::vector<StateChange> read(OrderStore& store);
    // Changes the cells (rows of the grid as read); answers the rows whose order turned "배차중".
    std::vector<int> apply(const std::vector<StateChange>& changes);
    // Reads and applies: on a failing store no cell changes.
    std::vector<int> refresh(OrderStore& store) { return apply(read(store)); }

private:
    // Indexes the listed orders by number when the grid's rows have changed since.
    void indexRows();

    Grid& grid_;
    int stateColumn_ = -1;
    int numberIndex_;
    int stateIndex_;
    // The listed orders' numbers in ascending order, and the row of each.
    std::vector<qint64> numbers_;
    std::vector<int> rows_;
    bool indexed_ = false;
    std::optional<OrderSearch> search_;
};
