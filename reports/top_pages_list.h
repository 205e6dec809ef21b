#pragma once

#include <QString>
#include <QStringList>

class CFile;

// The top-pages lists of the page analysis: one file per engine and keyword,
// one line per listing that ranks for the keyword. The report run writes them
// for missions the page analysis started; the analysis reads them back.
namespace ModAnalyzer {

// A short name for an engine name, a URL or a file path that can stand in a
// file or folder name: a path keeps its file name, a URL its last path part
// (or its host); with two or more dots every dot goes (a.b.htm gives abhtm,
// index.htm stays); blanks and "%", "?", "=", "&", ":" go. When nothing is
// left the trimmed text itself serves. Separators and control characters
// become "_", and the name is never empty, "." or "..".
QString MakeShortName(const QString& text);

// The trimmed text with every character other than digits, letters, the
// back-quote and codes 192 and above replaced by "_".
QString StripCommas(const QString& text);

// Where the top-pages list of an engine and keyword phrase lives: the user
// data folder's RodeZaraziDownloads3/SearchResults/<short engine name>/
// <StripCommas of the phrase as entered>.dta.
QString TopPagesListPath(const QString& engineName, const QString& keyword);

// Writes one line of a top-pages list to the open file: the listed page, the
// analysis link, the number of records skipped before it, the index date and
// the page title, separated by "|", ended by CR LF, in UTF-8. The address gets
// "http://" when it has no scheme (leading slashes dropped), loses trailing
// characters of codes up to 46 and gets "/" as its path when it has none (a
// path of its own stays as written); an empty analysis link is the address; the title loses its tags and writes "|" as "{A:124}". Line
// breaks inside a value become blanks. Nothing without a file.
void PrintCriticRecord(CFile* file, const QString& URLin, const QString& sAnalysisURL, qint16 SkippedRecords,
                       const QString& IndexDate, const QString& PageTitle);

// One line of a top-pages list cut at its first four "|" (the title runs to
// the end of the line). fields counts the fields found (1 to 5).
struct TopPageLine {
    QString url;
    QString analysisUrl;
    QString skippedRecords;
    QString indexDate;
    QString title;
    int fields = 0;
};
TopPageLine SplitTopPageLine(const QString& line);

// At most maxLines lines of the list from its start (UTF-8, without their
// line ends); empty when the file is missing or cannot be read.
QStringList ReadTopPagesList(const QString& path, int maxLines);

} // namespace ModAnalyzer
