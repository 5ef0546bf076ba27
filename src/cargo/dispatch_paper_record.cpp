#include "cargo/dispatch_paper_record.h"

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

const RecordField<DispatchOnPaper> kFields[] = {
    {"DPID", &DispatchOnPaper::DPID},
    {"DISPATCH_DATE", &DispatchOnPaper::DISPATCH_DATE},
    {"STATUS", &DispatchOnPaper::STATUS},
    {"CUST_NAME", &DispatchOnPaper::CUST_NAME},
    {"START_POI", &DispatchOnPaper::START_POI},
    {"START_PIC_TITLE", &DispatchOnPaper::START_PIC_TITLE},
    {"START_PIC_NAME", &DispatchOnPaper::START_PIC_NAME},
    {"START_PIC_TEL", &DispatchOnPaper::START_PIC_TEL},
    {"START_PIC_ADDRESS", &DispatchOnPaper::START_PIC_ADDRESS},
    {"END_POI", &DispatchOnPaper::END_POI},
    {"END_PIC_TITLE", &DispatchOnPaper::END_PIC_TITLE},
    {"END_PIC_NAME", &DispatchOnPaper::END_PIC_NAME},
    {"END_PIC_TEL", &DispatchOnPaper::END_PIC_TEL},
    {"END_PIC_ADDRESS", &DispatchOnPaper::END_PIC_ADDRESS},
    {"CAR_NO", &DispatchOnPaper::CAR_NO},
    {"DRV_TEL", &DispatchOnPaper::DRV_TEL},
    {"TRANS_INFO", &DispatchOnPaper::TRANS_INFO},
    {"TRANS_AMT", &DispatchOnPaper::TRANS_AMT},
    {"ACC_TYPE", &DispatchOnPaper::ACC_TYPE},
    {"BIGO", &DispatchOnPaper::BIGO},
};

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

QString DispatchStateName(const QString& code) {
    static const std::pair<QLatin1StringView, const char*> kNames[] = {
        {QLatin1StringView("20"), "배차협의"},
        {QLatin1StringView("50"), "배차확정"},
        {QLatin1StringView("60"), "운행시작"},
        {QLatin1StringView("90"), "운행완료"},
        {QLatin1StringView("99"), "배차취소"}};
    for (const auto& [state, name] : kNames)
        if (code == state)
            return QString::fromUtf8(name);
    return code;
}

std::span<const RecordField<DispatchOnPaper>> DispatchOnPaper::Fields() {
    return kFields;
}

QString DispatchPaperRecord::paymentName() const {
    if (dispatch.ACC_TYPE == QLatin1String("001"))
        return QStringLiteral("후불(인수증)");
    if (dispatch.ACC_TYPE == QLatin1String("002"))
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
            ReadFields(query_, record.dispatch, DispatchOnPaper::Fields());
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
