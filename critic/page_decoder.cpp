#include "critic/page_decoder.h"

#include "platform/memory_hint.h"
#include "platform/text_codec.h"

#include <QFile>
#include <QLatin1StringView>

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr qsizetype HeadScanBytes = 64 * 1024;

// Code pages that cannot be named from inside an ASCII page: a page that
// declares one of them in its META is read as UTF-8, as browsers do.
bool IsWideCodePage(int codePage)
{
    return codePage == 1200 || codePage == 1201 || codePage == 12000 || codePage == 12001;
}

bool StartsWith(const QByteArray& bytes, const char* mark, qsizetype length)
{
    return bytes.size() >= length && std::equal(mark, mark + length, bytes.constData());
}

} // namespace

QString PageDecoder::MetaCharset(const QByteArray& bytes)
{
    const QLatin1StringView head(bytes.constData(), std::min(bytes.size(), HeadScanBytes));
    const qsizetype headEnd = head.indexOf(QLatin1StringView("</head"), 0, Qt::CaseInsensitive);
    const QString charset = TextCodec::DeclaredCharsetOfPage(QString(headEnd < 0 ? head : head.first(headEnd)));
    return TextCodec::CodePageOfCharset(charset) == -1 ? QString() : charset;
}

int PageDecoder::CodePageOf(const QByteArray& bytes, const QString& headerCharset, Source* source,
                            qsizetype* markLength)
{
    Source from = Source::Windows1252;
    qsizetype mark = 0;
    int codePage = TextCodec::Windows1252;
    if (StartsWith(bytes, "\xEF\xBB\xBF", 3)) {
        from = Source::ByteOrderMark, mark = 3, codePage = TextCodec::Utf8;
    } else if (StartsWith(bytes, "\xFF\xFE", 2)) {
        from = Source::ByteOrderMark, mark = 2, codePage = 1200;
    } else if (StartsWith(bytes, "\xFE\xFF", 2)) {
        from = Source::ByteOrderMark, mark = 2, codePage = 1201;
    } else if (const int header = TextCodec::CodePageOfCharset(headerCharset);
               header != -1 && TextCodec::IsKnownCodePage(header)) {
        from = Source::Header, codePage = header;
    } else if (const int meta = TextCodec::CodePageOfCharset(MetaCharset(bytes));
               meta != -1 && TextCodec::IsKnownCodePage(meta)) {
        from = Source::Meta, codePage = IsWideCodePage(meta) ? TextCodec::Utf8 : meta;
    } else if (TextCodec::IsValidUtf8(bytes)) {
        from = Source::Utf8, codePage = TextCodec::Utf8;
    }
    if (source != nullptr)
        *source = from;
    if (markLength != nullptr)
        *markLength = mark;
    return codePage;
}

PageDecoder::Result PageDecoder::Decode(const QByteArray& bytes, const QString& headerCharset)
{
    Result result;
    qsizetype mark = 0;
    result.codePage = CodePageOf(bytes, headerCharset, &result.source, &mark);
    const QByteArray body = mark > 0 ? bytes.sliced(mark) : bytes;
    result.text = TextCodec::Decode(body, result.codePage);
    if (result.codePage == TextCodec::Windows1252 || result.codePage == TextCodec::DefaultCodePage) {
        // The five bytes Windows-1252 leaves undefined arrive as their C1
        // controls; nothing else decodes to these.
        for (QChar& c : result.text) {
            const char16_t u = c.unicode();
            if (u == 0x81 || u == 0x8D || u == 0x8F || u == 0x90 || u == 0x9D)
                c = QChar(QChar::ReplacementCharacter);
        }
    }
    return result;
}

