#pragma once

#include "dispatch/dispatch_history.h"
#include "layout/gui/layout_list_model.h"

#include <QDate>

// The dispatch history of the truck window (GBASE2): the layout's columns (layout "155"), then
// the receipt's day and, for a receipt still out, the days since the trip finished.
class DispatchHistoryModel : public LayoutListModel<DispatchHistoryRow> {
public:
    // The model's own columns, after the layout's.
    enum Column { ReceiptDate, DaysOutstanding, ColumnCount };
    static const ListColumn kColumns[ColumnCount];

    // `layoutColumns` as BuildLayoutColumns built them; the model adds its own after them,
    // coloured as the layout's first column is.
    DispatchHistoryModel(std::vector<GridColumn> layoutColumns, const LayoutColumns& layout,
                         QObject* parent = nullptr);

    // The grid column of one of the model's own columns.
    int column(Column own) const { return columnMap().lastIndex() + 1 + own; }
    using ListModel::column;

    // Starts a fill of the list; the days outstanding count to `today`.
    void startFill(const QDate& today);
    using LayoutListModel::append;
    using LayoutListModel::finishFill;

    // The row of a dispatch; -1 when it is not listed.
    int rowOf(const QString& dpid) const;
    // The listed dispatches of these rows, as a change of state takes them.
    std::vector<ShownDispatch> shown(const std::vector<int>& rows) const;
    QStringList keys(const std::vector<int>& rows) const;
    QStringList states(const std::vector<int>& rows) const;
    // The contact of a row, from the layout's cells.
    DispatchContact contact(int row) const;

protected:
    QString ownText(const DispatchHistoryRow& row, int column) const override;

private:
    QDate today_;
};
