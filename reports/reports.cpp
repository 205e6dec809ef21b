/*
 * Prepares one mission's reporting and hands its data to a separate writer object for each kind of
 * report. Init comes first: it binds the mission window and index, drops engines that are no
 * longer offered, works out the file names and builds the common info that the writers share. The
 * Create methods then make a writer, set its inputs, run it and release it, with the results,
 * previous results and visibility statistics passed on from members. A writer that fails is noted
 * in m_FailedReports and doesn't stop the remaining reports, while an exception during preparation
 * is logged and turned into a false return. Cancel sets a flag and passes the request to the
 * writers held at that moment.
 */
#include "reports/reports.h"
#include "engines/results_file_naming.h"
#include "platform/nested_wait.h"

#include "engines/custom_engine.h"
#include "missions/ireport_settings.h"
#include "platform/app_error.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/trace_log.h"
#include "missions/imission_run_form.h"
#include "services/mission_data.h"
#include "missions/progress.h"
#include "missions/report_file_names.h"
#include "reports/history_conversion.h"
#include "reports/history_upkeep.h"
#include "reports/ireport_writer_factory.h"
#include "reports/reports_common_info.h"
#include "reports/reports_keyword_matches.h"
#include "reports/reports_results.h"
#include "reports/reports_template_dom_document.h"
#include "reports/reports_template_mgr.h"
#include "reports/reports_url_matches.h"
#include "reports/reports_visibility_statistics.h"
#include "reports/summary_detail_report.h"
#include "services/engine_list_lookups.h"
#include "reports/report_resources.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QScopeGuard>

#include <cstdlib>

namespace {

const QString kModule = QStringLiteral("CReports");
const QString Version4Marker = QStringLiteral("<!-- ReportVersion=\"4\" -->\r\n");

// Cancel walks this list and nothing else, so a kind that is missing here would keep running after
// a cancel.
constexpr ReportWriterKind CancelOrder[] = {
    ReportWriterKind::Alert,     ReportWriterKind::Competitive,    ReportWriterKind::EngineSummary,
    ReportWriterKind::KeywordSummary, ReportWriterKind::Menu,      ReportWriterKind::BackLinks,
    ReportWriterKind::PageAndKeyword, ReportWriterKind::Summary,   ReportWriterKind::Detail,
    ReportWriterKind::Trend,     ReportWriterKind::UrlVerification,
};

// The enumerator's value is used directly as the index into m_writers, so the values have to stay
// within that container's bounds.
qsizetype Slot(ReportWriterKind kind)
{
    return static_cast<qsizetype>(kind);
}

} // namespace

CReports::CReports() = default;

CReports::~CReports() = default;

// ---------------------------------------------------------------------------
// State of the run

MissionDataType& CReports::Mission() const
{
    // The index is checked on each call, because a mission index taken earlier says nothing about
    // the table's present size. The result is a reference into the global table: edits made
    // through it change the mission itself, not a copy.
    MissionTable& missions = GlobalModule::Missions();
    if (m_nMissionIndex < 0 || m_nMissionIndex >= missions.size())
        throw AppError(9, QStringLiteral("Subscript out of range"), kModule);
    return missions[m_nMissionIndex];
}

EngineCollection& CReports::SearchList()
{
    // Without a search list from the mission window, callers get the empty member collection, so
    // they needn't test for null.
    return m_colSearchList ? *m_colSearchList : m_emptySearchList;
}

EngineCollection* CReports::ReportSearchList()
{
    return &SearchList();
}

// Dividing by 10 turns milliseconds into hundredths: 12345 ms gives 1234. The mask keeps the mark
// between 0 and 0x7fffffff, so subtracting two marks can't overflow a qint32. The value wraps to 0
// after about 248 days.
qint32 CReports::ClockMark()
{
    // Hundredths of a second on the monotonic clock: the marks only measure the
    // time between two of them, and the wall clock's local time would read the
    // time zone for every record.
    return static_cast<qint32>((Clock::Instance().MonotonicMs() / 10) & 0x7fffffff);
}

