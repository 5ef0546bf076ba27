#pragma once

#include "platform/curl_transfer.h"

#include <QByteArray>
#include <QString>
#include <chrono>

// What one GET may take of the web host: a host that sends too much, too slowly or nothing at
// all must not fill the memory or hold the caller for ever.
struct HttpLimits {
    // The body may hold at most this many bytes; a longer answer fails (before it is read when
    // the host declares its length).
    qint64 maxBodyBytes = 0;
    // The whole transfer, connecting included, ends by then.
    std::chrono::milliseconds total{0};
    // A transfer that moves fewer than `lowSpeedBytesPerSecond` for `lowSpeedTime` on end fails.
    long lowSpeedBytesPerSecond = 1;
    std::chrono::seconds lowSpeedTime{30};
};

// One blocking HTTP GET within `limits`, stopped at once when `cancelled` says so. Answers the body
// of a 2xx answer; throws Failure with a Korean message naming the address (and the server's status
// line, "HTTP/1.1 404 Not Found", or the reason in Korean after it) otherwise; TransferTooLarge for
// a body over the limit. While it waits it keeps the application's windows painted.
QByteArray HttpGet(const QString& url, const HttpLimits& limits);
QByteArray HttpGet(const QString& url, const HttpLimits& limits,
                   const TransferCancelled& cancelled);

// The same GET over a socket of its own, without libcurl, for a small file on a plain-HTTP web
// host: loading libcurl with its TLS, Kerberos and LDAP libraries costs some 20 ms of processor
// time, which the client's start cannot spare for the few digits of a version file. It asks in
// HTTP/1.0 (the answer ends with the connection; no redirect is followed) and keeps `limits` as
// HttpGet does, the slow-speed rule counted over whole periods of `lowSpeedTime`. Only for
// addresses that DirectHttpGetServes.
QByteArray DirectHttpGet(const QString& url, const HttpLimits& limits);

// Whether DirectHttpGet can take `url`: plain http without user or password, and no proxy named
// in the environment (libcurl would go through it; DirectHttpGet does not).
bool DirectHttpGetServes(const QString& url);
