#include "dispatch/forwarder_cargo_search.h"

#include "core/filter_lines.h"
#include "core/query.h"
#include "platform/failure.h"

namespace {

const QString kAll = QStringLiteral("전체");

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;

// The cargo text shows the order kind first, though narrowing on the column takes the text.
QString CargoTextOfInformation(const QString& information, const QString& orderKind) {
    return CargoOrder::CargoText(orderKind, information);
}

const OrderListColumn kListColumns[] = {
    {"Zevnum", "등록", 56},
    {"WSD_DATE", "상차일자", 84},
    {"SU_SelectTime", "처리시간", 130},
    {"CU_NAME", "발주처(화주)", 110},
    {"WSD_LoadArea_Tel", "연락처", 104, kLeft},
    {"WSD_STATE", "처리상태", 70},
    {"WSD_Load_Gubun", "상차일시", 120, Qt::AlignCenter, "WSD_Load_Time", CargoOrder::Schedule},
    {"WSD_Quit_Gubun", "하차일시", 120, Qt::AlignCenter, "WSD_Quit_Time", CargoOrder::Schedule},
    {"WSD_LoadArea", "상차지", 170},
    {"WSD_QuitArea", "하차지", 170},
    {"WSD_AMT", "화주운임", 80, Qt::AlignRight | Qt::AlignVCenter, nullptr, nullptr, true},
    {"WSD_ACCType", "결재방식", 70},
    {"WSD_Gubun2", "상하차방법", 80},
    {"WSD_CarType", "차종", 70},
    {"WSD_TonQty", "톤수", 60},
    {"WSD_CNT", "대수", 44},
    {"WSD_Weight", "중량", 50},
    {"WSD_Gubun", "혼적여부", 80, Qt::AlignCenter, "WSD_Width", CargoOrder::LoadKind},
    {"WSD_BIGO", "화물정보", 240, Qt::AlignCenter, "WSD_Gubun2", CargoTextOfInformation},
    {"CU_CODE", "화주코드", 90, Qt::AlignCenter, nullptr, nullptr, false, false},
    {nullptr, "상차일구분", 80, kLeft},
    {nullptr, "하차일구분", 80, kLeft},
};

} // namespace

const SqlStatement ForwarderCargoSearch::kSearchForwarderCargo{
    QStringLiteral("forwarder_search"),
    {QStringLiteral(" Select * From SH_KUVDSALE     "),
     QStringLiteral("  Where WSD_DATE >= :WSD_DATE1 "),
     QStringLiteral("    and WSD_DATE <= :WSD_DATE2 ")},
    SqlStatement::Search};

const SqlStatement ForwarderCargoSearch::kOrderOfTruck{
    QStringLiteral("order_of_truck"),
    {QStringLiteral(" Select * From SH_KUVDSALE  "),
     QStringLiteral("  Where Zevnum = :Zevnum    ")}};

const OrderList& ForwarderCargoSearch::List() {
    static const OrderList list(kListColumns);
    return list;
}

int ForwarderCargoSearch::run(const ForwarderCargoFilter& filter,
                              const OrderList::RowReceiver& row) {
    return During(QStringLiteral("주선사 화물 검색"), [&] {
        query_.SetSQL(kSearchForwarderCargo);
        // An empty text still filters: "%%" leaves out the orders without that place.
        if (!filter.placeField.isEmpty() && filter.placeField != kAll) {
            const QString field = SqlIdentifier(filter.placeField);
            AddContainsLine(query_, field, field, filter.placeText);
        }
        if (!filter.narrowField.isEmpty() && !filter.narrowValue.isEmpty()) {
            const QString field = SqlIdentifier(filter.narrowField);
            AddEqualsLine(query_, field, field, filter.narrowValue);
        } else if (!filter.narrowField.isEmpty() && filter.narrowToEmpty) {
            const QString field = SqlIdentifier(filter.narrowField);
            query_.AddLine(QStringLiteral(" and ISNULL(") + field + QStringLiteral(", '') = '' "));
        }
        query_.SetString(QStringLiteral("WSD_DATE1"), filter.dateFrom);
        query_.SetString(QStringLiteral("WSD_DATE2"), filter.dateTo);
        query_.Open();
        return List().read(query_, row);
    });
}

int ForwarderCargoSearch::orderOfTruck(const QString& orderNumber,
                                       const OrderList::RowReceiver& row) {
    // A truck registered outside this client names no order; a text that is no number is
    // none either, and a server would refuse it as an order number.
    bool numbered = false;
    const qint64 number = orderNumber.trimmed().toLongLong(&numbered);
    if (!numbered)
        return 0;
    query_.SetSQL(kOrderOfTruck);
    query_.SetInteger(QStringLiteral("Zevnum"), number);
    query_.Open();
    return List().read(query_, row);
}
