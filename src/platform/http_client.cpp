#include "platform/http_client.h"

#include "platform/curl_transfer.h"
#include "platform/failure.h"

#include <QList>
#include <curl/curl.h>
#include <memory>

namespace {

size_t AppendBody(char* data, size_t size, size_t count, void* target) {
    static_cast<QByteArray*>(target)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

QString StatusLine(const QByteArray& headers, long status) {
    for (const QByteArray& line : headers.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith("HTTP/"))
            return QString::fromLatin1(trimmed);
    }
    return QStringLiteral("HTTP error %1").arg(status);
}

} // namespace

QByteArray HttpGet(const QString& url) {
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        throw Failure(QStringLiteral("the HTTP client cannot be started"));

    const QByteArray address = url.toUtf8();
    QByteArray body;
    QByteArray headers;
    char error[CURL_ERROR_SIZE] = {};
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, address.constData());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, AppendBody);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &headers);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // A dead host must not freeze the start for minutes: give up on connecting after 15 s and
    // on a transfer that has moved nothing for 30 s.
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, 30L);

    const CURLcode result = RunTransfer(handle);
    if (result != CURLE_OK)
        throw Failure(QString::fromUtf8(error[0] ? error : curl_easy_strerror(result)));
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status >= 300)
        throw Failure(StatusLine(headers, status));
    return body;
}
