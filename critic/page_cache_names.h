#pragma once

#include <QString>

// Where the page analysis keeps each page it fetches: one file per URL in the
// page cache, a folder tree in the user data folder.
namespace ModAnalyzer {

// The page cache's root folder, with its trailing separator.
QString PageCacheRoot();

// The cache file of url for an analysis of the site mainDomain, with its
// folder made: root / short main domain / short host (another host only) /
// the URL's folders / name.htm or name.html. Two URLs that differ in more
// than scheme and fragment get two files: a URL with a query, user info or a
// non-default port, and a URL whose folders or file name the naming had to
// change (a folder address, a name cut at its dots, another extension,
// removed characters), take a folder named by the URL's MD5 digest. Paths
// stay within 220 characters (MD5 names replace what does not fit). Empty
// when no folder can be made; outside quiet runs and deep searches the user
// is told.
QString MakeCacheFileName(const QString& url, const QString& mainDomain);

// Splits a URL's path into its folder path and its file name: the last
// component is the file name when it holds a web-page pattern, otherwise it
// is a folder of the path and the file name is empty.
void ParseUrlPathParts(const QString& path, QString& PathName, QString& FileName);

// A folder-safe short form of a domain or URL: everything up to and
// including its first "WWW" (any case) goes, then every ".", "/", "%", "?",
// "=", "&" and ":"; control characters become "_".
QString MakeShortDomainName(const QString& stringin);

// The plain text of a text with HTML: entities and tags become blanks,
// control characters blanks, runs of blanks one; trimmed. Empty when no
// character from "0" up was met. A cancelled analysis answers what it has.
QString PreProcess(const QString& stringin);

} // namespace ModAnalyzer
