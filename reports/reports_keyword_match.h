#pragma once

#include "core/shared_texts.h"
#include "reports/listing_text_cache.h"
#include "reports/search_texts.h"

#include <QString>
#include <memory>

class CReportsKeywordMatches;

// One listing, or the status entry, of a keyword search of a Reporter run.
// The listing extraction fills it; the match collection indexes it by engine
// and keyword. Its listing text lives in the collection's cache file when the
// collection keeps one, so the text may be read or written only while the
// match has a parent.
class CReportsKeywordMatch {
public:
    double RunDate() const { return m_RunDate; }
    void SetRunDate(double value) { m_RunDate = value; }
    const QString& StatusCode() const { return *m_StatusCode; }
    void SetStatusCode(const QString& value) { m_StatusCode = SharedTexts::Of(value); }
    const QString& Engine() const { return m_search.Engine(); }
    void SetEngine(const QString& value) { m_search.SetEngine(value); }
    const QString& Keyword() const { return m_search.Keyword(); }
    void SetKeyword(const QString& value) { m_search.SetKeyword(value); }
    // The engine, keyword and detail link together, shared with the other
    // records of the search.
    const SearchTexts& SearchTextsOf() const { return m_search; }
    void SetSearchTexts(const SearchTexts& value) { m_search = value; }
    const QString& Url() const { return m_Url; }
    void SetUrl(const QString& value) { m_Url = value; }
    // Position in the result pages, sponsored listings counted.
    qint16 Position() const { return m_Position; }
    void SetPosition(qint16 value) { m_Position = value; }
    // Position with sponsored listings not counted.
    qint16 PositionExcludingSponsored() const { return m_PositionExcludingSponsored; }
    void SetPositionExcludingSponsored(qint16 value) { m_PositionExcludingSponsored = value; }
    qint16 Page() const { return m_Page; }
    void SetPage(qint16 value) { m_Page = value; }
    qint16 MatchesScanned() const { return m_MatchesScanned; }
    void SetMatchesScanned(qint16 value) { m_MatchesScanned = value; }
    // Anchor of the listing in the Detail report.
    const QString& DetailLink() const { return m_search.DetailLink(); }
    void SetDetailLink(const QString& value) { m_search.SetDetailLink(value); }
    bool IsFromUserDomain() const { return m_IsFromUserDomain; }
    void SetIsFromUserDomain(bool value) { m_IsFromUserDomain = value; }
    bool IsFromCompetitorDomain() const { return m_IsFromCompetitorDomain; }
    void SetIsFromCompetitorDomain(bool value) { m_IsFromCompetitorDomain = value; }
    bool PagesFound() const { return m_PagesFound; }
    void SetPagesFound(bool value) { m_PagesFound = value; }
    bool IsSponsoredListing() const { return m_IsSponsoredListing; }
    void SetIsSponsoredListing(bool value) { m_IsSponsoredListing = value; }

    // The listing text (HTML as the reports show it). Raises AppError 91 when
    // the match has no parent; a cache file that failed to open raises its
    // file error.
    QString SearchResult() const;
    // The listing text as the UTF-8 bytes of the cache file (SearchResult is
    // their QString::fromUtf8), valid until the cache's next read or store;
    // false while the cache is not open (then ask SearchResult).
    bool SearchResultUtf8(QByteArrayView& bytes) const;
    // SearchResultUtf8 through a cache the caller holds: when it is this
    // listing's own, the text is read without a reference to the cache taken
    // and given back for the read; any other (or none) reads as SearchResultUtf8.
    bool SearchResultUtf8In(const std::shared_ptr<ListingTextCache>& cache, QByteArrayView& bytes) const;
    void SetSearchResult(const QString& value);

    // The collection whose cache holds the text. The reference does not keep
    // the collection alive: Parent answers nullptr once the collection ended.
    void SetParent(CReportsKeywordMatches* parent);
    CReportsKeywordMatches* Parent() const;

private:
    // The collection's cache; the collection is its owner.
    std::weak_ptr<ListingTextCache> m_cache;
    double m_RunDate = 0;
    // From a small set, shared (SharedTexts).
    const QString* m_StatusCode = &SharedTexts::NoText;
    // Shared by the listings of the search.
    SearchTexts m_search;
    QString m_Url;
    qint16 m_Position = 0;
    qint16 m_PositionExcludingSponsored = 0;
    qint16 m_Page = 0;
    qint16 m_MatchesScanned = 0;
    bool m_IsFromUserDomain = false;
    bool m_IsFromCompetitorDomain = false;
    bool m_IsSponsoredListing = false;
    bool m_PagesFound = false;
    ListingTextSlot m_text;
};
