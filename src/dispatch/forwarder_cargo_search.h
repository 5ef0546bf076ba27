#pragma once

#include "cargo/cargo_order.h"
#include "core/sql_statement.h"

#include <QStringList>
#include <functional>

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

// The search of the forwarder cargo window (SearchForwarderCargo) on the query it is given.
// Each row comes as the window's cells (columns 0 to 19) and the data kept beside them.
class ForwarderCargoSearch {
public:
    static const SqlStatement kSearchForwarderCargo;

    // Number of grid columns a row fills (0 to 19).
    static constexpr int CellCount = 20;
    // The SH_KUVDSALE column behind each filled grid column (index = grid column).
    static const QStringList& ColumnFields();
    // The grid column of the processing state (WSD_STATE), which a posting rewrites.
    static constexpr int StateColumn = 5;

    explicit ForwarderCargoSearch(Query& query) : query_(query) {}

    // Runs the search and hands every row, in the order returned, to `row`; answers the
    // number of rows. Throws Failure for a field that is not a plain name or a failing
    // statement (the rows handed over so far stay with the caller). Closes the query.
    int run(const ForwarderCargoFilter& filter,
            const std::function<void(QStringList&& cells, QStringList&& data)>& row);

    // The order behind a listed row, from its cells and data, as the posting needs it.
    static CargoOrder OrderOfRow(const QStringList& cells, const QStringList& data);

private:
    Query& query_;
};
