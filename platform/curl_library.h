#pragma once

// libcurl, loaded with the first transfer rather than with the program: the
// program does not link it, so a run that transfers nothing never loads it nor
// the TLS, IDN, SSH and LDAP libraries it brings along. The files that transfer
// include this header in place of <curl/curl.h> and call libcurl's functions by
// their usual names, which lead to the entry points of the library loaded here.
//
// The library is the one the program was built with (its soname), or the file
// that RANKWRIGHT_LIBCURL names. When it cannot be loaded, every entry point
// fails as libcurl does for a handle it could not make (no handle, no list,
// CURLE_FAILED_INIT, CURLM_BAD_HANDLE), and libcurl's error text for any code
// is Problem(): each transfer fails with it, none crashes.

#include <curl/curl.h>

#include <QString>

namespace CurlLibrary {

// The entry points of libcurl that the program calls.
struct EntryPoints {
    CURLcode (*globalInit)(long flags);
    CURL* (*easyInit)();
    CURLcode (*easySetopt)(CURL* easy, CURLoption option, ...);
    CURLcode (*easyGetinfo)(CURL* easy, CURLINFO info, ...);
    void (*easyReset)(CURL* easy);
    void (*easyCleanup)(CURL* easy);
    const char* (*easyStrerror)(CURLcode code);
    void (*freeMemory)(void* pointer);
    curl_slist* (*slistAppend)(curl_slist* list, const char* text);
    void (*slistFreeAll)(curl_slist* list);
    CURLM* (*multiInit)();
    CURLMcode (*multiSetopt)(CURLM* multi, CURLMoption option, ...);
    CURLMcode (*multiAddHandle)(CURLM* multi, CURL* easy);
    CURLMcode (*multiRemoveHandle)(CURLM* multi, CURL* easy);
    CURLMcode (*multiPerform)(CURLM* multi, int* running);
    CURLMcode (*multiSocketAction)(CURLM* multi, curl_socket_t socket, int events, int* running);
    CURLMsg* (*multiInfoRead)(CURLM* multi, int* left);
    CURLMcode (*multiCleanup)(CURLM* multi);
    CURLU* (*url)();
    void (*urlCleanup)(CURLU* handle);
    CURLUcode (*urlGet)(const CURLU* handle, CURLUPart part, char** text, unsigned int flags);
    CURLUcode (*urlSet)(CURLU* handle, CURLUPart part, const char* text, unsigned int flags);
};

// Loads the library (once for the whole process, whichever thread asks first)
// and answers its entry points, or the failing ones.
const EntryPoints& Load();

// The entry points: the library is loaded on the first call.
inline const EntryPoints& Get()
{
    static const EntryPoints& points = Load();
    return points;
}

// The library file that is loaded: RANKWRIGHT_LIBCURL when set, else the
// soname of the libcurl the program was built with.
QString FileName();
// True once the library is loaded; never loads it.
bool Loaded();
// Why the library could not be loaded; empty while it is loaded or was not tried yet.
QString Problem();

} // namespace CurlLibrary

// libcurl's names, for the files that include this header.
#undef curl_easy_setopt
#undef curl_easy_getinfo
#undef curl_multi_setopt
#define curl_global_init CurlLibrary::Get().globalInit
#define curl_easy_init CurlLibrary::Get().easyInit
#define curl_easy_setopt CurlLibrary::Get().easySetopt
#define curl_easy_getinfo CurlLibrary::Get().easyGetinfo
#define curl_easy_reset CurlLibrary::Get().easyReset
#define curl_easy_cleanup CurlLibrary::Get().easyCleanup
#define curl_easy_strerror CurlLibrary::Get().easyStrerror
#define curl_free CurlLibrary::Get().freeMemory
#define curl_slist_append CurlLibrary::Get().slistAppend
#define curl_slist_free_all CurlLibrary::Get().slistFreeAll
#define curl_multi_init CurlLibrary::Get().multiInit
#define curl_multi_setopt CurlLibrary::Get().multiSetopt
#define curl_multi_add_handle CurlLibrary::Get().multiAddHandle
#define curl_multi_remove_handle CurlLibrary::Get().multiRemoveHandle
#define curl_multi_perform CurlLibrary::Get().multiPerform
#define curl_multi_socket_action CurlLibrary::Get().multiSocketAction
#define curl_multi_info_read CurlLibrary::Get().multiInfoRead
#define curl_multi_cleanup CurlLibrary::Get().multiCleanup
#define curl_url CurlLibrary::Get().url
#define curl_url_cleanup CurlLibrary::Get().urlCleanup
#define curl_url_get CurlLibrary::Get().urlGet
#define curl_url_set CurlLibrary::Get().urlSet
