/*
 * Runs the URL verification report over a fixture mission in a temporary home with a manual clock,
 * and checks both of its results: the HTML page and the found dates and submit marks it leaves in
 * the URL-found store. SetUp fills the global configuration stores and m_run, and Hand passes the
 * state of m_run to a writer, so a test finishes its changes to m_run before Hand or Render.
 * Earlier history is saved through one UrlFoundStore before the writer runs and checked through a
 * newly loaded one afterwards. Tests reach the writer in three ways: through the factory, as the
 * concrete class to look at its entries, or through the CReports driver.
 */
#include "core/data_store.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "reports/ranking_report_factory.h"
#include "reports/reports.h"
#include "reports/report_resources.h"
#include "reports/reports_template_mgr.h"
#include "reports/reports_url_match.h"
#include "reports/reports_url_matches.h"
#include "reports/reports_url_verification_report.h"
#include "reports/url_found_store.h"
#include "services/cached_engine_value.h"
#include "services/compat.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "tests/support/golden_files.h"
#include "tests/support/headless_chromium.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/report_fixture_run.h"
#include "tests/support/temp_home.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

// The URL Verification report written from the fixture run through the
// program's writer factory: the built-in page, the found dates and
// recommendations as a table, what it keeps in the URL-found store, the
// searches it leaves alone, and hostile pages of the verification list.

