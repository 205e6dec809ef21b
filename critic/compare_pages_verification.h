#pragma once

#include "critic/external_editor.h"

#include <QList>
#include <QString>

class CCriticComparisonPage;
class CCriticComparisonPages;

// What the top-pages dialog shows and decides, without its window: one row
// per top page in the run's order, the introduction, the column widths, what
// OK and Cancel do to the run, and View Source.
namespace ComparePagesVerification {

struct Row {
    QString Rank;
    QString Url;
    QString Recommendation; // "Include - No changes detected"
    bool Ticked = false;     // recommended for inclusion
    bool BoxVisible = true;  // the page can be analysed
};

QList<Row> Rows(const CCriticComparisonPages& pages);

// "The following are the Top <count> pages for '<keyword>'. ..."
QString IntroText(qint32 count, const QString& keyword);

// The column widths in twips for a list width and the widest recommendation
// text plus its margin (0: no rows): rank 500, recommendation the widest or
// 2800, the address what is left, at least 1600.
struct Columns {
    double Rank = 0;
    double Url = 0;
    double Recommendation = 0;
};
Columns ColumnWidths(double listWidth, double widestRecommendation);
// What the widest recommendation text gets beside its own width (twips).
inline constexpr double RecommendationMargin = 500;

// OK: each page with a row is analysed when its box shows and is ticked (a
// page without a box never is). ticked and boxVisible are per row, in order.
void ApplyTicks(CCriticComparisonPages& pages, const QList<bool>& ticked, const QList<bool>& boxVisible);
// Cancel or the close box: the run stops; no page's flag changes.
void CancelRun();

// View Source: the page's downloaded copy in the user's editor; nothing for a
// page without one.
ExternalEditor::Outcome ViewSource(const CCriticComparisonPage& page, const ExternalEditor::Starter& start);

} // namespace ComparePagesVerification
