#pragma once

#include <QDate>
#include <QList>
#include <QString>

// The rankings of the demo engine: made up, stable, varied and reproducible.
//
// Every query has its own order of the demo sites, computed from the query,
// the index (1 or 2: two engines that rank differently) and the day. A site's
// place comes from a score fixed by the query and the site, plus a small part
// that changes from one day to the next, so that rankings drift a little.
// A site holds one or two pages for a query; the engine serves at most
// MaxListings listings. A query holding the word "nothing" finds nothing;
// "site:<domain>" finds the pages the engine holds of a demo site.
namespace DemoRankings {

inline constexpr int MaxListings = 50;
inline constexpr int ListingsPerPage = 10;

// The domain that the demo mission checks and its competitor.
QString DemoDomain();
QString CompetitorDomain();

struct Listing {
    QString url;
    QString title;
    QString description;
};

// The organic listings for the query, best first (at most MaxListings).
QList<Listing> Rank(const QString& query, int index, const QDate& day);

// The sponsored listings shown above the organic ones (none for no results).
QList<Listing> Sponsored(const QString& query);

// The 1-based positions of the domain's pages among Rank()'s listings (empty
// when it is not found).
QList<int> PositionsOf(const QString& domain, const QString& query, int index, const QDate& day);

} // namespace DemoRankings