namespace {

const QString kUrlVerificationGolden = QStringLiteral("further_reports");

// The ages in the tests count back from this day: 14 days is 2025-11-25 and 15 days is 2025-11-24.
const QDate Today(2025, 12, 9);

// Expected dates go through the same Compat formatting helper instead of being spelled out, so the
// case table depends on no particular date layout.
QString Short(const QDate& day)
{
    return Compat::FormatDate(QDateTime(day, QTime(0, 0)), QStringLiteral("Short Date"));
}

// Each test gets its own home, mission and searches. The configuration and submission history are
// reached through GlobalModule, so SetUp writes the settings the tests rely on.
class UrlVerificationReportTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The clock is fixed before the run is built and before any writer is made, so "today" in
        // the page and in the store is the Today constant whatever the real date.
        Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(Today, QTime(12, 0))));
        m_run.Build(Home());
        MissionDataType& mission = m_run.Mission();
        // The mission's list holds one address per outcome, separated by CR LF: one that is found,
        // one that is missing and one whose search failed.
        mission.SearchURLs = ReportFixtureRun::FoundUrl + QStringLiteral("\r\n") + ReportFixtureRun::MissingUrl +
                             QStringLiteral("\r\n") + ReportFixtureRun::FailedUrl;
        // The former engine name lets the standard page test store a date under "Alpha Old" and
        // see it counted for the engine's present name.
        mission.OldEngineName = {QStringLiteral("Alpha Old"), QString(), QString()};

        ConfigStore& submission = GlobalModule::SubmitterConfig();
        // Membership in this list decides whether the Submitter knows the engine. The
        // recommendation cases swap it for a list with only Delta to test the other side.
        submission.Set(QStringLiteral("EngineList@Opal400"), QStringLiteral("Alpha Search,Delta"));
        submission.Set(QStringLiteral("GuidedSubmissionList"), QStringLiteral("Alpha Search=https://guide.example/alpha"));
        // The waiting limit is inclusive: a submission 14 days old still gets "Wait", one 15 days
        // old gets "Resubmit".
        submission.Set(Key(ReportFixtureRun::AlphaEngine) + QStringLiteral("TimeToAllowDays"), QStringLiteral("14"));
        // The bold tag and the script element are here on purpose: the hostile page test requires
        // that the script does not reach the page as markup.
        submission.Set(Key(QStringLiteral("Alpha Submit")) + QStringLiteral("TimeToAllowText"),
                       QStringLiteral("2 to 4 <b>weeks</b><script>x()</script>"));
        // The apostrophe makes escaping visible, since the expected recommendations contain &#39;
        // in its place.
        GlobalModule::EngineConfig().Set(Key(ReportFixtureRun::AlphaEngine) + QStringLiteral("SubmitVia"),
                                         QStringLiteral("Alpha's form"));
        // Clearing comes after the settings are written, so that values cached earlier cannot hide
        // them from the report.
        GlobalModule::ClearCachedEngineValues();

        // The link and site searches of the run, which the report leaves alone.
        for (const auto& [url, link] : {std::pair{QStringLiteral("link:example.com"), true},
                                        std::pair{QStringLiteral("site:example.com"), false}}) {
            auto search = std::make_shared<EngineClass>();
            search->SetEngineName(ReportFixtureRun::AlphaEngine);
            search->SetUrl(url);
            // The two flags are opposites, so the link: search is only a link search and the site:
            // search only a site search.
            search->SetIsDomainLinkSearch(link);
            search->SetIsDomainSiteSearch(!link);
            m_run.Form.Searches.Add(search, search->IDString());
        }
    }

    // A per-engine setting is named by this key followed directly by the setting's name, as in the
    // SubmitVia and TimeToAllowDays entries.
    static QString Key(const QString& engine) { return CommonProcs::EngineKey(engine); }

    // Records a submission as the history keeps it: the engine is the record, the address is the
    // field and the value is the date as text. For example, daysAgo 3 stores 2025-12-06 in the
    // format of UrlFoundStore::DateText.
    void Submitted(const QString& engine, const QString& url, qint32 daysAgo)
    {
        CDataStore& history = GlobalModule::SubmissionHistory();
        // FindRecord moves to the engine's record and BadRecord tells that there is none, so a
        // second submission to the same engine reuses the first one's record.
        history.FindRecord(engine);
        if (history.BadRecord())
            history.AddRecord(engine);
        history.AddField(url);
        history.SetValue(engine, url, UrlFoundStore::DateText(Today.addDays(-daysAgo)));
    }

    // The writer receives pointers to the settings and the search list inside m_run, so m_run has
    // to outlive the writer's work. The URL matches are passed as they are now; replacing
    // m_run.UrlMatches has to happen before this call.
    void Hand(IReportWriter& writer, const QString& path)
    {
        // The driver's order.
        writer.SetFileName(path);
        writer.SetMissionIndex(0);
        writer.SetReportSettings(&m_run.Form.Settings);
        writer.SetReportResults(m_run.Results);
        writer.SetReportSearchList(&m_run.Form.Searches);
        writer.SetUrlMatches(m_run.UrlMatches);
        writer.SetCommonInfo(m_run.CommonInfo);
    }

    // Creates the page through the factory and returns the text read back from the file, so
    // callers check what was really written.
    QString Render(const QString& path)
    {
        std::unique_ptr<IReportWriter> writer = RankingReportFactory().CreateWriter(ReportWriterKind::UrlVerification);
        // The fatal assertions need a function returning void, so a missing writer is recorded
        // here and the early return below keeps it from being dereferenced.
        EXPECT_NE(writer, nullptr);
        if (!writer)
            return {};
        Hand(*writer, path);
        EXPECT_TRUE(writer->Create());
        return ReadText(path);
    }

    ReportFixtureRun m_run;
};

