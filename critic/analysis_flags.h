#pragma once

// The program-wide flags of the page analysis: what the current run was
// asked and found out, shared by its run, its download, its scanners, the
// analysis window and deep search. Flags that describe a run are reset when
// the next run starts, not when it ends, so callers can read them after the
// run has answered.
struct AnalysisFlags {
    bool g_bCancelAnalysis = false;            // the run is to stop at its next check point
    bool g_bReuseAllCached = false;            // "Yes to All" to the cached-copy question
    bool g_bDownloadAllFresh = false;          // "No to All" to the cached-copy question
    bool g_bSilentAnalysis = false;            // quiet run: no message, no report, no reused copy
    bool g_bAnalysisSkipped = false;           // the page of the run could not be analysed
    bool g_bMainPageDownloadFailed = false;
    bool g_bAnalyzingComparisonPages = false;  // the run has reached the user's comparison pages
    bool g_bConnectionChecked = false;         // the Internet connection was made sure of in this run
    bool g_bDeepSearchRunning = false;         // a deep search is analysing the top pages of a run
    bool g_bDeepSearchExportOpen = false;      // the deep search has its export file open

    static AnalysisFlags& Instance();
    // Every flag False, as when the program starts (tests).
    static void Reset();
};
