#pragma once

#include <curl/curl.h>

// Runs a prepared easy handle to its end, polling every 50 ms and pumping the application's
// events in between, so that the calling window stays painted. Answers curl's result code.
CURLcode RunTransfer(CURL* handle);
