#include "settlement/settlement_store.h"

#include "core/query.h"
#include "platform/failure.h"

namespace {

// The dispatch with its billing customer (c) and its truck owner (w).
QStringList FromLines() {
    return {QStringLiteral("   From SH_DISPATCH d"),
            QStringLiteral("   Left outer join CLIENT c on c.CLCODE = d.CLCODE"),
            QStringLiteral("   Left outer join CLIENT w on w.CLCODE = d.DRV_CLCODE")};
}

// The days of a scope and the dispatches that count: neither cancelled nor deleted.
QStringList WhereLines() {
    return {QStringLiteral("  Where d.DISPATCH_DATE >= :DATE1"),
            QStringLiteral("    and d.DISPATCH_DATE <= :DATE2"),
            QStringLiteral("    and d.STATUS <> '99' and d.DEL_YN = 'N'")};
}

QStringList ScopeLines() {
    return FromLines() + WhereLines();
}

QStringList DispatchColumns() {
    return {QStringLiteral(" Select d.DPID, d.DISPATCH_DATE, d.FINISH_DATE, d.STATUS, d.CLCODE,"),
            QStringLiteral("        c.CLNAME, c.CLSAUPNO, d.DRV_CLCODE, w.CLNAME as DRV_NAME,"),
            QStringLiteral("        d.CAR_NO, d.CUST_NAME, d.START_POI, d.END_POI, d.ACC_TYPE,"),
            QStringLiteral("        d.TRANS_AMT, d.COMM_AMT, d.TRE_AMT, d.RECEIVE_YN, d.TAX_YN,"),
            QStringLiteral(
                "        d.TAX_NO, d.TAX_DATE, d.TAX_USER, d.TAX_STAMP, d.TAX_CANCEL_REASON")};
}

// A completed 후불 transport whose receipt is not in, as 1.
const QString kReceiptOut = QStringLiteral(
    "CASE WHEN d.STATUS = '90' and d.ACC_TYPE = '001' and d.RECEIVE_YN <> 'Y' THEN 1 ELSE 0 END");

} // namespace

SettlementScope SettlementScope::Month(const QDate& day, std::optional<QString> shipperCode,
                                       QString suCode) {
    const QDate first(day.year(), day.month(), 1);
    return {first.toString(QStringLiteral("yyyy-MM-dd")),
            first.addMonths(1).addDays(-1).toString(QStringLiteral("yyyy-MM-dd")),
            std::move(shipperCode), std::move(suCode)};
}

const SqlStatement SettlementStore::kCustomerSums{
    QStringLiteral("settlement_customer_sums"),
    QStringList{
        QStringLiteral(" Select d.CLCODE, MAX(c.CLNAME) as CLNAME, count(*) as CNT,"),
        QStringLiteral("        SUM(d.TRANS_AMT) as TRANS_AMT, SUM(d.COMM_AMT) as COMM_AMT,"),
        QStringLiteral("        SUM(CASE WHEN d.ACC_TYPE = '001' THEN 0"),
        QStringLiteral("                 ELSE d.TRANS_AMT + d.COMM_AMT END) as PREPAID,"),
        QStringLiteral("        SUM(CASE WHEN d.ACC_TYPE = '001' THEN d.TRANS_AMT + d.COMM_AMT"),
        QStringLiteral("                 ELSE 0 END) as POSTPAID,"),
        QStringLiteral("        SUM(") + kReceiptOut + QStringLiteral(") as RECEIPTS_OUT"),
        QStringLiteral("   From SH_DISPATCH d"),
        QStringLiteral("   Left outer join CLIENT c on c.CLCODE = d.CLCODE")} +
        WhereLines()};

