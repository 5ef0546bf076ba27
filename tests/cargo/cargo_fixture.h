#pragma once

#include "core/session_context.h"
#include "service_fixture.h"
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

    // Inserts an order directly; answers its number.
    qint64 addOrder(const QString& date, const QString& state = "대기중",
                    const QString& shipper = "C000000101", const QString& extra = QString()) {
        execute(QStringLiteral(
                    "Insert into SH_KUVDSALE (WSD_DATE, WSD_STATE, CU_CODE, CU_NAME, WSD_LoadArea, "
                    "WSD_LoadArea2, WSD_QuitArea, WSD_QuitArea2, WSD_BIGO, WSD_AMT, WSD_Gubun, "
                    "WSD_Width, "
                    "WSD_Gubun2, WSD_Load_Gubun, WSD_Load_Time, WSD_Quit_Gubun, WSD_Quit_Time, "
                    "WSD_Load_AMPM, WSD_Load_Hour, WSD_Quit_AMPM, WSD_Quit_Hour, WSD_CarType, "
                    "WSD_TonQty, "
                    "WSD_AccType, WSD_Load_Method, WSD_Quit_Method, WSD_CNT, WSD_Weight, "
                    "WSD_Load_Date, "
                    "WSD_Quit_Date, WSD_LoadArea_Tel) Values ('%1', '%2', '%3', '한빛물산', '서울 "
                    "강서구', '', "
                    "'부산 강서구', '', '파레트 10개', 150000, '독차', '1m', '긴급', '지금', "
                    "'오전1시', "
                    "'당착', '오전1시', '오전', '1시', '오전', '1시', '카고', '5톤', '인수증', "
                    "'지게차', "
                    "'지게차', 1, 0, '%1', '%1', '02-1234-5678')")
                    .arg(date, state, shipper));
        return lastOrder(extra);
    }
};
