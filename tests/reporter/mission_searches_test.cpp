/*
 * Checks how a mission window's choices and the engine definitions become a list of searches, and
 * how that list is handed to the download control. Each test sets fields of a fake window, engine
 * settings and the global mission, then either builds the searches directly or makes a full run,
 * which fills the master list and calls a recording download control. The engine settings, the
 * mission table and the status writer are global state, so the fixture loads them before each test
 * and removes its status writer afterwards. Later tests cover the progress estimate, the options
 * passed on for a run and the pause file.
 */
#include "reporter/mission_searches.h"

#include "core/status_line.h"
#include "missions/progress.h"
#include "missions/report_file_names.h"
#include "net/download/download.h"
#include "net/download/engine_pattern_table.h"
#include "net/download/mission_job_builder.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "reporter/imission_window.h"
#include "reporter/mission_state.h"
#include "services/cached_engine_value.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "services/reporter_run_state.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/engine_test.h"
#include "tests/support/fake_mission_window.h"

#include <QFile>
#include <QHash>
#include <gtest/gtest.h>

namespace {

// The mission window of the run's tests, with the URL list, the search
// check boxes and a record of the Start button and status line added.
class TestMissionWindow : public FakeMissionWindow {
public:
    QStringList URLs;
    // A URL without an entry here yields an empty string, which stands for a page with no unique
    // text.
    QHash<QString, QString> UniqueTexts;
    // Keyword searches are on by default while URL and domain searches are off, so a test that
    // only sets Keywords gets nothing else. Tests of the other kinds switch this off or count the
    // keyword searches in.
    qint32 KeywordsChecked = 1;
    qint32 URLCheck = 0;
    qint32 AnyPageCheck = 0;
    qint32 ExportData = 0;
    // The whole sequence is kept because the final state alone can't show that the button was
    // disabled before it was enabled again.
    QList<bool> StartStopChanges;
    QStringList StatusTexts;

    QStringList URLList() const override { return URLs; }
    QString GetUniqueText(const QString& url) const override { return UniqueTexts.value(url); }
    qint32 ReporterKeywordsChecked() const override { return KeywordsChecked; }
    qint32 SearchURLCheck() const override { return URLCheck; }
    qint32 SearchAnyPageCheck() const override { return AnyPageCheck; }
    qint32 chkExportData() const override { return ExportData; }
    void SetStartStopEnabled(bool enabled) override
    {
        // StartEnabled, which the tests read, belongs to the base class, so the call is passed on
        // as well as recorded.
        FakeMissionWindow::SetStartStopEnabled(enabled);
        StartStopChanges.append(enabled);
    }
    void UpdateStatus(const QString& sMsg) override { StatusTexts.append(sMsg); }
};

// The download control of the window; Run only records what it was handed
// (the searches themselves are run by the tests of the download engine).
class RecordingDownload : public Download {
public:
    bool Run(EngineCollection& DownloadList, bool bClearStatusList = false, bool bInsertBaseHref = false) override
    {
        (void)bClearStatusList;
        (void)bInsertBaseHref;
        // One entry is added for each call, so the size of RunLists also tells how many times a
        // run was started. An empty list of searches still leaves an entry.
        RunLists.append(DownloadList.Keys());
        return true;
    }
    QList<QStringList> RunLists;
};

// Collects the status lines in the order they are sent, with their gauge position and maximum. The
// two flags of the call are dropped because no test looks at them.
class StatusRecorder : public GlobalModule::StatusLineWriter {
public:
    struct Line {
        QString text;
        double value;
        double max;
    };
    void SetStatus(const QString& StatusString, double GaugeValue, double GaugeMax, bool, bool) override
    {
        Lines.append({StatusString, GaugeValue, GaugeMax});
    }
    QList<Line> Lines;
};

// Definitions of the test's engines: each answers one query pattern with the
// number of matches in it, so no next-page marker is needed.
const char* const Definitions = R"([]
LinkSearchEngines=Lynx

[Alpha]
MainPage=http://alpha.test/
Pattern=http://alpha.test/s?q=^SearchTerm^&n=^NumMatches^
NextPageString=Next
DomainSearchPrefix=site:

[Bravo]
MainPage=http://bravo.test/
Pattern=http://bravo.test/s?q=^SearchTerm^&n=^NumMatches^
NextPageString=Next

[Charlie]
MainPage=http://charlie.test/
Pattern=http://charlie.test/s?q=^SearchTerm^&n=^NumMatches^
NextPageString=Next

[Lynx]
MainPage=http://lynx.test/
Pattern=http://lynx.test/s?q=^SearchTerm^
NextPageString=Next
LinkURL=http://lynx.test/s?q=link%3A{DOMAINNAME}
LinkRegExp=of ([0-9,]+) links
SiteURL=http://lynx.test/s?q=site%3A{DOMAINNAME}
SiteRegExp=of ([0-9,]+) pages

[Moth]
MainPage=http://moth.test/
Pattern=http://moth.test/s?q=^SearchTerm^
NextPageString=Next
SiteURL=http://moth.test/s?q=site%3A{DOMAINNAME}
SiteRegExp=of ([0-9,]+) pages
)";