// The caller owns the mark and passes it again on the next call; it moves only when events were
// processed. The limit of 250 hundredths is 2.5 seconds. The absolute value also covers the wrap
// of the clock mark, where the difference turns hugely negative and simply causes one early yield.
void CReports::YieldIfDue(qint32& mark)
{
    // Read before the events are processed, so the time they take counts towards the next
    // interval.
    const qint32 now = ClockMark();
    if (std::abs(now - mark) > 250) {
        NestedWait::ProcessEvents("CReports::YieldIfDue");
        mark = now;
    }
}

void CReports::StepProgress()
{
    // Reports can be written without a window or a progress object; the step is then dropped
    // silently.
    if (m_frmMission) {
        if (CProgress* progress = m_frmMission->m_Progress())
            progress->AddToCurrPosition(CProgress::ReportStep, 1);
    }
}

void CReports::UpdateStatus(const QString& text)
{
    if (m_frmMission)
        m_frmMission->UpdateStatus(text);
}

// ---------------------------------------------------------------------------
// Init, Cancel, failed searches

bool CReports::IsVersion4CompetitiveTemplate()
{
    // The answer decides the report names in Init and again which files CreatePerEngineOrSingle
    // writes. Both ask this method, so the links stored by Init match the files only while the
    // template setting stays the same between the two calls.
    IReportSettings* settings = m_frmMission ? m_frmMission->ReportSettings() : nullptr;
    if (!settings)
        throw AppError(91, QStringLiteral("The mission window has no report settings."), kModule);
    // A built-in theme that ships no competitive template names none (0 or
    // nothing); it is written the older way, like a custom theme without one.
    const QVariant competitive = settings->ReportTemplate(7);
    if (competitive.isNull() || competitive.toString().trimmed().isEmpty() || competitive.toString() == QStringLiteral("0"))
        return false;
    const std::unique_ptr<CReportsTemplateDOMDocument> document =
        GlobalModule::GetTemplateManager().LoadTemplate(competitive);
    if (!document)
        throw AppError(91, QStringLiteral("The competitive report template could not be loaded."), kModule);
    // Item(1) is read below, so a document without nodes is rejected here first.
    if (document->ChildNodes().Count() < 1)
        throw AppError(9, QStringLiteral("The competitive report template has no first node."), kModule);
    // The node's whole text has to equal the marker, including the closing carriage return and
    // line feed. Any difference selects the older single-file layout.
    return document->ChildNodes().Item(1)->Text() == Version4Marker;
}

void CReports::ApplyEngineFilter()
{
    // Changes the mission record in place. PickedEngines, OldEngineName and
    // PickedEnginesDetailError describe the same engine at the same index, so an entry has to
    // leave all three together.
    MissionDataType& mission = Mission();
    const QString list = GlobalModule::GetEngineList();
    const QString alternates = GlobalModule::GetAlternateEngineList();
    // The parallel arrays keep the length of the engine list.
    while (mission.OldEngineName.size() < mission.PickedEngines.size())
        mission.OldEngineName.append(QString());
    while (mission.PickedEnginesDetailError.size() < mission.PickedEngines.size())
        mission.PickedEnginesDetailError.append(QString());
    qsizetype i = 0;
    while (i < mission.PickedEngines.size()) {
        // This refers to the element inside the list, so it must not be used once removeAt has
        // run.
        const QString& engine = mission.PickedEngines.at(i);
        // The user's own engine is in neither list; its searches are reported
        // like those of the engines the product offers.
        if (list.contains(engine, Qt::CaseInsensitive) || alternates.contains(engine, Qt::CaseInsensitive) ||
            CustomEngine::Is(engine)) {
            ++i;
            continue;
        }
        // The index stays put after a removal, since the next engine slides into its place. With
        // engines A, B and C and only B not offered, B is removed at index 1, C is then examined
        // at index 1, and the loop ends at index 2.
        mission.PickedEngines.removeAt(i);
        mission.OldEngineName.removeAt(i);
        mission.PickedEnginesDetailError.removeAt(i);
    }
}

