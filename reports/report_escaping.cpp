#include "reports/report_escaping.h"

#include "core/validate.h"
#include "reports/report_output.h"
#include "services/html_escaping.h"

#include <QList>
#include <QUrl>
#include <QVarLengthArray>
#include <algorithm>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool IsAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsHexDigit(QChar c)
{
    return IsAsciiDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
           || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// A character that a browser skips in the markup between a tag's name and its
// attributes, or around an attribute's "=".
bool IsHtmlSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')
           || c == QLatin1Char('\f');
}

// The length of the well-formed character reference at pos ("&name;", "&#123;",
// "&#x1F;"), or 0.
qsizetype ReferenceLength(const QString& text, qsizetype pos)
{
    const qsizetype size = text.size();
    qsizetype i = pos + 1;
    if (i >= size)
        return 0;
    if (text.at(i) == QLatin1Char('#')) {
        ++i;
        const bool hex = i < size && (text.at(i) == QLatin1Char('x') || text.at(i) == QLatin1Char('X'));
        if (hex)
            ++i;
        const qsizetype digitsStart = i;
        while (i < size && i - digitsStart < 8 && (hex ? IsHexDigit(text.at(i)) : IsAsciiDigit(text.at(i))))
            ++i;
        if (i == digitsStart || i >= size || text.at(i) != QLatin1Char(';'))
            return 0;
        return i + 1 - pos;
    }
    if (!IsAsciiLetter(text.at(i)))
        return 0;
    const qsizetype nameStart = i;
    while (i < size && i - nameStart < 32 && (IsAsciiLetter(text.at(i)) || IsAsciiDigit(text.at(i))))
        ++i;
    if (i >= size || text.at(i) != QLatin1Char(';'))
        return 0;
    return i + 1 - pos;
}

// Decodes the character references of an attribute value enough to judge a
// URL: numeric references and the few named ones that matter for a scheme.
QString DecodeForUrl(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size();) {
        const qsizetype length = value.at(i) == QLatin1Char('&') ? ReferenceLength(value, i) : 0;
        if (length == 0) {
            out += value.at(i++);
            continue;
        }
        const QString body = value.mid(i + 1, length - 2);
        if (body.startsWith(QLatin1Char('#'))) {
            const bool hex = body.size() > 1 && (body.at(1) == QLatin1Char('x') || body.at(1) == QLatin1Char('X'));
            bool ok = false;
            const uint code = body.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
                const char32_t c = code;
                out += QString::fromUcs4(&c, 1);
            } else {
                out += QChar(0xFFFD);
            }
        } else {
            static const QList<QPair<QString, QString>> named = {
                {QStringLiteral("amp"), QStringLiteral("&")},   {QStringLiteral("colon"), QStringLiteral(":")},
                {QStringLiteral("tab"), QStringLiteral("\t")},  {QStringLiteral("newline"), QStringLiteral("\n")},
                {QStringLiteral("quot"), QStringLiteral("\"")}, {QStringLiteral("apos"), QStringLiteral("'")},
                {QStringLiteral("lt"), QStringLiteral("<")},    {QStringLiteral("gt"), QStringLiteral(">")},
                {QStringLiteral("sol"), QStringLiteral("/")},   {QStringLiteral("nbsp"), QString(QChar(0xA0))},
            };
            QString decoded;
            for (const auto& entry : named) {
                if (body.compare(entry.first, Qt::CaseInsensitive) == 0) {
                    decoded = entry.second;
                    break;
                }
            }
            // An unknown named reference is kept as written: it cannot make a
            // scheme that the check below would let through.
            out += decoded.isEmpty() ? value.mid(i, length) : decoded;
        }
        i += length;
    }
    return out;
}

// The tags the listing sanitiser knows: those it keeps (all inline; "br" is
// void), then the elements it drops together with everything up to their end
// tag. Other is every other name: the tag goes, its text stays.
enum Tag : unsigned char {
    Other,
    B, I, U, Em, Strong, Small, Sub, Sup, Br, A,
    FirstDropped,
    Script = FirstDropped, Style, Iframe, Object, Embed, Applet, Template, Textarea, Title, Noscript, Noembed,
    Noframes, Xmp, Svg, Math, Select, Frameset, Head, Plaintext,
    TagCount
};