// Wires the window, the download control and the job builder to the object under test. Build gives
// the searches in build order without a run, while MasterDescriptions shows what the last
// RunQueries left in the master list; the two orders differ once link and site searches are
// present.
class MissionSearchesTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Emptied first so that the settings of a test come from the definitions above and from
        // its own Define calls alone.
        GlobalModule::EngineConfig().Clear();
        const QString path = WriteFile(QStringLiteral("engines.txt"), Definitions);
        QString error;
        ASSERT_TRUE(LoadEngineDefinitions(path, GlobalModule::EngineConfig(), &error)) << error.toStdString();
        // Values cached from earlier settings would otherwise outlive the reload. Define clears
        // the cache for the same reason.
        URLModule::ClearCachedEngineValues();
        m_window.Picker.Engines = {QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie"),
                                   QStringLiteral("Lynx"), QStringLiteral("Moth")};
        m_window.Picker.Selected = {QStringLiteral("Alpha")};
        m_window.Domains = QStringLiteral("www.example.com");
        GlobalModule::SetStatusLineWriter(m_status);
    }
    void TearDown() override
    {
        // The global writer shares ownership of the recorder, so it is detached here; otherwise
        // later status lines would go on reaching the recorder of a finished test.
        GlobalModule::SetStatusLineWriter(nullptr);
        EngineTest::TearDown();
    }

    // Writes one setting under the engine's key prefix joined to the setting name, as in
    // AlphaStripWWWFromDomain. It may be called between two builds in a test, since the cache is
    // cleared after every write.
    static void Define(const QString& engine, const char* setting, const QString& value)
    {
        GlobalModule::EngineConfig().Set(CommonProcs::EngineKey(engine) + QLatin1String(setting), value);
        URLModule::ClearCachedEngineValues();
    }
    // Returns a reference into the global table, so assignments through it change the mission that
    // the searches are built from.
    MissionDataType& Mission() { return GlobalModule::Missions()[0]; }

    // The searches built, in build order.
    QList<std::shared_ptr<EngineClass>> Build()
    {
        // The collection is local, but its items are shared pointers, so the searches returned
        // stay valid after it is gone. The counts of the build are left in m_built, which
        // therefore describes the latest Build only.
        EngineCollection working;
        m_built = m_searches.BuildSearches(working, true);
        return working.Items();
    }
    static QStringList Descriptions(const QList<std::shared_ptr<EngineClass>>& searches)
    {
        QStringList texts;
        for (const auto& search : searches)
            texts.append(search->Description());
        return texts;
    }
    // Filled by RunQueries. A test that only calls Build must read the returned list instead.
    QStringList MasterDescriptions() { return Descriptions(m_jobs.MasterSearchList.Items()); }

    TestMissionWindow m_window;
    RecordingDownload m_download;
    // Members are initialised in the order they are declared, and each object here takes
    // references to earlier ones: the job builder to the window and the download control, the
    // searches to all three. Keep this order.
    MissionJobBuilder m_jobs{m_window, m_download};
    MissionSearches m_searches{m_window, m_jobs, m_download};
    MissionSearches::BuildResult m_built;
    std::shared_ptr<StatusRecorder> m_status = std::make_shared<StatusRecorder>();
};

// ---------------------------------------------------------------- the engine set

TEST_F(MissionSearchesTest, EnginesSharingADownloadEngineCollapseIntoItInFirstOrder)
{
    // Bravo is picked first and maps to Charlie, which takes the first place. Alpha maps to the
    // same name and Charlie is already present, so neither adds an entry; Lynx then adds its own,
    // giving two names from four picks.
    m_window.Picker.Selected = {QStringLiteral("Bravo"), QStringLiteral("Alpha"), QStringLiteral("Charlie"),
                                QStringLiteral("Lynx")};
    Define(QStringLiteral("Alpha"), "DownloadEngine", QStringLiteral("Charlie"));
    Define(QStringLiteral("Bravo"), "DownloadEngine", QStringLiteral("Charlie"));
    // Names are compared exactly: "lynx" is another entry than "Lynx".
    Define(QStringLiteral("Lynx"), "DownloadEngine", QStringLiteral("lynx"));
    EXPECT_EQ(m_searches.EngineSet(),
              (QStringList{QStringLiteral("Charlie"), QStringLiteral("lynx")}));

    // Charlie itself is not picked this time, yet the two picked engines that share it produce one
    // search between them, under its name.
    m_window.Picker.Selected = {QStringLiteral("Alpha"), QStringLiteral("Bravo")};
    m_window.Keywords = QStringLiteral("blue widgets");
    ASSERT_TRUE(m_searches.RunQueries());
    EXPECT_EQ(MasterDescriptions(), QStringList{QStringLiteral("Charlie (blue widgets)")});
}

