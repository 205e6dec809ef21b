#include "reports/report_escaping.h"

#include "services/html_escaping.h"

#include <QList>
#include <algorithm>
#include <QStringList>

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

QString Hex2(ushort value)
{
    return QString::number(value, 16).toUpper().rightJustified(2, QLatin1Char('0'));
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

// Tags kept by the listing sanitiser (all inline; "br" is void).
const QStringList& KeptTags()
{
    static const QStringList tags = {QStringLiteral("b"),     QStringLiteral("i"),   QStringLiteral("u"),
                                     QStringLiteral("em"),    QStringLiteral("strong"), QStringLiteral("small"),
                                     QStringLiteral("sub"),   QStringLiteral("sup"), QStringLiteral("br"),
                                     QStringLiteral("a")};
    return tags;
}

// Elements dropped together with everything up to their end tag.
const QStringList& DroppedWithContent()
{
    static const QStringList tags = {
        QStringLiteral("script"),   QStringLiteral("style"),    QStringLiteral("iframe"),
        QStringLiteral("object"),   QStringLiteral("embed"),    QStringLiteral("applet"),
        QStringLiteral("template"), QStringLiteral("textarea"), QStringLiteral("title"),
        QStringLiteral("noscript"), QStringLiteral("noembed"),  QStringLiteral("noframes"),
        QStringLiteral("xmp"),      QStringLiteral("svg"),      QStringLiteral("math"),
        QStringLiteral("select"),   QStringLiteral("frameset"), QStringLiteral("head"),
        QStringLiteral("plaintext")};
    return tags;
}

// A tag or attribute name in lower case. A name of ASCII letters and digits
// that the sanitiser knows comes back as its shared text, another ASCII name
// lowered in place; anything else goes through QString::toLower.
QString LowerName(QStringView name)
{
    bool ascii = true;
    for (const QChar c : name) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (!ascii)
        return name.toString().toLower();
    static const QStringList known = KeptTags() + DroppedWithContent() + QStringList{QStringLiteral("href")};
    for (const QString& candidate : known) {
        if (candidate.size() == name.size() && QStringView(candidate).compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    QString lower = name.toString();
    for (QChar& c : lower) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return lower;
}

struct ParsedTag {
    bool closing = false;
    QString name;           // lower case
    QString href;           // the raw href value, when present
    bool hasHref = false;
    qsizetype end = -1;     // position after the tag's ">"
};

// Parses the tag whose "<" stands at pos: "<" letter ... ">" or "</" letter ... ">".
// Quoted attribute values may hold ">". False when it is no tag (then the "<"
// is text).
bool ParseTag(const QString& html, qsizetype pos, ParsedTag& tag)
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
    tag.name = LowerName(QStringView(html).mid(nameStart, i - nameStart));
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
        const QStringView attrName = QStringView(html).mid(attrStart, i - attrStart);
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
                value = QStringView(html).mid(i + 1, close - i - 1);
                i = close + 1;
            } else {
                const qsizetype valueStart = i;
                while (i < size && !IsHtmlSpace(html.at(i)) && html.at(i) != QLatin1Char('>'))
                    ++i;
                value = QStringView(html).mid(valueStart, i - valueStart);
            }
        }
        if (hasValue && !tag.hasHref && LowerName(attrName) == QLatin1String("href")) {
            tag.hasHref = true;
            tag.href = value.toString();
        }
    }
    return false;
}

} // namespace

namespace ReportEscaping {

QString HtmlText(const QString& text)
{
    // Most report texts hold nothing to escape: they are handed back shared.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '&' || u == '<' || u == '>' || u == '"' || u == '\'')
            return HtmlEscaping::HtmlText(text);
    }
    return text;
}

QString HtmlAttribute(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '&' || u == '<' || u == '>' || u == '"' || u == '\'' || u == '`' || u < 0x20 || u == 0x7F)
            return HtmlEscaping::HtmlAttribute(text);
    }
    return text;
}