// Lengths known when compiled: a name is compared and written without a strlen.
constexpr QLatin1StringView TagNames[TagCount] = {
    QLatin1StringView(""),         QLatin1StringView("b"),        QLatin1StringView("i"),
    QLatin1StringView("u"),        QLatin1StringView("em"),       QLatin1StringView("strong"),
    QLatin1StringView("small"),    QLatin1StringView("sub"),      QLatin1StringView("sup"),
    QLatin1StringView("br"),       QLatin1StringView("a"),        QLatin1StringView("script"),
    QLatin1StringView("style"),    QLatin1StringView("iframe"),   QLatin1StringView("object"),
    QLatin1StringView("embed"),    QLatin1StringView("applet"),   QLatin1StringView("template"),
    QLatin1StringView("textarea"), QLatin1StringView("title"),    QLatin1StringView("noscript"),
    QLatin1StringView("noembed"),  QLatin1StringView("noframes"), QLatin1StringView("xmp"),
    QLatin1StringView("svg"),      QLatin1StringView("math"),     QLatin1StringView("select"),
    QLatin1StringView("frameset"), QLatin1StringView("head"),     QLatin1StringView("plaintext")};

constexpr qsizetype LongestTagName = 9;

bool IsDroppedWithContent(Tag tag)
{
    return tag >= FirstDropped;
}

// The known tag of a name already in lower case, or Other.
Tag TagOfLowered(QStringView lowered)
{
    if (lowered.size() > LongestTagName)
        return Other;
    const qsizetype size = lowered.size();
    for (int t = B; t < TagCount; ++t) {
        const QLatin1StringView name = TagNames[t];
        if (name.size() != size || name.front().unicode() != lowered.front().unicode())
            continue;
        qsizetype k = 1;
        while (k < size && name.at(k).unicode() == lowered.at(k).unicode())
            ++k;
        if (k == size)
            return static_cast<Tag>(t);
    }
    return Other;
}

// The known tag of a name as written. An ASCII name is lowered in a buffer of
// its own; any other goes through QString::toLower.
Tag TagOfName(QStringView name)
{
    if (name.size() > LongestTagName) {
        // Too long for a known name, unless lowering shortens it.
        for (const QChar c : name) {
            if (c.unicode() >= 0x80)
                return TagOfLowered(name.toString().toLower());
        }
        return Other;
    }
    char16_t lower[LongestTagName];
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name.at(i).unicode();
        if (u >= 0x80)
            return TagOfLowered(name.toString().toLower());
        lower[i] = u >= u'A' && u <= u'Z' ? static_cast<char16_t>(u + (u'a' - u'A')) : u;
    }
    return TagOfLowered(QStringView(lower, name.size()));
}

// True when an attribute name, lowered, is "href".
bool IsHref(QStringView name)
{
    if (name.size() == 4 && name.compare(QLatin1StringView("href"), Qt::CaseInsensitive) == 0) {
        bool ascii = true;
        for (const QChar c : name)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii)
            return true;
    }
    for (const QChar c : name) {
        if (c.unicode() >= 0x80)
            return name.toString().toLower() == QLatin1StringView("href");
    }
    return false;
}

struct ParsedTag {
    bool closing = false;
    Tag tag = Other;
    QStringView href;       // the raw href value, when present
    bool hasHref = false;
    qsizetype end = -1;     // position after the tag's ">"
};

// Parses the tag whose "<" stands at pos: "<" letter ... ">" or "</" letter ... ">".
// Quoted attribute values may hold ">". False when it is no tag (then the "<"
// is text).
bool ParseTag(QStringView html, qsizetype pos, ParsedTag& tag)
{
    const qsizetype size = html.size();
    qsizetype i = pos + 1;
    tag = ParsedTag();
    if (i < size && html.at(i) == QLatin1Char('/')) {
        tag.closing = true;
        ++i;
    }
    if (i >= size || !IsAsciiLetter(html.at(i)))
        return false;
    const qsizetype nameStart = i;
    while (i < size && !IsHtmlSpace(html.at(i)) && html.at(i) != QLatin1Char('/') && html.at(i) != QLatin1Char('>'))
        ++i;
    tag.tag = TagOfName(html.mid(nameStart, i - nameStart));
    // Attributes.
    while (i < size) {
        while (i < size && (IsHtmlSpace(html.at(i)) || html.at(i) == QLatin1Char('/')))
            ++i;
        if (i >= size)
            return false;
        if (html.at(i) == QLatin1Char('>')) {
            tag.end = i + 1;
            return true;
        }
        const qsizetype attrStart = i;
        while (i < size && !IsHtmlSpace(html.at(i)) && html.at(i) != QLatin1Char('/') && html.at(i) != QLatin1Char('>')
               && html.at(i) != QLatin1Char('='))
            ++i;
        const QStringView attrName = html.mid(attrStart, i - attrStart);
        if (attrName.isEmpty()) // a stray "=": skip it
            ++i;
        while (i < size && IsHtmlSpace(html.at(i)))
            ++i;
        QStringView value;
        bool hasValue = false;
        if (i < size && html.at(i) == QLatin1Char('=')) {
            hasValue = true;
            ++i;
            while (i < size && IsHtmlSpace(html.at(i)))
                ++i;
            if (i < size && (html.at(i) == QLatin1Char('"') || html.at(i) == QLatin1Char('\''))) {
                const QChar quote = html.at(i);
                const qsizetype close = html.indexOf(quote, i + 1);
                if (close < 0)
                    return false;
                value = html.mid(i + 1, close - i - 1);
                i = close + 1;
            } else {
                const qsizetype valueStart = i;
                while (i < size && !IsHtmlSpace(html.at(i)) && html.at(i) != QLatin1Char('>'))
                    ++i;
                value = html.mid(valueStart, i - valueStart);
            }
        }
        if (hasValue && !tag.hasHref && IsHref(attrName)) {
            tag.hasHref = true;
            tag.href = value;
        }
    }
    return false;
}

