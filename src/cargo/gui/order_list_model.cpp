#include "cargo/gui/order_list_model.h"

#include "cargo/cargo_order.h"

#include <QLocale>
#include <array>

namespace {

using Text = ListedOrder::Text;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// One column of the order list: how it looks, the field behind it, and the texts it shows
// (none for a column of a typed value).
struct OrderColumn {
    ListColumn look;
    const char* field;
    OrderTextCell cell = {};
};

const std::array<OrderColumn, OrderListModel::ColumnCount> kColumns = {{
    {{"등록", 50, Qt::AlignCenter, ValueFormat::Number}, "ZEVNUM"},
    {{"상차일자", 80, Qt::AlignCenter, ValueFormat::Date}, "WSD_DATE"},
    {{"상차일시", 120}, "WSD_Load_Gubun", {Text::LoadDay, Text::LoadTime, CargoOrder::Schedule}},
    {{"하차일시", 120}, "WSD_Quit_Gubun", {Text::QuitDay, Text::QuitTime, CargoOrder::Schedule}},
    {{"발주처(화주)", 110}, "CU_NAME", {Text::ShipperName}},
    {{"상태", 60, Qt::AlignCenter, ValueFormat::State}, "WSD_STATE"},
    {{"  주선사   선택시간", 140, Qt::AlignCenter, ValueFormat::Time}, "SU_SelectTime"},
    {{"상차지", 220, kLeft},
     "WSD_LoadArea",
     {Text::LoadArea, Text::LoadWaypoint, CargoOrder::Place}},
    {{"하차지", 220, kLeft},
     "WSD_QuitArea",
     {Text::QuitArea, Text::QuitWaypoint, CargoOrder::Place}},
    {{"화주운임", 80, kRight, ValueFormat::Amount}, "WSD_AMT"},
    {{"결재방식", 70}, "WSD_AccType", {Text::AccType}},
    {{"상차방법", 70}, "WSD_Load_Method", {Text::LoadMethod}},
    {{"하차방법", 70}, "WSD_Quit_Method", {Text::QuitMethod}},
    {{"차종", 70}, "WSD_CarType", {Text::CarType}},
    {{"톤수", 60}, "WSD_TonQty", {Text::TonQty}},
    {{"대수", 40, Qt::AlignCenter, ValueFormat::Number}, "WSD_CNT"},
    {{"중량", 50, Qt::AlignCenter, ValueFormat::Number}, "WSD_Weight"},
    {{"혼적여부", 80}, "WSD_Gubun", {Text::LoadKind, Text::Width, CargoOrder::LoadKind}},
    {{"화물정보", 260, kLeft},
     "WSD_Gubun2",
     {Text::OrderKind, Text::Information, CargoOrder::CargoText}},
    {{"주선사상호", 110}, "SU_NAME", {Text::ForwarderName}},
    {{"주선사전화", 110}, "SU_TEL", {Text::ForwarderTel}},
    {{"화주코드", 80, Qt::AlignCenter, ValueFormat::Text, false}, "CU_CODE", {Text::ShipperCode}},
}};

std::vector<GridColumn> Columns() {
    std::vector<GridColumn> columns;
    for (const OrderColumn& column : kColumns)
        columns.push_back(GridColumnOf(column.look));
    return columns;
}

int CompareTexts(QStringView a, QStringView b) {
    const int order = a.compare(b);
    return (order > 0) - (order < 0);
}

} // namespace

std::optional<int> ListedOrdersModel::rowOfOrder(qint64 number) const {
    for (int row = 0; row < rowCount(); ++row)
        if (listedOrder(row).number == number)
            return row;
    return std::nullopt;
}

QString OrderTextCell::of(const ListedOrder& order) const {
    if (!shows())
        return {};
    if (join)
        return join(order.value(text), order.value(joined));
    return order.value(text);
}

int OrderTextCell::compare(const ListedOrder& a, const ListedOrder& b) const {
    const int first = CompareTexts(a.text(text), b.text(text));
    if (first != 0 || joined == ListedOrder::TextCount)
        return first;
    return CompareTexts(a.text(joined), b.text(joined));
}

int CompareStates(const ListedOrder& a, const ListedOrder& b) {
    const int order = ListModel::Compare(a.state, b.state);
    if (order != 0 || a.state != OrderState::Other)
        return order;
    return CompareTexts(a.text(ListedOrder::StateText), b.text(ListedOrder::StateText));
}

QString AmountText(double amount) {
    static const QLocale thousands(QLocale::English);
    return thousands.toString(amount, 'f', 0);
}

OrderListModel::OrderListModel(QObject* parent) : RowListModel(Columns(), parent) {}

QStringList OrderListModel::ColumnFields() {
    QStringList fields;
    for (const OrderColumn& column : kColumns)
        fields.append(QString::fromLatin1(column.field));
    return fields;
}

QString OrderListModel::text(int index, int column) const {
    if (index < 0 || index >= rowCount() || column < 0 || column >= ColumnCount)
        return {};
    const ListedOrder& order = row(index);
    switch (static_cast<Column>(column)) {
    case Number:
        return QString::number(order.number);
    case Date:
        return order.date.toString(Qt::ISODate);
    case State:
        return ShownState(order);
    case SelectTime:
        return order.value(ListedOrder::SelectTime);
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

QString OrderListModel::displayText(int index, int column) const {
    if (column == Charge && index >= 0 && index < rowCount())
        return AmountText(row(index).charge);
    return text(index, column);
}

QString OrderListModel::columnField(int column) const {
    return ColumnFields().value(column);
}

QString OrderListModel::fieldValue(int index, int column) const {
    if (index < 0 || index >= rowCount() || column < 0 || column >= ColumnCount)
        return {};
    return row(index).fieldText(QString::fromLatin1(kColumns[static_cast<size_t>(column)].field));
}

int OrderListModel::compareRows(int a, int b, int column) const {
    const ListedOrder& x = row(a);
    const ListedOrder& y = row(b);
    switch (static_cast<Column>(column)) {
    case Number:
        return Compare(x.number, y.number);
    case Date:
        return Compare(x.date, y.date);
    case State:
        return CompareStates(x, y);
    case SelectTime:
        return Compare(x.selectedAt, y.selectedAt);
    case Charge:
        return Compare(x.charge, y.charge);
    case Count:
        return Compare(x.count, y.count);
    case Weight:
        return Compare(x.weight, y.weight);
    default:
        return kColumns[static_cast<size_t>(column)].cell.compare(x, y);
    }
}
