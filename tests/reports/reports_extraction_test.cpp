// The extraction step: keyword searches into keyword matches (positions,
// sponsored and excluded records, listing texts, statuses, the top-position
// store) and URL searches into URL matches.
#include "services/global_stores.h"
#include "core/data_store.h"
#include "services/cached_engine_value.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/config_store.h"
#include "services/mission_data.h"
#include "reports/keyword_match_dictionary.h"
#include "reports/reports.h"
#include "reports/reports_keyword_match.h"
#include "reports/reports_keyword_matches.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "reports/reports_url_match.h"
#include "reports/reports_url_matches.h"
#include "platform/common_procs.h"
#include "services/date_helpers.h"
#include "platform/ole_date.h"
#include "tests/support/report_run_test.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The blank in the name matters. Setting keys, folder names and anchors use "TestEngine", while
// the top-position store and the reports use the name as it stands here.
const QString Engine = QStringLiteral("Test Engine");

// Each test saves result pages for one or more searches, runs the extraction step over them and
// checks what comes out. SetUp() defines one engine whose markers fit the pages that Page() and
// Item() build, so a test that changes a marker has to change the markup with it, or the reverse.
class ExtractionStepTest : public ReportRunTest {
protected:
    void SetUp() override
    {
        // The base class goes first because the lines below change the mission and the form that
        // it provides.
        ReportRunTest::SetUp();
        Mission().PickedEngines = {Engine};
        // An empty engine name makes Define() store the setting under its bare name, so this one
        // and the next hold for all engines.
        Define(QString(), QStringLiteral("EngineList@Opal400"), QStringLiteral("Alpha Search,Test Engine"));
        Define(QString(), QStringLiteral("StripHTMLExcludedTags"), QStringLiteral("<A>\r\nB"));
        Define(Engine, QStringLiteral("OutputBeginString"), QStringLiteral("<!--results-->"));
        Define(Engine, QStringLiteral("OutputEndString"), QStringLiteral("<!--/results-->"));
        Define(Engine, QStringLiteral("RecordBegin"), QStringLiteral("<li"));
        Define(Engine, QStringLiteral("RecordEnd"), QStringLiteral("</li>"));
        // A record with this class is dropped and takes no position, while one with class "ad" is
        // kept, counted and flagged as sponsored.
        Define(Engine, QStringLiteral("ExcludeRecordString"), QStringLiteral("class=\"skip\""));
        Define(Engine, QStringLiteral("SponsoredListing"), QStringLiteral("class=\"ad\""));
        // The text occurs in no record, so no sponsored listing is dropped on its account.
        Define(Engine, QStringLiteral("SponsoredExcludeRecordString"), QStringLiteral("no record holds this"));
        Define(Engine, QStringLiteral("NoMatchesFound"), QStringLiteral("No results for"));
        // The engine's page length. It also turns up as the page number of a "not found" entry,
        // which is why the status test expects 4 there.
        Define(Engine, QStringLiteral("RecordsReturned"), QStringLiteral("4"));
        Define(Engine, QStringLiteral("MainPage"), QStringLiteral("http://test.test/"));
        m_form.DomainText = QStringLiteral("www.example.com");
        m_form.CompetitorText = QStringLiteral("competitor.test");
    }

    // Stores one engine setting. For an engine the key is "TestEngine" plus the setting name,
    // whatever name is passed in. The cached engine values are cleared after each change because
    // several tests redefine a marker between two runs, and the second run must read the new
    // value.
    static void Define(const QString& engine, const QString& setting, const QString& value)
    {
        const QString key = engine.isEmpty() ? setting : QStringLiteral("TestEngine") + setting;
        GlobalModule::EngineConfig().Set(key, value);
        URLModule::ClearCachedEngineValues();
    }

    // Builds a result page with the records between the begin and end markers of SetUp(). The text
    // in "more" stands before the begin marker, so it is outside the part that is searched for
    // records; the no-results sentence goes there.
    static QByteArray Page(const QStringList& records, const QString& more = {})
    {
        return (QStringLiteral("<html><body>") + more + QStringLiteral("<!--results--><ol>") + records.join(QString()) +
                QStringLiteral("</ol><!--/results--></body></html>"))
            .toUtf8();
    }

    // Builds one record; the title appears twice, as the link text and in the words after it. The
    // three values go in with a single arg() call on purpose: chained calls would take the "%20"
    // of an address such as "C%20200" for a place marker and replace it.
    static QString Item(const QString& cls, const QString& url, const QString& title)
    {
        return QStringLiteral("<li class=\"%1\"><a href=\"%2\">%3</a> about %3</li>").arg(cls, url, title);
    }

