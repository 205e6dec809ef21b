#include "submitter/submitter_run.h"

#include "submitter/isubmitter_form.h"
#include "submitter/submission_string.h"
#include "submitter/submission_verdict.h"
#include "submitter/submitter_shared.h"

#include "engines/cookies.h"
#include "net/download/download.h"
#include "net/download/engine_pattern_table.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"
#include "services/submitter_log_in_cfg.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QUrl>
#include <cmath>

namespace {

// Whether a log-in request may carry the account: it goes to the host (and
// port) of the engine's log-in page, and over https when that page is.
bool RequestStaysWithEngine(const QString& request, const QString& logInPage)
{
    const QUrl target(request.trimmed());
    const QUrl page(logInPage.trimmed());
    if (!target.isValid() || !page.isValid() || page.host().isEmpty())
        return false;
    if (target.host().compare(page.host(), Qt::CaseInsensitive) != 0)
        return false;
    const bool pageSecure = page.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const QString scheme = target.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    if (pageSecure && scheme != QLatin1String("https"))
        return false;
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    const int pageDefault = pageSecure ? 443 : 80;
    return target.port(defaultPort) == page.port(pageDefault);
}

} // namespace

void SubmitterRun::Download1_BeforeDownload(const std::shared_ptr<EngineClass>& Search, qint16& /*bNextPage*/)
{
    TraceScope trace(QStringLiteral("FRMSUBMITTER.FRM"), QStringLiteral("SUB DOWNLOAD1_BEFOREDOWNLOAD"));
    try {
        const Download::SearchKind kind = m_Download1->SearchType();
        if (kind == Download::SearchKind::LogIn) {
            const auto& recipe = Search->SubmitterLoginCfg();
            if (!recipe || recipe->Phase() != 1 || !Search->RedirectionURL().isEmpty() || Search->iURLRedirect() != 0)
                return;
            const QString pack = Search->PackName();
            if (m_withdrawnLogIns.contains(pack))
                return;
            if (!RequestStaysWithEngine(Search->SearchURL(), recipe->Page())) {
                // The account never goes anywhere but to the engine's own log-in host.
                m_withdrawnLogIns.insert(pack);
                TraceLog::Instance().Note(QStringLiteral("Submitter: the log-in request of %1 leaves its log-in "
                                                         "page's host; the account is not sent")
                                              .arg(Search->EngineName()));
                Search->SetSearchURL(QString());
                return;
            }
            QString user;
            QString password;
            if (m_colLogInInfo.Exists(pack)) {
                user = m_colLogInInfo.Item(pack)->UserName();
                password = m_colLogInInfo.Item(pack)->Password();
            }
            QString refusal;
            const QString request = SubmissionString::FillLogInRequest(Search->SearchURL(), user, password,
                                                                       recipe->PatternReplace(), Search->CodePage(),
                                                                       &refusal);
            if (!refusal.isEmpty()) {
                // Never sent with "?" for what the code page lacks.
                m_withdrawnLogIns.insert(pack);
                m_refusedLogIns.insert(pack, refusal);
                Search->SetSearchURL(QString());
                return;
            }
            Search->SetSearchURL(request);
            return;
        }
        if (kind != Download::SearchKind::Submission)
            return;
        if (Search->status() == -9) {
            Search->SetStatus(0);
            if (!Search->DownloadingIncludeFiles() && (Search->ParsePattern() || Search->ParseForCookie())) {
                Search->Cookies()->Clear();
            } else {
                Search->Cookies()->RestoreBackup();
                Search->SetLastURLUsed(Search->BackupReferrer());
                Search->SetRequestMethod(Search->PatternRequestMethod());
            }
        }
        if (!Search->DownloadingIncludeFiles() && (Search->ParsePattern() || Search->ParseForCookie())) {
            Search->SetSearchURL(Search->SubmitURL());
        } else if (Search->DownloadingIncludeFiles()) {
            Search->SetSearchURL(Search->ReturnedExtractCode());
            return;
        } else {
            // The template of the engine's form page. A job without a form page
            // takes only its own engine's template, and an empty template never
            // replaces the request it has.
            const bool ownOnly = Search->SubmitURL().isEmpty();
            for (const EnginePatternEntry& entry : GlobalModule::EnginePatternTable()) {
                if (entry.PageURL != Search->SubmitURL() || (ownOnly && entry.EngineName != Search->EngineName()))
                    continue;
                if (!entry.Pattern.isEmpty())
                    Search->SetSearchURL(entry.Pattern);
                break;
            }
        }
        m_values.NeedExtendedData = m_bNeedExtendedData;
        const auto account = m_colLogInInfo.Exists(Search->PackName()) ? m_colLogInInfo.Item(Search->PackName())
                                                                       : std::shared_ptr<CSubmitterLogInInfo>();
        m_values.LogInUserName = account ? account->UserName() : QString();
        m_values.LogInPassword = account ? account->Password() : QString();
        const auto forget = qScopeGuard([this] {
            m_values.LogInUserName.clear();
            m_values.LogInPassword.clear();
        });
        QString refusal;
        const QString request = SubmissionString::Build(Search->SearchURL(), Search->PackName(), Search->Url(),
                                                        Search->EngineName(), m_values, Search->CodePage(), &refusal);
        if (!refusal.isEmpty()) {
            // The page is not sent with "?" for what the engine's code page lacks.
            m_refusals.insert(Search->ListboxIndex(), refusal);
            TraceLog::Instance().Note(QStringLiteral("Submitter: %1 not sent to %2: %3")
                                          .arg(Search->Url(), Search->EngineName(), refusal));
            Search->SetSearchURL(QString());
            return;
        }
        Search->SetSearchURL(request);
    } catch (const std::exception& error) {
        trace.Error(error);
        Search->SetSearchURL(QString());
    }
}

