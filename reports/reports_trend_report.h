#pragma once

#include "reports/ranking_report_writer.h"
#include "reports/trend_history.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <unordered_map>

class CReportsResults;

// The Trend report (template 8, "trend.htm"): where the user's pages stood on
// every day the mission ran, per engine, keyword and month, from the mission's
// position history, with one position graph per engine and keyword.
//
// One template serves two layouts: a page per picked engine (ReportVersion 4,
// EngineIndex the engine) or one page for the whole run. The history is read
// once per run and shared by the writers of its engines (see SharedHistory);
// it is read before the old file is touched, so a failure there leaves the
// old report in place.
//
// Blocks: DISABLEDENGINES, ENGINES, ENGINEJUMPLIST, ALLKEYWORDS, KEYWORDS,
// MONTHS, DAYS. Tags: REPORTNAME, ENGINELINK, ENGINEBULLETIN, ERRORMESSAGE,
// ENGINEKEYLIST (script arrays Jump1 and Jump2), JUMPLIST (script array
// JumpPages, written line by line; its own text is empty). Alternate:
// ITEMVALUE (the DAYS rows).
//
// Everything from outside is made inert: names are HTML-escaped in the page
// and JavaScript-escaped in the script arrays, links keep only http, https
// and relative targets, and file names made from names are percent-encoded
// where they are linked.
//
// Graphs: with the mission's IncludeGraphs 1, every DAYS row rendered adds its
// day to the graph data (a day rendered twice adds one point); once the page
// is closed each engine and keyword gets a PositionChart in the results
// folder, named by GraphFileName. A chart that fails is recorded (trace and
// FailedGraphs), its older file removed, and the other charts are still made.
class CReportsTrendReport : public RankingReportWriter {
public:
    CReportsTrendReport();
    ~CReportsTrendReport() override;

    void SetEngineIndex(qint32 value) override { m_EngineIndex = value; }
    void SetReportVersion(qint32 value) override { m_ReportVersion = value; }
    void SetHistoryFile(const QString& value) override { m_HistoryFile = value; }

    // The graph file name of an engine and keyword (no folder): "Trend-"
    // engine "-" keyword ".png" with \ / : * ? " < > | and ' made "_". A
    // name longer than 200 bytes (UTF-8), or one that another engine and
    // keyword of the same history gives too, ends in "-" and 8 hexadecimal
    // digits of a hash of the pair before ".png". The page and the graphs
    // both take their names from here.
    QString GraphFileName(const QString& engine, const QString& keyword) const;
    // The name among a given set of engine and keyword pairs, as GraphFileName
    // gives it when those are the pairs of the history.
    static QString GraphFileNameAmong(const QString& engine, const QString& keyword,
                                      const QList<QPair<QString, QString>>& pairs);
    // The rule of both: use counts, per plain name, the pairs that give it.
    static QString GraphFileNameByUse(const QString& engine, const QString& keyword,
                                      const QHash<QString, qint32>& use);

    // Draws the graphs of the gathered days (called after the page closed).
    void CreateGraphs();
    // The graph files whose chart failed in the last CreateGraphs.
    const QStringList& FailedGraphs() const { return m_FailedGraphs; }
    // The number of points gathered (tests).
    qsizetype GraphPointCount() const { return m_GraphPoints.size(); }

    // The history read by the writers of one run: the last one read, kept
    // while the file, its size, time and the reading settings stay the same.
    // Released by the writer of the run's last engine (or the single page).
    static std::shared_ptr<const TrendHistory> SharedHistory(const QString& path,
                                                             const TrendHistory::Settings& settings);
    static void ReleaseSharedHistory();
    // How many times the history was read from its file (tests).
    static qint64 HistoryReadCount();

protected:
    void PrepareReport() override;
    bool RepeatBlock(const QString& name, Node& node, ReportOutput& out) override;
    bool ReplaceTag(const QString& name, const Node& node, ReportOutput* out, QString& value) override;
    // The report's tags by code, so that the walk leaves every other
    // directive to the row without asking for it by name.
    const void* CodeSpace() const override;
    qint32 ReplaceTagCode(const QString& name) const override;
    bool ReplaceTagAt(qint32 code, const Node& node, ReportOutput* out, QString& value) override;
    void AfterReportClosed() override;

private:
    struct GraphPoint {
        QString engine;
        QString keyword;
        QString label;    // M/D/YYYY
        QString position; // the day's position cell; "-1" for a day not measured
    };