// Any exception is logged and gives false. Members assigned before the failing step keep their new
// values, so a false return doesn't mean that the object is unchanged.
bool CReports::Init(IMissionRunForm* frm)
{
    TraceScope trace(kModule, QStringLiteral("Function Init"));
    try {
        if (!frm)
            throw AppError(91, QStringLiteral("No mission window was given."), kModule);
        m_frmMission = frm;
        // Mission() looks up the record by this index, so it has to be set before the call below.
        m_nMissionIndex = frm->MissionIndex();
        MissionDataType& mission = Mission();
        sReportPath = mission.OutputPath;
        m_colSearchList = frm->MasterSearchList();
        sMenuFileName = CommonProcs::JoinPath(mission.OutputPath, MissionModule::CreateMenuFileName(mission.MissionID));

        HistoryConversion::ConvertOldDataFiles(mission);
        const HistoryUpkeep::DataFiles files = HistoryUpkeep::DataFilesOf(mission);
        m_sHistoryFile = files.HistoryFile;
        m_sPreviousDayFile = files.PreviousDayFile;
        m_sLastRunFile = files.LastRunFile;

        // The engines the product no longer offers go first, so that the
        // report names below follow an engine whose reports are written.
        ApplyEngineFilter();
        // The names below are built from the engine at position 0, which must therefore exist
        // after filtering.
        if (mission.PickedEngines.isEmpty())
            throw AppError(9,
                           QStringLiteral("None of the mission's engines is offered by the engine definitions; "
                                          "there is nothing to report."),
                           kModule);
        // The links lead to the first remaining engine. The index "0" is the one
        // CreatePerEngineOrSingle gives that engine's files, and FileNamePart drops the folder so
        // that only the file name is kept.
        const QString key = CommonProcs::EngineKey(mission.PickedEngines.at(0));
        sDetailURL = CommonProcs::FileNamePart(MissionModule::CreateDetailFileName(mission, key, QStringLiteral("0")));

        QString compet;
        QString trend;
        // The template's version decides between a file per engine and one file for all. The tags
        // "Comp" and "Trend" have to match those in CreatePerEngineOrSingle, or the links would
        // name files that are never written.
        if (IsVersion4CompetitiveTemplate()) {
            compet = MissionModule::CreateCompetFileName(mission, key, QStringLiteral("0"));
            trend = MissionModule::CreateTrendFileName(mission, key, QStringLiteral("0"));
        } else {
            compet = MissionModule::CreateExtraReportName(mission, QStringLiteral("Comp"));
            trend = MissionModule::CreateExtraReportName(mission, QStringLiteral("Trend"));
        }
        sCompetURL = CommonProcs::FileNamePart(compet);
        sTrendURL = CommonProcs::FileNamePart(trend);

        // One shared object goes to all the writers set up in these methods, so the links and
        // mission data set here reach each of them. A new Init replaces it.
        m_oCommonInfo = std::make_shared<CReportsCommonInfo>();
        m_oCommonInfo->SetDetailReport(sDetailURL);
        m_oCommonInfo->SetCompetReport(sCompetURL);
        m_oCommonInfo->SetTrendReport(sTrendURL);
        m_oCommonInfo->SetMissionIndex(m_nMissionIndex);
        m_oCommonInfo->SetMissionForm(m_frmMission);

        GlobalModule::GetTemplateManager().CopyDependencyFiles(mission.OutputPath,
                                                              m_frmMission->ReportSettings()->TemplateTheme());
        return true;
    } catch (const std::exception& error) {
        trace.Error(error);
    }
    return false;
}

void CReports::Cancel()
{
    // Set before the writers are told, so that RunWriter gives "cancelled" as the reason when one
    // of them stops without finishing. The flag also ends the competitive report's loop before its
    // next engine.
    m_bCancel = true;
    for (ReportWriterKind kind : CancelOrder) {
        // A slot holds a writer only between MakeWriter and its release, so most slots are
        // normally empty here.
        if (const std::unique_ptr<IReportWriter>& writer = m_writers[Slot(kind)])
            writer->Cancel();
    }
}

