#pragma once

#include <QByteArrayView>
#include <QString>

class ReportOutput;

// The one place where text from outside (web pages, engines, missions, the
// user) is made inert before it goes into an HTML report. Every report writer
// and the common report information use these procedures; none of them writes
// outside text raw.
//
// Which procedure for which place in a report:
//   element text                    HtmlText
//   a quoted attribute value        HtmlAttribute
//   a link's href or an image's src LinkHref (URL filtered, then attribute-escaped)
//   a JavaScript string literal     JsString (inside '...', "..." or `...`)
//   a listing text cut from a page  SanitizeListingHtml (keeps a little markup)
// The escaping and the link filter are those of services/html_escaping, which
// the services below the reports use too.
namespace ReportEscaping {

// "&", "<", ">", quotation mark and apostrophe as character references. The
// result is safe as element text and inside a quoted attribute value.
QString HtmlText(const QString& text);

// HtmlText, and also the grave accent, tab, CR, LF and other control
// characters as numeric references, so the value survives attribute
// normalisation exactly.
QString HtmlAttribute(const QString& text);
// Whether HtmlAttribute (and so HtmlText) gives the text back unchanged:
// it holds no "&", "<", ">", quotation mark, apostrophe, grave accent or
// control character. Checks eight units at a time.
bool IsPlainHtmlAttribute(QStringView text);

// The text as the inside of a JavaScript string literal, safe between
// apostrophes, quotation marks or grave accents, inside a <script> element and
// inside a double-quoted event attribute. Backslash becomes "\\", apostrophe
// "\'", quotation mark "\x22", grave accent "\x60", "$" "\x24", "<" "\x3C", ">" "\x3E",
// "&" "\x26", CR "\r", LF "\n", U+2028 "\u2028", U+2029 "\u2029", other
// control characters "\xNN". A script reading the literal gets the text back
// exactly; "</script>" and "<!--" cannot occur in the output.
QString JsString(const QString& text);
// Whether JsString gives the text back unchanged (nothing in it to escape).
bool IsPlainJsString(QStringView text);
// Whether the text is a plain JavaScript string (IsPlainJsString) all of
// ASCII, its units then written to to as bytes (room for its size); False
// otherwise, with to's bytes left unspecified.
bool WritePlainAsciiJsString(QStringView text, char* to);
// JsString between apostrophes.
QString JsStringLiteral(const QString& text);

// The scheme of a URL as a browser sees it (blanks and control characters
// around it and tabs or line breaks inside it ignored), lower-cased; empty for
// a relative reference.
QString UrlScheme(const QString& url);
// True when the URL may stand in a link: an absolute http, https or file URL;
// with allowRelative also a relative reference (no scheme).
bool IsAllowedLinkUrl(const QString& url, bool allowRelative = false);
// The URL when IsAllowedLinkUrl, otherwise "#". Surrounding blanks are trimmed.
QString SafeLinkUrl(const QString& url, bool allowRelative = false);
// HtmlAttribute(SafeLinkUrl(url, allowRelative)): ready to stand between the
// quotation marks of an href or src attribute.
QString LinkHref(const QString& url, bool allowRelative = false);

// "mailto:" and the address percent-encoded, ready to stand between the
// quotation marks of an href; "" when the address is not one that
// ValidateEmail accepts (a mailto link is made only for a plain address).
QString MailtoHref(const QString& address);
// An allow-list sanitiser for listing texts cut from engine pages. Kept, in a
// canonical form and balanced: b, i, u, em, strong, small, sub, sup, br and a;
// an a keeps only its href, and only when IsAllowedLinkUrl (otherwise "#").
// Every other tag is dropped with its attributes, its text kept; script,
// style and the other elements whose content is no text (iframe, object,
// template, textarea, title, noscript, svg, math ...) are dropped with their
// content; comments, declarations and processing instructions are dropped.
// Text outside tags is escaped; well-formed character references are kept.
// The result can neither run script nor close an element it did not open.
QString SanitizeListingHtml(const QString& html);
// SanitizeListingHtml written to the report: the same bytes as
// out.Write(SanitizeListingHtml(html)), without a text made for each listing.
void WriteSanitizedListingHtml(const QString& html, ReportOutput& out);
// WriteSanitizedListingHtml of the text the UTF-8 bytes hold (their
// QString::fromUtf8), for a listing text read as bytes: the usual listing
// (ASCII text and plain tags) goes from bytes to bytes.
void WriteSanitizedListingUtf8(QByteArrayView utf8, ReportOutput& out);

} // namespace ReportEscaping
