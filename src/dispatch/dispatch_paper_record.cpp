#include "dispatch/dispatch_paper_record.h"

#include "core/query.h"
#include "core/record_fields.h"
#include "platform/failure.h"

#include <QDateTime>

const SqlStatement DispatchPaperStore::kLoad{
    QStringLiteral("dispatch_paper"),
    {QStringLiteral(" Select a.*, "),
     QStringLiteral("        DBO.GET_CODEINFO('NAME','001', b.TRK_TYPE ) as TRK_TYPE_NM, "),
     QStringLiteral("        DBO.GET_CODEINFO('NAME','002', b.TRK_TON  ) as TRK_TON_NM, "),
     QStringLiteral("        DBO.GET_CODEINFO('NAME','003', b.TR_METHOD) as TR_METHOD_NM, "),
     QStringLiteral("        b.START_DTTM, b.END_DTTM, "),
     QStringLiteral("        c.CLNAME as OWNER_NAME, c.CLPHONE as OWNER_TEL, "),
     QStringLiteral("        c.CLSAUPNO as OWNER_SAUPNO, c.DRIVER_NM, "),
     QStringLiteral("        d.CLNAME as MCLNAME "), QStringLiteral("   From SH_DISPATCH a "),
     QStringLiteral("   Left outer join SH_TREINFO b "),
     QStringLiteral("     on a.TRECODE = b.TRECODE "),
     QStringLiteral("   Left outer join CLIENT c "),
     QStringLiteral("     on a.DRV_CLCODE = c.CLCODE "),
     QStringLiteral("   Left outer join CLIENT d "), QStringLiteral("     on a.CLCODE = d.CLCODE "),
     QStringLiteral("  Where a.DPID = :DPID ")}};

namespace {

// A truck record's time as a person reads it, "yyyy-MM-dd hh:mm": a posting writes it in the
// compact form "yyyyMMddhhmmss"; another text stays as it is.
QString ShownMoment(const QString& stored) {
    const QString text = stored.trimmed();
    for (const QString& form : {QStringLiteral("yyyyMMddHHmmss"), QStringLiteral("yyyyMMddHHmm")}) {
        if (text.size() != form.size())
            continue;
        const QDateTime moment = QDateTime::fromString(text, form);
        if (moment.isValid())
            return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    }
    return text;
}

} // namespace

QString DispatchPaperRecord::paymentName() const {
    if (dispatch.ACC_TYPE == DispatchRecord::PayOnReceipt)
        return QStringLiteral("후불(인수증)");
    if (dispatch.ACC_TYPE == DispatchRecord::PayOnDelivery)
        return QStringLiteral("선/착불");
    return dispatch.ACC_TYPE;
}

QList<DispatchPaperRecord> DispatchPaperStore::load(const QStringList& dpids) {
    QList<DispatchPaperRecord> records;
    records.reserve(dpids.size());
    for (const QString& dpid : dpids) {
        During(QStringLiteral("배차 %1 읽기").arg(dpid), [&] {
            query_.SetSQL(kLoad);
            query_.SetString(QStringLiteral("DPID"), dpid);
            query_.Open();
            if (query_.Eof()) {
                query_.Close();
                throw Failure(QStringLiteral(
                                  "배차 [%1]을(를) 찾을 수 없습니다.\r화면을 다시 조회해 주십시오.")
                                  .arg(dpid));
            }
            DispatchPaperRecord record;
            ReadFields(query_, record.dispatch, DispatchRecord::Fields());
            const auto text = [&](const char* field) {
                return query_.FieldByName(QString::fromLatin1(field)).AsString();
            };
            record.truckType = text("TRK_TYPE_NM");
            record.truckTonnage = text("TRK_TON_NM");
            record.loadingMethod = text("TR_METHOD_NM");
            record.loadingTime = ShownMoment(text("START_DTTM"));
            record.unloadingTime = ShownMoment(text("END_DTTM"));
            record.ownerName = text("OWNER_NAME");
            record.ownerTelephone = text("OWNER_TEL");
            record.ownerBusinessNumber = text("OWNER_SAUPNO");
            record.driverName = text("DRIVER_NM");
            record.customerName = text("MCLNAME");
            query_.Close();
            records.append(std::move(record));
        });
    }
    return records;
}
