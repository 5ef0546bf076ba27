#pragma once

#include "core/sql_statement.h"
#include "settlement/settled_dispatch.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Query;

// Whose dispatches of which days settlement reads: those not cancelled (nor deleted) dispatched
// from `dateFrom` to `dateTo` (both days whole). A shipper sees only the transports of its own
// orders (their truck records' SHCODE is the order's number); forwarder staff see those of
// their company (SUCODE) for every customer and truck owner. Being forwarder staff is said
// outright, never read from an empty shipper code: a shipper whose code is empty sees nothing.
struct SettlementScope {
    QString dateFrom; // "YYYY-MM-DD"
    QString dateTo;
    std::optional<QString> shipperCode; // the logged-in shipper; none for forwarder staff
    QString suCode;                     // the forwarder's company code (the session's SuCode)

    // The whole month of `day`.
    static SettlementScope Month(const QDate& day, std::optional<QString> shipperCode,
                                 QString suCode);
    bool forwarder() const { return !shipperCode.has_value(); }
};

// One billing customer's transports of a scope.
struct CustomerSum {
    QString CLCODE;
    QString CLNAME;
    qint64 count = 0;
    double TRANS_AMT = 0;   // 운송료
    double COMM_AMT = 0;    // 수수료
    double prepaid = 0;     // 운송료 + 수수료 of 선/착불 (every payment method but 후불)
    double postpaid = 0;    // 운송료 + 수수료 of 후불(인수증)
    qint64 receiptsOut = 0; // completed 후불 transports whose receipt has not come back

    bool operator==(const CustomerSum&) const = default;
};

// One truck owner's transports of a scope.
struct OwnerSum {
    QString DRV_CLCODE;
    QString DRV_NAME;
    QString CAR_NO;
    qint64 count = 0;
    double TRE_AMT = 0; // the truck's charge
    qint64 receiptsOut = 0;

    bool operator==(const OwnerSum&) const = default;
};

// The totals row of a grouping: the sums of its groups.
CustomerSum TotalOf(const QList<CustomerSum>& sums);
OwnerSum TotalOf(const QList<OwnerSum>& sums);

// 결재현황: the dispatches of a scope grouped per billing customer and per truck owner, and the
// dispatches behind one group, on the query it is given.
class SettlementStore {
public:
    static const SqlStatement kCustomerSums;
    static const SqlStatement kOwnerSums;
    static const SqlStatement kDispatches;
    // One dispatch by its key, not deleted (of any state).
    static const SqlStatement kDispatch;
    // The lines the scope adds to each: forwarder staff's company, or the shipper's orders.
    static const QString kOfCompany;
    static const QString kOfShipper;
    static const QString kGroupByCustomer;
    static const QString kGroupByOwner;
    static const QString kOfCustomer;
    static const QString kOfOwner;
    static const QString kOrdering;

    explicit SettlementStore(Query& query) : query_(query) {}

    // Ordered by code; the customer of an empty code is the one of dispatches without one.
    QList<CustomerSum> customerSums(const SettlementScope& scope);
    QList<OwnerSum> ownerSums(const SettlementScope& scope);
    // The dispatches behind one group, in the order they were dispatched.
    QList<SettledDispatch> customerDispatches(const SettlementScope& scope, const QString& clcode);
    QList<SettledDispatch> ownerDispatches(const SettlementScope& scope, const QString& owner);

    // Binds the scope's days and whose dispatches they are, adding its line.
    static void AddScope(Query& query, const SettlementScope& scope);
    // Reads every row of the open query as SettledDispatch; closes it.
    static QList<SettledDispatch> ReadDispatches(Query& query);

private:
    QList<SettledDispatch> dispatches(const SettlementScope& scope, const QString& line,
                                      const QString& code);

    Query& query_;
};
