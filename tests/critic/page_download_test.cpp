// The page download into the page cache, against the page-analysis site of the
// local search-engine server (as the proxy) and Debian's lighttpd.
#include "core/run_state.h"
#include "core/status_line.h"
#include "critic/analysis_flags.h"
#include "critic/last_modified_marker.h"
#include "critic/page_cache_names.h"
#include "critic/page_decoder.h"
#include "critic/page_download.h"
#include "net/connection/proxy_settings.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/ole_date.h"
#include "services/global_stores.h"
#include "tests/support/lighttpd_peer.h"
#include "tests/support/local_search_engine.h"
#include "tests/support/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Downloads pages into the page cache and checks the file written, the requests the server saw,
// the status texts and the questions asked. The fixture starts a local server, enters it as the
// proxy and replaces the clock, the prompts and the status line, so a test can script a user's
// answers or a press on Stop. Get makes one call and gathers its results. The analysis flags are
// global and steer the download, so tests set them before calling Get, and the fixture resets them
// around each test. The last test drops the proxy and talks to a real web server.
class PageDownloadStatusRecorder : public GlobalModule::StatusLineWriter {
public:
    // This runs inside the download call, so the flag set here is seen by that same call at its
    // next look at it.
    void SetStatus(const QString& text, double, double, bool, bool) override
    {
        texts << text;
        // A person pressing Stop while this text shows.
        if (!cancelOn.isEmpty() && text.startsWith(cancelOn))
            AnalysisFlags::Instance().g_bCancelAnalysis = true;
    }
    QStringList texts;
    // The start of a status text; while it is empty no text cancels anything.
    QString cancelOn;
};

// One call's results.
struct PageDownloadOutcome {
    bool answer = false;
    QString file;
    bool cut = false;
    qint32 codePage = 0;
    bool notFound = false;
    // Reads the file when called, not when the download ended: a later download to the same name
    // changes what an earlier outcome returns. A file that cannot be opened gives no bytes.
    QByteArray Bytes() const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

class PageDownloadTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        AnalysisFlags::Reset();
        // This mark outlives a single test; cleared here, it can show that a download of the test
        // itself set it.
        ModAnalyzer::ResetUpdateCheckOffered();
        // An empty configuration leaves DownloadSizeLimit unset, so that a test meets a limit only
        // where it sets one.
        GlobalModule::CriticKBConfig() = ConfigStore();
        // A fixed "today" for the tests about a copy's age; DateFile counts back from it.
        m_clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
        Clock::SetInstance(m_clock);
        m_status = std::make_shared<PageDownloadStatusRecorder>();
        GlobalModule::SetStatusLineWriter(m_status);
        ASSERT_TRUE(m_engine.Start());
        // The engine has to run first, as its address and port are asked for here. Requests for
        // pages.test go to the proxy, so that name never has to resolve.
        ASSERT_TRUE(ProxySettings::Save(m_engine.ProxyServer(), m_engine.ProxyPort(), QStringLiteral("HTTP"), {}, {}));
    }
    void TearDown() override
    {
        GlobalModule::SetStatusLineWriter(nullptr);
        GlobalModule::CriticKBConfig() = ConfigStore();
        // One test switches this on; resetting it here also covers a test that stopped at a failed
        // assertion.
        GlobalModule::MutableSwitches().gbCheckCritic = false;
        AnalysisFlags::Reset();
        Clock::SetInstance(nullptr);
        m_engine.Stop();
        ScriptedDialogsTest::TearDown();
    }

    PageDownloadOutcome Get(const QString& url, bool retry = false, bool reuseToday = false, bool acceptLarge = false,
                            const QString& label = {})
    {
        PageDownloadOutcome out;
        // The cut flag and the code page go in with values the tests do not expect back, true and
        // 7. A call that forgot to set them would show up.
        bool cut = true;
        qint32 codePage = 7;
        // The analysed domain is pages.test for every call, also when the page comes from another
        // host.
        out.answer = ModAnalyzer::GetDownloadedFile(out.file, url, QStringLiteral("pages.test"), cut, retry,
                                                    reuseToday, label, false, codePage, acceptLarge, &out.notFound);
        out.cut = cut;
        out.codePage = codePage;
        return out;
    }

    // Dates a cached file: days before the clock's today.
    void DateFile(const QString& path, int daysBack)
    {
        QFile file(path);
        // ReadWrite leaves the content in place, where WriteOnly alone would empty the file. The
        // time can be set only on an open file.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(m_clock->Now().addDays(-daysBack), QFileDevice::FileModificationTime));
    }

    int Hits(const QString& path) { return m_engine.CountTo(QStringLiteral("http://pages.test") + path); }

    std::shared_ptr<ManualClock> m_clock;
    std::shared_ptr<PageDownloadStatusRecorder> m_status;
    LocalSearchEngine m_engine;
};