// The sanitiser's output: units written straight into a text that grows as
// needed (a text of the caller's, so one text can serve many listings).
class Output {
public:
    Output(QString& text, qsizetype room) : m_text(text)
    {
        if (m_text.size() < room)
            m_text.resize(room);
        m_at = Begin();
    }
    void Room(qsizetype units)
    {
        const qsizetype used = m_at - Begin();
        if (m_text.size() - used >= units)
            return;
        m_text.resize(std::max(m_text.size() * 2, used + units + 16));
        m_at = Begin() + used;
    }
    void Put(QStringView text)
    {
        Room(text.size());
        std::memcpy(m_at, text.utf16(), static_cast<size_t>(text.size()) * sizeof(char16_t));
        m_at += text.size();
    }
    void Put(QLatin1StringView latin)
    {
        const qsizetype length = latin.size();
        Room(length);
        for (qsizetype k = 0; k < length; ++k)
            *m_at++ = static_cast<char16_t>(static_cast<unsigned char>(latin.data()[k]));
    }
    template <size_t N>
    void Put(const char (&latin)[N])
    {
        Put(QLatin1StringView(latin, static_cast<qsizetype>(N - 1)));
    }
    void Put(char16_t unit)
    {
        Room(1);
        *m_at++ = unit;
    }
    void PutAttribute(QStringView text)
    {
        Room(HtmlEscaping::HtmlAttributeLength(text));
        m_at = HtmlEscaping::WriteHtmlAttribute(text, m_at);
    }
    void OpenTag(Tag tag)
    {
        Put(u'<');
        Put(TagNames[tag]);
        Put(u'>');
    }
    void CloseTag(Tag tag)
    {
        Put("</");
        Put(TagNames[tag]);
        Put(u'>');
    }
    // What was written, in the caller's text (its room beyond left as it is).
    QStringView Written() { return QStringView(Begin(), m_at - Begin()); }

private:
    char16_t* Begin() { return reinterpret_cast<char16_t*>(m_text.data()); }
    QString& m_text;
    char16_t* m_at = nullptr;
};

// Units that end a run of plain text in a listing: "&", "<", ">", quotation
// mark, apostrophe and NUL.
bool EndsText(char16_t u)
{
    return u < 0x80 && (u == u'&' || u == u'<' || u == u'>' || u == u'"' || u == u'\'' || u == 0);
}

// Where the run of plain text from units[i] ends: at the first unit that
// EndsText, or at size. Eight units are looked at together.
qsizetype TextRunEnd(const char16_t* units, qsizetype i, qsizetype size)
{
#if defined(__SSE2__)
    const __m128i amp = _mm_set1_epi16(u'&');
    const __m128i lt = _mm_set1_epi16(u'<');
    const __m128i gt = _mm_set1_epi16(u'>');
    const __m128i quot = _mm_set1_epi16(u'"');
    const __m128i apos = _mm_set1_epi16(u'\'');
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= size; i += 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        const __m128i hit = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(block, amp), _mm_cmpeq_epi16(block, lt)),
                         _mm_or_si128(_mm_cmpeq_epi16(block, gt), _mm_cmpeq_epi16(block, quot))),
            _mm_or_si128(_mm_cmpeq_epi16(block, apos), _mm_cmpeq_epi16(block, zero)));
        const int mask = _mm_movemask_epi8(hit);
        if (mask != 0)
            return i + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
    }
#endif
    while (i < size && !EndsText(units[i]))
        ++i;
    return i;
}