// ---------------------------------------------------------------- per-engine searches

TEST_F(MissionSearchesTest, DomainSearchesQuoteEachDomainAndStripWWWWhereTheEngineAsks)
{
    struct Case {
        const char* strip; // nullptr: key absent
        const char* domains;
        QStringList urls;
    } cases[] = {
        {nullptr, "www.example.com", {"\"www.example.com\""}},
        {"1", "www.example.com", {"\"example.com\""}},
        {"1", " WwW.Example.com , shop.test,,", {"\"Example.com\"", "\"shop.test\""}},
        {"0", "www.example.com", {"\"www.example.com\""}},
        {"1", "www.", {}},
    };
    // Only domain searches are left on, so each search built stands for one entry of the domain
    // list.
    m_window.AnyPageCheck = 1;
    m_window.KeywordsChecked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.domains);
        // The key is deleted rather than set to an empty text, so the first case really runs with
        // the setting absent and no case inherits the value of the one before.
        GlobalModule::EngineConfig().Delete(QStringLiteral("AlphaStripWWWFromDomain"));
        if (c.strip)
            Define(QStringLiteral("Alpha"), "StripWWWFromDomain", QString::fromLatin1(c.strip));
        URLModule::ClearCachedEngineValues();
        m_window.Domains = QString::fromLatin1(c.domains);
        QStringList urls;
        qint16 term = 0;
        for (const auto& search : Build()) {
            urls.append(search->Url());
            EXPECT_TRUE(search->IsDomainSearch());
            // Numbers run from 0 without gaps even when entries are dropped: the list with two
            // trailing commas gives terms 0 and 1 only.
            EXPECT_EQ(search->SearchTermIndex(), term++);
        }
        EXPECT_EQ(urls, c.urls);
    }

    Define(QStringLiteral("Alpha"), "URLAnyPageSearchNotSupported20", QStringLiteral("1"));
    EXPECT_TRUE(Build().isEmpty());
    // Without a prefix for the search the engine cannot be asked either.
    Define(QStringLiteral("Alpha"), "URLAnyPageSearchNotSupported20", QString());
    Define(QStringLiteral("Alpha"), "DomainSearchPrefix", QString());
    EXPECT_TRUE(Build().isEmpty());
}

