/*
 * Runs libcurl's global set-up once per process; curl_global_init leads through CurlLibrary::Get,
 * so this call can be what loads the library.
 */
#include "platform/curl_global.h"

#include "platform/curl_library.h"

#include <mutex>

void CurlGlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
