// The change check of the top pages, against the top-pages site of the local
// search-engine server (live pages and the engine's stored copies).
#include "critic/analysis_flags.h"
#include "critic/analyzer_info.h"
#include "critic/critic_analyzer.h"
#include "critic/critic_comparison_page.h"
#include "critic/critic_comparison_pages.h"
#include "critic/page_download.h"
#include "critic/top_pages_change_check.h"
#include "net/connection/proxy_settings.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/ole_date.h"
#include "services/config_error_report.h"
#include "services/global_stores.h"
#include "tests/support/local_search_engine.h"
#include "tests/support/scripted_dialogs.h"

#include <QDate>

#include "tests/support/config_error_reports.h"

#include <gtest/gtest.h>

namespace {

// One top page as the search engine lists it, with the reason the check should give it. An empty
// cached address means no stored copy to compare, an empty title no title to compare, and an
// invalid date no index date. AddPages() does not use the reason; the tests compare it themselves.
struct ChangeCheckTopPage {
    const char* url;
    const char* cachedUrl;
    const char* seTitle;
    QDate indexDate;
    qint32 reason;
};

// Gives each test a running local server, an engine definition and an empty page list. A test adds
// pages, calls Check() and reads Reasons() and Reports(). The configuration stores and analysis
// flags are global, so whatever SetUp() or a test writes there has to be undone in TearDown().
class TopPagesChangeCheckTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        AnalysisFlags::Reset();
        // A failed assertion here ends the set-up, and the test body is then not run, so no test
        // goes on without its server.
        ASSERT_TRUE(m_engine.Start());
        // The page addresses use made-up host names. Sending requests through the local server as
        // a proxy is what lets them be answered at all.
        ASSERT_TRUE(ProxySettings::Save(m_engine.ProxyServer(), m_engine.ProxyPort(), QStringLiteral("HTTP"), {}, {}));
        // The phrases that mark a page as not found stand between bars in a single value.
        GlobalModule::CriticKBConfig().Set(QStringLiteral("NotFoundMsgs"),
                                           QStringLiteral("|Sorry, the page cannot be found| |never tested"));
        // The engine's copy is compared from this marker on, after the clean-up line below has
        // taken the red font tags out. Without both, what the engine puts around or into its
        // copies would make them differ from the live pages.
        SetEngineValue(QStringLiteral("AltAnalysisURLParseStart"), QStringLiteral("<!--PAGE-->"));
        SetEngineValue(QStringLiteral("AltAnalysisURLCleanup"), QStringLiteral("{StripTagLeaveText}<font color=red>"));
        ASSERT_TRUE(m_errorReports.Install());
        m_request.Page_SearchEngine = QStringLiteral("Alpha Search");
        m_request.Page_SearchKeywords = QStringLiteral("garden tools");
        m_request.Page_DomainName = QStringLiteral("www.mysite.test");
        m_request.ExcludeModifiedPages = true;
        m_analyzer.SetSearchPhrase(QStringLiteral("GARDEN TOOLS"));
        // Every copy of a page counts as fetched anew.
        AnalysisFlags::Instance().g_bDownloadAllFresh = true;
    }
    // Replaces both global stores with empty ones and clears the flags, including a cancel flag
    // that a test has left set. The base class is torn down last, in the reverse order of SetUp().
    void TearDown() override
    {
        m_errorReports.Uninstall();
        GlobalModule::CriticKBConfig() = ConfigStore();
        GlobalModule::EngineConfig() = ConfigStore();
        AnalysisFlags::Reset();
        m_engine.Stop();
        ScriptedDialogsTest::TearDown();
    }
    // Engine settings are stored under a key made from the engine's name, so the name here has to
    // match Page_SearchEngine in the request.
    static void SetEngineValue(const QString& name, const QString& value)
    {
        GlobalModule::EngineConfig().Set(CommonProcs::EngineKey(QStringLiteral("Alpha Search")) + name, value);
    }
    void AddPages(const QList<ChangeCheckTopPage>& pages)
    {
        for (const ChangeCheckTopPage& p : pages) {
            CCriticComparisonPage* page = m_pages.Add({}, QLatin1String(p.url));
            page->CachedURL = QLatin1String(p.cachedUrl);
            page->SETitle = QLatin1String(p.seTitle);
            // Read after the page was added, so ranks start at 1 and run on when a test adds a
            // second batch.
            page->Rank = m_pages.Count();
            // An index date of 0 stands for none.
            page->IndexDate = p.indexDate.isValid() ? OleDate::FromDateAndTime(p.indexDate) : 0;
        }
    }
    void Check(bool scanTopXX)
    {
        // A new check object for each call, but the analyzer, request and pages belong to the
        // fixture: options set by a test stay in force for its later checks.
        TopPagesChangeCheck check(m_analyzer, m_request, scanTopXX);
        check.CheckForChangeIndicators(m_pages);
    }
    QList<qint32> Reasons() const
    {
        QList<qint32> reasons;
        for (qint32 i = 0; i < m_pages.Count(); ++i)
            reasons << m_pages.Item(i)->Reason();
        return reasons;
    }

    LocalSearchEngine m_engine;
    CAnalyzerInfo m_request;
    CCriticAnalyzer m_analyzer;
    CCriticComparisonPages m_pages;
    // The error reports as the report peer received them: engine, id and message.
    QStringList Reports() const
    {
        QStringList reports;
        for (const ConfigErrorReports::Report& report : m_errorReports.Reports())
            reports << report.engine + u' ' + report.code + u' ' + report.detail;
        return reports;
    }
    ConfigErrorReports m_errorReports;
};