    // Runs the extraction step and returns the keyword matches of the run.
    QList<std::shared_ptr<CReportsKeywordMatch>> Extract()
    {
        // Each call starts from a new CReports and destroys that of the run before. It stays in
        // the fixture so that a test can go on to the summary report or the URL matches. The
        // checks below are EXPECT because gtest's ASSERT can't be used in a function that returns
        // a value.
        m_reports = std::make_unique<CReports>();
        EXPECT_TRUE(m_reports->Init(&m_form));
        EXPECT_TRUE(m_reports->CreateSummaryDetailReports());
        // Empty filters give the matches of all engines and keywords.
        return m_reports->KeywordMatches()->Matches(QString(), QString(), false)->Items();
    }

    // Reads a field of the top-position store from the file on disk, with a fresh store for each
    // call, so it sees what the run has written and not what is in memory. The field is the
    // listing's address followed by "/\TopPos" or "/\TopPosDate". An absent field gives
    // "<missing>", which can't be mistaken for an empty value.
    QString UrlFound(const QString& field)
    {
        CDataStore store;
        store.SetFileName(AppIdentity::Instance().UserDataFile(QStringLiteral("URLFound.dat")));
        store.Load(false);
        return store.GetValue(Engine, field, QStringLiteral("<missing>"));
    }

    // Reports of the latest Extract() call; null until the first one.
    std::unique_ptr<CReports> m_reports;
};

// Two pages with six records cover the kinds of listing side by side: foreign, excluded,
// competitor, sponsored and the user's own.
TEST_F(ExtractionStepTest, PositionsSponsoredAndExcludedListings)
{
    const auto search = AddSearch(Engine, QStringLiteral("blue widgets"), 1, 1);
    SaveResultPages(*search,
                    {Page({Item(QStringLiteral("r"), QStringLiteral("http://other.test/1"), QStringLiteral("One")),
                           Item(QStringLiteral("skip"), QStringLiteral("http://skip.test/"), QStringLiteral("Skip")),
                           Item(QStringLiteral("r"), QStringLiteral("http://www.competitor.test/2"), QStringLiteral("Two")),
                           Item(QStringLiteral("ad"), QStringLiteral("http://www.example.com/ad"), QStringLiteral("Ad"))}),
                     Page({Item(QStringLiteral("r"), QStringLiteral("http://example.com"), QStringLiteral("Home")),
                           Item(QStringLiteral("r"), QStringLiteral("http://www.example.com/x"), QStringLiteral("X"))})});
    const auto matches = Extract();
    // Six records less the one with class "skip".
    ASSERT_EQ(matches.size(), 5);

    // One row for each expected listing. "excluding" is the position with sponsored listings left
    // out of the count, and it is 0 for a sponsored listing itself.
    struct Expected {
        qint16 position;
        qint16 excluding;
        qint16 page;
        const char* url;
        const char* status;
        bool user;
        bool competitor;
        bool sponsored;
    };
    const Expected expected[] = {
        {1, 1, 1, "", "YES", false, false, false},
        {2, 2, 1, "www.competitor.test/2", "YES", false, true, false},
        {3, 0, 1, "www.example.com/ad", "NO", true, false, true},
        {4, 3, 2, "www.example.com", "NO", true, false, false},
        {5, 4, 2, "www.example.com/x", "NO", true, false, false},
    };
    // The size was asserted above, so the index stays within the table.
    for (qsizetype i = 0; i < matches.size(); ++i) {
        const CReportsKeywordMatch& m = *matches.at(i);
        const Expected& e = expected[i];
        EXPECT_EQ(m.Position(), e.position) << i;
        EXPECT_EQ(m.PositionExcludingSponsored(), e.excluding) << i;
        EXPECT_EQ(m.Page(), e.page) << i;
        EXPECT_EQ(m.Url(), QString::fromUtf8(e.url)) << i;
        EXPECT_EQ(m.StatusCode(), QString::fromUtf8(e.status)) << i;
        EXPECT_EQ(m.IsFromUserDomain(), e.user) << i;
        EXPECT_EQ(m.IsFromCompetitorDomain(), e.competitor) << i;
        EXPECT_EQ(m.IsSponsoredListing(), e.sponsored) << i;
        EXPECT_TRUE(m.PagesFound());
        EXPECT_EQ(m.Engine(), Engine);
        // The anchor the Detail report names the keyword's place by.
        EXPECT_EQ(m.DetailLink(), QStringLiteral("Detail-TestEngine-7.htm#KEYTestEngine") + QStringLiteral("lc") +
                                      search->PackKeyword());
    }
    // The listing text keeps a link and the text, nothing of the engine's markup.
    EXPECT_EQ(matches.at(1)->SearchResult(),
              QStringLiteral("\r\n<a href=\"http://www.competitor.test/2\">Two</a> about Two"));
    // All markers of the definition were found, so no definition error was recorded.
    EXPECT_TRUE(ConfigErrors().isEmpty());

    // The top-position store: every listing under its engine.
    EXPECT_EQ(UrlFound(QStringLiteral("www.example.com/\\TopPos")), QStringLiteral("4"));
    // The date stored beside the position is the day of the run.
    EXPECT_EQ(UrlFound(QStringLiteral("www.example.com/\\TopPosDate")), QStringLiteral("2026-03-02"));
    // The foreign listing at position 1 has an empty address, so its key is the bare "/".
    EXPECT_EQ(UrlFound(QStringLiteral("/\\TopPos")), QStringLiteral("1"));
}

