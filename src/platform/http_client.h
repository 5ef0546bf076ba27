#pragma once

#include <QByteArray>
#include <QString>

// One blocking HTTP GET. Answers the body of a 2xx answer; throws Failure with the
// transfer's or the server's message ("HTTP/1.1 404 Not Found") otherwise. While it waits it
// keeps the application's windows painted.
QByteArray HttpGet(const QString& url);
