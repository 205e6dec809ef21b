#pragma once

#include "core/file_links.h"

#include <QString>
#include <QStringList>
#include <functional>

// The files a result page links to (pictures, style sheets, scripts), which
// the download engine fetches after the page as a browser would, for engines
// whose definitions ask for it.
namespace LinkedFiles {

// The patterns of an engine's LinkedFileTags: one per CR LF line (or "|"),
// written as the opening of the tag and the attribute that holds the address,
// e.g. "<img src=" or "<link href=". A line without an attribute takes "src".
CFileLinks ParseTags(const QString& linkedFileTags);

// The absolute http and https addresses the page links through the patterns,
// each once, in page order; scripts and the content of inline frames are not
// scanned. Relative addresses resolve against pageUrl.
QStringList FindLinks(const QString& pageText, const QString& pageUrl, CFileLinks& links);

// The addresses of "url(...)" and "@import" in a style sheet, resolved against its address.
QStringList FindStyleSheetLinks(const QString& text, const QString& baseUrl);

// True when the address holds one of the filter lines (CR LF or "|"
// separated, letter case ignored).
bool IsFiltered(const QString& url, const QString& filters);

// True when the content type (its part before ";") is one of the types to
// scan (comma, CR LF or "|" separated, letter case ignored).
bool ShouldScan(const QString& contentType, const QString& typesToScan);

// The share of the addresses to fetch: percent of them (rounded up, at most
// all, none for 0 or less), chosen at random, kept in page order.
QStringList Choose(const QStringList& urls, double percent, const std::function<quint32(quint32 bound)>& random);

} // namespace LinkedFiles