// The stored address of a listing is the page's link: cut from the record
// before any %-escape is decoded, character references decoded once; a
// redirect wrapper gives its target, decoded once where the definition asks.
TEST_F(ExtractionStepTest, ListingAddressesAreThePagesLinks)
{
    // One link in its three forms; the address and the listing text treat the same link
    // differently, so each form is spelled out.
    struct Case {
        const char* href;    // as the page writes it
        const char* stored;  // the listing's address
        const char* shown;   // the link of the listing text
    };
    const Case cases[] = {
        {"http://www.example.com/p?version=C%20200&amp;x=1", "www.example.com/p?version=C%20200&x=1",
         "http://www.example.com/p?version=C%20200&amp;x=1"},
        {"http://www.example.com/say%22hi%22", "www.example.com/say%22hi%22", "http://www.example.com/say%22hi%22"},
        {"http://www.example.com/a%3Eb", "www.example.com/a%3Eb", "http://www.example.com/a%3Eb"},
        {"https://www.example.com/Kleinger%C3%A4te", "https://www.example.com/Kleinger%C3%A4te",
         "https://www.example.com/Kleinger%C3%A4te"},
        {"http://www.example.com/r?a=1&#38;b=2", "www.example.com/r?a=1&b=2", "http://www.example.com/r?a=1&amp;b=2"},
    };
    const auto search = AddSearch(Engine, QStringLiteral("escapes"), 1, 1);
    QStringList records;
    // The title holds the same escape as one of the addresses. It has to be decoded in the words
    // and left alone in the link, which shows that the two are handled separately.
    for (const Case& c : cases)
        records << Item(QStringLiteral("r"), QString::fromUtf8(c.href), QStringLiteral("Kleinger%C3%A4te"));
    SaveResultPages(*search, {Page(records)});
    const auto matches = Extract();
    // A link cut short or broken in two must not cost a listing or add one.
    ASSERT_EQ(matches.size(), std::size(cases));
    for (qsizetype i = 0; i < matches.size(); ++i) {
        EXPECT_EQ(matches.at(i)->Url(), QString::fromUtf8(cases[i].stored)) << cases[i].href;
        EXPECT_EQ(matches.at(i)->Position(), i + 1);
        // The listing text: its link as the page wrote it, its words decoded.
        EXPECT_EQ(matches.at(i)->SearchResult(),
                  QStringLiteral("\r\n<a href=\"%1\">Kleinger\u00e4te</a> about Kleinger\u00e4te")
                      .arg(QString::fromUtf8(cases[i].shown)));
    }
    // The top-position store keeps the same address.
    EXPECT_EQ(UrlFound(QStringLiteral("https://www.example.com/Kleinger%C3%A4te/\\TopPos")), QStringLiteral("4"));

    // A redirect wrapper: its target is the listing, decoded once.
    Define(Engine, QStringLiteral("URLStartString"), QStringLiteral("/url?q="));
    // The end marker is written with "&amp;" because it is looked for in the page's source, before
    // character references are decoded. The target is thus what stands between "/url?q=" and
    // "&amp;sa=".
    Define(Engine, QStringLiteral("StripURLEnd"), QStringLiteral("&amp;sa="));
    // Turns on the one decoding of the target that the expectations below depend on.
    Define(Engine, QStringLiteral("LinkCGIDecode"), QStringLiteral("1"));
    // The wider domain takes in shop.example.com as well. A listing outside the user's and the
    // competitors' domains has an empty address in the first test, which would leave nothing to
    // compare for the second record.
    m_form.DomainText = QStringLiteral("example.com");
    // Saving pages for the same search again replaces those of the first part. The targets are
    // escaped twice, as a wrapper does with an address that has escapes of its own.
    SaveResultPages(*search,
                    {Page({Item(QStringLiteral("r"),
                                QStringLiteral("/url?q=https://www.example.com/Kleinger%25C3%25A4te%3Fa%3D1%26b%3D2&amp;sa=U"),
                                QStringLiteral("K")),
                           Item(QStringLiteral("r"), QStringLiteral("/url?q=http://shop.example.com/C%2520200&amp;sa=U"),
                                QStringLiteral("S"))})});
    const auto wrapped = Extract();
    ASSERT_EQ(wrapped.size(), 2);
    // One decoding turns "%25C3" into "%C3" and "%3F" into "?". A second one would go on to turn
    // "%C3%A4" into a letter and change the address.
    EXPECT_EQ(wrapped.at(0)->Url(), QStringLiteral("https://www.example.com/Kleinger%C3%A4te?a=1&b=2"));
    EXPECT_EQ(wrapped.at(1)->Url(), QStringLiteral("http://shop.example.com/C%20200"));
}

