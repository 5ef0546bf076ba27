#pragma once

#include "cargo/order_store.h"
#include "core/session_context.h"
#include "service_fixture.h"
#include "test_orders.h"
#include "ui/clock.h"

// The embedded demo store with the demo shipper logged in and the clock standing still.
class CargoFixture : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        SessionContext& session = SessionContext::instance();
        session = SessionContext();
        session.CustomerCode = "C000000101";
        session.CustomerName = "한빛물산";
        session.CustomerId = "hanbit";
        session.CustomerPhone = "02-1234-5678";
        session.CompanyDb = "KESTRAN_DEV";
        standAt(QDateTime(QDate(2026, 12, 13), QTime(10, 30, 0)));
        execute("Delete From SH_KUVDSALE");
    }
    void TearDown() override {
        Clock::Release();
        ServiceFixture::TearDown();
    }
    void standAt(const QDateTime& moment) { Clock::Fix(moment); }

    // Inserts the tests' order (TestOrder) of that date, state and shipper through the store;
    // `extra` is a list of assignments that changes it afterwards. Answers its number.
    qint64 addOrder(const QString& date, const QString& state = "대기중",
                    const QString& shipper = "C000000101", const QString& extra = QString()) {
        OrderStore(dm->ZQuery1).insert(TestOrder(date, state, shipper));
        return lastOrder(extra);
    }
};
