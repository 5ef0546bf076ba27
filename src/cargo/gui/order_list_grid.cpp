#include "cargo/gui/order_list_grid.h"

#include "ui/grid.h"

void AddOrderListColumns(Grid& grid, const OrderList& list) {
    grid.beginUpdate();
    for (int index = 0; index < static_cast<int>(list.columns().size()); ++index) {
        const OrderListColumn& definition = list.columns()[index];
        GridColumn column;
        column.caption = QString::fromUtf8(definition.caption);
        column.width = definition.width;
        column.alignment = definition.alignment;
        if (definition.charge)
            column.displayFormat = QStringLiteral(",0");
        // Numbers, so that an export writes them as numbers.
        if (list.showsNumber(index))
            column.dataType = QStringLiteral("wdtFloat");
        column.visible = definition.visible;
        column.dataIndex = list.keptIndex(index);
        column.joinedDataIndex = list.joinedIndex(index);
        column.join = definition.join;
        grid.addColumn(column);
    }
    grid.endUpdate();
}

CargoOrder ListedOrderOfRow(const Grid& grid, const OrderList& list, int row) {
    return list.order(grid.rowData(row));
}
