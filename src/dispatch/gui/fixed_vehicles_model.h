#pragma once

#include "dispatch/fixed_vehicles.h"
#include "ui/list_model.h"

#include <QList>

// The fixed-vehicle list ("고정차량 리스트"): one row per owner the user keeps.
class FixedVehiclesModel : public RowListModel<FixedVehicle> {
public:
    enum Column {
        CarNumber,
        OwnerName,
        Remove, // the design's edit-button cell; removal goes through "고정차량해제"
        OwnerCode,
        Number, // the design's hidden "zevnum", which nothing fills
        ColumnCount
    };
    static const ListColumn kColumns[ColumnCount];

    explicit FixedVehiclesModel(QObject* parent = nullptr);

    void fill(const QList<FixedVehicle>& vehicles);
    // Appends a vehicle; answers its row.
    int add(const FixedVehicle& vehicle);
    // The car numbers listed, in the list's order.
    QStringList carNumbers() const;

    QString text(int row, int column) const override;

protected:
    int compareRows(int a, int b, int column) const override;
};
