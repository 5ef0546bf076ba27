#include "cargo/gui/listed_order_states.h"

#include "cargo/cargo_order.h"
#include "cargo/gui/order_list_model.h"
#include "core/data_module.h"
#include "core/local_settings.h"
#include "core/query.h"

#include <algorithm>
#include <numeric>

namespace {

// The longest wait between two readings of the states that the setting may ask for: a day.
constexpr int kLongestStateSeconds = 24 * 60 * 60;

} // namespace

int ListedOrderStates::IntervalSeconds() {
    return std::clamp(VarSaveReadInteger(QStringLiteral("STATE_REFRESH"), 30), 0,
                      kLongestStateSeconds);
}

std::vector<int> ListedOrderStates::refresh() {
    Query query(TFrmDM::instance().KUVCRMDB);
    query.SetHourglass(false);
    OrderStore store(query);
    return refresh(store);
}

ListedOrderStates::ListedOrderStates(ListedOrdersModel& model) : QObject(&model), model_(model) {
    // Rows that come, go, are sorted or are filled anew stand on other places.
    const auto forget = [this] { indexed_ = false; };
    connect(&model_, &QAbstractItemModel::modelReset, this, forget);
    connect(&model_, &QAbstractItemModel::rowsInserted, this, forget);
    connect(&model_, &QAbstractItemModel::rowsRemoved, this, forget);
    connect(&model_, &QAbstractItemModel::rowsMoved, this, forget);
    connect(&model_, &QAbstractItemModel::layoutChanged, this, forget);
}

void ListedOrderStates::indexRows() {
    if (indexed_)
        return;
    const int count = model_.rowCount();
    rows_.resize(static_cast<size_t>(count));
    std::iota(rows_.begin(), rows_.end(), 0);
    std::sort(rows_.begin(), rows_.end(), [this](int a, int b) {
        return model_.listedOrder(a).number < model_.listedOrder(b).number;
    });
    numbers_.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < rows_.size(); ++i)
        numbers_[i] = model_.listedOrder(rows_[i]).number;
    indexed_ = true;
}

std::vector<StateChange> ListedOrderStates::read(OrderStore& store) {
    indexRows();
    std::vector<StateChange> changes;
    // Which listed orders the store still holds, by their place in numbers_.
    std::vector<bool> stored(numbers_.size(), false);
    // Orders of the search's range that the list does not show are passed over.
    const auto compare = [this, &changes, &stored](qint64 number, const QString& state) {
        auto place = std::lower_bound(numbers_.begin(), numbers_.end(), number);
        for (; place != numbers_.end() && *place == number; ++place) {
            const auto at = static_cast<size_t>(place - numbers_.begin());
            stored[at] = true;
            const int row = rows_[at];
            if (model_.listedOrder(row).text(ListedOrder::StateText) != state)
                changes.push_back({row, state, {}, false});
        }
    };
    std::vector<qint64> distinct = numbers_;
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    if (search_ && distinct.size() > static_cast<size_t>(OrderStore::kStateKeys))
        store.rangeStates(*search_, compare);
    else
        store.states(distinct, compare);
    for (size_t place = 0; place < numbers_.size(); ++place)
        if (!stored[place] && model_.listedOrder(rows_[place]).state != OrderState::Deleted)
            changes.push_back({rows_[place], QString(), QStringList(), true});
    // The forwarder's fields of the few orders whose state changed, once the states are read.
    for (StateChange& change : changes) {
        if (change.deleted)
            continue;
        const std::optional<CargoOrder> order = store.load(model_.listedOrder(change.row).number);
        if (!order) {
            change.deleted = true;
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
        const bool wasDispatching = model_.listedOrder(change.row).state == OrderState::Dispatching;
        model_.changeListedOrder(change.row, [&change](ListedOrder& order) {
            if (change.deleted) {
                order.setDeleted();
                return;
            }
            order.setState(change.state);
            order.setForwarder(change.forwarder.value(0), change.forwarder.value(1),
                               change.forwarder.value(2));
        });
        if (!wasDispatching && model_.listedOrder(change.row).state == OrderState::Dispatching)
            turned.push_back(change.row);
    }
    return turned;
}
