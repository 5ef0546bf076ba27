#pragma once

#include "cargo/order_store.h"
#include "service_fixture.h"
#include "settlement/settlement_store.h"
#include "test_orders.h"

// One dispatch of the fixture.
struct SettlementRow {
    const char* dpid;
    const char* dispatched; // DISPATCH_DATE
    const char* status;
    const char* accType;
    const char* clcode;
    const char* owner; // DRV_CLCODE; null: none
    double trans;
    double comm;
    const char* received;
    const char* shipper;
    const char* suCode = "";
    const char* deleted = "N";
};

// The embedded demo store (or the test program's PostgreSQL) with the dispatches of two months
// for two billing customers and two truck owners, of two shippers' orders, in every state and
// payment method; one cancelled, one deleted, one of another forwarder company.
class SettlementFixture : public ServiceFixture {
protected:
    static inline const QString kShipper = QStringLiteral("C000000101");
    static inline const QString kOtherShipper = QStringLiteral("C000000202");

    static constexpr SettlementRow kRows[] = {
        {"D01", "2027-01-05 09:00:00", "90", "001", "SC01", "SD01", 100000, 10000, "Y",
         "C000000101"},
        {"D02", "2027-01-10 10:00:00", "90", "001", "SC01", "SD02", 200000, 15000, "N",
         "C000000101"},
        {"D03", "2027-01-15 11:00:00", "60", "002", "SC01", "SD01", 50000, 5000, "N", "C000000202"},
        {"D04", "2027-01-20 12:00:00", "90", "002", "SC02", "SD02", 80001, 0, "N", "C000000202"},
        {"D05", "2027-01-25 13:00:00", "99", "002", "SC02", "SD01", 999, 99, "N", "C000000101"},
        {"D06", "2027-01-31 23:59:59", "50", "001", "SC02", nullptr, 70000, 7000, "N",
         "C000000101"},
        {"D07", "2027-02-01 00:00:00", "90", "002", "SC01", "SD01", 30000, 3000, "N", "C000000101"},
        {"D08", "2027-01-12 08:00:00", "90", "002", "SC01", "SD01", 40000, 4000, "N", "C000000101",
         "", "Y"},
        {"D09", "2027-01-13 08:00:00", "90", "002", "SC02", "SD02", 12345, 0, "Y", "C000000202",
         "OTHER"},
    };

    void SetUp() override {
        ServiceFixture::SetUp();
        execute("Delete From SH_KUVDSALE");
        execute("Delete From SH_TREINFO");
        execute("Delete From SH_DISPATCH");
        for (const auto& [code, name, car] :
             {std::tuple{"SC01", "한빛물류", ""}, std::tuple{"SC02", "대성상사", ""},
              std::tuple{"SD01", "김차주", "서울12가3456"},
              std::tuple{"SD02", "이차주", "경기34나5678"}})
            execute(QStringLiteral("Insert into CLIENT (CLCODE, CLNAME, CLCAR_NUMBER, CLSAUPNO) "
                                   "Values ('%1', '%2', '%3', '123-45-67890')")
                        .arg(code, name, car));
        for (const SettlementRow& row : kRows)
            addDispatch(row);
    }

    // The dispatch of a truck posted from an order of its shipper.
    void addDispatch(const SettlementRow& row) {
        OrderStore(dm->ZQuery1).insert(TestOrder("2027-01-01", "배차중", row.shipper));
        const qint64 order = lastOrder();
        const QString truck = QStringLiteral("T") + QLatin1String(row.dpid);
        execute(QStringLiteral("Insert into SH_TREINFO (TRECODE, SHCODE) Values ('%1', '%2')")
                    .arg(truck)
                    .arg(order));
        Query insert(dm->KUVCRMDB);
        insert.AddLine(
            "Insert into SH_DISPATCH (DPID, SUCODE, CLCODE, DRV_CLCODE, TRECODE, STATUS,");
        insert.AddLine(
            " DISPATCH_DATE, ACC_TYPE, TRANS_AMT, COMM_AMT, TRE_AMT, RECEIVE_YN, TAX_YN,");
        insert.AddLine(" TAX_NO, DEL_YN, CUST_NAME, CAR_NO, START_POI, END_POI)");
        insert.AddLine(" Values (:DPID, :SUCODE, :CLCODE, :DRV, :TRECODE, :STATUS, :DAY, :ACC,");
        insert.AddLine(" :TRANS, :COMM, :TRE, :RECEIVED, 'N', '', :DEL, '한빛물산', :CAR,");
        insert.AddLine(" '서울 강서구', '부산 강서구')");
        insert.SetString("DPID", row.dpid);
        insert.SetString("SUCODE", row.suCode);
        insert.SetString("CLCODE", row.clcode);
        if (row.owner)
            insert.SetString("DRV", row.owner);
        else
            insert.SetString("DRV", QString()); // bound empty, made NULL below
        insert.SetString("TRECODE", truck);
        insert.SetString("STATUS", row.status);
        insert.SetString("DAY", row.dispatched);
        insert.SetString("ACC", row.accType);
        insert.SetFloat("TRANS", row.trans);
        insert.SetFloat("COMM", row.comm);
        insert.SetFloat("TRE", row.trans);
        insert.SetString("RECEIVED", row.received);
        insert.SetString("DEL", row.deleted);
        insert.SetString("CAR", row.owner ? QStringLiteral("서울12가3456") : QString());
        insert.ExecSQL();
        if (!row.owner)
            execute(QStringLiteral("Update SH_DISPATCH set DRV_CLCODE = NULL Where DPID = '%1'")
                        .arg(row.dpid));
    }

    // Forwarder staff (the session's SuCode is empty) and a shipper, for January 2027.
    static SettlementScope Forwarder() {
        return SettlementScope::Month(QDate(2027, 1, 17), std::nullopt, QString());
    }
    static SettlementScope Shipper(const QString& code) {
        return SettlementScope::Month(QDate(2027, 1, 17), code, QString());
    }

    QString field(const QString& dpid, const QString& column) {
        return scalar(
            QStringLiteral("Select %1 From SH_DISPATCH Where DPID = '%2'").arg(column, dpid));
    }
};
