#pragma once

#include "cargo/order_store.h"
#include "service_fixture.h"
#include "test_orders.h"

// The embedded demo store with no cargo orders and no truck records; orders are added directly.
class DispatchFixture : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        execute("Delete From SH_KUVDSALE");
        execute("Delete From SH_TREINFO");
    }

    // Inserts the tests' order (TestOrder) of that date, state and shipper through the store;
    // `extra` is a list of assignments that changes it afterwards. Answers its number.
    qint64 addOrder(const QString& date, const QString& state = "대기중",
                    const QString& shipper = "C000000101", const QString& extra = QString()) {
        OrderStore(dm->ZQuery1).insert(TestOrder(date, state, shipper));
        return lastOrder(extra);
    }
};
