#pragma once

#include "reports/ireport_writer.h"
#include "reports/report_writer.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

class CReportsCommonInfo;
class CReportsResults;
class CReportsVisibilityStatistics;
class IMissionReportForm;

// The Menu report (template 0, "menu.htm"): the entry page of a Reporter
// run's results, written last. It lists the reports the mission makes, the
// reporting-database identifiers, this run's visibility statistics, the
// history of searches and visibility over all runs (from Visibility.dat), the
// five engines and keywords with the most listings of the user's site, the
// archived report pages of earlier runs, and four PNG graphs.
//
// Blocks: REPORTS, ARCHIVEDREPORTS. Exists: ARCHIVEDREPORTS. Alternate:
// ITEMVALUE. Tags: see ReplaceTag. Replaced texts get no link class.
//
// Create reads the history before the old page is touched (a missing
// Visibility.dat is an empty history; bad lines are skipped), walks the
// template and draws the graphs before the page is closed, also when the
// walk was cancelled. A graph that fails is reported, its stale file removed,
// and the other graphs are still drawn.
class CReportsMenuReport : public ReportWriter, public IReportWriter {
public:
    // A name with its count, in the order the counts were first seen.
    using Counts = QList<QPair<QString, qint64>>;
    // One day of the history: its text and its value.
    using DayValues = QList<QPair<QString, QString>>;

    // The graphs in the order they are drawn.
    static const QStringList GraphFileNames;

    CReportsMenuReport();
    ~CReportsMenuReport() override;

    bool Create() override { return ReportWriter::Create(); }
    void Cancel() override { ReportWriter::Cancel(); }
    void SetFileName(const QString& value) override { ReportWriter::SetFileName(value); }
    void SetMissionIndex(qint32 value) override { ReportWriter::SetMissionIndex(value); }
    void SetMissionForm(IMissionReportForm* value) override { m_MissionForm = value; }
    void SetDetailReport(const QString& value) override { m_DetailReport = value; }
    void SetReportsDirectory(const QString& value) override { m_ReportsDirectory = value; }
    void SetReportSearchList(EngineCollection* value) override { m_ReportSearchList = value; }
    void SetReportResults(std::shared_ptr<CReportsResults> value) override { m_ReportResults = std::move(value); }
    void SetVisibilityStats(std::shared_ptr<CReportsVisibilityStatistics> value) override;
    void SetCommonInfo(std::shared_ptr<CReportsCommonInfo> value) override;

    // Draws the four graphs into the mission's results folder from what
    // the history step gathered.
    void CreateGraphs();

    // ---- rules of the page, open to tests ----

    // Keeps the five names of highest count, highest first; among equal
    // counts the name first counted later comes first. One entry or none
    // stays as it is.
    static Counts TopFive(const Counts& counts);
    // The number of entries of a comma-separated list: pieces that are not
    // empty count, a piece of blanks too.
    static qint32 ListEntryCount(const QString& list);
    // The date of an archived summary page's name ("ARCHIVE_Syyyymmdd...",
    // letter case ignored); an invalid date when the name holds none or an
    // impossible one.
    static QDate ArchiveDate(const QString& fileName);
    // A file name as a link target relative to the page: percent-encoded.
    static QString FileLink(const QString& fileName);

protected:
    QVariant TemplateReference() override;
    void PrepareReport() override;
    void FinishReport(ReportOutput& out, const QVariant& templateReference) override;
    bool AppliesLinkClass() const override { return false; }
    bool RepeatBlock(const QString& name, Node& node, ReportOutput& out) override;
    bool ReplaceTag(const QString& name, const Node& node, ReportOutput* out, QString& value) override;
    bool ExistsData(const QString& condition, Node& node, bool& exists) override;

private:
    void ReadVisibilityHistory();
    void WalkReports(const Node& node, ReportOutput& out);
    void WalkArchivedReports(const Node& node, ReportOutput& out);
    // Walks the block's children once with the row on top, between two markers.
    void WalkMarkedRow(ReportRow row, const Node& node, ReportOutput& out, const QString& begin, const QString& end);
    QStringList ArchivedSummaryPages() const;
    bool StatisticsTag(const QString& name, const Node& node, QString& value) const;
    QString DataSet(const QString& arrayName, const Counts& counts) const;
    qint32 DisabledEngineCount() const;
    void DrawGraph(const QString& fileName, bool series, const QStringList& values, const QStringList& days);

    IMissionReportForm* m_MissionForm = nullptr;
    QString m_DetailReport = QStringLiteral("\\");
    QString m_ReportsDirectory;
    EngineCollection* m_ReportSearchList = nullptr;
    std::shared_ptr<CReportsVisibilityStatistics> m_VisibilityStats;
    std::shared_ptr<CReportsResults> m_ReportResults;
    std::shared_ptr<CReportsCommonInfo> m_CommonInfoRef;

    Counts m_dicEngineListings;
    Counts m_dicKeywordListings;
    DayValues m_dicVisibility;
    QList<QPair<QString, double>> m_dicSearches;
    QString m_FirstDate;
    QString m_LastDate;
    bool m_HasTotal = false;
    double m_Total = 0;
    qint64 m_LastTotal = 0;
};
