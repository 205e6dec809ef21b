#include "core/file.h"
#include "platform/app_error.h"
#include "reports/listing_text_cache.h"
#include "reports/reports_keyword_match.h"
#include "reports/reports_keyword_matches.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "reports/reports_url_match.h"
#include "reports/reports_url_matches.h"
#include "tests/support/temp_home.h"

#include <QFile>
#include <map>
#include <gtest/gtest.h>

namespace {

std::shared_ptr<CReportsKeywordMatch> Match(const QString& engine, const QString& keyword, qint16 position,
                                            bool user)
{
    auto match = std::make_shared<CReportsKeywordMatch>();
    match->SetEngine(engine);
    match->SetKeyword(keyword);
    match->SetPosition(position);
    match->SetIsFromUserDomain(user);
    return match;
}

std::shared_ptr<CReportsResult> AddRow(CReportsResults& rows, const QString& engine, const QString& url,
                                       bool user = true, bool pagesFound = true)
{
    auto row = rows.Add();
    row->SetEngine(engine);
    row->SetUrl(url);
    row->SetIsFromUserDomain(user);
    row->SetPagesFound(pagesFound);
    return row;
}

} // namespace

TEST(KeywordMatchesTest, RunningKeysAcrossTheIndex)
{
    CReportsKeywordMatches matches;
    // A status entry (position 0), then a user's ranked listing, then a competitor's.
    matches.Add(Match(QStringLiteral("Alpha"), QStringLiteral("kw"), 0, false));
    matches.Add(Match(QStringLiteral("Alpha"), QStringLiteral("kw"), 3, true));
    matches.Add(Match(QStringLiteral("Alpha"), QStringLiteral("kw"), 5, false));

    EXPECT_EQ(matches.Count(), 3);
    EXPECT_EQ(matches.SearchMatchesCount(), 1);
    EXPECT_EQ(matches.Matches({}, {}, false)->Keys(), (QStringList{"1", "2", "5"}));
    EXPECT_EQ(matches.Matches("Alpha", "kw", false)->Keys(), (QStringList{"3", "6"}));
    EXPECT_EQ(matches.Matches("Alpha", "kw", true)->Keys(), (QStringList{"4"}));
    EXPECT_EQ(matches.Matches("Alpha", "kw", true)->Item("4")->Position(), 3);
    EXPECT_EQ(matches.Matches("Alpha", "kw", true)->Item("3"), nullptr);
    for (const auto& match : *matches.Matches({}, {}, false))
        EXPECT_EQ(match->Parent(), &matches);
}

TEST(KeywordMatchesTest, StatusEntryCreatesEmptyDictionariesAndOtherArgumentsGiveNothing)
{
    CReportsKeywordMatches matches;
    matches.Add(Match(QStringLiteral("Alpha"), QStringLiteral("kw"), 0, true));
    // The user's flag counts at the time of adding only.
    EXPECT_EQ(matches.SearchMatchesCount(), 1);
    ASSERT_NE(matches.Matches("Alpha", "kw", false), nullptr);
    EXPECT_EQ(matches.Matches("Alpha", "kw", false)->Count(), 0);
    EXPECT_EQ(matches.Matches("Alpha", "kw", true)->Count(), 0);
    EXPECT_EQ(matches.Matches("Alpha", {}, false), nullptr);
    EXPECT_EQ(matches.Matches("Alpha", {}, true), nullptr);
    EXPECT_EQ(matches.Matches({}, {}, true), nullptr);
    // Engines and keywords are compared exactly.
    EXPECT_EQ(matches.Matches("ALPHA", "kw", false)->Count(), 0);
}