    bool Suppressed() const;
    bool GraphsOn() const;
    // The engines of the history this page shows, sorted.
    QStringList ShownEngines() const;
    static void SortTexts(QStringList& texts);
    // The names of an engine's keywords in the order of the report's list of
    // every keyword (the order the history first holds them).
    static QStringList KeywordsInOrder(const TrendHistory::Engine& group);
    const TrendHistory::Engine* EngineGroup(const QString& engine);
    void WalkDisabledEngines(Node& node, ReportOutput& out);
    void WalkKeywords(Node& node, ReportOutput& out);
    void WalkMonths(Node& node, ReportOutput& out);
    void WalkDays(Node& node, ReportOutput& out);
    QString EngineKeyList() const;
    QString JumpList(ReportOutput* out) const;

    // The cells of a day. A day row's texts repeat across days (numbers,
    // the "not in first" notes, an address), so each is made once per report
    // and shared by the rows that show it.
    const QString& PositionCell(const TrendHistory::StoredDay& day);
    const QString& PositionExcludingCell(const TrendHistory::StoredDay& day);
    const QString& PageCell(const TrendHistory::StoredDay& day);
    // noPages: the cell of a day without a page.
    const QString& UrlCell(const TrendHistory::StoredDay& day, const QString& noPages);
    // The link to this run's error of the engine's search for the keyword
    // ("ERROR Occurred-Click here."); "" when the run has none.
    QString NoPagesUrlCell(const QString& engine, const QString& keyword) const;
    QString DetailLinkCell(const TrendHistory::StoredDay& day);
    QString HelpLinked(const QString& text) const;
    // "Not in first N." with its help link, N a number of listings or pages.
    const QString& NotInFirstCell(qint32 count);
    const QString& NumberText(qint32 number);
    // The texts of a month row (yyyyMM), made once per report.
    struct MonthTexts {
        QString name;
        QString year;
        QString yearMonth;
    };
    const MonthTexts& TextsOfMonth(qint32 month);
    // "Month D, YYYY" for the days of one month, by day number.
    const QList<QString>& DateTexts(const QString& month, const QString& year);
    QString KeywordBookmark(const QString& engine, const QString& keyword) const;
    void DrawGraph(const QString& engine, const QString& keyword, const QList<const GraphPoint*>& points);

    qint32 m_EngineIndex = 0;
    qint32 m_ReportVersion = 0;
    QString m_HistoryFile;

    std::shared_ptr<const TrendHistory> m_History;
    QString m_LastEngineName;
    const TrendHistory::Engine* m_LastEngine = nullptr;
    QSet<QString> m_HtmFiles; // the archived pages, upper case
    bool m_HtmFilesListed = false;
    QString m_notInFirstPage;
    QString m_notInFirst;
    QString m_notMeasured;
    QString m_notMeasuredCell;
    QString m_notInFirstPageCell;
    // Cells are handed out by reference: kept where an insert moves none.
    std::unordered_map<qint32, QString> m_notInFirstCells;
    QList<QString> m_numberTexts;
    std::unordered_map<qint32, QString> m_otherNumberTexts;
    QList<QString> m_urlCells;  // by number of the history's text
    QHash<QString, QList<QString>> m_dateTexts;
    QHash<qint32, MonthTexts> m_monthTexts;  // month and year -> texts by day
    bool m_anyArchivedPage = false;  // an archived report copy in the results folder

    QList<GraphPoint> m_GraphPoints;
    QSet<QString> m_GraphPointKeys;
    QStringList m_FailedGraphs;
    mutable QHash<QString, qint32> m_GraphNameUse; // plain graph name -> pairs giving it
    mutable bool m_GraphNamesCounted = false;
};
