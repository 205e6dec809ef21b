// A rank check of the test engines through the real download engine and the
// local search-engine server: the pattern phase reads the search forms, the
// query phase fetches every engine's result pages for the keywords (in
// random order), and the pages saved in the results files give the report
// driver the listings of tests/fixtures/engines/rank_check_expected.txt.

#include "services/global_stores.h"
#include "services/cached_engine_value.h"
#include "services/custom_config.h"
#include "engines/engine_config.h"
#include "platform/trace_log.h"
#include "engines/query_url.h"
#include "engines/definition_messages.h"
#include "engines/engine_patterns.h"
#include "net/download/mission_job_builder.h"
#include "engines/result_extraction.h"
#include "engines/url_helpers.h"
#include "net/connection/proxy_settings.h"
#include "net/download/download_list_model.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/mission_data.h"
#include "tests/net/download/download_test_support.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/fake_mission_form.h"
#include "tests/support/report_listings.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

using Response = LocalSearchEngine::Response;

const QStringList Keywords = {QStringLiteral("blue widgets"), QStringLiteral("café chairs")};

// The listings (or the status) of each search in the expected transcript,
// keyed "Engine | keyword".
QHash<QString, QStringList> ExpectedResults()
{
    QHash<QString, QStringList> results;
    QFile file(EngineFixturePath(QStringLiteral("rank_check_expected.txt")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return results;
    QString key;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("# ")) && line.contains(QLatin1String(" | "))) {
            const QStringList parts = line.mid(2).split(QStringLiteral(" | "));
            key = parts.at(0) + QStringLiteral(" | ") + parts.at(1);
            continue;
        }
        if (key.isEmpty() || line.isEmpty())
            continue;
        const QString text = line.trimmed();
        if (text.startsWith(QLatin1String("listings:")) || text.startsWith(QLatin1String("result:"))
            || (!text.isEmpty() && text.at(0).isDigit()))
            results[key].append(text);
    }
    return results;
}

class RankCheckRunTest : public DownloadRunTest {
protected:
    void SetUp() override
    {
        DownloadRunTest::SetUp();
        ASSERT_TRUE(InstallCustomEngineFixture());
        // The connection settings name the local server as the proxy.
        ASSERT_TRUE(ProxySettings::Save(m_engine.ProxyServer(), m_engine.ProxyPort(), QStringLiteral("HTTP"), {}, {}));
        ASSERT_TRUE(CommonProcs::WriteConnectionSetting(QStringLiteral("ConnectionPreference"), QStringLiteral("DEDICATED")));
        m_download.SetProxyServer(QString());
        m_form.Picker.Engines = {QStringLiteral("Alpha Search"), QStringLiteral("Beta Find"),
                                 QStringLiteral("Gamma Soap"), QStringLiteral("My Local Engine")};
        m_form.Picker.Selected = m_form.Picker.Engines;
        m_form.Matches = QStringLiteral("20");
        GlobalModule::Missions()[0].PickedEngines = m_form.Picker.Engines;
        m_download.DomainName = QStringLiteral("example.com");
        m_onBefore = [this](const std::shared_ptr<EngineClass>& job, qint16& bNextPage) {
            m_builder.Download1_BeforeDownload(*job, bNextPage);
        };
        QObject::connect(&m_download, &Download::EndRun, [this](bool bSuccess) {
            if (m_download.ParsingStage() == Download::Stage::Patterns)
                m_builder.FinishPatternPhase(bSuccess);
        });
    }

    FakeMissionForm m_form;
    MissionJobBuilder m_builder{m_form, m_download};
};

