#include "submitter/submitter_run.h"

#include "reporter/running_missions.h"

#include "submitter/isubmitter_form.h"
#include "submitter/submitter_shared.h"

#include "core/common_module.h"
#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "core/status_line.h"
#include "net/download/download.h"
#include "net/download/download_list_model.h"
#include "platform/clock.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"

SubmitterRun::SubmitterRun(ISubmitterForm& form, ISubmitReports& reports, QObject* parent)
    : QObject(parent), m_form(form), m_reports(reports), m_Download1(new Download(this))
{
    m_oMissionStore.SetFileName(form.FileName());
    tmrRunMission.setSingleShot(true);
    connect(&tmrRunMission, &QTimer::timeout, this, &SubmitterRun::tmrRunMission_Timer);
    connect(m_Download1, &Download::BeginRun, this, &SubmitterRun::Download1_BeginRun, Qt::DirectConnection);
    connect(m_Download1, &Download::BeforeDownload, this, &SubmitterRun::Download1_BeforeDownload,
            Qt::DirectConnection);
    connect(m_Download1, &Download::DownloadComplete, this, &SubmitterRun::Download1_DownloadComplete,
            Qt::DirectConnection);
    connect(m_Download1, &Download::StatusChanged, this, &SubmitterRun::Download1_StatusChanged,
            Qt::DirectConnection);
    connect(m_Download1, &Download::EndRun, this, &SubmitterRun::Download1_EndRun, Qt::DirectConnection);
    connect(m_Download1, &Download::OverrideDescription, this, &SubmitterRun::Download1_OverrideDescription,
            Qt::DirectConnection);
    ShowListCaptions();
}

SubmitterRun::~SubmitterRun()
{
    tmrRunMission.stop();
    disconnect(m_Download1, nullptr, this, nullptr);
    m_Download1->Cancel();
    RunningMissions::Leave(this);
}

void SubmitterRun::SetState(qint32 nState, bool /*bEnablePause*/)
{
    // Only one mission of any kind runs at a time.
    if (nState == 0)
        RunningMissions::Leave(this);
    else
        RunningMissions::Join(this);
    m_nRunState = nState;
    ShowListCaptions();
    emit StateChanged(nState);
}

void SubmitterRun::ShowListCaptions()
{
    const bool idle = m_nRunState == 0;
    m_Download1->SetProgressCaption(
        idle ? CommonModule::GetLocalizedString(11939, QStringLiteral("Last submission status:"))
             : CommonModule::GetLocalizedString(11941, QStringLiteral("Submissions in progress:")));
    m_Download1->SetFailedCaption(
        idle ? CommonModule::GetLocalizedString(11940, QStringLiteral("Last failed submissions:"))
             : CommonModule::GetLocalizedString(11942, QStringLiteral("Failed submissions pending retry:")));
}

void SubmitterRun::SetSubmissionResult(qint32 row, qint32 code, qint32 special, const QString& answer)
{
    const auto record = m_SubmitRecords.FirstWithIndex(row);
    if (!record)
        return;
    record->SetResultCode(code);
    record->SetSpecial(special);
    record->SetAnswer(answer);
    record->SetDateSubmitted(Clock::Instance().NowOleDate());
}

void SubmitterRun::ShowRunStatus(const QString& text)
{
    GlobalModule::SetStatus(text, m_Progress.CurrPosition(), m_Progress.MaxPosition());
}

QString SubmitterRun::GetSubmitResultFilename(qint32 nType, double dateTime, qint32 nSearchID) const
{
    return SubmitterShared::GetSubmitResultFilename(m_options.OutputPath, m_options.MissionID, nType, dateTime,
                                                    nSearchID);
}

QString SubmitterRun::RowUrl(qint32 row, bool addScheme) const
{
    return SubmitterShared::MakeSubmissionURL(m_form.RowPage(row), m_form.RowItemData(row), m_form.DomainText(),
                                              addScheme);
}

void SubmitterRun::StartRunTimer()
{
    tmrRunMission.start(500);
}

void SubmitterRun::StopRun()
{
    tmrRunMission.stop();
    if (m_Download1->CurrentState() != Download::State::Idle) {
        m_Download1->Cancel();
        return;
    }
    if (m_nRunState != 0 && !m_bEnded) {
        // Between two passes: the run ends without its next pass.
        EndOfRun();
    }
}

