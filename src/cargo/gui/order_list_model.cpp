#include "cargo/gui/order_list_model.h"

#include "cargo/cargo_order.h"

#include <QLocale>
#include <array>

namespace {

using Text = ListedOrder::Text;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

const std::array<ListedOrderColumn, OrderListModel::ColumnCount> kColumns = {{
    {{"등록", 50, Qt::AlignCenter, ValueFormat::Number}, "ZEVNUM", OrderValue::Number},
    {{"상차일자", 80, Qt::AlignCenter, ValueFormat::Date}, "WSD_DATE", OrderValue::Date},
    {{"상차일시", 120},
     "WSD_Load_Gubun",
     OrderValue::Texts,
     {Text::LoadDay, Text::LoadTime, CargoOrder::Schedule}},
    {{"하차일시", 120},
     "WSD_Quit_Gubun",
     OrderValue::Texts,
     {Text::QuitDay, Text::QuitTime, CargoOrder::Schedule}},
    {{"발주처(화주)", 110}, "CU_NAME", OrderValue::Texts, {Text::ShipperName}},
    {{"상태", 60, Qt::AlignCenter, ValueFormat::State}, "WSD_STATE", OrderValue::State},
    {{"  주선사   선택시간", 140, Qt::AlignCenter, ValueFormat::Time},
     "SU_SelectTime",
     OrderValue::SelectTime},
    {{"상차지", 220, kLeft},
     "WSD_LoadArea",
     OrderValue::Texts,
     {Text::LoadArea, Text::LoadWaypoint, CargoOrder::Place}},
    {{"하차지", 220, kLeft},
     "WSD_QuitArea",
     OrderValue::Texts,
     {Text::QuitArea, Text::QuitWaypoint, CargoOrder::Place}},
    {{"화주운임", 80, kRight, ValueFormat::Amount}, "WSD_AMT", OrderValue::Charge},
    {{"결재방식", 70}, "WSD_AccType", OrderValue::Texts, {Text::AccType}},
    {{"상차방법", 70}, "WSD_Load_Method", OrderValue::Texts, {Text::LoadMethod}},
    {{"하차방법", 70}, "WSD_Quit_Method", OrderValue::Texts, {Text::QuitMethod}},
    {{"차종", 70}, "WSD_CarType", OrderValue::Texts, {Text::CarType}},
    {{"톤수", 60}, "WSD_TonQty", OrderValue::Texts, {Text::TonQty}},
    {{"대수", 40, Qt::AlignCenter, ValueFormat::Number}, "WSD_CNT", OrderValue::Count},
    {{"중량", 50, Qt::AlignCenter, ValueFormat::Number}, "WSD_Weight", OrderValue::Weight},
    {{"혼적여부", 80},
     "WSD_Gubun",
     OrderValue::Texts,
     {Text::LoadKind, Text::Width, CargoOrder::LoadKind}},
    {{"화물정보", 260, kLeft},
     "WSD_Gubun2",
     OrderValue::Texts,
     {Text::OrderKind, Text::Information, CargoOrder::CargoText}},
    {{"주선사상호", 110}, "SU_NAME", OrderValue::Texts, {Text::ForwarderName}},
    {{"주선사전화", 110}, "SU_TEL", OrderValue::Texts, {Text::ForwarderTel}},
    {{"화주코드", 80, Qt::AlignCenter, ValueFormat::Text, false},
     "CU_CODE",
     OrderValue::Texts,
     {Text::ShipperCode}},
}};

std::vector<GridColumn> GridColumnsOfTable(std::span<const ListedOrderColumn> table) {
    std::vector<GridColumn> columns;
    for (const ListedOrderColumn& column : table)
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

QString ListedOrderColumn::text(const ListedOrder& order) const {
    switch (value) {
    case OrderValue::Number:
        return QString::number(order.number);
    case OrderValue::Date:
        return order.date.toString(Qt::ISODate);
    case OrderValue::SelectTime:
        return order.value(ListedOrder::SelectTime);
    case OrderValue::State:
        return ShownState(order);
    case OrderValue::Charge:
        return NumberText(order.charge);
    case OrderValue::Count:
        return NumberText(order.count);
    case OrderValue::Weight:
        return NumberText(order.weight);
    case OrderValue::Texts:
        break;
    }
    return cell.of(order);
}

QString ListedOrderColumn::displayText(const ListedOrder& order) const {
    return value == OrderValue::Charge ? AmountText(order.charge) : text(order);
}

int ListedOrderColumn::compare(const ListedOrder& a, const ListedOrder& b) const {
    switch (value) {
    case OrderValue::Number:
        return ListModel::Compare(a.number, b.number);
    case OrderValue::Date:
        return ListModel::Compare(a.date, b.date);
    case OrderValue::SelectTime:
        return ListModel::Compare(a.selectedAt, b.selectedAt);
    case OrderValue::State:
        return CompareStates(a, b);
    case OrderValue::Charge:
        return ListModel::Compare(a.charge, b.charge);
    case OrderValue::Count:
        return ListModel::Compare(a.count, b.count);
    case OrderValue::Weight:
        return ListModel::Compare(a.weight, b.weight);
    case OrderValue::Texts:
        break;
    }
    return cell.shows() ? cell.compare(a, b) : 0;
}

ListedOrderTableModel::ListedOrderTableModel(std::span<const ListedOrderColumn> columns,
                                             int stateColumn, QObject* parent)
    : RowListModel(GridColumnsOfTable(columns), parent), definitions_(columns),
      stateColumn_(stateColumn) {}

QStringList ListedOrderTableModel::FieldsOf(std::span<const ListedOrderColumn> columns) {
    QStringList fields;
    for (const ListedOrderColumn& column : columns)
        fields.append(QString::fromLatin1(column.field));
    return fields;
}

const ListedOrderColumn* ListedOrderTableModel::definition(int column) const {
    return column >= 0 && static_cast<size_t>(column) < definitions_.size()
               ? &definitions_[static_cast<size_t>(column)]
               : nullptr;
}

QString ListedOrderTableModel::columnField(int column) const {
    const ListedOrderColumn* shown = definition(column);
    return shown ? QString::fromLatin1(shown->field) : QString();
}

QString ListedOrderTableModel::fieldValue(int index, int column) const {
    const ListedOrderColumn* shown = definition(column);
    if (!shown || index < 0 || index >= rowCount())
        return {};
    return row(index).fieldText(QString::fromLatin1(shown->field));
}

QString ListedOrderTableModel::text(int index, int column) const {
    const ListedOrderColumn* shown = definition(column);
    return shown && index >= 0 && index < rowCount() ? shown->text(row(index)) : QString();
}

QString ListedOrderTableModel::displayText(int index, int column) const {
    const ListedOrderColumn* shown = definition(column);
    return shown && index >= 0 && index < rowCount() ? shown->displayText(row(index)) : QString();
}

bool ListedOrderTableModel::sortable(int column) const {
    const ListedOrderColumn* shown = definition(column);
    return shown && shown->shows();
}

int ListedOrderTableModel::compareRows(int a, int b, int column) const {
    const ListedOrderColumn* shown = definition(column);
    return shown ? shown->compare(row(a), row(b)) : 0;
}

OrderListModel::OrderListModel(QObject* parent) : ListedOrderTableModel(kColumns, State, parent) {}

QStringList OrderListModel::ColumnFields() {
    return FieldsOf(kColumns);
}
