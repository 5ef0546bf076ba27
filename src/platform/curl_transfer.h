#pragma once

#include "platform/failure.h"

#include <QByteArray>
#include <QString>
#include <curl/curl.h>
#include <functional>

// The functions of libcurl that the transfers here call. The library is loaded on first use
// (LibraryOnDemand), so that the client starts without it; Curl() throws Failure when it
// cannot be loaded. A program that links libcurl itself may call it directly as well.
struct CurlFunctions {
    CurlFunctions();

    decltype(&curl_global_init) global_init;
    decltype(&curl_global_cleanup) global_cleanup;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_cleanup) multi_cleanup;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_poll) multi_poll;
    decltype(&curl_multi_info_read) multi_info_read;
};
const CurlFunctions& Curl();

// Initialises libcurl once for the process (it is cleaned up at exit). RunTransfer does this
// itself; call it before making the first easy or multi handle of your own.
void InitCurl();

// Answers true when the person waiting has asked to stop the transfer.
using TransferCancelled = std::function<bool()>;

// Runs a prepared easy handle to its end, polling at most 50 ms at a time and pumping the
// application's events in between, so that the calling window stays painted. Answers curl's
// result code; CURLE_ABORTED_BY_CALLBACK when `cancelled` said so between two rounds.
CURLcode RunTransfer(CURL* handle, const TransferCancelled& cancelled = {});

// The same on a multi handle the caller keeps: the connections in its cache stay open after the
// transfer, so that one login serves the transfers that follow (FTP).
CURLcode RunTransfer(CURL* handle, CURLM* multi, const TransferCancelled& cancelled = {});

// A server's own text as the programs show it: as data, never as their own words. Its first
// line only, control characters dropped, cut to `maxChars` with "…", in double quotes.
QString QuotedServerText(const QString& text, qsizetype maxChars = 120);

// A transfer's failure in Korean: name not found, refused, time-out, login refused, file
// missing and the like; the transfer's own code for the rare rest. `serverReply` (the
// server's last answer line, "530 Login incorrect.") follows, quoted, after ": 서버 응답 ".
QString DescribeTransferFailure(CURLcode result, const QByteArray& serverReply = {});

// A transfer refused because the answer is larger than the caller allows.
class TransferTooLarge : public Failure {
public:
    using Failure::Failure;
};