TEST_F(PageDownloadTest, APlainPageStaysAsSentUnderTheNameOfTheGivenAddress)
{
    // Without a scheme the address is asked for with http.
    const PageDownloadOutcome out = Get(QStringLiteral("pages.test/page.html"));
    ASSERT_TRUE(out.answer);
    // The name comes from the address as the caller gave it, without the added scheme.
    EXPECT_EQ(out.file, ModAnalyzer::MakeCacheFileName(QStringLiteral("pages.test/page.html"), QStringLiteral("pages.test")));
    EXPECT_EQ(out.Bytes(), LocalSearchEngine::PageSitePlainPage());
    EXPECT_FALSE(out.cut);
    EXPECT_FALSE(out.notFound);
    // -1 stands for no code page learned from the server's answer.
    EXPECT_EQ(out.codePage, -1);
    EXPECT_EQ(m_status->texts.first(), QStringLiteral("Downloading...pages.test/page.html"));
    EXPECT_EQ(Hits(QStringLiteral("/page.html")), 1);

    // A gzipped body arrives unpacked.
    EXPECT_EQ(Get(QStringLiteral("http://pages.test/gzip")).Bytes(), LocalSearchEngine::PageSitePlainPage());
}

TEST_F(PageDownloadTest, FiveRedirectsAreFollowedAndTheSixthIsTakenAsItStands)
{
    struct Case {
        int hops;
        int code;
        QByteArray expected;
    };
    const QByteArray arrived = "Arrived after the hops.";
    // Six hops need one redirect more than is followed. The chain counts down, so after five steps
    // the page in hand is the one for n=1, and its own body is kept.
    const QList<Case> cases{{1, 301, arrived}, {5, 302, arrived}, {5, 303, arrived}, {5, 307, arrived},
                            {5, 308, arrived}, {6, 302, "Redirect number 1 of its chain."},
                            {6, 308, "Redirect number 1 of its chain."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.hops).arg(c.code).toStdString());
        // The server's hits and the status texts add up over calls, and the counts below are for
        // one case.
        m_engine.ClearHits();
        m_status->texts.clear();
        // The query makes each case a URL of its own with its own cache file, so no copy from an
        // earlier case raises a question.
        const QString url = QStringLiteral("http://pages.test/hops?n=%1&code=%2").arg(c.hops).arg(c.code);
        const PageDownloadOutcome out = Get(url);
        ASSERT_TRUE(out.answer);
        EXPECT_TRUE(out.Bytes().contains(c.expected)) << out.Bytes().toStdString();
        // The file is named after the first address, not after the one the redirects lead to; a
        // later call with the same address finds it again.
        EXPECT_EQ(out.file, ModAnalyzer::MakeCacheFileName(url, QStringLiteral("pages.test")));
        // One request for the page and one for each redirect followed: 2 for one hop, 6 for five,
        // and still 6 for six hops.
        EXPECT_EQ(m_engine.Hits().size(), qMin(c.hops, 5) + 1);
        EXPECT_EQ(m_status->texts.filter(QStringLiteral("Search Redirected....http://pages.test/hops?n=")).size(),
                  qMin(c.hops, 5));
    }
    // A redirect to another scheme is the final answer.
    const PageDownloadOutcome away = Get(QStringLiteral("http://pages.test/moved-away"));
    ASSERT_TRUE(away.answer);
    EXPECT_TRUE(away.Bytes().contains("moved to an FTP server"));
}

