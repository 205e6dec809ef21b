#pragma once

#include "reports/keyword_match_dictionary.h"
#include "reports/listing_text_cache.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class CFile;
class CReportsKeywordMatch;

// The listings and status entries of the keyword searches of a Reporter run,
// indexed by engine and keyword:
//   all matches in order of addition (the dictionary Matches("", "", false)),
//   and per engine and keyword the matches with a position above 0, and of
//   those the ones from the user's domain.
// Every dictionary key is a running number of the collection ("1", "2", ...),
// one per entry, so one Add takes one, two or three keys.
//
// Engines and keywords are compared exactly. The collection may keep the
// listing texts of its matches in a cache file (CacheFile), which is deleted
// when the collection ends.
class CReportsKeywordMatches {
public:
    CReportsKeywordMatches();
    ~CReportsKeywordMatches();
    CReportsKeywordMatches(const CReportsKeywordMatches&) = delete;
    CReportsKeywordMatches& operator=(const CReportsKeywordMatches&) = delete;

    // Gives the match its parent, counts it in SearchMatchesCount when it is
    // from the user's domain at this moment, and enters it into the index.
    void Add(const std::shared_ptr<CReportsKeywordMatch>& match);
    // The matches of one search are added one after another: once they are,
    // the lists of its engine and keyword give back the room kept for more.
    void SettleLastSearch();
    // Number of matches added.
    qint32 Count() const { return m_all.Count(); }
    // Matches added while their IsFromUserDomain was true.
    qint32 SearchMatchesCount() const { return m_SearchMatchesCount; }

    // engine and keyword given: the matches of that engine and keyword with a
    // position above 0 (fromUserDomainOnly: only the user's); both empty and
    // fromUserDomainOnly false: all matches; anything else: nullptr. An engine
    // or keyword that was never added gives an empty dictionary. The
    // dictionaries are the index's own and live as long as the collection.
    const KeywordMatchDictionary* Matches(const QString& engine, const QString& keyword,
                                          bool fromUserDomainOnly) const;

    bool IsCached() const { return m_cache->IsCached(); }
    CFile* CacheFileOject() const { return m_cache->File(); }
    // Names and opens the cache file (set it once, before the first text is stored).
    void SetCacheFile(const QString& path) { m_cache->Open(path); }

    // The cache of the listing texts (the matches hold a weak reference to it).
    const std::shared_ptr<ListingTextCache>& TextCache() const { return m_cache; }

private:
    struct KeywordEntry {
        KeywordMatchDictionary ranked; // key "4"
        KeywordMatchDictionary user;   // key "3"
        // The entry's engine and keyword (the index's own key texts) and its
        // place in m_entries.
        QString engine;
        QString keyword;
        qsizetype place = 0;
    };

    qint32 NextKey();

    std::shared_ptr<ListingTextCache> m_cache;
    KeywordMatchDictionary m_all;                               // key "1"
    // Entries are held by pointer so that the dictionaries handed out stay put.
    QHash<QString, QHash<QString, std::shared_ptr<KeywordEntry>>> m_byEngine; // key "2"
    qint32 m_SearchMatchesCount = 0;
    qint32 m_keyCounter = 0;
    // The engine looked up last and its keywords: a report asks for one
    // engine's keywords one after another. Add forgets it (the index may move).
    mutable QString m_lastEngine;
    mutable const QHash<QString, std::shared_ptr<KeywordEntry>>* m_lastKeywords = nullptr;
    // The entries in the order they were made, and the place of the one found
    // last: a report's pass over the searches mostly asks for them in this
    // order, so the entry after the last one is tried before the index.
    std::vector<const KeywordEntry*> m_entries;
    // The entry a match was last added to.
    KeywordEntry* m_lastAdded = nullptr;
    mutable qsizetype m_lastPlace = -1;

    const KeywordEntry* NextInOrder(const QString& engine, const QString& keyword) const;
};