TEST(KeywordMatchesTest, LookupsBetweenAddsSeeEveryMatchAdded)
{
    // One engine looked up again and again while matches are added to it and
    // to enough other engines that the index grows and moves its entries.
    CReportsKeywordMatches matches;
    const QString first = QStringLiteral("Engine 0");
    matches.Add(Match(first, QStringLiteral("kw"), 1, true));
    for (int e = 1; e <= 60; ++e) {
        const QString engine = QStringLiteral("Engine %1").arg(e);
        const QString keyword = QStringLiteral("kw %1").arg(e);
        ASSERT_EQ(matches.Matches(first, keyword, false)->Count(), 0) << e;
        matches.Add(Match(engine, QStringLiteral("kw"), 2, false));
        matches.Add(Match(first, keyword, 3, e % 2 == 0));
        ASSERT_EQ(matches.Matches(first, keyword, false)->Count(), 1) << e;
        ASSERT_EQ(matches.Matches(first, keyword, true)->Count(), e % 2 == 0 ? 1 : 0) << e;
        matches.Add(Match(first, QStringLiteral("kw"), static_cast<qint16>(e + 1), false));
        ASSERT_EQ(matches.Matches(first, QStringLiteral("kw"), false)->Count(), e + 1) << e;
        ASSERT_EQ(matches.Matches(engine, QStringLiteral("kw"), false)->Count(), 1) << e;
    }
    EXPECT_EQ(matches.Matches("Engine 61", "kw", false)->Count(), 0);
    EXPECT_EQ(matches.Matches(first, "kw", true)->Count(), 1);
}

TEST(KeywordMatchesTest, LookupsInAnyOrderFindTheMatchesOfTheirOwnEngineAndKeyword)
{
    // Three engines share four keywords; the entries are made interleaved, each
    // with its own positions, and a status entry without any.
    CReportsKeywordMatches matches;
    std::map<std::pair<QString, QString>, QList<qint16>> ranked;
    std::map<std::pair<QString, QString>, QList<qint16>> user;
    const auto add = [&](int e, int k, qint16 position, bool mine) {
        const QString engine = QStringLiteral("Engine %1").arg(e);
        const QString keyword = QStringLiteral("kw %1").arg(k);
        matches.Add(Match(engine, keyword, position, mine));
        ranked[{engine, keyword}];
        user[{engine, keyword}];
        if (position > 0) {
            ranked[{engine, keyword}].append(position);
            if (mine)
                user[{engine, keyword}].append(position);
        }
    };
    QList<std::pair<int, int>> made;
    for (int k = 0; k < 4; ++k) {
        for (int e = 0; e < 3; ++e) {
            made.append({e, k});
            for (int p = 0; p <= e + k; ++p)
                add(e, k, static_cast<qint16>(e * 100 + k * 10 + p), p % 2 == 1);
        }
    }

    const auto check = [&](const QList<std::pair<int, int>>& order, const char* name) {
        for (const auto& [e, k] : order) {
            // Texts of their own each time: equal to the index's, never the same text.
            const QString engine = QStringLiteral("Engine %1").arg(e);
            const QString keyword = QStringLiteral("kw %1").arg(k);
            for (const bool mine : {false, true}) {
                QList<qint16> found;
                for (const auto& match : *matches.Matches(engine, keyword, mine))
                    found.append(match->Position());
                const QList<qint16>& expected = (mine ? user : ranked)[{engine, keyword}];
                EXPECT_EQ(found, expected) << name << " " << e << "/" << k;
            }
        }
    };
    QList<std::pair<int, int>> reversed(made.crbegin(), made.crend());
    QList<std::pair<int, int>> twice;
    QList<std::pair<int, int>> skipping;
    QList<std::pair<int, int>> withUnknown;
    for (qsizetype i = 0; i < made.size(); ++i) {
        twice << made.at(i) << made.at(i);
        if (i % 3 != 1)
            skipping << made.at(i);
        withUnknown << made.at(i) << std::pair<int, int>{i % 3, 9} << std::pair<int, int>{7, made.at(i).second};
    }
    check(made, "in order");
    check(reversed, "reversed");
    check(twice, "twice");
    check(skipping, "skipping");
    check(withUnknown, "with unknown names");
    // Matches added between look-ups, to an entry met before and to a new one.
    check(QList<std::pair<int, int>>(made.cbegin(), made.cbegin() + 5), "first five");
    add(1, 0, 77, true);
    add(2, 8, 5, true);
    check(made, "after adds");
    check({{2, 8}, {0, 0}, {1, 0}, {2, 8}}, "the new entry");
}