namespace {

// The units of a text from which its memory is asked for in large pages (4 MB).
constexpr qsizetype LargeText = 2 * 1024 * 1024;

enum class Utf8Stop { End, Incomplete, Malformed };

// Well-formed UTF-8 (as TextCodec::IsValidUtf8 has it) from bytes into
// UTF-16 units at out, as far as it goes: read and written tell how far.
// A sequence cut off by the end of the bytes is Incomplete.
Utf8Stop DecodeUtf8(const unsigned char* bytes, qsizetype size, char16_t* out, qsizetype& read, qsizetype& written)
{
    qsizetype i = 0;
    qsizetype o = 0;
    Utf8Stop stop = Utf8Stop::End;
    while (i < size) {
#if defined(__SSE2__)
        // Sixteen ASCII bytes at a time.
        if (i + 16 <= size) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
            if (_mm_movemask_epi8(chunk) == 0) {
                const __m128i zero = _mm_setzero_si128();
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o), _mm_unpacklo_epi8(chunk, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o + 8), _mm_unpackhi_epi8(chunk, zero));
                i += 16;
                o += 16;
                continue;
            }
        }
#endif
        const unsigned char c = bytes[i];
        if (c < 0x80) {
            out[o++] = c;
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            stop = Utf8Stop::Malformed;
            break;
        }
        if (i + extra >= size) {
            stop = Utf8Stop::Incomplete;
            break;
        }
        bool formed = true;
        for (int k = 1; k <= extra; ++k) {
            formed = formed && (bytes[i + k] & 0xC0) == 0x80;
            cp = (cp << 6) | (bytes[i + k] & 0x3F);
        }
        if (!formed || (extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))) {
            stop = Utf8Stop::Malformed;
            break;
        }
        if (cp > 0xFFFF) {
            out[o++] = QChar::highSurrogate(cp);
            out[o++] = QChar::lowSurrogate(cp);
        } else {
            out[o++] = char16_t(cp);
        }
        i += extra + 1;
    }
    read = i;
    written = o;
    return stop;
}

// The units of the 256 bytes in Windows-1252 as Decode gives them (the five
// undefined bytes as U+FFFD); empty when the code page gives some byte no
// single unit.
const std::vector<char16_t>& Windows1252Units()
{
    static const std::vector<char16_t> units = [] {
        std::vector<char16_t> table;
        for (int byte = 0; byte < 256; ++byte) {
            const QString text = PageDecoder::Decode(QByteArray(1, char(byte)), QStringLiteral("windows-1252")).text;
            if (text.size() != 1)
                return std::vector<char16_t>();
            table.push_back(text.front().unicode());
        }
        return table;
    }();
    return units;
}

// The bytes of the UTF-8 sequence the lead byte opens (a lead byte DecodeUtf8 takes).
qsizetype SequenceLength(unsigned char lead)
{
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
}

// The text a file is decoded into, piece by piece: room for as many units as
// the file has bytes (which neither decoding exceeds) is taken up only as
// the units are written.
class PieceDecoder {
public:
    // buffer: room for reading the file in pieces of size bytes.
    // The buffer holds the file's first headSize bytes, which the first run reads from it.
    PieceDecoder(QFile& file, qsizetype mark, char* buffer, qsizetype size, qsizetype headSize)
        : m_file(file), m_mark(mark), m_buffer(buffer), m_bufferSize(size), m_headSize(headSize)
    {
        const qsizetype units = qsizetype(std::max<qint64>(file.size() - mark, 0));
        if (units < LargeText) {
            m_text.reserve(units);
        } else {
            // A large page's text is written through at once: in large pages
            // of memory it faults far less often. Its room is a mapping of its
            // own, which the hint covers alone and which goes with the text;
            // only the part the text fills is given large pages.
            const qsizetype bytes = units * qsizetype(sizeof(char16_t));
            m_text.reserve(MemoryHint::OwnMappingBytes(bytes) / qsizetype(sizeof(char16_t)));
            MemoryHint::LargeBlock(m_text.constData(), bytes);
        }
    }