TEST_F(MissionSearchesTest, DomainLikeKeywordsAreFilteredOnlyWhereTheEngineAsks)
{
    const QString domains = QStringLiteral("www.example.com, shop.example.org");
    struct Case {
        const char* keyword;
        bool filtered;
    } cases[] = {
        {"example.com", true},      {"WWW.SOMETHING", true}, {"Shop.Example.Org", true},
        {"my site.biz", true},      {"example", false},      {"EXAMPLE.COM", true},
        {"www.example.com", true},  {"shop.example", false}, {"net", false},
        {"a.NET", true},            {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MissionSearches::IsDomainKeyword(QString::fromLatin1(c.keyword), domains), c.filtered)
            << c.keyword;
    // An entry matches as written or without its "www."; nothing else is cut off.
    EXPECT_TRUE(MissionSearches::IsDomainKeyword(QStringLiteral("SHOP"), QStringLiteral("  www.shop ,x")));
    // The ending of an entry is not removed for the comparison, so "shop" does not match
    // "shop.test". In the next check "www" without its dot is no prefix either.
    EXPECT_FALSE(MissionSearches::IsDomainKeyword(QStringLiteral("shop"), QStringLiteral("shop.test")));
    EXPECT_FALSE(MissionSearches::IsDomainKeyword(QStringLiteral("shop"), QStringLiteral("wwwshop")));

    m_window.Domains = domains;
    m_window.Keywords = QStringLiteral("example.com\r\nWWW.SOMETHING\r\nShop.Example.Org\r\nmy site.biz\r\nexample");
    // Without the setting, Alpha searches all five keywords, domain-like or not.
    EXPECT_EQ(Build().size(), 5);
    Define(QStringLiteral("Alpha"), "FilterDomainKeywords", QStringLiteral("True"));
    EXPECT_EQ(Descriptions(Build()), QStringList{QStringLiteral("Alpha (example)")});
    // The count is taken after filtering: five lines were entered, four were filtered out and one
    // is counted.
    EXPECT_EQ(m_built.numKeywords, 1);
}

// The unique text follows the URL after the marker {@}. Quotes are added only where they are
// lacking, so a text that has just its opening quote gets the closing one and no second opening
// one. When the text is empty or not wanted, the marker is left out as well.
TEST_F(MissionSearchesTest, URLSearchesCarryTheUniqueTextQuotedOnce)
{
    struct Case {
        const char* unique;
        bool use;
        bool quote;
        const char* text;
    } cases[] = {
        {"red shoes", true, true, "http://a.test/{@}\"red shoes\""},
        {"\"red shoes\"", true, true, "http://a.test/{@}\"red shoes\""},
        {"\"red shoes", true, true, "http://a.test/{@}\"red shoes\""},
        {"red shoes", true, false, "http://a.test/{@}red shoes"},
        {"red shoes", false, true, "http://a.test/"},
        {"", true, true, "http://a.test/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MissionSearches::URLSearchText(QStringLiteral("http://a.test/"), QString::fromLatin1(c.unique),
                                                 c.use, c.quote),
                  QString::fromLatin1(c.text))
            << c.unique;

    m_window.KeywordsChecked = 0;
    m_window.URLCheck = 1;
    m_window.URLs = {QStringLiteral("http://example.com/a"), QStringLiteral("http://example.com/b")};
    m_window.UniqueTexts.insert(QStringLiteral("http://example.com/a"), QStringLiteral("red shoes"));
    Define(QStringLiteral("Alpha"), "UseURLUniqueText", QStringLiteral("1"));
    const auto searches = Build();
    ASSERT_EQ(searches.size(), 2);
    // Url gives the plain address; the marker and the text behind it are split off and the text is
    // available through URLUniqueString.
    EXPECT_EQ(searches[0]->Url(), QStringLiteral("http://example.com/a"));
    EXPECT_EQ(searches[0]->URLUniqueString(), QStringLiteral("\"red shoes\""));
    // The second URL has no unique text. It is still searched and takes its term number like any
    // other.
    EXPECT_EQ(searches[1]->URLUniqueString(), QString());
    EXPECT_EQ(searches[1]->SearchTermIndex(), 1);

    // The value is "yes" here, while other tests use "1" or "True"; all of them switch a setting
    // on.
    Define(QStringLiteral("Alpha"), "URLSearchNotSupported20", QStringLiteral("yes"));
    EXPECT_TRUE(Build().isEmpty());
}

TEST_F(MissionSearchesTest, BlankKeywordLinesMakeNoSearchAndAreNotCounted)
{
    m_window.AnyPageCheck = 1;
    // Lines may end in CR LF or in LF alone, and blanks around a keyword are trimmed. The text
    // splits into six pieces, four of which are empty after trimming, which leaves "first" and
    // "second".
    m_window.Keywords = QStringLiteral("\r\n first \r\n\r\n   \nsecond\r\n");
    m_window.URLCheck = 1;
    m_window.URLs = {QStringLiteral("http://example.com/")};
    const auto searches = Build();
    EXPECT_EQ(Descriptions(searches),
              (QStringList{QStringLiteral("Alpha (\"www.example.com\")"), QStringLiteral("Alpha (first)"),
                           QStringLiteral("Alpha (second)"), QStringLiteral("Alpha (http://example.com/)")}));
    // Terms are numbered across domains, keywords and URLs.
    for (qsizetype i = 0; i < searches.size(); ++i)
        EXPECT_EQ(searches[i]->SearchTermIndex(), i);
    EXPECT_EQ(m_built.numKeywords, 2);
}

// ---------------------------------------------------------------- link and site searches, order

TEST_F(MissionSearchesTest, LinkAndSiteSearchesComeFirstThenEnginesRoundRobin)
{
    // Alpha: 2 searches; Bravo: disabled, none; Charlie: 3 (two keywords and a URL).
    m_window.Picker.Selected = {QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie")};
    m_window.Keywords = QStringLiteral("k1\r\nk2");
    m_window.URLCheck = 1;
    m_window.URLs = {QStringLiteral("http://example.com/p")};
    // The path is cut off for link and site searches, which ask about example.com.
    m_window.Domains = QStringLiteral("example.com/shop");
    Define(QStringLiteral("Alpha"), "URLSearchNotSupported20", QStringLiteral("1"));
    Define(QStringLiteral("Bravo"), "EngineDisabled", QStringLiteral("Out of service"));
    // This alone brings in Lynx, which the user did not pick: the engines for these searches come
    // from the LinkSearchEngines setting.
    Mission().RunLinkSiteStats = 1;

    // The master list takes one search from each engine in turn: k1 from Alpha and Charlie, then
    // k2 from both. Alpha has then run out, so Charlie's URL search comes last. Bravo is disabled
    // and takes no turn.
    ASSERT_TRUE(m_searches.RunQueries());
    EXPECT_EQ(MasterDescriptions(),
              (QStringList{QStringLiteral("Lynx (link:example.com)"), QStringLiteral("Lynx (site:example.com)"),
                           QStringLiteral("Alpha (k1)"), QStringLiteral("Charlie (k1)"), QStringLiteral("Alpha (k2)"),
                           QStringLiteral("Charlie (k2)"), QStringLiteral("Charlie (http://example.com/p)")}));
    // Item counts from 1, unlike the lists returned by Items, so 1 is the first search of the run.
    const auto link = m_jobs.MasterSearchList.Item(1);
    // Link and site searches also report themselves as domain searches. Code that wants ordinary
    // domain searches only has to test the more specific flags too.
    EXPECT_TRUE(link->IsDomainSearch());
    EXPECT_TRUE(link->IsDomainLinkSearch());
    EXPECT_FALSE(link->IsDomainSiteSearch());
    EXPECT_TRUE(m_jobs.MasterSearchList.Item(2)->IsDomainSiteSearch());
    ASSERT_EQ(m_download.RunLists.size(), 1);
    EXPECT_EQ(m_download.RunLists.first(), m_jobs.MasterSearchList.Keys());
}

TEST_F(MissionSearchesTest, TheSettingsFileChoosesTheLinkSearchEngines)
{
    Mission().RunLinkSiteStats = 1;
    m_window.KeywordsChecked = 0;
    m_window.Domains = QStringLiteral("a.test, b.test/x");
    // Read before the settings file has an entry, so the answer is the LinkSearchEngines line of
    // the engine definitions. The value written below then takes its place.
    EXPECT_EQ(MissionSearches::LinkSearchEngines(), QStringList{QStringLiteral("Lynx")});

    // Moth makes site: searches only (it has no link pattern).
    ASSERT_TRUE(CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Reporter"),
                                          QStringLiteral("LinkSearchEngines"), QStringLiteral("Moth")));
    EXPECT_EQ(Descriptions(Build()),
              (QStringList{QStringLiteral("Moth (site:a.test)"), QStringLiteral("Moth (site:b.test)")}));

    // Keyword searches are off too, so with the link and site statistics switched off no kind of
    // search is left.
    Mission().RunLinkSiteStats = 0;
    EXPECT_TRUE(Build().isEmpty());
}

TEST_F(MissionSearchesTest, TheChosenAlternateServesAPickedEngineButNotALinkEngine)
{
    // Alpha offers Bravo as its alternate and the user chose it; Lynx offers
    // Moth, chosen too, and is disabled, yet still makes the link searches.
    Define(QStringLiteral("Alpha"), "AlternateEngine", QStringLiteral("Bravo"));
    Define(QStringLiteral("Lynx"), "AlternateEngine", QStringLiteral("Moth"));
    Define(QStringLiteral("Lynx"), "EngineDisabled", QStringLiteral("1"));
    for (const char* engine : {"Alpha", "Lynx"})
        ASSERT_TRUE(CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QString::fromLatin1(engine),
                                              QStringLiteral("UseAlternateEngine"),
                                              QString::fromLatin1(engine) == QLatin1String("Alpha")
                                                  ? QStringLiteral("Bravo")
                                                  : QStringLiteral("Moth")));
    m_window.Keywords = QStringLiteral("k");
    m_window.Domains = QStringLiteral("example.com");
    Mission().RunLinkSiteStats = 1;
    // Build puts the searches of the picked engines ahead of the link and site searches. It is
    // RunQueries that moves the latter to the front of the master list.
    EXPECT_EQ(Descriptions(Build()),
              (QStringList{QStringLiteral("Bravo (k)"), QStringLiteral("Lynx (link:example.com)"),
                           QStringLiteral("Lynx (site:example.com)")}));
}

