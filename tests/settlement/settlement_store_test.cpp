// The month's sums per billing customer and per truck owner against direct queries of the
// store, who sees which transports, and the VAT rule.
#include "core/query.h"
#include "settlement/settlement_store.h"
#include "settlement/vat.h"
#include "settlement_fixture.h"

#include <cmath>

namespace {

class SettlementSums : public SettlementFixture {
protected:
    // The forwarder's January, as a query straight on the table puts it.
    static inline const QString kJanuary = QStringLiteral(
        " From SH_DISPATCH Where DISPATCH_DATE >= '2027-01-01' and DISPATCH_DATE < '2027-02-01'"
        " and STATUS <> '99' and DEL_YN = 'N' and SUCODE = ''");

    double number(const QString& sql) { return scalar(sql).toDouble(); }
};

TEST_F(SettlementSums, PerCustomerAgreeWithDirectQueries) {
    const QList<CustomerSum> sums = SettlementStore(dm->ZQuery1).customerSums(Forwarder());
    ASSERT_EQ(sums.size(), 2);
    for (const CustomerSum& sum : sums) {
        SCOPED_TRACE(sum.CLCODE.toStdString());
        const QString of = kJanuary + QStringLiteral(" and CLCODE = '%1'").arg(sum.CLCODE);
        EXPECT_EQ(sum.count, scalar("Select count(*)" + of).toLongLong());
        EXPECT_DOUBLE_EQ(sum.TRANS_AMT, number("Select sum(TRANS_AMT)" + of));
        EXPECT_DOUBLE_EQ(sum.COMM_AMT, number("Select sum(COMM_AMT)" + of));
        EXPECT_DOUBLE_EQ(sum.postpaid,
                         number("Select sum(TRANS_AMT + COMM_AMT)" + of + " and ACC_TYPE = '001'"));
        EXPECT_DOUBLE_EQ(sum.prepaid + sum.postpaid, sum.TRANS_AMT + sum.COMM_AMT);
        EXPECT_EQ(sum.receiptsOut,
                  scalar("Select count(*)" + of +
                         " and STATUS = '90' and ACC_TYPE = '001' and RECEIVE_YN = 'N'")
                      .toLongLong());
    }
    EXPECT_EQ(sums[0].CLNAME, "한빛물류");
    // D01, D02, D03: the deleted D08 and February's D07 do not count.
    EXPECT_EQ(sums[0].count, 3);
    // D04 and D06 (its last second): the cancelled D05 does not count.
    EXPECT_EQ(sums[1].count, 2);
    const CustomerSum total = TotalOf(sums);
    EXPECT_EQ(total.count, scalar("Select count(*)" + kJanuary).toLongLong());
    EXPECT_DOUBLE_EQ(total.TRANS_AMT, number("Select sum(TRANS_AMT)" + kJanuary));
    EXPECT_DOUBLE_EQ(total.prepaid + total.postpaid, total.TRANS_AMT + total.COMM_AMT);
    EXPECT_EQ(total.receiptsOut, 1); // D02
}

TEST_F(SettlementSums, PerOwnerAgreeWithDirectQueries) {
    const QList<OwnerSum> sums = SettlementStore(dm->ZQuery1).ownerSums(Forwarder());
    // The dispatch without an owner (D06) is a group of its own, first.
    ASSERT_EQ(sums.size(), 3);
    EXPECT_EQ(sums[0].DRV_CLCODE, "");
    EXPECT_EQ(sums[0].count, 1);
    for (const OwnerSum& sum : sums.mid(1)) {
        SCOPED_TRACE(sum.DRV_CLCODE.toStdString());
        const QString of = kJanuary + QStringLiteral(" and DRV_CLCODE = '%1'").arg(sum.DRV_CLCODE);
        EXPECT_EQ(sum.count, scalar("Select count(*)" + of).toLongLong());
        EXPECT_DOUBLE_EQ(sum.TRE_AMT, number("Select sum(TRE_AMT)" + of));
    }
    EXPECT_EQ(sums[1].DRV_NAME, "김차주");
    const OwnerSum total = TotalOf(sums);
    EXPECT_EQ(total.count, scalar("Select count(*)" + kJanuary).toLongLong());
    EXPECT_DOUBLE_EQ(total.TRE_AMT, number("Select sum(TRE_AMT)" + kJanuary));
}

TEST_F(SettlementSums, TheDispatchesOfAGroupAddUpToItsSums) {
    SettlementStore store(dm->ZQuery1);
    for (const CustomerSum& sum : store.customerSums(Forwarder())) {
        const QList<SettledDispatch> rows = store.customerDispatches(Forwarder(), sum.CLCODE);
        EXPECT_EQ(rows.size(), sum.count);
        double charged = 0;
        for (const SettledDispatch& row : rows)
            charged += row.charged();
        EXPECT_DOUBLE_EQ(charged, sum.TRANS_AMT + sum.COMM_AMT);
    }
    const QList<SettledDispatch> unowned = store.ownerDispatches(Forwarder(), QString());
    ASSERT_EQ(unowned.size(), 1);
    EXPECT_EQ(unowned[0].DPID, "D06");
    const QList<SettledDispatch> first = store.customerDispatches(Forwarder(), "SC01");
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first[0].DPID, "D01");
    EXPECT_EQ(first[0].CLNAME, "한빛물류");
    EXPECT_EQ(first[0].DRV_NAME, "김차주");
    EXPECT_EQ(first[0].CLSAUPNO, "123-45-67890");
}

