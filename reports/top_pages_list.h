#pragma once

#include <QString>

class CFile;

// The top-pages lists of the page analysis: one file per engine and keyword,
// one line per listing that ranks for the keyword. The report run writes them
// for missions the page analysis started; the analysis reads them back.
namespace ModAnalyzer {

// A short, file-name-safe name for an engine name: every character that a
// file name cannot hold ("\ / : * ? " < > |", control characters) and the
// blank become "_"; never empty, "." or "..".
QString MakeShortName(const QString& text);

// The trimmed text with every character other than digits, letters, the
// back-quote and codes 192 and above replaced by "_".
QString StripCommas(const QString& text);

// Writes one line of a top-pages list to the open file: the listed page, the
// analysis link, the number of records skipped before it, the index date and
// the page title, separated by tabs (tabs and line breaks inside a value
// become blanks), ended by CR LF, in UTF-8. Nothing without a file.
void PrintCriticRecord(CFile* file, const QString& URLin, const QString& sAnalysisURL, qint16 SkippedRecords,
                       const QString& IndexDate, const QString& PageTitle);

} // namespace ModAnalyzer
