#pragma once

#include "core/code_tables.h"

#include <QString>
#include <QStringList>
#include <optional>

// A cargo order: one row of SH_KUVDSALE in the shipper company's database. The members are the
// table's columns as the client writes and reads them.
struct CargoOrder {
    static inline const QString Waiting = QStringLiteral("대기중");
    static inline const QString Dispatching = QStringLiteral("배차중");

    qint64 ZEVNUM = 0; // assigned by the database
    QString WSD_DATE;  // order date, "상차일자"
    qint64 WSD_NUM = 0;
    qint64 WSD_SEQ = 0;
    QString WSD_STATE;
    QString CU_CODE; // the shipper
    QString CU_NAME;
    QString WSD_LoadArea_Tel;
    QString WSD_LoadArea;
    QString WSD_QuitArea;
    QString WSD_LoadArea2; // waypoints
    QString WSD_QuitArea2;
    QString WSD_BIGO; // cargo information
    double WSD_AMT = 0;
    QString WSD_CarType;
    QString WSD_TonQty;
    double WSD_CNT = 0;
    QString WSD_AccType;
    double WSD_Weight = 0;
    QString WSD_Gubun; // 독차 or 혼적
    QString WSD_Width;
    QString WSD_Gubun2; // 긴급, 왕복 or 예약
    QString WSD_Load_Method;
    QString WSD_Load_Gubun; // 지금, 오늘 or 내일
    QString WSD_Load_Time;
    bool WSD_Load_Min = false;
    QString WSD_Quit_Method;
    QString WSD_Quit_Gubun; // 당착, 내일 or 월착
    QString WSD_Quit_Time;
    bool WSD_Quit_Min = false;
    QString WSD_Load_Date;
    QString WSD_Load_AMPM;
    QString WSD_Load_Hour;
    QString WSD_Quit_Date;
    QString WSD_Quit_AMPM;
    QString WSD_Quit_Hour;
    QString WS_NEWDATE;
    QString WS_NEWUSER;
    QString WS_EDTDATE;
    QString WS_EDTUSER;
    // Set by the forwarder side; only read.
    QString SU_SelectTime;
    QString SU_NAME;
    QString SU_TEL;
    // The key of the save that inserted the order (empty: none, stored as NULL): a save whose
    // answer was lost finds its row by it, and a second attempt of it is refused as taken.
    QString WSD_SAVEKEY;

    bool operator==(const CargoOrder&) const = default;

    // AM/PM + hour, + "30분" when on the half hour: 오후3시30분, 오전11시.
    static QString ComposeTime(const QString& amPm, const QString& hour, bool halfPast);
    // Day choice + "-" + time text: 지금-오전1시.
    static QString Schedule(const QString& day, const QString& time);
    // Place + " " + waypoint.
    static QString Place(const QString& place, const QString& waypoint);
    // "혼적" + "-" + length for a shared load, else the load kind alone.
    static QString LoadKind(const QString& kind, const QString& width);
    // Order kind + "/" + cargo information.
    static QString CargoText(const QString& orderKind, const QString& information);
};

// The fixed choices of an order's fields, as the entry dialog offers them; the first of each is
// the dialog's default.
namespace OrderChoices {
inline const QStringList AccTypes{QStringLiteral("인수증"), QStringLiteral("선착불")};
inline const QStringList LoadKinds{QStringLiteral("독차"), QStringLiteral("혼적")};
inline const QStringList Widths{"1m", "1.5m", "2m", "2.5m", "3m", "3.5m",
                                "4m", "4.5m", "5m", "5.5m", "6m"};
inline const QStringList OrderKinds{QStringLiteral("긴급"), QStringLiteral("왕복"),
                                    QStringLiteral("예약")};
inline const QStringList LoadMethods{QStringLiteral("지게차"), QStringLiteral("수작업"),
                                     QStringLiteral("호이스트"), QStringLiteral("크레인"),
                                     QStringLiteral("컨베이어")};
inline const QStringList QuitMethods{QStringLiteral("지게차"), QStringLiteral("수작업"),
                                     QStringLiteral("호이스트"), QStringLiteral("크레인")};
inline const QStringList LoadDays{QStringLiteral("지금"), QStringLiteral("오늘"),
                                  QStringLiteral("내일")};
inline const QStringList QuitDays{QStringLiteral("당착"), QStringLiteral("내일"),
                                  QStringLiteral("월착")};
} // namespace OrderChoices

// The first check an order fails before it may be saved: the message to show and the column
// whose field takes the focus.
struct OrderCheck {
    QString message;
    QString field;
};
// The entry checks in their order: the loading telephone, the loading and unloading places and
// the cargo information must hold more than blanks and control characters; the charge must not
// be 0, nor below 0 or beyond what an integer column holds (a posting copies it into one); the
// loading and unloading dates must be real dates "YYYY-MM-DD"; the vehicle type, the tonnage and
// the shipper's name must not be empty; the loading date must not come after the unloading date.
// None when the order passes.
std::optional<OrderCheck> ValidateOrder(const CargoOrder& order);

// The entry dialog's lists of the code table DAYCLASS, by name in DASEQ order: the vehicle types
// (class "001") and the tonnages (class "002") an order may name.
CodeComboRequest VehicleTypeCodes();
CodeComboRequest TonnageCodes();
