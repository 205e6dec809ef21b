#pragma once

#include "critic/critic_comparison_pages.h"

#include <QString>

class IReportSettings;

// The request of one analysis.
struct CAnalyzerInfo {
    qint32 ActionChoice = 0;
    bool CompareToEngineStats = false;
    bool ExcludeModifiedPages = false;
    qint32 AnalyzeRequest = 0;
    qint32 TopXXCount = 0;
    CCriticComparisonPages ComparisonPages;
    QString Page_DomainName;
    QString Page_FilePath_Name;
    QString Page_OriginalLocation;
    qint32 Page_PartialMatch = 0;
    QString Page_SearchEngine;
    QString Page_SearchKeywords;
    qint32 Page_SearchPosition = 0;
    qint32 Page_Summarize = 0;
    QString Page_URLIn;
    bool Search_DirectoryBased = false;
    bool DoLinkPopularity = false;
    QString LinkPopEngine;
    QString NoiseWordList;    // the user's noise words, one a line (CR LF)
    qint32 NoiseWordSize = 0; // words up to this size are small words; 0: none
    IReportSettings* ReportSettings = nullptr; // the requesting window's report settings (not owned)

    // ---- the rest of the request ----
    bool HideComparisonStatistics = false; // the report shows only the comparison pages' averages
    bool HideTopXXStatistics = false;      // the report shows only the top pages' averages
    qint32 Page_CaseSensitive = 0;         // 1: keywords match in their own letter case
    bool ScanTopXX = false;                // check the top pages and let the user confirm them
    bool QuoteshavebeenQuestioned = false;
    QString Page_Date;                     // the analysed page's own date, as the analysis finds it
    QString Index_Date;
    bool Page_NotUsed = false;
    bool DontAskCaseSensitive = false;
    qint32 AnalysisAreasExcluded = 0;      // area types dropped before the report
};
