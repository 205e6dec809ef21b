#include "submitter/submitter_run.h"

#include "submitter/isubmitter_form.h"
#include "submitter/page_check_verdict.h"
#include "submitter/submitter_shared.h"

#include "core/common_module.h"
#include "core/file_lock.h"
#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "core/status_line.h"
#include "net/download/download.h"
#include "net/download/engine_pattern_table.h"
#include "platform/app_error.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/file_saver.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "reporter/mission_file.h"
#include "services/global_stores.h"
#include "shell/imain_mdi_form.h"

#include <QDir>
#include <QScopeGuard>
#include <QSet>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace {

QString Text(qint32 id, const char* english)
{
    return CommonModule::GetLocalizedString(id, QString::fromLatin1(english));
}

} // namespace

void SubmitterRun::tmrRunMission_Timer()
{
    tmrRunMission.stop();
    TraceScope trace(QStringLiteral("FRMSUBMITTER.FRM"), QStringLiteral("SUB tmrRunMission_Timer"));
    try {
        if (m_colLogInJobs.Count() > 0) {
            ConfigureDownload(1);
            m_Download1->Run(m_colLogInJobs, false, false);
            return;
        }
        ApplyLogInResults();
        ConfigureDownload(2);
        m_Download1->SetActivityTimeout(m_options.Timeout);
        if (m_options.SlowSubmit)
            m_Download1->SetDelayRange(static_cast<qint16>(m_options.MinSubmitDelay),
                                       static_cast<qint16>(m_options.MaxSubmitDelay));
        m_Download1->Run(m_colSubmitJobs, false, true);
    } catch (const std::exception& error) {
        // A tick that cannot start its pass ends the run.
        trace.Error(error);
        EndOfRun();
    }
}

void SubmitterRun::Download1_EndRun(bool bSuccess)
{
    TraceScope trace(QStringLiteral("FRMSUBMITTER.FRM"), QStringLiteral("SUB DOWNLOAD1_ENDRUN"));
    if (m_nInEnd == 0)
        m_bStopInEnd = false;
    ++m_nInEnd;
    const auto outOfEnd = qScopeGuard([this] {
        if (--m_nInEnd == 0)
            QMetaObject::invokeMethod(this, [this] { emit OutOfEnd(); }, Qt::QueuedConnection);
    });
    SetState(1, false);
    bool runEnded = true;
    const Download::SearchKind kind = m_Download1->SearchType();
    try {
        if (bSuccess) {
            if (kind == Download::SearchKind::PageCheck) {
                if (VerifyPages()) {
                    if (m_colSubmitJobs.Count() == 0) {
                        m_Progress.SetCurrPosition(m_Progress.MaxPosition());
                        Download1_StatusChanged();
                    }
                    StartRunTimer();
                    runEnded = false;
                }
            } else if (kind == Download::SearchKind::LogIn) {
                m_colLogInJobs = {};
                StartRunTimer();
                runEnded = false;
            } else if (kind == Download::SearchKind::Submission) {
                EndSubmissionPass();
            }
        }
    } catch (const std::exception& error) {
        trace.Error(error);
    }
    if (kind == Download::SearchKind::Submission && GlobalModule::Switches().gbRerun && !GlobalModule::RerunNeeded()) {
        for (const auto& record : m_SubmitRecords) {
            if (record->ResultCode() != 0) {
                GlobalModule::SetRerunNeeded(true);
                break;
            }
        }
    }
    if (m_bStopInEnd && m_nInEnd == 1) {
        tmrRunMission.stop();
        runEnded = true;
    }
    if (runEnded)
        EndOfRun();
}

