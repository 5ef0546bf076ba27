#include "dispatch/dispatch_record.h"

#include "cargo/dispatch_paper_record.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const RecordField<DispatchRecord> kFields[] = {
    {"ZEVNUM", &DispatchRecord::ZEVNUM},
    {"DPID", &DispatchRecord::DPID},
    {"SUCODE", &DispatchRecord::SUCODE},
    {"CLCODE", &DispatchRecord::CLCODE},
    {"CUST_NAME", &DispatchRecord::CUST_NAME},
    {"DRV_CLCODE", &DispatchRecord::DRV_CLCODE},
    {"TRECODE", &DispatchRecord::TRECODE},
    {"STATUS", &DispatchRecord::STATUS},
    {"DISPATCH_TYPE", &DispatchRecord::DISPATCH_TYPE},
    {"START_POI", &DispatchRecord::START_POI},
    {"END_POI", &DispatchRecord::END_POI},
    {"TRANS_INFO", &DispatchRecord::TRANS_INFO},
    {"DISPATCH_DATE", &DispatchRecord::DISPATCH_DATE},
    {"FINISH_DATE", &DispatchRecord::FINISH_DATE},
    {"CAR_NO", &DispatchRecord::CAR_NO},
    {"DRV_TEL", &DispatchRecord::DRV_TEL},
    {"ACC_TYPE", &DispatchRecord::ACC_TYPE},
    {"TRANS_AMT", &DispatchRecord::TRANS_AMT},
    {"COMM_AMT", &DispatchRecord::COMM_AMT},
    {"TRE_AMT", &DispatchRecord::TRE_AMT},
    {"RECEIVE_YN", &DispatchRecord::RECEIVE_YN},
    {"RECEIVE_DATE", &DispatchRecord::RECEIVE_DATE},
    {"TAX_NO", &DispatchRecord::TAX_NO},
    {"TAX_YN", &DispatchRecord::TAX_YN},
    {"TAX_DATE", &DispatchRecord::TAX_DATE},
    {"TRY_DATE", &DispatchRecord::TRY_DATE},
    {"CONFIRM_DATE", &DispatchRecord::CONFIRM_DATE},
    {"CANCEL_DATE", &DispatchRecord::CANCEL_DATE},
    {"START_DATE", &DispatchRecord::START_DATE},
    {"PAUSE_DATE", &DispatchRecord::PAUSE_DATE},
    {"DEL_YN", &DispatchRecord::DEL_YN},
    {"WS_NEWDATE", &DispatchRecord::WS_NEWDATE},
    {"WS_EDTDATE", &DispatchRecord::WS_EDTDATE},
    {"WS_NEWUSER", &DispatchRecord::WS_NEWUSER},
    {"WS_EDTUSER", &DispatchRecord::WS_EDTUSER},
    {"START_PIC_TITLE", &DispatchRecord::START_PIC_TITLE},
    {"START_PIC_NAME", &DispatchRecord::START_PIC_NAME},
    {"START_PIC_TEL", &DispatchRecord::START_PIC_TEL},
    {"START_PIC_ADDRESS", &DispatchRecord::START_PIC_ADDRESS},
    {"END_PIC_TITLE", &DispatchRecord::END_PIC_TITLE},
    {"END_PIC_NAME", &DispatchRecord::END_PIC_NAME},
    {"END_PIC_TEL", &DispatchRecord::END_PIC_TEL},
    {"END_PIC_ADDRESS", &DispatchRecord::END_PIC_ADDRESS},
    {"DRV_CONFIRM_DATE", &DispatchRecord::DRV_CONFIRM_DATE},
    {"BIGO", &DispatchRecord::BIGO},
    {"RESPON_YN", &DispatchRecord::RESPON_YN},
    {"ETC_DATA", &DispatchRecord::ETC_DATA},
    {"USERNAME", &DispatchRecord::USERNAME},
};

// A text as a JSON string literal, quotes included.
QString JsonString(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // "[" + literal + "]"
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

QString DispatchRecord::StateName(const QString& code) {
    return DispatchStateName(code);
}

std::span<const RecordField<DispatchRecord>> DispatchRecord::Fields() {
    return kFields;
}

std::span<const RecordField<DispatchRecord>> DispatchRecord::InsertFields() {
    return std::span<const RecordField<DispatchRecord>>(kFields).subspan(1);
}

QString DispatchRecord::EtcData(const DispatchRecord& record) {
    const std::pair<const char*, const QString*> members[] = {
        {"START_PIC_TITLE", &record.START_PIC_TITLE},
        {"START_PIC_NAME", &record.START_PIC_NAME},
        {"START_PIC_TEL", &record.START_PIC_TEL},
        {"START_PIC_ADDRESS", &record.START_PIC_ADDRESS},
        {"END_PIC_TITLE", &record.END_PIC_TITLE},
        {"END_PIC_NAME", &record.END_PIC_NAME},
        {"END_PIC_TEL", &record.END_PIC_TEL},
        {"END_PIC_ADDRESS", &record.END_PIC_ADDRESS},
        {"CUST_NAME", &record.CUST_NAME}};
    // Built member by member: a JSON object of Qt would sort the names.
    QString json = QStringLiteral("{");
    for (const auto& [name, value] : members) {
        if (json.size() > 1)
            json += u',';
        json += u'"' + QLatin1String(name) + QStringLiteral("\":") + JsonString(*value);
    }
    return json + u'}';
}