void SubmitterRun::mnuMissionStop_Click()
{
    const bool going = m_Download1->CurrentState() != Download::State::Idle || (m_nRunState != 0 && !m_bEnded);
    // (Whether the run was a scheduled one is known before its end is logged.)
    const bool unattended = GlobalModule::UnattendedRun();
    StopRun();
    if (!going || !unattended)
        return;
    // A scheduled run stopped by hand: the event's other missions go too, and
    // the rest of this run is the user's.
    QStringList emptied = GlobalModule::MissionFiles();
    for (QString& entry : emptied)
        entry.clear();
    GlobalModule::SetMissionFiles(emptied);
    GlobalModule::SetUnattendedRun(false);
    const PromptAnswer answer = Prompt::Message(
        CommonProcs::FillPlaceholders(
            CommonModule::GetLocalizedString(9705, QStringLiteral("Your mission has been stopped. Any other scheduled "
                                                                  "missions for this event have also been cancelled. "
                                                                  "Close %1 now?")),
            {QStringLiteral("%1"), AppIdentity::Instance().DisplayName()}),
        PromptButtons::YesNo, PromptIcon::Question,
        CommonModule::GetLocalizedString(9706, QStringLiteral("Scheduled Events Cancelled")));
    if (answer == PromptAnswer::Yes) {
        if (m_TerminateProgram)
            m_TerminateProgram();
        return;
    }
    QList<GlobalModule::MissionToRun> missions = GlobalModule::MissionsToRun();
    if (!missions.isEmpty()) {
        missions.first().closeAfterRun = false;
        GlobalModule::SetMissionsToRun(missions);
    }
}

void SubmitterRun::Download1_BeginRun()
{
    SetState(1, true);
    for (EngineCount& entry : m_aEngineCounts)
        entry.Count = 0;
    if (m_Download1->SearchType() != Download::SearchKind::Submission)
        return;
    for (qint32 i = 0; i < m_nResumeCount && i < m_aResumeRecords.size(); ++i) {
        auto job = std::make_shared<EngineClass>();
        job->SetUrl(m_aResumeRecords[i].Url);
        job->SetEngineName(m_aResumeRecords[i].EngineName);
        QString description;
        Download1_OverrideDescription(job, description);
        m_Download1->ProgressListBox().AddItem(
            CommonModule::GetLocalizedString(3783, QStringLiteral("Using Data from Previous Run")) +
            QStringLiteral(" : ") + description);
    }
    m_Progress.AddToCurrPosition(1, m_nPreviousRunCount);
}

void SubmitterRun::Download1_OverrideDescription(const std::shared_ptr<EngineClass>& Search, QString& Description)
{
    if (m_Download1->SearchType() != Download::SearchKind::Submission)
        return;
    QString page = Search->Url();
    if (page.left(7).toLower() == QLatin1String("http://"))
        page = page.mid(7);
    const QString domain = m_form.DomainText();
    if (!domain.isEmpty() && page.startsWith(domain)) {
        const QString rest = CommonProcs::TrimChars(page.mid(domain.size()), QStringLiteral("/"));
        if (!rest.isEmpty())
            page = rest;
    }
    Description = Search->EngineName() + QStringLiteral(" (") + page + QLatin1Char(')');
}

void SubmitterRun::Download1_StatusChanged()
{
    const qint32 unrun = m_Download1->UnrunCount();
    const qint32 running = m_Download1->RunningCount();
    const qint32 failed = m_Download1->FailedCount();
    if (unrun + running + failed <= 0)
        return;
    const QString text =
        m_Download1->SearchType() == Download::SearchKind::PageCheck
            ? CommonModule::GetLocalizedString(12059,
                                               QStringLiteral("Verifying pages: %1 unrun, %2 running, %3 pending another run"))
            : CommonModule::GetLocalizedString(12060,
                                               QStringLiteral("Submitting pages: %1 unrun, %2 running, %3 pending another run"));
    ShowRunStatus(CommonProcs::FillPlaceholders(text, {QStringLiteral("%1"), QString::number(unrun),
                                                       QStringLiteral("%2"), QString::number(running),
                                                       QStringLiteral("%3"), QString::number(failed)}));
}

void SubmitterRun::LogScheduled(const QString& message, const QString& status)
{
    if (GlobalModule::UnattendedRun())
        GlobalModule::UpdateLog(m_form.FileName(), message, status);
}

void SubmitterRun::ClearListEntry()
{
    if (!GlobalModule::UnattendedRun())
        return;
    const QStringList missions = GlobalModule::MissionFiles();
    for (int i = 0; i < missions.size(); ++i)
        if (missions[i] == m_form.FileName())
            GlobalModule::ClearMissionFile(i);
}

#include "moc_submitter_run.cpp"
