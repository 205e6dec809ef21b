/*
 * Turns the results of a Reporter run into its report files. CreateReports builds a report driver,
 * takes it through its steps in a fixed order and stops at the first step that answers false, then
 * publishes the menu and tidies the folder. CreateReports2 runs the deep-search analysis, and
 * CreateLogFile writes the Log report and works out the report time from the phase start that
 * CreateReports stored, so it has to come after it. A cancel arrives in two ways: as a call to the
 * live driver, and as the flag m_bCancelReports, which this class reads but does not reset.
 * Exceptions end in the trace scope of the public stage methods.
 */
#include "reporter/mission_report_stage.h"

#include "core/common_module.h"
#include "core/file_helpers.h"
#include "core/last_report_file.h"
#include "missions/ireport_settings.h"
#include "missions/progress.h"
#include "missions/report_file_names.h"
#include "net/download/download.h"
#include "net/download/download_list_model.h"
#include "net/download/mission_job_builder.h"
#include "platform/app_error.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/file_saver.h"
#include "platform/ole_date.h"
#include "platform/trace_log.h"
#include "reporter/imission_window.h"
#include "reporter/mission_clean_up.h"
#include "reporter/mission_delivery.h"
#include "reporter/results_folder_files.h"
#include "reports/history_export.h"
#include "reports/ireport_writer_factory.h"
#include "reports/report_resources.h"
#include "reports/reports.h"
#include "reports/reports_common_info.h"
#include "reports/reports_template_dom_document.h"
#include "reports/reports_template_dom_node.h"
#include "reports/reports_template_mgr.h"
#include "services/mission_data.h"
#include "services/reporter_run_state.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kModule = QStringLiteral("MissionForm");
// CreateLogFile compares this with the whole text of a template node, so the line break at its end
// is part of the match.
const QString kVersion4Marker = QStringLiteral("<!-- ReportVersion=\"4\" -->\r\n");

QString Localized(qint32 id, const QString& text)
{
    return CommonModule::GetLocalizedString(id, text);
}

// A check box counts as on for the value 1 alone; 0, 2 or a negative value all read as off.
bool IsOn(qint32 value)
{
    return value == 1;
}

// A date of the record as the export reads it back in any locale.
QString DateText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// A date of 0 stands for "no date" and gives an empty text. Without the test it would be converted
// like other numbers, and day 0 of OLE dates is 30 December 1899.
QString DateText(double date)
{
    return date == 0 ? QString() : DateText(OleDate::ToDateTime(date).date());
}

// The release of the report driver on every way out of the stage.
class DriverHold {
public:
    // Publishes the driver in the caller's slot for as long as this object lives. The object owns
    // the driver; the slot is a plain pointer that CancelReports looks at, so it must not outlive
    // it.
    DriverHold(CReports*& slot) : m_slot(slot), m_driver(std::make_unique<CReports>()) { m_slot = m_driver.get(); }
    // The destructor's body runs before the members are destroyed, so the slot is already null
    // when the driver goes and CancelReports cannot reach a dead one.
    ~DriverHold() { m_slot = nullptr; }
    // Not copyable: a second holder would clear the slot while the first one's driver was still
    // working.
    DriverHold(const DriverHold&) = delete;
    DriverHold& operator=(const DriverHold&) = delete;
    CReports& operator*() const { return *m_driver; }
    CReports* operator->() const { return m_driver.get(); }

private:
    CReports*& m_slot;
    std::unique_ptr<CReports> m_driver;
};

} // namespace

MissionReportStage::MissionReportStage(IMissionWindow& window, MissionJobBuilder& jobs, Download& download,
                                       MissionRunTimes& times)
    : m_window(window), m_jobs(jobs), m_download(download), m_times(times)
{
}

MissionReportStage::~MissionReportStage() = default;

// The window's own progress comes first; a window without one falls back to the progress of the
// job builder, so callers get a usable reference in both cases.
CProgress& MissionReportStage::Progress()
{
    if (CProgress* progress = m_window.m_Progress())
        return *progress;
    return m_jobs.m_Progress;
}