// Whether a unit takes an escape in a JavaScript string literal: control
// characters, DEL, backslash, apostrophe, quotation mark, grave accent, "$",
// "<", ">", "&" and the line and paragraph separators.
struct JsEscapeTable {
    bool escaped[128] = {};
    constexpr JsEscapeTable()
    {
        for (int u = 0; u < 0x20; ++u)
            escaped[u] = true;
        escaped[0x7F] = true;
        for (const char c : {'\\', '\'', '"', '`', '$', '<', '>', '&'})
            escaped[int(static_cast<unsigned char>(c))] = true;
    }
};

constexpr JsEscapeTable JsEscapes;

bool NeedsJsEscape(char16_t u)
{
    return u < 0x80 ? JsEscapes.escaped[u] : (u == 0x2028 || u == 0x2029);
}

// The length of an escaped unit's escape.
qsizetype JsEscapeLength(char16_t u)
{
    switch (u) {
    case u'\\':
    case u'\'':
    case u'\r':
    case u'\n':
        return 2;
    case 0x2028:
    case 0x2029:
        return 6;
    default:
        return 4; // "\x" and two digits
    }
}

} // namespace

namespace ReportEscaping {

QString HtmlText(const QString& text)
{
    // Most report texts hold nothing to escape: they are handed back shared.
    return HtmlEscaping::HtmlText(text);
}

QString HtmlAttribute(const QString& text)
{
    return HtmlEscaping::HtmlAttribute(text);
}

bool IsPlainHtmlAttribute(QStringView text)
{
    return HtmlEscaping::IsPlainHtmlAttribute(text);
}

#if defined(__SSE2__)
// Eight units of printable ASCII other than \ ' " ` $ < > &, the units a
// script string holds as they are.
static inline bool IsPlainJsBlock(__m128i v)
{
    // Signed: a unit from 0x8000 up reads below 0x20.
    __m128i hit = _mm_or_si128(_mm_cmplt_epi16(v, _mm_set1_epi16(0x20)), _mm_cmpgt_epi16(v, _mm_set1_epi16(0x7E)));
    for (const short c : {'\\', '\'', '"', '`', '$', '<', '>', '&'})
        hit = _mm_or_si128(hit, _mm_cmpeq_epi16(v, _mm_set1_epi16(c)));
    return _mm_movemask_epi8(hit) == 0;
}
#endif

bool IsPlainJsString(QStringView text)
{
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    // The usual texts, printable ASCII other than \ ' " ` $ < > &, pass
    // eight units at a time; from the first block holding anything else on,
    // each unit is asked of the escaping's own table.
    for (; i + 8 <= size; i += 8) {
        if (!IsPlainJsBlock(_mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i))))
            break;
    }
#endif
    for (; i < size; ++i) {
        if (NeedsJsEscape(units[i]))
            return false;
    }
    return true;
}

bool WritePlainAsciiJsString(QStringView text, char* to)
{
    // IsPlainJsString and the narrowing of its units to bytes in one pass,
    // for the usual texts: what it passes eight units at a time is written
    // at once; a unit beyond ASCII, or one the table escapes, ends it.
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= size; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        if (!IsPlainJsBlock(v))
            return false;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(v, v));
    }
#endif
    for (; i < size; ++i) {
        const char16_t u = units[i];
        if (u >= 0x80 || NeedsJsEscape(u))
            return false;
        to[i] = static_cast<char>(u);
    }
    return true;
}

QString JsString(const QString& text)
{
    const char16_t* units = QStringView(text).utf16();
    const qsizetype size = text.size();
    // Most texts hold nothing to escape: they are handed back shared.
    qsizetype first = 0;
    while (first < size && !NeedsJsEscape(units[first]))
        ++first;
    if (first == size)
        return text;
    qsizetype length = size;
    for (qsizetype i = first; i < size; ++i) {
        if (NeedsJsEscape(units[i]))
            length += JsEscapeLength(units[i]) - 1;
    }
    QString out(length, Qt::Uninitialized);
    char16_t* to = reinterpret_cast<char16_t*>(out.data());
    std::memcpy(to, units, static_cast<size_t>(first) * sizeof(char16_t));
    to += first;
    for (qsizetype i = first; i < size; ++i) {
        const char16_t u = units[i];
        if (!NeedsJsEscape(u)) {
            *to++ = u;
            continue;
        }
        const char* named = nullptr;
        switch (u) {
        case u'\\': named = "\\\\"; break;
        case u'\'': named = "\\'"; break;
        case u'"': named = "\\x22"; break;
        case u'`': named = "\\x60"; break;
        case u'$': named = "\\x24"; break; // "${" in a grave-accent literal
        case u'<': named = "\\x3C"; break;
        case u'>': named = "\\x3E"; break;
        case u'&': named = "\\x26"; break;
        case u'\r': named = "\\r"; break;
        case u'\n': named = "\\n"; break;
        case 0x2028: named = "\\u2028"; break;
        case 0x2029: named = "\\u2029"; break;
        default: break;
        }
        if (named) {
            while (*named)
                *to++ = static_cast<char16_t>(*named++);
            continue;
        }
        // Another control character: "\x" and two capital hexadecimal digits.
        static const char hex[] = "0123456789ABCDEF";
        *to++ = u'\\';
        *to++ = u'x';
        *to++ = static_cast<char16_t>(hex[(u >> 4) & 0xF]);
        *to++ = static_cast<char16_t>(hex[u & 0xF]);
    }
    return out;
}