class ListingTextTest : public TempHomeTest {};

TEST_F(ListingTextTest, CachedTextsRewriteInPlaceOnlyAtTheEnd)
{
    const QString cachePath = PathIn("cache.tmp");
    WriteFile("cache.tmp", "stale bytes");
    auto matches = std::make_unique<CReportsKeywordMatches>();
    matches->SetCacheFile(cachePath);
    ASSERT_TRUE(matches->IsCached());
    ASSERT_NE(matches->CacheFileOject(), nullptr);
    EXPECT_EQ(matches->CacheFileOject()->Length(), 0); // the old file was deleted

    auto first = Match("Alpha", "kw", 1, true);
    first->SetParent(matches.get());
    first->SetSearchResult(QStringLiteral("<b>Caf\u00e9</b>"));
    EXPECT_EQ(first->SearchResult(), QStringLiteral("<b>Caf\u00e9</b>"));
    // The last text, just read: a longer text takes its place.
    first->SetSearchResult(QStringLiteral("<b>Caf\u00e9</b> more"));
    EXPECT_EQ(matches->CacheFileOject()->Length(), QByteArray("<b>Caf\xc3\xa9</b> more").size());

    auto second = Match("Alpha", "kw", 2, false);
    second->SetParent(matches.get());
    EXPECT_EQ(second->SearchResult(), QString()); // nothing stored yet
    second->SetSearchResult(QStringLiteral("two"));
    // Not the last text any more: the new text is appended and the old bytes stay.
    const qint64 before = matches->CacheFileOject()->Length();
    first->SetSearchResult(QStringLiteral("one"));
    EXPECT_EQ(matches->CacheFileOject()->Length(), before + 3);
    EXPECT_EQ(first->SearchResult(), QStringLiteral("one"));
    EXPECT_EQ(second->SearchResult(), QStringLiteral("two"));

    matches.reset();
    EXPECT_FALSE(QFile::exists(cachePath));
    // The collection has ended: the match has no parent and no text.
    EXPECT_EQ(first->Parent(), nullptr);
    EXPECT_THROW(first->SearchResult(), AppError);
}

// Without a cache file the collection keeps the texts itself: a copy of a
// listing keeps its text when the original gets another, a listing that moves
// to another such collection takes its text along, and its parent ends with
// the collection.
TEST_F(ListingTextTest, TextsKeptInMemoryStayWithTheirListings)
{
    auto matches = std::make_unique<CReportsKeywordMatches>();
    CReportsKeywordMatches other;
    auto first = Match("Alpha", "kw", 1, true);
    first->SetParent(matches.get());
    EXPECT_EQ(first->Parent(), matches.get());
    EXPECT_TRUE(first->SearchResult().isNull());
    first->SetSearchResult(QStringLiteral("<b>one</b>"));
    CReportsKeywordMatch copy = *first;
    first->SetSearchResult(QStringLiteral("<b>two</b>"));
    EXPECT_EQ(copy.SearchResult(), QStringLiteral("<b>one</b>"));
    EXPECT_EQ(first->SearchResult(), QStringLiteral("<b>two</b>"));
    copy.SetParent(&other);
    EXPECT_EQ(copy.Parent(), &other);
    EXPECT_EQ(copy.SearchResult(), QStringLiteral("<b>one</b>"));
    matches.reset();
    EXPECT_EQ(first->Parent(), nullptr);
    EXPECT_THROW(first->SearchResult(), AppError);
    EXPECT_EQ(copy.SearchResult(), QStringLiteral("<b>one</b>"));
}