// A search that read fewer listings than the mission asks for (its paging
// ended after seven) is "not in the first 7", not in the first 30.
TEST_F(ExtractionStepTest, ASearchThatReadFewerListingsIsNotInTheFirstOfThose)
{
    // The mission asks for 30 listings and a page holds 7, so five pages are needed to reach the
    // limit.
    Mission().SearchMatches = 30;
    Define(Engine, QStringLiteral("RecordsReturned"), QStringLiteral("7"));
    const auto shortSearch = AddSearch(Engine, QStringLiteral("short"), 1, 1);
    const auto fullSearch = AddSearch(Engine, QStringLiteral("full"), 1, 2);
    auto listings = [](int count) {
        QStringList records;
        for (int i = 1; i <= count; ++i)
            records << Item(QStringLiteral("r"), QStringLiteral("http://o%1.test/").arg(i), QStringLiteral("O"));
        return records;
    };
    // One page of 7 for the short search against five pages, 35 listings, for the full one. The
    // full search has more than the mission asks for, so its count has to stop at 30.
    SaveResultPages(*shortSearch, {Page(listings(7))});
    SaveResultPages(*fullSearch, {Page(listings(7)), Page(listings(7)), Page(listings(7)), Page(listings(7)),
                                  Page(listings(7))});
    // The returned matches aren't needed, but the call has to come first: it creates the reports
    // and the keyword matches that the summary report is made from.
    Extract();
    ASSERT_TRUE(m_reports->CreateEngineSummaryReport());
    QHash<QString, qint32> scanned;
    // Keyed by keyword, so where a keyword has several rows the last one stays.
    for (const auto& row : m_reports->Results()->NewEnum())
        scanned.insert(row->Keyword(), row->MatchesScanned());
    // A keyword without a row would give 0 here and fail the check.
    EXPECT_EQ(scanned.value(QStringLiteral("short")), 7);
    EXPECT_EQ(scanned.value(QStringLiteral("full")), 30);
    // The searches themselves give the same numbers: the listings read, but no more than the limit
    // passed in.
    EXPECT_EQ(shortSearch->ListingsScanned(30), 7);
    EXPECT_EQ(fullSearch->ListingsScanned(30), 30);
}

// "{A:n}" stands for the character n wherever it stands: a marker line that
// ends in "{A:32}" ends in a blank, so "<li class="r{A:32}" begins the
// listings of class "r more" and not those of class "rx".
TEST_F(ExtractionStepTest, ACharacterCodeAtTheEndOfAMarkerLineIsKept)
{
    // The value has two lines, each a marker of its own. The plain blanks around the first line
    // have to be dropped: the page has no blank before "<li", so a kept one would match no item.
    // The blank from "{A:32}" has to survive that trimming, or the marker would also match class
    // "rx".
    Define(Engine, QStringLiteral("RecordBegin"), QStringLiteral(" <li class=\"r{A:32} \r\n<li class=\"r\""));
    // Without an exclude text, a listing that is missing from the result can only be missing
    // because of the begin markers.
    Define(Engine, QStringLiteral("ExcludeRecordString"), QString());
    const auto search = AddSearch(Engine, QStringLiteral("blanks"), 1, 1);
    SaveResultPages(*search, {Page({Item(QStringLiteral("r more"), QStringLiteral("http://one.test/"), QStringLiteral("One")),
                                    Item(QStringLiteral("rx"), QStringLiteral("http://box.test/"), QStringLiteral("Box")),
                                    Item(QStringLiteral("r"), QStringLiteral("http://two.test/"), QStringLiteral("Two"))})});
    const auto matches = Extract();
    // The box's item begins no listing.
    ASSERT_EQ(matches.size(), 2);
    EXPECT_TRUE(matches.at(0)->SearchResult().contains(QLatin1String("http://one.test/")));
    // The item between the two takes no position, so the last listing is second and not third.
    EXPECT_EQ(matches.at(1)->Position(), 2);
    EXPECT_TRUE(matches.at(1)->SearchResult().contains(QLatin1String("http://two.test/")));
    // The unmatched item must not end up as part of a neighbouring listing's text either.
    for (const auto& match : matches)
        EXPECT_FALSE(match->SearchResult().contains(QLatin1String("box.test")));
}

