#include "notices/account_page.h"

#include "core/service_profile.h"

QUrl AccountLoginUrl(const ServiceProfile& profile, const QString& userId,
                     const QString& password) {
    const QByteArray address = profile.webUrl(QStringLiteral("/login_dorvel2_ok.php")).toUtf8() +
                               "?u_id=" + QUrl::toPercentEncoding(userId) +
                               "&u_pw=" + QUrl::toPercentEncoding(password);
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}
