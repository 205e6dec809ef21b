#include "services/html_escaping.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// What a unit below 0x80 needs: TextEscape for "&", "<", ">", quotation mark
// and apostrophe; AttributeEscape for those and the grave accent and control
// characters. Units from 0x80 on need neither.
enum : unsigned char { TextEscape = 1, AttributeEscape = 2 };

struct EscapeTable {
    unsigned char flags[128] = {};
    constexpr EscapeTable()
    {
        for (int u = 0; u < 0x20; ++u)
            flags[u] = AttributeEscape;
        flags[0x7F] = AttributeEscape;
        flags[int('`')] = AttributeEscape;
        for (const char c : {'&', '<', '>', '"', '\''})
            flags[int(static_cast<unsigned char>(c))] = TextEscape | AttributeEscape;
    }
};

constexpr EscapeTable Escapes;

bool Needs(char16_t u, unsigned char what)
{
    return u < 0x80 && (Escapes.flags[u] & what) != 0;
}

#if defined(__SSE2__)
// The bits (two a unit) of the eight units at "at" that attribute escaping
// replaces: a unit up to 0x1F (an unsigned test), DEL, and "&", "'", "<", ">",
// quotation mark and grave accent; every other unit, from 0x80 up too, passes.
int AttributeEscapeBits(const char16_t* at)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    __m128i hit = _mm_cmpeq_epi16(_mm_subs_epu16(v, _mm_set1_epi16(0x1F)), _mm_setzero_si128());
    // "&" and "'" are 0x26 and 0x27, "<" and ">" 0x3C and 0x3E: one test for each pair.
    hit = _mm_or_si128(hit, _mm_cmpeq_epi16(_mm_or_si128(v, _mm_set1_epi16(0x01)), _mm_set1_epi16(0x27)));
    hit = _mm_or_si128(hit, _mm_cmpeq_epi16(_mm_or_si128(v, _mm_set1_epi16(0x02)), _mm_set1_epi16(0x3E)));
    hit = _mm_or_si128(hit, _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(0x22)),
                                         _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(0x60)),
                                                      _mm_cmpeq_epi16(v, _mm_set1_epi16(0x7F)))));
    return _mm_movemask_epi8(hit);
}

// The bits (one a byte) of the sixteen bytes that attribute escaping replaces.
int AttributeEscapeByteBits(__m128i v)
{
    __m128i hit = _mm_cmpeq_epi8(_mm_subs_epu8(v, _mm_set1_epi8(0x1F)), _mm_setzero_si128());
    hit = _mm_or_si128(hit, _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(0x01)), _mm_set1_epi8(0x27)));
    hit = _mm_or_si128(hit, _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(0x02)), _mm_set1_epi8(0x3E)));
    hit = _mm_or_si128(hit, _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(0x22)),
                                         _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(0x60)),
                                                      _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)))));
    return _mm_movemask_epi8(hit);
}

// AttributeEscapeBits for the sixteen units at "at", a bit a unit: each unit
// is first made a byte, those from 0xFF up 0xFF (which needs nothing).
int AttributeEscapeBits16(const char16_t* at)
{
    const __m128i most = _mm_set1_epi16(0xFF);
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 8));
    // min(v, 0xFF) = v - max(v - 0xFF, 0), without saturation in the pack.
    return AttributeEscapeByteBits(_mm_packus_epi16(_mm_sub_epi16(low, _mm_subs_epu16(low, most)),
                                                    _mm_sub_epi16(high, _mm_subs_epu16(high, most))));
}
#endif

// The place of the first block of eight units from "from" on that holds a
// unit attribute escaping replaces, or of the last units when no block does:
// the units before it need nothing.
qsizetype PlainAttributeBlocksEnd(const char16_t* units, qsizetype from, qsizetype size)
{
    qsizetype i = from;
#if defined(__SSE2__)
    for (; i + 8 <= size; i += 8) {
        if (AttributeEscapeBits(units + i) != 0)
            break;
    }
#else
    (void)units;
    (void)size;
#endif
    return i;
}

// The first unit of the text that needs the escape, or the text's size.
qsizetype FirstNeeding(QStringView text, unsigned char what)
{
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    // Attribute escaping replaces all that text escaping does.
    for (qsizetype i = PlainAttributeBlocksEnd(units, 0, size); i < size; ++i) {
        if (Needs(units[i], what))
            return i;
    }
    return size;
}