QString JsStringLiteral(const QString& text)
{
    return QLatin1Char('\'') + JsString(text) + QLatin1Char('\'');
}

QString UrlScheme(const QString& url)
{
    return HtmlEscaping::UrlScheme(url);
}

bool IsAllowedLinkUrl(const QString& url, bool allowRelative)
{
    return HtmlEscaping::IsAllowedLinkUrl(url, {.allowRelative = allowRelative});
}

QString SafeLinkUrl(const QString& url, bool allowRelative)
{
    return HtmlEscaping::SafeLinkUrl(url, {.allowRelative = allowRelative});
}

QString LinkHref(const QString& url, bool allowRelative)
{
    return HtmlEscaping::LinkHref(url, {.allowRelative = allowRelative});
}

QString MailtoHref(const QString& address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty() || !Validate::ValidateEmail(QVariant(trimmed), true))
        return {};
    return HtmlAttribute(QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(trimmed, "@.+-_")));
}

namespace {

using OpenTags = QVarLengthArray<Tag, 16>; // kept elements still open, innermost last

// Where the content of an element dropped with its content ends (its content
// starts at i): after the matching end tag; without one, at the end.
qsizetype DroppedContentEnd(const QString& html, qsizetype i, Tag tag)
{
    const qsizetype size = html.size();
    const QString endTag = QLatin1String("</") + QLatin1String(TagNames[tag]);
    qsizetype search = i;
    qsizetype endPos = -1;
    while ((endPos = html.indexOf(endTag, search, Qt::CaseInsensitive)) >= 0) {
        const qsizetype after = endPos + endTag.size();
        if (after >= size || IsHtmlSpace(html.at(after)) || html.at(after) == QLatin1Char('>')
            || html.at(after) == QLatin1Char('/'))
            break;
        search = after;
    }
    if (endPos < 0)
        return size;
    const qsizetype close = html.indexOf(QLatin1Char('>'), endPos);
    return close < 0 ? size : close + 1;
}

// A kept tag (one of B up to A), opened or closed, in its canonical form.
template <class Out>
void WriteKeptTag(Tag tag, bool closing, bool hasHref, QStringView href, OpenTags& open, Out& out)
{
    if (tag == Br) {
        if (!closing)
            out.Put("<br>");
        return;
    }
    if (closing) {
        const qsizetype at = std::find(open.crbegin(), open.crend(), tag).base() - open.cbegin() - 1;
        if (at < 0)
            return; // closes nothing we opened
        while (open.size() > at) {
            out.CloseTag(open.back());
            open.pop_back();
        }
        return;
    }
    if (tag == A) {
        if (std::find(open.cbegin(), open.cend(), A) != open.cend())
            return; // no link inside a link
        if (hasHref) {
            out.Put("<a href=\"");
            if (href.contains(QLatin1Char('&')))
                out.PutAttribute(HtmlEscaping::SafeLinkUrlView(DecodeForUrl(href.toString())));
            else
                out.PutAttribute(HtmlEscaping::SafeLinkUrlView(href));
            out.Put("\">");
        } else {
            out.Put("<a>");
        }
    } else {
        out.OpenTag(tag);
    }
    open.append(tag);
}

// For a "<" at i that opens a plain tag, "<" or "</", an ASCII letter, ASCII
// letters and digits, then ">": the place after its ">". 0 for any other.
// ParseTag reads such a tag alike: a name, no attributes.
template <typename Unit>
qsizetype PlainTagEnd(const Unit* units, qsizetype i, qsizetype size)
{
    qsizetype k = i + 1;
    if (k < size && units[k] == Unit('/'))
        ++k;
    if (k >= size || !IsAsciiLetter(QChar(char16_t(units[k]))))
        return 0;
    for (++k; k < size; ++k) {
        const QChar c{char16_t(units[k])};
        if (c == QLatin1Char('>'))
            return k + 1;
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c))
            return 0;
    }
    return 0;
}

