#include "submitter/submitter_run.h"

#include "submitter/isubmitter_form.h"
#include "submitter/mod_submitter.h"
#include "submitter/submitter_shared.h"

#include "core/common_module.h"
#include "core/last_report_file.h"
#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "core/status_line.h"
#include "net/connection/client_ip_address.h"
#include "net/connection/establish_connection.h"
#include "net/download/download.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "reporter/running_missions.h"
#include "services/compat.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"
#include "shell/imain_mdi_form.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

QString Cfg(const QString& key, const QString& defaultValue = {})
{
    return GlobalModule::SubmitterConfig().Get(key, defaultValue).toString();
}

} // namespace

void SubmitterRun::mnuMissionStart_Click()
{
    if (m_nRunState == 1)
        return;
    TraceScope trace(QStringLiteral("FRMSUBMITTER.FRM"), QStringLiteral("SUB mnuMissionStart_Click"));
    bool started = false;
    try {
        started = StartImpl();
    } catch (const std::exception& error) {
        trace.Error(error);
        started = false;
    }
    if (!started) {
        if (m_bValidated)
            m_form.ReleaseResultsDirLock();
        SetState(0, false);
        m_bNeedExtendedData = false;
        ClearListEntry();
    }
}

bool SubmitterRun::CheckResultsFolder()
{
    const QString own = GetSubmitResultFilename(0, 0, -1);
    const QStringList reports = QDir(m_options.OutputPath).entryList({QStringLiteral("SR0*.htm")}, QDir::Files);
    bool overwrite = false;
    for (const QString& name : reports) {
        const QString path = CommonProcs::JoinPath(m_options.OutputPath, name);
        if (path.toUpper() == own.toUpper())
            continue;
        if (GlobalModule::UnattendedRun()) {
            // Another mission's report is never deleted by a run nobody watches.
            GlobalModule::UpdateLog(
                m_form.FileName(),
                CommonModule::GetLocalizedString(
                    9697, QStringLiteral("The results directory '%1' appears to contain output files from another "
                                         "mission. To prevent conflicts, you must select different results directories "
                                         "for each mission."))
                    .replace(QStringLiteral("%1"), m_options.OutputPath),
                CommonModule::GetLocalizedString(10802, QStringLiteral("Failed")));
            return false;
        }
        if (!overwrite) {
            const int choice = Prompt::ShowCustom(
                CommonModule::GetLocalizedString(
                    9697, QStringLiteral("The results directory '%1' appears to contain output files from another "
                                         "mission. To prevent conflicts, you must select different results directories "
                                         "for each mission."))
                    .replace(QStringLiteral("%1"), m_options.OutputPath),
                CommonModule::GetLocalizedString(9698, QStringLiteral("Results Directory in Use")),
                {CommonModule::GetLocalizedString(12007, QStringLiteral("Change &Directory")),
                 CommonModule::GetLocalizedString(12008, QStringLiteral("&Overwrite Existing Files")),
                 CommonModule::GetLocalizedString(3220, QStringLiteral("&Cancel"))});
            if (choice == 1)
                m_form.ShowStartField(ISubmitterForm::StartField::ResultsFolder);
            if (choice != 2)
                return false;
            overwrite = true;
        }
        const QFileInfo info(path);
        if (info.isFile() && !info.isSymLink())
            QFile::remove(path);
    }
    return true;
}