TEST_F(ListingTextTest, CachedTextsReadBackWholeInAnyOrder)
{
    // Texts of many lengths, some longer than anything read ahead and some with
    // two-byte letters, so that windows end inside texts and inside letters.
    CReportsKeywordMatches matches;
    matches.SetCacheFile(PathIn("cache.tmp"));
    QList<std::shared_ptr<CReportsKeywordMatch>> stored;
    QStringList texts;
    for (int i = 0; i < 400; ++i) {
        const int length = i % 97 == 0 ? 70000 + i : (i * 37) % 3000;
        QString text(length, QLatin1Char('a' + i % 26));
        if (i % 3 == 0 && length > 0)
            text[length / 2] = QChar(0xE9);
        auto match = Match("Alpha", "kw", static_cast<qint16>(i + 1), false);
        match->SetParent(&matches);
        match->SetSearchResult(text);
        stored.append(match);
        texts.append(text);
    }
    QList<int> forward, backward, strided, skipping;
    for (int i = 0; i < stored.size(); ++i) {
        forward.append(i);
        backward.prepend(i);
        if (i % 10 < 3)
            skipping.append(i);
    }
    for (int start = 0; start < 7; ++start)
        for (int i = start; i < stored.size(); i += 7)
            strided.append(i);
    const QList<QPair<const char*, QList<int>>> orders = {
        {"forward", forward}, {"backward", backward}, {"strided", strided}, {"first of each ten", skipping}};
    for (const auto& [name, order] : orders)
        for (const int i : order)
            ASSERT_EQ(stored[i]->SearchResult(), texts[i]) << name << " text " << i;
    // Read as the bytes the cache holds: the same texts, in every order.
    for (const auto& [name, order] : orders) {
        for (const int i : order) {
            QByteArrayView bytes;
            ASSERT_TRUE(stored[i]->SearchResultUtf8(bytes));
            ASSERT_EQ(bytes.toByteArray(), texts[i].toUtf8()) << name << " bytes of text " << i;
        }
    }
    // Through the cache held by the reader: its own collection's, another's, or none.
    CReportsKeywordMatches other;
    other.SetCacheFile(PathIn("other.tmp"));
    for (const std::shared_ptr<ListingTextCache>& cache : {matches.TextCache(), other.TextCache(),
                                                           std::shared_ptr<ListingTextCache>()}) {
        for (const int i : strided) {
            QByteArrayView bytes;
            ASSERT_TRUE(stored[i]->SearchResultUtf8In(cache, bytes));
            ASSERT_EQ(bytes.toByteArray(), texts[i].toUtf8()) << "held bytes of text " << i;
        }
    }
}