// The sanitiser (see SanitizeListingHtml), written into text; gives back the
// part of text written.
QStringView SanitizeInto(const QString& html, QString& text)
{
    const qsizetype size = html.size();
    Output out(text, size + size / 8 + 16);
    OpenTags open;
    const QStringView view(html);
    const char16_t* units = view.utf16();
    qsizetype i = 0;
    while (i < size) {
        const char16_t c = units[i];
        if (c == u'&') {
            const qsizetype length = ReferenceLength(html, i);
            if (length > 0) {
                out.Put(view.mid(i, length));
                i += length;
            } else {
                out.Put("&amp;");
                ++i;
            }
            continue;
        }
        if (c != u'<') {
            // A run of plain text goes over in one piece.
            const qsizetype end = TextRunEnd(units, i, size);
            if (end > i) {
                out.Put(view.mid(i, end - i));
                i = end;
                continue;
            }
            if (c == u'>')
                out.Put("&gt;");
            else if (c == u'"')
                out.Put("&quot;");
            else if (c == u'\'')
                out.Put("&#39;");
            else if (c == 0)
                out.Put(char16_t(0xFFFD));
            else
                out.Put(c);
            ++i;
            continue;
        }
        // A plain tag ("<b>", "</b>": an ASCII name and its ">") is read in place.
        if (const qsizetype plainEnd = PlainTagEnd(units, i, size)) {
            const bool closing = units[i + 1] == u'/';
            const qsizetype nameStart = closing ? i + 2 : i + 1;
            const Tag plain = TagOfName(view.mid(nameStart, plainEnd - 1 - nameStart));
            i = plainEnd;
            if (!closing && IsDroppedWithContent(plain)) {
                i = DroppedContentEnd(html, i, plain);
                continue;
            }
            if (plain == Other || IsDroppedWithContent(plain))
                continue; // the tag goes, its text stays
            WriteKeptTag(plain, closing, false, {}, open, out);
            continue;
        }
        // Comments, declarations, processing instructions: dropped.
        if (i + 3 < size && units[i + 1] == u'!' && units[i + 2] == u'-' && units[i + 3] == u'-') {
            const qsizetype close = view.indexOf(QLatin1String("-->"), i + 4);
            i = close < 0 ? size : close + 3;
            continue;
        }
        if (i + 1 < size && (units[i + 1] == u'!' || units[i + 1] == u'?')) {
            const qsizetype close = view.indexOf(QLatin1Char('>'), i + 2);
            i = close < 0 ? size : close + 1;
            continue;
        }
        ParsedTag tag;
        if (!ParseTag(view, i, tag)) {
            out.Put("&lt;");
            ++i;
            continue;
        }
        i = tag.end;
        if (!tag.closing && IsDroppedWithContent(tag.tag)) {
            i = DroppedContentEnd(html, i, tag.tag);
            continue;
        }
        if (tag.tag == Other || IsDroppedWithContent(tag.tag))
            continue; // the tag goes, its text stays
        WriteKeptTag(tag.tag, tag.closing, tag.hasHref, tag.href, open, out);
    }
    while (!open.isEmpty()) {
        out.CloseTag(open.back());
        open.pop_back();
    }
    return out.Written();
}