// The store outlives a run, so four runs in one test build on each other: first seen, better,
// equal and worse.
TEST_F(ExtractionStepTest, TopPositionsKeepTheBestAndTheDayItWasReached)
{
    const auto search = AddSearch(Engine, QStringLiteral("k"), 1, 1);
    // Puts position - 1 foreign listings before the user's page, so that page lands exactly at the
    // given position. The run's clock is set before Extract(), because the day of the run is what
    // gets stored.
    auto runAt = [&](int position, const QDate& day) {
        QStringList records;
        for (int i = 1; i < position; ++i)
            records << Item(QStringLiteral("r"), QStringLiteral("http://o%1.test/").arg(i), QStringLiteral("O"));
        records << Item(QStringLiteral("r"), QStringLiteral("http://www.example.com/p"), QStringLiteral("P"));
        SaveResultPages(*search, {Page(records)});
        StartRun(QDateTime(day, QTime(9, 0)));
        Extract();
    };
    runAt(5, QDate(2026, 3, 2));
    EXPECT_EQ(UrlFound(QStringLiteral("www.example.com/p/\\TopPos")), QStringLiteral("5"));
    // 3 is better than 5, so both the position and its date are replaced.
    runAt(3, QDate(2026, 3, 4));
    EXPECT_EQ(UrlFound(QStringLiteral("www.example.com/p/\\TopPos")), QStringLiteral("3"));
    EXPECT_EQ(UrlFound(QStringLiteral("www.example.com/p/\\TopPosDate")), QStringLiteral("2026-03-04"));
    // An equal position five days later and a worse one the day after leave the entry alone. The
    // date thus stays the day on which the best position was first reached.
    runAt(3, QDate(2026, 3, 9));
    runAt(4, QDate(2026, 3, 10));
    EXPECT_EQ(UrlFound(QStringLiteral("www.example.com/p/\\TopPos")), QStringLiteral("3"));
    EXPECT_EQ(UrlFound(QStringLiteral("www.example.com/p/\\TopPosDate")), QStringLiteral("2026-03-04"));
}

// Four ways for a search to end without listings. Two count as "not found" and two as an error,
// and the entries must keep the order of the searches.
TEST_F(ExtractionStepTest, StatusEntriesOfSearchesWithoutListings)
{
    const auto none = AddSearch(Engine, QStringLiteral("none"), 1, 1);
    SaveResultPages(*none, {Page({}, QStringLiteral("No results for none"))});
    // No page is saved for this search or the next. What tells them apart is that the form lists
    // the next one as completed.
    const auto failed = AddSearch(Engine, QStringLiteral("failed"), 1, 2);
    const auto completedMissing = AddSearch(Engine, QStringLiteral("completed"), 1, 3);
    m_form.Completed = {completedMissing->IDString()};
    const auto broken = AddSearch(Engine, QStringLiteral("broken"), 1, 4);
    // The begin marker is there but no "<li" follows it, as when an engine has changed its page
    // layout.
    SaveResultPages(*broken, {Page({}, QString()).replace("<!--results--><ol>", "<!--results--><p>changed</p>")});

    const auto matches = Extract();
    ASSERT_EQ(matches.size(), 4);
    // The engine's no-results page: not found (0), the user's, no pages, the engine's page length.
    EXPECT_EQ(matches.at(0)->Position(), 0);
    // The entry counts as the user's although there is no listing.
    EXPECT_TRUE(matches.at(0)->IsFromUserDomain());
    EXPECT_FALSE(matches.at(0)->PagesFound());
    EXPECT_EQ(matches.at(0)->Page(), 4);
    EXPECT_EQ(matches.at(0)->StatusCode(), QStringLiteral("YES"));
    // Missing page, not completed: the search failed.
    EXPECT_EQ(matches.at(1)->StatusCode(), QStringLiteral("ERROR"));
    // An error entry has position 1; 0 is kept for "not found".
    EXPECT_EQ(matches.at(1)->Position(), 1);
    EXPECT_EQ(matches.at(1)->SearchResult(),
              QStringLiteral("Test Engine (failed) search FAILED to complete.  No results to report."));
    // Missing page of a completed search: no records, not found.
    EXPECT_EQ(matches.at(2)->Position(), 0);
    EXPECT_EQ(matches.at(2)->StatusCode(), QStringLiteral("YES"));
    // A page whose records cannot be found: the error entry with the failure text.
    EXPECT_EQ(matches.at(3)->StatusCode(), QStringLiteral("ERROR"));
    EXPECT_TRUE(matches.at(3)->SearchResult().contains(QStringLiteral("Record begin string was not found")));
    // Just the page with the changed layout points to a wrong definition. A missing page or a
    // no-results page records no such error.
    ASSERT_EQ(ConfigErrors().size(), 1);
    EXPECT_EQ(ConfigErrors().at(0).code, QStringLiteral("RB_NF_KW"));

    // Failed searches are also collected for each picked engine; index 0 is the one engine of this
    // mission. Each entry links to the anchor of its failure text, made of the engine name without
    // its blank and the keyword.
    const QString errors = Mission().PickedEnginesDetailError.value(0);
    EXPECT_TRUE(errors.contains(QStringLiteral("#URLERRORTestEnginefailed|")));
    EXPECT_TRUE(errors.contains(QStringLiteral("#URLERRORTestEnginebroken|")));
    // A completed search without a page is no failure, so it has no entry.
    EXPECT_FALSE(errors.contains(QStringLiteral("completed")));
}

