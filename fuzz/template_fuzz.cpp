// A report template: it loads or fails with the one type-mismatch error, and
// its Text loads again to the same tree.
#include "fuzz/fuzz_support.h"
#include "platform/app_error.h"
#include "reports/reports_template_dom_document.h"

namespace {

// Types, names, conditions, test values and nesting of the nodes, with each
// run of comments and texts as the one text that a report writer writes for
// it (how a run is cut into nodes makes no difference to a report).
QString Shape(const CReportsTemplateDOMNodes& nodes)
{
    QString out;
    QString run;
    auto endRun = [&]() {
        if (!run.isEmpty())
            out += QStringLiteral("t|") + run + QLatin1Char(';');
        run.clear();
    };
    for (const auto& node : nodes) {
        if (node->NodeType() == CReportsTemplateDOMNode::CommentNode
            || node->NodeType() == CReportsTemplateDOMNode::TextNode) {
            run += node->OwnText();
            continue;
        }
        endRun();
        out += QString::number(node->NodeType()) + QLatin1Char('|');
        if (node->IsBlock())
            out += node->Name() + QLatin1Char('|') + node->Condition() + QLatin1Char('|') + node->TestValue()
                   + QLatin1Char('{') + Shape(node->ChildNodes()) + QLatin1Char('}');
        else
            out += node->Name() + QLatin1Char('|') + node->DateFormat() + QLatin1Char('|') + node->LinkClass()
                   + QLatin1Char('|') + node->OddValue() + QLatin1Char('|') + node->EvenValue();
        out += QLatin1Char(';');
    }
    endRun();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInit();
    const QString text = FuzzText(data, size);
    CReportsTemplateDOMDocument document;
    try {
        document.LoadTemplate(text);
    } catch (const AppError& error) {
        FUZZ_CHECK(error.Number() == 13, error.Description());
        return 0;
    }
    const QString written = document.Text();
    CReportsTemplateDOMDocument again;
    try {
        again.LoadTemplate(written);
    } catch (const AppError& error) {
        FuzzFail("a template written back no longer loads", written);
    }
    FUZZ_CHECK(Shape(again.ChildNodes()) == Shape(document.ChildNodes()),
               QStringLiteral("written back:\n") + written + QStringLiteral("\nfirst:\n") + Shape(document.ChildNodes())
                   + QStringLiteral("\nagain:\n") + Shape(again.ChildNodes()));
    return 0;
}
