#pragma once

struct CAnalyzerInfo;
class CCriticDocuments;

// Gives the main document of docs a title run and a body-text run of the
// given word counts, without keyword matches.
void FillMeasuredPage(CCriticDocuments& docs, int titleWords, int bodyWords);

// What a page-analysis double of the deep search's tests does with a page it
// does not pass over: the page measures a title and a body text of the given
// word counts, and the analysis writes the page's real CSV rows
// (ModAnalyzer::ExportAnalysedPage) under the local path "pages/<position>.htm".
void ExportMeasuredPage(CAnalyzerInfo& request, int titleWords = 100, int bodyWords = 200);
