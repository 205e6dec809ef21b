/*
 * Turns the bytes of a page into editor text and back, keeping in a Format what the text no longer
 * shows: code page, byte-order mark, line-end style and cut trailer. Load decodes the file, fills
 * the Format and passes the text through Clean; Save hands the output of Bytes to the file saver.
 * Bytes relies on the Format that Load filled for the same page, as it reverses those steps.
 */
#include "critic/page_editor_file.h"

#include "critic/page_decoder.h"
#include "platform/file_saver.h"
#include "platform/text_codec.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {

// The file's lines end in LF alone: it holds an LF and no CR.
bool AllLf(const QByteArray& bytes)
{
    // A file without a line break gives false, so breaks typed into it later are saved as CR LF.
    return bytes.contains('\n') && !bytes.contains('\r');
}

QByteArray ByteOrderMark(int codePage)
{
    switch (codePage) {
    case TextCodec::Utf8:
        return QByteArray("\xEF\xBB\xBF", 3);
    case 1200:
        return QByteArray("\xFF\xFE", 2);
    case 1201:
        return QByteArray("\xFE\xFF", 2);
    default:
        return {};
    }
}

} // namespace

QString PageEditorFile::Clean(const QString& raw, QString* trailer)
{
    // One pass: NULs go, and CR LF, a lone CR and a lone LF each end a line in CR LF.
    QString text;
    text.reserve(raw.size() + raw.size() / 16);
    const QChar* in = raw.constData();
    const qsizetype size = raw.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = in[i].unicode();
        if (u == 0)
            continue;
        if (u == u'\r') {
            // A CR LF pair is one line end, also with NULs between the two (they go first).
            qsizetype next = i + 1;
            while (next < size && in[next].unicode() == 0)
                ++next;
            if (next < size && in[next] == u'\n')
                i = next;
            text += QStringLiteral("\r\n");
        } else if (u == u'\n') {
            text += QStringLiteral("\r\n");
        } else {
            text += in[i];
        }
    }
    // Only codes below 32 go, so a space stops the cut: "a \n\n" leaves "a " and a trailer of two
    // CR LF pairs.
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).unicode() < 32)
        --end;
    if (trailer)
        *trailer = text.mid(end);
    text.truncate(end);
    return text;
}

bool PageEditorFile::CutAfterDocumentEnd(QString& text)
{
    const qsizetype at = text.lastIndexOf(QStringLiteral("</HTML>"), -1, Qt::CaseInsensitive);
    // 7 is the length of "</HTML>"; a tag that already ends the text leaves nothing to cut.
    if (at < 0 || at + 7 >= text.size())
        return false;
    text.truncate(at + 7);
    return true;
}

bool PageEditorFile::Load(const QString& path, QString& text, Format& format, QString* error)
{
    QFile file(path);
    // A number left in errno by an earlier call would otherwise be reported for this failure.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        // Qt refuses a folder itself, without the system's number.
        const int number = errno != 0 ? errno : QFileInfo(path).isDir() ? EISDIR : int(file.error());
        if (error)
            *error = QString::number(number) + QStringLiteral(" - ") + file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    const PageDecoder::Result decoded = PageDecoder::Decode(bytes);
    format.codePage = decoded.codePage;
    format.byteOrderMark = decoded.source == PageDecoder::Source::ByteOrderMark;
    // Taken from the raw bytes, because Clean turns every line end into CR LF.
    format.lfLineEnds = AllLf(bytes);
    text = Clean(decoded.text, &format.trailer);
    return true;
}

QByteArray PageEditorFile::Bytes(const QString& editorText, const Format& format)
{
    // The trailer is in CR LF form, so it must be joined before the line ends are converted.
    QString text = editorText + format.trailer;
    if (format.lfLineEnds)
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QByteArray bytes = TextCodec::Encode(text, format.codePage);
    // If decoding the bytes again does not give the same text, some character was lost, and each
    // one is then tested by itself.
    if (TextCodec::Decode(bytes, format.codePage) != text) {
        // Characters the code page lacks are written as numeric references.
        QString referenced;
        referenced.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A surrogate pair is handled as one character, so U+1F600 can become "&#128512;" and
            // not two references.
            const qsizetype units = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QString character = text.mid(i, units);
            if (character.at(0).unicode() < 0x80
                || TextCodec::Decode(TextCodec::Encode(character, format.codePage), format.codePage) == character)
                referenced += character;
            else
                referenced += QStringLiteral("&#") + QString::number(character.toUcs4().value(0)) + u';';
            i += units - 1;
        }
        bytes = TextCodec::Encode(referenced, format.codePage);
    }
    if (format.byteOrderMark)
        bytes.prepend(ByteOrderMark(format.codePage));
    return bytes;
}

bool PageEditorFile::Save(const QString& path, const QString& text, const Format& format, QString* why)
{
    return FileSaver::Save(path, Bytes(text, format), why);
}
