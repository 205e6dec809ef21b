#pragma once

#include <QString>
#include <QStringView>
#include <functional>

class CDataStore;
struct CAnalyzerInfo;
class CCriticDocuments;

// The quote and word tests of the page analysis that the keyword basket uses
// for its match options. "Trim" here removes spaces (character 32) only.
namespace ModAnalyzer {

// True when the trimmed text is not empty and begins or ends with a double quote.
bool IsQuoted(const QString& text);

// The trimmed text with every double quote removed.
QString RemoveQuotes(const QString& text);

// Trims the argument itself, then answers whether it is a phrase of more than
// one word (not empty and holding a space).
bool HasMultipleWords(QString& text);

// The text without leading and trailing spaces (character 32 only; tabs stay).
QString TrimSpaces(const QString& text);
QString TrimSpaces(QStringView text);
// The size of TrimSpaces(text), without making the trimmed text (a whole page, say).
qsizetype TrimmedSpacesSize(QStringView text);

// ---- the page analysis as the deep search calls it ----

// Sets the request to summarise the one page at url (host being its host name)
// as found on searchEngine, with link popularity and no comparison pages.
void SetSinglePageRequest(CAnalyzerInfo& request, const QString& url, const QString& host,
                          const QString& searchEngine, bool partial);

// Analyses one page as the request describes (CCriticAnalyzer::Analyze, one
// analyzer for the run) and returns the path of its report, or empty text. A
// non-empty marker says where the useful part of the main page begins. The
// answers "Yes to All" and "No to All" of an earlier run's cached-copy
// question are forgotten first. An installed hook analyses instead (tests of
// the callers).
QString AnalyzePage(CAnalyzerInfo& request, const QString& sParseStartMarker);
using AnalyzePageHook = std::function<QString(CAnalyzerInfo& request, const QString& sParseStartMarker)>;
void SetAnalyzePageHook(AnalyzePageHook hook); // an empty hook: the real analysis

// What the analysis does at the end of one page of a deep search: while the
// export file is open and the analysis runs for the deep search, the area
// rows and totals, the link-popularity and home-page rows (unless the engine
// is kept out of deep searches or is an Asian engine) and the page
// properties. statistics is the engine statistics store (may be null).
void ExportAnalysedPage(CAnalyzerInfo& request, CCriticDocuments& documents, qint16 searchWordCount,
                        CDataStore* statistics);

// The figures of GetPopularityCount.
struct PopularityFigures {
    QString domain;
    qint32 linkCount = 0;
    qint32 averageLinkCount = 0;
    QString comparisonText;
    qint32 comparisonLinkCount = 0;
};
// Reads the link count of the request's domain through the query link (its
// "{DOMAINNAME...}" placeholder replaced by Page_DomainName); true when it
// could read the count (CountLinkPopularity, critic/link_popularity.h). An
// installed hook answers instead (tests of the callers).
bool GetPopularityCount(CAnalyzerInfo& request, const QString& queryLink, PopularityFigures& figures,
                        CDataStore* statistics);
using PopularityCountHook = std::function<bool(CAnalyzerInfo& request, const QString& queryLink,
                                               PopularityFigures& figures, CDataStore* statistics)>;
void SetPopularityCountHook(PopularityCountHook hook);

// ---- file presence ----

// Whether the file is in the folder (the folder's closing separator and a
// separator in front of the name count once; the name's letter case is
// ignored when the exact spelling is missing). With ShowErrorMsg a missing
// file is also reported to the user as one to restore by reinstalling.
bool CheckForExistance(const QString& pathnamein, const QString& filenamein, bool ShowErrorMsg);

} // namespace ModAnalyzer
