#include "platform/zip_library.h"

#include "platform/library_loader.h"

#ifndef RANKWRIGHT_LIBZIP_SONAME
#error "RANKWRIGHT_LIBZIP_SONAME names the libzip the program is built with (CMakeLists.txt)"
#endif

namespace {

LoadedLibrary<ZipLibrary::EntryPoints>& Shared()
{
    static LoadedLibrary<ZipLibrary::EntryPoints> library;
    return library;
}

// The entry points while libzip is not loaded: no archive opens, so the
// others are never given one.
zip_t* NoOpen(const char*, int, int* error)
{
    if (error != nullptr)
        *error = ZIP_ER_INTERNAL;
    return nullptr;
}
zip_source_t* NoSourceFile(zip_t*, const char*, zip_uint64_t, zip_int64_t) { return nullptr; }
void NoSourceFree(zip_source_t*) {}
zip_int64_t NoFileAdd(zip_t*, const char*, zip_source_t*, zip_flags_t) { return -1; }
int NoSetFileCompression(zip_t*, zip_uint64_t, zip_int32_t, zip_uint32_t) { return -1; }
const char* NoStrerror(zip_t*) { return "libzip is not loaded"; }
int NoClose(zip_t*) { return -1; }
void NoDiscard(zip_t*) {}

constexpr ZipLibrary::EntryPoints Failing{NoOpen, NoSourceFile, NoSourceFree, NoFileAdd, NoSetFileCompression,
                                          NoStrerror, NoClose, NoDiscard};

} // namespace

namespace ZipLibrary {

const EntryPoints& Load()
{
    const QString file = LoadedLibrary<EntryPoints>::FileName("RANKWRIGHT_LIBZIP", RANKWRIGHT_LIBZIP_SONAME);
    return Shared().Load(QStringLiteral("libzip"), file, Failing,
                         [](LibraryLoader& library, EntryPoints& points) {
                             library.Find(points.open, "zip_open");
                             library.Find(points.sourceFile, "zip_source_file");
                             library.Find(points.sourceFree, "zip_source_free");
                             library.Find(points.fileAdd, "zip_file_add");
                             library.Find(points.setFileCompression, "zip_set_file_compression");
                             library.Find(points.strerror, "zip_strerror");
                             library.Find(points.close, "zip_close");
                             library.Find(points.discard, "zip_discard");
                         });
}

QString Problem()
{
    return Shared().Problem();
}

} // namespace ZipLibrary
