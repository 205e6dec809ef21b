#pragma once

#include "platform/http_response.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>

#include <optional>

// The character set an HTTP answer gives its page in the Content-Type header, and the
// mark that keeps it with the page once the page is saved: a browser reads the header's
// charset ahead of the page's own META, so a saved page carries it as its first META.
namespace PageCharset {

// The charset of the answer's Content-Type header when the answer is an HTML page (a type
// of text/html or application/xhtml+xml, or none) and the charset is one TextCodec knows
// and that keeps ASCII; empty otherwise.
QString OfHeader(const HttpResponse& response);

// TextCodec::CodePageOfCharset of the charset, kept for the charset the
// pages came with last.
int CodePageOf(const QString& charset);

// The name a browser knows a code page by, for a code page that keeps ASCII
// ("windows-1251", "utf-8", "shift_jis"); empty for one it cannot declare.
QString LabelOf(int codePage);

// The page with <meta charset="charset"> as its first META: placed right after the
// opening <head> tag (looked for in the first 4 KiB), else in front of the page. A page
// whose first declaration already names that code page comes back unchanged.
QByteArray MarkDeclared(const QByteArray& page, const QString& charset);

// Lets go of the page (it becomes empty). Bytes that no one else holds are
// kept to be written over by a page marked later on this thread: the ones
// let go last first, while their memory is still in use.
void LetGo(QByteArray& page);

// The code page of what the head of the page MarkDeclared gave back last on
// this thread declares, taken once: what TextCodec::DeclaredCharsetOfPage
// finds in the page's text before its first "</head" (in the whole text when
// it has none), -1 when nothing. The answer holds for the text of the page's
// bytes a character for a byte (a page of ASCII). Empty when the page is not
// that one, unchanged, or its head is read only whole.
std::optional<int> TakeDeclaredCodePage(const QByteArray& page);

// Where the markup (ASCII, its letters in lower case, such as "</head")
// stands in the Latin-1 text at or after from, its letters in any case; -1
// when nowhere. The answer of QLatin1StringView::indexOf without regard to
// case, without its case folding.
qsizetype IndexOfMarkup(QLatin1StringView text, QLatin1StringView lowerMarkup, qsizetype from = 0);

} // namespace PageCharset
