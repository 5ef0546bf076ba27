#pragma once

#include "cargo/order_list.h"
#include "cargo/order_store.h"
#include "core/sql_statement.h"

#include <functional>

// A row of the journal: an order as the lists keep it, with the dispatch that carries it (its
// texts empty for an order without one).
struct JournalRow {
    enum Text { DispatchTime, CarNumber, DriverTel, OwnerName, FinishTime, DispatchKey, TextCount };
    static const std::array<const char*, TextCount> TextFields;

    ListedOrder order;
    // The digits of DISPATCH_DATE and FINISH_DATE as numbers, so that times sort as times.
    qint64 dispatchedAt = 0;
    qint64 finishedAt = 0;
    PackedTexts texts;

    QStringView text(Text which) const { return texts.view(which); }
    QString value(Text which) const { return texts.at(which); }
    // The stored value of a column of the journal's statement, as text; empty for none.
    QString fieldText(QStringView field) const;
};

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

    using RowReceiver = std::function<void(JournalRow&& row)>;

    explicit JournalStore(Query& query) : query_(query) {}

    // Runs the search and hands each journal row to `row`; answers the number of rows. Closes
    // the query.
    int search(const OrderSearch& search, const RowReceiver& row);

private:
    Query& query_;
};
