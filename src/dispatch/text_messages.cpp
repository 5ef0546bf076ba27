#include "dispatch/text_messages.h"

#include "core/query.h"
#include "core/service_profile.h"
#include "platform/failure.h"

const SqlStatement TextMessages::kSend{
    QStringLiteral("send_text_message"),
    {QStringLiteral(" EXEC SMS_SEND_MULTI :smsSendNo, :smsRecvNo, :sendText, :inputUser ")}};

void TextMessages::send(const QString& receivers, const QString& text, const QString& inputUser) {
    During(QStringLiteral("문자 발송"), [&] {
        query_.SetSQL(kSend);
        query_.SetString(QStringLiteral("smsSendNo"), sender_);
        query_.SetString(QStringLiteral("smsRecvNo"), receivers);
        query_.SetString(QStringLiteral("sendText"), text);
        query_.SetString(QStringLiteral("inputUser"), inputUser);
        query_.ExecSQL();
    });
}

QString TextMessages::Invitation(const ServiceProfile& profile) {
    return profile.OperatorName + QStringLiteral("\r\n") + InvitationLine +
           QStringLiteral("\r\n\r\n") + profile.AppLink;
}