void CReports::RecordFailedSearch(const EngineClass& oEngine, const QString& sDetailLink, const QString& sKind)
{
    // Searches of the kind "URL" leave no entry, and neither do engines that aren't among the
    // mission's picked ones.
    if (sKind == QLatin1String("URL"))
        return;
    MissionDataType& mission = Mission();
    const qsizetype i = mission.PickedEngines.indexOf(oEngine.EngineName());
    if (i < 0)
        return;
    // The error list may be shorter than the engine list. For an engine at index 2 and an empty
    // list, three entries are added so that index 2 exists.
    while (mission.PickedEnginesDetailError.size() <= i)
        mission.PickedEnginesDetailError.append(QString());
    QString& errors = mission.PickedEnginesDetailError[i];
    if (!errors.isEmpty() && errors.contains(oEngine.Keyword(), Qt::CaseInsensitive))
        return;
    // Each entry is a link to a bookmark in the detail report, closed by a bar: the link
    // "detail.htm" adds "detail.htm#", the bookmark and "|". The bar separates the entries of one
    // engine.
    errors += sDetailLink + QLatin1Char('#') +
              SummaryDetailReport::SearchErrorBookmark(oEngine.EngineName(), oEngine.Keyword()) + QLatin1Char('|');
}

// ---------------------------------------------------------------------------
// The writers

IReportWriter* CReports::MakeWriter(ReportWriterKind kind, const QString& fileName)
{
    // A factory set on this object takes precedence over the global one. If neither yields a
    // writer, the report is recorded as failed and null is returned; callers skip the report and
    // carry on.
    std::shared_ptr<IReportWriterFactory> factory = m_writerFactory ? m_writerFactory
                                                                     : GlobalModule::ReportWriterFactory();
    std::unique_ptr<IReportWriter> writer = factory ? factory->CreateWriter(kind) : nullptr;
    if (!writer) {
        RecordFailedReport(kind, fileName, QStringLiteral("the program has no writer of this report"));
        return nullptr;
    }
    // m_writers owns the object and the caller only borrows the pointer, which is valid until
    // ReleaseWriter. A second writer of the same kind destroys the first, so there can be only one
    // per kind at a time.
    m_writers[Slot(kind)] = std::move(writer);
    return m_writers[Slot(kind)].get();
}

void CReports::ReleaseWriter(ReportWriterKind kind)
{
    m_writers[Slot(kind)].reset();
}

// Shared course of the reports that have a single file. True means that the steps ran through, not
// that the file exists: a writer that is missing or fails is found in m_FailedReports. False comes
// only from an exception outside the writer's Create, which RunWriter handles itself.
bool CReports::WriteExtraReport(TraceScope& trace, ReportWriterKind kind, const QString& nameTag,
                                const std::function<void(IReportWriter&)>& setMore)
{
    try {
        const MissionDataType& mission = Mission();
        const QString fileName =
            CommonProcs::JoinPath(mission.OutputPath, MissionModule::CreateExtraReportName(mission, nameTag));
        if (IReportWriter* writer = MakeWriter(kind, fileName)) {
            writer->SetFileName(fileName);
            writer->SetMissionIndex(m_nMissionIndex);
            writer->SetReportSettings(m_frmMission->ReportSettings());
            writer->SetReportResults(m_oResults);
            // An empty function is allowed, as CreatePageAndKeywordReport passes one; calling it
            // untested would throw.
            if (setMore)
                setMore(*writer);
            writer->SetCommonInfo(m_oCommonInfo);
            RunWriter(kind, writer, fileName);
        }
        // Counted even if the writer was missing or failed, so that the progress still advances
        // for this report.
        StepProgress();
        return true;
    } catch (const std::exception& error) {
        // An exception from one of the setters leaves the writer in its slot, where Cancel would
        // still find it.
        ReleaseWriter(kind);
        trace.Error(error);
    }
    return false;
}