void SubmitterRun::Download1_DownloadComplete(const std::shared_ptr<EngineClass>& Search, bool bSuccess)
{
    QElapsedTimer spent;
    spent.start();
    const auto account = qScopeGuard([&] { m_completionNs += spent.nsecsElapsed(); });
    TraceScope trace(QStringLiteral("FRMSUBMITTER.FRM"), QStringLiteral("SUB DOWNLOAD1_DOWNLOADCOMPLETE"));
    try {
        const Download::SearchKind kind = m_Download1->SearchType();
        if (kind == Download::SearchKind::PageCheck) {
            if (!bSuccess && !Search->LocalFileName().isEmpty() && QFile::exists(Search->LocalFileName()))
                QFile::remove(Search->LocalFileName());
        } else if (kind == Download::SearchKind::Submission) {
            if (!bSuccess) {
                const qint32 row = Search->ListboxIndex();
                SetSubmissionResult(row, m_Download1->RunCancelled() ? 8 : 4, 0, m_refusals.value(row));
                // A page that was not sent has no answer to link to.
                if (m_refusals.contains(row))
                    if (const auto record = m_SubmitRecords.FirstWithIndex(row))
                        record->SetResultsFile(QString());
            } else {
                qint32 result = 5;
                qint16 special = 0;
                modSubmitter::CheckSubmissionResult(*Search, result, special);
                const QString pack = Search->PackName();
                const QString key = m_colLogInInfo.Exists(pack) ? m_colLogInInfo.Item(pack)->Password() : QString();
                const QString words = modSubmitter::AnswerWords(pack, Search->ResponseCode(), Search->Url(), key);
                if (result == 0)
                    RecordSuccess(*Search, words);
                SetSubmissionResult(Search->ListboxIndex(), result, special, words);
                ++m_nUnsavedSubmissions;
                SaveAtSafePoint(false);
            }
        } else if (kind == Download::SearchKind::LogIn) {
            LogInComplete(*Search, bSuccess);
        }
        if (!m_Download1->RunCancelled())
            m_Progress.AddToCurrPosition(1, 1);
    } catch (const std::exception& error) {
        trace.Error(error);
    }
}