// Covers the whole page against a golden file, then the store. The seeded dates and the two
// submissions give each address of the mission its own history.
TEST_F(UrlVerificationReportTest, StandardThemePageOfTheFixtureRun)
{
    {
        // The block ends the seeding store's life before the report reads the file. The result of
        // Load is not checked, because a new home may have no store file yet.
        UrlFoundStore store;
        store.Load();
        // Found before under the engine's old name; found before and not now.
        store.SetDate(QStringLiteral("Alpha Old"), ReportFixtureRun::FoundUrl, QDate(2025, 9, 9));
        // An address has two fields in an engine's record: the first date under the name
        // FirstFoundField gives, the last date under the address itself. Here they are 1 October
        // and 1 November.
        store.SetDate(ReportFixtureRun::AlphaEngine, UrlFoundStore::FirstFoundField(ReportFixtureRun::MissingUrl),
                      QDate(2025, 10, 1));
        store.SetDate(ReportFixtureRun::AlphaEngine, ReportFixtureRun::MissingUrl, QDate(2025, 11, 1));
        ASSERT_TRUE(store.Save());
    }
    // These two sit on either side of the 14-day limit: the first must still wait, the second is
    // due again and gets a submit mark.
    Submitted(ReportFixtureRun::AlphaEngine, ReportFixtureRun::MissingUrl, 14);
    Submitted(ReportFixtureRun::AlphaEngine, ReportFixtureRun::FailedUrl, 15);
    const QString page = Render(m_run.ReportPath(QStringLiteral("URLVer-7.htm")));
    ExpectGolden(page, kUrlVerificationGolden, QStringLiteral("url_verification_standard.golden"));

    UrlFoundStore after;
    ASSERT_TRUE(after.Load());
    const QString alpha = ReportFixtureRun::AlphaEngine;
    // Found now: its first date stays with the old name's record, the last is today.
    EXPECT_EQ(after.DateOf(alpha, ReportFixtureRun::FoundUrl), Today);
    // The date under "Alpha Old" already counts as the first one, so the report writes no second
    // copy under the present name.
    EXPECT_FALSE(after.HasField(alpha, UrlFoundStore::FirstFoundField(ReportFixtureRun::FoundUrl)));
    // The domain search found pages: both dates, today.
    EXPECT_EQ(after.DateOf(alpha, QStringLiteral("example.comFirstFound")), Today);
    // Waiting at 14 days, resubmitting at 15.
    EXPECT_FALSE(after.HasSubmitMark(alpha, ReportFixtureRun::MissingUrl));
    EXPECT_TRUE(after.HasSubmitMark(alpha, ReportFixtureRun::FailedUrl));
    // Spells out the field behind the mark: the address without a scheme, a backslash and
    // SubmitURL. A change of this layout would lose the marks in existing stores, even if
    // HasSubmitMark were changed along with it.
    EXPECT_TRUE(after.HasField(alpha, QStringLiteral("www.example.com/failed.html\\SubmitURL")));
    // Engines that search no URLs, link: and site: searches leave no trace.
    EXPECT_FALSE(after.HasEngine(ReportFixtureRun::BetaEngine));
    EXPECT_FALSE(after.HasField(alpha, QStringLiteral("link:example.com")));
    EXPECT_FALSE(page.contains(QLatin1String("site:example.com")));
}

