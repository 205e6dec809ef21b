#pragma once

#include <QString>
#include <QStringView>

// The escaping and link filter for outside text (web pages, engines,
// missions, the user) that goes into HTML. The report writers reach it through
// ReportEscaping; the link helper of the common services uses it directly.
namespace HtmlEscaping {

// "&", "<", ">", quotation mark and apostrophe as character references. The
// result is safe as element text and inside a quoted attribute value. A text
// with nothing to escape comes back shared.
QString HtmlText(const QString& text);

// HtmlText, and also the grave accent, tab, CR, LF and other control
// characters as numeric references, so the value survives attribute
// normalisation exactly. A text with nothing to escape comes back shared.
QString HtmlAttribute(const QString& text);

// For writers that fill a buffer of their own: the length of HtmlAttribute of
// the text, and the escaped text written at "to" (room for that length),
// answering the place after it.
qsizetype HtmlAttributeLength(QStringView text);
// Whether HtmlAttribute (and so HtmlText) gives the text back unchanged: it
// holds no "&", "<", ">", quotation mark, apostrophe, grave accent or control
// character. Checks eight units at a time.
bool IsPlainHtmlAttribute(QStringView text);
char16_t* WriteHtmlAttribute(QStringView text, char16_t* to);
// HtmlAttribute of the text as UTF-8 at "to" (advanced), escaped and encoded
// in one pass: room for HtmlAttributeUtf8Room(size) bytes. Stops before the
// first surrogate unit, whose pair the caller encodes, and answers how many
// units it took.
constexpr qsizetype HtmlAttributeUtf8Room(qsizetype units) { return 6 * units; }
qsizetype WriteHtmlAttributeUtf8(QStringView text, char*& to);
// A unit from 0x80 up as its two or three UTF-8 bytes at "to" (advanced); false, and
// nothing written, for a surrogate half, whose pair the caller encodes.
inline bool PutUtf8Unit(char16_t u, char*& to)
{
    if (u < 0x800) {
        *to++ = static_cast<char>(0xC0 | (u >> 6));
        *to++ = static_cast<char>(0x80 | (u & 0x3F));
        return true;
    }
    if (u >= 0xD800 && u <= 0xDFFF)
        return false;
    *to++ = static_cast<char>(0xE0 | (u >> 12));
    *to++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    *to++ = static_cast<char>(0x80 | (u & 0x3F));
    return true;
}

// The scheme of a URL as a browser sees it (blanks and control characters
// around it and tabs or line breaks inside it ignored), lower-cased; empty for
// a relative reference.
QString UrlScheme(const QString& url);

// Which URLs may stand in a link besides absolute http, https and file URLs.
struct LinkRules {
    bool allowRelative = false; // a reference without a scheme ("Detail-1.htm")
    bool allowMailto = false;   // a mailto: address
};

// True when the URL may stand in a link under the rules.
bool IsAllowedLinkUrl(QStringView url, LinkRules rules = {});
// The URL (surrounding blanks trimmed) when IsAllowedLinkUrl, otherwise "#".
QString SafeLinkUrl(const QString& url, LinkRules rules = {});
// HtmlAttribute(SafeLinkUrl(url, rules)): ready to stand between the
// quotation marks of an href or src attribute.
QString LinkHref(const QString& url, LinkRules rules = {});
// The part of the URL that LinkHref escapes: the trimmed URL when it is
// allowed, otherwise "#".
QStringView SafeLinkUrlView(QStringView url, LinkRules rules = {});

} // namespace HtmlEscaping