TEST_F(RankCheckRunTest, SavedPagesGiveTheExpectedListings)
{
    const QHash<QString, QStringList> expected = ExpectedResults();
    ASSERT_EQ(expected.size(), 8);
    m_form.RetryWait = QStringLiteral("2");

    // ---- the pattern phase
    m_download.SetParsingStage(Download::Stage::Patterns);
    ASSERT_TRUE(m_builder.DownloadPatterns());
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(m_events.last(), QStringLiteral("EndRun 1"));
    EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://beta.test/")), 1);
    EXPECT_EQ(GlobalModule::EnginePatterns().at(0).Pattern, QStringLiteral("http://beta.test/find?q=^SearchTerm^&lang=en&n=10"));
    EXPECT_EQ(GlobalModule::CustomConfig().Get(QStringLiteral("CustomPattern")).toString(),
              QStringLiteral("http://custom.test/search.cgi?query=^SearchTerm^&fmt=html"));
    // The custom engine's learned pattern is in its file, for the next run to fall back on.
    ConfigStore custom;
    ASSERT_TRUE(custom.Load(CommonProcs::LookUpFile(AppIdentity::Instance().UserDataFile(GlobalModule::CustomConfigFileName()))));
    EXPECT_EQ(custom.Get(QStringLiteral("CustomPattern")).toString(),
              QStringLiteral("http://custom.test/search.cgi?query=^SearchTerm^&fmt=html"));

    // ---- the query phase, in several random orders
    for (quint32 seed : {3u, 99u}) {
        m_download.SetRandomSeed(seed);
        m_download.SetParsingStage(Download::Stage::Searching);
        m_engine.ClearHits();
        EngineCollection searches;
        for (const QString& engine : GlobalModule::Missions()[0].PickedEngines) {
            for (qsizetype k = 0; k < Keywords.size(); ++k)
                m_builder.AddNewSearchEngine(searches, engine, Keywords.at(k), QString(), static_cast<qint16>(k + 1),
                                             CommonProcs::EngineKey(engine));
        }
        ASSERT_EQ(searches.Count(), 8);
        ASSERT_TRUE(RunToEnd(searches));
        EXPECT_EQ(m_download.SuccessfulCount(), 8) << m_download.FailedListBox().Lines().join(QLatin1Char('\n')).toStdString();

        // Every host of the expected listings is tracked, so that the report
        // driver keeps every listing's address.
        QStringList lines;
        for (const QStringList& listings : expected)
            lines << listings;
        QStringList hosts = ListingHosts(lines);
        hosts.removeIf([](const QString& host) { return host.endsWith(QLatin1String("example.com")); });
        // Links keep their tags in the cleaned listings, as the shipped definitions have it.
        GlobalModule::EngineConfig().Set(QStringLiteral("StripHTMLExcludedTags"), QStringLiteral("<a>\r\n<b>"));
        const QHash<QString, QList<ReportedListing>> reported =
            ReportedListings(searches, m_download.DomainName, hosts);
        for (const auto& job : searches) {
            const QString key = job->EngineName() + QStringLiteral(" | ") + job->Keyword();
            CEngineConfig config;
            config.Initialize(job->PackName());
            const QString extracted = MissionModule::ExtractContentFromFile(*job, job->LocalFileName(), config);
            QStringList actual;
            if (extracted.startsWith(QLatin1Char('<')) && !extracted.contains(MissionModule::PageStartMarker)) {
                actual << QStringLiteral("result: ") + extracted;
            } else {
                const QList<ReportedListing> listings = reported.value(key);
                actual << QStringLiteral("listings: %1").arg(listings.size());
                for (const ReportedListing& listing : listings)
                    actual << QStringLiteral("%1 p%2 %3").arg(listing.position).arg(listing.page).arg(listing.address);
            }
            EXPECT_EQ(actual, expected.value(key)) << key.toStdString() << " seed " << seed;
        }
        // The engine that answered "busy" the first time was asked again after the retry wait
        // (the server answers busy only once).
        EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://beta.test/find")), seed == 3u ? 4 : 3);
        // Alpha's navigation frames were fetched with its pages.
        EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://alpha.test/frames/")), 2);
        // The SOAP engine got its envelope, with the search term in it.
        const QList<LocalSearchEngine::Hit> soap = m_engine.HitsTo(QStringLiteral("http://gamma.test/soap/search?q=blue"));
        ASSERT_EQ(soap.size(), 2);
        EXPECT_EQ(soap.at(0).method, QStringLiteral("SOAP"));
        EXPECT_TRUE(soap.at(0).body.contains(QLatin1String("<q>blue widgets</q>")));
        EXPECT_TRUE(soap.at(1).body.contains(QLatin1String("<start>10</start>")));
    }
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
}