const SqlStatement SettlementStore::kOwnerSums{
    QStringLiteral("settlement_owner_sums"),
    QStringList{QStringLiteral(" Select ISNULL(d.DRV_CLCODE, '') as DRV_CLCODE,"),
                QStringLiteral("        MAX(w.CLNAME) as DRV_NAME, MAX(d.CAR_NO) as CAR_NO,"),
                QStringLiteral("        count(*) as CNT, SUM(d.TRE_AMT) as TRE_AMT,"),
                QStringLiteral("        SUM(") + kReceiptOut + QStringLiteral(") as RECEIPTS_OUT"),
                QStringLiteral("   From SH_DISPATCH d"),
                QStringLiteral("   Left outer join CLIENT w on w.CLCODE = d.DRV_CLCODE")} +
        WhereLines()};

const SqlStatement SettlementStore::kDispatches{QStringLiteral("settlement_dispatches"),
                                                DispatchColumns() + ScopeLines()};

const SqlStatement SettlementStore::kDispatch{
    QStringLiteral("settlement_dispatch"),
    DispatchColumns() + FromLines() +
        QStringList{QStringLiteral("  Where d.DPID = :DPID and d.DEL_YN = 'N'")}};

const QString SettlementStore::kOfCompany = QStringLiteral("    and d.SUCODE = :SUCODE");
// The shipper's orders' trucks, found from the orders (by the shipper's index, then the trucks by
// SHCODE) once for the statement, not per dispatch. A dispatch without a truck, a truck without
// an order and an order without a shipper belong to no shipper.
const QString SettlementStore::kOfShipper =
    QStringLiteral("    and d.TRECODE in (Select t.TRECODE From SH_KUVDSALE o, SH_TREINFO t"
                   " Where o.CU_CODE = :CU_CODE and o.CU_CODE <> ''"
                   " and t.SHCODE = CAST(o.ZEVNUM AS VARCHAR(100)))");
const QString SettlementStore::kGroupByCustomer =
    QStringLiteral("  Group by d.CLCODE Order by d.CLCODE");
const QString SettlementStore::kGroupByOwner =
    QStringLiteral("  Group by ISNULL(d.DRV_CLCODE, '') Order by ISNULL(d.DRV_CLCODE, '')");
const QString SettlementStore::kOfCustomer = QStringLiteral("    and d.CLCODE = :CODE");
const QString SettlementStore::kOfOwner =
    QStringLiteral("    and ISNULL(d.DRV_CLCODE, '') = :CODE");
const QString SettlementStore::kOrdering = QStringLiteral("  Order by d.DISPATCH_DATE, d.DPID");

CustomerSum TotalOf(const QList<CustomerSum>& sums) {
    CustomerSum total;
    total.CLNAME = QStringLiteral("합계");
    for (const CustomerSum& sum : sums) {
        total.count += sum.count;
        total.TRANS_AMT += sum.TRANS_AMT;
        total.COMM_AMT += sum.COMM_AMT;
        total.prepaid += sum.prepaid;
        total.postpaid += sum.postpaid;
        total.receiptsOut += sum.receiptsOut;
    }
    return total;
}

OwnerSum TotalOf(const QList<OwnerSum>& sums) {
    OwnerSum total;
    total.DRV_NAME = QStringLiteral("합계");
    for (const OwnerSum& sum : sums) {
        total.count += sum.count;
        total.TRE_AMT += sum.TRE_AMT;
        total.receiptsOut += sum.receiptsOut;
    }
    return total;
}

void SettlementStore::AddScope(Query& query, const SettlementScope& scope) {
    query.SetString(QStringLiteral("DATE1"), scope.dateFrom);
    // "z" sorts after every digit and the blank: the last day's stamps are all below it.
    query.SetString(QStringLiteral("DATE2"), scope.dateTo + u'z');
    if (scope.forwarder()) {
        query.AddLine(kOfCompany);
        query.SetString(QStringLiteral("SUCODE"), scope.suCode);
    } else {
        query.AddLine(kOfShipper);
        query.SetString(QStringLiteral("CU_CODE"), *scope.shipperCode);
    }
}