// The entry reads like "class name: path was not written (cancelled)". The AppError is only built
// for the log and isn't thrown. The file at that path is deleted whoever wrote it, so a
// half-finished one from this run goes as well.
void CReports::RecordFailedReport(ReportWriterKind kind, const QString& fileName, const QString& reason)
{
    const QString line = ReportWriterClassName(kind) + QStringLiteral(": ") + fileName + QStringLiteral(" was not written (") +
                         reason + QLatin1Char(')');
    m_FailedReports.append(line);
    TraceScope trace(kModule, QStringLiteral("Sub RecordFailedReport"));
    trace.Error(AppError(AppError::FileError, line, kModule));
    // A report left from an earlier run must not pass for this run's.
    if (!fileName.isEmpty() && CommonProcs::FileExists(fileName))
        CommonProcs::DeleteFiles(fileName, false);
}

bool CReports::RunWriter(ReportWriterKind kind, IReportWriter* writer, const QString& fileName)
{
    bool written = false;
    QString reason = QStringLiteral("the writer reported a failure");
    try {
        written = writer->Create();
    } catch (const std::exception& error) {
        reason = QString::fromStdString(error.what());
    }
    // A cancel overrides whatever reason the writer gave, even the text of an exception it threw
    // while stopping.
    if (!written && m_bCancel)
        reason = QStringLiteral("cancelled");
    // The writer is destroyed here, so the pointer passed in is dead from now on, for the caller
    // too. This happens before RecordFailedReport deletes the file, so anything the writer's
    // destructor lets go of is released by then.
    ReleaseWriter(kind);
    if (!written)
        RecordFailedReport(kind, fileName, reason);
    return written;
}

// Calculate comes last because it works on the inputs set before it.
std::shared_ptr<CReportsVisibilityStatistics> CReports::NewVisibilityStatistics()
{
    auto stats = std::make_shared<CReportsVisibilityStatistics>();
    stats->SetMissionIndex(m_nMissionIndex);
    stats->SetMissionForm(m_frmMission);
    stats->SetReportResults(m_oResults);
    stats->SetPreviousResults(m_oPreviousResults);
    stats->Calculate();
    return stats;
}

// ---------------------------------------------------------------------------
// History

bool CReports::GetPreviousData()
{
    try {
        // The members are handed over to be filled with the earlier run's data. Writers receive
        // m_oPreviousResults as it stands when they are set up, so this has to run before the
        // reports that compare runs.
        return HistoryUpkeep::GetPreviousData(Mission(), m_oPreviousResults, m_nPreviousCount,
                                              [this](const QString& url) { return IsUserDomainUrl(url); });
    } catch (const std::exception& error) {
        TraceScope trace(kModule, QStringLiteral("Function GetPreviousData"));
        trace.Error(error);
    }
    return false;
}

bool CReports::SaveHistory()
{
    try {
        // Cleared before anything else, so that a repair text from an earlier save can't be taken
        // for this one's, even when there is nothing to save.
        m_sHistoryRepair.clear();
        // A run without results has nothing to add to the history, which counts as success.
        if (!m_oResults)
            return true;
        return HistoryUpkeep::SaveHistory(Mission(), *m_oResults, m_UnmeasuredSearches, &m_sHistoryRepair);
    } catch (const std::exception& error) {
        TraceScope trace(kModule, QStringLiteral("Function SaveHistory"));
        trace.Error(error);
    }
    return false;
}

// ---------------------------------------------------------------------------
// Hand-offs to the writers

bool CReports::CreateMenuFile(qint16 nMissionIndex, const QString& sThisDir, const QString& DetailName)
{
    (void)nMissionIndex;
    (void)DetailName;
    // The mission index and detail name passed in are ignored; the values bound by Init are used
    // instead. Only the folder comes from the caller, and it may differ from the mission's output
    // path.
    TraceScope trace(kModule, QStringLiteral("Function CreateMenuFile"), {{QStringLiteral("sThisDir"), sThisDir}});
    try {
        const MissionDataType& mission = Mission();
        // Calculated on first need and kept in the member, so later reports share the same
        // figures. Existing statistics are reused without being recalculated.
        if (!m_oVisStats)
            m_oVisStats = NewVisibilityStatistics();
        const QString fileName = CommonProcs::JoinPath(sThisDir, MissionModule::CreateMenuFileName(mission.MissionID));
        if (IReportWriter* writer = MakeWriter(ReportWriterKind::Menu, fileName)) {
            writer->SetFileName(fileName);
            writer->SetMissionIndex(m_nMissionIndex);
            writer->SetMissionForm(m_frmMission);
            writer->SetDetailReport(sDetailURL);
            writer->SetReportsDirectory(sThisDir);
            writer->SetCommonInfo(m_oCommonInfo);
            writer->SetVisibilityStats(m_oVisStats);
            writer->SetReportSearchList(ReportSearchList());
            writer->SetReportResults(m_oResults);
            RunWriter(ReportWriterKind::Menu, writer, fileName);
        }
        StepProgress();
        return true;
    } catch (const std::exception& error) {
        ReleaseWriter(ReportWriterKind::Menu);
        trace.Error(error);
    }
    return false;
}

