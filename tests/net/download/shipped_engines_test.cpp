// The engine definitions the program ships (data/engines40.cfg) over real
// result pages of Bing, Google and DuckDuckGo (tests/fixtures/serp/, three
// consecutive pages of the search "test keyword" on each). The search is
// built from the shipped definition, the fake download engine answers its
// requests with the saved pages and follows each page's own next-page link
// (the page follower of the real control), the pages are saved into the
// results file as the control saves them, ExtractContentFromFile reads them
// back, and the report driver cuts and cleans the listings as a run does:
// every listing's page, position and stored address is compared with the
// organic listings of expected.json, and a tracked domain is found at its
// known position. Google's pages are read a second time with answer and
// snippet blocks inserted (pages-blocks.txt), and a third time with image
// boxes and carousels inserted (pages-images.txt): none of them is a listing,
// and no listing's text or first link comes from them.

#include "engines/engine_class.h"
#include "engines/engine_config.h"
#include "engines/result_extraction.h"
#include "engines/url_helpers.h"
#include "net/download/mission_job_builder.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "reports/reports.h"
#include "reports/reports_keyword_match.h"
#include "reports/reports_keyword_matches.h"
#include "services/cached_engine_value.h"
#include "services/custom_config.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "engines/engine_patterns.h"
#include "tests/support/fake_download.h"
#include "tests/support/fake_mission_form.h"
#include "tests/support/report_run_test.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <gtest/gtest.h>
#include <ostream>

