#include "core/zip.h"

#include "platform/zip_library.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr zip_uint32_t kCompressionLevel = 3;

} // namespace

bool CZip::ZipFile(const QString& InputFilename, const QString& ZipArchiveName)
{
    if (InputFilename.isEmpty() || ZipArchiveName.isEmpty())
        return false;
    const QFileInfo input(InputFilename);
    if (!input.isFile())
        return false;

    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(ZipArchiveName).constData(), ZIP_CREATE, &error);
    if (archive == nullptr)
        return false;

    zip_source_t* source = zip_source_file(archive, QFile::encodeName(InputFilename).constData(), 0, -1);
    if (source == nullptr) {
        zip_discard(archive);
        return false;
    }
    // The entry holds the bare file name.
    const QByteArray entryName = input.fileName().toUtf8();
    const zip_int64_t index =
        zip_file_add(archive, entryName.constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        zip_discard(archive);
        return false;
    }
    if (zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, kCompressionLevel) != 0) {
        zip_discard(archive);
        return false;
    }
    // zip_close writes the archive (through a temporary file it renames into place).
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return false;
    }
    return true;
}