    // The file decoded from the start after its mark, in UTF-8 or
    // Windows-1252; false when it is no well-formed UTF-8 (reading UTF-8) or
    // cannot be read.
    bool Run(bool utf8)
    {
        m_utf8 = utf8;
        m_written = 0;
        m_carried = 0;
        if (m_headSize > 0) {
            // The file stands after the head; the pieces overwrite it.
            const qsizetype head = m_headSize;
            m_headSize = 0;
            if (!Feed(m_buffer + m_mark, head - m_mark))
                return false;
        } else if (!m_file.seek(m_mark)) {
            return false;
        }
        while (true) {
            const qint64 got = m_file.read(m_buffer, m_bufferSize);
            if (got < 0)
                return false;
            if (got == 0)
                break;
            if (!Feed(m_buffer, qsizetype(got)))
                return false;
        }
        // A sequence the file's end cuts off is no UTF-8.
        if (m_carried > 0)
            return false;
        m_text.resize(m_written);
        return true;
    }
    QString Take() { return std::move(m_text); }

private:
    bool Feed(const char* data, qsizetype size)
    {
        auto bytes = reinterpret_cast<const unsigned char*>(data);
        // Every byte gives at most one unit (four UTF-8 bytes give two).
        if (m_text.size() < m_written + m_carried + size)
            m_text.resize(std::max(m_written + m_carried + size, m_text.capacity()));
        char16_t* const out = reinterpret_cast<char16_t*>(m_text.data());
        if (!m_utf8) {
            const char16_t* const table = Windows1252Units().data();
            for (qsizetype i = 0; i < size; ++i)
                out[m_written + i] = table[bytes[i]];
            m_written += size;
            return true;
        }
        qsizetype read = 0;
        qsizetype written = 0;
        if (m_carried > 0) {
            // The sequence the last piece cut off, completed from this one.
            const qsizetype length = SequenceLength(m_carry[0]);
            const qsizetype take = std::min(length - m_carried, size);
            std::memcpy(m_carry + m_carried, bytes, size_t(take));
            m_carried += take;
            bytes += take;
            size -= take;
            if (m_carried < length)
                return true;
            if (DecodeUtf8(m_carry, length, out + m_written, read, written) != Utf8Stop::End)
                return false;
            m_written += written;
            m_carried = 0;
        }
        const Utf8Stop stop = DecodeUtf8(bytes, size, out + m_written, read, written);
        m_written += written;
        if (stop == Utf8Stop::Malformed)
            return false;
        if (stop == Utf8Stop::Incomplete) {
            m_carried = size - read;
            std::memcpy(m_carry, bytes + read, size_t(m_carried));
        }
        return true;
    }

    QFile& m_file;
    const qsizetype m_mark;
    char* const m_buffer;
    const qsizetype m_bufferSize;
    qsizetype m_headSize;
    bool m_utf8 = true;
    QString m_text;
    qsizetype m_written = 0;
    unsigned char m_carry[4] = {};
    qsizetype m_carried = 0;
};

} // namespace

PageDecoder::Result PageDecoder::DecodeFile(const QString& path)
{
    Result result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return result;
    // The mark and the META stand in the head. The head's room then takes
    // the pieces: it lives on the stack, so that page after page reads into
    // the same memory.
    char buffer[HeadScanBytes];
    qsizetype headSize = 0;
    while (headSize < HeadScanBytes) {
        const qint64 got = file.read(buffer + headSize, HeadScanBytes - headSize);
        if (got <= 0)
            break;
        headSize += qsizetype(got);
    }
    qsizetype mark = 0;
    result.codePage = CodePageOf(QByteArray::fromRawData(buffer, headSize), {}, &result.source, &mark);
    // Without either, the whole file decides between UTF-8 and Windows-1252.
    const bool byContent = result.source == Source::Utf8 || result.source == Source::Windows1252;
    const bool windows1252Read = !Windows1252Units().empty();
    if (byContent || result.codePage == TextCodec::Utf8 ||
        (result.codePage == TextCodec::Windows1252 && windows1252Read)) {
        PieceDecoder decoder(file, mark, buffer, HeadScanBytes, headSize);
        if (byContent) {
            if (decoder.Run(true)) {
                result.codePage = TextCodec::Utf8;
                result.source = Source::Utf8;
                result.text = decoder.Take();
                return result;
            }
            if (windows1252Read && decoder.Run(false)) {
                result.codePage = TextCodec::Windows1252;
                result.source = Source::Windows1252;
                result.text = decoder.Take();
                return result;
            }
        } else if (decoder.Run(result.codePage == TextCodec::Utf8)) {
            result.text = decoder.Take();
            return result;
        }
    }
    if (!file.seek(0))
        return Result();
    return Decode(file.readAll());
}
