#include "submitter/submitter_run.h"

#include "submitter/isubmitter_form.h"
#include "submitter/mod_submitter.h"

#include "core/common_module.h"
#include "core/run_state.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "services/compat.h"
#include "services/global_stores.h"

#include <QHash>
#include <QScopeGuard>
#include <QSet>

#include <climits>
#include <cmath>

namespace {

QString Cfg(const QString& key, const QString& defaultValue = {})
{
    return GlobalModule::SubmitterConfig().Get(key, defaultValue).toString();
}

qint32 WholeNumber(const QString& text)
{
    return static_cast<qint32>(Compat::RoundHalfEven(Compat::Val(text)));
}

QString Text(qint32 id, const char* english)
{
    return CommonModule::GetLocalizedString(id, QString::fromLatin1(english));
}

} // namespace

bool SubmitterRun::CheckTooManySubmissions()
{
    TraceScope trace(QStringLiteral("FRMSUBMITTER.FRM"), QStringLiteral("Function CheckTooManySubmissions"));
    m_bLimitReached = false;
    bool cancel = false;
    bool submitOne = false;
    bool submitAll = false;
    const double today = std::floor(Clock::Instance().NowOleDate());
    CDataStore& history = GlobalModule::SubmissionHistory();
    try {
        // Each engine's jobs, last first: the hold-back takes them from the end.
        QHash<QString, QList<std::shared_ptr<EngineClass>>> jobsOfEngine;
        for (qint32 i = m_colSubmitJobs.Count(); i >= 1; --i) {
            const auto job = m_colSubmitJobs.Item(i);
            jobsOfEngine[job->EngineName()].append(job);
        }
        QSet<const EngineClass*> heldBack;
        const auto dropHeldBack = qScopeGuard([&] {
            if (!heldBack.isEmpty())
                RemoveSubmitJobs(heldBack);
        });
        for (EngineCount& entry : m_aEngineCounts) {
            const QString engine = entry.EngineName;
            const QString pack = CommonProcs::EngineKey(engine);
            const qint32 maxPages = WholeNumber(Cfg(pack + QStringLiteral("MaxPages"), QStringLiteral("40")));
            const QString userLimit = GlobalModule::UserConfig().Get(pack + QStringLiteral("SubmitLimit"), QString()).toString();
            bool numeric = false;
            userLimit.trimmed().toDouble(&numeric);
            qint32 limit = numeric ? WholeNumber(userLimit) : maxPages;
            if (GlobalModule::UserConfig().Get(QStringLiteral("SubmitOne"), QStringLiteral("0")).toString().trimmed() ==
                QLatin1String("1"))
                submitOne = true;
            if (limit == 0)
                limit = INT_MAX;
            qint64 total = entry.Count;
            qint32 soFar = 0;
            const QString record = SubmissionCounts::CountRecord(engine);
            QString domain = m_form.DomainText();
            QString value = history.GetValue(record, domain, QString());
            double last = std::floor(SubmissionCounts::ParseHistoryDate(value));
            if (last == today) {
                soFar = SubmissionCounts::ParseHistoryCount(value);
                total += soFar;
            } else if (SubmissionCounts::CountsRootDomainToo(engine, domain)) {
                domain = SubmissionCounts::WithoutFirstLabel(domain);
                // The newer of the two dates decides the delay.
                const QString rootValue = history.GetValue(record, domain, QString());
                const double rootLast = std::floor(SubmissionCounts::ParseHistoryDate(rootValue));
                if (rootLast == today) {
                    soFar = SubmissionCounts::ParseHistoryCount(rootValue);
                    total += soFar;
                }
                last = std::max(last, rootLast);
            }
            if (modSubmitter::IsEngineDisabled(pack))
                continue;
            const qint32 delay = WholeNumber(Cfg(pack + QStringLiteral("DomainResubmitDelay"), QStringLiteral("0")));
            const bool tooSoon = delay >= 1 && last > 0 && (today - last) < delay;
            if (limit >= total && !tooSoon)
                continue;

            QString warning;
            if (tooSoon) {
                warning = delay >= 365
                              ? Text(12027, "You last submitted a webpage from {@Domain} on {@SubmissionDate}. "
                                            "{@Engine} may remove your site from its index if you submit again.")
                              : QStringLiteral("You last submitted a webpage from {@Domain} on {@SubmissionDate}. "
                                               "{@Engine} may remove your site from its index if you submit again within %1"
                                               "days of the last submission.")
                                    .replace(QStringLiteral("%1"), QString::number(delay));
                warning = Cfg(pack + QStringLiteral("DomainResubmitPrompt"), warning);
            } else {
                if (soFar == 1)
                    warning = Text(12028, "{@PagesSoFar} page has already been submitted today from {@Domain} to {@Engine}. "
                                          "Running this mission will bring the total number of pages submitted today to "
                                          "{@TotalPages}.");
                else if (soFar > 1)
                    warning = Text(12029, "{@PagesSoFar} pages have already been submitted today from {@Domain} to "
                                          "{@Engine}. Running this mission will bring the total number of pages submitted "
                                          "today to {@TotalPages}.");
                else
                    warning = Text(12030, "Running this mission will bring the total number of pages submitted today from "
                                          "{@Domain} to {@Engine} to {@TotalPages}.");
                warning += QStringLiteral("\r\n\r\n");
                if (limit != 1 && limit == maxPages)
                    warning += Text(12032, "It is recommended that you submit no more than {@MaxPages} pages to this engine "
                                           "in a single day.");
                else if (limit != 1)
                    warning += Text(12031, "The current limit per day you have selected is {@MaxPages} pages to this engine "
                                           "in a single day.");
                else if (maxPages != 1)
                    warning += Text(12033, "The current limit per day you have selected is 1 page to this engine in a "
                                           "single day.");
                else
                    warning += Text(12034, "It is recommended that you submit no more than 1 page to this engine in a "
                                           "single day.");
                warning = Cfg(pack + QStringLiteral("MaxPagesPrompt"), warning);
            }
            warning.replace(QStringLiteral("{@Engine}"), engine);
            warning.replace(QStringLiteral("{@Domain}"), m_form.DomainText());
            warning.replace(QStringLiteral("{@MaxPages}"), QString::number(limit));
            warning.replace(QStringLiteral("{@PagesSoFar}"), QString::number(soFar));
            warning.replace(QStringLiteral("{@TotalPages}"), QString::number(total));
            warning.replace(QStringLiteral("{@SubmissionDate}"), Compat::FormatDate(last, QStringLiteral("Short Date")));

            qint64 allowed = 0;
            if (!tooSoon && total - entry.Count < limit)
                allowed = limit - soFar;
            const QString first = Text(12035, "&Submit %1 Today").replace(QStringLiteral("%1"), QString::number(allowed));

            int choice = 0;
            if (GlobalModule::UnattendedRun() || (submitOne && !tooSoon)) {
                choice = 1;
            } else if (submitAll) {
                choice = 2;
            } else {
                choice = Prompt::ShowCustom(warning, Text(12036, "Too Many Submissions"),
                                            {first, Text(12037, "Submit &All"),
                                             Text(12038, "&Stay within Limit for All Engines"),
                                             Text(12039, "Submit All for All &Engines"), Text(3303, "Cancel")},
                                            {}, nullptr, 5);
                if (choice == 3) {
                    submitOne = true;
                    choice = 1;
                } else if (choice == 4) {
                    submitAll = true;
                    choice = 2;
                }
            }
            if (choice == 1) {
                const QList<std::shared_ptr<EngineClass>> own = jobsOfEngine.value(engine);
                for (qsizetype i = 0; i < own.size() && allowed < entry.Count; ++i) {
                    const auto& job = own.at(i);
                    m_bLimitReached = true;
                    SetSubmissionResult(job->ListboxIndex(), (!tooSoon && delay < 1) ? 3 : 10, 0);
                    heldBack.insert(job.get());
                    --entry.Count;
                }
            } else if (choice != 2) {
                cancel = true;
                return false;
            }
        }
        if (!heldBack.isEmpty()) {
            RemoveSubmitJobs(heldBack);
            heldBack.clear();
        }
        if (m_options.VerifyPageExists) {
            QSet<QString> submitted;
            for (const auto& job : m_colSubmitJobs)
                submitted.insert(job->Url());
            for (qint32 i = m_colPageCheckJobs.Count(); i >= 1; --i) {
                const auto check = m_colPageCheckJobs.Item(i);
                if (check->ListboxIndex() >= 0 && !submitted.contains(check->SearchURL()))
                    m_colPageCheckJobs.Remove(i);
            }
        }
    } catch (const std::exception& error) {
        trace.Error(error);
    }
    return !cancel;
}
