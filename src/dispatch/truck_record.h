#pragma once

#include "core/record_fields.h"

#include <QString>
#include <span>

// A truck availability record (공차): one row of SH_TREINFO in the company database. The members
// are the table's columns; this client writes a record only by posting a cargo order.
struct TruckRecord {
    // STATUS codes.
    static inline const QString Registered = QStringLiteral("10");  // 공차등록
    static inline const QString Waiting = QStringLiteral("20");     // 공차대기
    static inline const QString Negotiating = QStringLiteral("30"); // 협의시작
    static inline const QString Negotiated = QStringLiteral("40");  // 협의종료
    // The vehicle owner account every posting of this client names.
    static inline const QString PostingOwner = QStringLiteral("0000114639");

    qint64 ZEVNUM = 0; // assigned by the database
    QString TRECODE;   // the key: "STRE" + time stamp + counter
    QString SHCODE;    // ZEVNUM of the cargo order the record was posted from
    QString CLCODE;    // the vehicle owner (CLIENT)
    QString STATUS;
    QString DEL_YN;
    QString ACTIVE_YN;
    qint64 ACTIVE_CNT = 0;
    QString ACTIVE_DATE; // "YYYY-MM-DD hh:mm:ss"
    QString START_POI;   // where the vehicle waits
    QString END_POI;     // where it wants to go
    QString START_DTTM;  // "YYYYMMDDhhmmss"
    QString END_DTTM;
    QString START_TYPE; // day codes, class "029"
    QString END_TYPE;
    QString TRK_TYPE; // class "001"
    QString TRK_TON;  // class "002"
    QString EXP_LOAD_TIME;
    QString TRK_LENGTH;
    QString TRK_HEIGHT;
    QString TRK_AREA;
    QString TR_METHOD; // class "003"
    QString TR_TYPE;   // class "029"
    QString MIX_TYPE;  // class "004"
    QString START_X;
    QString START_Y;
    QString END_X;
    QString END_Y;
    QString TRY_CLIENT;
    QString TRY_DATE;
    QString DISP_CNT;
    QString DISP_CLCODE;
    QString DISP_START_DATE;
    QString DISP_END_DATE;
    QString DISP_ACC_TYPE;
    QString CONFIRM_DATE;
    QString SUMARRY_01;
    QString SUMARRY_02;
    QString SUMARRY_03;
    QString SUMARRY_04;
    QString SUMARRY_05;
    QString SUMARRY_DATE;
    QString DRIVER_MOBILE_NO;
    QString WS_NEWDATE;
    QString WS_EDTDATE;
    QString WS_NEWUSER;
    QString WS_EDTUSER;
    qint64 AMOUNT = 0; // the charge the vehicle wants
    qint64 TRY_CNT = 0;
    qint64 CONFIRM_CNT = 0;
    qint64 CANCEL_CNT = 0;
    double DISP_TRANS_AMT = 0;
    double DISP_COMM_AMT = 0;
    bool RESPON_YN = false; // responsibility dispatch (책임배차)

    bool operator==(const TruckRecord&) const = default;

    // Every column of the table: ZEVNUM first, then the columns of the insert in their order.
    static std::span<const RecordField<TruckRecord>> Fields();
    // The columns the insert supplies (all but ZEVNUM), in the insert's order.
    static std::span<const RecordField<TruckRecord>> InsertFields();
};
