#pragma once

#include "cargo/order_list.h"
#include "cargo/order_store.h"
#include "core/sql_statement.h"

// The shipper's dispatch journal: each order of a search with the dispatch that carries it, read
// from SH_KUVDSALE, its truck records in SH_TREINFO (SHCODE is the order's number), their
// dispatches in SH_DISPATCH and the vehicle owner's CLIENT row.
class JournalStore {
public:
    // One row per order and live (not cancelled, not deleted) dispatch of it; an order without
    // one has one row with empty vehicle columns. The order's columns keep their names, so that
    // the search and narrowing lines of an order search filter the rows as in the order list.
    static const SqlStatement kSearch;
    // Ends the statement after the search's lines: by date and order, an order's dispatches
    // in the order they were made.
    static const QString kOrdering;

    // The journal's columns and what its rows keep.
    static const OrderList& List();

    explicit JournalStore(Query& query) : query_(query) {}

    // Runs the search and hands each journal row to `row` as List() keeps it; answers the number
    // of rows. Closes the query.
    int search(const OrderSearch& search, const OrderList::RowReceiver& row);

private:
    Query& query_;
};