QList<CustomerSum> SettlementStore::customerSums(const SettlementScope& scope) {
    return During(QStringLiteral("거래처별 결재현황 읽기"), [&] {
        query_.SetSQL(kCustomerSums);
        AddScope(query_, scope);
        query_.AddLine(kGroupByCustomer);
        query_.Open();
        const int code = query_.FieldIndex(QStringLiteral("CLCODE"));
        const int name = query_.FieldIndex(QStringLiteral("CLNAME"));
        const int count = query_.FieldIndex(QStringLiteral("CNT"));
        const int trans = query_.FieldIndex(QStringLiteral("TRANS_AMT"));
        const int comm = query_.FieldIndex(QStringLiteral("COMM_AMT"));
        const int prepaid = query_.FieldIndex(QStringLiteral("PREPAID"));
        const int postpaid = query_.FieldIndex(QStringLiteral("POSTPAID"));
        const int out = query_.FieldIndex(QStringLiteral("RECEIPTS_OUT"));
        QList<CustomerSum> sums;
        query_.ForEachRow([&] {
            sums.append({query_.Field(code).AsString(), query_.Field(name).AsString(),
                         query_.Field(count).AsInteger(), query_.Field(trans).AsFloat(),
                         query_.Field(comm).AsFloat(), query_.Field(prepaid).AsFloat(),
                         query_.Field(postpaid).AsFloat(), query_.Field(out).AsInteger()});
        });
        query_.Close();
        return sums;
    });
}

QList<OwnerSum> SettlementStore::ownerSums(const SettlementScope& scope) {
    return During(QStringLiteral("차주별 결재현황 읽기"), [&] {
        query_.SetSQL(kOwnerSums);
        AddScope(query_, scope);
        query_.AddLine(kGroupByOwner);
        query_.Open();
        const int code = query_.FieldIndex(QStringLiteral("DRV_CLCODE"));
        const int name = query_.FieldIndex(QStringLiteral("DRV_NAME"));
        const int car = query_.FieldIndex(QStringLiteral("CAR_NO"));
        const int count = query_.FieldIndex(QStringLiteral("CNT"));
        const int amount = query_.FieldIndex(QStringLiteral("TRE_AMT"));
        const int out = query_.FieldIndex(QStringLiteral("RECEIPTS_OUT"));
        QList<OwnerSum> sums;
        query_.ForEachRow([&] {
            sums.append({query_.Field(code).AsString(), query_.Field(name).AsString(),
                         query_.Field(car).AsString(), query_.Field(count).AsInteger(),
                         query_.Field(amount).AsFloat(), query_.Field(out).AsInteger()});
        });
        query_.Close();
        return sums;
    });
}

QList<SettledDispatch> SettlementStore::ReadDispatches(Query& query) {
    QList<SettledDispatch> rows;
    query.ForEachRow([&] {
        SettledDispatch row;
        ReadFields(query, row, SettledDispatch::Fields());
        rows.append(std::move(row));
    });
    query.Close();
    return rows;
}

QList<SettledDispatch> SettlementStore::dispatches(const SettlementScope& scope,
                                                   const QString& line, const QString& code) {
    return During(QStringLiteral("결재현황 배차 읽기"), [&] {
        query_.SetSQL(kDispatches);
        AddScope(query_, scope);
        query_.AddLine(line);
        query_.SetString(QStringLiteral("CODE"), code);
        query_.AddLine(kOrdering);
        query_.Open();
        return ReadDispatches(query_);
    });
}

QList<SettledDispatch> SettlementStore::customerDispatches(const SettlementScope& scope,
                                                           const QString& clcode) {
    return dispatches(scope, kOfCustomer, clcode);
}

QList<SettledDispatch> SettlementStore::ownerDispatches(const SettlementScope& scope,
                                                        const QString& owner) {
    return dispatches(scope, kOfOwner, owner);
}
