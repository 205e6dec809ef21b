/*
 * Moves a match's listing text through the cache its collection provides. The match holds that
 * cache weakly, so reading or storing throws AppError 91 without a live cache, and Parent() then
 * gives nullptr.
 */
#include "reports/reports_url_match.h"

#include "platform/app_error.h"
#include "reports/reports_url_matches.h"

namespace {

std::shared_ptr<ListingTextCache> RequireCache(const std::weak_ptr<ListingTextCache>& cache)
{
    std::shared_ptr<ListingTextCache> held = cache.lock();
    if (!held)
        throw AppError(91, QStringLiteral("Object variable or With block variable not set"),
                       QStringLiteral("CReportsUrlMatch"));
    return held;
}

} // namespace

QString CReportsUrlMatch::SearchResult() const
{
    return RequireCache(m_cache)->Read(m_text);
}

void CReportsUrlMatch::SetSearchResult(const QString& value)
{
    RequireCache(m_cache)->Store(m_text, value);
}

void CReportsUrlMatch::SetParent(CReportsUrlMatches* parent)
{
    m_parent = parent;
    std::shared_ptr<ListingTextCache> cache = parent != nullptr ? parent->TextCache() : nullptr;
    // Runs before m_cache is replaced, because the old cache is needed here as the source.
    ListingTextCache::Rehome(m_text, m_cache.lock(), cache);
    m_cache = cache;
}

CReportsUrlMatches* CReportsUrlMatch::Parent() const
{
    return m_cache.expired() ? nullptr : m_parent;
}