void SubmitterRun::ReadResumeFile()
{
    m_nResumeCount = 0;
    m_nPreviousRunCount = 0;
    m_aResumeRecords.clear();
    m_resumeTail = {};
    m_nUnsavedSubmissions = 0;
    m_lastSafePointMs = Clock::Instance().MonotonicMs();
    m_dCountDay = 0.0;
    if (m_sResumeFile.isEmpty())
        return;
    ResumeFile::Content content;
    if (!ResumeFile::Read(m_sResumeFile, content))
        return;
    if (content.CutShort) {
        // A run cut short saved its progress in this file alone: the pages it
        // submitted are unticked in the mission now, and what the history
        // does not hold yet goes into it. Written whole again, the file then
        // tells the next start that both were done; with a mark at its end,
        // that only the history was (the unticking is tried again).
        const bool unticked = UntickSubmitted(content.Records);
        const bool recorded = content.Recorded >= content.Records.size() ||
                              SubmissionCounts::RecordSubmissions(GlobalModule::SubmissionHistory(),
                                                                  content.Records.mid(content.Recorded),
                                                                  m_form.DomainText());
        ResumeFile::Tail marked;
        if (recorded && unticked)
            ResumeFile::Write(m_sResumeFile, content.ResultsDir, content.Records);
        else if (recorded)
            ResumeFile::Begin(m_sResumeFile, content.ResultsDir, content.Records, marked);
    }
    m_sResumeResultsDir = content.ResultsDir;
    m_aResumeRecords = content.Records;
    m_nResumeCount = m_nPreviousRunCount = static_cast<qint32>(m_aResumeRecords.size());
    if (GlobalModule::UnattendedRun())
        return;
    const QString when = Compat::FormatDate(m_aResumeRecords.last().DateSubmitted,
                                            CommonModule::GetLocalizedString(12010, QStringLiteral("Long Date")));
    const PromptAnswer answer = Prompt::Message(
        CommonModule::GetLocalizedString(12009, QStringLiteral("The last run on %1 was not completed. Would you like for "
                                                               "the results from that incompleted run to be included in "
                                                               "the report for this run?"))
            .replace(QStringLiteral("%1"), when),
        PromptButtons::YesNo, PromptIcon::Question);
    if (answer != PromptAnswer::Yes) {
        m_nResumeCount = 0;
        m_nPreviousRunCount = 0;
        m_aResumeRecords.clear();
    }
}

bool SubmitterRun::UntickSubmitted(const QList<ResumeRecord>& submitted)
{
    QSet<QString> done;
    for (const ResumeRecord& record : submitted)
        done.insert(record.EngineName + QLatin1Char('\n') + record.Url);
    // An engine that takes only home pages was sent its domain's home page
    // for the first of its rows there and none for the others, which the run
    // marked as not applicable: they are unticked as that run left them.
    FillDomainList();
    QSet<QString> homePagesSeen;
    bool changed = false;
    for (qint32 row = 1; row <= m_form.RowCount(); ++row) {
        if (!m_form.RowSelected(row))
            continue;
        const QString engine = m_form.RowEngine(row);
        if (!TakesHomePageOnly(engine)) {
            if (done.contains(engine + QLatin1Char('\n') + RowUrl(row, true))) {
                m_form.SetRowSelected(row, false);
                changed = true;
            }
            continue;
        }
        const qint32 n = RowDomain(row);
        const QString sent = n > 0 ? engine + QLatin1Char('\n') + HomePageFor(row, n) : QString();
        if (sent.isEmpty() || !done.contains(sent))
            continue;
        if (homePagesSeen.contains(sent))
            m_form.SetRowItemData(row, m_form.RowItemData(row) | SubmitterShared::NotApplicableMark);
        homePagesSeen.insert(sent);
        m_form.SetRowSelected(row, false);
        changed = true;
    }
    if (!changed || m_form.FileName().isEmpty())
        return true;
    m_form.SetModified(true);
    return m_form.WriteMission(true);
}

void SubmitterRun::ConfigureDownload(qint16 searchType)
{
    m_Download1->SetDelayRange(0, 0);
    m_Download1->SetEngineTimeout(m_options.Timeout);
    m_Download1->SetMaxSimulDownloads(m_options.SimulSubmissions);
    if (m_options.UseProxy) {
        m_Download1->SetProxyServer(m_options.ProxyServer);
        m_Download1->SetHTTPPort(m_options.HTTPPort);
    } else {
        m_Download1->SetProxyServer(QString());
    }
    m_Download1->SetRetryWait(m_options.Wait);
    m_Download1->SetRetryCount(m_options.Retry);
    m_Download1->SetSearchType(static_cast<Download::SearchKind>(searchType));
}

