#pragma once

#include "core/collection_ex.h"
#include "reports/ranking_report_writer.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class CReportsCommonInfo;
class CReportsResults;
class CReportsVisibilityStatistics;
class IReportSettings;

// The Keyword Summary report (template 4, "keywordsummary.htm"): one line per
// keyword, one cell per picked engine with the best position of the user's
// site now and in the previous run and the change, with and without sponsored
// listings; the engines with links and bulletins, notices of disabled engines
// and failed searches, a jump list, the script arrays and the visibility
// statistics.
//
// CollectKeywordRankings builds the ranking table before the old report is
// touched. Blocks: ENGINES, KEYWORDS, ENGINERESULTS, DISABLEDENGINES,
// ENGINEJUMPLIST. Alternate: ITEMVALUE. No conditions of its own.
class CReportsKeywordSummaryReport : public RankingReportWriter {
public:
    // The best positions of one keyword on one engine: current, previous,
    // current without sponsored listings, previous without them (0: none).
    struct Rankings {
        qint16 Position[4] = {0, 0, 0, 0};
    };

    CReportsKeywordSummaryReport();
    ~CReportsKeywordSummaryReport() override;

    void SetVisibilityStats(std::shared_ptr<CReportsVisibilityStatistics> value) override;

    // The text of a change cell: "-" for 0, a blue "+n" or a red "-n" span.
    static QString FormatRankingChange(qint32 change);

protected:
    void PrepareReport() override;
    bool RepeatBlock(const QString& name, Node& node, ReportOutput& out) override;
    bool ReplaceTag(const QString& name, const Node& node, ReportOutput* out, QString& value) override;

private:
    void CollectKeywordRankings();
    // The rankings of the keyword and engine at these places (zeros outside).
    Rankings RankingsAt(qsizetype keyword, qsizetype engine);
    // The place of a trimmed keyword in m_keywordRows (letter case ignored), or -1.
    qsizetype KeywordIndexOf(QStringView keyword) const;
    // The keyword at a place of m_keywordRows, trimmed, as its row spells it.
    QStringView KeywordAt(qsizetype index) const;
    void IndexKeyword(qsizetype index);
    // Fills m_window with the rankings of the keywords from first on.
    void LoadWindow(qsizetype first);
    QString ChangeCell(qint32 cur, qint32 prev) const;
    void WriteDataSet(ReportOutput* out);
    QString EngineKeyList(ReportOutput* out) const;

    std::shared_ptr<CReportsVisibilityStatistics> m_VisibilityStats;

    // Each keyword of the user's rows once, in first-seen order: the place in
    // the run's rows of the row that first has it (its keyword, trimmed, is
    // the keyword as first seen), four bytes a keyword.
    std::vector<qint32> m_keywordRows;
    // An open-addressing table of places in m_keywordRows (-1: free), hashed
    // on the upper-cased keyword without making it.
    std::vector<qint32> m_keywordSlots;
    // The picked engines by engine key: their place in PickedEngines.
    QHash<QString, qsizetype> m_engineIndex;
    qsizetype m_engineCount = 0;
    // The rankings of a window of keywords (keyword by engine), worked out
    // from the rows when the report reaches them: the report's memory stays
    // the same however many keywords the run has.
    std::vector<Rankings> m_window;
    qsizetype m_windowFirst = -1;
    qsizetype m_windowKeywords = 0;
    qint32 m_MaxMatchesScanned = 0;
};
