#include "dispatch/forwarder_cargo_search.h"

#include "core/filter_lines.h"
#include "core/query.h"
#include "platform/failure.h"

namespace {

const QString kAll = QStringLiteral("전체");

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

int ForwarderCargoSearch::run(const ForwarderCargoFilter& filter,
                              const OrderStore::ListedOrderReceiver& row) {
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
        return ReadListedOrders(query_, row);
    });
}

int ForwarderCargoSearch::orderOfTruck(const QString& orderNumber,
                                       const OrderStore::ListedOrderReceiver& row) {
    // A truck registered outside this client names no order; a text that is no number is
    // none either, and a server would refuse it as an order number.
    bool numbered = false;
    const qint64 number = orderNumber.trimmed().toLongLong(&numbered);
    if (!numbered)
        return 0;
    query_.SetSQL(kOrderOfTruck);
    query_.SetInteger(QStringLiteral("Zevnum"), number);
    query_.Open();
    return ReadListedOrders(query_, row);
}
