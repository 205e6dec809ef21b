/*
 * Reads a template whole, works out its encoding, and writes text back in that encoding. Read sets
 * m_utf8 and m_bom, and Encode and Write go by them, so the object that read the template must
 * also write the page. Without a Read, text is encoded as Windows-1252.
 */
#include "builder/page_file.h"

#include "platform/file_saver.h"
#include "platform/text_codec.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <sys/stat.h>

namespace {

// The characters of Windows-1252's bytes 0x80 to 0x9F (0 where none).
constexpr char16_t kHigh1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int Byte1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    // The place in the table is the offset from 0x80: U+2019 stands at index 18 and gives byte
    // 0x92.
    for (int i = 0; i < 32; ++i) {
        if (kHigh1252[i] != 0 && kHigh1252[i] == c)
            return 0x80 + i;
    }
    return -1;
}

bool ValidUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens when the result is turned into a QString, so this must come before
    // hasError. Being stateless, the decoder also counts a sequence cut off at the end as an
    // error.
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

bool PageFile::IsRegularFile(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISREG(st.st_mode);
}

bool PageFile::IsSymbolicLink(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISLNK(st.st_mode);
}

PageFile::ReadResult PageFile::Read(const QString& path)
{
    m_text.clear();
    m_utf8 = false;
    m_bom = false;
    // Tested before opening, since opening a pipe to read could block the build.
    if (!IsRegularFile(path))
        return ReadResult::NotOpened;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadResult::NotOpened;
    if (file.size() > MaxSize)
        return ReadResult::TooLarge;
    // One byte more than the limit is asked for, so a file that grew after the size test still
    // shows as too large.
    QByteArray bytes = file.read(MaxSize + 1);
    if (bytes.size() > MaxSize)
        return ReadResult::TooLarge;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        m_bom = true;
        m_utf8 = true;
        bytes.remove(0, 3);
    } else {
        // Plain ASCII is valid UTF-8, so a page from such a template is written as UTF-8.
        m_utf8 = ValidUtf8(bytes);
    }
    m_text = m_utf8 ? QString::fromUtf8(bytes) : TextCodec::Decode(bytes, TextCodec::Windows1252);
    return ReadResult::Ok;
}

QByteArray PageFile::EncodeWindows1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        // A surrogate pair is one character and gets one reference: U+1F600 becomes 128512 between
        // "&#" and ";".
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        const int b = Byte1252(c);
        if (b >= 0) {
            out.append(static_cast<char>(b));
        } else {
            out.append("&#");
            out.append(QByteArray::number(static_cast<quint32>(c)));
            out.append(';');
        }
    }
    return out;
}

QByteArray PageFile::Encode(const QString& text) const
{
    if (!m_utf8)
        return EncodeWindows1252(text);
    QByteArray out = m_bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    out.append(text.toUtf8());
    return out;
}

bool PageFile::Write(const QString& path, const QString& text, QString* why) const
{
    if (IsSymbolicLink(path)) {
        if (why)
            *why = QStringLiteral("the page path is a symbolic link");
        return false;
    }
    QByteArray bytes = Encode(text);
    // The last line ends as the text's lines do (CR LF unless they end in LF alone).
    const bool lf = text.contains(u'\n') && !text.contains(QStringLiteral("\r\n"));
    bytes.append(lf ? "\n" : "\r\n");
    return FileSaver::Save(path, bytes, why);
}
