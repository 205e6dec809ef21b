#include "reports/reports_keyword_match.h"

#include "platform/app_error.h"
#include "reports/reports_keyword_matches.h"

namespace {

std::shared_ptr<ListingTextCache> RequireCache(const std::weak_ptr<ListingTextCache>& cache)
{
    std::shared_ptr<ListingTextCache> held = cache.lock();
    if (!held)
        throw AppError(91, QStringLiteral("Object variable or With block variable not set"),
                       QStringLiteral("CReportsKeywordMatch"));
    return held;
}

} // namespace

QString CReportsKeywordMatch::SearchResult() const
{
    return RequireCache(m_cache)->Read(m_text);
}

bool CReportsKeywordMatch::SearchResultUtf8(QByteArrayView& bytes) const
{
    return RequireCache(m_cache)->ReadUtf8(m_text, bytes);
}

bool CReportsKeywordMatch::SearchResultUtf8In(const std::shared_ptr<ListingTextCache>& cache,
                                              QByteArrayView& bytes) const
{
    // The same cache: the listing's reference and the caller's share their owner.
    if (cache && !m_cache.owner_before(cache) && !cache.owner_before(m_cache))
        return cache->ReadUtf8(m_text, bytes);
    return SearchResultUtf8(bytes);
}

void CReportsKeywordMatch::SetSearchResult(const QString& value)
{
    // The user's ranked listings are the ones the Summary shows: they are kept
    // together so that it reads them without reading the others'.
    RequireCache(m_cache)->Store(m_text, value, m_IsFromUserDomain && m_Position > 0);
}

void CReportsKeywordMatch::SetParent(CReportsKeywordMatches* parent)
{
    std::shared_ptr<ListingTextCache> cache = parent != nullptr ? parent->TextCache() : nullptr;
    ListingTextCache::Rehome(m_text, m_cache.lock(), cache);
    m_cache = cache;
}

CReportsKeywordMatches* CReportsKeywordMatch::Parent() const
{
    const std::shared_ptr<ListingTextCache> cache = m_cache.lock();
    return cache ? static_cast<CReportsKeywordMatches*>(cache->Owner()) : nullptr;
}
