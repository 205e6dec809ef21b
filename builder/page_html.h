#pragma once

#include <QString>

// How the Page Builder turns the user's texts into HTML. Text that fills a
// placeholder, an attribute or a comment is made inert; the body keeps the
// markup the user typed.
namespace PageHtml {

// True when the text at position i (an "&") starts a character reference:
// "&name;", "&#digits;" or "&#xhex;".
bool StartsReference(const QString& text, qsizetype i);

// Every "&" that starts no reference, "<", ">", double and single quotes as
// character references: fit for element content, attribute values and
// comments.
QString EscapeText(const QString& text);

// The body's escaping: only "&" that starts no reference and the double quote.
QString EscapeBodyText(const QString& text);

// ConvertTextToHtml: the escaped text, and when it holds CR LF, every line of
// two or more characters as a paragraph "<P>line</P>" CR LF (shorter lines
// dropped). bodyMarkup keeps the user's markup (the body); otherwise the text
// is escaped fully.
QString ConvertTextToHtml(const QString& text, bool bodyMarkup = false);

// The position (0-based) of the first occurrence of word in html, letter case
// ignored, that stands in text: outside tags, comments and character
// references. -1 when there is none.
qsizetype FindInText(const QString& html, const QString& word);

} // namespace PageHtml