bool SubmitterRun::VerifyPages()
{
    const bool unattended = GlobalModule::UnattendedRun();
    const auto askToGoOn = [&](const QString& why) {
        if (!unattended) {
            const PromptAnswer answer = Prompt::Message(
                Text(12042, "%1\r\n\r\nWould you like to continue without page verification?")
                    .replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n"))
                    .replace(QStringLiteral("%1"), why),
                PromptButtons::YesNo, PromptIcon::Question, Text(12043, "Can't Perform Page Verification"));
            if (answer != PromptAnswer::Yes)
                return false;
        }
        m_options.VerifyPageExists = false;
        m_form.ClearVerifyPageExists();
        return true;
    };
    for (qint32 n = 1; n <= m_DomainList.Count(); ++n) {
        const QString d = m_DomainList.Domain(n).toString();
        const QString nfKey = QStringLiteral("PageNotFound@") + d;
        const QString rtKey = QStringLiteral("DefaultPage@") + d;
        QString reference;
        if (m_colPageCheckJobs.Exists(nfKey)) {
            const auto nf = m_colPageCheckJobs.Item(nfKey);
            if (QFile::exists(nf->LocalFileName()))
                reference = SubmitterShared::RemoveUrlEchoes(PageCheckVerdict::ReadAnswer(nf->LocalFileName()),
                                                             nf->SearchURL());
            else if (nf->ResponseCode() == QLatin1String("404"))
                reference = QStringLiteral("404");
        }
        m_DomainList.SetTag(n, reference);
        QString root;
        if (m_colPageCheckJobs.Exists(rtKey)) {
            const auto rt = m_colPageCheckJobs.Item(rtKey);
            if (QFile::exists(rt->LocalFileName())) {
                root = PageCheckVerdict::ReadAnswer(rt->LocalFileName());
                if (root.contains(QLatin1String("not found"), Qt::CaseInsensitive))
                    root.clear();
            }
        }
        const QString problem = PageCheckVerdict::ReferenceProblem(reference, root, d);
        if (!problem.isEmpty())
            return askToGoOn(problem);
    }

    // The pages found missing; their jobs are dropped in one pass at the end.
    QSet<QString> missingPages;
    const auto dropMissing = qScopeGuard([&] {
        if (missingPages.isEmpty())
            return;
        QSet<const EngineClass*> gone;
        for (qint32 i = m_colSubmitJobs.Count(); i >= 1; --i) {
            const auto job = m_colSubmitJobs.Item(i);
            if (!missingPages.contains(m_form.RowPage(job->ListboxIndex())))
                continue;
            SetSubmissionResult(job->ListboxIndex(), 1, 0);
            gone.insert(job.get());
            m_Progress.AddToMaxPosition(1, -1);
        }
        RemoveSubmitJobs(gone);
    });
    for (const auto& check : m_colPageCheckJobs) {
        if (check->ListboxIndex() >= 0) {
            const QString rowText = m_form.RowPage(check->ListboxIndex());
            const bool hasFile = !check->LocalFileName().isEmpty() && QFile::exists(check->LocalFileName());
            QString text;
            const qint32 n = m_DomainList.LookupDomain(MissionModule::StripHttpFromDomain(check->SearchURL()));
            if (hasFile && check->ResponseCode() != QLatin1String("404"))
                text = SubmitterShared::RemoveUrlEchoes(PageCheckVerdict::ReadAnswer(check->LocalFileName()),
                                                        check->SearchURL());
            PageCheckVerdict::Verdict verdict = PageCheckVerdict::Judge(
                hasFile, check->ResponseCode(), check->iURLRedirect(), text, n > 0,
                n > 0 ? m_DomainList.Tag(n).toString() : QString());
            if (verdict == PageCheckVerdict::Verdict::Ask) {
                if (unattended) {
                    // Submitted as on Yes; the log says which page went unchecked.
                    verdict = PageCheckVerdict::Verdict::Present;
                    LogScheduled(QStringLiteral("The page %1 could not be fetched to verify that it exists, so it was "
                                                "submitted without verification.")
                                     .arg(check->SearchURL()),
                                 Text(9721, "Completed"));
                } else {
                    const PromptAnswer answer = Prompt::Message(
                        Text(12044, "There was an error downloading the file %1 for the purposes of verification.\r\n\r\n"
                                    "Would you like to submit this page anyway without verification?")
                            .replace(QStringLiteral("%1"), check->LocalFileName()),
                        PromptButtons::YesNoCancel, PromptIcon::Question, Text(12043, "Can't Perform Page Verification"));
                    if (answer == PromptAnswer::Cancel || answer == PromptAnswer::None)
                        return false;
                    verdict = answer == PromptAnswer::Yes ? PageCheckVerdict::Verdict::Present
                                                          : PageCheckVerdict::Verdict::Missing;
                }
            }
            if (verdict == PageCheckVerdict::Verdict::Missing)
                missingPages.insert(rowText);
        }
        m_Progress.AddToCurrPosition(0, 1);
        ShowRunStatus(Text(12045, "Testing for pages not found.") + QStringLiteral(".."));
    }
    return true;
}

void SubmitterRun::RemoveSubmitJobs(const QSet<const EngineClass*>& gone)
{
    EngineCollection kept;
    const QStringList keys = m_colSubmitJobs.Keys();
    qint32 position = 0;
    for (const auto& job : m_colSubmitJobs) {
        if (!gone.contains(job.get()))
            kept.Add(job, keys.at(position));
        ++position;
    }
    m_colSubmitJobs = std::move(kept);
}