// The character reference of an escaped unit, as element text or attribute
// value write it: "&amp;", "&#96;", "&#9;" ...
qsizetype ReferenceOf(char16_t u, char (&reference)[8])
{
    const char* named = nullptr;
    switch (u) {
    case u'&': named = "&amp;"; break;
    case u'<': named = "&lt;"; break;
    case u'>': named = "&gt;"; break;
    case u'"': named = "&quot;"; break;
    case u'\'': named = "&#39;"; break;
    case u'`': named = "&#96;"; break;
    default: break;
    }
    if (named) {
        const qsizetype length = static_cast<qsizetype>(std::strlen(named));
        std::memcpy(reference, named, static_cast<size_t>(length));
        return length;
    }
    // A control character: its decimal number.
    qsizetype length = 0;
    reference[length++] = '&';
    reference[length++] = '#';
    if (u >= 100)
        reference[length++] = static_cast<char>('0' + u / 100);
    if (u >= 10)
        reference[length++] = static_cast<char>('0' + u / 10 % 10);
    reference[length++] = static_cast<char>('0' + u % 10);
    reference[length++] = ';';
    return length;
}

qsizetype EscapedLength(QStringView text, unsigned char what, qsizetype from)
{
    qsizetype length = text.size();
    const char16_t* units = text.utf16();
    char reference[8];
    for (qsizetype i = PlainAttributeBlocksEnd(units, from, text.size()); i < text.size(); ++i) {
        if (Needs(units[i], what))
            length += ReferenceOf(units[i], reference) - 1;
    }
    return length;
}

char16_t* WriteEscaped(QStringView text, unsigned char what, char16_t* to)
{
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        qsizetype end = i;
        while (end < size && !Needs(units[end], what))
            ++end;
        std::memcpy(to, units + i, static_cast<size_t>(end - i) * sizeof(char16_t));
        to += end - i;
        if (end == size)
            break;
        char reference[8];
        const qsizetype length = ReferenceOf(units[end], reference);
        for (qsizetype k = 0; k < length; ++k)
            *to++ = static_cast<char16_t>(reference[k]);
        i = end + 1;
    }
    return to;
}

QString Escaped(const QString& text, unsigned char what)
{
    const qsizetype first = FirstNeeding(text, what);
    if (first == text.size())
        return text;
    QString out(EscapedLength(text, what, first), Qt::Uninitialized);
    WriteEscaped(text, what, reinterpret_cast<char16_t*>(out.data()));
    return out;
}

// The kinds of scheme the link filter tells apart.
enum class Scheme { None, Http, Https, File, Mailto, Other };

// The scheme of a URL as a browser reads it: after the leading blanks and
// control characters, tabs and line breaks skipped, up to the first colon; an
// ASCII letter, then letters, digits, "+", "-" or ".". None when the URL has
// no such scheme (a relative reference). With name, the scheme is appended to
// it lower-cased.
Scheme ReadScheme(QStringView url, QString* name)
{
    const char16_t* units = url.utf16();
    const qsizetype size = url.size();
    qsizetype i = 0;
    while (i < size && units[i] <= 0x20)
        ++i;
    char lower[7];
    qsizetype length = 0;
    for (; i < size; ++i) {
        const char16_t u = units[i];
        if (u == u'\t' || u == u'\n' || u == u'\r')
            continue;
        if (u == u':')
            break;
        const bool valid = length == 0 ? IsAsciiLetter(u)
                                       : IsAsciiLetter(u) || IsAsciiDigit(u) || u == u'+' || u == u'-' || u == u'.';
        if (!valid)
            return Scheme::None; // a "/" , "?" or "#" before the colon: a relative reference
        const char c = static_cast<char>(u >= u'A' && u <= u'Z' ? u + (u'a' - u'A') : u);
        if (length < static_cast<qsizetype>(sizeof lower))
            lower[length] = c;
        ++length;
        if (name)
            name->append(QLatin1Char(c));
    }
    if (i == size || length == 0)
        return Scheme::None;
    const auto is = [&](const char* scheme) {
        return static_cast<size_t>(length) == std::strlen(scheme) && std::memcmp(lower, scheme, std::strlen(scheme)) == 0;
    };
    if (is("http"))
        return Scheme::Http;
    if (is("https"))
        return Scheme::Https;
    if (is("file"))
        return Scheme::File;
    if (is("mailto"))
        return Scheme::Mailto;
    return Scheme::Other;
}

} // namespace