void SubmitterRun::RecordSuccess(const EngineClass& search, const QString& answer)
{
    // The counts of the day before midnight are saved as that day's.
    const double day = std::floor(Clock::Instance().NowOleDate());
    if (day != m_dCountDay) {
        if (m_dCountDay != 0.0 && m_nUnsavedSubmissions > 0)
            SaveAtSafePoint(true);
        m_dCountDay = day;
    }
    CDataStore& history = GlobalModule::SubmissionHistory();
    history.AddRecord(search.EngineName());
    if (!history.BadRecord())
        history.SetRecordValue(search.Url(),
                               CommonProcs::DateToText(std::floor(Clock::Instance().NowOleDate()), false));
    for (EngineCount& entry : m_aEngineCounts) {
        if (entry.EngineName == search.EngineName()) {
            ++entry.Count;
            break;
        }
    }
    m_form.SetRowSelected(search.ListboxIndex(), false);
    m_form.SetModified(true);
    SetSubmissionResult(search.ListboxIndex(), 0, 0);
    RemoveRecommendation(search);
    if (!m_sResumeFile.isEmpty()) {
        const ResumeRecord done{search.Url(), search.EngineName(), CommonProcs::FileNamePart(search.LocalFileName()),
                                Clock::Instance().NowOleDate(), answer};
        m_aResumeRecords.append(done);
        ++m_nResumeCount;
        if (m_resumeTail.Bytes >= 0 && ResumeFile::Append(m_sResumeFile, m_resumeTail, done))
            return;
        // The first success of the run, or a file that could not be appended
        // to: the history is saved with this success, and the file starts
        // again from what the history then holds.
        SaveAtSafePoint(true);
        ResumeFile::Begin(m_sResumeFile, m_options.OutputPath, m_aResumeRecords, m_resumeTail);
    }
}

void SubmitterRun::SaveAtSafePoint(bool force)
{
    const qint64 now = Clock::Instance().MonotonicMs();
    if (!force && m_nUnsavedSubmissions < SafePointSubmissions && now - m_lastSafePointMs < SafePointMs)
        return;
    m_lastSafePointMs = now;
    if (m_nUnsavedSubmissions == 0 && !force)
        return;
    // The mission file is saved at the run's end only: until then the resume
    // file, appended to at each success, is the record of what was submitted
    // (a start after a run cut short unticks those pages). A safe point saves
    // the history's counts, which other instances count against their limits.
    const bool saved = SaveSubmissionCounts();
    if (!saved)
        return;
    m_nUnsavedSubmissions = 0;
    if (!m_sResumeFile.isEmpty() && m_resumeTail.Bytes >= 0)
        ResumeFile::AppendMark(m_sResumeFile, m_resumeTail);
}

void SubmitterRun::RemoveRecommendation(const EngineClass& search)
{
    const QString path = AppIdentity::Instance().UserDataFile(QStringLiteral("URLFound.dat"));
    if (!QFile::exists(path))
        return;
    CDataStore found;
    found.SetFileName(path);
    if (!found.Load(true))
        return;
    const QString rowUrl = RowUrl(search.ListboxIndex(), false);
    const QString field = rowUrl + QStringLiteral("\\SubmitURL");
    bool changed = false;
    const QStringList engines = GlobalModule::GetEnginesForSubmitterName(search.EngineName()).split(QStringLiteral(", "));
    for (const QString& engine : engines) {
        if (engine.isEmpty())
            break;
        found.FindRecord(engine);
        if (found.BadRecord())
            continue;
        found.FindField(field);
        if (found.BadField())
            continue;
        found.DeleteField(field);
        changed = true;
    }
    if (changed)
        found.Save();
}