TEST_F(ListingTextTest, UsersListingsReadBackAloneOrAmongTheOthers)
{
    // The user's ranked listings get a second copy, gathered in blocks; every
    // way of reading must give the texts as stored. Lengths put block ends and
    // read-ahead ends inside texts and inside two- and four-byte letters, and
    // a few texts are longer than a block.
    const int block = int(ListingTextCache::KeptBlockSize);
    CReportsKeywordMatches matches;
    matches.SetCacheFile(PathIn("cache.tmp"));
    QList<std::shared_ptr<CReportsKeywordMatch>> stored;
    QStringList texts;
    QList<int> users;
    const auto store = [&](int i, const QString& text) {
        stored[i]->SetSearchResult(text);
        texts[i] = text;
    };
    for (int i = 0; i < 500; ++i) {
        const bool user = i % 3 != 1;
        int length = (i * 53) % 4000;
        if (i % 101 == 7)
            length = block + i % 3 - 1; // one byte short of a block, a block, one byte over
        QString text(length, QLatin1Char('a' + i % 26));
        if (length > 4) {
            text[length - 2] = QChar(0xE9);
            text.replace(length / 3, 2, QString::fromUcs4(U"\U0001F600", 1));
        }
        auto match = Match("Alpha", "kw", static_cast<qint16>(i % 7 == 0 ? 0 : i + 1), user);
        match->SetParent(&matches);
        stored.append(match);
        texts.append(QString());
        store(i, text);
        if (user && i % 7 != 0)
            users.append(i);
        // A suffix added to the text just stored, as the extraction does.
        if (i % 11 == 0)
            store(i, stored[i]->SearchResult() + QStringLiteral("</td>\u00e9"));
        // An earlier text stored again, sometimes no longer the user's.
        if (i % 37 == 36) {
            stored[i - 5]->SetIsFromUserDomain(i % 2 == 0);
            store(i - 5, texts[i - 5] + QStringLiteral("!"));
        }
    }
    QList<int> all, backward, strided;
    for (int i = 0; i < stored.size(); ++i) {
        all.append(i);
        backward.prepend(i);
    }
    for (int start = 0; start < 5; ++start)
        for (int i = start; i < stored.size(); i += 5)
            strided.append(i);
    QList<int> usersBackward(users.rbegin(), users.rend());
    const QList<QPair<const char*, QList<int>>> orders = {{"the user's", users},
                                                          {"all", all},
                                                          {"the user's backward", usersBackward},
                                                          {"backward", backward},
                                                          {"strided", strided},
                                                          {"the user's again", users}};
    for (const auto& [name, order] : orders)
        for (const int i : order)
            ASSERT_EQ(stored[i]->SearchResult(), texts[i]) << name << " text " << i;
    // Read as the bytes the cache holds, from the kept copies or among the
    // others, and mixed with reads of texts.
    for (const auto& [name, order] : orders) {
        for (const int i : order) {
            QByteArrayView bytes;
            ASSERT_TRUE(stored[i]->SearchResultUtf8(bytes));
            ASSERT_EQ(bytes.toByteArray(), texts[i].toUtf8()) << name << " bytes of text " << i;
            if (i % 4 == 0) {
                const qsizetype other = (i * 7) % stored.size();
                ASSERT_EQ(stored[other]->SearchResult(), texts[other]) << name << " text " << other;
            }
        }
    }

    // The user's text stored last can still be added to in place, and nothing
    // else changes.
    auto tail = Match("Alpha", "kw", 600, true);
    tail->SetParent(&matches);
    stored.append(tail);
    texts.append(QString());
    store(stored.size() - 1, QStringLiteral("tail \u00e9"));
    const qint64 before = matches.CacheFileOject()->Length();
    store(stored.size() - 1, tail->SearchResult() + QStringLiteral("ok"));
    EXPECT_EQ(matches.CacheFileOject()->Length(), before + 2);
    for (int i = 0; i < stored.size(); ++i)
        ASSERT_EQ(stored[i]->SearchResult(), texts[i]) << "at last, text " << i;
}

TEST_F(ListingTextTest, UncachedTextsStayInTheMatchAndNeedAParent)
{
    CReportsUrlMatches urls;
    auto match = urls.Add();
    EXPECT_FALSE(urls.IsCached());
    EXPECT_EQ(urls.CacheFileOject(), nullptr);
    match->SetSearchResult(QStringLiteral("listing"));
    EXPECT_EQ(match->SearchResult(), QStringLiteral("listing"));
    CReportsKeywordMatches keywordMatches;
    auto listing = Match("Alpha", "kw", 1, true);
    listing->SetParent(&keywordMatches);
    listing->SetSearchResult(QStringLiteral("held"));
    QByteArrayView bytes;
    EXPECT_FALSE(listing->SearchResultUtf8(bytes)) << "no cache file: the text is in the match";
    EXPECT_EQ(listing->SearchResult(), QStringLiteral("held"));

    CReportsUrlMatch orphan;
    try {
        orphan.SetSearchResult(QStringLiteral("x"));
        FAIL() << "a match without a parent took a text";
    } catch (const AppError& error) {
        EXPECT_EQ(error.Number(), 91);
    }
}

TEST(UrlMatchesTest, LookupIgnoresCaseButNotATrailingSlash)
{
    CReportsUrlMatches urls;
    auto a = urls.Add();
    a->SetEngine("Alpha");
    a->SetSpecifiedUrl("http://example.com/page");
    auto b = urls.Add();
    b->SetEngine("Alpha");
    b->SetSpecifiedUrl("HTTP://EXAMPLE.COM/PAGE");
    EXPECT_EQ(urls.LookupMatch("ALPHA", "http://Example.com/page"), a);
    EXPECT_EQ(urls.LookupMatch("Alpha", "http://example.com/page/"), nullptr);
    EXPECT_EQ(urls.LookupMatch("Beta", "http://example.com/page"), nullptr);
    EXPECT_EQ(urls.Count(), 2);
}

