#pragma once

#include "reports/listing_text_cache.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

class CFile;
class CReportsUrlMatch;

// The URL searches of a Reporter run, in order of addition, looked up by
// engine and URL. Like the keyword matches it may keep the listing texts in a
// cache file of its own.
class CReportsUrlMatches {
public:
    using MatchList = QList<std::shared_ptr<CReportsUrlMatch>>;

    CReportsUrlMatches();
    ~CReportsUrlMatches();
    CReportsUrlMatches(const CReportsUrlMatches&) = delete;
    CReportsUrlMatches& operator=(const CReportsUrlMatches&) = delete;

    // A new match with this collection as parent, appended, for the caller to fill.
    std::shared_ptr<CReportsUrlMatch> Add();
    qint32 Count() const { return static_cast<qint32>(m_matches.size()); }
    // The matches in order of addition.
    const MatchList& NewEnum() const { return m_matches; }
    MatchList::const_iterator begin() const { return m_matches.cbegin(); }
    MatchList::const_iterator end() const { return m_matches.cend(); }

    // The first match, in order of addition, whose Engine and SpecifiedUrl
    // equal the arguments without regard to case (no trailing "/" is cut);
    // nullptr when none.
    std::shared_ptr<CReportsUrlMatch> LookupMatch(const QString& engine, const QString& url) const;

    bool IsCached() const { return m_cache->IsCached(); }
    CFile* CacheFileOject() const { return m_cache->File(); }
    void SetCacheFile(const QString& path) { m_cache->Open(path); }
    const std::shared_ptr<ListingTextCache>& TextCache() const { return m_cache; }

private:
    std::shared_ptr<ListingTextCache> m_cache;
    MatchList m_matches;
};
