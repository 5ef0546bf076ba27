#include "platform/http_client.h"

#include "platform/curl_transfer.h"
#include "platform/failure.h"

#include <curl/curl.h>
#include <memory>

namespace {

// The answer as it arrives: the body up to the limit and the last status line.
struct Reception {
    qint64 maxBodyBytes = 0;
    bool bodyTooLarge = false;
    QByteArray body;
    QByteArray statusLine;
};

size_t ReceiveBody(char* data, size_t size, size_t count, void* target) {
    auto* reception = static_cast<Reception*>(target);
    const size_t bytes = size * count;
    if (static_cast<quint64>(reception->body.size()) + bytes >
        static_cast<quint64>(reception->maxBodyBytes)) {
        // Answering fewer bytes than given ends the transfer with CURLE_WRITE_ERROR.
        reception->bodyTooLarge = true;
        return 0;
    }
    reception->body.append(data, static_cast<qsizetype>(bytes));
    return bytes;
}

// Keeps only the status line: a host that sends endless headers must not fill the memory.
size_t ReceiveHeader(char* data, size_t size, size_t count, void* target) {
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(size * count)).trimmed();
    if (line.startsWith("HTTP/"))
        static_cast<Reception*>(target)->statusLine = line;
    return size * count;
}

[[noreturn]] void Fail(const QString& why, const QString& url, const QString& detail = {}) {
    throw Failure(detail.isEmpty() ? QStringLiteral("%1: %2").arg(why, url)
                                   : QStringLiteral("%1: %2 (%3)").arg(why, url, detail));
}

} // namespace

QByteArray HttpGet(const QString& url, const HttpLimits& limits) {
    const CurlFunctions& functions = Curl();
    std::unique_ptr<CURL, decltype(functions.easy_cleanup)> curl(functions.easy_init(),
                                                                 functions.easy_cleanup);
    if (!curl)
        Fail(QStringLiteral("웹 통신을 시작할 수 없습니다"), url);

    const QByteArray address = url.toUtf8();
    Reception reception;
    reception.maxBodyBytes = limits.maxBodyBytes;
    CURL* handle = curl.get();
    functions.easy_setopt(handle, CURLOPT_URL, address.constData());
    functions.easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    functions.easy_setopt(handle, CURLOPT_WRITEFUNCTION, ReceiveBody);
    functions.easy_setopt(handle, CURLOPT_WRITEDATA, &reception);
    functions.easy_setopt(handle, CURLOPT_HEADERFUNCTION, ReceiveHeader);
    functions.easy_setopt(handle, CURLOPT_HEADERDATA, &reception);
    functions.easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // A declared length over the limit is refused before any of the body is read.
    functions.easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE,
                          static_cast<curl_off_t>(limits.maxBodyBytes));
    functions.easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.total.count()));
    functions.easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
    functions.easy_setopt(handle, CURLOPT_LOW_SPEED_TIME,
                          static_cast<long>(limits.lowSpeedTime.count()));

    const CURLcode result = RunTransfer(handle);
    const QString detail = DescribeTransferFailure(result);
    if (reception.bodyTooLarge || result == CURLE_FILESIZE_EXCEEDED)
        throw TransferTooLarge(QStringLiteral("웹 호스트의 응답이 %1바이트보다 큽니다: %2")
                                   .arg(limits.maxBodyBytes)
                                   .arg(url));
    if (result == CURLE_OPERATION_TIMEDOUT) {
        // The same code ends a transfer that ran out of time and one that fell below the
        // minimum speed; the time spent tells them apart.
        curl_off_t elapsedMicroseconds = 0;
        functions.easy_getinfo(handle, CURLINFO_TOTAL_TIME_T, &elapsedMicroseconds);
        const bool totalSpent =
            limits.total.count() > 0 && elapsedMicroseconds / 1000 + 50 >= limits.total.count();
        Fail(totalSpent ? QStringLiteral("웹 호스트의 응답이 제한 시간 안에 끝나지 않았습니다")
                        : QStringLiteral("웹 호스트의 응답이 너무 느립니다"),
             url, detail);
    }
    if (result != CURLE_OK)
        Fail(QStringLiteral("웹 호스트와 통신할 수 없습니다"), url, detail);
    long status = 0;
    functions.easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status >= 300)
        Fail(QStringLiteral("웹 호스트가 요청을 거절했습니다"), url,
             reception.statusLine.isEmpty() ? QStringLiteral("HTTP %1").arg(status)
                                            : QString::fromLatin1(reception.statusLine));
    return reception.body;
}
