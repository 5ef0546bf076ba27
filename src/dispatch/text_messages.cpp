/*
 * Turns what a user typed into a checked receiver list and queues one text for all of them with a
 * single call of a database routine. CheckReceivers comes first: its numbers are what send
 * expects, since send joins and passes on what it gets without checking again. The two wording
 * helpers touch no database.
 */
#include "dispatch/text_messages.h"

#include "core/query.h"
#include "core/service_profile.h"
#include "platform/failure.h"

#include <QRegularExpression>

const SqlStatement TextMessages::kSend{
    QStringLiteral("send_text_message"),
    {QStringLiteral(" EXEC SMS_SEND_MULTI :smsSendNo, :smsRecvNo, :sendText, :inputUser ")}};

TextMessages::Receivers TextMessages::CheckReceivers(const QString& typed) {
    // Allows only digits and hyphens; hyphens alone would match too, so the digit count below is
    // needed as well.
    static const QRegularExpression number(QStringLiteral("\\A[0-9-]+\\z"));
    Receivers receivers;
    if (typed.trimmed().isEmpty()) {
        receivers.refusal = NoReceivers;
        return receivers;
    }
    // Empty parts are kept, so a trailing comma as in "010-1234-5678," yields an empty receiver
    // and refuses the whole input.
    for (const QString& part : typed.split(u',')) {
        const QString receiver = part.trimmed();
        // Counted on a copy, so the number keeps its hyphens: "010-1234-5678" has 13 characters
        // but 11 digits.
        const qsizetype digits = QString(receiver).remove(u'-').size();
        if (!number.match(receiver).hasMatch() || digits < 10 || digits > 11) {
            receivers.refusal =
                QStringLiteral("수신번호 [%1]이(가) 올바르지 않습니다.\r휴대전화번호는 숫자와 "
                               "'-'로 10~11자리이며, 여러 번호는 쉼표(,)로 구분합니다.")
                    .arg(receiver);
            // Drops the numbers accepted so far, so a refusal never comes with a partial list.
            receivers.numbers.clear();
            return receivers;
        }
        receivers.numbers.append(receiver);
    }
    return receivers;
}

QString TextMessages::QueuedText(int messages) {
    return QStringLiteral("문자 %1건을 발송 대기열에 넣었습니다.").arg(messages);
}

void TextMessages::send(const QStringList& receivers, const QString& text,
                        const QString& inputUser) {
    During(QStringLiteral("문자 발송"), [&] {
        query_.SetSQL(kSend);
        query_.SetString(QStringLiteral("smsSendNo"), sender_);
        query_.SetString(QStringLiteral("smsRecvNo"), receivers.join(u','));
        query_.SetString(QStringLiteral("sendText"), text);
        query_.SetString(QStringLiteral("inputUser"), inputUser);
        query_.ExecSQL();
    });
}

QString TextMessages::Invitation(const ServiceProfile& profile) {
    return profile.OperatorName + QStringLiteral("\r\n") + InvitationLine +
           QStringLiteral("\r\n\r\n") + profile.AppLink;
}
