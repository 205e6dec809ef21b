/*
 * Fills critic documents with a given number of title and body words, so that tests get real
 * export rows without parsing a page; ExportMeasuredPage builds on FillMeasuredPage.
 */
#include "tests/support/measured_page.h"

#include "critic/analyzer_info.h"
#include "critic/critic_analyzer.h"
#include "critic/critic_area_types.h"
#include "critic/mod_analyzer.h"

#include <QString>

void FillMeasuredPage(CCriticDocuments& docs, int titleWords, int bodyWords)
{
    CCriticDocument& main = docs.MainDocument();
    main.Areas().Item(CriticArea::Title)->Details().Add()->WordCount = float(titleWords);
    CCriticDocumentAreaDetail* body = main.Areas().Item(CriticArea::BodyText)->Details().Add();
    body->WordCount = float(bodyWords);
    body->InBody = true;
}

void ExportMeasuredPage(CAnalyzerInfo& request, int titleWords, int bodyWords)
{
    CCriticAnalyzer analyzer;
    FillMeasuredPage(analyzer.Documents(), titleWords, bodyWords);
    // The path is set before the export, which receives the request; position 3 gives
    // "pages/3.htm".
    request.Page_FilePath_Name = QStringLiteral("pages/") + QString::number(request.Page_SearchPosition) +
                                 QStringLiteral(".htm");
    ModAnalyzer::ExportAnalysedPage(request, analyzer.Documents(), 2, nullptr);
}
