#pragma once

#include <QString>

// Reads the title and the META description and keywords of a page: a local or
// network file, or a page of the web.
namespace GlobalModule {

// The most redirects (301, 302, 303, 307, 308) the page reader follows, one
// after another, before it gives up.
constexpr int MaxPageRedirects = 10;

// Reads the page and fills the parts asked for. sPageURL is a file when it begins
// with "\\", "/" or "file:", or has ":\" as its second and third characters;
// otherwise it is fetched from the web (silently, without a Referer), following
// redirects to http and https addresses only, unpacking a gzip body that came
// without a Content-Encoding, and decoding by the charset of the answer's
// header, else of the page's META, else Windows-1252.
//
// Title: the text between the first <TITLE ...> and the following </TITLE> on one
// line ("" when the page has none). Description and keywords: the CONTENT of the
// first META tag named so (NAME= or HTTP-EQUIV=, quoted or not); when the page has
// none the caller's text is left as it was. Keywords come back one a line (CR LF).
//
// True when the page was read, whatever it held. False after a message: the file
// is missing or empty, the Internet cannot be reached, or nothing could be
// downloaded (also a redirect without a Location, to another scheme, or more
// than MaxPageRedirects of them). The hourglass shows while it works.
// maxPageBytes bounds a downloaded page (what arrived up to there is read);
// 0: the program's size limit.
bool GetMetaAndTitleFromPage(const QString& sPageURL, QString& sTitle, QString& sDescription,
                             QString& sKeywords, bool bGetTitle = true, bool bGetDescription = true,
                             bool bGetKeywords = true, qint64 maxPageBytes = 0);

// The page reader's parts, for callers that hold the page text already.

// The title of the page text as described above.
QString PageTitle(const QString& page);
// The CONTENT of the first META tag whose NAME or HTTP-EQUIV is metaName (upper
// case, e.g. "DESCRIPTION"); false (and content unchanged) when the page has none.
bool PageMetaContent(const QString& page, const QString& metaName, QString& content);
// A keywords text turned into one keyword a line: line breaks and tabs removed;
// ";" taken as "," unless the text holds "&"; blanks taken as "," when it then
// holds no ","; blanks after commas removed; every "," becomes CR LF.
QString KeywordLines(const QString& keywords);

} // namespace GlobalModule
