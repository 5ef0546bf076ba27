#pragma once

#include "cargo/order_store.h"
#include "core/sql_statement.h"

#include <QString>

class Query;

// What the forwarder cargo window lists: the orders of all shippers in a date range,
// optionally those whose place contains a text, optionally those whose field equals a value.
struct ForwarderCargoFilter {
    QString dateFrom; // "YYYY-MM-DD", inclusive
    QString dateTo;
    QString placeField;  // "전체" or empty: no place filter; else WSD_LOADAREA or WSD_QUITAREA
    QString placeText;   // empty: no place filter
    QString narrowField; // a column name; empty: no narrowing
    QString narrowValue; // empty: no narrowing, unless narrowToEmpty
    // With an empty narrowValue: the orders whose field is empty or missing (a joined column
    // of a row whose field behind it is empty).
    bool narrowToEmpty = false;
};

// The forwarder cargo list on the query it is given: the search of the forwarder cargo window
// (SearchForwarderCargo) and the order a truck was posted from, which the truck window's order
// panel lists in the same columns. Each order comes as the lists keep it (ListedOrder).
class ForwarderCargoSearch {
public:
    static const SqlStatement kSearchForwarderCargo;
    // The cargo order a truck was posted from (the truck record's SHCODE).
    static const SqlStatement kOrderOfTruck;

    explicit ForwarderCargoSearch(Query& query) : query_(query) {}

    // Runs the search and hands every order, in the order returned, to `row`; answers the
    // number of rows. Throws Failure for a field that is not a plain name or a failing
    // statement (the rows handed over so far stay with the caller). Closes the query.
    int run(const ForwarderCargoFilter& filter, const OrderStore::ListedOrderReceiver& row);
    // The order of that number (none when it is gone, or the text is no number: a truck that
    // was posted from no order); answers the number of rows handed over.
    int orderOfTruck(const QString& orderNumber, const OrderStore::ListedOrderReceiver& row);

private:
    Query& query_;
};
