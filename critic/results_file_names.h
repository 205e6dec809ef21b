#pragma once

#include <QString>

// Where the analysis writes its reports: one folder per analysed domain in
// the user data folder's RodeZaraziResults, one file per analysed page.
namespace ModAnalyzer {

// The report folder of a domain: RodeZaraziResults / its short domain name.
QString ResultsFolder(const QString& domainName);

// The report file name of an analysis of a page file (a downloaded copy or
// the user's own file) for a keyword phrase and an engine: the page's short
// name, cut before its last "." when it has one, then "-" and the phrase and
// "-" and the engine (each as StripCommas gives it, cut to a length a file
// name can carry; an empty one is left out), followed by ".htm". Analyses of
// one page for other keywords or engines keep reports of their own.
QString ResultsFileName(const QString& pageFile, const QString& keyword, const QString& engine);

} // namespace ModAnalyzer
