#pragma once

#include <QString>

// The page and domain fields of the analysis window, without the window: how
// a domain loses a typed scheme and how a page entry is completed.
namespace AnalyzerPageFields {

// The domain without the first "http:" and the first "https:" (letter case
// ignored), each with a "//" that then leads the text.
QString DomainWithoutScheme(const QString& domain);

// A page entry without "/" and "\" (and not blank) is a page name at the
// domain: "http://" + domain + "/" + page. Then CheckforSubPage.
QString FormatPagename(const QString& page, const QString& domain);

// An address whose last segment names a folder gains a closing "/"; a text
// without "http://" or "https://", a bare host, one whose last segment holds
// a "." and one with "?" anywhere are returned unchanged.
QString CheckforSubPage(const QString& page);

} // namespace AnalyzerPageFields