TEST_F(PageDownloadTest, ErrorAnswersLeaveTheNotFoundPageAndSaySo)
{
    struct Case {
        const char* path;
        // Whether the stored page ends in a Last-Modified comment; the date is added to the
        // not-found page too.
        bool marker;
    };
    for (const Case& c : {Case{"/status?code=404", true}, Case{"/status?code=410", true},
                          Case{"/status?code=500", true}, Case{"/empty-404", false}, Case{"/nothing-here", false}}) {
        SCOPED_TRACE(c.path);
        const PageDownloadOutcome out = Get(QStringLiteral("http://pages.test") + QLatin1String(c.path), true);
        // An error status still counts as a successful call with a file to read. A caller who
        // needs to know must look at notFound.
        ASSERT_TRUE(out.answer);
        EXPECT_TRUE(out.notFound);
        QByteArray expected = ModAnalyzer::NotFoundPageBytes();
        if (c.marker)
            expected += "<!-- Last-Modified: Sun, 06 Nov 1994 08:49:37 GMT -->";
        // The server's own error text is replaced, so apart from the date the stored page is the
        // same for every status here.
        EXPECT_EQ(out.Bytes(), expected);
        EXPECT_TRUE(ModAnalyzer::IsNotFoundPage(out.Bytes()));
    }
    // Not found is not retried, and a cached not-found page never serves: no question, a new request.
    EXPECT_EQ(Hits(QStringLiteral("/empty-404")), 1);
    const PageDownloadOutcome again = Get(QStringLiteral("http://pages.test/empty-404"));
    EXPECT_TRUE(again.notFound);
    EXPECT_EQ(Hits(QStringLiteral("/empty-404")), 2);
    // The page with its charset mark is the not-found page too; a page that merely mentions the words is not.
    EXPECT_TRUE(ModAnalyzer::IsNotFoundPage("<html><head><meta charset=\"utf-8\"></head><body>404 Not Found</body>"
                                            "</html><!-- Last-Modified: Sun, 06 Nov 1994 08:49:37 GMT -->"));
    EXPECT_FALSE(ModAnalyzer::IsNotFoundPage("<html><head><title>x</title></head><body>404 Not Found</body></html>"));
}

TEST_F(PageDownloadTest, ShortBodiesAreRetriedOnceWhenAsked)
{
    AnalysisFlags::Instance().g_bDownloadAllFresh = true; // the failed copies are not asked about
    PageDownloadOutcome out = Get(QStringLiteral("http://pages.test/short"));
    EXPECT_FALSE(out.answer);
    // Without the retry argument a failed transfer is requested once and given up.
    EXPECT_EQ(Hits(QStringLiteral("/short")), 1);
    EXPECT_EQ(m_status->texts.last(), QStringLiteral("Unable to download....http://pages.test/short"));

    out = Get(QStringLiteral("http://pages.test/short"), true);
    EXPECT_FALSE(out.answer);
    // The count runs on from the call above: 1 + 2 = 3, the first try and a single retry.
    EXPECT_EQ(Hits(QStringLiteral("/short")), 3);
    EXPECT_TRUE(m_status->texts.contains(QStringLiteral("Failed---Retrying....http://pages.test/short")));

    // The first answer for this address breaks off and the second is complete, so the retry turns
    // the call into a success.
    out = Get(QStringLiteral("http://pages.test/short-once"), true);
    EXPECT_TRUE(out.answer);
    EXPECT_EQ(out.Bytes(), LocalSearchEngine::PageSitePlainPage());

    // No server at all: retried, then failed.
    m_engine.Stop();
    // With the proxy gone there is nothing to connect to. TearDown calls Stop once more on the
    // engine stopped here.
    EXPECT_FALSE(Get(QStringLiteral("http://pages.test/page.html"), true).answer);
    EXPECT_EQ(m_status->texts.last(), QStringLiteral("Unable to download....http://pages.test/page.html"));
}

