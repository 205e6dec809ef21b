#pragma once

#include <QString>

// Where the analysis writes its reports: one folder per analysed domain in
// the user data folder's RodeZaraziResults, one file per analysed page.
namespace ModAnalyzer {

// The report folder of a domain: RodeZaraziResults / its short domain name.
QString ResultsFolder(const QString& domainName);

// The report file name of an analysed page file (a downloaded copy or the
// user's own file): its short name, cut before its last "." when it has one,
// followed by ".htm".
QString ResultsFileName(const QString& pageFile);

} // namespace ModAnalyzer
