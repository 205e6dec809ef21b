/*
 * Keeps the mission state, the progress count and the timings in step with Download1 while its
 * searches start, finish and fail. When a Reporter run begins, a state is set up and, if the last
 * run broke off and is to go on, the searches it completed are marked in the queue. After that
 * each successful search is recorded in the same state, while failures feed a global counter that
 * can pause the run and ask whether to abort it. The begin handler has to come before the
 * completions, since without a state they are not recorded.
 */
#include "reporter/mission_run.h"
#include "engines/definition_messages.h"

#include "core/common_module.h"
#include "core/company_info.h"
#include "core/status_line.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "reporter/mission_state.h"
#include "services/compat.h"
#include "services/reporter_run_state.h"

namespace {

const QString Module = QStringLiteral("MissionForm");

QString Text(qint32 id, const char* english)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(english));
}

} // namespace

// Prepares m_MissionState in one of two ways: a pattern download gets a fresh state, while any
// other Reporter run keeps an existing one, initialises it again and may resume the last run.
// Other kinds of search return before the state or the timings are touched.
void MissionRun::Download1_BeginRun()
{
    TraceScope trace(Module, QStringLiteral("Sub Download1_BeginRun"));
    try {
        if (Download1.SearchType() != Download::SearchKind::Reporter)
            return;
        const qint16 index = m_Window.MissionIndex();
        if (m_bDownloadingPatterns) {
            // The state of an earlier run is released first, so its file is
            // written before the new state reads it.
            m_MissionState.reset();
            m_MissionState = std::make_shared<CMissionState>();
            m_MissionState->Init(index, false);
        } else {
            if (!m_MissionState) {
                m_MissionState = std::make_shared<CMissionState>();
                m_MissionState->Init(index, false);
            }
            m_MissionState->Init(index, true);
            if (m_MissionState->CanContinueLastRun(Download1.UnrunCount())) {
                // Once the flag is set the question is skipped. A No leaves it false, so nothing
                // below is marked as complete.
                if (!m_bContinueLastRun) {
                    const QString question = CommonProcs::FillPlaceholders(
                        Text(9711, "The last run on %1 was not completed. Would you like to continue where it left off?"),
                        {QStringLiteral("%1"),
                         Compat::FormatDate(m_MissionState->LastRunDate(), QStringLiteral("Long Date"))});
                    if (Prompt::Message(question, PromptButtons::YesNo, PromptIcon::None,
                                        AppIdentity::Instance().DisplayName())
                        == PromptAnswer::Yes)
                        m_bContinueLastRun = true;
                }
                if (m_bContinueLastRun) {
                    // The list is one string with null characters between the descriptions. Empty
                    // parts are dropped by the split and blank ones after trimming, so "A", a
                    // blank and "B" give two entries and two progress steps.
                    const QStringList listed =
                        m_MissionState->ListCompletedSearches().split(QChar(0), Qt::SkipEmptyParts);
                    QStringList completed;
                    completed.reserve(listed.size());
                    for (const QString& item : listed) {
                        const QString description = item.trimmed();
                        if (description.isEmpty())
                            continue;
                        m_MissionState->SearchCompleted(description);
                        completed.append(description);
                        m_Jobs.m_Progress.AddToCurrPosition(CProgress::DownloadStep, 1);
                    }
                    // One pass over the queue, however many searches the
                    // last run completed.
                    Download1.MarkSearchesAsComplete(completed);
                }
            }
        }
        // The clock is read after the question above, so the time taken to answer it counts as
        // preparation. A phase begun at 10:00:00 and read at 10:00:12 gives 12 seconds; without a
        // valid start the result is 0. Moving the phase start to the same instant leaves no gap
        // before the next phase.
        const QDateTime now = Clock::Instance().Now();
        m_Times.m_nPrepSeconds =
            m_Times.m_dPhaseStart.isValid() ? static_cast<qint32>(m_Times.m_dPhaseStart.secsTo(now)) : 0;
        m_Times.m_dPhaseStart = now;
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
}

void MissionRun::Download1_BeforeDownload(const std::shared_ptr<EngineClass>& Search, qint16& bNextPage)
{
    // bNextPage is a reference, so a change made by the job builder reaches the caller directly;
    // without a search it keeps the value it came with.
    if (Search)
        m_Jobs.Download1_BeforeDownload(*Search, bNextPage);
}

void MissionRun::Download1_DownloadComplete(const std::shared_ptr<EngineClass>& Search, bool bSuccess)
{
    // Recording and progress follow different rules: a failed search is not recorded, yet it still
    // uses up its download step. After a cancel the position stays where it is.
    if (Download1.SearchType() == Download::SearchKind::Reporter && bSuccess && m_MissionState && Search)
        m_MissionState->SearchCompleted(std::shared_ptr<const EngineClass>(Search));
    if (!Download1.RunCancelled())
        m_Jobs.m_Progress.AddToCurrPosition(CProgress::DownloadStep, 1);
}

void MissionRun::Download1_DownloadError(const std::shared_ptr<EngineClass>& Search, const QString& Description)
{
    (void)Description;
    if (Download1.SearchType() != Download::SearchKind::Reporter)
        return;
    // A search whose engine definition is at fault says so itself; it tells
    // nothing of the connection.
    if (Search && !EngineDefinitions::MissingPatternFault(Search->PackName()).isEmpty())
        return;
    // The counter is global and lasts across calls; RunQueries sets it back to 0 before each run.
    const qint32 count = GlobalModule::FailedSearchCount() + 1;
    GlobalModule::SetFailedSearchCount(static_cast<qint16>(count));
    // The warning comes at the first failure beyond the number of simultaneous downloads, if
    // nothing has succeeded: with 4 at a time, at the fifth. Testing for equality keeps the sixth
    // failure from asking again. With a setting of 0 the sum is 1, and count > 1 then holds the
    // warning back.
    const double simultaneous = Compat::Val(m_Window.SimultaneousText());
    if (!(count == simultaneous + 1 && Download1.SuccessfulCount() == 0 && count > 1))
        return;

    // The downloads are paused before the question is shown, so that the queue does not go on
    // failing behind it. Each answer ends the pause in its own way: Yes cancels the run, No
    // resumes it.
    Download1.Pause(true, true);
    const QString proxy = m_Jobs.ProxyServerText;
    const bool dedicatedProxy =
        CommonProcs::ReadConnectionSetting(QStringLiteral("ConnectionPreference")) == QLatin1String("DEDICATED")
        && !proxy.isEmpty();
    const QString proxyLine =
        dedicatedProxy
            ? CommonProcs::FillPlaceholders(
                  Text(9728, "b) The proxy you entered of '%1' may not be correct.  You may need to enter a VALID "
                             "proxy server name or address in Edit > Connection Settings.  Ask your network "
                             "administrator for the proxy name/address or view the proxy settings of your browser "
                             "to find the HTTP proxy and port."),
                  {QStringLiteral("%1"), proxy})
            : Text(9729, "b) You may need to enter a VALID proxy server name/address or HTTP port in Edit > "
                         "Connection Settings.  Ask your network administrator for the HTTP proxy name and port "
                         "or view the proxy settings of your browser to find the HTTP proxy.");
    const QString message =
        Text(9726, "All SEARCHES have failed so far!  This may be caused from:\\r\\n")
        + Text(9727, "a) Your Internet connection is not active. Verify you have a TCP/IP connection by running your "
                     "browser and going to a website.\\r\\n")
        + proxyLine + QLatin1Char(' ')
        + Text(9730, "If the problem persists, see \"When no Internet connection can be made\" under Help > Contents.")
        + QStringLiteral("\r\r") + Text(9731, "Abort this Mission?");
    if (Prompt::Message(message, PromptButtons::YesNo, PromptIcon::Exclamation,
                        Text(9732, "WARNING: Searches are Failing!"))
        == PromptAnswer::Yes) {
        Download1.Cancel();
        GlobalModule::SetStatus(QString(), 0, 0, false, false);
    } else {
        Download1.Pause(false, true);
    }
}

void MissionRun::Download1_StatusChanged()
{
    // With no search running, waiting or failed the status is left as it stands, which is also the
    // case once all have succeeded.
    if (Download1.RunningCount() + Download1.UnrunCount() + Download1.FailedCount() > 0)
        UpdateStatus(QString());
}

// Leaves Description untouched, so the caller's own text stands.
void MissionRun::Download1_OverrideDescription(const std::shared_ptr<EngineClass>& Search, QString& Description)
{
    (void)Search;
    (void)Description;
}
