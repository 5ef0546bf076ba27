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

const std::array<ListedOrderColumn, ForwarderCargoModel::ColumnCount> kColumns = {{
    {{"등록", 56, Qt::AlignCenter, ValueFormat::Number}, "Zevnum", OrderValue::Number},
    {{"상차일자", 84, Qt::AlignCenter, ValueFormat::Date}, "WSD_DATE", OrderValue::Date},
    {{"처리시간", 130, Qt::AlignCenter, ValueFormat::Time},
     "SU_SelectTime",
     OrderValue::SelectTime},
    {{"발주처(화주)", 110}, "CU_NAME", OrderValue::Texts, {Text::ShipperName}},
    {{"연락처", 104, kLeft}, "WSD_LoadArea_Tel", OrderValue::Texts, {Text::LoadTel}},
    {{"처리상태", 70, Qt::AlignCenter, ValueFormat::State}, "WSD_STATE", OrderValue::State},
    {{"상차일시", 120},
     "WSD_Load_Gubun",
     OrderValue::Texts,
     {Text::LoadDay, Text::LoadTime, CargoOrder::Schedule}},
    {{"하차일시", 120},
     "WSD_Quit_Gubun",
     OrderValue::Texts,
     {Text::QuitDay, Text::QuitTime, CargoOrder::Schedule}},
    {{"상차지", 170}, "WSD_LoadArea", OrderValue::Texts, {Text::LoadArea}},
    {{"하차지", 170}, "WSD_QuitArea", OrderValue::Texts, {Text::QuitArea}},
    {{"화주운임", 80, kRight, ValueFormat::Amount}, "WSD_AMT", OrderValue::Charge},
    {{"결재방식", 70}, "WSD_ACCType", OrderValue::Texts, {Text::AccType}},
    {{"상하차방법", 80}, "WSD_Gubun2", OrderValue::Texts, {Text::OrderKind}},
    {{"차종", 70}, "WSD_CarType", OrderValue::Texts, {Text::CarType}},
    {{"톤수", 60}, "WSD_TonQty", OrderValue::Texts, {Text::TonQty}},
    {{"대수", 44, Qt::AlignCenter, ValueFormat::Number}, "WSD_CNT", OrderValue::Count},
    {{"중량", 50, Qt::AlignCenter, ValueFormat::Number}, "WSD_Weight", OrderValue::Weight},
    {{"혼적여부", 80},
     "WSD_Gubun",
     OrderValue::Texts,
     {Text::LoadKind, Text::Width, CargoOrder::LoadKind}},
    {{"화물정보", 240},
     "WSD_BIGO",
     OrderValue::Texts,
     {Text::Information, Text::OrderKind, CargoTextOfInformation}},
    {{"화주코드", 90, Qt::AlignCenter, ValueFormat::Text, false},
     "CU_CODE",
     OrderValue::Texts,
     {Text::ShipperCode}},
    {{"상차일구분", 80, kLeft}, ""},
    {{"하차일구분", 80, kLeft}, ""},
}};

} // namespace

ForwarderCargoModel::ForwarderCargoModel(QObject* parent)
    : ListedOrderTableModel(kColumns, State, parent) {
    GridColumn selectTime = column(SelectTime);
    selectTime.titleFontColor = Qt::red;
    setColumn(SelectTime, selectTime);
}

QStringList ForwarderCargoModel::ColumnFields() {
    return FieldsOf(kColumns);
}

bool ForwarderCargoModel::Joins(int column) {
    return column >= 0 && column < ColumnCount &&
           kColumns[static_cast<size_t>(column)].cell.joined != ListedOrder::TextCount;
}