// With two engines, 15 keywords make exactly 30 searches and no engine is named; 16 make 32 and
// the second engine is. The first engine is not announced even with 40 keywords, so the gauge
// values begin at 2.
TEST_F(MissionSearchesTest, EachEnginesPreparationIsShownOnlyAboveThirtySearches)
{
    struct Case {
        int keywords;
        QList<double> gauges; // the engine numbers shown with text 9710
    } cases[] = {{10, {}}, {15, {}}, {16, {2}}, {40, {2, 3}}};
    m_window.Picker.Selected = {QStringLiteral("Alpha"), QStringLiteral("Charlie")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keywords);
        QStringList keywords;
        for (int i = 0; i < c.keywords; ++i)
            keywords.append(QStringLiteral("k%1").arg(i));
        m_window.Keywords = keywords.join(QStringLiteral("\r\n"));
        // A third engine shows that each one after the first gets its own line, giving 2 and 3.
        if (c.keywords == 40)
            m_window.Picker.Selected = {QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie")};
        // The recorder keeps adding lines across runs, so lines of the previous case would be
        // counted again without this.
        m_status->Lines.clear();
        ASSERT_TRUE(m_searches.RunQueries());
        QList<double> gauges;
        for (const auto& line : m_status->Lines) {
            if (line.text.startsWith(QLatin1String("Preparing searches for "))) {
                gauges.append(line.value);
                EXPECT_EQ(line.max, m_window.Picker.SelectedCount());
                EXPECT_TRUE(line.text.endsWith(QLatin1String("...")));
            }
        }
        EXPECT_EQ(gauges, c.gauges);
        ASSERT_FALSE(m_status->Lines.isEmpty());
        // The general message comes first whatever the number of searches, including the cases
        // that name no engine.
        EXPECT_EQ(m_status->Lines.first().text, QStringLiteral("Preparing Searches. One Moment..."));
    }
}