// The keyword goes into two kinds of failure text, that of a missing page and that of a page
// without records, and has to be plain text in both.
TEST_F(ExtractionStepTest, AHostileKeywordStaysInertInTheFailureTexts)
{
    // Holds both kinds of quotes, a backslash, a closing and an opening tag and a line break,
    // which are the characters that could end an attribute or a tag early.
    const QString keyword = QStringLiteral("it's \"x\" \\ </script><script>alert(1)</script>\r\nnext");
    const auto failed = AddSearch(Engine, keyword, 1, 1);
    // The added " 2" keeps the two keywords different while the rest stays the same.
    const auto broken = AddSearch(Engine, keyword + QStringLiteral(" 2"), 1, 2);
    SaveResultPages(*broken, {Page({})});
    const auto matches = Extract();
    ASSERT_EQ(matches.size(), 2);
    for (const auto& match : matches) {
        const QString text = match->SearchResult();
        EXPECT_EQ(match->StatusCode(), QStringLiteral("ERROR"));
        EXPECT_FALSE(text.contains(QStringLiteral("<script>"), Qt::CaseInsensitive)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("</script>"), Qt::CaseInsensitive));
        // With its quotes kept as they are, this part would end the attribute value that holds the
        // keyword.
        EXPECT_FALSE(text.contains(QStringLiteral("\"x\"")));
    }
    // The keyword is not cut down: its tag is still there to read, in escaped form.
    EXPECT_TRUE(matches.at(0)->SearchResult().contains(QStringLiteral("&lt;/script&gt;")));
    // The anchor of the failure text holds the keyword as an attribute value.
    EXPECT_TRUE(matches.at(1)->SearchResult().contains(QStringLiteral("<A NAME=\"URLERRORTestEngineit&#39;s &quot;x&quot;")))
        << matches.at(1)->SearchResult().toStdString();
    (void)failed;
}

// The prefix and suffix settings are combined with the cleaning of the record, and the expected
// texts show the order of the two.
TEST_F(ExtractionStepTest, ListingTextsWithPrefixesAndSuffixes)
{
    Define(Engine, QStringLiteral("OutputPrefixString"), QStringLiteral("<ol>"));
    Define(Engine, QStringLiteral("OutputSuffixString"), QStringLiteral("<i>end</i>"));
    Define(Engine, QStringLiteral("RecordPrefix"), QStringLiteral("<li>"));
    // The words " about" also stand inside each record. They are taken out there and put at the
    // end: "A</a> about A" becomes "A</a> A" and then "A</a> A about".
    Define(Engine, QStringLiteral("RecordSuffix"), QStringLiteral(" about"));
    const auto search = AddSearch(Engine, QStringLiteral("k"), 1, 1);
    SaveResultPages(*search, {Page({Item(QStringLiteral("r"), QStringLiteral("http://a.test/"), QStringLiteral("A")),
                                    Item(QStringLiteral("r"), QStringLiteral("http://b.test/"), QStringLiteral("B")),
                                    Item(QStringLiteral("r"), QStringLiteral("http://c.test/"), QStringLiteral("C"))})});
    const auto matches = Extract();
    ASSERT_EQ(matches.size(), 3);
    // The engine's list markup is not among the tags a listing keeps.
    EXPECT_EQ(matches.at(0)->SearchResult(), QStringLiteral("\r\n<a href=\"http://a.test/\">A</a> A about\r\n"));
    // The output suffix belongs to the whole list, so the first two listings end without it. On
    // the last one it keeps its "<i>" tags, which a listing's own text would lose.
    EXPECT_EQ(matches.at(1)->SearchResult(), QStringLiteral("\r\n<a href=\"http://b.test/\">B</a> B about\r\n"));
    EXPECT_EQ(matches.at(2)->SearchResult(),
              QStringLiteral("\r\n<a href=\"http://c.test/\">C</a> C about\r\n<i>end</i>"));

    // No output prefix: no output suffix either.
    Define(Engine, QStringLiteral("OutputPrefixString"), QString());
    // The saved pages are still in place, so this second run reads the same three listings under
    // the changed definition.
    EXPECT_FALSE(Extract().at(2)->SearchResult().contains(QStringLiteral("end")));
}