TEST_F(PageDownloadTest, LargePagesAreAskedForUnlessAcceptedQuietOrInADeepSearch)
{
    const QString url = QStringLiteral("http://pages.test/large");
    // Keeps the question about an existing copy away, so the questions counted below are about
    // size alone.
    AnalysisFlags::Instance().g_bDownloadAllFresh = true;
    Prompts().QueueAnswer(PromptAnswer::No);
    // No refuses the page, and the call fails as if the download had failed.
    EXPECT_FALSE(Get(url).answer);
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("File Too Large"));
    EXPECT_TRUE(Prompts().Questions().at(0).text.startsWith(QStringLiteral("File: ") + url + QStringLiteral("\r\n")));
    EXPECT_TRUE(Prompts().Questions().at(0).text.contains(QStringLiteral("size limit of 360KB")));
    EXPECT_EQ(Prompts().Questions().at(0).defaultButton, 2);

    Prompts().QueueAnswer(PromptAnswer::Yes);
    PageDownloadOutcome out = Get(url);
    EXPECT_TRUE(out.answer);
    EXPECT_EQ(out.Bytes(), LocalSearchEngine::PageSiteLargePage());

    EXPECT_TRUE(Get(url, false, false, true).answer); // accepted without a question
    // A silent run takes the large page without asking, although acceptLarge is not passed.
    AnalysisFlags::Instance().g_bSilentAnalysis = true;
    EXPECT_TRUE(Get(url).answer);
    // Switched off again so that the next call shows the effect of the deep search by itself.
    AnalysisFlags::Instance().g_bSilentAnalysis = false;
    AnalysisFlags::Instance().g_bDeepSearchRunning = true;
    // A deep search refuses the page even with acceptLarge true. It asks nothing and leaves its
    // reason in the status line.
    EXPECT_FALSE(Get(url, false, false, true).answer);
    EXPECT_EQ(m_status->texts.last(), QStringLiteral("Size Limit Exceeded....") + url);
    // Only the first two calls asked; the accepted, the silent and the deep-search call added no
    // question.
    EXPECT_EQ(Prompts().QuestionCount(), 2);
}

TEST_F(PageDownloadTest, AnEndlessBodyStopsAtTheSizeLimit)
{
    // DownloadSizeLimit cuts the page and the user is told once.
    AnalysisFlags::Instance().g_bDownloadAllFresh = true;
    // 100000 bytes stay below the large-page limit of 360KB, so the one prompt expected here is
    // the notice about the cut.
    GlobalModule::CriticKBConfig().Set(QStringLiteral("DownloadSizeLimit"), QStringLiteral("100000"));
    Prompts().QueueAnswer(PromptAnswer::Ok);
    PageDownloadOutcome out = Get(QStringLiteral("http://pages.test/endless"));
    // A page cut at the limit is a success; the cut flag is how the caller learns that the end is
    // missing.
    ASSERT_TRUE(out.answer);
    EXPECT_TRUE(out.cut);
    EXPECT_EQ(QFileInfo(out.file).size(), 100000);
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).text,
              QStringLiteral("URL http://pages.test/endless was exceptionally large and was eventually truncated after 100 Kb."));
    EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Download Too Large"));

    // 0 is the program's request limit, not none: a cut page above the large-page threshold.
    GlobalModule::CriticKBConfig().Set(QStringLiteral("DownloadSizeLimit"), QStringLiteral("0"));
    ASSERT_TRUE(CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("HTTPDownload"),
                                          QStringLiteral("SizeLimit"), QStringLiteral("500000")));
    // 500000 bytes are above the 360KB limit, so acceptLarge is passed to take the page without
    // the size question.
    out = Get(QStringLiteral("http://pages.test/endless"), false, false, true);
    ASSERT_TRUE(out.answer);
    EXPECT_TRUE(out.cut);
    EXPECT_EQ(QFileInfo(out.file).size(), 500000);
    EXPECT_EQ(Prompts().QuestionCount(), 1); // accepted: no notice, no question
}

