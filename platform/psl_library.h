#pragma once

// libpsl, loaded when a cookie's domain is first checked against the public
// suffixes rather than with the program (with it would come libidn2 and
// libunistring). The file that checks domains includes this header in place
// of <libpsl.h> and calls libpsl's functions by their usual names.
//
// The library is the one the program was built with (its soname), or the file
// that RANKWRIGHT_LIBPSL names. When it cannot be loaded there is no list
// (psl_latest and psl_builtin answer none), as when the system has no list at
// all.

#include <libpsl.h>

#include <QString>

namespace PslLibrary {

// The entry points of libpsl that the program calls.
struct EntryPoints {
    decltype(&::psl_latest) latest;
    decltype(&::psl_builtin) builtin;
    decltype(&::psl_is_public_suffix2) isPublicSuffix2;
    decltype(&::psl_is_cookie_domain_acceptable) isCookieDomainAcceptable;
    decltype(&::psl_registrable_domain) registrableDomain;
};

// Loads the library (once for the whole process) and answers its entry
// points, or the failing ones.
const EntryPoints& Load();

// The entry points: the library is loaded on the first call.
inline const EntryPoints& Get()
{
    static const EntryPoints& points = Load();
    return points;
}

} // namespace PslLibrary

// libpsl's names, for the files that include this header.
#define psl_latest PslLibrary::Get().latest
#define psl_builtin PslLibrary::Get().builtin
#define psl_is_public_suffix2 PslLibrary::Get().isPublicSuffix2
#define psl_is_cookie_domain_acceptable PslLibrary::Get().isCookieDomainAcceptable
#define psl_registrable_domain PslLibrary::Get().registrableDomain
