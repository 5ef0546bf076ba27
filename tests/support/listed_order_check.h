#pragma once

#include "cargo/order_list.h"
#include "cargo/order_store.h"

#include <gtest/gtest.h>

// Checks the order a list row keeps against the order as stored: every field the list keeps is a
// field of the record and comes back with its stored value; the others stay as in a new record.
inline void ExpectListedOrderKeepsItsFields(const OrderList& list, const QStringList& row,
                                            const CargoOrder& stored) {
    CargoOrder expected;
    qsizetype known = 0;
    for (const RecordField<CargoOrder>& field : OrderStore::Fields()) {
        if (!list.keptFields().contains(QString::fromLatin1(field.column), Qt::CaseInsensitive))
            continue;
        ++known;
        std::visit([&](auto member) { expected.*member = stored.*member; }, field.member);
    }
    EXPECT_EQ(known, list.keptFields().size()) << "a kept field that the record lacks";
    EXPECT_EQ(list.order(row), expected);
}