bool MissionReportStage::CreateReports()
{
    TraceScope trace(kModule, QStringLiteral("Function CreateReports"));
    bool result = false;
    // Start of the report phase. CreateLogFile measures from here, so what runs between the two
    // calls counts as report time.
    m_times.m_dPhaseStart = Clock::Instance().Now();
    // The findings of the previous run are cleared before the first step that can fail; a stage
    // that ends early then reports none of the old ones.
    m_nUnmeasuredSearches = 0;
    m_sHistoryRepair.clear();
    m_sSearchNotes.clear();
    // Declared outside the try block, so the driver is still registered for CancelReports during
    // all steps, and is released on an early return as well as after an exception.
    DriverHold reports(m_oReports);
    try {
        MissionDataType& mission = GlobalModule::MissionData()[m_window.MissionIndex()];
        const QString outputPath = mission.OutputPath;
        if (!modSerpcompass::CheckDiskspace(outputPath))
            return false;

        // Init's answer does not stop the stage: the steps below find out for
        // themselves what it could not prepare.
        reports->Init(&m_window);
        // No step after the Engine Summary reads the listings themselves.
        reports->SetListingsKeptAfterRows(false);
        if (!reports->ParsePopularityCount())
            return result;
        if (!reports->CreateSummaryDetailReports())
            return result;
        // Taken as soon as the Summary and Detail reports are done, so the notes are there for the
        // scheduler log even when a later step fails.
        m_sSearchNotes = reports->SearchNotes();

        // A deep search skips the optional reports, the saving of the history and the export, and
        // goes straight to the menu.
        const bool deepSearch = GlobalModule::DeepSearch();
        if (deepSearch) {
            result = true;
        } else {
            const bool stepsDone = RunReportSteps(*reports);
            // Read before the answer of the steps is looked at, so the count is also right for a
            // stage that stopped halfway.
            m_nUnmeasuredSearches = reports->UnmeasuredUnrefusedSearches();
            if (!stepsDone)
                return result;
            ExportHistory(mission);
        }

        m_window.UpdateStatus(Localized(9610, QStringLiteral("Creating Menu report.")) + QStringLiteral(".."));
        if (!reports->CreateMenuFile(m_window.MissionIndex(), outputPath, reports->sDetailURL))
            return result;
        // Needs the file name that CreateMenuFile has just left in the driver.
        if (!PublishMenu(trace, reports->sMenuFileName, outputPath))
            return result;

        // Runs before the cancel flag is tested, so a cancelled stage that got this far is tidied
        // too.
        TidyResultsFolder();
        if (!m_bCancelReports)
            result = true;
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
    return result;
}

// Runs the steps of the table from top to bottom. The previous data is loaded first and the Engine
// Summary is made whatever the boxes say; after that each row depends on its box. The first step
// to answer false ends the method, so the rows below it do not run.
bool MissionReportStage::RunReportSteps(CReports& reports)
{
    const auto dots = [](const QString& text) { return text + QStringLiteral(".."); };
    if (!reports.GetPreviousData())
        return false;
    m_window.UpdateStatus(dots(Localized(9602, QStringLiteral("Creating Engine Summary report."))));
    if (!reports.CreateEngineSummaryReport())
        return false;

    struct Step {
        MissionCheckBox box; // chkLog marks the steps that always run
        QString status;
        bool (CReports::*run)();
    };
    // chkLog serves as a mark in the table and its value is not read here: the loop compares the
    // row's box with it first. Giving a real optional step this box would make it run every time.
    const MissionCheckBox always = MissionCheckBox::chkLog;
    // The order of the rows is the order of work. The history is saved after the Alert report and
    // before the Trend report, so moving a row changes what is already in the history when its
    // step runs.
    const Step steps[] = {
        {MissionCheckBox::chkCompetitive, dots(Localized(9603, QStringLiteral("Creating Competitive Analysis report."))),
         &CReports::CreateCompetitiveAnalysisReport},
        {MissionCheckBox::chkRunLinkSiteStats, QStringLiteral("Creating BackLinks report."),
         &CReports::CreateBackLinksReport},
        {MissionCheckBox::chkPageKeyword, dots(Localized(9604, QStringLiteral("Creating Page and Keyword report."))),
         &CReports::CreatePageAndKeywordReport},
        {MissionCheckBox::chkKeywordSummary, dots(QStringLiteral("Creating Keyword Summary report.")),
         &CReports::CreateKeywordSummaryReport},
        {MissionCheckBox::chkAlert, dots(Localized(9605, QStringLiteral("Creating Alert! report."))),
         &CReports::CreateAlertReport},
        {always, Localized(9606, QStringLiteral("Saving history data...")), &CReports::SaveHistory},
        {MissionCheckBox::chkTrend, dots(Localized(9607, QStringLiteral("Creating Trend report."))),
         &CReports::CreateTrendReport},
        {MissionCheckBox::chkURLVer, dots(Localized(9608, QStringLiteral("Creating URL Verification report."))),
         &CReports::CreateURLVerificationReport},
    };
    for (const Step& step : steps) {
        if (step.box != always && !IsOn(m_window.CheckBoxValue(step.box)))
            continue;
        m_window.UpdateStatus(step.status);
        if (!(reports.*step.run)())
            return false;
        // The repair text is known only once SaveHistory has run, so it is fetched right after
        // that row. Adding it to the progress list here puts it there before the Log report is
        // written.
        if (step.run == &CReports::SaveHistory && !reports.HistoryRepair().isEmpty()) {
            m_sHistoryRepair = reports.HistoryRepair();
            m_download.ProgressListBox().AddItem(m_sHistoryRepair, -1);
        }
    }
    return true;
}

// Works only with the window's export box on. The dates are handed over as yyyy-MM-dd text, and an
// empty text leaves that end of the range without a date.
void MissionReportStage::ExportHistory(const MissionDataType& mission)
{
    if (!IsOn(m_window.chkExportData()))
        return;
    m_window.UpdateStatus(Localized(9609, QStringLiteral("Exporting data...")));
    // The range by the first export option chosen; none keeps the previous range.
    switch (mission.ExportOption) {
    case 1:
        m_sExportFromDate = DateText(mission.ExportFromDate);
        m_sExportToDate = DateText(mission.ExportToDate);
        break;
    // Option 2 uses one reading of the clock for both ends, so a stage running across midnight
    // cannot get a range of two days.
    case 2: {
        const QString today = DateText(Clock::Instance().Now().date());
        m_sExportFromDate = today;
        m_sExportToDate = today;
        break;
    }
    // Option 3 starts at the last export and has no end date. With a last export on 5 March 2020
    // the range is "2020-03-05" to "". The end is cleared because the member may still hold the
    // date of an earlier stage.
    case 3:
        m_sExportFromDate = DateText(mission.LastExportDate);
        m_sExportToDate.clear();
        break;
    default: break;
    }
    const QString dataFile = MissionModule::HistoryFileName(m_window.ResultsDirText(), mission.MissionID);
    // The export reports its own problems; its answer does not stop the stage.
    Reports1::ExportASCII(m_window, mission.ExportFileName, dataFile, m_sExportFromDate, m_sExportToDate, false, true);
    // The progress moves by this step only when an export was made.
    Progress().AddToCurrPosition(CProgress::ReportStep, 1.0);
}

bool MissionReportStage::PublishMenu(TraceScope& trace, const QString& menuFileName, const QString& outputPath)
{
    const QString published = CommonProcs::JoinPath(outputPath, QStringLiteral("menu.htm"));
    if (menuFileName.isEmpty() || !QFileInfo(menuFileName).isFile()) {
        // A menu.htm of an earlier run would show stale results as this run's.
        QFile::remove(published);
        trace.Error(53, QStringLiteral("The Menu report %1 was not written.").arg(menuFileName));
        return false;
    }
    // The dated one stays the mission's own menu: menu.htm is the last run's,
    // and another mission sharing the folder (or the day's archive) writes
    // its own menu there.
    modSerpcompass::FileCopy(menuFileName, published, true);
    // The program remembers the copy under its fixed name, not the dated file.
    GlobalModule::SetLastReportFile(published);
    return true;
}

// The main window's "Clean up files.." text belongs to a stage started while
// the Results button is enabled; a run disables it from its start to its end,
// so the stage of a run shows none.
void MissionReportStage::TidyResultsFolder()
{
    // Tidying is a courtesy at the end: an exception here must not turn finished reports into a
    // failed stage. If deleting the temporary files throws, the optional clean-up below is skipped
    // as well.
    try {
        const QString folder = CommonProcs::FolderPathForm(m_window.ResultsDirText());
        ResultsFolderFiles::DeleteTemporaryFiles(folder);
        if (IsOn(m_window.CheckBoxValue(MissionCheckBox::chkCleanUp)))
            MissionCleanUp::CleanUpFiles(folder);
    } catch (const std::exception&) {
        // Files that cannot go now stay for the next clean-up.
    }
}

bool MissionReportStage::CreateReports2()
{
    TraceScope trace(kModule, QStringLiteral("Function CreateReports2"));
    bool result = false;
    try {
        if (m_download.RunCancelled() || m_bCancelReports)
            return false;
        // Stands in when the window has no delivery, so the call below needs no null check. It
        // lives in this block, long enough for the one call that uses it.
        MissionDeliveryUnavailable none;
        IMissionDelivery* delivery = m_window.Delivery();
        (delivery ? *delivery : none).AnalyzeTopPages(m_window.MissionIndex(), [this] { return m_bCancelReports; });
        // The flag is read again after the analysis, since Stop may have set it while the analysis
        // was polling it through the callback.
        result = !m_bCancelReports;
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
    return result;
}

void MissionReportStage::CreateLogFile()
{
    TraceScope trace(kModule, QStringLiteral("Sub CreateLogFile"));
    try {
        // Set before anything below can fail and before the writer runs, so the Log report can
        // show it; the time for writing the log itself is therefore not included. A phase start
        // that was never set gives 0. Started at 10:00:00 and reached at 10:01:30, it gives 90.
        m_times.m_nReportSeconds =
            m_times.m_dPhaseStart.isValid() ? static_cast<qint32>(m_times.m_dPhaseStart.secsTo(Clock::Instance().Now()))
                                            : 0;
        const qint16 missionIndex = m_window.MissionIndex();
        const MissionDataType& mission = GlobalModule::MissionData()[missionIndex];
        // The names are built for the first picked engine; without one the key is empty.
        const QString key = mission.PickedEngines.isEmpty() ? QString()
                                                            : CommonProcs::EngineKey(mission.PickedEngines.at(0));
        auto info = std::make_shared<CReportsCommonInfo>();
        info->SetDetailReport(MissionModule::CreateDetailFileName(mission, key, QStringLiteral("0")));

        // Decides how the Trend and Competitive Analysis files are named. Without report settings,
        // or when the template does not load, it stays false and the names without an engine key
        // are used.
        bool version4 = false;
        if (IReportSettings* settings = m_window.ReportSettings()) {
            const std::unique_ptr<CReportsTemplateDOMDocument> competitive =
                GlobalModule::GetTemplateManager().LoadTemplate(settings->ReportTemplate(7));
            version4 = competitive && competitive->ChildNodes().Count() >= 1 &&
                       competitive->ChildNodes().Item(1)->Text() == kVersion4Marker;
        }
        if (version4) {
            info->SetTrendReport(MissionModule::CreateTrendFileName(mission, key, QStringLiteral("0")));
            info->SetCompetReport(MissionModule::CreateCompetFileName(mission, key, QStringLiteral("0")));
        } else {
            info->SetTrendReport(CommonProcs::JoinPath(
                mission.OutputPath, MissionModule::CreateExtraReportName(mission, QStringLiteral("Trend"))));
            info->SetCompetReport(CommonProcs::JoinPath(
                mission.OutputPath, MissionModule::CreateExtraReportName(mission, QStringLiteral("Comp"))));
        }
        info->SetMissionForm(&m_window);
        info->SetMissionIndex(missionIndex);

        const QString fileName =
            CommonProcs::JoinPath(mission.OutputPath, MissionModule::CreateExtraReportName(mission, QStringLiteral("Log")));
        std::shared_ptr<IReportWriterFactory> factory = GlobalModule::ReportWriterFactory();
        std::unique_ptr<IReportWriter> writer = factory ? factory->CreateWriter(ReportWriterKind::Log) : nullptr;
        // A missing factory and a factory without a Log writer end up here alike; the report time
        // above is already set.
        if (!writer) {
            trace.Error(91, QStringLiteral("The program has no writer of the Log report %1.").arg(fileName));
            return;
        }
        writer->SetFileName(fileName);
        writer->SetMissionIndex(missionIndex);
        writer->SetMissionForm(&m_window);
        writer->SetCommonInfo(info);
        writer->Create();
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
}

// Reaches the step that is running now. It does not set m_bCancelReports, which the caller sets as
// well so that the end of the stage and the deep search see the cancel.
void MissionReportStage::CancelReports()
{
    if (m_oReports)
        m_oReports->Cancel();
}
