#include "platform/http_header_text.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace HttpHeaderText {

namespace {

// The value of a text of 1 to 18 ASCII digits; -1 for any other text.
qint64 PlainDigits(QLatin1StringView text)
{
    if (text.isEmpty() || text.size() > 18)
        return -1;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The second word of the line (words parted by spaces) as a number, 0 when none.
int SecondWordNumber(QStringView line)
{
    int index = 0;
    for (QStringView word : line.tokenize(u' ', Qt::SkipEmptyParts)) {
        if (index++ == 1) {
            bool ok = false;
            const int code = word.toInt(&ok);
            return ok ? code : 0;
        }
    }
    return 0;
}

} // namespace

int StatusCode(QLatin1StringView statusLine)
{
    // The usual line, one space after the first word and three digits as the
    // second, is read in place.
    const char* data = statusLine.data();
    const auto* space = static_cast<const char*>(std::memchr(data, ' ', size_t(statusLine.size())));
    if (space != nullptr && space != data) {
        const qsizetype at = space - data + 1;
        if (statusLine.size() >= at + 3 && (statusLine.size() == at + 3 || data[at + 3] == ' ')) {
            const qint64 code = PlainDigits(statusLine.sliced(at, 3));
            if (code >= 0)
                return int(code);
        }
    }
    return SecondWordNumber(QString(statusLine));
}

qint64 Number(QLatin1StringView text)
{
    const qint64 digits = PlainDigits(text);
    return digits >= 0 ? digits : QString(text).toLongLong();
}

void WidenLatin1(QLatin1StringView text, QChar* to)
{
    const auto* from = reinterpret_cast<const uchar*>(text.data());
    auto* out = reinterpret_cast<char16_t*>(to);
    const qsizetype size = text.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time, then eight, each byte paired with a zero.
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= size; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
    }
    if (i + 8 <= size) {
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
        i += 8;
    }
#endif
    for (; i < size; ++i)
        out[i] = from[i];
}

bool NarrowAscii(QStringView text, char* to)
{
    const char16_t* from = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = 0;
    char16_t seen = 0;
#if defined(__SSE2__)
    // Sixteen units at a time, then eight and four: a unit from 0x80 to 0x7FFF
    // leaves a high bit in the unsigned packing, one from 0x8000 up in the
    // signed one.
    __m128i high = _mm_setzero_si128();
    for (; i + 16 <= size; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 8));
        const __m128i packed = _mm_packus_epi16(a, b);
        high = _mm_or_si128(high, _mm_or_si128(packed, _mm_packs_epi16(a, b)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), packed);
    }
    if (i + 8 <= size) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i packed = _mm_packus_epi16(a, a);
        high = _mm_or_si128(high, _mm_or_si128(packed, _mm_packs_epi16(a, a)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + i), packed);
        i += 8;
    }
    if (i + 4 <= size) {
        const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + i));
        const __m128i packed = _mm_packus_epi16(a, a);
        high = _mm_or_si128(high, _mm_or_si128(packed, _mm_packs_epi16(a, a)));
        const int four = _mm_cvtsi128_si32(packed);
        std::memcpy(to + i, &four, 4);
        i += 4;
    }
    if (_mm_movemask_epi8(high) != 0)
        seen = 0x80;
#endif
    for (; i < size; ++i) {
        seen |= from[i];
        to[i] = static_cast<char>(from[i]);
    }
    return seen < 0x80;
}

} // namespace HttpHeaderText
