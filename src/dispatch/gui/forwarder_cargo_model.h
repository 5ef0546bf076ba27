#pragma once

#include "cargo/gui/order_list_model.h"

#include <QStringList>

// The forwarder cargo list: the orders of every shipper (the forwarder cargo window's GBASE), and
// the order a truck was posted from (the truck window's RG1), in the columns below.
class ForwarderCargoModel : public ListedOrderTableModel {
public:
    enum Column {
        Number,
        Date,
        SelectTime, // "처리시간", its title in red
        Shipper,
        LoadTel,
        State,
        LoadSchedule,
        QuitSchedule,
        LoadPlace,
        QuitPlace,
        Charge,
        AccType,
        Method, // "상하차방법": the order kind as stored
        CarType,
        TonQty,
        Count,
        Weight,
        LoadKind,
        Cargo,
        ShipperCode,
        LoadDayKind, // "상차일구분" and "하차일구분": the design's columns, which show nothing
        QuitDayKind,
        ColumnCount
    };

    explicit ForwarderCargoModel(QObject* parent = nullptr);

    // The SH_KUVDSALE column behind each list column (for a joined one, its first), by column;
    // empty for a column that shows nothing.
    static QStringList ColumnFields();
    // Whether the column joins two fields, so that narrowing on it with an empty value means
    // the orders whose field is empty.
    static bool Joins(int column);
};
