#pragma once

#include "core/sql_statement.h"

#include <QString>
#include <QStringList>

class Query;
struct ServiceProfile;

// Text messages to mobile phones through the server routine SMS_SEND_MULTI, on the query it is
// given (the data module's R_QUERY3).
class TextMessages {
public:
    // Sender (the service's number), receivers (comma-separated), text, input user.
    static const SqlStatement kSend;
    static inline const QString InvitationLine =
        QStringLiteral("아래 주소를 클릭하여 차주모바일APP 설치부탁드리겠습니다.");

    static inline const QString NoReceivers = QStringLiteral("수신번호를 입력해 주세요.");
    static inline const QString NoText = QStringLiteral("보낼 내용을 입력해 주세요.");

    // The receivers as typed, checked: numbers of digits and "-" with 10 or 11 digits,
    // separated by commas; blanks and line breaks around a number do not count.
    struct Receivers {
        QStringList numbers; // as typed, trimmed
        QString refusal;     // why they cannot be sent to, naming the number; empty when fine
    };
    static Receivers CheckReceivers(const QString& typed);
    // "문자 n건을 발송 대기열에 넣었습니다."
    static QString QueuedText(int messages);

    TextMessages(Query& query, QString senderNumber)
        : query_(query), sender_(std::move(senderNumber)) {}

    // SendTextMessage: hands the checked receivers, joined by commas, and the text to the
    // routine, which books one message per number.
    void send(const QStringList& receivers, const QString& text, const QString& inputUser);

    // The invitation to install the owners' app ("차주APP 다운안내"): the operator's name, the
    // request, an empty line and the download link, joined by CR LF.
    static QString Invitation(const ServiceProfile& profile);

private:
    Query& query_;
    QString sender_;
};
