#pragma once

#include "cargo/order_list.h"
#include "cargo/order_store.h"

#include <gtest/gtest.h>

// Checks an order the lists keep typed against the order as stored: its number, day, amounts and
// texts come back with their stored values, the other fields as in a new record.
inline void ExpectListedOrderIsTheStoredOrder(const ListedOrder& listed, const CargoOrder& stored) {
    QStringList kept = {"ZEVNUM", "WSD_DATE", "WSD_AMT", "WSD_CNT", "WSD_Weight"};
    for (const char* field : ListedOrder::TextFields)
        kept.append(QString::fromLatin1(field));
    CargoOrder expected;
    for (const RecordField<CargoOrder>& field : OrderStore::Fields())
        if (kept.contains(QString::fromLatin1(field.column), Qt::CaseInsensitive))
            std::visit([&](auto member) { expected.*member = stored.*member; }, field.member);
    EXPECT_EQ(listed.order(), expected);
    EXPECT_EQ(listed.fieldText(u"wsd_amt"), QString::number(stored.WSD_AMT, 'g', 15));
}
