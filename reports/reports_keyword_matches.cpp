#include "reports/reports_keyword_matches.h"

#include "reports/reports_keyword_match.h"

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
    if (!entry)
        entry = std::make_shared<KeywordEntry>();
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
    return fromUserDomainOnly ? &entry.user : &entry.ranked;
}