// ---------------------------------------------------------------- progress

TEST_F(MissionSearchesTest, ProgressEstimateCountsEveryEngineOfTheSetEvenWhenDisabled)
{
    m_window.Picker.Selected = {QStringLiteral("Alpha"), QStringLiteral("Bravo")};
    // Bravo makes no searches but remains in the engine set, so the two parts of the estimate see
    // different numbers: one engine in the searches, two in the report steps.
    Define(QStringLiteral("Bravo"), "EngineDisabled", QStringLiteral("1"));
    m_window.Keywords = QStringLiteral("a\r\nb\r\nc");
    m_window.URLCheck = 1;
    m_window.URLs = {QStringLiteral("http://example.com/1"), QStringLiteral("http://example.com/2")};
    m_window.AnyPageCheck = 1;
    Mission().SearchURLsCheck = 1;
    Mission().SearchURLsCheck2 = 1;
    m_window.ReportBoxes.insert(MissionCheckBox::chkCompetitive, 1);
    m_window.ReportBoxes.insert(MissionCheckBox::chkTrend, 1);
    m_window.ReportBoxes.insert(MissionCheckBox::chkAlert, 2); // greyed: not counted
    m_window.ReportBoxes.insert(MissionCheckBox::chkSummary, 1); // not one of the counted reports
    m_window.ExportData = 1;
    GlobalModule::SetDeepSearch(true);

    ASSERT_TRUE(m_searches.RunQueries());
    // Alpha alone: one domain, three keywords and two URLs.
    EXPECT_EQ(m_jobs.MasterSearchList.Count(), 6);
    EXPECT_EQ(m_jobs.m_nNumKeywords, 3);
    // N = 2, K = 3: URLs 2 x 2, domains 2, keywords 2 x 3 + 2, then 1, two
    // report boxes, 1, export 1, 1.
    const double reportSteps = 4 + 2 + 8 + 1 + 2 + 1 + 1 + 1;
    // Each search built counts for ten steps, here 10 x 6 = 60. The report steps add up to 20, so
    // the maximum is 80.
    EXPECT_EQ(m_jobs.m_Progress.MaxPosition(), 10 * 6 + reportSteps);
    EXPECT_EQ(m_jobs.m_Progress.CurrPosition(), 0);
    EXPECT_TRUE(Mission().CriticInvokedMission);
}

TEST_F(MissionSearchesTest, ProgressEstimateOfARunWithNothingToSearch)
{
    m_window.Keywords = QStringLiteral("\r\n");
    // Having nothing to search is not an error: the call succeeds and the download control is
    // still started, with an empty list.
    ASSERT_TRUE(m_searches.RunQueries());
    EXPECT_EQ(m_jobs.MasterSearchList.Count(), 0);
    ASSERT_EQ(m_download.RunLists.size(), 1);
    EXPECT_TRUE(m_download.RunLists.first().isEmpty());
    // N = 1, K = 0: keywords 1, then 1, 1 and 1.
    EXPECT_EQ(m_jobs.m_Progress.MaxPosition(), 4);
    EXPECT_FALSE(Mission().CriticInvokedMission);
}

// ---------------------------------------------------------------- the run and the download control