// The sanitiser's output as UTF-8 bytes, for a listing of ASCII (see
// SanitizeAsciiInto): the same pieces as Output, appended to a byte array.
class AsciiOutput {
public:
    explicit AsciiOutput(std::string& bytes) : m_bytes(bytes) {}
    void Put(QByteArrayView bytes) { m_bytes.append(bytes.data(), static_cast<size_t>(bytes.size())); }
    template <size_t N>
    void Put(const char (&latin)[N])
    {
        m_bytes.append(latin, N - 1);
    }
    void PutAttribute(QStringView text)
    {
        const QByteArray bytes = HtmlEscaping::HtmlAttribute(text.toString()).toUtf8();
        m_bytes.append(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    void OpenTag(Tag tag)
    {
        m_bytes += '<';
        m_bytes.append(TagNames[tag].data(), static_cast<size_t>(TagNames[tag].size()));
        m_bytes += '>';
    }
    void CloseTag(Tag tag)
    {
        m_bytes.append("</", 2);
        m_bytes.append(TagNames[tag].data(), static_cast<size_t>(TagNames[tag].size()));
        m_bytes += '>';
    }

private:
    std::string& m_bytes;
};

// The bytes that end a run of plain text (EndsText): "&", "<", ">",
// quotation mark, apostrophe and NUL.
struct TextEndTable {
    bool ends[256] = {};
    constexpr TextEndTable()
    {
        for (const char c : {'&', '<', '>', '"', '\'', '\0'})
            ends[static_cast<unsigned char>(c)] = true;
    }
};

constexpr TextEndTable TextEnds;

// Where the run of plain text from bytes[i] ends: at the first byte that
// ends text (TextEnds) or is not ASCII, or at size. Sixteen bytes are looked
// at together. Always inline: a listing asks for a run at every tag, and its
// constants then stay in their registers from one run to the next.
Q_ALWAYS_INLINE qsizetype AsciiTextRunEnd(const char* bytes, qsizetype i, qsizetype size)
{
#if defined(__SSE2__)
    // The bits of the sixteen bytes from at that end a run: NUL and the bytes
    // from 0x80 up read below 1 as signed bytes; "&" and "'" are 0x26 and
    // 0x27, "<" and ">" 0x3C and 0x3E, one test for each pair.
    const __m128i one = _mm_set1_epi8(1);
    const __m128i ampApos = _mm_set1_epi8(0x27);
    const __m128i two = _mm_set1_epi8(2);
    const __m128i ltGt = _mm_set1_epi8(0x3E);
    const __m128i quot = _mm_set1_epi8('"');
    const auto ends = [&](qsizetype at) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        const __m128i hit = _mm_or_si128(
            _mm_or_si128(_mm_cmpgt_epi8(one, block), _mm_cmpeq_epi8(_mm_or_si128(block, one), ampApos)),
            _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(block, two), ltGt), _mm_cmpeq_epi8(block, quot)));
        return static_cast<unsigned>(_mm_movemask_epi8(hit));
    };
    for (; i + 16 <= size; i += 16) {
        if (const unsigned mask = ends(i))
            return i + __builtin_ctz(mask);
    }
    // The last bytes: the sixteen that end the text, those before i left out.
    if (i < size && size >= 16) {
        const qsizetype last = size - 16;
        const unsigned mask = ends(last) & (~0u << (i - last));
        return mask != 0 ? last + __builtin_ctz(mask) : size;
    }
#endif
    while (i < size) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte >= 0x80 || TextEnds.ends[byte])
            break;
        ++i;
    }
    return i;
}

// Whether the bytes are ASCII without NUL: the text they hold is the same
// units, one a byte, and the sanitiser reads it alike.
bool IsAsciiWithoutNul(QByteArrayView bytes)
{
    const auto* units = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 block;
        std::memcpy(&block, units + i, sizeof block);
        // A byte from 0x80 up, or a zero byte (which wraps below 0x01 to set its high bit).
        if (((block | (block - Q_UINT64_C(0x0101010101010101))) & Q_UINT64_C(0x8080808080808080)) != 0)
            break;
    }
    for (; i < size; ++i) {
        if (units[i] == 0 || units[i] >= 0x80)
            return false;
    }
    return true;
}

// The sanitiser (SanitizeInto) for the usual listing: ASCII text without "&",
// tags of a plain name ("<b>", "</b>") and comments, declarations and
// processing instructions. The bytes of what SanitizeInto writes, appended to
// bytes; false (bytes as they were) for any other listing, which goes the long
// way: a character reference, a tag with attributes, an element dropped with
// its content, a "<" that starts no tag.
bool SanitizeAsciiInto(QByteArrayView html, std::string& bytes)
{
    const auto start = static_cast<qsizetype>(bytes.size());
    const qsizetype size = html.size();
    if (!IsAsciiWithoutNul(html))
        return false;
    AsciiOutput out(bytes);
    OpenTags open;
    const char* units = html.data();
    const auto fail = [&] {
        bytes.resize(static_cast<size_t>(start));
        return false;
    };
    qsizetype i = 0;
    while (i < size) {
        const char c = units[i];
        if (c == '&')
            return fail();
        if (c != '<') {
            const qsizetype end = AsciiTextRunEnd(units, i, size);
            if (end > i) {
                out.Put(html.sliced(i, end - i));
                i = end;
                continue;
            }
            if (c == '>')
                out.Put("&gt;");
            else if (c == '"')
                out.Put("&quot;");
            else
                out.Put("&#39;");
            ++i;
            continue;
        }
        if (const qsizetype plainEnd = PlainTagEnd(units, i, size)) {
            const bool closing = units[i + 1] == '/';
            const qsizetype nameStart = closing ? i + 2 : i + 1;
            const qsizetype length = plainEnd - 1 - nameStart;
            Tag plain = Other;
            // The bold listing words: "<b>" and "</b>" in either letter case.
            if (length == 1 && (units[nameStart] | 0x20) == 'b') {
                plain = B;
            } else if (length <= LongestTagName) {
                char16_t name[LongestTagName];
                for (qsizetype k = 0; k < length; ++k)
                    name[k] = char16_t(units[nameStart + k]);
                plain = TagOfName(QStringView(name, length));
            }
            if (!closing && IsDroppedWithContent(plain))
                return fail();
            i = plainEnd;
            if (plain == Other || IsDroppedWithContent(plain))
                continue; // the tag goes, its text stays
            // Closing the innermost open element closes only it.
            if (closing && !open.isEmpty() && open.back() == plain) {
                out.CloseTag(plain);
                open.pop_back();
                continue;
            }
            WriteKeptTag(plain, closing, false, {}, open, out);
            continue;
        }
        if (i + 3 < size && units[i + 1] == '!' && units[i + 2] == '-' && units[i + 3] == '-') {
            const qsizetype close = html.sliced(i + 4).indexOf(QByteArrayView("-->"));
            i = close < 0 ? size : i + 4 + close + 3;
            continue;
        }
        if (i + 1 < size && (units[i + 1] == '!' || units[i + 1] == '?')) {
            const qsizetype close = html.sliced(i + 2).indexOf('>');
            i = close < 0 ? size : i + 2 + close + 1;
            continue;
        }
        return fail();
    }
    while (!open.isEmpty()) {
        out.CloseTag(open.back());
        open.pop_back();
    }
    return true;
}