TEST_F(RankCheckRunTest, EachResultPageIsAskedWithItsOwnPattern)
{
    // Pattern1 to Pattern4 name the start of their page; from the fifth page
    // on PatternEtc asks by ^StartAt^. With the custom engine installed the
    // first page takes the engine's Pattern (the same address here).
    const QString keyword = QStringLiteral("paged words");
    for (const bool withCustomEngine : {true, false}) {
        ASSERT_TRUE(LoadEngineDefinitions(EngineFixturePath(QStringLiteral("paged.txt")), GlobalModule::EngineConfig()));
        URLModule::ClearCachedEngineValues();
        GlobalModule::SetCustomConfigExists(withCustomEngine);
        m_form.Matches = QStringLiteral("60");
        m_engine.ClearHits();
        EngineCollection searches;
        m_builder.AddNewSearchEngine(searches, QStringLiteral("Paged Engine"), keyword, QString(), 1,
                                     CommonProcs::EngineKey(QStringLiteral("Paged Engine")));
        ASSERT_EQ(searches.Count(), 1);
        ASSERT_TRUE(RunToEnd(searches));
        ASSERT_EQ(m_download.SuccessfulCount(), 1) << m_download.FailedListBox().Lines().join(QLatin1Char('\n')).toStdString();

        QStringList asked;
        for (const LocalSearchEngine::Hit& hit : m_engine.HitsTo(QStringLiteral("http://paged.gen.test/")))
            asked << QUrlQuery(QUrl(hit.url)).queryItemValue(QStringLiteral("page")) + QLatin1Char('@')
                         + QUrlQuery(QUrl(hit.url)).queryItemValue(QStringLiteral("start"));
        EXPECT_EQ(asked, QStringList({QStringLiteral("1@0"), QStringLiteral("2@10"), QStringLiteral("3@20"),
                                      QStringLiteral("4@30"), QStringLiteral("etc@40"), QStringLiteral("etc@50")}))
            << "custom engine " << withCustomEngine;

        // Listing n of the search is at position n: no page is missing or repeated.
        const QStringList pages = SavedPages(*searches.Items().first());
        ASSERT_EQ(pages.size(), 6);
        for (int page = 0; page < 6; ++page) {
            for (int i = 1; i <= 10; ++i)
                EXPECT_TRUE(pages.at(page).contains(LocalSearchEngine::GeneratedListing(keyword, 10 * page + i)))
                    << "page " << page + 1 << " listing " << i;
        }
        EXPECT_EQ(searches.Items().first()->nCurrPage(), 6);
    }
}

TEST_F(RankCheckRunTest, ASearchWhoseFormCannotBeReadGoesOnWithTheStoredPattern)
{
    // The custom engine reads its form on every query.
    const QString stored = QStringLiteral("http://custom.test/search.cgi?query=^SearchTerm^&fmt=html");
    struct Case {
        QString name;
        Response formPage;
        QString storedPattern;
        bool found;
    };
    const QList<Case> cases = {
        {QStringLiteral("page without a form"), Response::Text("<html><body>No form today</body></html>", 200, "text/html"),
         stored, true},
        {QStringLiteral("server error"), Response::Text("<html>down</html>", 500, "text/html"), stored, true},
        {QStringLiteral("nothing stored"), Response::Text("<html><body>No form today</body></html>", 200, "text/html"),
         QString(), false},
    };
    m_download.SetRetryCount(1);
    for (const Case& c : cases) {
        const std::string row = c.name.toStdString();
        GlobalModule::CustomConfig().Set(QStringLiteral("CustomPattern"), c.storedPattern);
        m_engine.ClearHits();
        const Response formPage = c.formPage;
        m_engine.Answer(QStringLiteral("http://custom.test/"),
                        [formPage](const LocalSearchEngine::Request&) { return formPage; });
        EngineCollection searches;
        m_builder.AddNewSearchEngine(searches, QStringLiteral("My Local Engine"), QStringLiteral("blue widgets"), QString(),
                                     1, CommonProcs::EngineKey(QStringLiteral("My Local Engine")));
        ASSERT_EQ(searches.Count(), 1);
        const std::shared_ptr<EngineClass> job = searches.Items().first();
        ASSERT_TRUE(job->ParsePattern()) << row;
        ASSERT_TRUE(RunToEnd(searches)) << row;

        // The form page was asked for as often as the search may try.
        EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://custom.test/")) - m_engine.CountTo(QStringLiteral("http://custom.test/search.cgi")), 2)
            << row;
        EXPECT_EQ(m_download.SuccessfulCount(), c.found ? 1 : 0) << row;
        EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://custom.test/search.cgi?query=blue+widgets&fmt=html")),
                  c.found ? 1 : 0)
            << row;
        if (c.found) {
            const QStringList pages = SavedPages(*job);
            ASSERT_EQ(pages.size(), 1) << row;
            EXPECT_TRUE(pages.at(0).contains(QLatin1String("intranet.test/widgets/blue.html"))) << row;
            EXPECT_FALSE(job->ParsePattern());
        }
    }
}