TEST_F(MissionSearchesTest, RunQueriesPreparesTheRunAndStartsTheDownloads)
{
    m_window.Picker.Selected = {QStringLiteral("Alpha"), QStringLiteral("Charlie")};
    m_window.Keywords = QStringLiteral("k");
    // The next three lines leave traces of an earlier run: a failure count, a table of nine
    // entries and a name in its first entry. The run has to replace all of them, not just resize
    // the table.
    GlobalModule::SetFailedSearchCount(4);
    GlobalModule::ResetEnginePatternTable(9);
    GlobalModule::EnginePatternTable()[0].EngineName = QStringLiteral("stale");
    const QString menu = CommonProcs::JoinPath(Mission().OutputPath, MissionModule::CreateMenuFileName(7));
    // The output folder may not exist yet, and opening a file for writing does not create it.
    ASSERT_TRUE(CommonProcs::CreateParentFolders(menu));
    const QString other = CommonProcs::JoinPath(Mission().OutputPath, QStringLiteral("notes.txt"));
    // Both files are closed when their QFile goes out of scope at the end of each pass, so they
    // are on disk before the run starts. Only the menu file may be deleted; the other shows that
    // the rest of the folder is left alone.
    for (const QString& path : {menu, other}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }

    ASSERT_TRUE(m_searches.RunQueries());
    EXPECT_EQ(GlobalModule::FailedSearchCount(), 0);
    // One entry for each of the two engines in the run, with blank names.
    ASSERT_EQ(GlobalModule::EnginePatternTable().size(), 2);
    EXPECT_TRUE(GlobalModule::EnginePatternTable()[0].EngineName.isEmpty());
    EXPECT_FALSE(QFile::exists(menu));
    EXPECT_TRUE(QFile::exists(other));
    // The button is disabled as the first change and is enabled again by the time RunQueries
    // returns.
    EXPECT_EQ(m_window.StartStopChanges.first(), false);
    EXPECT_TRUE(m_window.StartEnabled);
    EXPECT_GE(m_window.MenuUpdates, 2);
    // Exactly one status text is sent to the window, and it is empty.
    EXPECT_EQ(m_window.StatusTexts, QStringList{QString()});
    EXPECT_EQ(m_download.RunLists.size(), 1);
    EXPECT_EQ(m_download.RunLists.first().size(), 2);
}

TEST_F(MissionSearchesTest, AnErrorStartsNoRunAndGivesTheStartButtonBack)
{
    // The window names a mission the table does not hold.
    m_window.Index = 3;
    m_window.Keywords = QStringLiteral("k");
    // The failure is reported through the return value. The button was already disabled by then,
    // so the error path has to enable it again or the user could not start another run.
    EXPECT_FALSE(m_searches.RunQueries());
    EXPECT_TRUE(m_download.RunLists.isEmpty());
    ASSERT_FALSE(m_window.StartStopChanges.isEmpty());
    EXPECT_FALSE(m_window.StartStopChanges.first());
    EXPECT_TRUE(m_window.StartEnabled);
}

TEST_F(MissionSearchesTest, DownloadControlTakesTheOptionsAndTheProxyOnlyForADedicatedConnection)
{
    m_window.Simultaneous = QStringLiteral("5");
    m_window.Timeout = QStringLiteral("40");
    m_window.Retries = QStringLiteral("2");
    m_window.RetryWait = QStringLiteral("9");
    // The delays are used only when the slow search box is ticked; in the other cases both are 0
    // although the mission holds 3 and 7.
    Mission().MinSearchDelay = 3;
    Mission().MaxSearchDelay = 7;
    GlobalModule::EngineConfig().Set(QStringLiteral("TrimAfterHTML"), QStringLiteral("1"));
    CommonProcs::WriteConnectionSetting(QStringLiteral("ProxyServer"), QStringLiteral("127.0.0.1:3128"));
    CommonProcs::WriteConnectionSetting(QStringLiteral("HTTPPort"), QStringLiteral("3128"));

    struct Case {
        // The case without a preference has to stay first: the loop never removes the setting, so
        // any later case would still find the value written before it.
        const char* connection; // nullptr: not set
        bool slow;
        bool dedicated;
        const char* proxy;
        const char* port;
        qint16 minDelay;
        qint16 maxDelay;
    } cases[] = {
        // Without a preference the connection counts as dedicated, but the
        // proxy is the connection's only when the preference says so.
        {nullptr, false, true, "", "80", 0, 0},
        {"DEDICATED", true, true, "127.0.0.1:3128", "3128", 3, 7},
        {"DIALUP", false, false, "", "80", 0, 0},
        {"dedicated", true, false, "", "80", 3, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.connection ? c.connection : "(none)");
        if (c.connection)
            CommonProcs::WriteConnectionSetting(QStringLiteral("ConnectionPreference"), QString::fromLatin1(c.connection));
        m_window.NamedBoxes.insert(QStringLiteral("chkSlowSearch"), c.slow ? 1 : 0);
        // Known values are put in before each run. The old proxy must be gone afterwards even
        // where no new one applies, and the port must then be 80 rather than the one from the
        // connection settings.
        m_download.SetHTTPPort(QStringLiteral("80"));
        m_download.SetProxyServer(QStringLiteral("stale:1"));
        ASSERT_TRUE(m_searches.RunQueries());
        EXPECT_EQ(m_searches.Dedicated(), c.dedicated);
        EXPECT_EQ(m_download.ProxyServer(), QString::fromLatin1(c.proxy));
        EXPECT_EQ(m_download.HTTPPort(), QString::fromLatin1(c.port));
        // The window holds these options as text, and they arrive at the download control as
        // numbers.
        EXPECT_EQ(m_download.MaxSimulDownloads(), 5);
        EXPECT_EQ(m_download.EngineTimeout(), 40);
        EXPECT_EQ(m_download.RetryCount(), 2);
        EXPECT_EQ(m_download.RetryWait(), 9);
        EXPECT_EQ(m_download.MissionIndex(), 0);
        EXPECT_EQ(m_download.SearchType(), Download::SearchKind::Reporter);
        EXPECT_EQ(m_download.TrimAfterHTML(), QStringLiteral("1"));
        const MissionSearches::QuerySettings settings = m_searches.DownloadSettings();
        EXPECT_EQ(settings.minimumDelay, c.minDelay);
        EXPECT_EQ(settings.maximumDelay, c.maxDelay);
    }
}

