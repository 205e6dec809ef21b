/*
 * Prepares the top pages of a run for a dialog and carries the user's decision back to them. Rows
 * makes one row per page, and ApplyTicks later matches ticks to pages by position alone, so the
 * page list must keep its order and the rows theirs in between. Cancelling goes through a shared
 * flag and leaves the pages alone.
 */
#include "critic/compare_pages_verification.h"

#include "critic/analysis_flags.h"
#include "critic/critic_comparison_page.h"
#include "critic/critic_comparison_pages.h"
#include "platform/common_procs.h"

#include <algorithm>
#include <cmath>

namespace ComparePagesVerification {

QList<Row> Rows(const CCriticComparisonPages& pages)
{
    QList<Row> rows;
    for (qint32 i = 0; i < pages.Count(); ++i) {
        const CCriticComparisonPage& page = *pages.Item(i);
        Row row;
        row.Rank = QString::number(page.Rank);
        row.Url = page.Url;
        row.Recommendation = page.RecommendationText() + QStringLiteral(" - ") + page.ReasonText();
        // A recommendation of 0 is the one that starts ticked. The box is decided separately by
        // the reason, so a row can be ticked without showing a box.
        row.Ticked = page.Recommendation() == 0;
        row.BoxVisible = !page.ReasonIsUnrecoverable();
        rows.append(row);
    }
    return rows;
}

QString IntroText(qint32 count, const QString& keyword)
{
    return CommonProcs::FillPlaceholders(
        QStringLiteral("The following are the Top %1 pages for %2. Please choose which pages you wish to include in "
                       "your Rode Zarazi comparison:"),
        {QStringLiteral("%1"), QString::number(count), QStringLiteral("%2"), QLatin1Char('\'') + keyword + QLatin1Char('\'')});
}

Columns ColumnWidths(double listWidth, double widestRecommendation)
{
    Columns columns;
    columns.Rank = 500;
    columns.Recommendation = widestRecommendation > 0 ? widestRecommendation : 2800;
    // A list of 9000 with a widest text of 3000 leaves 5500 for the address. At 4000 with no rows
    // only 700 would be left, so it gets 1600 and the columns together exceed the list.
    columns.Url = std::max(1600.0, std::round(listWidth - columns.Rank - columns.Recommendation));
    return columns;
}

void ApplyTicks(CCriticComparisonPages& pages, const QList<bool>& ticked, const QList<bool>& boxVisible)
{
    // The shortest of the three lengths bounds the loop, which keeps the indexes valid; pages past
    // it keep their flag.
    const qint32 rows = static_cast<qint32>(std::min({ticked.size(), boxVisible.size(), qsizetype(pages.Count())}));
    for (qint32 i = 0; i < rows; ++i)
        pages.Item(i)->SetAnalyze(boxVisible.at(i) && ticked.at(i));
}

void CancelRun()
{
    // The flag lives in the shared AnalysisFlags instance and is only raised here, not lowered.
    AnalysisFlags::Instance().g_bCancelAnalysis = true;
}

ExternalEditor::Outcome ViewSource(const CCriticComparisonPage& page, const ExternalEditor::Starter& start)
{
    // A blank path returns before the starter is used, so no editor opens.
    if (page.FilePath.trimmed().isEmpty())
        return ExternalEditor::Outcome::NoPage;
    return ExternalEditor::EditPage(page.FilePath, start);
}

} // namespace ComparePagesVerification
