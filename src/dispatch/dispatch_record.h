#pragma once

#include "core/column_lengths.h"
#include "core/record_fields.h"

#include <QString>
#include <span>

// A dispatch (배차): one row of SH_DISPATCH in the company database, a load assigned to a free
// truck. The members are the table's columns; this client writes a dispatch in "50".
struct DispatchRecord {
    // STATUS codes.
    static inline const QString Negotiating = QStringLiteral("20"); // 배차협의
    static inline const QString Confirmed = QStringLiteral("50");   // 배차확정
    static inline const QString Started = QStringLiteral("60");     // 운행시작
    static inline const QString Completed = QStringLiteral("90");   // 운행완료
    static inline const QString Cancelled = QStringLiteral("99");   // 배차취소
    // ACC_TYPE codes.
    static inline const QString PayOnDelivery = QStringLiteral("002"); // 선/착불
    static inline const QString PayOnReceipt = QStringLiteral("001");  // 후불(인수증)
    static inline const QString OwnDispatchType = QStringLiteral("001");
    // Lengths of the text columns the entry panel writes, in characters: names, companies and
    // persons; addresses and places; telephones (the entry's own limit); the cargo text.
    static constexpr int NameLength = TextColumnLength("SH_DISPATCH", "CUST_NAME");
    static constexpr int AddressLength = TextColumnLength("SH_DISPATCH", "START_PIC_ADDRESS");
    static constexpr int TelephoneLength = 20;
    static constexpr int CargoTextLength = 1000;

    // The Korean name of a state code ("배차확정" for "50"); the code itself when unknown.
    static QString StateName(const QString& code);

    qint64 ZEVNUM = 0; // assigned by the database
    QString DPID;      // the key: "SDIS" + time stamp + counter
    QString SUCODE;
    QString CLCODE;     // the billing customer (거래처명(청구))
    QString CUST_NAME;  // the ordering party (발주처(화주))
    QString DRV_CLCODE; // the vehicle owner (CLIENT)
    QString TRECODE;    // the truck record dispatched
    QString STATUS;
    QString DISPATCH_TYPE;
    QString START_POI;
    QString END_POI;
    QString TRANS_INFO;    // the cargo text
    QString DISPATCH_DATE; // "YYYY-MM-DD hh:mm:ss"
    QString FINISH_DATE;
    QString CAR_NO;
    QString DRV_TEL;
    QString ACC_TYPE;
    double TRANS_AMT = 0; // freight charge
    double COMM_AMT = 0;  // commission
    double TRE_AMT = 0;   // the truck's charge
    QString RECEIVE_YN;
    QString RECEIVE_DATE;
    QString TAX_NO;
    QString TAX_YN;
    QString TAX_DATE;
    QString TRY_DATE;
    QString CONFIRM_DATE;
    QString CANCEL_DATE;
    QString START_DATE;
    QString PAUSE_DATE;
    QString DEL_YN;
    QString WS_NEWDATE;
    QString WS_EDTDATE;
    QString WS_NEWUSER;
    QString WS_EDTUSER;
    QString START_PIC_TITLE; // loading side: company, person, telephone, address
    QString START_PIC_NAME;
    QString START_PIC_TEL;
    QString START_PIC_ADDRESS;
    QString END_PIC_TITLE; // unloading side
    QString END_PIC_NAME;
    QString END_PIC_TEL;
    QString END_PIC_ADDRESS;
    QString DRV_CONFIRM_DATE;
    QString BIGO;
    bool RESPON_YN = false; // responsibility dispatch (책임배차)
    QString ETC_DATA;       // the contact members as a JSON object
    QString USERNAME;       // who wrote it

    bool operator==(const DispatchRecord&) const = default;

    // Every column: ZEVNUM first, then the insert's columns in their order.
    static std::span<const RecordField<DispatchRecord>> Fields();
    // The columns the insert supplies (all but ZEVNUM).
    static std::span<const RecordField<DispatchRecord>> InsertFields();

    // ETC_DATA of the record: the loading and unloading contacts and the ordering party as one
    // JSON object without blanks, members in a fixed order, values escaped as JSON requires.
    static QString EtcData(const DispatchRecord& record);
};
