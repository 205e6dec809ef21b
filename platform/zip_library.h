#pragma once

// libzip, loaded when the first archive is written rather than with the
// program (with it would come OpenSSL's libcrypto and libbz2, which a start
// never uses). The files that write archives include this header in place of
// <zip.h> and call libzip's functions by their usual names.
//
// The library is the one the program was built with (its soname), or the file
// that RANKWRIGHT_LIBZIP names. When it cannot be loaded, no archive opens
// (zip_open answers no archive and ZIP_ER_INTERNAL) and Problem() says why.

#include <zip.h>

#include <QString>

namespace ZipLibrary {

// The entry points of libzip that the program calls.
struct EntryPoints {
    decltype(&::zip_open) open;
    decltype(&::zip_source_file) sourceFile;
    decltype(&::zip_source_free) sourceFree;
    decltype(&::zip_file_add) fileAdd;
    decltype(&::zip_set_file_compression) setFileCompression;
    decltype(&::zip_strerror) strerror;
    decltype(&::zip_close) close;
    decltype(&::zip_discard) discard;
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

// Why the library could not be loaded; empty while it is loaded or was not tried yet.
QString Problem();

} // namespace ZipLibrary

// libzip's names, for the files that include this header.
#define zip_open ZipLibrary::Get().open
#define zip_source_file ZipLibrary::Get().sourceFile
#define zip_source_free ZipLibrary::Get().sourceFree
#define zip_file_add ZipLibrary::Get().fileAdd
#define zip_set_file_compression ZipLibrary::Get().setFileCompression
#define zip_strerror ZipLibrary::Get().strerror
#define zip_close ZipLibrary::Get().close
#define zip_discard ZipLibrary::Get().discard