bool CReports::CreateBackLinksReport()
{
    TraceScope trace(kModule, QStringLiteral("Function CreateBackLinksReport"));
    return WriteExtraReport(trace, ReportWriterKind::BackLinks, QStringLiteral("BackLinks"),
                            [this](IReportWriter& writer) {
                                writer.SetPreviousResults(m_oPreviousResults);
                                writer.SetReportsDirectory(Mission().OutputPath);
                                writer.SetReportSearchList(ReportSearchList());
                            });
}

// Writes either one file per engine or a single file for all of them, for the competitive and the
// trend report. Competitive writers get the previous results and the search list, trend writers
// the history file. Exceptions pass through to the calling Create method, which releases the
// writer.
bool CReports::CreatePerEngineOrSingle(ReportWriterKind kind)
{
    const bool competitive = kind == ReportWriterKind::Competitive;
    const MissionDataType& mission = Mission();
    if (IsVersion4CompetitiveTemplate()) {
        // The loop runs over its own copy of the list, so its bounds hold even if the mission's
        // engines are changed while a writer is working.
        const QStringList engines = mission.PickedEngines;
        for (qsizetype i = 0; i < engines.size(); ++i) {
            const QString key = CommonProcs::EngineKey(engines.at(i));
            // The same position goes into the file name and into SetEngineIndex. The second engine
            // has "1" in its name call and engine index 1; if the two drifted apart, a file would
            // show another engine's data.
            const QString index = QString::number(i);
            const QString fileName = CommonProcs::JoinPath(
                mission.OutputPath, competitive ? MissionModule::CreateCompetFileName(mission, key, index)
                                                : MissionModule::CreateTrendFileName(mission, key, index));
            // Leaves without a progress step for this engine; files already written for earlier
            // engines stay.
            if (competitive && m_bCancel)
                return false;
            if (IReportWriter* writer = MakeWriter(kind, fileName)) {
                writer->SetFileName(fileName);
                if (competitive) {
                    writer->SetMissionIndex(m_nMissionIndex);
                    writer->SetReportSettings(m_frmMission->ReportSettings());
                    writer->SetReportVersion(4);
                    writer->SetReportResults(m_oResults);
                    writer->SetEngineIndex(qint32(i));
                    writer->SetPreviousResults(m_oPreviousResults);
                    writer->SetReportSearchList(ReportSearchList());
                    writer->SetCommonInfo(m_oCommonInfo);
                } else {
                    writer->SetReportVersion(4);
                    writer->SetEngineIndex(qint32(i));
                    writer->SetMissionIndex(m_nMissionIndex);
                    writer->SetReportSettings(m_frmMission->ReportSettings());
                    writer->SetReportResults(m_oResults);
                    writer->SetHistoryFile(m_sHistoryFile);
                    writer->SetCommonInfo(m_oCommonInfo);
                }
                RunWriter(kind, writer, fileName);
            }
            // The competitive report counts one step per engine, the trend report one step in all.
            // With three engines that makes three steps against one, and the progress range has to
            // be reckoned the same way.
            if (competitive)
                StepProgress();
        }
        if (!competitive)
            StepProgress();
        return true;
    }

    // The older layout: one file covers all the engines, so neither an engine index nor a report
    // version is set.
    const QString fileName = CommonProcs::JoinPath(
        mission.OutputPath,
        MissionModule::CreateExtraReportName(mission, competitive ? QStringLiteral("Comp") : QStringLiteral("Trend")));
    if (IReportWriter* writer = MakeWriter(kind, fileName)) {
        writer->SetFileName(fileName);
        writer->SetMissionIndex(m_nMissionIndex);
        writer->SetReportSettings(m_frmMission->ReportSettings());
        writer->SetReportResults(m_oResults);
        if (competitive) {
            writer->SetPreviousResults(m_oPreviousResults);
            writer->SetReportSearchList(ReportSearchList());
        } else {
            writer->SetHistoryFile(m_sHistoryFile);
        }
        writer->SetCommonInfo(m_oCommonInfo);
        RunWriter(kind, writer, fileName);
    }
    StepProgress();
    return true;
}