// The kept element (B up to Br, not A) whose name the bytes spell in lower
// case, or Other.
Tag KeptInlineTagOfLowerName(const char* name, qsizetype length)
{
    if (length > LongestTagName)
        return Other;
    char16_t units[LongestTagName];
    for (qsizetype k = 0; k < length; ++k)
        units[k] = static_cast<unsigned char>(name[k]);
    const Tag tag = TagOfLowered(QStringView(units, length));
    return tag <= Br ? tag : Other;
}

// Whether the sanitiser gives the listing back byte for byte: ASCII without
// NUL, no "&", ">", quotation mark or apostrophe outside a tag, and every "<"
// opening or closing a kept inline element in the form the sanitiser writes
// ("<b>", "</em>", "<br>"), each end tag closing the element opened last and
// none left open. Such a listing (the usual one) is written as it stands.
bool IsSanitizedListingAsItStands(QByteArrayView html)
{
    const char* bytes = html.data();
    const qsizetype size = html.size();
    Tag open[16];
    qsizetype depth = 0;
    qsizetype i = 0;
    while ((i = AsciiTextRunEnd(bytes, i, size)) < size) {
        if (bytes[i] != '<')
            return false;
        qsizetype k = i + 1;
        const bool closing = k < size && bytes[k] == '/';
        if (closing)
            ++k;
        const qsizetype nameStart = k;
        while (k < size && k - nameStart <= LongestTagName && bytes[k] >= 'a' && bytes[k] <= 'z')
            ++k;
        if (k >= size || bytes[k] != '>')
            return false;
        const Tag tag = KeptInlineTagOfLowerName(bytes + nameStart, k - nameStart);
        if (tag == Other)
            return false;
        if (tag == Br) {
            if (closing)
                return false;
        } else if (closing) {
            if (depth == 0 || open[depth - 1] != tag)
                return false;
            --depth;
        } else {
            if (depth == qsizetype(std::size(open)))
                return false;
            open[depth++] = tag;
        }
        i = k + 1;
    }
    return depth == 0;
}

} // namespace

QString SanitizeListingHtml(const QString& html)
{
    QString text;
    const qsizetype written = SanitizeInto(html, text).size();
    text.truncate(written);
    return text;
}

void WriteSanitizedListingUtf8(QByteArrayView utf8, ReportOutput& out)
{
    if (IsSanitizedListingAsItStands(utf8)) {
        out.WriteUtf8(utf8);
        return;
    }
    // One byte array serves every listing of the thread.
    thread_local std::string bytes;
    bytes.clear();
    if (SanitizeAsciiInto(utf8, bytes))
        out.WriteUtf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    else
        WriteSanitizedListingHtml(QString::fromUtf8(utf8), out);
    // A rare long listing does not keep its room for the rest of the run.
    if (bytes.capacity() > 64 * 1024)
        std::string().swap(bytes);
}

void WriteSanitizedListingHtml(const QString& html, ReportOutput& out)
{
    // One text serves every listing of the thread: no text made per listing.
    thread_local QString text;
    out.Write(SanitizeInto(html, text));
    // A rare long listing does not keep its room for the rest of the run.
    if (text.capacity() > 64 * 1024)
        text = QString();
}

} // namespace ReportEscaping