bool SubmitterRun::StartImpl()
{
    m_bEnded = false;
    m_bValidated = false;
    if (RunningMissions::IsMissionRunning(!GlobalModule::UnattendedRun()))
        return false;
    m_bNeedExtendedData = false;
    for (qint32 row = 1; row <= m_form.RowCount() && !m_bNeedExtendedData; ++row)
        if (m_form.RowSelected(row) &&
            Compat::Val(Cfg(CommonProcs::EngineKey(m_form.RowEngine(row)) + QStringLiteral("RequiresExtendedData"),
                            QStringLiteral("0"))) != 0)
            m_bNeedExtendedData = true;
    if (!m_form.ValidateFields())
        return false;
    m_bValidated = true;
    SetState(1, false);
    GlobalModule::SetLastReportFile(GetSubmitResultFilename(0, 0, -1));
    if (!CheckResultsFolder())
        return false;
    if (m_options.Archive)
        ArchivePreviousResults();
    // A knowledge-base update offered while connecting may cancel the start;
    // only this start's notice can (a start whose check is not due yet sees
    // no "Cancel Mission" of an earlier one), and the offer ends with it.
    CriticUpdateFlags& kbNotice = MainMDIFormInstance().KBNoticeFlags();
    kbNotice.m_bCriticUpdateCancel = false;
    kbNotice.m_bCriticUpdateAllowCancel = true;
    const bool connected = modSerpcompass::EstablishConnection(m_options.UpdateCheck);
    kbNotice.m_bCriticUpdateAllowCancel = false;
    if (!connected)
        return false;
    // The public address, fetched once while the program runs, for the
    // engines whose requests carry it.
    if (GlobalModule::ClientIPAddress().isEmpty()) {
        for (qint32 row = 1; row <= m_form.RowCount(); ++row) {
            if (m_form.RowSelected(row) &&
                Compat::Val(Cfg(CommonProcs::EngineKey(m_form.RowEngine(row)) + QStringLiteral("IPRequired"),
                                QStringLiteral("0"))) != 0) {
                GlobalModule::SetClientIPAddress(GlobalModule::GetClientIPAddress(0));
                break;
            }
        }
    }
    m_values.IPAddress = GlobalModule::ClientIPAddress();
    if (MainMDIFormInstance().KBNoticeFlags().m_bCriticUpdateCancel)
        return false;

    // What other instances counted since start-up counts against today's limits.
    GlobalModule::SubmissionHistory().Refresh();
    m_oMissionStore.SetFileName(m_form.FileName());
    const QString mission = m_form.FileName();
    if (mission.size() > 4)
        m_sResumeFile = ResumeFile::PathFor(mission);
    ReadResumeFile();
    m_sRunResultsDir = m_options.OutputPath;

    if (!CreateSubmitLists())
        return false;
    if (m_colSubmitJobs.Count() == 0) {
        const QString text = CommonModule::GetLocalizedString(
            12011, QStringLiteral("There is nothing selected to submit. You must enter and select one or more pages"));
        const QString title = CommonModule::GetLocalizedString(12012, QStringLiteral("Nothing to Submit"));
        if (GlobalModule::UnattendedRun()) {
            GlobalModule::UpdateLog(mission, text, title);
        } else {
            Prompt::Message(text, PromptButtons::Ok, PromptIcon::Exclamation, title);
            m_form.ShowStartField(ISubmitterForm::StartField::PageName);
        }
        return false;
    }

    m_SubmitRecords = {};
    const QStringList supported = GlobalModule::GetSubmitterEngineList().split(QLatin1Char(','));
    const auto isSupported = [&](const QString& name) {
        for (const QString& item : supported)
            if (item.trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    qint32 number = 0;
    const double now = Clock::Instance().NowOleDate();
    for (const auto& job : m_colSubmitJobs) {
        ++number;
        QString name = Cfg(job->PackName() + QStringLiteral("NewEngineName"));
        if (name.isEmpty())
            name = job->EngineName();
        if (!isSupported(name)) {
            const QString text =
                CommonModule::GetLocalizedString(
                    12013, QStringLiteral("Engine %1 is no longer supported in this latest version but it is included in "
                                          "your mission file.  Please close all of your currently opened mission files "
                                          "and re-open them before running again."))
                    .replace(QStringLiteral("%1"), job->EngineName());
            if (GlobalModule::UnattendedRun())
                GlobalModule::UpdateLog(mission, text, CommonModule::GetLocalizedString(10802, QStringLiteral("Failed")));
            else
                Prompt::Message(text, PromptButtons::Ok, PromptIcon::Exclamation,
                                CommonModule::GetLocalizedString(9787, QStringLiteral("Configuration Error")));
            return false;
        }
        auto record = m_SubmitRecords.Add();
        record->SetUrl(job->Url());
        record->SetEngine(job->EngineName());
        record->SetResultsFile(job->LocalFileName());
        record->SetResultCode(CSubmitterRecord::Unrun);
        record->SetDateSubmitted(now);
        record->SetIndex(job->ListboxIndex());
        GlobalModule::SetStatus(CommonModule::GetLocalizedString(12014, QStringLiteral("Initializing submission results.")) +
                                    QStringLiteral(".."),
                                number, m_colSubmitJobs.Count());
    }
    GlobalModule::ClearStatus();

    if (m_options.WarnIfTooMany) {
        if (!CheckTooManySubmissions())
            return false;
        if (m_colSubmitJobs.Count() == 0) {
            if (GlobalModule::UnattendedRun()) {
                if (GlobalModule::Switches().gbRerun)
                    GlobalModule::SetRerunNeeded(true);
            } else {
                Prompt::Message(
                    m_bLimitReached
                        ? CommonModule::GetLocalizedString(
                              12015, QStringLiteral("One or more URLs are selected to be submitted.  However, because of "
                                                    "the daily submission limits that are being honored for this mission, "
                                                    "there is nothing to submit at this time.  Try running this mission "
                                                    "again on a subsequent day."))
                        : CommonModule::GetLocalizedString(
                              12016, QStringLiteral("No URLs are currently selected to be submitted.  Therefore, nothing "
                                                    "has been submitted during this mission")),
                    PromptButtons::Ok, PromptIcon::Information,
                    CommonModule::GetLocalizedString(12012, QStringLiteral("Nothing to Submit")));
            }
            return false;
        }
    }

    CDataStore& history = GlobalModule::SubmissionHistory();
    const qint32 jobsBefore = m_colSubmitJobs.Count();
    for (qint32 i = jobsBefore; i >= 1; --i) {
        if (i % 32 == 0)
            GlobalModule::SetStatus(CommonModule::GetLocalizedString(12017, QStringLiteral("Testing for resubmissons.")) +
                                        QStringLiteral(".."),
                                    jobsBefore - i, jobsBefore);
        const auto job = m_colSubmitJobs.Item(i);
        if (!Cfg(job->PackName() + QStringLiteral("ResubmitByEmail")).isEmpty() &&
            !history.GetValue(job->EngineName(), job->Url(), QString()).isEmpty()) {
            SetSubmissionResult(job->ListboxIndex(), 2, 0);
            m_colSubmitJobs.Remove(i);
            continue;
        }
        if (modSubmitter::IsEngineDisabled(job->PackName())) {
            SetSubmissionResult(job->ListboxIndex(), 9, 0);
            m_colSubmitJobs.Remove(i);
        }
    }

    m_Progress.Reset(1, 10);
    m_Progress.AddToMaxPosition(1, m_colPageCheckJobs.Count());
    m_Progress.AddToMaxPosition(0, m_colPageCheckJobs.Count());
    m_Progress.AddToMaxPosition(1, m_colSubmitJobs.Count());
    m_Progress.AddToMaxPosition(1, 1);
    m_Progress.AddToMaxPosition(0, 1);
    m_Progress.AddToMaxPosition(1, m_nPreviousRunCount);
    CommonProcs::CreateFolders(m_sRunResultsDir);

    if (m_colPageCheckJobs.Count() > 0) {
        ConfigureDownload(0);
        m_Download1->Run(m_colPageCheckJobs, true, false);
        ShowRunStatus(CommonModule::GetLocalizedString(12018, QStringLiteral("Contacting server (%1)."))
                          .replace(QStringLiteral("%1"), m_form.DomainText()) +
                      QStringLiteral(".."));
    } else {
        EngineCollection reversed;
        for (qint32 i = m_colSubmitJobs.Count(); i >= 1; --i) {
            const auto job = m_colSubmitJobs.Item(i);
            reversed.Add(job, job->IDString());
        }
        m_colSubmitJobs = std::move(reversed);
        StartRunTimer();
    }
    return true;
}