// The user's own engine pages by its own definition in Custom.cfg, as its
// listings are read: the check that the site is listed (which ends the paging
// when the mission stops at the first listing) takes Custom.cfg's address
// markers, and the macro variables of its next-page marker are Custom.cfg's.
TEST_F(RankCheckRunTest, TheCustomEnginePagesByTheMarkersOfItsOwnDefinition)
{
    const QString first = QStringLiteral("http://custom.test/search.cgi?query=site+words&fmt=html");
    const QString second = first + QStringLiteral("&page=2");
    // A page of ten listings in the template's format, the site's among them
    // when asked, with its counts and the link to the second page.
    const auto page = [](bool site, int shown) {
        QByteArray text = "<html><body><!--Shown:" + QByteArray::number(shown) + "--><!--Total:20-->\n<!--BeginOutput-->\n";
        for (int i = 1; i <= 10; ++i) {
            const QByteArray host = site && i == 4 ? "www.example.com" : "other" + QByteArray::number(shown + i) + ".test";
            text += "<!--BeginRecord--><BR><BR><a href='http://" + host + "/'>Listing</a><!--EndRecord-->\n";
        }
        return text + "<!--EndOutput-->\n<!--More--><a href='search.cgi?query=site+words&amp;fmt=html&amp;page=2'>"
                      "More</a><!--NextPage--></body></html>";
    };
    struct Case {
        const char* name;
        bool stopAfterFirst;
        QList<std::pair<const char*, const char*>> settings; // of Custom.cfg
        QByteArray firstPage;
        int secondPageAsked;
    };
    const QList<Case> cases = {
        // Its listings quote their addresses with "'": the site is listed on the first page.
        {"listed site", true, {{"CustomURLStartChar", "'"}}, page(true, 10), 0},
        {"listed site, not stopping", false, {{"CustomURLStartChar", "'"}}, page(true, 10), 1},
        // The next-page marker holds while fewer listings were shown than found.
        {"next page by its macro variables",
         false,
         {{"CustomNextPageString", "{FX:ISTRUE({@MacVar:Shown} {<} {@MacVar:Total})}"},
          {"CustomNextPageExtractCode", "<!--More-->"},
          {"CustomMacVarShownBeginString", "<!--Shown:"},
          {"CustomMacVarShownEndString", "-->"},
          {"CustomMacVarTotalBeginString", "<!--Total:"},
          {"CustomMacVarTotalEndString", "-->"}},
         page(false, 10),
         1},
    };
    m_form.Matches = QStringLiteral("20");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(InstallCustomEngineFixture());
        for (const auto& [key, value] : c.settings)
            GlobalModule::CustomConfig().Set(QString::fromLatin1(key), QString::fromLatin1(value));
        m_download.StopAfterFirst = c.stopAfterFirst;
        m_engine.ClearHits();
        const QByteArray firstPage = c.firstPage;
        const QByteArray secondPage = page(false, 20);
        m_engine.Answer(first, [firstPage](const LocalSearchEngine::Request&) {
            return Response::Text(firstPage, 200, "text/html");
        });
        m_engine.Answer(second, [secondPage](const LocalSearchEngine::Request&) {
            return Response::Text(secondPage, 200, "text/html");
        });
        EngineCollection searches;
        m_builder.AddNewSearchEngine(searches, QStringLiteral("My Local Engine"), QStringLiteral("site words"), QString(),
                                     1, CommonProcs::EngineKey(QStringLiteral("My Local Engine")));
        ASSERT_EQ(searches.Count(), 1);
        ASSERT_TRUE(RunToEnd(searches));
        EXPECT_EQ(m_download.SuccessfulCount(), 1) << m_download.FailedListBox().Lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(m_engine.CountTo(first), 1 + c.secondPageAsked);
        EXPECT_EQ(m_engine.CountTo(second), c.secondPageAsked);
        EXPECT_EQ(SavedPages(*searches.Items().first()).size(), 1 + c.secondPageAsked);
    }
    m_download.StopAfterFirst = false;
}

} // namespace

