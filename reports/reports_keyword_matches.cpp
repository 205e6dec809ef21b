#include "reports/reports_keyword_matches.h"

#include "reports/reports_keyword_match.h"
#include "reports/summary_detail_prefetch.h"

CReportsKeywordMatches::CReportsKeywordMatches() : m_cache(std::make_shared<ListingTextCache>()) {}

CReportsKeywordMatches::~CReportsKeywordMatches() = default;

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
    if (match->Position() > 0) {
        entry->ranked.Add(NextKey(), match);
        if (match->IsFromUserDomain())
            entry->user.Add(NextKey(), match);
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
    const auto same = [](const QString& a, const QString& b) {
        return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
    };
    // A row asks for its listings more than once (its outcome, then its
    // block): the entry found last is tried before the one after it.
    if (m_lastPlace >= 0 && static_cast<size_t>(m_lastPlace) < m_entries.size()) {
        const KeywordEntry* const last = m_entries[static_cast<size_t>(m_lastPlace)];
        if (same(last->keyword, keyword) && same(last->engine, engine))
            return last;
    }
    const size_t place = static_cast<size_t>(m_lastPlace + 1);
    if (place >= m_entries.size())
        return nullptr;
    const KeywordEntry* const entry = m_entries[place];
    if (!same(entry->keyword, keyword) || !same(entry->engine, engine))
        return nullptr;
    m_lastPlace = entry->place;
    // The entries lie apart in memory: the processor fetches the one after
    // next, and the listings' places of the next one (fetched a step before).
    if (place + 2 < m_entries.size()) {
        const quintptr from = reinterpret_cast<quintptr>(m_entries[place + 2]);
        for (quintptr at = from & ~quintptr(63); at < from + sizeof(KeywordEntry); at += 64)
            SummaryDetailPrefetch::Prefetch(at);
    }
    if (place + 1 < m_entries.size()) {
        const KeywordEntry* const after = m_entries[place + 1];
        SummaryDetailPrefetch::Prefetch(reinterpret_cast<quintptr>(after->user.Items().constData()));
        SummaryDetailPrefetch::Prefetch(reinterpret_cast<quintptr>(after->ranked.Items().constData()));
    }
    return entry;
}
