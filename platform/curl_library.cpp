/*
 * Binds libcurl at run time: one process-wide holder is filled by symbol name when Load runs, and
 * a table of failing functions is handed to it for the case that the library cannot be used. The
 * header's macros send curl_ calls through CurlLibrary::Get, which keeps the reference that Load
 * answered, so those callers stay with one table for the whole run. Loaded and Problem ask the
 * same holder.
 */
#include "platform/curl_library.h"

#include "platform/library_loader.h"

#ifndef RANKWRIGHT_LIBCURL_SONAME
#error "RANKWRIGHT_LIBCURL_SONAME names the libcurl the program is built with (CMakeLists.txt)"
#endif

namespace {

// A function-local static is built on first use and under the language's own lock, so a caller in
// another file's static initialiser or on another thread still finds a finished holder.
LoadedLibrary<CurlLibrary::EntryPoints>& Shared()
{
    static LoadedLibrary<CurlLibrary::EntryPoints> library;
    return library;
}

// The entry points while libcurl is not loaded: each fails as libcurl fails
// for a handle it could not make, so callers take their usual failure paths.
CURLcode NoGlobalInit(long) { return CURLE_FAILED_INIT; }
CURL* NoEasyInit() { return nullptr; }
// Variadic like libcurl's own function, because the type must match the pointer in EntryPoints;
// the extra arguments are not read.
CURLcode NoEasySetopt(CURL*, CURLoption, ...) { return CURLE_FAILED_INIT; }
CURLcode NoEasyGetinfo(CURL*, CURLINFO, ...) { return CURLE_FAILED_INIT; }
void NoEasyHandle(CURL*) {}
// Asks the holder when called, so Failing can be a compile-time constant although the text is
// known only after a load was tried.
const char* NoEasyStrerror(CURLcode) { return Shared().ProblemText(); }
// Nothing was handed out that could be freed.
void NoFree(void*) {}
// Since each append answers null, no list ever comes into being and NoSlistFreeAll has nothing to
// release.
curl_slist* NoSlistAppend(curl_slist*, const char*) { return nullptr; }
void NoSlistFreeAll(curl_slist*) {}
CURLM* NoMultiInit() { return nullptr; }
CURLMcode NoMultiSetopt(CURLM*, CURLMoption, ...) { return CURLM_BAD_HANDLE; }
CURLMcode NoMultiHandle(CURLM*, CURL*) { return CURLM_BAD_HANDLE; }
CURLMcode NoMultiPerform(CURLM*, int* running)
{
    // The count is written even on failure: a caller that loops while transfers are running would
    // otherwise test a variable that was never set.
    if (running != nullptr)
        *running = 0;
    return CURLM_BAD_HANDLE;
}
CURLMcode NoMultiSocketAction(CURLM*, curl_socket_t, int, int* running) { return NoMultiPerform(nullptr, running); }
CURLMsg* NoMultiInfoRead(CURLM*, int* left)
{
    // Zero messages left, together with the null result, ends a loop that drains the message
    // queue.
    if (left != nullptr)
        *left = 0;
    return nullptr;
}
CURLMcode NoMultiCleanup(CURLM*) { return CURLM_BAD_HANDLE; }
CURLU* NoUrl() { return nullptr; }
void NoUrlCleanup(CURLU*) {}
CURLUcode NoUrlGet(const CURLU*, CURLUPart, char** text, unsigned int)
{
    // Clears the caller's pointer, so handing it to curl_free afterwards passes null rather than
    // an unset address.
    if (text != nullptr)
        *text = nullptr;
    return CURLUE_BAD_HANDLE;
}
CURLUcode NoUrlSet(CURLU*, CURLUPart, const char*, unsigned int) { return CURLUE_BAD_HANDLE; }

// Filled by position, so the order must follow the members of EntryPoints; two functions of the
// same type could be swapped without a compile error. NoEasyHandle stands twice, for easyReset and
// easyCleanup, and NoMultiHandle twice, for multiAddHandle and multiRemoveHandle.
constexpr CurlLibrary::EntryPoints Failing{
    NoGlobalInit, NoEasyInit, NoEasySetopt, NoEasyGetinfo, NoEasyHandle, NoEasyHandle, NoEasyStrerror,
    NoFree, NoSlistAppend, NoSlistFreeAll, NoMultiInit, NoMultiSetopt, NoMultiHandle, NoMultiHandle,
    NoMultiPerform, NoMultiSocketAction, NoMultiInfoRead, NoMultiCleanup, NoUrl, NoUrlCleanup, NoUrlGet, NoUrlSet};

} // namespace

namespace CurlLibrary {

QString FileName()
{
    return LoadedLibrary<EntryPoints>::FileName("RANKWRIGHT_LIBCURL", RANKWRIGHT_LIBCURL_SONAME);
}

const EntryPoints& Load()
{
    return Shared().Load(QStringLiteral("libcurl"), FileName(), Failing,
                         [](LibraryLoader& library, EntryPoints& points) {
                             // The symbol names are string literals, which the header's macros of
                             // the same spelling do not touch and the compiler cannot check. A
                             // further entry point needs a member, a failing function at the same
                             // position in Failing, a line here and a macro in the header.
                             library.Find(points.globalInit, "curl_global_init");
                             library.Find(points.easyInit, "curl_easy_init");
                             library.Find(points.easySetopt, "curl_easy_setopt");
                             library.Find(points.easyGetinfo, "curl_easy_getinfo");
                             library.Find(points.easyReset, "curl_easy_reset");
                             library.Find(points.easyCleanup, "curl_easy_cleanup");
                             library.Find(points.easyStrerror, "curl_easy_strerror");
                             library.Find(points.freeMemory, "curl_free");
                             library.Find(points.slistAppend, "curl_slist_append");
                             library.Find(points.slistFreeAll, "curl_slist_free_all");
                             library.Find(points.multiInit, "curl_multi_init");
                             library.Find(points.multiSetopt, "curl_multi_setopt");
                             library.Find(points.multiAddHandle, "curl_multi_add_handle");
                             library.Find(points.multiRemoveHandle, "curl_multi_remove_handle");
                             library.Find(points.multiPerform, "curl_multi_perform");
                             library.Find(points.multiSocketAction, "curl_multi_socket_action");
                             library.Find(points.multiInfoRead, "curl_multi_info_read");
                             library.Find(points.multiCleanup, "curl_multi_cleanup");
                             library.Find(points.url, "curl_url");
                             library.Find(points.urlCleanup, "curl_url_cleanup");
                             library.Find(points.urlGet, "curl_url_get");
                             library.Find(points.urlSet, "curl_url_set");
                         });
}

bool Loaded()
{
    return Shared().Loaded();
}

QString Problem()
{
    return Shared().Problem();
}

} // namespace CurlLibrary