namespace {

// A made-up engine on short.test whose result pages hold seven listings.
void DefineShortEngine(const QString& nextPageString, const QString& nextPageExtractCode)
{
    ConfigStore& config = GlobalModule::EngineConfig();
    const QList<std::pair<const char*, QString>> keys = {
        {"Pattern", QStringLiteral("http://short.test/find?q=^SearchTerm^")},
        {"TermSeparator", QStringLiteral("+")},
        {"RecordsReturned", QStringLiteral("7")},
        {"NextPageString", nextPageString},
        {"NextPageExtractCode", nextPageExtractCode},
        {"OutputBeginString", QStringLiteral("<ol>")},
        {"OutputEndString", QStringLiteral("</ol>")},
        {"RecordBegin", QStringLiteral("<li class=\"r\">")},
        {"RecordEnd", QStringLiteral("</li>")},
        {"NoMatchesFound", QStringLiteral("Nothing found for")},
        {"EndOfPageString", QStringLiteral("</html>")},
    };
    // Without the custom engine: its form would stand for every engine.
    GlobalModule::SetCustomConfigExists(false);
    for (const auto& [key, value] : keys)
        config.Set(QStringLiteral("ShortEngine") + QLatin1String(key), value);
    const QString list = config.Get(QStringLiteral("EngineList@Opal400")).toString();
    if (!list.contains(QLatin1String("Short Engine")))
        config.Set(QStringLiteral("EngineList@Opal400"), list + QStringLiteral(",Short Engine"));
    URLModule::ClearCachedEngineValues();
}

QByteArray ShortPage(int listings)
{
    QByteArray page = "<html><body><ol>";
    for (int i = 1; i <= listings; ++i)
        page += "<li class=\"r\"><a href=\"http://site" + QByteArray::number(i) + ".test/\">Site " +
                QByteArray::number(i) + "</a></li>";
    return page + "</ol><a class=\"next\" href=\"/find?q=blue+widgets&amp;p=2\">Next page</a></body></html>";
}

} // namespace

// A search that ends before the listings asked for, on a page that is not the
// last of the results, says so in the trace and in its line of the run (which
// the Log report shows), naming engine, keyword and the key; the last page of
// the results ends the search quietly.
TEST_F(RankCheckRunTest, PagingThatEndsEarlyNamesTheEngineTheKeywordAndTheKey)
{
    const QString file = EngineDefinitions::DefinitionsFile();
    const QString start = QStringLiteral("Paging ended after page 1 of Short Engine for \"blue widgets\": ");
    struct Case {
        const char* nextPageString;
        const char* extractCode;
        int listings;
        QString status; // of the search's line
    };
    const Case cases[] = {
        {"Next page", "id=\"no-such-link\"", 7,
         start + QStringLiteral("the page links to a next page, but the key ShortEngineNextPageExtractCode took no "
                                "address from it (") + file + QStringLiteral(").")},
        {"Further results", "", 7,
         start + QStringLiteral("the page holds a full page of listings but not the next-page marker of the key "
                                "ShortEngineNextPageString (") + file + QStringLiteral(").")},
        // Five of seven: the last page of the results.
        {"Further results", "", 5, QStringLiteral("Completed")},
    };
    m_form.Matches = QStringLiteral("30");
    for (const Case& c : cases) {
        DefineShortEngine(QString::fromUtf8(c.nextPageString), QString::fromUtf8(c.extractCode));
        const QByteArray page = ShortPage(c.listings);
        m_engine.Answer(QStringLiteral("http://short.test/find?q=blue+widgets"),
                        [page](const LocalSearchEngine::Request&) {
                            LocalSearchEngine::Response response;
                            response.body = page;
                            return response;
                        });
        m_engine.ClearHits();
        m_download.ProgressListBox().Clear();
        TraceLog::Instance().ClearRecent();
        EngineCollection searches;
        m_builder.AddNewSearchEngine(searches, QStringLiteral("Short Engine"), QStringLiteral("blue widgets"), QString(),
                                     1, QStringLiteral("ShortEngine"));
        ASSERT_EQ(searches.Count(), 1);
        ASSERT_TRUE(RunToEnd(searches));
        EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://short.test/")), 1) << c.nextPageString;
        const QStringList lines = m_download.ProgressListBox().Lines();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines.first().startsWith(c.status + QStringLiteral(": Short Engine"))) << lines.first().toStdString();
        const bool traced = TraceLog::Instance().RecentLines().join(QLatin1Char('\n')).contains(start);
        EXPECT_EQ(traced, c.status != QLatin1String("Completed")) << c.nextPageString;
    }

    // The search for the site's pages names the domain once quoted, not in
    // the quotes it was sent in.
    DefineShortEngine(QStringLiteral("Further results"), QString());
    GlobalModule::EngineConfig().Set(QStringLiteral("ShortEngineDomainSearchPrefix"), QStringLiteral("site:"));
    URLModule::ClearCachedEngineValues();
    m_form.AnyPageCheck = 1;
    m_engine.Answer(QStringLiteral("http://short.test/find?q=site:\"example.com\""), [](const LocalSearchEngine::Request&) {
        LocalSearchEngine::Response response;
        response.body = ShortPage(7);
        return response;
    });
    m_download.ProgressListBox().Clear();
    EngineCollection site;
    m_builder.AddNewSearchEngine(site, QStringLiteral("Short Engine"), QString(), QStringLiteral("\"example.com\""), 1,
                                 QStringLiteral("ShortEngine"), true, false, false);
    ASSERT_EQ(site.Count(), 1);
    ASSERT_TRUE(RunToEnd(site));
    const QStringList lines = m_download.ProgressListBox().Lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Paging ended after page 1 of Short Engine for \"example.com\": ")))
        << lines.first().toStdString();
}

