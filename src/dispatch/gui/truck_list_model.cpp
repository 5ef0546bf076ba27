#include "dispatch/gui/truck_list_model.h"

std::optional<DispatchTruck> TruckListModel::truck(int index) const {
    if (index < 0 || index >= rowCount())
        return std::nullopt;
    const TruckRow& listed = row(index);
    DispatchTruck truck;
    truck.TRECODE = listed.value(TruckRow::TRECODE);
    truck.ownerCode = listed.value(TruckRow::CLCODE);
    truck.ownerName = listed.value(TruckRow::CLNAME);
    truck.carNumber = listed.value(TruckRow::CLCAR_NUMBER);
    // The tonnage as the list shows it (the code's name); the first column without the field.
    truck.tonnage = displayText(index, std::max(0, columnOf(QStringLiteral("TRK_TON"))));
    truck.responsible = listed.responsible();
    truck.orderNumber = listed.value(TruckRow::SHCODE);
    truck.insuranceEnd = listed.value(TruckRow::INSURANCE_END);
    return truck;
}

int TruckListModel::rowOf(const QString& trecode) const {
    for (int index = 0; index < rowCount(); ++index)
        if (row(index).kept.view(TruckRow::TRECODE) == trecode)
            return index;
    return -1;
}
