#include "platform/curl_library.h"

#include <QByteArray>

#include <atomic>
#include <type_traits>
#include <string>

#include <dlfcn.h>

#ifndef RANKWRIGHT_LIBCURL_SONAME
#error "RANKWRIGHT_LIBCURL_SONAME names the libcurl the program is built with (CMakeLists.txt)"
#endif

namespace {

struct State {
    CurlLibrary::EntryPoints points{};
    // The error text of every code while the library is not loaded.
    std::string problem;
    std::atomic<bool> tried{false};
    std::atomic<bool> loaded{false};
};

State& Shared()
{
    static State state;
    return state;
}

// The entry points while libcurl is not loaded: each fails as libcurl fails
// for a handle it could not make, so callers take their usual failure paths.
CURLcode NoGlobalInit(long) { return CURLE_FAILED_INIT; }
CURL* NoEasyInit() { return nullptr; }
CURLcode NoEasySetopt(CURL*, CURLoption, ...) { return CURLE_FAILED_INIT; }
CURLcode NoEasyGetinfo(CURL*, CURLINFO, ...) { return CURLE_FAILED_INIT; }
void NoEasyHandle(CURL*) {}
const char* NoEasyStrerror(CURLcode) { return Shared().problem.c_str(); }
// Nothing was handed out that could be freed.
void NoFree(void*) {}
curl_slist* NoSlistAppend(curl_slist*, const char*) { return nullptr; }
void NoSlistFreeAll(curl_slist*) {}
CURLM* NoMultiInit() { return nullptr; }
CURLMcode NoMultiSetopt(CURLM*, CURLMoption, ...) { return CURLM_BAD_HANDLE; }
CURLMcode NoMultiHandle(CURLM*, CURL*) { return CURLM_BAD_HANDLE; }
CURLMcode NoMultiPerform(CURLM*, int* running)
{
    if (running != nullptr)
        *running = 0;
    return CURLM_BAD_HANDLE;
}
CURLMcode NoMultiSocketAction(CURLM*, curl_socket_t, int, int* running) { return NoMultiPerform(nullptr, running); }
CURLMsg* NoMultiInfoRead(CURLM*, int* left)
{
    if (left != nullptr)
        *left = 0;
    return nullptr;
}
CURLMcode NoMultiCleanup(CURLM*) { return CURLM_BAD_HANDLE; }
CURLU* NoUrl() { return nullptr; }
void NoUrlCleanup(CURLU*) {}
CURLUcode NoUrlGet(const CURLU*, CURLUPart, char** text, unsigned int)
{
    if (text != nullptr)
        *text = nullptr;
    return CURLUE_BAD_HANDLE;
}
CURLUcode NoUrlSet(CURLU*, CURLUPart, const char*, unsigned int) { return CURLUE_BAD_HANDLE; }

constexpr CurlLibrary::EntryPoints Failing{
    NoGlobalInit, NoEasyInit, NoEasySetopt, NoEasyGetinfo, NoEasyHandle, NoEasyHandle, NoEasyStrerror,
    NoFree, NoSlistAppend, NoSlistFreeAll, NoMultiInit, NoMultiSetopt, NoMultiHandle, NoMultiHandle,
    NoMultiPerform, NoMultiSocketAction, NoMultiInfoRead, NoMultiCleanup, NoUrl, NoUrlCleanup, NoUrlGet, NoUrlSet};

// Looks every entry point up in the loaded library; the name of the first one
// missing, or empty when all are there.
QByteArray Resolve(void* library, CurlLibrary::EntryPoints& points)
{
    QByteArray missing;
    const auto find = [&](auto& entry, const char* name) {
        void* address = ::dlsym(library, name);
        if (address == nullptr && missing.isEmpty())
            missing = name;
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(address);
    };
    find(points.globalInit, "curl_global_init");
    find(points.easyInit, "curl_easy_init");
    find(points.easySetopt, "curl_easy_setopt");
    find(points.easyGetinfo, "curl_easy_getinfo");
    find(points.easyReset, "curl_easy_reset");
    find(points.easyCleanup, "curl_easy_cleanup");
    find(points.easyStrerror, "curl_easy_strerror");
    find(points.freeMemory, "curl_free");
    find(points.slistAppend, "curl_slist_append");
    find(points.slistFreeAll, "curl_slist_free_all");
    find(points.multiInit, "curl_multi_init");
    find(points.multiSetopt, "curl_multi_setopt");
    find(points.multiAddHandle, "curl_multi_add_handle");
    find(points.multiRemoveHandle, "curl_multi_remove_handle");
    find(points.multiPerform, "curl_multi_perform");
    find(points.multiSocketAction, "curl_multi_socket_action");
    find(points.multiInfoRead, "curl_multi_info_read");
    find(points.multiCleanup, "curl_multi_cleanup");
    find(points.url, "curl_url");
    find(points.urlCleanup, "curl_url_cleanup");
    find(points.urlGet, "curl_url_get");
    find(points.urlSet, "curl_url_set");
    return missing;
}

} // namespace

namespace CurlLibrary {

QString FileName()
{
    const QString named = qEnvironmentVariable("RANKWRIGHT_LIBCURL");
    return named.isEmpty() ? QStringLiteral(RANKWRIGHT_LIBCURL_SONAME) : named;
}

const EntryPoints& Load()
{
    State& state = Shared();
    const QByteArray file = FileName().toLocal8Bit();
    // Never unloaded: handles and the global set-up live to the end of the process.
    void* library = ::dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
    QString problem;
    if (library == nullptr) {
        const char* error = ::dlerror();
        problem = QStringLiteral("libcurl could not be loaded (%1)")
                      .arg(error != nullptr ? QString::fromLocal8Bit(error) : QString::fromLocal8Bit(file));
    } else {
        const QByteArray missing = Resolve(library, state.points);
        if (!missing.isEmpty()) {
            problem = QStringLiteral("libcurl could not be loaded (%1 has no %2)")
                          .arg(QString::fromLocal8Bit(file), QString::fromLatin1(missing));
            ::dlclose(library);
        }
    }
    if (problem.isEmpty()) {
        state.loaded.store(true, std::memory_order_release);
    } else {
        state.points = Failing;
        state.problem = problem.toStdString();
    }
    state.tried.store(true, std::memory_order_release);
    return state.points;
}

bool Loaded()
{
    return Shared().loaded.load(std::memory_order_acquire);
}

QString Problem()
{
    const State& state = Shared();
    if (!state.tried.load(std::memory_order_acquire))
        return {};
    return QString::fromStdString(state.problem);
}

} // namespace CurlLibrary
