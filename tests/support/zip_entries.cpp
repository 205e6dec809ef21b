/*
 * Unpacks a whole archive from memory into a list of names and bytes, all or nothing: an entry
 * that fails to open or comes up short empties the list.
 */
#include "tests/support/zip_entries.h"

#include <zip.h>

QList<std::pair<QString, QByteArray>> ZipEntries(const QByteArray& archive)
{
    QList<std::pair<QString, QByteArray>> entries;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with the caller: libzip reads straight from archive's bytes and does
    // not free them.
    zip_source_t* source = zip_source_buffer_create(archive.constData(), static_cast<zip_uint64_t>(archive.size()), 0, &error);
    zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!zip) {
        // A failed open leaves the source with us; after a successful one it belongs to zip, and
        // zip_close frees it.
        if (source)
            zip_source_free(source);
        zip_error_fini(&error);
        return entries;
    }
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_file_t* file = zip_stat_index(zip, index, 0, &stat) == 0 ? zip_fopen_index(zip, index, 0) : nullptr;
        if (!file) {
            entries.clear();
            break;
        }
        QByteArray bytes(static_cast<qsizetype>(stat.size), '\0');
        const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        if (read != static_cast<zip_int64_t>(stat.size)) {
            entries.clear();
            break;
        }
        entries.append({QString::fromUtf8(zip_get_name(zip, index, 0)), bytes});
    }
    zip_close(zip);
    zip_error_fini(&error);
    return entries;
}
