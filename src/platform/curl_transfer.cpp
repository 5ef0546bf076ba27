#include "platform/curl_transfer.h"

#include "platform/event_pump.h"
#include "platform/library_on_demand.h"

#include <QRegularExpression>
#include <memory>

namespace {

// The longest wait for the sockets between two rounds of the application's events.
constexpr int kPumpIntervalMs = 50;

struct CurlGlobal {
    CurlGlobal() { Curl().global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { Curl().global_cleanup(); }
};

QString ReasonOf(CURLcode result) {
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("서버 이름을 찾을 수 없습니다");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("서버가 연결을 받지 않습니다");
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_FTP_ACCEPT_TIMEOUT:
        return QStringLiteral("서버가 제한 시간 안에 응답하지 않았습니다");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("서버가 로그인을 거부했습니다");
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return QStringLiteral("서버에 파일이 없습니다");
    case CURLE_REMOTE_ACCESS_DENIED:
        return QStringLiteral("서버가 파일이나 폴더를 열어 주지 않습니다");
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("파일을 끝까지 받지 못했습니다");
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return QStringLiteral("서버와의 연결이 끊어졌습니다");
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
        return QStringLiteral("서버의 응답을 알아볼 수 없습니다");
    case CURLE_FILESIZE_EXCEEDED:
        return QStringLiteral("파일이 허용된 크기보다 큽니다");
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("취소했습니다");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("서버와 안전한 연결을 맺을 수 없습니다");
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return QStringLiteral("주소가 올바르지 않습니다");
    default:
        return QStringLiteral("통신 오류 %1").arg(static_cast<int>(result));
    }
}

} // namespace

CurlFunctions::CurlFunctions() {
    LibraryOnDemand library(QStringLiteral("curl"), 4);
    global_init = library.resolve<decltype(global_init)>("curl_global_init");
    global_cleanup = library.resolve<decltype(global_cleanup)>("curl_global_cleanup");
    easy_init = library.resolve<decltype(easy_init)>("curl_easy_init");
    easy_cleanup = library.resolve<decltype(easy_cleanup)>("curl_easy_cleanup");
    easy_setopt = library.resolve<decltype(easy_setopt)>("curl_easy_setopt");
    easy_getinfo = library.resolve<decltype(easy_getinfo)>("curl_easy_getinfo");
    multi_init = library.resolve<decltype(multi_init)>("curl_multi_init");
    multi_cleanup = library.resolve<decltype(multi_cleanup)>("curl_multi_cleanup");
    multi_add_handle = library.resolve<decltype(multi_add_handle)>("curl_multi_add_handle");
    multi_remove_handle =
        library.resolve<decltype(multi_remove_handle)>("curl_multi_remove_handle");
    multi_perform = library.resolve<decltype(multi_perform)>("curl_multi_perform");
    multi_poll = library.resolve<decltype(multi_poll)>("curl_multi_poll");
    multi_info_read = library.resolve<decltype(multi_info_read)>("curl_multi_info_read");
}

const CurlFunctions& Curl() {
    static const CurlFunctions functions;
    return functions;
}

void InitCurl() {
    static CurlGlobal global;
}

QString QuotedServerText(const QString& text, qsizetype maxChars) {
    QString line = text.section(QRegularExpression(QStringLiteral("[\\r\\n]")), 0, 0);
    line.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    line = line.trimmed();
    if (line.size() > maxChars)
        line = line.left(maxChars) + QStringLiteral("…");
    return u'"' + line + u'"';
}

QString DescribeTransferFailure(CURLcode result, const QByteArray& serverReply) {
    const QString reason = ReasonOf(result);
    const QByteArray reply = serverReply.trimmed();
    return reply.isEmpty() ? reason
                           : reason + QStringLiteral(": 서버 응답 ") +
                                 QuotedServerText(QString::fromUtf8(reply));
}

CURLcode RunTransfer(CURL* handle, const TransferCancelled& cancelled) {
    InitCurl();
    const CurlFunctions& curl = Curl();
    std::unique_ptr<CURLM, decltype(curl.multi_cleanup)> multi(curl.multi_init(),
                                                               curl.multi_cleanup);
    if (!multi)
        return CURLE_FAILED_INIT;
    return RunTransfer(handle, multi.get(), cancelled);
}

CURLcode RunTransfer(CURL* handle, CURLM* multi, const TransferCancelled& cancelled) {
    InitCurl();
    const CurlFunctions& curl = Curl();
    if (curl.multi_add_handle(multi, handle) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode result = CURLE_OK;
    for (int running = 1; running > 0;) {
        if (curl.multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        // Some steps leave the next one to the following call without setting a timer (libcurl
        // 7.88 does so with an FTP data connection when no change of folder is needed): a wait
        // here would hold every such transfer for the whole poll interval.
        if (running > 0 && curl.multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running > 0) {
            curl.multi_poll(multi, nullptr, 0, kPumpIntervalMs, nullptr);
            PumpPendingEvents();
            if (cancelled && cancelled()) {
                curl.multi_remove_handle(multi, handle);
                return CURLE_ABORTED_BY_CALLBACK;
            }
        }
    }
    int queued = 0;
    while (CURLMsg* message = curl.multi_info_read(multi, &queued))
        if (message->msg == CURLMSG_DONE && message->easy_handle == handle)
            result = message->data.result;
    curl.multi_remove_handle(multi, handle);
    return result;
}