// The check whether any page of a site is indexed: an engine whose definition
// gives neither DomainSearchPrefix nor URLPrefix is "not supported" for it,
// and no request leaves with a placeholder of the definition unfilled.
TEST_F(RankCheckRunTest, NoRequestLeavesWithAnUnfilledPlaceholder)
{
    DefineShortEngine(QStringLiteral("Next page"), QString());
    m_form.AnyPageCheck = 1;
    const QString file = EngineDefinitions::DefinitionsFile();
    struct Case {
        const char* prefix;     // DomainSearchPrefix
        const char* pattern;
        const char* keyword;
        const char* url;
        const char* sent;       // the request, or "" when none leaves
        const char* notSupported;
    };
    const Case cases[] = {
        {"", "http://short.test/find?q=^SearchTerm^", "", "\"example.com\"", "",
         "Short Engine is not supported for this search: its engine definition gives neither DomainSearchPrefix "
         "nor URLPrefix."},
        {"site:", "http://short.test/find?q=^SearchTerm^", "", "\"example.com\"",
         "http://short.test/find?q=site:\"example.com\"", ""},
        {"site:", "http://short.test/find?q=^SearchTerm^&region=^Region^", "blue widgets", "", "", ""},
    };
    for (const Case& c : cases) {
        GlobalModule::EngineConfig().Set(QStringLiteral("ShortEngineDomainSearchPrefix"), QString::fromUtf8(c.prefix));
        GlobalModule::EngineConfig().Set(QStringLiteral("ShortEnginePattern"), QString::fromUtf8(c.pattern));
        URLModule::ClearCachedEngineValues();
        EXPECT_EQ(URLModule::AnyPageSearchNotSupported(QStringLiteral("ShortEngine")), QString::fromUtf8(c.notSupported));
        m_engine.ClearHits();
        m_download.FailedListBox().Clear();
        EngineCollection searches;
        m_builder.AddNewSearchEngine(searches, QStringLiteral("Short Engine"), QString::fromUtf8(c.keyword),
                                     QString::fromUtf8(c.url), 1, QStringLiteral("ShortEngine"));
        ASSERT_TRUE(RunToEnd(searches));
        QStringList asked;
        for (const LocalSearchEngine::Hit& hit : m_engine.Hits())
            asked << hit.url;
        EXPECT_FALSE(asked.join(QLatin1Char(' ')).contains(QLatin1Char('^'))) << asked.join(QLatin1Char(' ')).toStdString();
        if (*c.sent) {
            ASSERT_FALSE(asked.isEmpty());
            for (const QString& url : asked)
                EXPECT_EQ(url, QString::fromUtf8(c.sent));
            continue;
        }
        EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char(' ')).toStdString();
        const QStringList failed = m_download.FailedListBox().Lines();
        ASSERT_EQ(failed.size(), 1);
        const QString placeholder = *c.keyword ? QStringLiteral("^Region^") : QStringLiteral("^SearchTerm^");
        EXPECT_TRUE(failed.first().startsWith(QStringLiteral("The request of Short Engine was not sent: its address "
                                                             "leaves ") +
                                              placeholder +
                                              QStringLiteral(" unfilled (keys ShortEnginePattern, "
                                                             "ShortEngineDomainSearchPrefix and ShortEngineURLPrefix "
                                                             "in ") +
                                              file + QStringLiteral(").")))
            << failed.first().toStdString();
    }
}
