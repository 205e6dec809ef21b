#include "reports/reports_keyword_matches.h"

#include "reports/reports_keyword_match.h"
#include "reports/summary_detail_prefetch.h"

#include <algorithm>

CReportsKeywordMatches::CReportsKeywordMatches() : m_cache(std::make_shared<ListingTextCache>())
{
    m_cache->SetOwner(this);
}

// A reader may hold the cache a while longer; it then belongs to no collection.
CReportsKeywordMatches::~CReportsKeywordMatches()
{
    m_cache->SetOwner(nullptr);
}

qint32 CReportsKeywordMatches::NextKey()
{
    return ++m_keyCounter;
}

void CReportsKeywordMatches::Add(const std::shared_ptr<CReportsKeywordMatch>& match)
{
    match->SetParent(this);
    m_lastKeywords = nullptr;
    if (match->IsFromUserDomain())
        ++m_SearchMatchesCount;
    m_all.Add(NextKey(), match);

    std::shared_ptr<KeywordEntry>& entry = m_byEngine[match->Engine()][match->Keyword()];
    if (!entry) {
        entry = std::make_shared<KeywordEntry>();
        entry->engine = match->Engine();
        entry->keyword = match->Keyword();
        entry->place = static_cast<qsizetype>(m_entries.size());
        m_entries.push_back(entry.get());
    }
    m_lastAdded = entry.get();
    if (match->Position() > 0) {
        entry->ranked.Add(NextKey(), match);
        if (match->IsFromUserDomain())
            entry->user.Add(NextKey(), match);
    }
}

void CReportsKeywordMatches::SettleLastSearch()
{
    if (m_lastAdded) {
        m_lastAdded->ranked.Squeeze();
        m_lastAdded->user.Squeeze();
    }
}

const KeywordMatchDictionary* CReportsKeywordMatches::Matches(const QString& engine, const QString& keyword,
                                                              bool fromUserDomainOnly) const
{
    if (engine.isEmpty() && keyword.isEmpty())
        return fromUserDomainOnly ? nullptr : &m_all;
    if (engine.isEmpty() || keyword.isEmpty())
        return nullptr;
    static const KeywordMatchDictionary empty;
    if (const KeywordEntry* next = NextInOrder(engine, keyword))
        return fromUserDomainOnly ? &next->user : &next->ranked;
    // Most look-ups name the engine by the very text looked up last.
    const bool lastEngine = m_lastKeywords && ((m_lastEngine.constData() == engine.constData() &&
                                                m_lastEngine.size() == engine.size()) ||
                                               m_lastEngine == engine);
    if (!lastEngine) {
        const auto engineIt = m_byEngine.constFind(engine);
        if (engineIt == m_byEngine.cend())
            return &empty;
        m_lastEngine = engine;
        m_lastKeywords = &*engineIt;
    }
    const auto keywordIt = m_lastKeywords->constFind(keyword);
    if (keywordIt == m_lastKeywords->cend())
        return &empty;
    const KeywordEntry& entry = **keywordIt;
    m_lastPlace = entry.place;
    return fromUserDomainOnly ? &entry.user : &entry.ranked;
}

const CReportsKeywordMatches::KeywordEntry* CReportsKeywordMatches::NextInOrder(const QString& engine,
                                                                                 const QString& keyword) const
{
    // Texts of one run mostly share their data: the very same text is tried
    // before texts are compared.
    const auto identical = [](const QString& a, const QString& b) {
        return a.constData() == b.constData() && a.size() == b.size();
    };
    const auto same = [&](const QString& a, const QString& b) { return identical(a, b) || a == b; };
    // A row asks for its listings more than once (its outcome, then its
    // block): the entry found last is tried as well as the one after it.
    const KeywordEntry* const last =
        m_lastPlace >= 0 && static_cast<size_t>(m_lastPlace) < m_entries.size() ? m_entries[size_t(m_lastPlace)] : nullptr;
    const size_t place = static_cast<size_t>(m_lastPlace + 1);
    const KeywordEntry* const after = place < m_entries.size() ? m_entries[place] : nullptr;
    if (last && identical(last->keyword, keyword) && identical(last->engine, engine))
        return last;
    const bool afterFits = after && identical(after->keyword, keyword) && identical(after->engine, engine);
    if (!afterFits && last && same(last->keyword, keyword) && same(last->engine, engine))
        return last;
    if (!afterFits && (!after || !same(after->keyword, keyword) || !same(after->engine, engine)))
        return nullptr;
    const KeywordEntry* const entry = after;
    m_lastPlace = entry->place;
    // The entries and their listings lie apart in memory: the processor
    // fetches the entry three on, the listings' places of the one after next
    // (its entry fetched a step before), and of the next one (its places
    // fetched a step before) its last ranked listing, which a search's
    // outcome reads, and its first listings of the user's.
    if (place + 3 < m_entries.size()) {
        const quintptr from = reinterpret_cast<quintptr>(m_entries[place + 3]);
        for (quintptr at = from & ~quintptr(63); at < from + sizeof(KeywordEntry); at += 64)
            SummaryDetailPrefetch::Prefetch(at);
    }
    if (place + 2 < m_entries.size()) {
        const KeywordEntry* const later = m_entries[place + 2];
        SummaryDetailPrefetch::Prefetch(reinterpret_cast<quintptr>(later->user.Items().constData()));
        SummaryDetailPrefetch::Prefetch(reinterpret_cast<quintptr>(later->ranked.Items().constData()));
        if (!later->ranked.Items().isEmpty())
            SummaryDetailPrefetch::Prefetch(reinterpret_cast<quintptr>(&later->ranked.Items().last()));
    }
    if (place + 1 < m_entries.size()) {
        const KeywordEntry* const next = m_entries[place + 1];
        if (!next->ranked.Items().isEmpty())
            SummaryDetailPrefetch::PrefetchListing(next->ranked.Items().last().get());
        const KeywordMatchDictionary::MatchList& users = next->user.Items();
        for (qsizetype i = 0; i < std::min<qsizetype>(users.size(), 2); ++i)
            SummaryDetailPrefetch::PrefetchListing(users.at(i).get());
    }
    return entry;
}
