#pragma once

#include "cargo/order_store.h"

#include <QObject>
#include <QString>
#include <optional>
#include <vector>

class ListedOrdersModel;

// A listed order that the store holds in another state now, or no longer holds.
struct StateChange {
    int row;
    QString state;
    // The forwarder's fields stored with that state (SU_NAME, SU_TEL, SU_SelectTime); none for
    // a deleted order.
    QStringList forwarder;
    bool deleted = false; // the store no longer holds the order
};

// Keeps the listed orders of a list as the store holds them. The states of the listed orders
// are read anew and the rows whose order differs change in place, with the forwarder's name,
// phone and time that go with the new state; an order deleted meanwhile is marked so. The rows
// keep their places, and the grid its selection, current cell and scroll position; a list whose
// rows moved (a sort, a search) is indexed anew before the next reading.
class ListedOrderStates : public QObject {
public:
    explicit ListedOrderStates(ListedOrdersModel& model);

    // The search whose orders the list shows now; none when its rows came otherwise.
    void listedBy(std::optional<OrderSearch> search) { search_ = std::move(search); }
    // The rows whose order is stored in another state or no longer, in the order of the rows.
    // Up to OrderStore::kStateKeys listed orders are read by their numbers; more through the
    // shipper and dates of the search that listed them, in one statement, or else by their
    // numbers in runs of kStateKeys. Each order whose state changed is then read whole for the
    // forwarder's fields. A failing store throws.
    std::vector<StateChange> read(OrderStore& store);
    // Changes the rows (as read); answers the rows whose order turned "배차중".
    std::vector<int> apply(const std::vector<StateChange>& changes);
    // Reads and applies: on a failing store no row changes.
    std::vector<int> refresh(OrderStore& store) { return apply(read(store)); }
    // The same on a query of its own on the service's connection, without the hourglass: the
    // user did not ask for this reading.
    std::vector<int> refresh();

    // Seconds between two readings of the states (local setting STATE_REFRESH, 30 when not
    // set, at most a day); 0: the states change only with a search.
    static int IntervalSeconds();

private:
    // Indexes the listed orders by number when the rows have changed since.
    void indexRows();

    ListedOrdersModel& model_;
    // The listed orders' numbers in ascending order (an order may stand on several rows of the
    // journal), and the row of each.
    std::vector<qint64> numbers_;
    std::vector<int> rows_;
    bool indexed_ = false;
    std::optional<OrderSearch> search_;
};
