#include "services/text_files.h"

#include "core/file.h"
#include "platform/app_error.h"
#include "platform/common_procs.h"
#include "platform/file_saver.h"
#include "platform/text_codec.h"

#include <QFileInfo>

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF", 3);

} // namespace

namespace GlobalModule {

QString ReadTextFile(const QString& sFileName)
{
    const QString path = CommonProcs::PlatformPath(sFileName);
    const QFileInfo info(path);
    if (!info.isFile() || info.size() == 0)
        return {};
    // Read only and shared with other readers, so a read-only page can be read
    // too; the file wrapper shows its own failure dialog.
    CFile file;
    if (!file.OpenFile(path, CFile::ModeBinaryReadShared, true, true))
        return {};
    file.Seek(0);
    const QByteArray bytes = file.ReadBytes(file.Length());
    file.CloseFile();
    if (bytes.startsWith(Utf8Bom))
        return TextCodec::Decode(bytes.mid(Utf8Bom.size()), TextCodec::Utf8);
    const QString text = TextCodec::Decode(bytes, TextCodec::DefaultCodePage);
    const int codePage = TextCodec::CodePageOfCharset(TextCodec::DeclaredCharsetOfPage(text));
    if (codePage != -1)
        return TextCodec::Decode(bytes, codePage);
    return text;
}

void WriteTextFile(const QString& sFileName, const QString& sText)
{
    const QString path = CommonProcs::PlatformPath(sFileName);
    const int codePage = TextCodec::CodePageOfCharset(TextCodec::DeclaredCharsetOfPage(sText));
    const QByteArray bytes = TextCodec::Encode(sText, codePage);
    QString why;
    if (!FileSaver::Save(path, bytes, &why)) {
        throw AppError(AppError::FileError, QStringLiteral("Could not write file '%1': %2").arg(sFileName, why),
                       QStringLiteral("GlobalModule_WriteTextFile"));
    }
}

} // namespace GlobalModule
