#pragma once

#include "core/sql_statement.h"
#include "dispatch/truck_record.h"

#include <optional>

class Query;

// Truck availability records in SH_TREINFO, on the query it is given.
class TruckStore {
public:
    // The posting's insert: every column but ZEVNUM, one per line, parameters named like them.
    static const SqlStatement kInsert;
    static const SqlStatement kLoad;     // by TRECODE
    static const SqlStatement kOfOrder;  // the records posted from one order (SHCODE)
    static const SqlStatement kKeyInUse; // count of rows with a TRECODE

    explicit TruckStore(Query& query) : query_(query) {}

    // The record with this key; none when no row has it.
    std::optional<TruckRecord> load(const QString& trecode);
    // The records posted from the order with this number, oldest first.
    QList<TruckRecord> ofOrder(qint64 orderNumber);
    // Inserts the record (ZEVNUM is the database's).
    void insert(const TruckRecord& record);
    // True when a row already carries this key.
    bool keyInUse(const QString& trecode);

private:
    Query& query_;
};
