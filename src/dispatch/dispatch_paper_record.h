#pragma once

#include "core/sql_statement.h"
#include "dispatch/dispatch_record.h"

#include <QList>
#include <QString>
#include <QStringList>

class Query;

// What a dispatch's papers print: the dispatch itself with the names of its truck's codes, the
// truck's schedule, the vehicle owner and the billing customer.
struct DispatchPaperRecord {
    DispatchRecord dispatch;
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