void SubmitterRun::LogInComplete(EngineClass& search, bool bSuccess)
{
    const QString pack = search.PackName();
    if (!m_LoginResults.Exists(pack))
        return;
    const auto result = m_LoginResults.Item(pack);
    const auto& recipe = search.SubmitterLoginCfg();
    const QString name = search.EngineName();
    if (!recipe || recipe->Phase() == 0) {
        if (!bSuccess)
            result->SetErrorString(
                QStringLiteral("Unable to access %1's log-in page. Please try again.")
                    .replace(QStringLiteral("%1"), SubmitterShared::LogInErrorText(QStringLiteral("%1"), name, {})));
        return;
    }
    if (m_refusedLogIns.contains(pack)) {
        result->SetSucceeded(false);
        result->SetErrorString(SubmitterShared::LogInErrorText(m_refusedLogIns.value(pack), name, {}));
        return;
    }
    if (m_withdrawnLogIns.contains(pack)) {
        result->SetSucceeded(false);
        result->SetErrorString(SubmitterShared::LogInErrorText(
            QStringLiteral("The log-in form of %1 would have sent your user name and password to another site, so "
                           "they were not sent."),
            name, {}));
        return;
    }
    if (!bSuccess || search.LocalFileName().isEmpty() || !QFile::exists(search.LocalFileName())) {
        result->SetErrorString(SubmitterShared::LogInErrorText(
            QStringLiteral("Unable to submit %1's log-in form. Please try again."), name, {}));
        return;
    }
    QFile file(search.LocalFileName());
    QString page;
    if (file.open(QIODevice::ReadOnly))
        page = TextCodec::Decode(file.readAll(), search.CodePage());
    if (modSubmitter::LogInSucceeded(page, pack, recipe->Success(), recipe->NonSuccess()))
        result->SetSucceeded(true);
    if (result->Succeeded()) {
        result->SetCookieString(search.Cookies()->GetTotalCookieList());
        result->SetUserAgent(search.sUserAgentID());
    } else {
        result->SetErrorString(SubmitterShared::LogInErrorText(
            QStringLiteral("The attempt to log-in to %1 with your user name and password failed.  Right click on one "
                           "of the URLs for %1 on Tab 2 and enter the correct user/password. If you don't already have "
                           "an account with %1, you will need to <A HREF='%2'>create one</A>. You'll then need to "
                           "verify your new account via the confirmation e-mail sent to you after sign-up."),
            name, recipe->AccountSignUpURL()));
    }
}

bool SubmitterRun::SaveSubmissionCounts()
{
    // The wait for another instance's lock on the history lets events through:
    // a success handled meanwhile, or the end of the run, that asks for a save
    // of its own has it done by this save once it has saved.
    if (m_bSavingCounts) {
        m_bSaveCountsAgain = true;
        return false;
    }
    m_bSavingCounts = true;
    const auto done = qScopeGuard([this] { m_bSavingCounts = false; });
    bool saved = false;
    do {
        m_bSaveCountsAgain = false;
        saved = SaveCountsOnce();
    } while (saved && m_bSaveCountsAgain);
    return saved;
}

bool SubmitterRun::SaveCountsOnce()
{
    QList<SubmissionCounts::EngineCount> counts;
    for (const EngineCount& entry : m_aEngineCounts)
        counts.append({entry.EngineName, entry.Count});
    const QList<SubmissionCounts::EngineCount> taken = counts;
    const double day = m_dCountDay != 0.0 ? m_dCountDay : Clock::Instance().NowOleDate();
    const bool saved =
        SubmissionCounts::SaveSubmissionCounts(GlobalModule::SubmissionHistory(), counts, m_form.DomainText(), day);
    // Only what the save took comes off; successes counted meanwhile stay for
    // the next save.
    for (qsizetype i = 0; i < taken.size() && i < m_aEngineCounts.size(); ++i)
        if (m_aEngineCounts[i].EngineName == taken[i].EngineName)
            m_aEngineCounts[i].Count = qMax(0, m_aEngineCounts[i].Count - (taken[i].Count - counts[i].Count));
    return saved;
}

void SubmitterRun::ApplyLogInResults()
{
    for (qint32 i = m_colSubmitJobs.Count(); i >= 1; --i) {
        const auto job = m_colSubmitJobs.Item(i);
        if (!m_LoginResults.Exists(job->PackName()))
            continue;
        const auto result = m_LoginResults.Item(job->PackName());
        if (result->Succeeded()) {
            // (An engine that takes its account with each submission logged in
            // nowhere: it has no cookies or browser identity to carry.)
            if (!result->CookieString().isEmpty())
                job->Cookies()->LoadCookieList(result->CookieString());
            if (!result->UserAgent().isEmpty())
                job->SetSUserAgentID(result->UserAgent());
        } else {
            SetSubmissionResult(job->ListboxIndex(), 7, 0);
            m_colSubmitJobs.Remove(i);
        }
    }
}
