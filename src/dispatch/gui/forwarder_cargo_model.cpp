#include "dispatch/gui/forwarder_cargo_model.h"

#include "cargo/cargo_order.h"

#include <array>

namespace {

using Text = ListedOrder::Text;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// The cargo text shows the order kind first, though narrowing on the column takes the text.
QString CargoTextOfInformation(const QString& information, const QString& orderKind) {
    return CargoOrder::CargoText(orderKind, information);
}

// One column of the list: how it looks, the field behind it, and the texts it shows (none for
// a column of a typed value or one that shows nothing).
struct ForwarderColumn {
    ListColumn look;
    const char* field;
    OrderTextCell cell = {};
};

const std::array<ForwarderColumn, ForwarderCargoModel::ColumnCount> kColumns = {{
    {{"등록", 56, Qt::AlignCenter, ValueFormat::Number}, "Zevnum"},
    {{"상차일자", 84, Qt::AlignCenter, ValueFormat::Date}, "WSD_DATE"},
    {{"처리시간", 130, Qt::AlignCenter, ValueFormat::Time}, "SU_SelectTime"},
    {{"발주처(화주)", 110}, "CU_NAME", {Text::ShipperName}},
    {{"연락처", 104, kLeft}, "WSD_LoadArea_Tel", {Text::LoadTel}},
    {{"처리상태", 70, Qt::AlignCenter, ValueFormat::State}, "WSD_STATE"},
    {{"상차일시", 120}, "WSD_Load_Gubun", {Text::LoadDay, Text::LoadTime, CargoOrder::Schedule}},
    {{"하차일시", 120}, "WSD_Quit_Gubun", {Text::QuitDay, Text::QuitTime, CargoOrder::Schedule}},
    {{"상차지", 170}, "WSD_LoadArea", {Text::LoadArea}},
    {{"하차지", 170}, "WSD_QuitArea", {Text::QuitArea}},
    {{"화주운임", 80, kRight, ValueFormat::Amount}, "WSD_AMT"},
    {{"결재방식", 70}, "WSD_ACCType", {Text::AccType}},
    {{"상하차방법", 80}, "WSD_Gubun2", {Text::OrderKind}},
    {{"차종", 70}, "WSD_CarType", {Text::CarType}},
    {{"톤수", 60}, "WSD_TonQty", {Text::TonQty}},
    {{"대수", 44, Qt::AlignCenter, ValueFormat::Number}, "WSD_CNT"},
    {{"중량", 50, Qt::AlignCenter, ValueFormat::Number}, "WSD_Weight"},
    {{"혼적여부", 80}, "WSD_Gubun", {Text::LoadKind, Text::Width, CargoOrder::LoadKind}},
    {{"화물정보", 240}, "WSD_BIGO", {Text::Information, Text::OrderKind, CargoTextOfInformation}},
    {{"화주코드", 90, Qt::AlignCenter, ValueFormat::Text, false}, "CU_CODE", {Text::ShipperCode}},
    {{"상차일구분", 80, kLeft}, ""},
    {{"하차일구분", 80, kLeft}, ""},
}};

std::vector<GridColumn> Columns() {
    std::vector<GridColumn> columns;
    for (const ForwarderColumn& column : kColumns)
        columns.push_back(GridColumnOf(column.look));
    columns[ForwarderCargoModel::SelectTime].titleFontColor = Qt::red;
    return columns;
}

} // namespace

ForwarderCargoModel::ForwarderCargoModel(QObject* parent) : RowListModel(Columns(), parent) {}

QStringList ForwarderCargoModel::ColumnFields() {
    QStringList fields;
    for (const ForwarderColumn& column : kColumns)
        fields.append(QString::fromLatin1(column.field));
    return fields;
}

bool ForwarderCargoModel::Joins(int column) {
    return column >= 0 && column < ColumnCount &&
           kColumns[static_cast<size_t>(column)].cell.joined != ListedOrder::TextCount;
}

QString ForwarderCargoModel::columnField(int column) const {
    return ColumnFields().value(column);
}

QString ForwarderCargoModel::fieldValue(int index, int column) const {
    if (index < 0 || index >= rowCount() || column < 0 || column >= ColumnCount)
        return {};
    return row(index).fieldText(QString::fromLatin1(kColumns[static_cast<size_t>(column)].field));
}

QString ForwarderCargoModel::text(int index, int column) const {
    if (index < 0 || index >= rowCount() || column < 0 || column >= ColumnCount)
        return {};
    const ListedOrder& order = row(index);
    switch (static_cast<Column>(column)) {
    case Number:
        return QString::number(order.number);
    case Date:
        return order.date.toString(Qt::ISODate);
    case SelectTime:
        return order.value(ListedOrder::SelectTime);
    case State:
        return ShownState(order);
    case Charge:
        return NumberText(order.charge);
    case Count:
        return NumberText(order.count);
    case Weight:
        return NumberText(order.weight);
    default:
        return kColumns[static_cast<size_t>(column)].cell.of(order);
    }
}

QString ForwarderCargoModel::displayText(int index, int column) const {
    if (column == Charge && index >= 0 && index < rowCount())
        return AmountText(row(index).charge);
    return text(index, column);
}

int ForwarderCargoModel::compareRows(int a, int b, int column) const {
    const ListedOrder& x = row(a);
    const ListedOrder& y = row(b);
    switch (static_cast<Column>(column)) {
    case Number:
        return Compare(x.number, y.number);
    case Date:
        return Compare(x.date, y.date);
    case SelectTime:
        return Compare(x.selectedAt, y.selectedAt);
    case State:
        return CompareStates(x, y);
    case Charge:
        return Compare(x.charge, y.charge);
    case Count:
        return Compare(x.count, y.count);
    case Weight:
        return Compare(x.weight, y.weight);
    default: {
        const OrderTextCell& cell = kColumns[static_cast<size_t>(column)].cell;
        return cell.shows() ? cell.compare(x, y) : 0;
    }
    }
}

bool ForwarderCargoModel::sortable(int column) const {
    return column != LoadDayKind && column != QuitDayKind && ListModel::sortable(column);
}