namespace HtmlEscaping {

QString HtmlText(const QString& text)
{
    return Escaped(text, TextEscape);
}

QString HtmlAttribute(const QString& text)
{
    return Escaped(text, AttributeEscape);
}

bool IsPlainHtmlAttribute(QStringView text)
{
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    // The last units are tested with the sixteen or eight that end the text
    // (a test, so units seen twice do no harm).
    if (size >= 16) {
        for (; i + 16 <= size; i += 16) {
            if (AttributeEscapeBits16(units + i) != 0)
                return false;
        }
        return i == size || AttributeEscapeBits16(units + size - 16) == 0;
    }
    if (size >= 8)
        return AttributeEscapeBits(units) == 0 && AttributeEscapeBits(units + size - 8) == 0;
#endif
    for (; i < size; ++i) {
        if (Needs(units[i], AttributeEscape))
            return false;
    }
    return true;
}

qsizetype WriteHtmlAttributeUtf8(QStringView text, char*& to)
{
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    char* out = to;
    qsizetype i = 0;
    while (i < size) {
#if defined(__SSE2__)
        // Sixteen ASCII units with nothing to escape go as their bytes at once.
        const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
        for (; i + 16 <= size; i += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i + 8));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(_mm_or_si128(a, b), high), _mm_setzero_si128()))
                != 0xFFFF)
                break;
            const __m128i bytes = _mm_packus_epi16(a, b);
            if (AttributeEscapeByteBits(bytes) != 0)
                break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
            out += 16;
        }
        // A short text, or the end of a longer one: eight units at once.
        if (i + 8 <= size) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
            const __m128i bytes = _mm_packus_epi16(a, a);
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(a, high), _mm_setzero_si128())) == 0xFFFF
                && (AttributeEscapeByteBits(bytes) & 0xFF) == 0) {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
                out += 8;
                i += 8;
                continue;
            }
        }
        // The units up to the end of that block (or of the text) one by one.
        const qsizetype stop = i + 8 <= size ? i + 8 : size;
#else
        const qsizetype stop = size;
#endif
        for (; i < stop; ++i) {
            const char16_t u = units[i];
            if (u < 0x80) {
                if (Needs(u, AttributeEscape)) {
                    char reference[8];
                    const qsizetype length = ReferenceOf(u, reference);
                    std::memcpy(out, reference, static_cast<size_t>(length));
                    out += length;
                } else {
                    *out++ = static_cast<char>(u);
                }
            } else if (!PutUtf8Unit(u, out)) {
                to = out;
                return i;
            }
        }
    }
    to = out;
    return size;
}

qsizetype HtmlAttributeLength(QStringView text)
{
    return EscapedLength(text, AttributeEscape, 0);
}

char16_t* WriteHtmlAttribute(QStringView text, char16_t* to)
{
    return WriteEscaped(text, AttributeEscape, to);
}

QString UrlScheme(const QString& url)
{
    QString scheme;
    if (ReadScheme(url, &scheme) == Scheme::None)
        return {};
    return scheme;
}

bool IsAllowedLinkUrl(QStringView url, LinkRules rules)
{
    switch (ReadScheme(url, nullptr)) {
    case Scheme::Http:
    case Scheme::Https:
    case Scheme::File:
        return true;
    case Scheme::Mailto:
        return rules.allowMailto;
    case Scheme::Other:
        return false;
    case Scheme::None:
        break;
    }
    if (!rules.allowRelative)
        return false;
    // A colon before the first "/", "?" or "#" that does not make a valid
    // scheme ("java script:x", "1x:y") is refused as well.
    for (const QChar c : url) {
        if (c == QLatin1Char('/') || c == QLatin1Char('?') || c == QLatin1Char('#'))
            break;
        if (c == QLatin1Char(':'))
            return false;
    }
    return !url.trimmed().isEmpty();
}

QStringView SafeLinkUrlView(QStringView url, LinkRules rules)
{
    const QStringView trimmed = url.trimmed();
    return IsAllowedLinkUrl(trimmed, rules) ? trimmed : QStringView(u"#");
}

QString SafeLinkUrl(const QString& url, LinkRules rules)
{
    const QString trimmed = url.trimmed();
    return IsAllowedLinkUrl(trimmed, rules) ? trimmed : QStringLiteral("#");
}

QString LinkHref(const QString& url, LinkRules rules)
{
    const QStringView safe = SafeLinkUrlView(url, rules);
    if (safe.data() == url.constData() && safe.size() == url.size())
        return HtmlAttribute(url); // the URL as it stands: shared when nothing needs escaping
    QString out(HtmlAttributeLength(safe), Qt::Uninitialized);
    WriteHtmlAttribute(safe, reinterpret_cast<char16_t*>(out.data()));
    return out;
}

} // namespace HtmlEscaping
