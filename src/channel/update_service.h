#pragma once

#include <QString>
#include <QStringList>

// What the update needs of the service profile SERVICE.INI (the updater reads it on its own,
// without the client's libraries).
struct UpdateServiceValues {
    QString WebHost;             // host[:port], or "https://host[:port]"
    QString UpdateSigningKey;    // base64 of the publisher's Ed25519 public key, or empty
    QStringList UpdateProtected; // names no update touches besides the fixed ones
};

// Reads SERVICE.INI (section SERVICE, UTF-8). Throws Failure when it is missing or unreadable.
UpdateServiceValues ReadUpdateServiceValues(const QString& serviceIniPath);

// A web address on the web host: "http://" + host + path for a plain host[:port]; the host as
// given when it names "https://" or "http://" itself (trailing "/" dropped).
QString WebHostUrl(const QString& webHost, const QString& path);
