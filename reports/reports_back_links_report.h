#pragma once

#include "reports/ranking_report_writer.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class CReportsResults;

// The Back-links report (template 1, "backlinks.htm"): for each of the
// mission's domains and each engine, the link popularity (the count of the
// engine's "link:" search) and the search-engine saturation (its "site:"
// search) of this run with the lowest and highest counts ever recorded, from
// the mission's history file LinkSite.dat, and per domain two graphs of both
// measures over the run dates when the mission asks for graphs.
//
// Tags: REPORTTITLE, MISSIONNAME, DATASET (script arrays DataSet and
// JumpList). Condition: DISPLAYLINKSEARCH. Exists: ARCHIVEDREPORTS (never).
// The report has no blocks of its own.
//
// DATASET writes, per domain n = 1, 2, ...:
//   DataSet[n] = new Object(); with Domain, Img1 (the link-popularity graph,
//   "link-" domain ".png"), Img2 (the saturation graph, "sat-" domain ".png")
//   and Data[j] = new Array(engine, sat, satMin, satMax, engine, link,
//   linkMin, linkMax, saved site-search page, saved link-search page)
// every value a JavaScript string holding plain text; the graph and page
// names are percent-encoded, ready as relative links (empty when there is no
// saved page to show). JumpList holds the domains as HTML <option> elements.
//
// Bad lines of LinkSite.dat (comments, wrong field counts, unreadable
// counts, other domains) are passed over. A graph that cannot be drawn is
// reported, its stale file removed, and the other graphs are still made.
class CReportsBackLinksReport : public RankingReportWriter {
public:
    CReportsBackLinksReport();
    ~CReportsBackLinksReport() override;

    void SetPreviousResults(std::shared_ptr<CReportsResults> value) override { (void)value; }
    void SetReportsDirectory(const QString& value) override { (void)value; }
    void SetReportSearchList(EngineCollection* value) override { m_ReportSearchList = value; }

    // One engine of a domain as the history gives it.
    struct EngineHistory {
        QString engine;
        QString sat = QStringLiteral("NA");
        QString link = QStringLiteral("NA");
        QString satMin;
        QString linkMin;
        qint32 satMax = 0;
        qint32 linkMax = 0;
        QHash<QString, qint32> satByDate;
        QHash<QString, qint32> linkByDate;
    };
    struct DomainHistory {
        QString domain;
        QStringList dates; // in order of first appearance
        QList<EngineHistory> engines;
    };
    // Reads the history of the mission's domains from LinkSite.dat.
    QList<DomainHistory> ReadHistory() const;

    // The graph file names of a domain.
    static QString LinkGraphName(const QString& domain);
    static QString SaturationGraphName(const QString& domain);

    // Draws one graph (SeriesChart, 375 x 230) into the results folder: a
    // series per engine over the dates. Raises AppError when it fails.
    void CreateGraph(const QStringList& axis, const QList<QList<qint32>>& series, const QStringList& names,
                     const QString& imageName, const QString& title) const;

protected:
    bool ReplaceTag(const QString& name, const Node& node, ReportOutput* out, QString& value) override;
    bool IfCondition(const QString& condition, Node& node, bool& holds) override;
    bool ExistsData(const QString& condition, Node& node, bool& exists) override;
    bool AppliesLinkClass() const override { return false; }

private:
    // The file name (no folder) of the saved result page of the engine's
    // search of that kind ("link" or "site") for the domain; "" when none or
    // when the mission deletes its saved pages.
    QString SavedPage(const QString& engine, const QString& domain, const QString& kind) const;
    QString DataSet(ReportOutput* out) const;
    void MakeGraphs(const DomainHistory& domain) const;

    EngineCollection* m_ReportSearchList = nullptr;
};
