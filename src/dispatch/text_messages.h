#pragma once

#include "core/sql_statement.h"

#include <QString>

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

    TextMessages(Query& query, QString senderNumber)
        : query_(query), sender_(std::move(senderNumber)) {}

    // SendTextMessage: hands the receivers as typed (also none) and the text to the routine;
    // splitting the numbers is the routine's work.
    void send(const QString& receivers, const QString& text, const QString& inputUser);

    // The invitation to install the owners' app ("차주APP 다운안내"): the operator's name, the
    // request, an empty line and the download link, joined by CR LF.
    static QString Invitation(const ServiceProfile& profile);

private:
    Query& query_;
    QString sender_;
};
