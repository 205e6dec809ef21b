#include "platform/psl_library.h"

#include "platform/library_loader.h"

#ifndef RANKWRIGHT_LIBPSL_SONAME
#error "RANKWRIGHT_LIBPSL_SONAME names the libpsl the program is built with (CMakeLists.txt)"
#endif

namespace {

LoadedLibrary<PslLibrary::EntryPoints>& Shared()
{
    static LoadedLibrary<PslLibrary::EntryPoints> library;
    return library;
}

// The entry points while libpsl is not loaded: no list, and were one asked
// of anyway, every name a public suffix and no cookie domain acceptable.
psl_ctx_t* NoLatest(const char*) { return nullptr; }
const psl_ctx_t* NoBuiltin() { return nullptr; }
int NoIsPublicSuffix2(const psl_ctx_t*, const char*, int) { return 1; }
int NoIsCookieDomainAcceptable(const psl_ctx_t*, const char*, const char*) { return 0; }
const char* NoRegistrableDomain(const psl_ctx_t*, const char*) { return nullptr; }

constexpr PslLibrary::EntryPoints Failing{NoLatest, NoBuiltin, NoIsPublicSuffix2, NoIsCookieDomainAcceptable,
                                          NoRegistrableDomain};

} // namespace

namespace PslLibrary {

const EntryPoints& Load()
{
    const QString file = LoadedLibrary<EntryPoints>::FileName("RANKWRIGHT_LIBPSL", RANKWRIGHT_LIBPSL_SONAME);
    return Shared().Load(QStringLiteral("libpsl"), file, Failing,
                         [](LibraryLoader& library, EntryPoints& points) {
                             library.Find(points.latest, "psl_latest");
                             library.Find(points.builtin, "psl_builtin");
                             library.Find(points.isPublicSuffix2, "psl_is_public_suffix2");
                             library.Find(points.isCookieDomainAcceptable, "psl_is_cookie_domain_acceptable");
                             library.Find(points.registrableDomain, "psl_registrable_domain");
                         });
}

} // namespace PslLibrary