TEST_F(PageDownloadTest, TheAnnouncedCharsetIsMarkedAndThePageReadsInIt)
{
    struct Case {
        const char* path;
        qint32 codePage;
        const char* mark;
        QString text;
    };
    // A known charset in the header is written as a META right behind the head tag. An unknown one
    // writes nothing and gives -1. The lying header is believed all the same: its bytes are not
    // valid UTF-8, and each bad one reads as U+FFFD.
    const QList<Case> cases{
        {"/charset/true", 1251, "<head><meta charset=\"windows-1251\"><title>", QStringLiteral("Привет, мир")},
        {"/charset/unknown", -1, "<head><title>", QStringLiteral("Café crème")},
        {"/charset/lying", 65001, "<head><meta charset=\"utf-8\"><title>",
         QStringLiteral("Caf\uFFFD cr\uFFFDme br\uFFFDl\uFFFDe")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const PageDownloadOutcome out = Get(QStringLiteral("http://pages.test") + QLatin1String(c.path));
        ASSERT_TRUE(out.answer);
        EXPECT_EQ(out.codePage, c.codePage);
        EXPECT_TRUE(out.Bytes().contains(c.mark)) << out.Bytes().toStdString();
        // The page loader reads the cached file without the header: the mark leads it.
        EXPECT_TRUE(PageDecoder::Decode(out.Bytes()).text.contains(c.text));
    }
}

TEST_F(PageDownloadTest, TheThreeLastModifiedFormsGiveOneMarker)
{
    // The three date layouts HTTP knows; the marker is written in the first of them whichever one
    // the server sent.
    for (const char* form : {"rfc1123", "rfc850", "asctime"}) {
        SCOPED_TRACE(form);
        const PageDownloadOutcome out = Get(QStringLiteral("http://pages.test/modified/") + QLatin1String(form));
        ASSERT_TRUE(out.answer);
        EXPECT_EQ(out.Bytes(), LocalSearchEngine::PageSitePlainPage() +
                                   "<!-- Last-Modified: Sun, 06 Nov 1994 08:49:37 GMT -->");
        const QString text = QString::fromLatin1(out.Bytes());
        // The lookup reads the marker back out of the page text. The time stays 8:49:37 as in the
        // GMT text, with no shift to local time.
        EXPECT_EQ(ModAnalyzer::LookupLastModifiedDate(text),
                  OleDate::FromDateAndTime(QDate(1994, 11, 6), QTime(8, 49, 37)));
    }
}

TEST_F(PageDownloadTest, ACachedCopyServesAsTheQuestionIsAnswered)
{
    const QString url = QStringLiteral("http://pages.test/page.html");
    const QString other = QStringLiteral("http://pages.test/modified/rfc1123");
    const PageDownloadOutcome first = Get(url);
    const PageDownloadOutcome second = Get(other);
    ASSERT_TRUE(first.answer && second.answer);
    // Both copies are made two days old, so that neither is from the clock's today.
    DateFile(first.file, 2);
    DateFile(second.file, 2);

    struct Case {
        int button;          // 1 Yes, 2 No, 3 Yes to All, 4 No to All, 5 Cancel Run
        bool answer;
        int pageHits;        // new requests of the first page
        int otherHits;       // of the second page, asked for afterwards
        bool otherAsked;     // the second page's copy is asked about too
    };
    const QList<Case> cases{{1, true, 0, 0, true}, {2, true, 1, 0, true}, {3, true, 0, 0, false},
                            {4, true, 1, 1, false}, {5, false, 0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // An answer for all holds for the rest of a run. Without the reset, Yes to All in case 3
        // would answer case 4 before its question came up.
        AnalysisFlags::Reset();
        Prompts().Clear();
        m_engine.ClearHits();
        Prompts().QueueCustom(c.button);
        // The second answer is queued only where a second question is due; the check that nothing
        // is pending would catch an answer left unused.
        if (c.otherAsked)
            Prompts().QueueCustom(1);
        const PageDownloadOutcome out = Get(url);
        EXPECT_EQ(out.answer, c.answer);
        EXPECT_EQ(Hits(QStringLiteral("/page.html")), c.pageHits);
        // Cancel Run also sets the flag that stops the whole run, not just this page.
        EXPECT_EQ(AnalysisFlags::Instance().g_bCancelAnalysis, c.button == 5);
        ASSERT_GE(Prompts().QuestionCount(), 1);
        const ScriptedPrompt::Question& question = Prompts().Questions().at(0);
        EXPECT_EQ(question.title, QStringLiteral("File Exists"));
        EXPECT_EQ(question.buttonTexts, (QStringList{QStringLiteral("&Yes"), QStringLiteral("&No"),
                                                     QStringLiteral("Yes to &All"), QStringLiteral("N&o to All"),
                                                     QStringLiteral("&Cancel Run")}));
        EXPECT_TRUE(question.text.startsWith(QStringLiteral("A local copy of ") + url + QStringLiteral("\r\nwas found")));
        // The run is cancelled, so a call for the second page would fetch nothing and ask nothing.
        if (c.button == 5)
            continue;
        EXPECT_TRUE(Get(other).answer);
        // After No to All the second page is requested again without a question, while after a
        // plain No its copy is asked about and, with Yes, used.
        EXPECT_EQ(Hits(QStringLiteral("/modified/rfc1123")), c.otherHits);
        EXPECT_EQ(Prompts().QuestionCount(), c.otherAsked ? 2 : 1);
        EXPECT_EQ(Prompts().PendingCount(), 0);
    }
}

TEST_F(PageDownloadTest, TodaysCopyCHKCRITICAndQuietRunsNeedNoQuestion)
{
    const QString url = QStringLiteral("http://pages.test/page.html");
    const QString file = Get(url).file;
    ASSERT_EQ(Hits(QStringLiteral("/page.html")), 1);

    // ReuseTodaysDownload: today's copy serves, yesterday's is fetched again, neither asks.
    DateFile(file, 0);
    // The third argument is reuseToday; with a copy dated on the clock's day it settles the matter
    // without a request.
    EXPECT_TRUE(Get(url, false, true).answer);
    EXPECT_EQ(Hits(QStringLiteral("/page.html")), 1);
    DateFile(file, 1);
    EXPECT_TRUE(Get(url, false, true).answer);
    // One day back is already too old, although the copy is otherwise intact: the count goes from
    // 1 to 2.
    EXPECT_EQ(Hits(QStringLiteral("/page.html")), 2);

    // CHKCRITIC answers Yes without a box, whatever the copy's date.
    DateFile(file, 30);
    GlobalModule::MutableSwitches().gbCheckCritic = true;
    EXPECT_TRUE(Get(url).answer);
    EXPECT_EQ(Hits(QStringLiteral("/page.html")), 2);

    // A quiet run always fetches afresh.
    AnalysisFlags::Instance().g_bSilentAnalysis = true;
    DateFile(file, 0);
    // reuseToday is passed and the copy is from today, yet the silent run makes a third request.
    EXPECT_TRUE(Get(url, false, true).answer);
    EXPECT_EQ(Hits(QStringLiteral("/page.html")), 3);
    // Covers the whole test: no call above put up a question.
    EXPECT_EQ(Prompts().QuestionCount(), 0);
}

TEST_F(PageDownloadTest, ACancelledRunDownloadsNothing)
{
    AnalysisFlags::Instance().g_bCancelAnalysis = true;
    EXPECT_FALSE(Get(QStringLiteral("http://pages.test/page.html")).answer);
    // The flag is looked at before anything is sent, so a run stopped earlier costs no request.
    EXPECT_EQ(m_engine.Hits().size(), 0);

    // Stopped while the status names the page (before the request) or while it arrives (after it).
    struct Case {
        const char* status;
        int hits;
    };
    // Two hops would take 3 requests if left alone. A stop at "Downloading..." comes before the
    // first, and one at "Search Redirected...." comes after the first answer and before the second
    // request.
    for (const Case& c : {Case{"Downloading...", 0}, Case{"Receiving ", 1}, Case{"Search Redirected....", 1}}) {
        SCOPED_TRACE(c.status);
        // The recorder set this flag in the case before; left on, it would end the next call
        // before its status text appeared.
        AnalysisFlags::Instance().g_bCancelAnalysis = false;
        AnalysisFlags::Instance().g_bDownloadAllFresh = true;
        m_engine.ClearHits();
        m_status->cancelOn = QLatin1String(c.status);
        EXPECT_FALSE(Get(QStringLiteral("http://pages.test/hops?n=2")).answer);
        EXPECT_EQ(m_engine.Hits().size(), c.hits);
    }
    // The connection check and the update offer are both marked as done by now, though none of the
    // calls here finished a download.
    EXPECT_TRUE(AnalysisFlags::Instance().g_bConnectionChecked);
    EXPECT_TRUE(ModAnalyzer::UpdateCheckOffered());
}

// Debian's lighttpd serves the files of a folder directly (no proxy).
class PageDownloadLighttpdTest : public PageDownloadTest {};

TEST_F(PageDownloadLighttpdTest, FolderRedirectMissingPageAndLastModified)
{
    LighttpdPeer server;
    if (!LighttpdPeer::Available(LighttpdPeer::Program()))
        GTEST_SKIP() << "lighttpd is not installed";
    // Empty server and port undo the proxy that SetUp entered, so the requests go straight to
    // lighttpd.
    ASSERT_TRUE(ProxySettings::Save({}, {}, QStringLiteral("HTTP"), {}, {}));
    const QByteArray index = "<html><head><title>Docs</title></head><body>The documents folder.</body></html>\n";
    ASSERT_TRUE(server.WriteDocument(QStringLiteral("docs/index.html"), index));
    ASSERT_TRUE(server.WriteDocument(QStringLiteral("dated.html"), LocalSearchEngine::PageSitePlainPage()));
    {
        QFile dated(server.DocumentRoot() + QStringLiteral("/dated.html"));
        ASSERT_TRUE(dated.open(QIODevice::ReadWrite));
        // Gives the file the date that the expected marker below spells out; the inner scope then
        // closes it before the server starts.
        ASSERT_TRUE(dated.setFileTime(LocalSearchEngine::PageSiteModified(), QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
    // Without a proxy the connection check asks the server itself.
    ASSERT_TRUE(CommonProcs::WriteConnectionSetting(QStringLiteral("TCPIPHostCheck"),
                                                    QStringLiteral("127.0.0.1:%1").arg(server.Port())));

    // The folder without its "/" is redirected to the folder, whose index comes with its date.
    PageDownloadOutcome out = Get(server.BaseUrl() + QStringLiteral("/docs"));
    ASSERT_TRUE(out.answer);
    // Only the start is compared, because the marker behind it carries the time at which this run
    // wrote the index file.
    EXPECT_TRUE(out.Bytes().startsWith(index));
    EXPECT_TRUE(out.Bytes().contains("<!-- Last-Modified: "));
    // The status names the redirect's target, here the folder with its slash.
    EXPECT_TRUE(m_status->texts.contains(QStringLiteral("Search Redirected....") + server.BaseUrl() + QStringLiteral("/docs/")));

    out = Get(server.BaseUrl() + QStringLiteral("/missing.html"));
    ASSERT_TRUE(out.answer);
    EXPECT_TRUE(out.notFound);
    EXPECT_TRUE(ModAnalyzer::IsNotFoundPage(out.Bytes()));

    out = Get(server.BaseUrl() + QStringLiteral("/dated.html"));
    ASSERT_TRUE(out.answer);
    // The server takes the date from the file's time, and it ends up as the same marker that the
    // local engine's pages get.
    EXPECT_EQ(out.Bytes(), LocalSearchEngine::PageSitePlainPage() +
                               "<!-- Last-Modified: Sun, 06 Nov 1994 08:49:37 GMT -->");
}

} // namespace
