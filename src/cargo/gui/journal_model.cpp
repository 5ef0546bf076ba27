#include "cargo/gui/journal_model.h"

#include "cargo/cargo_order.h"

#include <array>

namespace {

using Text = ListedOrder::Text;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
// No text of the dispatch.
constexpr auto kNoDispatchText = JournalRow::TextCount;

// One column of the journal: how it looks, the field behind it, and the texts it shows of the
// order or of its dispatch (neither for a column of a typed value).
struct JournalColumn {
    ListColumn look;
    const char* field;
    OrderTextCell cell = {};
    JournalRow::Text dispatch = kNoDispatchText;
};

const std::array<JournalColumn, JournalModel::ColumnCount> kColumns = {{
    {{"순번", 50, Qt::AlignCenter, ValueFormat::Number}, "ZEVNUM"},
    {{"상차일자", 80, Qt::AlignCenter, ValueFormat::Date}, "WSD_DATE"},
    {{"상태", 60, Qt::AlignCenter, ValueFormat::State}, "WSD_STATE"},
    {{"처리시간", 140, Qt::AlignCenter, ValueFormat::Time},
     "DISPATCH_DATE",
     {},
     JournalRow::DispatchTime},
    {{"발주처(화주)", 100}, "CU_NAME", {Text::ShipperName}},
    {{"상차지", 180, kLeft},
     "WSD_LoadArea",
     {Text::LoadArea, Text::LoadWaypoint, CargoOrder::Place}},
    {{"하차지", 180, kLeft},
     "WSD_QuitArea",
     {Text::QuitArea, Text::QuitWaypoint, CargoOrder::Place}},
    {{"주선사상호", 100}, "SU_NAME", {Text::ForwarderName}},
    {{"주선사연락처", 100}, "SU_TEL", {Text::ForwarderTel}},
    {{"차량번호", 100}, "CAR_NO", {}, JournalRow::CarNumber},
    {{"연락처", 100}, "DRV_TEL", {}, JournalRow::DriverTel},
    {{"차주", 70}, "CLNAME", {}, JournalRow::OwnerName},
    {{"화주운임", 80, kRight, ValueFormat::Amount}, "WSD_AMT"},
    {{"지불방식", 70}, "WSD_AccType", {Text::AccType}},
    {{"차량", 60}, "WSD_TonQty", {Text::TonQty}},
    {{"차종", 70}, "WSD_CarType", {Text::CarType}},
    {{"도착", 140, Qt::AlignCenter, ValueFormat::Time}, "FINISH_DATE", {}, JournalRow::FinishTime},
    {{"중량", 50, Qt::AlignCenter, ValueFormat::Number}, "WSD_Weight"},
    {{"독차/혼적", 80}, "WSD_Gubun", {Text::LoadKind, Text::Width, CargoOrder::LoadKind}},
    {{"화물정보", 220, kLeft},
     "WSD_Gubun2",
     {Text::OrderKind, Text::Information, CargoOrder::CargoText}},
    // The dispatch of the row, for the commands that act on it.
    {{"배차번호", 120, Qt::AlignCenter, ValueFormat::Text, false},
     "DPID",
     {},
     JournalRow::DispatchKey},
}};

std::vector<GridColumn> Columns() {
    std::vector<GridColumn> columns;
    for (const JournalColumn& column : kColumns)
        columns.push_back(GridColumnOf(column.look));
    return columns;
}

const JournalColumn& ColumnAt(int column) {
    return kColumns[static_cast<size_t>(column)];
}

} // namespace

JournalModel::JournalModel(QObject* parent) : RowListModel(Columns(), parent) {}

QString JournalModel::columnField(int column) const {
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(ColumnAt(column).field)
                                               : QString();
}

QString JournalModel::fieldValue(int index, int column) const {
    if (index < 0 || index >= rowCount() || column < 0 || column >= ColumnCount)
        return {};
    return row(index).fieldText(QString::fromLatin1(ColumnAt(column).field));
}

QString JournalModel::text(int index, int column) const {
    if (index < 0 || index >= rowCount() || column < 0 || column >= ColumnCount)
        return {};
    const JournalRow& journal = row(index);
    const ListedOrder& order = journal.order;
    switch (static_cast<Column>(column)) {
    case Number:
        return QString::number(order.number);
    case Date:
        return order.date.toString(Qt::ISODate);
    case State:
        return ShownState(order);
    case Charge:
        return NumberText(order.charge);
    case Weight:
        return NumberText(order.weight);
    default:
        break;
    }
    const JournalColumn& definition = ColumnAt(column);
    if (definition.dispatch != kNoDispatchText)
        return journal.value(definition.dispatch);
    return definition.cell.of(order);
}

QString JournalModel::displayText(int index, int column) const {
    if (column == Charge && index >= 0 && index < rowCount())
        return AmountText(row(index).order.charge);
    return text(index, column);
}

int JournalModel::compareRows(int a, int b, int column) const {
    const JournalRow& x = row(a);
    const JournalRow& y = row(b);
    switch (static_cast<Column>(column)) {
    case Number:
        return Compare(x.order.number, y.order.number);
    case Date:
        return Compare(x.order.date, y.order.date);
    case State:
        return CompareStates(x.order, y.order);
    case DispatchTime:
        return Compare(x.dispatchedAt, y.dispatchedAt);
    case FinishTime:
        return Compare(x.finishedAt, y.finishedAt);
    case Charge:
        return Compare(x.order.charge, y.order.charge);
    case Weight:
        return Compare(x.order.weight, y.order.weight);
    default:
        break;
    }
    const JournalColumn& definition = ColumnAt(column);
    if (definition.dispatch != kNoDispatchText) {
        const int order = x.text(definition.dispatch).compare(y.text(definition.dispatch));
        return (order > 0) - (order < 0);
    }
    return definition.cell.compare(x.order, y.order);
}
