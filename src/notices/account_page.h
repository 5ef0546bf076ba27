#pragma once

#include <QUrl>

struct ServiceProfile;

// The web host's login address that opens a shipper's account page: "/login_dorvel2_ok.php"
// with the query keys "u_id" and "u_pw". Both values are percent-encoded (UTF-8), so that an
// "&", "=", "#", "+" or blank in them reaches the web site as typed.
QUrl AccountLoginUrl(const ServiceProfile& profile, const QString& userId, const QString& password);
