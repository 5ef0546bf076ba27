#include "cargo/journal_store.h"

#include "core/query.h"
#include "platform/failure.h"

const std::array<const char*, JournalRow::TextCount> JournalRow::TextFields = {
    "DISPATCH_DATE", "CAR_NO", "DRV_TEL", "CLNAME", "FINISH_DATE", "DPID"};

QString JournalRow::fieldText(QStringView field) const {
    for (int which = 0; which < TextCount; ++which)
        if (field.compare(QLatin1String(TextFields[static_cast<size_t>(which)]),
                          Qt::CaseInsensitive) == 0)
            return value(static_cast<Text>(which));
    return order.fieldText(field);
}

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

int JournalStore::search(const OrderSearch& search, const RowReceiver& row) {
    return During(QStringLiteral("배차일보 읽기"), [&] {
        query_.SetSQL(kSearch);
        OrderStore::AddFilters(query_, search);
        query_.AddLine(kOrdering);
        query_.Open();
        ListedOrderReader orders(query_);
        std::array<int, JournalRow::TextCount> fields;
        for (size_t which = 0; which < fields.size(); ++which)
            fields[which] = query_.FieldIndex(QString::fromLatin1(JournalRow::TextFields[which]));
        PackedTextsWriter writer;
        int rows = 0;
        query_.ForEachRow([&] {
            JournalRow journal;
            journal.order = orders.read(query_);
            for (const int field : fields)
                writer.add([&](QString& text) { query_.Field(field).AppendTo(text); });
            journal.texts = writer.take();
            journal.dispatchedAt = MomentKey(journal.text(JournalRow::DispatchTime));
            journal.finishedAt = MomentKey(journal.text(JournalRow::FinishTime));
            row(std::move(journal));
            ++rows;
        });
        query_.Close();
        return rows;
    });
}