QString JsString(const QString& text)
{
    // Most texts hold nothing to escape: they are handed back shared.
    const auto plain = [](char16_t u) {
        return u >= 0x20 && u != 0x7F && u != '\\' && u != '\'' && u != '"' && u != '`' && u != '$' && u != '<' &&
               u != '>' && u != '&' && u != 0x2028 && u != 0x2029;
    };
    if (std::all_of(text.cbegin(), text.cend(), [&plain](QChar c) { return plain(c.unicode()); }))
        return text;
    QString out;
    out.reserve(text.size() + text.size() / 4);
    for (const QChar c : text) {
        const ushort u = c.unicode();
        switch (u) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\'': out += QLatin1String("\\'"); break;
        case '"': out += QLatin1String("\\x22"); break;
        case '`': out += QLatin1String("\\x60"); break;
        case '$': out += QLatin1String("\\x24"); break; // "${" in a grave-accent literal
        case '<': out += QLatin1String("\\x3C"); break;
        case '>': out += QLatin1String("\\x3E"); break;
        case '&': out += QLatin1String("\\x26"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case 0x2028: out += QLatin1String("\\u2028"); break;
        case 0x2029: out += QLatin1String("\\u2029"); break;
        default:
            if (u < 0x20 || u == 0x7F)
                out += QLatin1String("\\x") + Hex2(u);
            else
                out += c;
            break;
        }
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

QString SanitizeListingHtml(const QString& html)
{
    QString out;
    out.reserve(html.size());
    QStringList open; // kept elements still open, innermost last
    const qsizetype size = html.size();
    qsizetype i = 0;
    while (i < size) {
        const QChar c = html.at(i);
        if (c == QLatin1Char('&')) {
            const qsizetype length = ReferenceLength(html, i);
            if (length > 0) {
                out += QStringView(html).mid(i, length);
                i += length;
            } else {
                out += QLatin1String("&amp;");
                ++i;
            }
            continue;
        }
        if (c != QLatin1Char('<')) {
            // A run of plain text goes over in one piece.
            qsizetype end = i;
            while (end < size) {
                const char16_t u = html.at(end).unicode();
                if (u == '&' || u == '<' || u == '>' || u == '"' || u == '\'' || u == 0)
                    break;
                ++end;
            }
            if (end > i) {
                out += QStringView(html).mid(i, end - i);
                i = end;
                continue;
            }
            if (c == QLatin1Char('>'))
                out += QLatin1String("&gt;");
            else if (c == QLatin1Char('"'))
                out += QLatin1String("&quot;");
            else if (c == QLatin1Char('\''))
                out += QLatin1String("&#39;");
            else if (c.unicode() == 0)
                out += QChar(0xFFFD);
            else
                out += c;
            ++i;
            continue;
        }
        // Comments, declarations, processing instructions: dropped.
        if (QStringView(html).mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype close = html.indexOf(QLatin1String("-->"), i + 4);
            i = close < 0 ? size : close + 3;
            continue;
        }
        if (i + 1 < size && (html.at(i + 1) == QLatin1Char('!') || html.at(i + 1) == QLatin1Char('?'))) {
            const qsizetype close = html.indexOf(QLatin1Char('>'), i + 2);
            i = close < 0 ? size : close + 1;
            continue;
        }
        ParsedTag tag;
        if (!ParseTag(html, i, tag)) {
            out += QLatin1String("&lt;");
            ++i;
            continue;
        }
        i = tag.end;
        if (!tag.closing && DroppedWithContent().contains(tag.name)) {
            // Everything up to the matching end tag goes; without one, the rest.
            const QString endTag = QLatin1String("</") + tag.name;
            qsizetype search = i;
            qsizetype endPos = -1;
            while ((endPos = html.indexOf(endTag, search, Qt::CaseInsensitive)) >= 0) {
                const qsizetype after = endPos + endTag.size();
                if (after >= size || IsHtmlSpace(html.at(after)) || html.at(after) == QLatin1Char('>')
                    || html.at(after) == QLatin1Char('/'))
                    break;
                search = after;
            }
            if (endPos < 0) {
                i = size;
            } else {
                const qsizetype close = html.indexOf(QLatin1Char('>'), endPos);
                i = close < 0 ? size : close + 1;
            }
            continue;
        }
        if (!KeptTags().contains(tag.name))
            continue; // the tag goes, its text stays
        if (tag.name == QLatin1String("br")) {
            if (!tag.closing)
                out += QLatin1String("<br>");
            continue;
        }
        if (tag.closing) {
            const qsizetype at = open.lastIndexOf(tag.name);
            if (at < 0)
                continue; // closes nothing we opened
            while (open.size() > at) {
                out += QLatin1String("</");
                out += open.takeLast();
                out += QLatin1Char('>');
            }
            continue;
        }
        if (tag.name == QLatin1String("a")) {
            if (open.contains(QLatin1String("a")))
                continue; // no link inside a link
            if (tag.hasHref)
                out += QLatin1String("<a href=\"") + LinkHref(DecodeForUrl(tag.href)) + QLatin1String("\">");
            else
                out += QLatin1String("<a>");
        } else {
            out += QLatin1Char('<');
            out += tag.name;
            out += QLatin1Char('>');
        }
        open.append(tag.name);
    }
    while (!open.isEmpty()) {
        out += QLatin1String("</");
        out += open.takeLast();
        out += QLatin1Char('>');
    }
    return out;
}

} // namespace ReportEscaping