TEST_F(ExtractionStepTest, ListingsCannotCarryScript)
{
    const auto search = AddSearch(Engine, QStringLiteral("k"), 1, 1);
    // Four scripts in four places: a link address, an event attribute on bold text, a script
    // element and an event attribute on a good link. The numbers 1 to 4 tell which one is left if
    // a check fails.
    SaveResultPages(*search,
                    {Page({QStringLiteral("<li class=\"r\"><a href=\"javascript:alert(1)\">x</a> "
                                         "<b onmouseover=\"alert(2)\">bold</b><script>alert(3)</script>"
                                         "<a href=\"http://www.example.com/ok\" onclick=\"alert(4)\">ok</a></li>")})});
    const auto matches = Extract();
    ASSERT_EQ(matches.size(), 1);
    const QString text = matches.at(0)->SearchResult();
    EXPECT_FALSE(text.contains(QStringLiteral("javascript:"), Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("onmouseover"), Qt::CaseInsensitive));
    EXPECT_FALSE(text.contains(QStringLiteral("onclick"), Qt::CaseInsensitive));
    EXPECT_FALSE(text.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
    // The tags that carried an event attribute stay and lose just the attribute, so the text
    // remains readable and the good link still works.
    EXPECT_TRUE(text.contains(QStringLiteral("<b>bold</b>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<a href=\"http://www.example.com/ok\">ok</a>")));
    // The address comes from the second link, because the first one is not a web address.
    EXPECT_EQ(matches.at(0)->Url(), QStringLiteral("www.example.com/ok"));
}

TEST_F(ExtractionStepTest, AnalysisMissionsWriteTopPagesLists)
{
    // This flag makes the extraction step write a list file of the top pages for each search,
    // which is what the test reads.
    Mission().CriticInvokedMission = true;
    // The markers work on the cleaned record (only links and bold text keep their tags).
    Define(Engine, QStringLiteral("IndexDateStart"), QStringLiteral("{A:91}"));
    // "{A:91}" is the character "[", so the date is what stands between square brackets:
    // "[2026-02-20]" gives "2026-02-20".
    Define(Engine, QStringLiteral("IndexDateEnd"), QStringLiteral("]"));
    // The first line turns the word "yesterday" into the date of the day before the run. The
    // second looks for "never" with more text after it, which no record has, so "[never]" stays as
    // it is and gives no date.
    Define(Engine, QStringLiteral("IndexDateModifiers"), QStringLiteral("{Replace}yesterday{With}{Today-1}\r\n"
                                                                        "{Replace}never{Today-2}{With}x"));
    // In the cleaned record this can only match the end of a link's opening tag. The last record
    // has no link, and its "<li class="r">" is gone by then, so the marker isn't found there.
    Define(Engine, QStringLiteral("TitleStart"), QStringLiteral("\">"));
    Define(Engine, QStringLiteral("TitleEnd"), QStringLiteral("</a>"));
    // A record with "cache:...;" supplies a separate address for the second field of its line.
    // Records without it repeat the listing's own address.
    Define(Engine, QStringLiteral("CriticAnalysisLinkStart"), QStringLiteral("cache:"));
    Define(Engine, QStringLiteral("CriticAnalysisLinkEnd"), QStringLiteral(";"));
    const auto search = AddSearch(Engine, QStringLiteral("blue widgets"), 1, 1);
    // A text that belongs to this one search and leaves out records that contain it, here the one
    // of b.test.
    search->SetCriticExcludeRecord(QStringLiteral("[skip me]"));
    auto item = [](const QString& url, const QString& title, const QString& extra) {
        return QStringLiteral("<li class=\"r\"><a href=\"%1\">%2</a> %3</li>").arg(url, title, extra);
    };
    // Five records: one complete, one with the skip text, one sponsored, one with a relative date,
    // and one without link or title. The second and third don't reach the list.
    SaveResultPages(*search,
                    {Page({item(QStringLiteral("http://a.test/"), QStringLiteral("A"), QStringLiteral("<i>[2026-02-20]</i> cache:http://c.test/a;")),
                           item(QStringLiteral("http://b.test/"), QStringLiteral("B"), QStringLiteral("[skip me]")),
                           QStringLiteral("<li class=\"ad\"><a href=\"http://ad.test/\">Ad</a></li>"),
                           item(QStringLiteral("http://www.example.com/c"), QStringLiteral("C"), QStringLiteral("<i>[yesterday]</i>")),
                           QStringLiteral("<li class=\"r\">no title http://d.test/ <i>[never]</i></li>")})});
    Extract();
    // The file name is the keyword with its blank replaced by an underscore, in a folder named
    // after the engine without its blank.
    const QString list = PathIn(QStringLiteral("RodeZaraziDownloads3/SearchResults/TestEngine/blue_widgets.dta"));
    // An OLE date counts in days, so taking away 1 gives the day before the run. The value comes
    // from the test's clock and not from the real one, so the result doesn't depend on when the
    // test runs.
    const QString yesterday = GlobalModule::FormatDateTimeText(
        CommonProcs::TextToDate(GlobalModule::FormatDateTimeText(OleDate::FromDateTime(m_clock->Now()) - 1, 0)), 0);
    const QString feb20 = GlobalModule::FormatDateTimeText(CommonProcs::TextToDate(QStringLiteral("2026-02-20")), 0);
    const QStringList expected = {
        QStringLiteral("http://a.test/|http://c.test/a|0|") + feb20 + QStringLiteral("|A"),
        // The listed address keeps its own path: /c is not /c/.
        QStringLiteral("http://www.example.com/c|http://www.example.com/c|2|") + yesterday + QStringLiteral("|C"),
        QStringLiteral("http://|http://|2||"),
    };
    // Joined into one text, so that a failure prints the whole list and also shows a wrong order.
    EXPECT_EQ(TextFileLines(list).join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(search->CriticSkippedRecords(), 2);
    ASSERT_EQ(ConfigErrors().size(), 1);
    EXPECT_EQ(ConfigErrors().at(0).code, QStringLiteral("TitleStart"));
    EXPECT_EQ(ConfigErrors().at(0).details,
              QStringLiteral("[Symptom: TitleStart text not found] KW=blue widgets, NumMatches=30"));

    // A later, shorter list replaces the earlier one whole.
    search->SetCriticSkippedRecords(0);
    SaveResultPages(*search, {Page({item(QStringLiteral("http://z.test/"), QStringLiteral("Z"), QString())})});
    Extract();
    // Just one line is left of the three, and its date is empty because the record has none. The
    // count is 0 because it was reset above; the search object carries it from run to run.
    EXPECT_EQ(TextFileLines(list), QStringList{QStringLiteral("http://z.test/|http://z.test/|0||Z")});
}

// Here the engine is asked for an address and not for a keyword, and a listing counts if it is
// that page.
TEST_F(ExtractionStepTest, UrlSearches)
{
    const QString url = QStringLiteral("www.example.com/index.html");
    // The address is searched in quotes, but the matches give it without them. The keyword stays
    // empty.
    const auto search = AddSearch(Engine, QString(), 1, 1, QStringLiteral("\"") + url + QStringLiteral("\""));
    search->SetIsDomainSearch(true);
    // Of the four records the first and the last are matches. The second has the right address but
    // is sponsored, and the third is another page of the same site.
    SaveResultPages(*search,
                    {Page({Item(QStringLiteral("r"), QStringLiteral("http://www.example.com/"), QStringLiteral("Home")),
                           Item(QStringLiteral("ad"), QStringLiteral("http://www.example.com/index.html"),
                                QStringLiteral("Sponsored")),
                           Item(QStringLiteral("r"), QStringLiteral("http://www.example.com/other.html"),
                                QStringLiteral("Other")),
                           Item(QStringLiteral("r"), QStringLiteral("http://www.example.com/index.html"),
                                QStringLiteral("Index"))})});
    // This search gets no page and so fails, while the next one gets a no-results page and leaves
    // no entry.
    const auto failedSearch = AddSearch(Engine, QString(), 1, 2, QStringLiteral("www.example.com/b.html"));
    const auto noneSearch = AddSearch(Engine, QString(), 1, 3, QStringLiteral("www.example.com/c.html"));
    // The sentence is in lower case here although the definition writes "No results for"; it still
    // has to be recognised.
    SaveResultPages(*noneSearch, {Page({}, QStringLiteral("no results for this"))});

    Extract();
    // A home page is found where the engine lists only the site; a sponsored
    // record and another page are not matches.
    EXPECT_EQ(search->DomainSearchMatchCount(), 2);
    const auto matches = m_reports->UrlMatches()->NewEnum();
    // Two matches of the first search and one error entry of the second.
    ASSERT_EQ(matches.size(), 3);
    EXPECT_EQ(matches.at(0)->SpecifiedUrl(), url);
    // A found page has an empty status, unlike the "YES" and "NO" of the keyword matches.
    EXPECT_EQ(matches.at(0)->StatusCode(), QString());
    EXPECT_EQ(matches.at(0)->DetailFileUrl(), QStringLiteral("url-search-0101-M7.htm"));
    EXPECT_TRUE(matches.at(0)->SearchResult().contains(QStringLiteral("Home")));
    EXPECT_TRUE(matches.at(1)->SearchResult().contains(QStringLiteral("Index")));
    EXPECT_EQ(matches.at(2)->StatusCode(), QStringLiteral("ERROR"));
    EXPECT_EQ(matches.at(2)->SpecifiedUrl(), QStringLiteral("www.example.com/b.html"));
    EXPECT_EQ(matches.at(2)->SearchResult(),
              failedSearch->Description() + QStringLiteral(" search FAILED to complete.  No results to report."));
}

} // namespace
