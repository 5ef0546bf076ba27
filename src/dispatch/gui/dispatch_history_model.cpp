#include "dispatch/gui/dispatch_history_model.h"

namespace {

std::vector<GridColumn> WithOwnColumns(std::vector<GridColumn> columns) {
    std::vector<GridColumn> own = GridColumnsOf(DispatchHistoryModel::kColumns);
    for (GridColumn& column : own)
        if (!columns.empty()) {
            column.color = columns.front().color;
            column.fontColor = columns.front().fontColor;
        }
    columns.insert(columns.end(), own.begin(), own.end());
    return columns;
}

} // namespace

const ListColumn DispatchHistoryModel::kColumns[ColumnCount] = {
    {"인수증수령일", 120, Qt::AlignCenter, ValueFormat::Time},
    {"미회수경과일", 90, Qt::AlignRight | Qt::AlignVCenter},
};

DispatchHistoryModel::DispatchHistoryModel(std::vector<GridColumn> layoutColumns,
                                           const LayoutColumns& layout, QObject* parent)
    : LayoutListModel(WithOwnColumns(std::move(layoutColumns)), layout, parent) {}

void DispatchHistoryModel::startFill(const QDate& today) {
    today_ = today;
    LayoutListModel::startFill();
}

int DispatchHistoryModel::rowOf(const QString& dpid) const {
    for (int index = 0; index < rowCount(); ++index)
        if (row(index).DPID == dpid)
            return index;
    return -1;
}

std::vector<ShownDispatch> DispatchHistoryModel::shown(const std::vector<int>& rows) const {
    std::vector<ShownDispatch> dispatches;
    for (int index : rows)
        if (index >= 0 && index < rowCount())
            dispatches.push_back({row(index).DPID, row(index).STATUS});
    return dispatches;
}

QStringList DispatchHistoryModel::keys(const std::vector<int>& rows) const {
    QStringList keys;
    for (const ShownDispatch& dispatch : shown(rows))
        keys.append(dispatch.DPID);
    return keys;
}

QStringList DispatchHistoryModel::states(const std::vector<int>& rows) const {
    QStringList states;
    for (const ShownDispatch& dispatch : shown(rows))
        states.append(dispatch.STATUS);
    return states;
}

DispatchContact DispatchHistoryModel::contact(int index) const {
    if (index < 0 || index >= rowCount())
        return {};
    return DispatchHistory::ContactOfRow(row(index).cells.toList(), columnMap().layout());
}

QString DispatchHistoryModel::ownText(const DispatchHistoryRow& row, int column) const {
    switch (column - columnMap().lastIndex() - 1) {
    case ReceiptDate:
        return row.RECEIVE_DATE.left(16);
    case DaysOutstanding: {
        const QString days = DispatchHistory::DaysOutstanding(row, today_);
        return days.isEmpty() ? days : days + QStringLiteral("일");
    }
    default:
        return {};
    }
}