void SubmitterRun::DeleteOwnTempFiles()
{
    for (const QString& path : std::as_const(m_ownTempFiles)) {
        const QFileInfo info(path);
        if (info.isFile() && !info.isSymLink())
            QFile::remove(path);
    }
    m_ownTempFiles.clear();
}

bool SubmitterRun::EndSubmissionPass()
{
    // The history holds every success before the resume file goes.
    SaveAtSafePoint(true);
    // This run's learned templates and code pages go back into the
    // configuration as the file holds it now: another instance's update survives.
    ConfigStore& config = GlobalModule::SubmitterConfig();
    const QString version = config.Get(QStringLiteral("VERSION"), QString()).toString();
    ConfigStore onDisk;
    const QString file = config.FileName();
    std::optional<FileLock> lock;
    if (!file.isEmpty()) {
        lock.emplace(file + QStringLiteral(".wb"));
        lock->Lock(FileLock::Mode::Exclusive, Clock::Instance().MonotonicMs());
    }
    if (!file.isEmpty() && onDisk.Load(file)) {
        if (onDisk.Get(QStringLiteral("VERSION"), QString()).toString() == version) {
            for (const EnginePatternEntry& entry : GlobalModule::EnginePatternTable()) {
                const QString k = CommonProcs::EngineKey(entry.EngineName);
                onDisk.Set(k + QStringLiteral("Pattern"), entry.Pattern);
                config.Set(k + QStringLiteral("Pattern"), entry.Pattern);
                if (entry.CodePage != -1) {
                    onDisk.Set(k + QStringLiteral("CodePage"), entry.CodePage);
                    config.Set(k + QStringLiteral("CodePage"), entry.CodePage);
                }
            }
            onDisk.Save(file);
        }
    }

    for (qint32 i = 0; i < m_nPreviousRunCount && i < m_aResumeRecords.size(); ++i) {
        auto record = m_SubmitRecords.Add();
        record->SetResultCode(0);
        record->SetEngine(m_aResumeRecords[i].EngineName);
        record->SetUrl(m_aResumeRecords[i].Url);
        record->SetResultsFile(CommonProcs::JoinPath(m_sResumeResultsDir, m_aResumeRecords[i].ResultsFile));
        record->SetDateSubmitted(m_aResumeRecords[i].DateSubmitted);
        record->SetAnswer(m_aResumeRecords[i].Answer);
    }
    const QString report = GetSubmitResultFilename(0, 0, -1);
    ShowRunStatus(Text(12046, "Creating reports.") + QStringLiteral(".."));
    DeleteOwnTempFiles();
    const bool ok = m_reports.CreateSubmitReports(
        Text(12047, "Submission Results for %1").replace(QStringLiteral("%1"), m_form.DomainText()), report,
        m_SubmitRecords, m_options.HideSerpcompass, m_LoginResults);
    m_Progress.AddToCurrPosition(1, 1);
    if (!ok || !QFile::exists(report))
        return false;
    if (!m_sResumeFile.isEmpty())
        QFile::remove(m_sResumeFile);
    const QString page = SubmitterShared::GetSubmitReportFilename(m_options.OutputPath, false);
    const bool archived = !QDir(m_options.OutputPath)
                               .entryList({CommonProcs::FileNamePart(GetSubmitResultFilename(6, 0, -1))}, QDir::Files)
                               .isEmpty();
    if (m_options.Archive && archived) {
        m_reports.CreateSubmitMenu(page);
    } else {
        QFile::remove(page);
        QFile::copy(report, page);
    }
    m_Progress.AddToCurrPosition(1, 1);
    GlobalModule::SetStatus(Text(12048, "Submissions complete!"), 0, 0);
    // A minimised program says in its caption that the run is done (its
    // name comes back when the window is restored).
    if (IMainMDIForm& main = MainMDIFormInstance(); main.WindowState() == 1)
        main.SetCaption(AppIdentity::Instance().DisplayName() + QStringLiteral(" - ") + Text(9722, "100%"));
    if (m_options.Email && !m_Download1->RunCancelled())
        SendReportsByEmail();
    if (!GlobalModule::UnattendedRun())
        m_form.BringToFront();
    if (!GlobalModule::UnattendedRun() &&
        Prompt::Message(Text(12049, "View submission results now?"), PromptButtons::YesNo, PromptIcon::Question,
                        Text(12050, "Submissions Complete")) == PromptAnswer::Yes)
        m_form.ShowResults();
    return true;
}

