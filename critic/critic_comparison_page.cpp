/*
 * Keeps the outcome of a page's change check and puts it into words. SetReason sets the reason,
 * the recommendation and the analyse flag together, and the text methods only read them. The
 * analyse flag can also be changed alone through SetAnalyze, so it may differ from the
 * recommendation until SetReason is called again.
 */
#include "critic/critic_comparison_page.h"

#include "core/common_module.h"

QString CCriticComparisonPage::RecommendationText() const
{
    switch (m_lRecommendation) {
    case 0: return QStringLiteral("Include");
    case 1: return QStringLiteral("Ignore");
    default: return {};
    }
}

QString CCriticComparisonPage::ReasonText() const
{
    switch (m_lReason) {
    case NoChanges: return QStringLiteral("No changes detected");
    case TitleChanged: return QStringLiteral("Page title has changed");
    // The placeholder is filled at each call, so EngineName must be set before the text is asked
    // for.
    case CacheDifferent: return QStringLiteral("{Engine} cache is different").replace(QStringLiteral("{Engine}"), EngineName);
    case KeywordMissing: return QStringLiteral("Keyword does not exist on page");
    case TruncatedAtSizeLimit:
        return CommonModule::GetLocalizedString(12120, QStringLiteral("Exceeded download size limit - Truncated"));
    case OutOfDate: return CommonModule::GetLocalizedString(12121, QStringLiteral("Out of Date"));
    case InvalidDownload: return CommonModule::GetLocalizedString(12119, QStringLiteral("Invalid Download"));
    case NoUrlReturned: return CommonModule::GetLocalizedString(12115, QStringLiteral("Reporter failed to return URL"));
    case PageNotFound: return QStringLiteral("Page not found");
    case NoServerResponse: return CommonModule::GetLocalizedString(12118, QStringLiteral("No server response"));
    case FileReadError: return QStringLiteral("Error reading file");
    case AboveSizeLimit: return CommonModule::GetLocalizedString(12117, QStringLiteral("Exceeded download size limit"));
    default: return {};
    }
}

void CCriticComparisonPage::SetReason(qint32 reason)
{
    m_lReason = reason;
    // This overwrites an earlier SetAnalyze choice; to analyse a page in spite of its reason,
    // SetAnalyze must be called afterwards.
    m_bAnalyze = reason == NoChanges;
    m_lRecommendation = reason == NoChanges ? 0 : 1;
}

bool CCriticComparisonPage::ReasonIsUnrecoverable() const
{
    // The test is a numeric range, so the order of the enum matters. TruncatedAtSizeLimit (4)
    // falls outside it, AboveSizeLimit (11) inside.
    return m_lReason >= InvalidDownload && m_lReason <= AboveSizeLimit;
}