// One page for each kind of outcome, all in a single check. As only one of the copies differs
// here, its reason stands; many differing copies are handled otherwise in a later test.
TEST_F(TopPagesChangeCheckTest, EachPageGetsTheReasonItShows)
{
    // The two dates lie on either side of the modification dates the server gives: indexed on the
    // 5th, a page counts as modified since (5); indexed on the 7th, it does not (0).
    const QDate before(1994, 11, 5);
    const QDate after(1994, 11, 7);
    // The checks below address rows by index, so a new row belongs at the end. For titles, page 4
    // passes because the closing dots are cut before comparing, while page 5 fails on letter case
    // alone. A copy address that differs from the page's only in the case of scheme and host
    // counts as the same address.
    const QList<ChangeCheckTopPage> pages{
        {"http://top.pages.test/page/1", "http://top.pages.test/copy/1", "Another title", {}, 0}, // equals its copy
        {"http://top.pages.test/page/2", "http://top.pages.test/other/2", "", {}, 2},
        {"http://top.pages.test/page/3", "", "Garden Tools 3 for Rent", {}, 1},
        {"http://top.pages.test/page/4", "", "Garden Tools 4 ...", {}, 0},
        {"http://top.pages.test/page/5", "", "garden tools 5", {}, 1},              // letter case counts
        {"http://pages.test/modified/rfc1123", "", "", before, 5},
        {"http://pages.test/modified/rfc850", "", "", after, 0},
        {"http://top.pages.test/nokeyword", "", "", {}, 3},
        {"http://top.pages.test/soft404", "", "", {}, 8},
        {"http://top.pages.test/late404", "", "", {}, 0},
        {"http://pages.test/status?code=404", "", "", {}, 8},
        {"http://pages.test/short", "", "", {}, 9},
        {"http://top.pages.test/blank", "", "", {}, 6},
        {"http://top.pages.test/page/14", "http://top.pages.test/nomarker/14", "", {}, 0},
        {"http://top.pages.test/page/15", "HTTP://TOP.pages.test/page/15", "", {}, 0},
    };
    AddPages(pages);
    Check(true);
    QList<qint32> expected;
    for (const ChangeCheckTopPage& p : pages)
        expected << p.reason;
    EXPECT_EQ(Reasons(), expected);

    EXPECT_EQ(m_pages.Item(0)->HashMD5, m_pages.Item(0)->SEHashMD5);
    EXPECT_EQ(m_pages.Item(0)->Title, QString()); // the title check passed over it
    // The shortened title is written back to the page, not just used for the comparison.
    EXPECT_EQ(m_pages.Item(3)->SETitle, QStringLiteral("Garden Tools 4"));
    // A page with a reason also gets a recommendation and is left out of the analysis.
    EXPECT_EQ(m_pages.Item(2)->Recommendation(), 1);
    EXPECT_FALSE(m_pages.Item(2)->Analyze());
    // The short page was tried twice, the same-address copy not at all.
    EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://pages.test/short")), 2);
    EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://top.pages.test/page/15")), 1);
    // A copy without the start marker is reported as a fault in the engine's definition, and the
    // page keeps reason 0: the missing marker says nothing about a change of the page.
    EXPECT_EQ(Reports(), (QStringList{QStringLiteral("AlphaSearch AAUPS_KEY [Symptom: AltAnalysisURLParseStart text not "
                                                     "found] [URL: http://top.pages.test/nomarker/14]")}));
    EXPECT_TRUE(m_pages.Item(0)->FilePath.endsWith(QStringLiteral(".htm")));
}

