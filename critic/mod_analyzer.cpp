/*
 * Supplies the small text tests on spaces and double quotes, and the calls through which others
 * drive the page analysis. A caller fills a request for one page, has it analysed, and can read a
 * link count. Page export runs as a separate step that depends on the shared analysis flags. Two
 * replaceable hooks, kept for the life of the process, are asked first; while they are empty the
 * real analyzer and link counter do the work.
 */
#include "critic/analysis_flags.h"
#include "critic/mod_analyzer.h"

namespace ModAnalyzer {

QString TrimSpaces(const QString& text)
{
    // The explicit view picks the other overload; passing the QString on would make this function
    // call itself without end.
    return TrimSpaces(QStringView(text));
}

namespace {

// The text without leading and trailing spaces, as a view of it.
QStringView TrimmedOfSpaces(QStringView text)
{
    // For two spaces, "a b" and one space, begin stops at 2 and end at 5, so the view is the three
    // characters "a b". In a text of spaces alone begin meets end and the view is empty. The view
    // points into the caller's text, which must outlive it.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QString TrimSpaces(QStringView text)
{
    return TrimmedOfSpaces(text).toString();
}

qsizetype TrimmedSpacesSize(QStringView text)
{
    return TrimmedOfSpaces(text).size();
}

bool IsQuoted(const QString& text)
{
    const QString trimmed = TrimSpaces(text);
    return !trimmed.isEmpty() && (trimmed.startsWith(u'"') || trimmed.endsWith(u'"'));
}

QString RemoveQuotes(const QString& text)
{
    QString result = TrimSpaces(text);
    // The trim ran before the quotes go, so spaces just inside them stay: "\" red \"" becomes "
    // red ".
    result.remove(u'"');
    return result;
}

bool HasMultipleWords(QString& text)
{
    text = TrimSpaces(text);
    return !text.isEmpty() && text.contains(u' ');
}

} // namespace ModAnalyzer

#include "critic/analyzer_info.h"
#include "critic/critic_analyzer.h"
#include "critic/deep_search_export.h"
#include "critic/deep_search_state.h"
#include "critic/link_popularity.h"
#include "platform/trace_log.h"

namespace ModAnalyzer {

namespace {

AnalyzePageHook& PageHook()
{
    static AnalyzePageHook hook;
    return hook;
}

PopularityCountHook& CountHook()
{
    static PopularityCountHook hook;
    return hook;
}

} // namespace

void SetSinglePageRequest(CAnalyzerInfo& request, const QString& url, const QString& host,
                          const QString& searchEngine, bool partial)
{
    // Fields not set here, such as Page_SearchKeywords, keep what the request held before.
    request.ActionChoice = 1;
    request.CompareToEngineStats = false;
    request.ExcludeModifiedPages = true;
    request.AnalyzeRequest = 3;
    request.TopXXCount = 0;
    request.ComparisonPages.Clear();
    request.Page_DomainName = host;
    request.Page_FilePath_Name.clear();
    request.Page_OriginalLocation = url;
    request.Page_PartialMatch = partial ? 1 : 0;
    request.Page_SearchEngine = searchEngine;
    request.Page_Summarize = 1;
    request.Page_URLIn = url;
    request.Search_DirectoryBased = false;
    request.DoLinkPopularity = true;
}

QString AnalyzePage(CAnalyzerInfo& request, const QString& sParseStartMarker)
{
    AnalysisFlags& flags = AnalysisFlags::Instance();
    // The resets stand before the hook test, so an installed hook also starts with both flags
    // cleared.
    flags.g_bReuseAllCached = false;
    flags.g_bDownloadAllFresh = false;
    if (PageHook())
        return PageHook()(request, sParseStartMarker);
    CCriticAnalyzer analyzer;
    return analyzer.Analyze(request, sParseStartMarker);
}

void SetAnalyzePageHook(AnalyzePageHook hook)
{
    PageHook() = std::move(hook);
}

void ExportAnalysedPage(CAnalyzerInfo& request, CCriticDocuments& documents, qint16 searchWordCount,
                        CDataStore* statistics)
{
    const AnalysisFlags& flags = AnalysisFlags::Instance();
    if (!flags.g_bDeepSearchExportOpen || !flags.g_bDeepSearchRunning)
        return;
    DeepSearchExport rows(request, documents, searchWordCount);
    rows.ExportTopTotals();
    if (!rows.IsDeepSearchSuppressed() && !rows.IsAsianEngine())
        rows.DoExportForDeepSearch(statistics);
    rows.ExportPageProperties();
}

bool GetPopularityCount(CAnalyzerInfo& request, const QString& queryLink, PopularityFigures& figures,
                        CDataStore* statistics)
{
    if (CountHook())
        return CountHook()(request, queryLink, figures, statistics);
    return CountLinkPopularity(request, queryLink, figures, statistics);
}

void SetPopularityCountHook(PopularityCountHook hook)
{
    CountHook() = std::move(hook);
}

} // namespace ModAnalyzer
