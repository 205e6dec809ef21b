/*
 * Makes up search rankings by hashing instead of storing them: the same query, index and day give
 * the same listings in every process. Rank() is the centre: it normalises the query, scores the
 * pages of the demo sites with Hash() and returns the lowest scores first. PositionsOf() reads its
 * places off that same list, so the positions it reports agree with the listings. Nothing that one
 * call computes is kept for the next, so calls may come in any order.
 */
#include "demo_rankings.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace DemoRankings {

namespace {

// FNV-1a over the UTF-8 bytes: the same numbers in every process and build.
quint32 Hash(const QString& text)
{
    quint32 value = 2166136261u;
    for (const char c : text.toUtf8()) {
        // Through quint8 first: char may be signed, and a byte such as 0xC3 would then widen to
        // 0xFFFFFFC3 and flip the upper 24 bits too.
        value ^= static_cast<quint8>(c);
        value *= 16777619u;
    }
    return value;
}

QString Normalised(const QString& query)
{
    return query.simplified().toLower();
}

// The sites of the demo web: the demo domain, its competitor and 79 others.
const QStringList& Sites()
{
    static const QStringList sites = [] {
        QStringList list{DemoDomain(), CompetitorDomain()};
        const char* const first[] = {"blue", "bright", "clever", "daily", "handy", "north", "prime", "quick", "urban"};
        const char* const second[] = {"cogs", "depot", "forge", "hub", "lab", "mart", "parts", "shop", "works"};
        for (const char* a : first) {
            for (const char* b : second)
                list << QStringLiteral("%1%2.test").arg(QLatin1String(a), QLatin1String(b));
        }
        return list;
    }();
    return sites;
}

// Makes the file name of a page: "Blue  Widgets" gives "blue-widgets", while a query with any
// other character gives "topic-" and its hash as eight hex digits, zeros in front, so that the URL
// stays plain ASCII.
QString Slug(const QString& query)
{
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9 ]+$"));
    const QString text = Normalised(query);
    if (plain.match(text).hasMatch())
        return QString(text).replace(QLatin1Char(' '), QLatin1Char('-'));
    return QStringLiteral("topic-%1").arg(Hash(text), 8, 16, QLatin1Char('0'));
}

QString SiteName(const QString& site)
{
    QString name = site.section(QLatin1Char('.'), 0, 0);
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

bool FindsNothing(const QString& query)
{
    // A whole word counts, so "nothingness" still finds pages. The blank query needs its own test,
    // since splitting an empty text gives one empty word.
    return Normalised(query).split(QLatin1Char(' ')).contains(QStringLiteral("nothing")) ||
           Normalised(query).isEmpty();
}

} // namespace

QString DemoDomain()
{
    return QStringLiteral("widgetworks.test");
}

QString CompetitorDomain()
{
    return QStringLiteral("gadgetgarage.test");
}

QList<Listing> Rank(const QString& query, int index, const QDate& day)
{
    if (FindsNothing(query))
        return {};
    const QString text = Normalised(query);
    if (text.startsWith(QLatin1String("site:"))) {
        // The pages the engine holds of one site, in the order of the site.
        QString domain = text.mid(5).remove(QLatin1Char('"')).trimmed();
        if (domain.startsWith(QLatin1String("www.")))
            domain.remove(0, 4);
        if (!Sites().contains(domain))
            return {};
        QList<Listing> pages;
        for (const char* page : {"", "products.html", "about.html", "blue-widgets.html", "widget-repair.html",
                                 "contact.html"}) {
            const QString url = QStringLiteral("http://www.%1/%2").arg(domain, QLatin1String(page));
            pages.append({url, SiteName(domain), QStringLiteral("A page of %1.").arg(SiteName(domain))});
        }
        return pages;
    }
    const QString slug = Slug(query);
    struct Scored {
        quint32 score;
        Listing listing;
    };
    QList<Scored> scored;
    for (const QString& site : Sites()) {
        // With the index in the key, the two engines rank differently. The test for absence below
        // hashes the query without it, so the demo domain is missing from both engines at once.
        const QString key = text + QLatin1Char('|') + site + QLatin1Char('|') + QString::number(index);
        // The demo domain is missing from one query in four and ranks well where it is.
        int boost = 0;
        if (site == DemoDomain()) {
            if (Hash(text + QStringLiteral("|absent")) % 4 == 0)
                continue;
            boost = 350;
        } else if (site == CompetitorDomain()) {
            boost = 200;
        }
        const int pages = Hash(key + QStringLiteral("|pages")) % 3 == 0 ? 2 : 1;
        for (int page = 1; page <= pages; ++page) {
            const QString pageKey = key + QLatin1Char('|') + QString::number(page);
            const quint32 base = Hash(pageKey) % 1000 + static_cast<quint32>(page - 1) * 150;
            const quint32 drift = Hash(pageKey + QLatin1Char('|') + QString::number(day.toJulianDay())) % 120;
            // The lowest score ranks first, so a boost is taken off. The 1000 keeps the unsigned
            // sum from wrapping below zero: the least score is 0 + 0 + 1000 - 350 = 650.
            const quint32 score = base + drift + 1000 - static_cast<quint32>(boost);
            Listing listing;
            listing.url = page == 1 ? QStringLiteral("http://www.%1/%2.html").arg(site, slug)
                                    : QStringLiteral("http://www.%1/guides/%2.html").arg(site, slug);
            listing.title = QStringLiteral("%1 - %2").arg(query.simplified(), SiteName(site));
            listing.description =
                QStringLiteral("%1 explains %2: prices, reviews and advice.").arg(SiteName(site), query.simplified());
            scored.append({score, listing});
        }
    }
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
        // Equal scores fall back on the URL, which differs from page to page, so that no two
        // listings are left without an order.
        return a.score != b.score ? a.score < b.score : a.listing.url < b.listing.url;
    });
    QList<Listing> result;
    for (const Scored& entry : scored) {
        if (result.size() == MaxListings)
            break;
        result.append(entry.listing);
    }
    return result;
}

QList<Listing> Sponsored(const QString& query)
{
    if (FindsNothing(query))
        return {};
    const QString name = query.simplified();
    return {{QStringLiteral("http://ads.test/click?to=buy-%1").arg(Hash(Normalised(query))),
             QStringLiteral("Buy %1 today").arg(name), QStringLiteral("Sponsored: the best deals on %1.").arg(name)},
            {QStringLiteral("http://www.cheapstuff.test/"), QStringLiteral("Cheap %1").arg(name),
             QStringLiteral("Sponsored: %1 at half the price.").arg(name)}};
}

QList<int> PositionsOf(const QString& domain, const QString& query, int index, const QDate& day)
{
    QList<int> positions;
    const QList<Listing> listings = Rank(query, index, day);
    const QString marker = QStringLiteral("://www.") + domain + QLatin1Char('/');
    for (qsizetype i = 0; i < listings.size(); ++i) {
        if (listings.at(i).url.contains(marker))
            positions << static_cast<int>(i + 1);
    }
    return positions;
}

} // namespace DemoRankings