// With the top pages not scanned, a page without the keyword and one with another title both pass.
// The same kinds of page get 3 and 1 in the test above, where they are scanned.
TEST_F(TopPagesChangeCheckTest, KeywordAndTitleAreCheckedOnlyWhenTheTopPagesAreScanned)
{
    AddPages({{"http://top.pages.test/nokeyword", "", "", {}, 0}, {"http://top.pages.test/page/3", "", "Rent", {}, 0}});
    Check(false);
    EXPECT_EQ(Reasons(), (QList<qint32>{0, 0}));

    // An exact phrase must stand in the page as a whole.
    m_analyzer.SetIsExactPhrase(true);
    m_pages.Clear();
    AddPages({{"http://top.pages.test/reversed", "", "", {}, 3}, {"http://top.pages.test/page/6", "", "", {}, 0}});
    Check(true);
    EXPECT_EQ(Reasons(), (QList<qint32>{3, 0}));

    // Neither option: nothing is fetched.
    m_request.ExcludeModifiedPages = false;
    // Forgets the requests of the two checks before, so that the empty list below speaks for the
    // last check alone.
    m_engine.ClearHits();
    Check(false);
    EXPECT_TRUE(m_engine.Hits().isEmpty());
}

TEST_F(TopPagesChangeCheckTest, SizeLimitsGiveTheirReasons)
{
    // A top page is another site's: one the size limit cut, or one above the
    // large-page threshold, is skipped as above the size limit (11) without a
    // box, and the check goes on with the next.
    const struct {
        const char* limit;
        // With a limit of 0 the large page is still refused, so the large-page threshold works
        // without a size limit. In the first row, the ordinary page after the endless one shows
        // that the check goes on.
        QList<const char*> pages;
    } cases[] = {
        {"100000", {"http://pages.test/endless", "http://top.pages.test/page/1"}},
        {"400000", {"http://pages.test/endless", "http://pages.test/large"}},
        {"0", {"http://pages.test/large"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        // Set before each check, as the limit is read from the global store and the row before has
        // left its own there.
        GlobalModule::CriticKBConfig().Set(QStringLiteral("DownloadSizeLimit"), QString::fromLatin1(c.limit));
        m_pages.Clear();
        QList<qint32> expected;
        for (const char* page : c.pages) {
            // The host decides what is expected: both oversized pages are on pages.test, and the
            // ordinary page on top.pages.test does not start with this prefix.
            const bool large = QByteArray(page).startsWith("http://pages.test/");
            AddPages({{page, "", "", {}, large ? 11 : 0}});
            expected << (large ? 11 : 0);
        }
        Check(false);
        EXPECT_EQ(Reasons(), expected);
    }
    EXPECT_EQ(Prompts().QuestionCount(), 0);
}

// When at least ten copies differ and none matches, the cause is taken to be the engine's
// definition and not the pages. The twelve pages then end with reason 0, and one report names the
// engine and the keyword.
TEST_F(TopPagesChangeCheckTest, TwelveDifferingCopiesMeanTheDefinitionNoLongerFits)
{
    QList<ChangeCheckTopPage> pages;
    // Owns the address texts. The page rows hold only pointers into them, so this list must stay
    // unchanged and alive until the last AddPages() call.
    QList<QByteArray> urls;
    for (int n = 1; n <= 12; ++n)
        urls << "http://top.pages.test/page/" + QByteArray::number(n) << "http://top.pages.test/other/" + QByteArray::number(n);
    // Page and copy addresses alternate in the list: n = 0 takes entries 0 and 1, page/1 with
    // other/1, and n = 11 takes 22 and 23.
    for (int n = 0; n < 12; ++n)
        pages.append({urls.at(2 * n).constData(), urls.at(2 * n + 1).constData(), "", {}, 2});
    AddPages(pages);
    Check(false);
    EXPECT_EQ(Reasons(), QList<qint32>(12, 0));
    EXPECT_EQ(Reports(), (QStringList{QStringLiteral("AlphaSearch CFCI_CACHE [Symptom: Cache doesn't match URL on at least "
                                                     "10 pages] [Keyword: garden tools]")}));

    // One copy that matches: the twelve keep their code and nothing is reported.
    m_errorReports.Clear();
    m_pages.Clear();
    AddPages(pages);
    AddPages({{"http://top.pages.test/page/13", "http://top.pages.test/copy/13", "", {}, 0}});
    Check(false);
    // A single matching copy shows that the definition still fits, so the differences count as
    // real changes and each of the twelve keeps reason 2.
    QList<qint32> expected(12, 2);
    expected << 0;
    EXPECT_EQ(Reasons(), expected);
    EXPECT_TRUE(Reports().isEmpty());
}

// The first check only fills the cache. The second finds both pages there, asks about the first
// and is cancelled by the answer.
TEST_F(TopPagesChangeCheckTest, CancelRunInTheCachedCopyQuestionEndsTheScan)
{
    AddPages({{"http://top.pages.test/page/1", "", "", {}, 0}, {"http://top.pages.test/page/2", "", "", {}, 0}});
    Check(true);
    // The pages are cached now; the next check asks, and Cancel Run stops it.
    AnalysisFlags::Instance().g_bDownloadAllFresh = false;
    for (qint32 i = 0; i < m_pages.Count(); ++i) {
        m_pages.Item(i)->FilePath.clear();
        // A mark that shows which pages the second check reached: the first ends with 9, while the
        // second keeps its 7 because the scan stopped before it.
        m_pages.Item(i)->SetReason(7);
    }
    // The answer has to be queued before the check runs, since the question comes up inside it.
    Prompts().QueueCustom(5);
    m_engine.ClearHits();
    Check(true);
    EXPECT_TRUE(AnalysisFlags::Instance().g_bCancelAnalysis);
    EXPECT_EQ(Reasons(), (QList<qint32>{9, 7}));
    EXPECT_TRUE(m_engine.Hits().isEmpty());
}

// Calls the clean-up directly on short texts, without pages or downloads. Instruction names are
// read in any letter case.
TEST_F(TopPagesChangeCheckTest, CleanUpLinesOfTheEnginesCopy)
{
    struct Case {
        const char* lines;
        const char* copy;
        const char* cleaned;
    };
    // A complete tag such as <b> is taken out where it stands and </b> stays, while the open start
    // <font also takes the attributes up to the closing bracket and the matching end tags. {A:160}
    // stands for the character with that code. A replacement without {With}, or with nothing to
    // search for, changes nothing, and an unknown line is passed over so that the next still
    // works.
    const Case cases[] = {
        {"{StripTagLeaveText}<b>", "a <b>b</b> c <b>d", "a b</b> c d"},
        {"{striptagleavetext}<font ", "<font color=red>x</font> and <font size=2>y</font>", "x and y"},
        {"{StripTagLeaveText}<font ", "<font color=red>x", "x"},
        {"{StripTagLeaveText}<font ", "<font color=red x", "<font color=red x"}, // no ">": left
        {"{Replace}x{With}y", "xaxbx", "yayby"},
        {"{REPLACE}{A:160}{with} ", "a\xa0" "b", "a b"},
        {"{Replace}x", "xax", "xax"},
        {"{Replace}{With}y", "xax", "xax"},
        {"\r\n{Replace}x{With}y", "xax", "xax"}, // the list ends at its first empty line
        {"anything else\r\n{Replace}a{With}b", "xax", "xbx"},
    };
    // One object serves all rows although the setting changes between them: the lines are read
    // from the store at each call, not kept from construction.
    TopPagesChangeCheck check(m_analyzer, m_request, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        SetEngineValue(QStringLiteral("AltAnalysisURLCleanup"), QString::fromLatin1(c.lines));
        QString copy = QString::fromLatin1(c.copy);
        // Works on the text in place, so each row starts from a fresh copy.
        check.ApplyAltAnalysisCleanup(copy);
        EXPECT_EQ(copy, QString::fromLatin1(c.cleaned));
    }
    // Without a start marker the whole copy is compared.
    SetEngineValue(QStringLiteral("AltAnalysisURLParseStart"), {});
    QString whole = QStringLiteral("the whole copy");
    // An empty marker is no failure: the call returns true and cuts nothing.
    EXPECT_TRUE(check.CutAltAnalysisParseStart(whole, QStringLiteral("http://x.test/")));
    EXPECT_EQ(whole, QStringLiteral("the whole copy"));
}

} // namespace