// Walks the decision table for one address. Found gives no action. Not found gives "Submit" when
// never submitted, "Wait" up to the limit and "Resubmit" after it. An engine the Submitter lacks
// gets "Submit" at any rate, but the mark only when there was no submission.
TEST_F(UrlVerificationReportTest, FoundDatesAndRecommendations)
{
    const QString url = QStringLiteral("www.example.com/page.html");
    const QString alpha = ReportFixtureRun::AlphaEngine;
    struct Case {
        const char* what;
        bool found;
        qint32 submittedDaysAgo; // -1: never
        bool listedBySubmitter;
        const char* via;
        // An invalid date means that the field is not seeded at all, which differs from a stored
        // date when the first-found rule is checked.
        QDate storedFirst, storedLast;
        QString firstFound, lastFound, submission, recommendation;
        bool mark;
    };
    const QString notFound = QStringLiteral("Not Found");
    const QDate earlier(2025, 6, 1);
    // The link joins two settings from different stores: its address comes from
    // GuidedSubmissionList and its text from SubmitVia. Only the never-submitted case expects a
    // link; "Resubmit" names the same form as plain text.
    const QString guided =
        QStringLiteral("Submit <A HREF=\"https://guide.example/alpha\">Alpha&#39;s form</A>");
    // In the third case only a last date of 1 June is stored. It is shown as the first date too,
    // the last date moves to today, and no first-found field is written.
    const Case cases[] = {
        {"found for the first time", true, -1, true, "", {}, {}, Short(Today), Short(Today), "Not Submitted",
         "No Action Needed", false},
        {"found earlier, not now, never submitted", false, -1, true, "", earlier, earlier.addDays(3), Short(earlier),
         Short(earlier.addDays(3)), "Not Submitted", "Submit", true},
        {"only a last-found date: it is the first too", true, -1, true, "", {}, earlier, Short(earlier), Short(Today),
         "Not Submitted", "No Action Needed", false},
        {"not found, submitted 14 days ago", false, 14, true, "", {}, {}, notFound, notFound,
         Short(Today.addDays(-14)), "Wait", false},
        {"not found, submitted 15 days ago", false, 15, true, "", {}, {}, notFound, notFound,
         Short(Today.addDays(-15)), "Resubmit", true},
        {"resubmit names the way", false, 15, true, "Alpha's form", {}, {}, notFound, notFound,
         Short(Today.addDays(-15)), "Resubmit Alpha&#39;s form", true},
        {"never submitted, a guided way", false, -1, true, "Alpha's form", {}, {}, notFound, notFound,
         "Not Submitted", guided, true},
        {"submitted lately to an engine the Submitter lacks", false, 3, false, "", {}, {}, notFound, notFound,
         Short(Today.addDays(-3)), "Submit", false},
        {"never submitted, the Submitter lacks the engine", false, -1, false, "", {}, {}, notFound, notFound,
         "Unknown", "Submit", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Store file, history, searches, engines and matches outlive a pass of the loop, so each
        // case resets them; otherwise a date or submission from one case would change the result
        // of the next.
        QFile::remove(UrlFoundStore::DefaultPath());
        GlobalModule::SubmissionHistory().Clear();
        m_run.Form.Searches.RemoveAll();
        m_run.Mission().PickedEngines = {alpha};
        m_run.Mission().OldEngineName.clear();
        m_run.UrlMatches = std::make_shared<CReportsUrlMatches>();
        auto search = std::make_shared<EngineClass>();
        search->SetEngineName(alpha);
        search->SetUrl(url);
        m_run.Form.Searches.Add(search, search->IDString());
        // Only this match makes the address found; the search itself is present in every case.
        if (c.found) {
            const auto match = m_run.UrlMatches->Add();
            match->SetEngine(alpha);
            match->SetSpecifiedUrl(url);
        }
        if (c.submittedDaysAgo >= 0)
            Submitted(alpha, QStringLiteral("http://") + url, c.submittedDaysAgo);
        GlobalModule::SubmitterConfig().Set(QStringLiteral("EngineList@Opal400"),
                                            c.listedBySubmitter ? QStringLiteral("Alpha Search") : QStringLiteral("Delta"));
        GlobalModule::EngineConfig().Set(Key(alpha) + QStringLiteral("SubmitVia"), QString::fromUtf8(c.via));
        // Needed in every pass, because the list and SubmitVia have just changed and the previous
        // case's cached values would otherwise be used.
        GlobalModule::ClearCachedEngineValues();
        {
            UrlFoundStore seed;
            seed.Load();
            if (c.storedFirst.isValid())
                seed.SetDate(alpha, UrlFoundStore::FirstFoundField(url), c.storedFirst);
            if (c.storedLast.isValid())
                seed.SetDate(alpha, url, c.storedLast);
            ASSERT_TRUE(seed.Save());
        }

        // Made directly rather than by the factory, because BuildVerificationData and EntriesOf
        // are called on the concrete class. The data is checked without calling Create.
        CReportsUrlVerificationReport writer;
        Hand(writer, PathIn(QStringLiteral("v.htm")));
        writer.BuildVerificationData();
        const auto entries = writer.EntriesOf(alpha);
        // Has to stop the test when it fails, since first() below needs an element.
        ASSERT_EQ(entries.size(), 1);
        const auto& e = entries.first();
        EXPECT_EQ(e.FirstDateFound, c.firstFound);
        EXPECT_EQ(e.LastDateFound, c.lastFound);
        // The status speaks of this run only: an address found in June but not now has both dates
        // and still says "Not Found".
        EXPECT_EQ(e.LastStatus, c.found ? QStringLiteral("Found") : notFound);
        EXPECT_EQ(e.SubmissionDate, c.submission);
        EXPECT_EQ(e.Recommendation, c.recommendation);

        UrlFoundStore after;
        after.Load();
        EXPECT_EQ(after.HasSubmitMark(alpha, url), c.mark);
        // A first-found date is written once, and only when none was known.
        EXPECT_EQ(after.HasField(alpha, UrlFoundStore::FirstFoundField(url)), c.storedFirst.isValid() ||
                                                                                  (c.found && !c.storedLast.isValid()));
        if (c.found) {
            EXPECT_EQ(after.DateOf(alpha, url), Today);
        }
    }
}

// The first address tries to close a quoted attribute and open an image element, the second is a
// script address. Both go into the mission's list and the searches, and must come out as text.
TEST_F(UrlVerificationReportTest, HostilePagesOfTheListStayInert)
{
    const QString image = QStringLiteral("\"><img src=x onerror=alert(1)>");
    const QString script = QStringLiteral("javascript:alert(1)");
    m_run.Form.Searches.RemoveAll();
    m_run.Mission().SearchURLs = image + QStringLiteral("\r\n") + script;
    for (const QString& url : {image, script}) {
        auto search = std::make_shared<EngineClass>();
        search->SetEngineName(ReportFixtureRun::AlphaEngine);
        search->SetUrl(url);
        m_run.Form.Searches.Add(search, search->IDString());
    }
    const QString page = Render(m_run.ReportPath(QStringLiteral("URLVer-7.htm")));
    // Looks for the tag anywhere in the page, so it also relies on the standard page having no
    // image element of its own.
    EXPECT_FALSE(page.contains(QLatin1String("<img")));
    EXPECT_FALSE(page.contains(QLatin1String("<script>x()")));
    // The page writes HREF in capitals, so a case-sensitive search would pass without proving
    // anything.
    EXPECT_FALSE(page.contains(QLatin1String("href=\"javascript"), Qt::CaseInsensitive));
    EXPECT_TRUE(page.contains(QStringLiteral("&quot;&gt;&lt;img src=x onerror=alert(1)&gt;</A>")));
    // The quote-free address behind the link of the image entry.
    EXPECT_TRUE(page.contains(QStringLiteral("HREF=\"http://&gt;&lt;img src=x onerror=alert(1)&gt;\"")) ||
                page.contains(QStringLiteral("HREF=\"#\"")));
}

} // namespace