// ---------------------------------------------------------------- the pause state

TEST_F(MissionSearchesTest, PauseStateListsTheSearchesTheRunBuilds)
{
    m_window.Picker.Selected = {QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie")};
    Define(QStringLiteral("Alpha"), "DownloadEngine", QStringLiteral("Charlie"));
    Define(QStringLiteral("Bravo"), "FilterDomainKeywords", QStringLiteral("1"));
    Define(QStringLiteral("Charlie"), "UseURLUniqueText", QStringLiteral("1"));
    m_window.AnyPageCheck = 1;
    m_window.Keywords = QStringLiteral("shoes\r\nexample.com\r\n\r\nboots");
    m_window.URLCheck = 1;
    m_window.URLs = {QStringLiteral("http://example.com/")};
    m_window.UniqueTexts.insert(QStringLiteral("http://example.com/"), QStringLiteral("red"));
    Mission().RunLinkSiteStats = 1;
    // The mission gets the same domains and keywords as the window, so the pause list and the run
    // start from equal input whichever of the two they read.
    Mission().DomainName = m_window.Domains;
    Mission().SearchKeywords = m_window.Keywords;
    const QString missionFile = PathIn(QStringLiteral("Widgets.mis"));
    // The slots are brought into line with the mission table before the first one is used. Its
    // file name then decides where the state file is written.
    MissionModule::SyncMissionSlots();
    GlobalModule::MissionSlots()[0].FileName = missionFile;

    const QStringList pause = m_searches.PauseStateDescriptions();
    ASSERT_TRUE(m_searches.RunQueries());
    // Every search of the run but its link: and site: searches, which a run
    // that continues fetches as usual.
    QStringList run;
    int linkSite = 0;
    for (const auto& search : m_jobs.MasterSearchList.Items()) {
        if (search->IsDomainLinkSearch() || search->IsDomainSiteSearch())
            ++linkSite;
        else
            run << search->Description();
    }
    // Makes sure the run did contain link and site searches; otherwise leaving them out of the
    // comparison would prove nothing.
    EXPECT_GT(linkSite, 0);
    EXPECT_EQ(pause.size(), run.size());
    // The run interleaves its engines, so the two lists are compared by content and not by order.
    // The unsorted pause list is kept for the check of the file.
    QStringList sortedPause = pause;
    sortedPause.sort();
    run.sort();
    EXPECT_EQ(sortedPause, run);
    EXPECT_TRUE(pause.contains(QStringLiteral("Bravo (shoes)")));
    // Bravo filters keywords that look like domains, so the pause list must apply the same filter
    // as the run.
    EXPECT_FALSE(pause.contains(QStringLiteral("Bravo (example.com)")));
    // The description shows the plain URL even though Charlie searches with the unique text.
    EXPECT_TRUE(pause.contains(QStringLiteral("Charlie (http://example.com/)")));
    // Alpha's searches appear under its download engine Charlie, never under its own name.
    EXPECT_FALSE(pause.contains(QStringLiteral("Alpha (shoes)")));

    // The answer has to be queued before the call, because writing the file ends with a message
    // that waits for one.
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    m_searches.WritePauseState();
    const QString stateFile = CMissionState::StateFileName(missionFile);
    QFile file(stateFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file begins with a fixed header that Deserialize does not expect, so it is cut off
    // first.
    const MissionStateType state = CMissionState::Deserialize(bytes.mid(int(qstrlen(CMissionState::Header))));
    // Compared without sorting: the file keeps the descriptions in the order of the pause list.
    EXPECT_EQ(state.CompletedSearches, pause);
    EXPECT_EQ(state.NumCompleted, pause.size());
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
    EXPECT_EQ(m_prompt->Questions().first().text,
              QStringLiteral("Pause file has been created. You can now run the mission and resume."));
}

} // namespace
