#pragma once

#include "core/session_context.h"
#include "dispatch_fixture.h"
#include "layout/layout_columns.h"

// The embedded demo store without cargo orders, truck records, dispatches or fixed vehicles;
// truck records and dispatches are added directly.
class SearchFixture : public DispatchFixture {
public:
    // Layout columns of the given fields (and storage types), as a grid build leaves them.
    static LayoutColumns Columns(const QStringList& fields, const QStringList& types = {}) {
        LayoutColumns columns;
        columns.FieldNames = fields;
        columns.DataTypes = types;
        while (columns.DataTypes.size() < fields.size())
            columns.DataTypes.append(QString());
        columns.LastIndex = static_cast<int>(fields.size()) - 1;
        return columns;
    }

protected:
    void SetUp() override {
        DispatchFixture::SetUp();
        SessionContext::instance() = SessionContext();
        SessionContext::instance().CustomerId = "dispatcher1";
        execute("Delete From SH_DISPATCH");
        execute("Delete From USER_RELATION");
        execute("Delete From SMS_OUTBOX");
    }

    // A waiting truck ("20", active) of owner 0000114640 (박기사) that waits in 서울 and goes
    // to 부산: 카고 5톤, 지게차, 지금 / 당착, 독차, 100000, posted from no order; `assignments`
    // change it.
    void addTruck(const QString& trecode, const QString& assignments = QString()) {
        execute(QStringLiteral(
                    "Insert into SH_TREINFO (TRECODE, CLCODE, STATUS, ACTIVE_YN, DEL_YN, "
                    "ACTIVE_DATE, AMOUNT, START_POI, END_POI, TRK_TYPE, TRK_TON, TR_METHOD, "
                    "START_TYPE, END_TYPE, MIX_TYPE, SHCODE) Values ('%1', '0000114640', '20', "
                    "'Y', 'N', '2026-12-13 10:00:00', 100000, '서울 강서구', '부산 강서구', "
                    "'001', '005', '001', '001', '004', '001', '')")
                    .arg(trecode));
        if (!assignments.isEmpty())
            execute(QStringLiteral("Update SH_TREINFO set %1 Where TRECODE = '%2'")
                        .arg(assignments, trecode));
    }

    // A dispatch in "50" of the empty company at `stamp`; `assignments` change it.
    void addDispatch(const QString& dpid, const QString& stamp,
                     const QString& assignments = QString()) {
        execute(QStringLiteral("Insert into SH_DISPATCH (DPID, SUCODE, CLCODE, DRV_CLCODE, "
                               "TRECODE, STATUS, DISPATCH_DATE, WS_NEWDATE, CAR_NO, DRV_TEL, "
                               "TRANS_AMT, COMM_AMT, START_PIC_TITLE, START_PIC_NAME, "
                               "START_PIC_TEL, END_PIC_NAME, END_PIC_TEL, TRANS_INFO) Values "
                               "('%1', '', 'C000000101', '0000114640', 'T1', '50', '%2', '%2', "
                               "'경기91사5678', '010-3000-2000', 150000, 5000, '한빛물산', "
                               "'최과장', '02-1234-5679', '정대리', '02-1234-5680', '파레트')")
                    .arg(dpid, stamp));
        if (!assignments.isEmpty())
            execute(QStringLiteral("Update SH_DISPATCH set %1 Where DPID = '%2'")
                        .arg(assignments, dpid));
    }

    void keepFixed(const QString& ownerCode) {
        execute(QStringLiteral("Insert into USER_RELATION (SUCODE, USERNO, RELATION, REF_CODE) "
                               "Values ('', '', '001', '%1')")
                    .arg(ownerCode));
    }
};