namespace {

// The report driver names the page, hands the writer the run's searches and
// URL matches, and the writer keeps the store before the page is written.
TEST_F(UrlVerificationReportTest, TheDriverWritesThePageUnderItsName)
{
    // This list goes into the engine configuration; the Submitter's list of the same name stays as
    // SetUp left it.
    GlobalModule::EngineConfig().Set(QStringLiteral("EngineList@Opal400"),
                                     QStringLiteral("Alpha Search,Beta/Find,Gamma"));
    CReports reports;
    // The factory is in place before Init and Create, so the driver gets its writer from the same
    // factory as Render does.
    reports.SetWriterFactory(std::make_shared<RankingReportFactory>());
    ASSERT_TRUE(reports.Init(&m_run.Form));
    ASSERT_TRUE(reports.CreateURLVerificationReport());
    EXPECT_TRUE(reports.FailedReports().isEmpty()) << reports.FailedReports().join(QLatin1Char('\n')).toStdString();
    const QString page = ReadText(m_run.ReportPath(QStringLiteral("URLVer-7.htm")));
    EXPECT_TRUE(page.contains(QStringLiteral("<h1>URL Submission Verification Report</h1>")));
    UrlFoundStore store;
    ASSERT_TRUE(store.Load());
    // The driver's run has no URL matches of its own: nothing was found, and
    // the never-submitted pages of the Submitter's engine are marked.
    EXPECT_TRUE(store.HasSubmitMark(ReportFixtureRun::AlphaEngine, ReportFixtureRun::FoundUrl));
    // The domain's date comes from the domain search rather than from URL matches, so it is today
    // even in this run.
    EXPECT_EQ(store.DateOf(ReportFixtureRun::AlphaEngine, QStringLiteral("example.com")), Today);
}

// The page with hostile pages of the list in a real browser: text, never
// elements or script addresses; the page is grabbed for a person to look at.
TEST_F(UrlVerificationReportTest, HostilePagesRenderAsTextInHeadlessChromium)
{
    if (!HeadlessChromium::Available())
        GTEST_SKIP() << "chromium is not installed";
    // If the handler ran, it would change the document's title, which the title check below would
    // notice.
    const QString image = QStringLiteral("\"><img src=x onerror=\"document.title='owned'\">");
    m_run.Mission().SearchURLs = image;
    auto search = std::make_shared<EngineClass>();
    search->SetEngineName(ReportFixtureRun::AlphaEngine);
    search->SetUrl(image);
    m_run.Form.Searches.Add(search, search->IDString());
    // The page's dependency files are put in the results folder first, so that the browser finds
    // them when it loads the page.
    GlobalModule::GetTemplateManager().CopyDependencyFiles(m_run.ResultsFolder(), 3);
    const QString path = m_run.ReportPath(QStringLiteral("URLVer-7.htm"));
    Render(path);
    const HeadlessChromium browser(PathIn(QStringLiteral("chromium")));
    // The browser returns its parsed tree written out again: tag names are lower case and quotes
    // in text are bare. That is why the expected text here differs from the page source, which has
    // &quot; and </A>.
    const QString dom = browser.DumpDom(path);
    EXPECT_TRUE(dom.contains(QStringLiteral("<title>URL Submission Verification Report")));
    EXPECT_FALSE(dom.contains(QLatin1String("<img")));
    EXPECT_FALSE(dom.contains(QLatin1String("href=\"javascript"), Qt::CaseInsensitive));
    EXPECT_TRUE(dom.contains(QStringLiteral("\"&gt;&lt;img src=x onerror=\"document.title='owned'\"&gt;</a>")));
    // A missing file has size 0, so the lower bound catches a screenshot that was not taken as
    // well as a nearly empty one.
    EXPECT_GT(QFileInfo(browser.Screenshot(path, QStringLiteral("url_verification_report"))).size(), 10000);
}

// A stop during the page ends it where it stands; the store keeps the whole
// update, made before the page was begun.
TEST_F(UrlVerificationReportTest, ACancelledPageKeepsTheWholeStoreUpdate)
{
    // Render keeps its writer to itself, so this test makes its own to be able to call Cancel on
    // it.
    std::unique_ptr<IReportWriter> writer = RankingReportFactory().CreateWriter(ReportWriterKind::UrlVerification);
    ASSERT_NE(writer, nullptr);
    const QString path = m_run.ReportPath(QStringLiteral("URLVer-7.htm"));
    Hand(*writer, path);
    // The walk lets the event loop run before its first node: the stop comes then.
    QTimer::singleShot(0, [&writer] { writer->Cancel(); });
    // A cancelled page still counts as created; the missing closing tag below is what shows that
    // it stopped early.
    EXPECT_TRUE(writer->Create());
    EXPECT_FALSE(ReadText(path).contains(QLatin1String("</html>")));

    UrlFoundStore store;
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(store.DateOf(ReportFixtureRun::AlphaEngine, ReportFixtureRun::FoundUrl), Today);
    // Nothing was submitted in this test, so both addresses that were not found are marked,
    // including those the page never reached.
    EXPECT_TRUE(store.HasSubmitMark(ReportFixtureRun::AlphaEngine, ReportFixtureRun::MissingUrl));
    EXPECT_TRUE(store.HasSubmitMark(ReportFixtureRun::AlphaEngine, ReportFixtureRun::FailedUrl));
}

} // namespace
