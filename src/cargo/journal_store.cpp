#include "cargo/journal_store.h"

#include "core/query.h"
#include "platform/failure.h"

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;

const OrderListColumn kJournalColumns[] = {
    {"ZEVNUM", "순번", 50},
    {"WSD_DATE", "상차일자", 80},
    {"WSD_STATE", "상태", 60},
    {"DISPATCH_DATE", "처리시간", 140},
    {"CU_NAME", "발주처(화주)", 100},
    {"WSD_LoadArea", "상차지", 180, kLeft, "WSD_LoadArea2", CargoOrder::Place},
    {"WSD_QuitArea", "하차지", 180, kLeft, "WSD_QuitArea2", CargoOrder::Place},
    {"SU_NAME", "주선사상호", 100},
    {"SU_TEL", "주선사연락처", 100},
    {"CAR_NO", "차량번호", 100},
    {"DRV_TEL", "연락처", 100},
    {"CLNAME", "차주", 70},
    {"WSD_AMT", "화주운임", 80, Qt::AlignRight | Qt::AlignVCenter, nullptr, nullptr, true},
    {"WSD_AccType", "지불방식", 70},
    {"WSD_TonQty", "차량", 60},
    {"WSD_CarType", "차종", 70},
    {"FINISH_DATE", "도착", 140},
    {"WSD_Weight", "중량", 50},
    {"WSD_Gubun", "독차/혼적", 80, Qt::AlignCenter, "WSD_Width", CargoOrder::LoadKind},
    {"WSD_Gubun2", "화물정보", 220, kLeft, "WSD_BIGO", CargoOrder::CargoText},
    // The dispatch of the row, for the commands that act on it.
    {"DPID", "배차번호", 120, Qt::AlignCenter, nullptr, nullptr, false, false},
};

} // namespace

// The truck record joins only when a live dispatch carries it, so that a truck posted again
// after its dispatch was cancelled adds no empty row beside the one with the live dispatch.
// The vehicle owner's row fills in the car number and telephone a dispatch was written without.
const SqlStatement JournalStore::kSearch{
    QStringLiteral("journal_search"),
    {QStringLiteral("Select * From ("),
     QStringLiteral(" Select o.ZEVNUM, o.CU_CODE, o.WSD_DATE, o.WSD_STATE, d.DISPATCH_DATE,"),
     QStringLiteral("        o.CU_NAME, o.WSD_LoadArea, o.WSD_LoadArea2, o.WSD_QuitArea,"),
     QStringLiteral("        o.WSD_QuitArea2, o.SU_NAME, o.SU_TEL,"),
     QStringLiteral("        COALESCE(NULLIF(d.CAR_NO, ''), c.CLCAR_NUMBER) as CAR_NO,"),
     QStringLiteral("        COALESCE(NULLIF(d.DRV_TEL, ''), c.CLPHONE) as DRV_TEL,"),
     QStringLiteral("        c.CLNAME, o.WSD_AMT, o.WSD_AccType, o.WSD_TonQty, o.WSD_CarType,"),
     QStringLiteral("        d.FINISH_DATE, o.WSD_Weight, o.WSD_Gubun, o.WSD_Width, o.WSD_Gubun2,"),
     QStringLiteral("        o.WSD_BIGO, d.DPID"),
     QStringLiteral("   From SH_KUVDSALE o"),
     QStringLiteral("   Left outer join SH_TREINFO t"),
     QStringLiteral("     on t.SHCODE = CAST(o.ZEVNUM AS VARCHAR(100))"),
     QStringLiteral("    and exists (Select 1 From SH_DISPATCH x Where x.TRECODE = t.TRECODE"),
     QStringLiteral("                   and x.STATUS <> '99' and x.DEL_YN = 'N')"),
     QStringLiteral("   Left outer join SH_DISPATCH d"),
     QStringLiteral("     on d.TRECODE = t.TRECODE and d.STATUS <> '99' and d.DEL_YN = 'N'"),
     QStringLiteral("   Left outer join CLIENT c on c.CLCODE = d.DRV_CLCODE"),
     QStringLiteral("  Where o.CU_CODE = :CU_CODE"),
     QStringLiteral("    and o.WSD_DATE >= :WSD_DATE1"),
     QStringLiteral("    and o.WSD_DATE <= :WSD_DATE2"),
     QStringLiteral(") J"),
     QStringLiteral("Where 1 = 1")}};

const QString JournalStore::kOrdering = QStringLiteral(" Order By WSD_DATE, ZEVNUM, DPID");

const OrderList& JournalStore::List() {
    static const OrderList list(kJournalColumns);
    return list;
}

int JournalStore::search(const OrderSearch& search, const OrderList::RowReceiver& row) {
    return During(QStringLiteral("배차일보 읽기"), [&] {
        query_.SetSQL(kSearch);
        OrderStore::AddFilters(query_, search);
        query_.AddLine(kOrdering);
        query_.Open();
        return List().read(query_, row);
    });
}
