#pragma once

#include "cargo/order_store.h"

#include <QObject>
#include <QString>
#include <optional>
#include <vector>

class Grid;
class OrderList;

// A listed order that the store holds in another state now, or no longer holds.
struct StateChange {
    int row;
    QString state; // ListedOrderStates::Deleted for an order no longer stored
    // The forwarder's fields stored with that state, as ListedOrderStates::ForwarderFields
    // names them; none for a deleted order.
    QStringList forwarder;
};

// Keeps the state cells of an order list grid as the store holds them. The states of the listed
// orders are read anew and the cells that differ change in place, with the forwarder's name,
// phone and time that go with the new state, and with them the orders their rows keep; an order
// deleted meanwhile is marked so. The rows keep their places, and the grid its selection,
// current cell and scroll position.
class ListedOrderStates : public QObject {
public:
    // The state cell of a listed order that another workstation deleted.
    static inline const QString Deleted = QStringLiteral("삭제됨");
    // The fields that follow an order's state: a posting sets them, a cancel clears them.
    static inline const QStringList ForwarderFields = {
        QStringLiteral("SU_NAME"), QStringLiteral("SU_TEL"), QStringLiteral("SU_SelectTime")};

    ListedOrderStates(Grid& grid, const OrderList& list);

    // The search whose orders the grid lists now; none when its rows came otherwise.
    void listedBy(std::optional<OrderSearch> search) { search_ = std::move(search); }
    // The rows whose order is stored in another state or no longer, in the order of the rows.
    // Up to OrderStore::kStateKeys listed orders are read by their numbers; more through the
    // shipper and dates of the search that listed them, in one statement, or else by their
    // numbers in runs of kStateKeys. Each order whose state changed is then read whole for the
    // forwarder's fields. A failing store throws.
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
    // The columns showing ForwarderFields, by field; -1 for a field no column shows alone.
    std::vector<int> forwarderColumns_;
    int numberIndex_;
    int stateIndex_;
    // The listed orders' numbers in ascending order, and the row of each.
    std::vector<qint64> numbers_;
    std::vector<int> rows_;
    bool indexed_ = false;
    std::optional<OrderSearch> search_;
};
