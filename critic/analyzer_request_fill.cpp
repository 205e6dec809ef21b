/*
 * Copies the window's values into the request that the analysis works from, turning tick values
 * into flags and number texts into integers. An option that is off writes a neutral value (0, an
 * empty text or a cleared list) instead of being skipped, so a request filled a second time keeps
 * nothing of the earlier choice. The numbers go through AnalyzerStartChecks::LeadingInteger, which
 * reads text without leading digits as 0. Nothing is validated or asked here.
 */
#include "critic/analyzer_request_fill.h"

#include "critic/analyzer_info.h"
#include "critic/analyzer_start_checks.h"
#include "critic/critic_mission_values.h"

namespace AnalyzerRequestFill {

void FillAnalyzerInfo(CAnalyzerInfo& request, const CriticMissionValues& c, const AnalyzerAreas::Boxes& areas,
                      const QString& noiseWords)
{
    request.Page_DomainName = c.DomainName.trimmed();
    request.Page_PartialMatch = c.PartialMatches ? 1 : 0;
    request.Page_Summarize = c.SummarizeAnalysis ? 1 : 0;
    // The count text is read only while the comparison is on; otherwise the request gets 0 even if
    // the field still shows a number.
    request.TopXXCount =
        c.CompareToTopXX != 0 ? static_cast<qint16>(AnalyzerStartChecks::LeadingInteger(c.TopXXCount)) : 0;
    request.ScanTopXX = c.ScanTopXX != 0;
    request.ExcludeModifiedPages = c.ExcludeChanged != 0;
    request.CompareToEngineStats = c.CompareToEngineStats != 0;
    request.AnalysisAreasExcluded = AnalyzerAreas::ExcludedAreasMask(areas);
    request.Page_CaseSensitive = c.CaseSensitive ? 1 : 0;
    // Clearing matters for a reused request, which would otherwise still hold the pages of an
    // earlier fill.
    if (c.CompareToList)
        request.ComparisonPages.AddFromListbox(c.ComparisonPages);
    else
        request.ComparisonPages.Clear();
    request.HideComparisonStatistics = c.HideComparisonStatistics != 0;
    request.HideTopXXStatistics = c.HideTopXXStatistics != 0;
    const QString page = c.PageName.trimmed();
    // Exactly one of Page_URLIn and Page_FilePath_Name receives the page and the other is emptied,
    // so the two never name different pages. A blank page leaves both empty.
    if (page.contains(QStringLiteral("http://"), Qt::CaseInsensitive)
        || page.contains(QStringLiteral("https://"), Qt::CaseInsensitive)) {
        request.Page_FilePath_Name.clear();
        request.Page_URLIn = page;
    } else {
        request.Page_URLIn.clear();
        request.Page_FilePath_Name = page;
    }
    request.Page_OriginalLocation = page;
    request.Page_SearchKeywords = c.SelectedKeyword;
    request.Page_SearchEngine = c.SearchEngine;
    // An empty list and a size of 0 stand for the two noise options being off, whatever the fields
    // hold.
    request.NoiseWordList = c.IgnoreNoiseWords != 0 ? noiseWords : QString();
    request.NoiseWordSize = c.IgnoreSmallWords != 0 ? AnalyzerStartChecks::LeadingInteger(c.NoiseWordSize) : 0;
}

} // namespace AnalyzerRequestFill
