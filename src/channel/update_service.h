#pragma once

#include <QString>
#include <QStringList>

// What the update needs of the service profile SERVICE.INI (the updater reads it on its own,
// without the client's libraries).
struct UpdateServiceValues {
    QString WebHost;             // host[:port], or "https://host[:port]"
    QString UpdateSigningKey;    // base64 of the publisher's Ed25519 public key, or empty
    QStringList UpdateProtected; // names no update touches besides the fixed ones
    // "UpdateUnsigned=1": the service has chosen to take updates without a signing key.
    bool UpdateUnsigned = false;

    // True when updates are installed unchecked: no signing key, and unsigned updates chosen.
    bool updatesUnchecked() const;
};

// What the updater's window, its settings dialog and the client's start tell when updates are
// installed unchecked.
QString UnsignedUpdatesWarning();

// Reads SERVICE.INI (section SERVICE, UTF-8). Throws Failure when it is missing or unreadable.
UpdateServiceValues ReadUpdateServiceValues(const QString& serviceIniPath);

// A web address on the web host: "http://" + host + path for a plain host[:port]; the host as
// given when it names "https://" or "http://" itself (trailing "/" dropped).
QString WebHostUrl(const QString& webHost, const QString& path);
