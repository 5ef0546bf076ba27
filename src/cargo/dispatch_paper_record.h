#pragma once

#include "core/record_fields.h"
#include "core/sql_statement.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <span>

class Query;

// The name of a dispatch's state code ("배차확정" for "50"), as the lists and papers show it;
// the code itself when unknown.
QString DispatchStateName(const QString& code);

// The columns of a dispatch (SH_DISPATCH) that its papers print.
struct DispatchOnPaper {
    QString DPID;
    QString DISPATCH_DATE;
    QString STATUS;
    QString CUST_NAME; // the ordering party (발주처(화주))
    QString START_POI;
    QString START_PIC_TITLE;
    QString START_PIC_NAME;
    QString START_PIC_TEL;
    QString START_PIC_ADDRESS;
    QString END_POI;
    QString END_PIC_TITLE;
    QString END_PIC_NAME;
    QString END_PIC_TEL;
    QString END_PIC_ADDRESS;
    QString CAR_NO;
    QString DRV_TEL;
    QString TRANS_INFO; // the cargo text
    double TRANS_AMT = 0;
    QString ACC_TYPE;
    QString BIGO;

    static std::span<const RecordField<DispatchOnPaper>> Fields();
};

// What a dispatch's papers print: the dispatch itself with the names of its truck's codes, the
// truck's schedule, the vehicle owner and the billing customer.
struct DispatchPaperRecord {
    DispatchOnPaper dispatch;
    QString truckType;     // 차종
    QString truckTonnage;  // 톤수
    QString loadingMethod; // 상하차방법
    QString loadingTime;   // the truck record's START_DTTM, "yyyy-MM-dd hh:mm"
    QString unloadingTime; // END_DTTM, the same
    QString ownerName;     // the vehicle owner (CLIENT of DRV_CLCODE)
    QString ownerTelephone;
    QString ownerBusinessNumber;
    QString driverName;
    QString customerName; // the billing customer (CLIENT of CLCODE)

    // "후불(인수증)" for ACC_TYPE "001", "선/착불" for "002", else the code itself.
    QString paymentName() const;
};

// Reads the papers' records of dispatches on the query it is given.
class DispatchPaperStore {
public:
    static const SqlStatement kLoad;

    explicit DispatchPaperStore(Query& query) : query_(query) {}

    // The records of the dispatches in the order of `dpids`. Throws Failure for a key the
    // company database does not hold (deleted meanwhile) or a failing statement.
    QList<DispatchPaperRecord> load(const QStringList& dpids);

private:
    Query& query_;
};
