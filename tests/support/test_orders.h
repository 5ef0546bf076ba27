#pragma once

#include "cargo/cargo_order.h"

// The order the tests add unless they say otherwise: a "독차" of 한빛물산 from 서울 강서구 to
// 부산 강서구, 파레트 10개 for a 카고 5톤, loading 지금 오전1시 by 지게차 and arriving 당착
// 오전1시, 150,000 paid by 인수증, both schedule dates on `date`.
inline CargoOrder TestOrder(const QString& date, const QString& state = CargoOrder::Waiting,
                            const QString& shipper = QStringLiteral("C000000101")) {
    CargoOrder order;
    order.WSD_DATE = date;
    order.WSD_STATE = state;
    order.CU_CODE = shipper;
    order.CU_NAME = QStringLiteral("한빛물산");
    order.WSD_LoadArea_Tel = QStringLiteral("02-1234-5678");
    order.WSD_LoadArea = QStringLiteral("서울 강서구");
    order.WSD_QuitArea = QStringLiteral("부산 강서구");
    order.WSD_BIGO = QStringLiteral("파레트 10개");
    order.WSD_AMT = 150000;
    order.WSD_CarType = QStringLiteral("카고");
    order.WSD_TonQty = QStringLiteral("5톤");
    order.WSD_CNT = 1;
    order.WSD_AccType = QStringLiteral("인수증");
    order.WSD_Gubun = QStringLiteral("독차");
    order.WSD_Width = QStringLiteral("1m");
    order.WSD_Gubun2 = QStringLiteral("긴급");
    order.WSD_Load_Method = QStringLiteral("지게차");
    order.WSD_Load_Gubun = QStringLiteral("지금");
    order.WSD_Load_Time = QStringLiteral("오전1시");
    order.WSD_Load_Date = date;
    order.WSD_Load_AMPM = QStringLiteral("오전");
    order.WSD_Load_Hour = QStringLiteral("1시");
    order.WSD_Quit_Method = QStringLiteral("지게차");
    order.WSD_Quit_Gubun = QStringLiteral("당착");
    order.WSD_Quit_Time = QStringLiteral("오전1시");
    order.WSD_Quit_Date = date;
    order.WSD_Quit_AMPM = QStringLiteral("오전");
    order.WSD_Quit_Hour = QStringLiteral("1시");
    return order;
}
