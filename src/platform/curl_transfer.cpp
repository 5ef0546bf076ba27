#include "platform/curl_transfer.h"

#include "platform/event_pump.h"

#include <memory>

namespace {

// The longest wait for the sockets between two rounds of the application's events.
constexpr int kPumpIntervalMs = 50;

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

} // namespace

void InitCurl() {
    static CurlGlobal global;
}

CURLcode RunTransfer(CURL* handle) {
    InitCurl();
    std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(),
                                                                curl_multi_cleanup);
    if (!multi)
        return CURLE_FAILED_INIT;
    return RunTransfer(handle, multi.get());
}

CURLcode RunTransfer(CURL* handle, CURLM* multi) {
    InitCurl();
    if (curl_multi_add_handle(multi, handle) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode result = CURLE_OK;
    for (int running = 1; running > 0;) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        // Some steps leave the next one to the following call without setting a timer (libcurl
        // 7.88 does so with an FTP data connection when no change of folder is needed): a wait
        // here would hold every such transfer for the whole poll interval.
        if (running > 0 && curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running > 0) {
            curl_multi_poll(multi, nullptr, 0, kPumpIntervalMs, nullptr);
            PumpPendingEvents();
        }
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued))
        if (message->msg == CURLMSG_DONE && message->easy_handle == handle)
            result = message->data.result;
    curl_multi_remove_handle(multi, handle);
    return result;
}