TEST(ReportsResultTest, NewRowAndIndexChecks)
{
    CReportsResult row;
    EXPECT_EQ(row.Position(0), 0);
    EXPECT_EQ(row.Position(1), 0);
    EXPECT_TRUE(row.LastPosition(1).isEmpty());
    EXPECT_FALSE(row.PagesFound());
    row.SetPosition(1, -2);
    row.SetChange(0, QStringLiteral("+3"));
    EXPECT_EQ(row.Position(1), -2);
    EXPECT_EQ(row.Change(0), QStringLiteral("+3"));
    for (const int bad : {-1, 2}) {
        EXPECT_THROW(row.Position(bad), AppError);
        EXPECT_THROW(row.SetLastPosition(bad, {}), AppError);
        EXPECT_THROW(row.Change(bad), AppError);
    }
}

// The records of one search share its engine, keyword and detail link; a
// change through one record (the pairing takes a detail link over into a
// previous row) changes that record alone.
TEST(ReportsResultTest, RecordsOfASearchShareItsTextsUntilOneChangesThem)
{
    auto match = std::make_shared<CReportsKeywordMatch>();
    match->SetEngine(QStringLiteral("Alpha"));
    match->SetKeyword(QStringLiteral("blue widgets"));
    match->SetDetailLink(QStringLiteral("detail.htm#KEY1"));
    CReportsResult first;
    CReportsResult second;
    first.SetSearchTexts(match->SearchTextsOf());
    second.SetSearchTexts(match->SearchTextsOf());
    second.SetDetailLink(QStringLiteral("detail.htm#KEY2"));
    first.SetKeyword(QStringLiteral("red widgets"));
    EXPECT_EQ(match->Keyword(), QStringLiteral("blue widgets"));
    EXPECT_EQ(match->DetailLink(), QStringLiteral("detail.htm#KEY1"));
    EXPECT_EQ(first.Engine(), QStringLiteral("Alpha"));
    EXPECT_EQ(first.Keyword(), QStringLiteral("red widgets"));
    EXPECT_EQ(first.DetailLink(), QStringLiteral("detail.htm#KEY1"));
    EXPECT_EQ(second.Keyword(), QStringLiteral("blue widgets"));
    EXPECT_EQ(second.DetailLink(), QStringLiteral("detail.htm#KEY2"));
    EXPECT_TRUE(CReportsResult().Engine().isEmpty());
}

// The last URL and the date of the keyword's earlier standing, which few rows
// take: a copy of a row holds its own, and one set back to nothing reads so.
TEST(ReportsResultTest, ACopyOfARowKeepsItsOwnLastUrlAndEarlierStandingDate)
{
    CReportsResult row;
    EXPECT_TRUE(row.LastUrl().isEmpty());
    EXPECT_EQ(row.KeywordBeforeRunDate(), 0);
    row.SetLastUrl(QStringLiteral("http://www.example.com/old.html"));
    row.SetKeywordBeforeRunDate(46000.5);
    CReportsResult copy = row;
    copy.SetLastUrl(QStringLiteral("http://www.example.com/new.html"));
    CReportsResult assigned;
    assigned = row;
    assigned.SetKeywordBeforeRunDate(0);
    EXPECT_EQ(row.LastUrl(), QStringLiteral("http://www.example.com/old.html"));
    EXPECT_EQ(row.KeywordBeforeRunDate(), 46000.5);
    EXPECT_EQ(copy.LastUrl(), QStringLiteral("http://www.example.com/new.html"));
    EXPECT_EQ(copy.KeywordBeforeRunDate(), 46000.5);
    EXPECT_EQ(assigned.LastUrl(), QStringLiteral("http://www.example.com/old.html"));
    EXPECT_EQ(assigned.KeywordBeforeRunDate(), 0);
    row.SetLastUrl(QString());
    EXPECT_TRUE(row.LastUrl().isEmpty());
    EXPECT_EQ(copy.LastUrl(), QStringLiteral("http://www.example.com/new.html"));
}

