#pragma once

struct CAnalyzerInfo;

// What a page-analysis double of the deep search's tests does with a page it
// does not pass over: the page measures a title and a body text of the given
// word counts, and the analysis writes the page's real CSV rows
// (ModAnalyzer::ExportAnalysedPage) under the local path "pages/<position>.htm".
void ExportMeasuredPage(CAnalyzerInfo& request, int titleWords = 100, int bodyWords = 200);
