#pragma once

#include "cargo/cargo_order.h"
#include "core/sql_statement.h"

#include <QString>
#include <optional>

class Query;

// What an order slip (운송장) prints: the order as stored and the dispatch that carries it
// (its truck record's dispatch not cancelled); the dispatch's members stay empty while the
// order has none.
struct OrderSlipRecord {
    CargoOrder order;
    QString DPID;
    QString CAR_NO;
    QString DRV_TEL;
    QString ownerName;      // the vehicle owner (CLIENT of DRV_CLCODE)
    QString ownerTelephone; // CLPHONE of the vehicle owner

    bool dispatched() const { return !DPID.isEmpty(); }
    // What the slip's QR code holds: the dispatch key, the order's number before a dispatch.
    QString key() const;
};

// Reads an order slip's record on the query it is given.
class OrderSlipStore {
public:
    static const SqlStatement kDispatchOfOrder;

    explicit OrderSlipStore(Query& query) : query_(query) {}

    // The record of the order with this number; none when it no longer exists. Throws Failure
    // for a failing statement.
    std::optional<OrderSlipRecord> load(qint64 number);

private:
    Query& query_;
};