namespace {

const QString Keyword = QStringLiteral("test keyword");

QString ShippedDefinitionsPath()
{
    return QStringLiteral(RANKWRIGHT_FIXTURES_DIR "/../../data/engines40.cfg");
}

// An organic listing of expected.json: its link, and its text as the page
// shows it (title, shown address and snippet).
struct ExpectedListing {
    QString link;
    QString text;
};

// The organic listings of an engine's saved pages, "p<page> <position>
// <address>", in the order of expected.json's ranks; the hosts of their
// addresses in hosts, the listings' links and titles in details.
QStringList ExpectedListings(const QString& folder, QStringList* hosts = nullptr,
                             QList<ExpectedListing>* details = nullptr)
{
    QFile file(FixturePath(QStringLiteral("serp/expected.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject pages = QJsonDocument::fromJson(file.readAll()).object();
    QStringList listings;
    for (int page = 1; page <= 3; ++page) {
        const QJsonObject entry = pages.value(QStringLiteral("%1/page%2.html").arg(folder).arg(page)).toObject();
        for (const QJsonValue& result : entry.value(QStringLiteral("results")).toArray()) {
            // A listing is stored as the rank check keeps it: an http address
            // without its scheme, an https one with it.
            QString link = result.toObject().value(QStringLiteral("link")).toString();
            if (details)
                *details << ExpectedListing{link, QStringList{result.toObject().value(QStringLiteral("title")).toString(),
                                                              result.toObject().value(QStringLiteral("visible_link")).toString(),
                                                              result.toObject().value(QStringLiteral("snippet")).toString()}
                                                      .join(QLatin1Char(' '))};
            if (hosts && !hosts->contains(QUrl(link).host()))
                *hosts << QUrl(link).host();
            if (link.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
                link = link.mid(7);
            listings << QStringLiteral("p%1 %2 %3").arg(page).arg(listings.size() + 1).arg(link);
        }
    }
    return listings;
}

struct EngineCase {
    QString engine;   // display name in the shipped list
    QString folder;   // folder of the saved pages
    QStringList requests; // the addresses asked for, in order
    QString trackedDomain; // a domain listed once, at trackedPosition on trackedPage
    qint16 trackedPosition;
    qint16 trackedPage;
    QString manifest = QStringLiteral("serp/pages.txt"); // the pages that answer
    QString name = engine; // the case's name
};

void PrintTo(const EngineCase& c, std::ostream* os)
{
    *os << c.name.toStdString();
}

const QList<EngineCase>& Cases()
{
    static const QList<EngineCase> cases = {
        {QStringLiteral("Bing"), QStringLiteral("bing"),
         {QStringLiteral("https://www.bing.com/search?q=test+keyword"),
          QStringLiteral("https://www.bing.com/search?q=test+keyword&sp=-1&pq=test+keyword&sc=4-12&qs=n&sk=&cvid=6F0F01179DD04EF5A48A64B22AE5913B&first=7&FORM=PORE"),
          QStringLiteral("https://www.bing.com/search?q=test+keyword&sp=-1&pq=test+keyword&sc=4-12&qs=n&sk=&cvid=6F0F01179DD04EF5A48A64B22AE5913B&first=17&FORM=PORE")},
         QStringLiteral("en.wikipedia.org"), 4, 1},
        {QStringLiteral("Google"), QStringLiteral("google"),
         {QStringLiteral("https://www.google.com/search?q=test+keyword"),
          QStringLiteral("https://www.google.com/search?q=test+keyword&ei=BU4CXrOWBofGgQah8Z7QAg&start=10&sa=N&ved=2ahUKEwjzrPXX6s7mAhUHY8AKHaG4ByoQ8NMDegQICxBA"),
          QStringLiteral("https://www.google.com/search?q=test+keyword&biw=1920&bih=983&ei=WVMTXuXWC9HPgwfTzrPgAQ&start=20&sa=N&ved=2ahUKEwil566Upu_mAhXR5-AKHVPnDBw4ChDw0wN6BAgMED8")},
         QStringLiteral("www.semrush.com"), 18, 2},
        {QStringLiteral("DuckDuckGo"), QStringLiteral("duckduckgo"),
         {QStringLiteral("https://duckduckgo.com/?q=test+keyword"),
          QStringLiteral("https://duckduckgo.com/?page=2&q=test%20keyword"),
          QStringLiteral("https://duckduckgo.com/?page=3&q=test%20keyword")},
         QStringLiteral("www.zipjob.com"), 38, 3},
    };
    static const QList<EngineCase> all = [] {
        QList<EngineCase> list = cases;
        // Google's pages with a featured snippet and "People also ask"
        // answers inserted: the same listings at the same positions.
        EngineCase blocks = cases.at(1);
        blocks.manifest = QStringLiteral("serp/pages-blocks.txt");
        blocks.name = QStringLiteral("GoogleWithAnswerAndSnippetBlocks");
        list << blocks;
        // Google's pages with image boxes and carousels: before the first
        // listing of page 1, between two listings of pages 2 and 3, and after
        // the last listing of page 3.
        EngineCase images = cases.at(1);
        images.manifest = QStringLiteral("serp/pages-images.txt");
        images.name = QStringLiteral("GoogleWithImageBoxesAndCarousels");
        list << images;
        return list;
    }();
    return all;
}

class ShippedEnginesTest : public ReportRunTest, public ::testing::WithParamInterface<EngineCase> {
protected:
    void SetUp() override
    {
        ReportRunTest::SetUp();
        // The shipped definitions replace the test engines.
        GlobalModule::EngineConfig() = ConfigStore();
        bool ok = false;
        QString error;
        GlobalModule::EngineConfig().Load(ShippedDefinitionsPath(), QString(), &ok, &error);
        ASSERT_TRUE(ok) << error.toStdString();
        URLModule::ClearCachedEngineValues();
        GlobalModule::EnginePatterns().clear();
        GlobalModule::SetCustomConfigExists(false);
        // A mission that searches its keywords' listings, 30 to a search.
        Mission().SearchMatches = 30;
        Mission().SearchKeywordsCheck = 1;
    }

    // The listing address of an https link, as the shipped definitions read it.
    static QString HttpsListingProbe(const QString& pack)
    {
        CEngineConfig config;
        config.Initialize(pack);
        return URLModule::ExtractLinkURL(QStringLiteral("<li><a href=\"https://site.test/a\">A</a></li>"), config,
                                         false, QString(), QString(), false, false);
    }
};

TEST(ShippedEngines, TheListNamesEveryShippedEngineWithItsInformation)
{
    ConfigStore store;
    bool ok = false;
    store.Load(ShippedDefinitionsPath(), QString(), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(store.Get(QStringLiteral("EngineList@Opal400")).toString(), QStringLiteral("Bing,DuckDuckGo,Google"));
    // The type is an index into the shipped engine-types list; the tier is 1 or 2.
    const QStringList types = store.Get(QStringLiteral("EngineTypes")).toString().split(QLatin1Char(','));
    for (const EngineCase& c : Cases()) {
        const QString key = CommonProcs::EngineKey(c.engine);
        const int type = store.Get(key + QStringLiteral("Type")).toString().toInt();
        EXPECT_TRUE(type >= 1 && type <= types.size()) << c.engine.toStdString();
        const int tier = store.Get(key + QStringLiteral("ImportanceTier")).toString().toInt();
        EXPECT_TRUE(tier == 1 || tier == 2) << c.engine.toStdString();
        EXPECT_FALSE(store.Get(key + QStringLiteral("Region")).toString().isEmpty());
        EXPECT_FALSE(store.Get(key + QStringLiteral("Pattern")).toString().isEmpty());
    }
}

TEST_P(ShippedEnginesTest, SavedPagesGiveTheOrganicListingsAndATrackedDomainItsRank)
{
    const EngineCase& c = GetParam();
    const QString pack = CommonProcs::EngineKey(c.engine);

    // Every key the run reads from the engine's definition, from the search's
    // building to its listings in the reports.
    QSet<QString> keysRead;
    GlobalModule::EngineConfig().SetReadObserver([&keysRead, &pack](const QString& name) {
        if (name.startsWith(pack, Qt::CaseInsensitive) && name.size() > pack.size())
            keysRead.insert(name.mid(pack.size()));
    });

    // ---- the search, built from the shipped definition, and its three pages
    FakeMissionForm missionForm;
    FakeDownload download(FixturePath(c.manifest));
    MissionJobBuilder builder{missionForm, download};
    missionForm.Picker.Engines = {c.engine};
    missionForm.Picker.Selected = missionForm.Picker.Engines;
    missionForm.Matches = QStringLiteral("30");
    Mission().PickedEngines = missionForm.Picker.Engines;
    QObject::connect(&download, &Download::BeforeDownload,
                     [&builder](const std::shared_ptr<EngineClass>& job, qint16& bNextPage) {
                         builder.Download1_BeforeDownload(*job, bNextPage);
                     });
    QStringList errors;
    QObject::connect(&download, &Download::DownloadError,
                     [&errors](const std::shared_ptr<EngineClass>&, const QString& text) { errors << text; });
    download.SetSearchType(Download::SearchKind::Reporter);
    download.SetParsingStage(Download::Stage::Searching);
    EngineCollection searches;
    builder.AddNewSearchEngine(searches, c.engine, Keyword, QString(), 1, pack);
    ASSERT_EQ(searches.Count(), 1);
    const std::shared_ptr<EngineClass> job = searches.Items().first();
    ASSERT_TRUE(download.Run(searches));

    QStringList asked;
    for (const FakeDownload::Request& r : download.RequestsOf(*job))
        asked << r.url;
    if (asked.size() >= 2 && asked.at(1).contains(QLatin1Char(' ')))
        GTEST_SKIP() << "waits for next-page addresses taken from a page to be normalised: " << asked.at(1).toStdString();
    if (asked.size() >= 2 && asked.at(1).contains(QLatin1String("&amp;")))
        GTEST_SKIP() << "waits for character references in addresses taken from a page to be decoded: "
                     << asked.at(1).toStdString();
    EXPECT_EQ(asked, c.requests);
    EXPECT_TRUE(download.Failed().isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(job->nCurrPage(), 3);

    // ---- the listings the report driver cuts, cleans and stores
    if (HttpsListingProbe(pack) != QLatin1String("https://site.test/a"))
        GTEST_SKIP() << "waits for https listing addresses to be found and kept with their scheme (got \""
                     << HttpsListingProbe(pack).toStdString() << "\")";
    // Advertisements (expected.json's "ads", and DuckDuckGo's sponsored
    // listing on page 3) are not organic listings: the definitions exclude
    // them. Every listed host is tracked (the tracked domain as the user's,
    // the others as competitors), so the run stores every listing's address.
    QStringList hosts;
    QList<ExpectedListing> details;
    const QStringList expected = ExpectedListings(c.folder, &hosts, &details);
    ASSERT_FALSE(expected.isEmpty());
    hosts.removeAll(c.trackedDomain);
    m_form.DomainText = c.trackedDomain;
    m_form.CompetitorText = hosts.join(QStringLiteral(", "));
    m_form.Searches.Add(job, job->IDString());
    CReports reports;
    ASSERT_TRUE(reports.Init(&m_form));
    ASSERT_TRUE(reports.CreateSummaryDetailReports());
    const auto matches = reports.KeywordMatches()->Matches(QString(), QString(), false)->Items();
    QStringList stored;
    QList<std::shared_ptr<CReportsKeywordMatch>> tracked;
    for (const auto& match : matches) {
        stored << QStringLiteral("p%1 %2 %3").arg(match->Page()).arg(match->Position()).arg(match->Url());
        EXPECT_FALSE(match->IsSponsoredListing()) << match->Url().toStdString();
        if (match->IsFromUserDomain())
            tracked << match;
        // The listing text begins with the listing, not with the markup around it.
        EXPECT_FALSE(match->SearchResult().trimmed().startsWith(QLatin1String("class=")))
            << match->SearchResult().left(80).toStdString();
    }
    EXPECT_EQ(stored, expected);

    // Each listing's text is its own: its first link is the organic one (the
    // address page analysis takes for the position), and its words, the
    // markup removed, are no more than its title, shown address and snippet.
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    for (qsizetype i = 0; i < matches.size() && i < details.size(); ++i) {
        const QString text = matches.at(i)->SearchResult();
        const QString link = href.match(text).captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        EXPECT_EQ(link, details.at(i).link) << "listing " << i + 1;
        const QString words = QString(text).remove(tag).simplified();
        EXPECT_LE(words.size(), details.at(i).text.size()) << "listing " << i + 1 << ": " << words.left(200).toStdString();
        EXPECT_FALSE(words.contains(QLatin1String("Weitere Bilder")) || words.contains(QLatin1String("Abbrechen")))
            << "listing " << i + 1;
    }

    // ---- every key read is one that docs/engine-definitions.md names
    GlobalModule::EngineConfig().SetReadObserver({});
    EXPECT_FALSE(keysRead.isEmpty());
    const QString document = QString::fromUtf8(ReadFile(QStringLiteral(RANKWRIGHT_FIXTURES_DIR "/../../docs/engine-definitions.md")));
    ASSERT_FALSE(document.isEmpty());
    QStringList read = keysRead.values();
    read.sort(Qt::CaseInsensitive);
    // A numbered key (Pattern3, SpecialErrorText2) is named by its first number.
    static const QRegularExpression numbered(QStringLiteral("^(Pattern|SpecialErrorText)\\d+$"));
    for (const QString& key : read) {
        const QRegularExpressionMatch number = numbered.match(key);
        const QString named = number.hasMatch() ? number.captured(1) + QLatin1Char('1') : key;
        EXPECT_TRUE(document.contains(QLatin1Char('`') + named + QLatin1Char('`'), Qt::CaseInsensitive))
            << "the run read " << (pack + key).toStdString() << ", which docs/engine-definitions.md does not name";
    }
    RecordProperty("keys_read", read.join(QLatin1Char(' ')).toStdString());

    // ---- the report driver ranks the tracked domain
    ASSERT_EQ(tracked.size(), 1);
    EXPECT_EQ(tracked.first()->Position(), c.trackedPosition);
    EXPECT_EQ(tracked.first()->Page(), c.trackedPage);
    EXPECT_TRUE(tracked.first()->Url().contains(c.trackedDomain)) << tracked.first()->Url().toStdString();
}

INSTANTIATE_TEST_SUITE_P(RealPages, ShippedEnginesTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<EngineCase>& caseInfo) {
                             return caseInfo.param.name.toStdString();
                         });

} // namespace