// A shipper sees the transports of its own orders only, whichever forwarder company made them.
TEST_F(SettlementSums, AShipperSeesOnlyItsOwnOrdersTransports) {
    SettlementStore store(dm->ZQuery1);
    const struct {
        QString shipper;
        QStringList dispatches;
    } cases[] = {
        {kShipper, {"D01", "D02", "D06"}},
        {kOtherShipper, {"D03", "D04", "D09"}},
        {"C999999999", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shipper.toStdString());
        QStringList seen;
        qint64 counted = 0;
        for (const CustomerSum& sum : store.customerSums(Shipper(c.shipper))) {
            counted += sum.count;
            for (const SettledDispatch& row :
                 store.customerDispatches(Shipper(c.shipper), sum.CLCODE))
                seen.append(row.DPID);
        }
        seen.sort();
        EXPECT_EQ(seen, c.dispatches);
        EXPECT_EQ(counted, c.dispatches.size());
    }
}

// A shipper's view let through what belongs to no shipper or to another: a dispatch without a
// truck, a truck without an order, an order without a shipper, another shipper's dispatch
// without a billing customer; and a shipper whose code is empty was taken for forwarder staff.
TEST_F(SettlementSums, NoShipperSeesTransportsOfAnotherOrOfNoOrder) {
    for (const SettlementRow& row : {
             SettlementRow{"D10", "2027-01-06 09:00:00", "90", "002", "", "SD01", 1000, 100, "N",
                           "C000000202"},
             SettlementRow{"D11", "2027-01-07 09:00:00", "90", "002", "", "SD01", 1000, 100, "N",
                           "C000000101"},
             SettlementRow{"D12", "2027-01-08 09:00:00", "90", "002", "", "SD02", 1000, 100, "N",
                           "C000000101"},
             SettlementRow{"D13", "2027-01-09 09:00:00", "90", "002", "", "SD02", 1000, 100, "N",
                           ""},
         })
        addDispatch(row);
    execute("Update SH_DISPATCH set TRECODE = NULL Where DPID = 'D11'");
    execute("Update SH_TREINFO set SHCODE = '' Where TRECODE = 'TD12'");

    SettlementStore store(dm->ZQuery1);
    // Every dispatch a scope shows, through the customers' groups and through the owners'.
    const auto seen = [&store](const SettlementScope& scope) {
        QStringList byCustomer;
        for (const CustomerSum& sum : store.customerSums(scope))
            for (const SettledDispatch& row : store.customerDispatches(scope, sum.CLCODE))
                byCustomer.append(row.DPID);
        QStringList byOwner;
        for (const OwnerSum& sum : store.ownerSums(scope))
            for (const SettledDispatch& row : store.ownerDispatches(scope, sum.DRV_CLCODE))
                byOwner.append(row.DPID);
        byCustomer.sort();
        byOwner.sort();
        EXPECT_EQ(byCustomer, byOwner);
        return byCustomer;
    };
    const struct {
        const char* who;
        SettlementScope scope;
        QStringList dispatches;
    } cases[] = {
        {"the shipper", Shipper(kShipper), {"D01", "D02", "D06"}},
        {"the other shipper", Shipper(kOtherShipper), {"D03", "D04", "D09", "D10"}},
        {"a shipper without a code", Shipper(QString()), {}},
        {"forwarder staff",
         Forwarder(),
         {"D01", "D02", "D03", "D04", "D06", "D10", "D11", "D12", "D13"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        EXPECT_EQ(seen(c.scope), c.dispatches);
    }
}

TEST(Vat, TenPercentWithTheWonBelowDropped) {
    const struct {
        qint64 supply;
        qint64 vat;
    } cases[] = {
        {0, 0},
        {1, 0},
        {9, 0},
        {10, 1},
        {19, 1},
        {99'999, 9'999},
        {100'000, 10'000},
        {100'009, 10'000},
        {2'147'483'647, 214'748'364},
        {-15, -1},
        {-10, -1},
        {-9, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.supply);
        EXPECT_EQ(VatOf(c.supply), c.vat);
    }
}

TEST(Vat, StoredAmountsCountInWholeWon) {
    const struct {
        double stored;
        InvoiceAmounts line;
    } cases[] = {
        {80'001, {80'001, 8'000, 88'001}},
        {999.9999999, {1'000, 100, 1'100}}, // a sum of decimals just below
        {1'000.5, {1'000, 100, 1'100}},
        {0.3 + 0.6 + 0.1, {1, 0, 1}},
        {109.99, {109, 10, 119}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(InvoiceAmountsOf(c.stored), c.line);
    }
}

} // namespace