void SubmitterRun::SendReportsByEmail()
{
    // The outcome: what a scheduled run logs, and what a person is shown
    // (sub-tab of the Options tab and the control to go to, text, icon, title).
    QString logged = Text(9694, "E-mail was sent successfully.");
    QString status = Text(9720, "Succeeded");
    qint32 subTab = 2;
    QString control = QStringLiteral("cmdCustomizeEmail");
    QString shown;
    PromptIcon icon = PromptIcon::Information;
    QString title = Text(9692, "Error Sending E-mail");
    bool failed = true;
    try {
        m_reports.SendEmail(false);
        failed = false;
    } catch (const AppError& error) {
        const quint32 number = static_cast<quint32>(error.Number());
        status = Text(10802, "Failed");
        if (number == 53) {
            logged = Text(9713, "Unable to find report files to E-mail.");
            subTab = 1;
            control = QStringLiteral("txtOutputPath");
            shown = Text(9714, "Unable to find report files.  Make sure the output results directory specified on the "
                               "General Options tab of the Submitter Mission contains the reports you have selected to "
                               "send via E-mail.");
            icon = PromptIcon::Exclamation;
            title = Text(9715, "No Reports");
        } else if (number == 0x800407D9u) {
            logged = Text(9716, "E-mail send process cancelled by user.");
            status = Text(9717, "Cancelled");
            shown = Text(9690, "E-mails have not been sent.");
            title = Text(9691, "E-mail Cancelled");
        } else if (number >= 0x800407D0u && number <= 0x800407DBu) {
            // The mail client's own words, and an unreadable body template named by its file (0x800407DB).
            logged = error.Description();
            shown = error.Description();
        } else {
            logged = Text(9718, "Problem sending email. Check SMTP server settings.");
            shown = error.Description();
            icon = PromptIcon::Exclamation;
        }
    } catch (const std::exception& error) {
        status = Text(10802, "Failed");
        logged = Text(9718, "Problem sending email. Check SMTP server settings.");
        shown = QString::fromUtf8(error.what());
        icon = PromptIcon::Exclamation;
    }
    if (GlobalModule::UnattendedRun()) {
        LogScheduled(logged, status);
        return;
    }
    if (!failed)
        return;
    m_form.ShowOptionsField(subTab, control);
    Prompt::Message(shown.isEmpty() ? logged : shown, PromptButtons::Ok, icon, title);
}

void SubmitterRun::EndOfRun()
{
    if (m_bEnded)
        return;
    m_bEnded = true;
    // Each step once: a failing step is reported and the next one runs.
    const auto step = [](const char* name, const std::function<void()>& work) {
        try {
            work();
        } catch (const std::exception& error) {
            TraceLog::Instance().Note(QStringLiteral("Submitter: the end of the run could not ") +
                                      QString::fromLatin1(name) + QStringLiteral(": ") +
                                      QString::fromUtf8(error.what()));
        }
    };
    step("save the counts", [&] {
        const bool saved = SaveSubmissionCounts();
        // A resume file this run appended to is written whole again, without marks.
        if (saved && m_resumeTail.Bytes >= 0 && !m_sResumeFile.isEmpty() && QFile::exists(m_sResumeFile))
            ResumeFile::Write(m_sResumeFile, m_options.OutputPath, m_aResumeRecords);
        m_resumeTail = {};
        m_nUnsavedSubmissions = 0;
    });
    step("record the run date", [&] {
        m_dLastRunDate = Clock::Instance().NowOleDate();
        if (!m_oMissionStore.FileName().isEmpty()) {
            m_oMissionStore.AddRecord(QStringLiteral("General"));
            if (!m_oMissionStore.BadRecord())
                m_oMissionStore.SetRecordValue(QStringLiteral("LastRunDate"), CommonProcs::DateToText(m_dLastRunDate));
        }
    });
    step("save the mission", [&] {
        if (!m_form.FileName().isEmpty())
            m_form.WriteMission(true);
    });
    step("refresh the list", [&] { m_form.RefreshListDates(); });
    step("release the results folder", [&] {
        m_form.ReleaseResultsDirLock();
        m_bValidated = false;
    });
    SetState(0, false);
    GlobalModule::ClearStatus();
    step("log the run", [&] {
        if (!GlobalModule::UnattendedRun())
            return;
        const bool cancelled = m_Download1->RunCancelled();
        const bool reported = QFile::exists(GetSubmitResultFilename(0, 0, -1)) &&
                              m_Download1->SearchType() == Download::SearchKind::Submission && !cancelled;
        const QString status = cancelled ? Text(9717, "Cancelled")
                                         : (reported ? Text(9721, "Completed") : Text(10802, "Failed"));
        GlobalModule::UpdateLog(m_form.FileName(), QStringLiteral("&nbsp;"), status);
        ClearListEntry();
    });
    emit RunEnded();
}