QString CReports::LocalFileOf(const EngineClass& search) const
{
    // A results folder set on this object replaces the default location of the stored result page.
    if (!m_sResultsFolder.isEmpty())
        return modSerpcompass::LocalFilenameIn(m_sResultsFolder, search, m_nMissionIndex);
    return modSerpcompass::GetLocalFilename(search, m_nMissionIndex);
}

bool CReports::CreateTrendReport()
{
    TraceScope trace(kModule, QStringLiteral("Function CreateTrendReport"));
    try {
        // The results folder is listed once for the reports of all the engines.
        if (m_oCommonInfo)
            m_oCommonInfo->KeepHtmFiles(Mission().OutputPath, CReportsCommonInfo::ListArchivedPages(Mission().OutputPath));
        // Drops the listing however the block is left, so that no later report works from an
        // outdated one. On an exception this runs during unwinding, before the catch block
        // releases the writer.
        const auto forget = qScopeGuard([this] {
            if (m_oCommonInfo)
                m_oCommonInfo->ForgetHtmFiles();
        });
        return CreatePerEngineOrSingle(ReportWriterKind::Trend);
    } catch (const std::exception& error) {
        ReleaseWriter(ReportWriterKind::Trend);
        trace.Error(error);
    }
    return false;
}

bool CReports::CreateCompetitiveAnalysisReport()
{
    TraceScope trace(kModule, QStringLiteral("Function CreateCompetitiveAnalysisReport"));
    try {
        // False means either a cancel between two engines or an exception; only the exception is
        // logged here.
        return CreatePerEngineOrSingle(ReportWriterKind::Competitive);
    } catch (const std::exception& error) {
        ReleaseWriter(ReportWriterKind::Competitive);
        trace.Error(error);
    }
    return false;
}

bool CReports::CreateAlertReport()
{
    TraceScope trace(kModule, QStringLiteral("Function CreateAlertReport"));
    return WriteExtraReport(trace, ReportWriterKind::Alert, QStringLiteral("Alert"), [this](IReportWriter& writer) {
        writer.SetPreviousResults(m_oPreviousResults);
    });
}

bool CReports::CreatePageAndKeywordReport()
{
    TraceScope trace(kModule, QStringLiteral("Function CreatePageAndKeywordReport"));
    return WriteExtraReport(trace, ReportWriterKind::PageAndKeyword, QStringLiteral("PageKey"), {});
}

bool CReports::CreateURLVerificationReport()
{
    TraceScope trace(kModule, QStringLiteral("Function CreateURLVerificationReport"));
    return WriteExtraReport(trace, ReportWriterKind::UrlVerification, QStringLiteral("URLVer"),
                            [this](IReportWriter& writer) {
                                // The extra inputs are set before WriteExtraReport runs the
                                // writer, so they are in place when Create starts.
                                writer.SetReportSearchList(ReportSearchList());
                                writer.SetUrlMatches(m_oUrlMatches);
                            });
}

bool CReports::CreateKeywordSummaryReport()
{
    TraceScope trace(kModule, QStringLiteral("Function CreateKeywordSummaryReport"));
    // The statistics are passed as they stand and aren't calculated here. CreateMenuFile fills
    // them when they are absent, so it needs to run earlier if this report is to have them.
    return WriteExtraReport(trace, ReportWriterKind::KeywordSummary, QStringLiteral("KeywordSummary"),
                            [this](IReportWriter& writer) { writer.SetVisibilityStats(m_oVisStats); });
}
