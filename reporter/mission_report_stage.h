#pragma once

#include "reporter/mission_run_times.h"

#include <QString>
#include <memory>

class CProgress;
class CReports;
class Download;
class TraceScope;
struct MissionDataType;
class IMissionWindow;
class MissionJobBuilder;

// The report stage of a Reporter run: drives the report driver through its
// steps as the window's report check boxes choose, exports the history when
// asked, publishes the Menu report as "menu.htm" and tidies the results
// folder. Then the deep-search stage and the Log report. The report driver
// exists only while CreateReports runs; CancelReports reaches it then.
class MissionReportStage {
public:
    MissionReportStage(IMissionWindow& window, MissionJobBuilder& jobs, Download& download, MissionRunTimes& times);
    ~MissionReportStage();
    MissionReportStage(const MissionReportStage&) = delete;
    MissionReportStage& operator=(const MissionReportStage&) = delete;

    // Runs the report stage; True when it completed and was not cancelled.
    bool CreateReports();
    // The deep-search stage; False when the run or the reports were cancelled.
    bool CreateReports2();
    // Writes the Log report of the run and sets the report time.
    void CreateLogFile();
    // Asks the running report driver to stop; nothing without one.
    void CancelReports();

    // Set by Stop; read at the end of CreateReports and by the deep search.
    bool m_bCancelReports = false;
    // The searches of the last CreateReports whose ranking could not be
    // measured (failed, or their result page could not be read), those an
    // engine refused left out: SearchNotes tells them as refused.
    qint32 UnmeasuredSearches() const { return m_nUnmeasuredSearches; }

    // What the last CreateReports repaired in a damaged history file (the
    // damage and the copy kept of it), which the run's progress list, and so
    // its Log report, also tells; empty when nothing was repaired.
    const QString& HistoryRepair() const { return m_sHistoryRepair; }
    // What the last CreateReports found of the searches for the run's row of
    // the scheduler log (CReports::SearchNotes).
    const QString& SearchNotes() const { return m_sSearchNotes; }

private:
    // The report steps between the Summary/Detail reports and the Menu
    // report, as the report check boxes choose; false at the first failure.
    bool RunReportSteps(CReports& reports);
    // The history export to a data file, when the window asks for one.
    void ExportHistory(const MissionDataType& mission);
    // Copies the dated Menu report, which stays the mission's own, to
    // "menu.htm"; false (and no menu.htm) when the dated one is missing.
    bool PublishMenu(TraceScope& trace, const QString& menuFileName, const QString& outputPath);
    // Temporary files, and the saved result pages when the window asks.
    void TidyResultsFolder();
    CProgress& Progress();

    IMissionWindow& m_window;
    MissionJobBuilder& m_jobs;
    Download& m_download;
    MissionRunTimes& m_times;
    CReports* m_oReports = nullptr;
    qint32 m_nUnmeasuredSearches = 0;
    QString m_sSearchNotes;
    // The export date range, kept from one stage to the next.
    QString m_sExportFromDate;
    QString m_sExportToDate;
    QString m_sHistoryRepair;
};
