#include "dispatch/gui/fixed_vehicles_model.h"

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;

std::vector<GridColumn> Columns() {
    std::vector<GridColumn> columns = GridColumnsOf(FixedVehiclesModel::kColumns);
    columns[FixedVehiclesModel::CarNumber].readOnly = false;
    columns[FixedVehiclesModel::Remove].editButton = true;
    return columns;
}

} // namespace

const ListColumn FixedVehiclesModel::kColumns[ColumnCount] = {
    {"차량번호", 100, kLeft},
    {"차주명", 80, kLeft},
    {"삭제", 40, kLeft},
    {"차주코드", 80, kLeft, ValueFormat::Text, false},
    {"zevnum", 80, kLeft, ValueFormat::Text, false},
};

FixedVehiclesModel::FixedVehiclesModel(QObject* parent) : RowListModel(Columns(), parent) {}

void FixedVehiclesModel::fill(const QList<FixedVehicle>& vehicles) {
    startFill();
    for (FixedVehicle vehicle : vehicles)
        append(std::move(vehicle));
    finishFill();
}

int FixedVehiclesModel::add(const FixedVehicle& vehicle) {
    const int row = rowCount();
    beginInsertRows({}, row, row);
    rows_.push_back(vehicle);
    endInsertRows();
    return row;
}

QStringList FixedVehiclesModel::carNumbers() const {
    QStringList numbers;
    for (const FixedVehicle& vehicle : rows())
        numbers.append(vehicle.carNumber);
    return numbers;
}

QString FixedVehiclesModel::text(int index, int column) const {
    if (index < 0 || index >= rowCount())
        return {};
    const FixedVehicle& vehicle = row(index);
    switch (static_cast<Column>(column)) {
    case CarNumber:
        return vehicle.carNumber;
    case OwnerName:
        return vehicle.ownerName;
    case OwnerCode:
        return vehicle.ownerCode;
    case Remove:
    case Number:
    case ColumnCount:
        break;
    }
    return {};
}

int FixedVehiclesModel::compareRows(int a, int b, int column) const {
    return text(a, column).compare(text(b, column));
}