TEST(ReportsResultsTest, MatchesEnginesAndUrls)
{
    CReportsResults rows;
    EXPECT_EQ(rows.Count(), 0);
    EXPECT_THROW(rows.Item(1), AppError);
    // Both arguments empty: the live collection itself.
    auto live = rows.Matches({}, {});
    auto first = AddRow(rows, "Alpha", "http://a.com/page/");
    AddRow(rows, "beta", "http://A.COM/PAGE");
    AddRow(rows, "ALPHA", "http://b.com/");
    AddRow(rows, "Alpha", "http://c.com/", true, false);  // no pages found
    AddRow(rows, "Alpha", "http://0.com/", false, true);  // a competitor's
    AddRow(rows, "Alpha", "http://d.com//");
    EXPECT_EQ(live->size(), 6);
    EXPECT_EQ(rows.Item(1), first);

    EXPECT_EQ(rows.Engines(), (QStringList{"Alpha", "beta"}));
    // One "/" cut, first spelling kept, no pages found and competitors left out, sorted.
    EXPECT_EQ(rows.Urls(), (QStringList{"http://a.com/page", "http://b.com", "http://d.com/"}));

    EXPECT_EQ(rows.Matches("alpha", {})->size(), 5);
    EXPECT_EQ(rows.Matches({}, "http://a.com/page")->size(), 2);
    EXPECT_EQ(rows.Matches("BETA", "http://a.com/page")->size(), 1);
    // A URL argument ending in "/" meets only rows whose URL ends in "//".
    const auto slashed = rows.Matches({}, "http://d.com/");
    ASSERT_EQ(slashed->size(), 1);
    EXPECT_EQ(slashed->at(0)->Url(), QStringLiteral("http://d.com//"));
    EXPECT_TRUE(rows.Matches({}, "http://b.com/")->isEmpty());
}

TEST(ReportsResultsTest, UrlsGiveEveryRowThePageItsUrlIs)
{
    // Each row, in order, with the page it belongs to (a place in the
    // sorted pages, -1 for none): rows that are no page of their own still
    // belong to the page their URL is, before or after the row that makes it
    // a page; one "/" is cut, letter case is ignored.
    const struct {
        const char* url;
        bool user;
        bool pagesFound;
        qint32 page;
    } cases[] = {
        {"http://z.com/last", false, true, 3},  // a rival's row before the page's first
        {"http://c.com/", true, false, 2},      // no pages found, before the page's first
        {"http://Z.com/LAST/", true, true, 3},  // the first spelling of the page
        {"http://c.com", true, true, 2},
        {"http://a.com//", true, true, 1},      // one "/" cut: "http://a.com/"
        {"http://a.com", true, true, 0},        // another page than "http://a.com/"
        {"http://A.COM/", false, false, 0},
        {"http://only-rivals.com/", false, true, -1},
        {"", true, false, -1},
        {"http://z.com/last", true, true, 3},
        {"http://C.COM/", true, true, 2},
    };
    CReportsResults rows;
    for (const auto& c : cases)
        AddRow(rows, "Alpha", QString::fromLatin1(c.url), c.user, c.pagesFound);
    std::vector<qint32> classOfRow;
    std::vector<qint32> pageOfClass;
    const QStringList pages = rows.Urls(
        [&classOfRow](qsizetype place, qint32 number) {
            EXPECT_EQ(place, static_cast<qsizetype>(classOfRow.size()));
            classOfRow.push_back(number);
        },
        pageOfClass);
    EXPECT_EQ(pages, (QStringList{"http://a.com", "http://a.com/", "http://c.com", "http://Z.com/LAST"}));
    EXPECT_EQ(rows.Urls(), pages);
    ASSERT_EQ(classOfRow.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_LT(static_cast<size_t>(classOfRow[i]), pageOfClass.size()) << i;
        EXPECT_EQ(pageOfClass[static_cast<size_t>(classOfRow[i])], cases[i].page) << i << ' ' << cases[i].url;
    }
}
