#include "submitter/submission_skip_checks.h"

#include "core/common_module.h"
#include "core/run_state.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "services/compat.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"

#include <cmath>

SubmissionSkipChecks::Outcome SubmissionSkipChecks::Check(const QString& engineName, const QString& url)
{
    m_askedThisJob = false;
    const QString value = GlobalModule::SubmissionHistory().GetValue(engineName, url, QStringLiteral("0"));
    bool isDate = false;
    const double date = CommonProcs::TextToDate(value, &isDate);
    const double today = std::floor(Clock::Instance().NowOleDate());
    if (isDate && date > 0 && std::floor(date) == today) {
        if (GlobalModule::UnattendedRun() || m_removeAllDuplicates)
            return Outcome::Skip;
        if (!m_keepAllDuplicates) {
            m_askedThisJob = true;
            const int choice = Prompt::ShowCustom(
                CommonModule::GetLocalizedString(
                    12019, QStringLiteral("You have already successfully submitted '%1' to %2 today.\\r\\n\\r\\nDo you "
                                          "want to remove this URL from the submission list?"))
                    .replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n"))
                    .replace(QStringLiteral("%1"), url)
                    .replace(QStringLiteral("%2"), engineName),
                CommonModule::GetLocalizedString(12020, QStringLiteral("Duplicate Submission")),
                {CommonModule::GetLocalizedString(8736, QStringLiteral("&Yes")),
                 CommonModule::GetLocalizedString(8737, QStringLiteral("&No")),
                 CommonModule::GetLocalizedString(12021, QStringLiteral("&Remove All Duplicates")),
                 CommonModule::GetLocalizedString(12022, QStringLiteral("&Keep All Duplicates")),
                 CommonModule::GetLocalizedString(3303, QStringLiteral("Cancel"))});
            switch (choice) {
            case 1: return Outcome::Skip;
            case 2: break;
            case 3: m_removeAllDuplicates = true; return Outcome::Skip;
            case 4: m_keepAllDuplicates = true; break;
            default: return Outcome::Cancel;
            }
        }
    }
    return CheckRanking(engineName, url);
}

SubmissionSkipChecks::Outcome SubmissionSkipChecks::CheckRanking(const QString& engineName, const QString& url)
{
    if (!m_options.skipRanking || m_askedThisJob || m_keepAllRanking)
        return Outcome::Keep;
    if (!Ranks(engineName, url))
        return Outcome::Keep;
    if (m_removeAllRanking)
        return Outcome::Skip;
    if (GlobalModule::UnattendedRun()) {
        m_removeAllRanking = true;
        return Outcome::Skip;
    }
    const int choice = Prompt::ShowCustom(
        CommonProcs::FillPlaceholders(
            QStringLiteral("A Reporter mission found '%1' listed in the top %2 matches during the last %3 days.\r\n\r\n"
                           "Do you want to remove this URL from the submission list?\r\n"),
            {QStringLiteral("%1"), url, QStringLiteral("%2"), m_options.rankPosition, QStringLiteral("%3"),
             m_options.rankDays}),
        QStringLiteral("Top Ranking Url"),
        {CommonModule::GetLocalizedString(8736, QStringLiteral("&Yes")),
         CommonModule::GetLocalizedString(8737, QStringLiteral("&No")), QStringLiteral("&Remove All Ranking Urls"),
         QStringLiteral("&Keep All Ranking Urls"), CommonModule::GetLocalizedString(3303, QStringLiteral("Cancel"))});
    switch (choice) {
    case 1: return Outcome::Skip;
    case 2: return Outcome::Keep;
    case 3: m_removeAllRanking = true; return Outcome::Skip;
    case 4: m_keepAllRanking = true; return Outcome::Keep;
    default: return Outcome::Cancel;
    }
}

bool SubmissionSkipChecks::Ranks(const QString& engineName, const QString& url)
{
    if (!m_ranking) {
        m_ranking = std::make_unique<CDataStore>();
        m_ranking->SetFileName(AppIdentity::Instance().UserDataFile(QStringLiteral("URLFound.dat")));
        m_ranking->Load(true);
    }
    QString page = url;
    if (page.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        page = page.mid(7);
    if (!page.endsWith(QLatin1Char('/')))
        page += QLatin1Char('/');
    const QString other = page.startsWith(QLatin1String("www."), Qt::CaseInsensitive) ? page.mid(4)
                                                                                      : QStringLiteral("www.") + page;
    const qint32 limit = static_cast<qint32>(Compat::Val(m_options.rankPosition));
    const qint32 days = static_cast<qint32>(Compat::Val(m_options.rankDays));
    const double today = std::floor(Clock::Instance().NowOleDate());
    const QStringList names = GlobalModule::GetEnginesForSubmitterName(engineName).split(QLatin1Char(','));
    for (const QString& raw : names) {
        const QString name = raw.trimmed();
        if (name.isEmpty())
            continue;
        m_ranking->FindRecord(name);
        if (m_ranking->BadRecord())
            continue;
        const auto field = [&](const QString& suffix, QString& value) {
            for (const QString& form : {page, other}) {
                m_ranking->FindField(form + suffix);
                if (!m_ranking->BadField()) {
                    value = m_ranking->FieldValue();
                    return true;
                }
            }
            return false;
        };
        QString position;
        if (!field(QStringLiteral("\\TopPos"), position))
            continue;
        if (limit < static_cast<qint32>(Compat::Val(position)))
            continue;
        QString found;
        if (!field(QStringLiteral("\\TopPosDate"), found))
            continue;
        if (CommonProcs::TextToDate(found) < today - days)
            continue;
        return true;
    }
    return false;
}
