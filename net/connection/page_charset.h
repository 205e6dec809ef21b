#pragma once

#include "platform/http_response.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>

// The character set an HTTP answer gives its page in the Content-Type header, and the
// mark that keeps it with the page once the page is saved: a browser reads the header's
// charset ahead of the page's own META, so a saved page carries it as its first META.
namespace PageCharset {

// The charset of the answer's Content-Type header when the answer is an HTML page (a type
// of text/html or application/xhtml+xml, or none) and the charset is one TextCodec knows
// and that keeps ASCII; empty otherwise.
QString OfHeader(const HttpResponse& response);

// The page with <meta charset="charset"> as its first META: placed right after the
// opening <head> tag (looked for in the first 4 KiB), else in front of the page. A page
// whose first declaration already names that code page comes back unchanged.
QByteArray MarkDeclared(const QByteArray& page, const QString& charset);

// Where the markup (ASCII, its letters in lower case, such as "</head")
// stands in the Latin-1 text at or after from, its letters in any case; -1
// when nowhere. The answer of QLatin1StringView::indexOf without regard to
// case, without its case folding.
qsizetype IndexOfMarkup(QLatin1StringView text, QLatin1StringView lowerMarkup, qsizetype from = 0);

} // namespace PageCharset
