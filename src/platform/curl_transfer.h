#pragma once

#include <curl/curl.h>

// Initialises libcurl once for the process (it is cleaned up at exit). RunTransfer does this
// itself; call it before making the first easy or multi handle of your own.
void InitCurl();

// Runs a prepared easy handle to its end, polling at most 50 ms at a time and pumping the
// application's events in between, so that the calling window stays painted. Answers curl's
// result code.
CURLcode RunTransfer(CURL* handle);

// The same on a multi handle the caller keeps: the connections in its cache stay open after the
// transfer, so that one login serves the transfers that follow (FTP).
CURLcode RunTransfer(CURL* handle, CURLM* multi);
