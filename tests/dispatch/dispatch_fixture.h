#pragma once

#include "service_fixture.h"

// The embedded demo store with no cargo orders and no truck records; orders are added directly.
class DispatchFixture : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        execute("Delete From SH_KUVDSALE");
        execute("Delete From SH_TREINFO");
    }

    // Inserts a "독차" order from 서울 to 부산 for 카고 5톤, loading 지금 and arriving 당착;
    // `extra` is a list of assignments that changes it. Answers its number.
    qint64 addOrder(const QString& date, const QString& state = "대기중",
                    const QString& shipper = "C000000101", const QString& extra = QString()) {
        execute(QStringLiteral(
                    "Insert into SH_KUVDSALE (WSD_DATE, WSD_STATE, CU_CODE, CU_NAME, "
                    "WSD_LoadArea_Tel, WSD_LoadArea, WSD_QuitArea, WSD_BIGO, WSD_AMT, WSD_Gubun, "
                    "WSD_Width, WSD_Gubun2, WSD_Load_Gubun, WSD_Load_Time, WSD_Quit_Gubun, "
                    "WSD_Quit_Time, WSD_CarType, WSD_TonQty, WSD_AccType, WSD_CNT, WSD_Weight) "
                    "Values ('%1', '%2', '%3', '한빛물산', '02-1234-5678', '서울 강서구', "
                    "'부산 강서구', '파레트 10개', 150000, '독차', '1m', '긴급', '지금', "
                    "'오전1시', '당착', '오전1시', '카고', '5톤', '인수증', 1, 0)")
                    .arg(date, state, shipper));
        return lastOrder(extra);
    }
};
