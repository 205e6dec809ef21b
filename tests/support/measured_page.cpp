#include "tests/support/measured_page.h"

#include "critic/critic_page_model.h"
#include "critic/mod_analyzer.h"

#include <QString>

void ExportMeasuredPage(CAnalyzerInfo& request, int titleWords, int bodyWords)
{
    CCriticDocuments docs;
    CCriticDocumentArea& title = docs.MainDocument.Areas.Item(CriticArea::Title);
    title.AvgWordCount = float(titleWords);
    title.Details = {{0, 0, float(titleWords), 0}};
    CCriticDocumentArea& body = docs.MainDocument.Areas.Item(CriticArea::BodyText);
    body.AvgWordCount = float(bodyWords);
    body.Details = {{0, 0, float(bodyWords), 0}};
    request.Page_FilePath_Name = QStringLiteral("pages/") + QString::number(request.Page_SearchPosition) +
                                 QStringLiteral(".htm");
    ModAnalyzer::ExportAnalysedPage(request, docs, 2, nullptr);
}
