#pragma once

#include "engines/engine_class.h"

#include <QString>
#include <memory>

class CReports;
class CReportsCommonInfo;
class CReportsKeywordMatches;
class CReportsResults;
class CReportsUrlMatches;
class CReportsVisibilityStatistics;
class SummaryDetailPass;
class IMissionReportForm;
class IReportSettings;

// The report writers that the report driver hands a run's data to.
enum class ReportWriterKind {
    Menu,            // CReportsMenuReport, template 0
    BackLinks,       // CReportsBackLinksReport, template 1
    Summary,         // CReportsSummaryReport, template 2
    Detail,          // CReportsDetailReport, template 2
    EngineSummary,   // CReportsEngineSummaryReport, template 3
    KeywordSummary,  // CReportsKeywordSummaryReport, template 4
    PageAndKeyword,  // CReportsPageAndKeywordReport, template 5
    Alert,           // CReportsAlertReport, template 6
    Competitive,     // CReportsCompetitiveReport, template 7
    Trend,           // CReportsTrendReport, template 8
    UrlVerification, // CReportsUrlVerificationReport, template 9
    Log,             // CReportsLogReport, the Log report of a Reporter run
};

// The class name of the writer of a kind ("CReportsMenuReport" ...).
QString ReportWriterClassName(ReportWriterKind kind);

// One report writer as the report driver sees it: write-only properties, set
// in the order the driver documents for each report, then Create. Every writer
// class (CReportsMenuReport, CReportsSummaryReport ...) implements it and
// answers the properties its report uses; the others are ignored.
//
// The objects handed over are the driver's and stay alive until the writer is
// released; a writer must not keep them beyond its Create.
class IReportWriter {
public:
    virtual ~IReportWriter() = default;

    // Full path of the report file.
    virtual void SetFileName(const QString& value) { (void)value; }
    virtual void SetMissionIndex(qint32 value) { (void)value; }
    virtual void SetMissionForm(IMissionReportForm* value) { (void)value; }
    virtual void SetReportSettings(IReportSettings* value) { (void)value; }
    // File name (no folder) of the Detail report to link to.
    virtual void SetDetailReport(const QString& value) { (void)value; }
    // Per-engine layout: the position of the engine in PickedEngines.
    virtual void SetEngineIndex(qint32 value) { (void)value; }
    // 4 in the per-engine layout of the Competitive and Trend reports.
    virtual void SetReportVersion(qint32 value) { (void)value; }
    virtual void SetKeywordMatches(std::shared_ptr<CReportsKeywordMatches> value) { (void)value; }
    virtual void SetUrlMatches(std::shared_ptr<CReportsUrlMatches> value) { (void)value; }
    virtual void SetReportResults(std::shared_ptr<CReportsResults> value) { (void)value; }
    virtual void SetPreviousResults(std::shared_ptr<CReportsResults> value) { (void)value; }
    virtual void SetVisibilityStats(std::shared_ptr<CReportsVisibilityStatistics> value) { (void)value; }
    virtual void SetCommonInfo(std::shared_ptr<CReportsCommonInfo> value) { (void)value; }
    // The run's searches (never nullptr: an empty collection when the window gave none).
    virtual void SetReportSearchList(EngineCollection* value) { (void)value; }
    // The results folder.
    virtual void SetReportsDirectory(const QString& value) { (void)value; }
    // The mission's History3- data file.
    virtual void SetHistoryFile(const QString& value) { (void)value; }
    // The driver (the Summary and Detail writers ask it IsSearchSuccessful).
    virtual void SetParent(CReports* value) { (void)value; }
    // What the Summary and Detail pages of one report pass share.
    virtual void SetSummaryDetailPass(std::shared_ptr<SummaryDetailPass> value) { (void)value; }

    // Deletes an older file of FileName and writes the report. True when the
    // report was written; False when it was not (cancelled, or a failure the
    // writer reported itself).
    virtual bool Create() = 0;
    // Makes a running Create stop before its next template node.
    virtual void Cancel() = 0;
};
