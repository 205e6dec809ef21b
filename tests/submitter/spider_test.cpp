/*
 * Crawls small sites on a local HTTP or HTTPS server and checks which links the spider lists, in
 * which order, and which pages it requests. A test starts the server, adds its pages, runs
 * SpiderURL and compares the list with the server's request log. The crawl runs inside an abort
 * form, replaced here by a box without a window that runs the work directly and can be cancelled.
 * Two tests work as a pair in separate processes and signal each other through standard input and
 * output. The last test needs no server and checks address resolution alone.
 */
#include "submitter/c_spider.h"

#include "core/status_line.h"
#include "platform/app_error.h"
#include "shell/iabort_form.h"
#include "tests/support/local_http_server.h"
#include "tests/support/test_child_process.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The cancel box as the spider sees it: it records what it was shown and runs the crawl.
struct SpiderTestBox : IAbortForm {
    bool Cancelled() const override { return cancelled; }
    void SetCancelled(bool value) override { cancelled = value; }
    qint32 RunForm(const QString& message, const QString& caption, IAbortWorker& worker) override
    {
        // The texts are recorded before the work starts, so they can be compared even when the
        // crawl fails.
        if (shown)
            *shown << message << caption;
        // Clearing the flag at the start keeps an earlier cancel from ending the new run at once.
        cancelled = false;
        return worker.Run();
    }
    bool cancelled = false;
    QStringList* shown = nullptr;
};

// The parameter chooses TLS and is read only by the TEST_P test. The tests written with TEST_F use
// the same class under another name, since they must not call GetParam and one suite name cannot
// serve both kinds.
class SpiderTest : public TempHomeTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        SetAbortFormFactory([this]() {
            auto box = std::make_unique<SpiderTestBox>();
            box->shown = &m_shown;
            // The box itself goes to the caller, so this bare pointer may be used only while a
            // crawl is running.
            m_box = box.get();
            return box;
        });
    }
    void TearDown() override
    {
        // The factory captures the fixture, so it has to be removed before the fixture goes away.
        SetAbortFormFactory(nullptr);
        TempHomeTest::TearDown();
    }

    // ASSERT_TRUE needs a function that returns void. A failure leaves this helper but not the
    // test that called it.
    void StartServer(bool tls) { ASSERT_TRUE(m_server.Start(tls)); }

    // Serves the page as text/html at the path; "{HOST}" in it becomes host:port.
    void Page(const QString& path, const QString& html)
    {
        // The port is known only after the server has started, so StartServer must come before any
        // page that uses the placeholder.
        QString body = html;
        body.replace(QStringLiteral("{HOST}"), Host());
        // The body is captured by copy, because the handler runs long after this call has
        // returned. It is sent as Latin-1, so pages in other scripts need a route of their own.
        m_server.Route(path, [body](const LocalHttpServer::Request&) {
            return LocalHttpServer::Response::Text(body.toLatin1(), 200, "text/html");
        });
    }

    QString Host() const { return QStringLiteral("127.0.0.1:") + QString::number(m_server.Port()); }
    // An address of this server in the spider's form.
    QString At(const QString& path, bool tls) const
    {
        return (tls ? QStringLiteral("https://") : QString()) + Host() + path;
    }

    QStringList Found(const CSpider& spider) const
    {
        return spider.URLList(QStringLiteral("\n")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    LocalHttpServer m_server;
    QStringList m_shown;
    SpiderTestBox* m_box = nullptr;
};

// The page mixes links that must be listed with ones that must not. Links in comments and in
// closed scripts are skipped, as are IFRAME, IMG and LINK elements and the mailto, javascript and
// ftp schemes. "DQ.HTM" repeats "dq.htm" in another case and is listed once. "image.gif" is left
// out, while "/x.cfm/y.gif" is taken.
const char* const OnePageOfLinkCases =
    "<html><head><title>Links</title></head><body>\n"
    "<a href=\"dq.htm\">quoted</a> <A HREF = 'sq.htm#part'>apostrophes, spaces, fragment</A>\n"
    "<a\r\nhref=bare.htm>bare, line break</a> <a href=\"#top\">fragment only</a>\n"
    "<a download href=\"hidden.htm\">a bare attribute hides the href</a>\n"
    "<!-- <a href=\"comment.htm\"> --> <abbr href=\"abbr.htm\">ABBR</abbr>\n"
    "<script>document.write('<a href=\"script.htm\">');</script>\n"
    "<a href=\"mailto:me@example.com\"> <a href='javascript:go()'> <a href=\"ftp://{HOST}/f.htm\">\n"
    "<a href=\"http:rel.htm\"> <a href=\"page.php?at=10:30\">colon in the query</a>\n"
    "<a href=\"dir/\"> <a href=\"image.gif\"> <a href=\"DQ.HTM\">same page, other case</a>\n"
    "<a href=\"page.asp?x=1.htm\"> <a href=\"/x.cfm/y.gif\"> <a href=\"sub/../up/./u.htm\">\n"
    "<a href=\"http://localhost:7/other.htm\">another site</a>\n"
    "<iframe src=\"iframe.htm\"></iframe> <img src=\"img.htm\"> <link href=\"link.htm\">\n"
    "<area href=\"area.htm\"> <frame src=\"frame.htm\">\n"
    "<script>unclosed <a href=\"after-unclosed.htm\">\n"
    "</body></html>";

// One page holding every case of a link, crawled at depth 1 over http and over TLS:
// found addresses keep https, http ones stay bare, the port stays in the host.
TEST_P(SpiderTest, OnePageListsItsLinksInTheOrderFound)
{
    const bool tls = GetParam();
    StartServer(tls);
    Page(QStringLiteral("/index.htm"), QString::fromLatin1(OnePageOfLinkCases));

    CSpider spider;
    // The server's certificate is its own authority, so the TLS run cannot succeed unless the
    // spider is told to accept it.
    spider.CaFile = LocalHttpServer::CertificateFile();
    EXPECT_TRUE(spider.SpiderURL((tls ? m_server.BaseUrl() : Host()) + QStringLiteral("/index.htm"), 1));
    EXPECT_FALSE(spider.Cancelled());
    EXPECT_EQ(m_shown, QStringList({QStringLiteral("Spidering links at ") +
                                        (tls ? m_server.BaseUrl() : Host()) + QStringLiteral("/index.htm."),
                                    QStringLiteral("Spidering URL")}));

    QStringList expected;
    // The start page comes first, then the links in page order. The fragment of "sq.htm#part" is
    // gone, and "#top" adds nothing.
    for (const char* path : {"/index.htm", "/dq.htm", "/sq.htm", "/bare.htm"})
        expected << At(QString::fromLatin1(path), tls);
    // Over TLS the same link names a different scheme from the page, so it is dropped and the list
    // is one shorter.
    if (!tls)
        expected << At(QStringLiteral("/rel.htm"), tls); // "http:rel.htm" is relative on an http page
    for (const char* path : {"/page.php?at=10:30", "/dir/", "/page.asp?x=1.htm", "/x.cfm/y.gif", "/up/u.htm"})
        expected << At(QString::fromLatin1(path), tls);
    // The passes run A, FRAME, AREA: the frame comes before the area although the
    // page has them the other way round. The anchor after the unclosed script counts.
    expected << QStringLiteral("localhost:7/other.htm") << At(QStringLiteral("/after-unclosed.htm"), tls)
             << At(QStringLiteral("/frame.htm"), tls) << At(QStringLiteral("/area.htm"), tls);
    EXPECT_EQ(Found(spider), expected);
    EXPECT_EQ(m_server.Requests().size(), 1); // depth 1 fetches only the start page
    EXPECT_EQ(spider.URLCount(), expected.size());
    // Numbering starts at 1 with the start page, so the first link has number 2. Both 0 and one
    // past the count throw.
    EXPECT_EQ(spider.Url(2), At(QStringLiteral("/dq.htm"), tls));
    EXPECT_THROW(spider.Url(0), AppError);
    EXPECT_THROW(spider.Url(spider.URLCount() + 1), AppError);
}

// Runs the test twice and names the runs Http and Tls in place of 0 and 1.
INSTANTIATE_TEST_SUITE_P(HttpAndTls, SpiderTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "Tls" : "Http"; });

using SpiderSiteTest = SpiderTest;

// Three levels: depth N fetches levels 1 to N and lists the links of level N; a
// page met first deep down is not fetched again; a 404 fails the crawl while the
// rest is crawled; a BASE HREF and a redirect change what links resolve against.
TEST_F(SpiderSiteTest, AThreeLevelSiteIsCrawledDepthFirstAndA404FailsItAndIsNotListed)
{
    StartServer(false);
    Page(QStringLiteral("/index.htm"),
         QStringLiteral("<a href=a.htm>a</a><a href=missing.htm>gone</a><a href=/jump>jump</a><a href=b/b.htm>b</a>"));
    Page(QStringLiteral("/a.htm"), QStringLiteral("<a href=b/b.htm>b</a><a href=c.htm>c</a>"));
    Page(QStringLiteral("/b/b.htm"),
         QStringLiteral("<base href=\"http://{HOST}/based/\"><a href=deep.htm>deep</a><a href=../index.htm>up</a>"));
    Page(QStringLiteral("/c.htm"), QStringLiteral("<a href=c3.htm>c3</a>"));
    Page(QStringLiteral("/landing/r.htm"), QStringLiteral("<a href=near.htm>near</a>"));
    Page(QStringLiteral("/landing/near.htm"), QStringLiteral("<p>"));
    Page(QStringLiteral("/based/deep.htm"), QStringLiteral("<p>"));
    // The redirect is listed under the address that was linked, "/jump", but its link resolves
    // against the place it landed, which gives "/landing/near.htm".
    m_server.Route(QStringLiteral("/jump"), [](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response::Redirect("/landing/r.htm");
    });

    CSpider spider;
    EXPECT_FALSE(spider.SpiderURL(QStringLiteral("http://") + Host() + QStringLiteral("/index.htm"), 3));
    // The page that answered 404 is no page of the site.
    const QStringList expected = {At("/index.htm", false),      At("/a.htm", false),
                                  At("/jump", false),
                                  At("/b/b.htm", false),        At("/c.htm", false),
                                  At("/c3.htm", false),         At("/landing/near.htm", false),
                                  At("/based/deep.htm", false)};
    EXPECT_EQ(Found(spider), expected);
    // Both the start page and "a.htm" link to this page, and one request has to serve both.
    EXPECT_EQ(m_server.RequestCount(QStringLiteral("/b/b.htm")), 1);
    EXPECT_EQ(m_server.RequestCount(QStringLiteral("/missing.htm")), 1);
    EXPECT_EQ(m_server.RequestCount(QStringLiteral("/c3.htm")), 0);        // level 3's links are only listed
    EXPECT_EQ(m_server.RequestCount(QStringLiteral("/based/deep.htm")), 1); // level 3, after the BASE
    // The status line is cleared again even after a crawl that failed.
    EXPECT_EQ(GlobalModule::LastStatusText(), QString());

    // Depth 1 with a start page outside the filter and holding a pattern: crawled, not listed.
    spider.SetFilterPatterns(QStringLiteral("  \r\nmissing\r\n\r\nC3 \r\n"));
    // Patterns are trimmed and blank lines dropped when they are set, so an empty pattern cannot
    // match every address.
    EXPECT_EQ(spider.FilterPatterns(), QStringLiteral("missing\r\nC3"));
    spider.SetFileFilter(QStringLiteral("htm,,html"));
    EXPECT_TRUE(spider.SpiderURL(Host() + QStringLiteral("/c.htm"), 1));
    // The pattern "C3" removes "c3.htm", so letter case does not matter. The start page stays in
    // the list.
    EXPECT_EQ(Found(spider), QStringList({At("/c.htm", false)}));
    // This crawl succeeds although the page links to a missing one, because depth 1 does not
    // request the links and the pattern keeps that one out of the list.
    EXPECT_TRUE(spider.SpiderURL(Host() + QStringLiteral("/index.htm"), 1));
    EXPECT_EQ(Found(spider), QStringList({At("/index.htm", false), At("/a.htm", false), At("/jump", false),
                                          At("/b/b.htm", false)}));
}

// A site whose pages are named in Greek, Chinese and accented Latin: each page
// is read in the charset it declares (UTF-8 when it declares none), and each
// link is fetched with its path in UTF-8, percent-encoded as a browser does.
TEST_F(SpiderSiteTest, AUtf8SiteWithNonLatinPageNamesIsSpideredWhole)
{
    StartServer(false);
    // Routes are registered in the form in which the request arrives, percent-encoded, and the
    // body goes out as raw bytes so that its charset is exactly the one the test chose.
    const auto serve = [this](const QByteArray& encodedPath, const QByteArray& body, const QByteArray& type) {
        m_server.Route(QString::fromLatin1(encodedPath), [body, type](const LocalHttpServer::Request&) {
            return LocalHttpServer::Response::Text(body, 200, type);
        });
    };
    // No charset anywhere: UTF-8.
    serve("/index.htm",
          QStringLiteral(u"<a href=\"café.htm\">café</a> <a href=\"ελληνικά.htm\">Greek</a> "
                         u"<a href=\"漢字/頁.htm\">CJK</a> <a href=\"100%25.htm\">escaped</a>")
              .toUtf8(),
          "text/html");
    // Declared in a META only.
    serve("/caf%C3%A9.htm", QStringLiteral(u"<meta charset=\"utf-8\"><a href=\"Ωμέγα.htm\">omega</a>").toUtf8(),
          "text/html");
    // Declared in the answer's header, in a code page of its own.
    serve("/%CE%B5%CE%BB%CE%BB%CE%B7%CE%BD%CE%B9%CE%BA%CE%AC.htm",
          QByteArray("<a href=\"") + QByteArray::fromHex("e1ebf6e1") + ".htm" + "\">alpha</a>",
          "text/html; charset=windows-1253");
    serve("/%E6%BC%A2%E5%AD%97/%E9%A0%81.htm", "<p>", "text/html");
    // The link already contains "%25". Encoding it a second time would ask for "%2525" and miss
    // this route.
    serve("/100%25.htm", "<p>", "text/html");
    serve("/%CE%A9%CE%BC%CE%AD%CE%B3%CE%B1.htm", "<p>", "text/html");
    // Reached only if the four bytes of the windows-1253 page were read as Greek letters and then
    // encoded as UTF-8, two bytes for each letter.
    serve("/%CE%B1%CE%BB%CF%86%CE%B1.htm", "<p>", "text/html");

    CSpider spider;
    // Depth 3 is needed: the start page, the four pages it links to, and the two pages linked from
    // those.
    EXPECT_TRUE(spider.SpiderURL(Host() + QStringLiteral("/index.htm"), 3));
    const QStringList expected = {At("/index.htm", false),
                                  At(QStringLiteral(u"/café.htm"), false),
                                  At(QStringLiteral(u"/ελληνικά.htm"), false),
                                  At(QStringLiteral(u"/漢字/頁.htm"), false),
                                  At(QStringLiteral("/100%25.htm"), false),
                                  At(QStringLiteral(u"/Ωμέγα.htm"), false),
                                  At(QStringLiteral(u"/αλφα.htm"), false)};
    QStringList found = Found(spider);
    // The sets ignore the order, which is not at issue here. They would also hide duplicates, so
    // the size is compared as well.
    EXPECT_EQ(QSet<QString>(found.begin(), found.end()), QSet<QString>(expected.begin(), expected.end()))
        << found.join(u' ').toStdString();
    EXPECT_EQ(found.size(), expected.size());
    // Every page was fetched once, none under another name.
    QStringList asked;
    for (const LocalHttpServer::Request& request : m_server.Requests())
        asked << QString::fromLatin1(request.target);
    asked.sort();
    // The sorted list holds every request, so a second fetch or a wrongly encoded one would show
    // up as an extra entry.
    EXPECT_EQ(asked, (QStringList{"/%CE%A9%CE%BC%CE%AD%CE%B3%CE%B1.htm", "/%CE%B1%CE%BB%CF%86%CE%B1.htm",
                                  "/%CE%B5%CE%BB%CE%BB%CE%B7%CE%BD%CE%B9%CE%BA%CE%AC.htm",
                                  "/%E6%BC%A2%E5%AD%97/%E9%A0%81.htm", "/100%25.htm", "/caf%C3%A9.htm", "/index.htm"}));
}

TEST_F(SpiderSiteTest, LimitToRootDirKeepsWholeSegmentsOfTheStartFolder)
{
    StartServer(false);
    // A sibling folder sharing the prefix, dot segments of an absolute link
    // that climb out, one that stays in, and the other host.
    Page(QStringLiteral("/dir/index.htm"),
         QStringLiteral("<a href=a.htm>in</a><a href=/dir2/b.htm>prefix</a><a href=/c.htm>up</a>"
                        "<a href=\"http://{HOST}/dir/../private/secret.htm\">climbs out</a>"
                        "<a href=\"/dir/./sub/../e.htm\">stays</a>"
                        "<a href=\"http://localhost:{PORT}/dir/d.htm\">other host</a>")
             .replace(QStringLiteral("{PORT}"), QString::number(m_server.Port()))
             .replace(QStringLiteral("{HOST}"), Host()));
    Page(QStringLiteral("/dir/a.htm"), QStringLiteral("<p>"));
    Page(QStringLiteral("/dir/e.htm"), QStringLiteral("<p>"));
    // The pages outside the folder exist too, so a missing request below is due to the limit and
    // not to a failed fetch.
    Page(QStringLiteral("/dir2/b.htm"), QStringLiteral("<p>"));
    Page(QStringLiteral("/private/secret.htm"), QStringLiteral("<p>"));

    CSpider spider;
    spider.SetLimitToRootDir(true);
    EXPECT_TRUE(spider.SpiderURL(Host() + QStringLiteral("/dir/index.htm"), 2));
    // "/dir2/b.htm" shares the text "/dir" but not the whole folder name.
    // "/dir/../private/secret.htm" is judged after its dots are resolved, and
    // "/dir/./sub/../e.htm" becomes "/dir/e.htm" and stays.
    EXPECT_EQ(Found(spider), QStringList({At("/dir/index.htm", false), At("/dir/a.htm", false),
                                          At("/dir/e.htm", false)}));
    for (const char* outside : {"/c.htm", "/dir2/b.htm", "/private/secret.htm"})
        EXPECT_EQ(m_server.RequestCount(QString::fromLatin1(outside)), 0) << outside;

    spider.SetLimitToRootDir(false);
    EXPECT_TRUE(spider.SpiderURL(Host() + QStringLiteral("/dir/index.htm"), 1));
    // Without the limit the start page and all six links are listed, including the one on
    // "localhost", which counts as another host even though the same server answers.
    EXPECT_EQ(spider.URLCount(), 7);
}

TEST_F(SpiderSiteTest, CancelDuringASlowPageStopsTheCrawlAndKeepsWhatWasFound)
{
    StartServer(false);
    Page(QStringLiteral("/index.htm"), QStringLiteral("<a href=slow.htm>slow</a><a href=after.htm>after</a>"));
    Page(QStringLiteral("/after.htm"), QStringLiteral("<p>"));
    // The person presses Cancel while the slow page is on its way.
    m_server.Route(QStringLiteral("/slow.htm"), [this](const LocalHttpServer::Request&) {
        // Set while the request is being handled, so the crawl is certainly waiting for this page.
        // The box is alive because the crawl is still running in it.
        m_box->cancelled = true;
        auto answer = LocalHttpServer::Response::Text("<a href=never.htm>", 200, "text/html");
        // With a delay of a minute, the test ends quickly only if the cancel breaks off the
        // waiting request.
        answer.delayMs = 60000;
        return answer;
    });

    CSpider spider;
    EXPECT_FALSE(spider.SpiderURL(Host() + QStringLiteral("/index.htm"), 3));
    EXPECT_TRUE(spider.Cancelled());
    // "after.htm" was listed from the start page but is not requested. The link inside the slow
    // page is missing because its answer was never read.
    EXPECT_EQ(Found(spider), QStringList({At("/index.htm", false), At("/slow.htm", false), At("/after.htm", false)}));
    EXPECT_EQ(m_server.RequestCount(QStringLiteral("/after.htm")), 0);
}

TEST_F(SpiderSiteTest, AtMostTheLimitOfAddressesIsListed)
{
    StartServer(false);
    QString page;
    for (int i = 0; i < CSpider::MaxURLs + 100; ++i)
        page += QStringLiteral("<a href=p%1.htm>").arg(i);
    Page(QStringLiteral("/index.htm"), page);
    CSpider spider;
    EXPECT_TRUE(spider.SpiderURL(Host() + QStringLiteral("/index.htm"), 1));
    // The list stops at the limit without failing the crawl.
    EXPECT_EQ(spider.URLCount(), CSpider::MaxURLs);
    // The start page takes number 1, so page p0 has number 2 and p32765 has number 32767, the last
    // one allowed.
    EXPECT_EQ(spider.Url(CSpider::MaxURLs), At(QStringLiteral("/p32765.htm"), false));
}

// Carries the shared folder to the child process and also tells the two paired tests which process
// they are in.
const char* const SpiderChildVariable = "RW_SPIDER_CHILD_TMPDIR";

// Two program instances crawl at once with the same temporary folder: the second
// crawls its whole site while the first waits for one of its pages. Neither sees the
// other's pages and neither leaves a file behind.
TEST_F(SpiderSiteTest, TwoCrawlsInTwoProcessesAtOnceKeepTheirOwnPages)
{
    // In the child this test must not start yet another process.
    if (qEnvironmentVariableIsSet(SpiderChildVariable))
        GTEST_SKIP();
    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    // The old value is kept because the variable applies to the whole process and later tests read
    // it too.
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", shared.path().toLocal8Bit());
    StartServer(false);
    TestChildProcess child({{QString::fromLatin1(SpiderChildVariable), shared.path()}},
                           QStringLiteral("SpiderSiteTest.TwoCrawlsChild"));
    // The child reports once its own server and pages are up, so its crawl can begin the moment it
    // is told to.
    ASSERT_TRUE(child.WaitFor("ready\n")) << child.Output().toStdString();
    Page(QStringLiteral("/index.htm"), QStringLiteral("<a href=first.htm>1</a><a href=second.htm>2</a>"));
    Page(QStringLiteral("/second.htm"), QStringLiteral("<a href=parent-deep.htm>deep</a>"));
    bool childDone = false;
    // The handler holds this crawl at its first page until the child has finished, so the child's
    // entire crawl falls inside this one. Capturing by reference works because the locals outlive
    // the crawl.
    m_server.Route(QStringLiteral("/first.htm"), [&](const LocalHttpServer::Request&) {
        child.Send("go\n");
        childDone = child.WaitFor("done\n");
        return LocalHttpServer::Response::Text("<a href=parent-first.htm>", 200, "text/html");
    });

    CSpider spider;
    EXPECT_TRUE(spider.SpiderURL(Host() + QStringLiteral("/index.htm"), 2));
    EXPECT_TRUE(childDone) << child.Output().toStdString();
    // The pages of each level two page follow in turn. Any "c1.htm" or "c2.htm" here would mean
    // that the child's pages had leaked in through the shared folder.
    EXPECT_EQ(Found(spider), QStringList({At("/index.htm", false), At("/first.htm", false), At("/second.htm", false),
                                          At("/parent-first.htm", false), At("/parent-deep.htm", false)}));
    EXPECT_TRUE(child.Finish()) << child.EndReport();
    // The child prints this only after a real crawl, so a child that skipped its test would be
    // noticed.
    EXPECT_TRUE(child.Output().contains(QStringLiteral("child found 3"))) << child.Output().toStdString();
    // Looks at the folder after both processes are done, so leftovers of either one are found.
    EXPECT_EQ(QDir(shared.path()).entryList({QStringLiteral("rwspider*")}, QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList());
    // A null value means that the variable was not set, which differs from set but empty, so it is
    // removed and not written back as empty.
    if (oldTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTmp);
}

TEST_F(SpiderSiteTest, TwoCrawlsChild)
{
    // Run on its own, without a parent to send the signal, this test would wait for input, so it
    // is skipped.
    if (!qEnvironmentVariableIsSet(SpiderChildVariable))
        GTEST_SKIP();
    qputenv("TMPDIR", qgetenv(SpiderChildVariable));
    StartServer(false);
    Page(QStringLiteral("/index.htm"), QStringLiteral("<a href=c1.htm>1</a><a href=c2.htm>2</a>"));
    Page(QStringLiteral("/c1.htm"), QStringLiteral("<p>child one"));
    Page(QStringLiteral("/c2.htm"), QStringLiteral("<p>child two"));
    std::printf("ready\n");
    // Output to a pipe is buffered, and without the flush the parent would wait for a line that
    // has not left this process.
    std::fflush(stdout);
    char line[16] = {};
    // Blocks until the parent sends its line. If the parent has gone, the input ends and the test
    // stops here.
    ASSERT_NE(std::fgets(line, sizeof line, stdin), nullptr);
    CSpider spider;
    EXPECT_TRUE(spider.SpiderURL(Host() + QStringLiteral("/index.htm"), 2));
    EXPECT_EQ(Found(spider), QStringList({At("/index.htm", false), At("/c1.htm", false), At("/c2.htm", false)}));
    // The count comes before "done" because the parent stops waiting at "done" and looks for the
    // count in the output afterwards.
    std::printf("child found %d\ndone\n", int(spider.URLCount()));
    std::fflush(stdout);
}

TEST(SpiderResolveTest, LinksResolveAgainstTheBase)
{
    // The last part of the base after its final slash is dropped first: "../x.htm" against
    // "host/a/b/page.htm" starts at "host/a/b/", climbs one folder and gives "host/a/x.htm".
    // Climbing stops at the root, and dots inside a query are left alone. A link that starts with
    // "//" takes its scheme from the base. An empty result means that the link cannot be crawled,
    // and callers have to expect it.
    const struct {
        const char* link;
        const char* base;
        const char* expected;
    } cases[] = {
        {"x.htm", "host/a/b/page.htm", "host/a/b/x.htm"},
        {"../x.htm", "host/a/b/page.htm", "host/a/x.htm"},
        {"./x.htm", "host/a/b/page.htm", "host/a/b/x.htm"},
        {"/x.htm", "host/a/b/page.htm", "host/x.htm"},
        {"/../x.htm", "host/a/b/page.htm", "host/x.htm"},
        // Dot segments of an absolute link are resolved too.
        {"http://host/site/../private/s.htm", "host/site/", "host/private/s.htm"},
        {"https://host/a/./b/../../c/", "host/", "https://host/c/"},
        {"/a/b/..", "host/", "host/a/"},
        {"x.htm?p=/../y", "host/a/", "host/a/x.htm?p=/../y"},
        {" 'x.htm' ", "host", "host/x.htm"},
        {"http:x.htm", "host/a/page.htm", "host/a/x.htm"},
        {"HTTP://Other.example/y.htm", "host/a/page.htm", "Other.example/y.htm"},
        {"//other.example/y.htm", "https://host/a/", "https://other.example/y.htm"},
        {"x.htm", "host:8080/", "host:8080/x.htm"},
        {"x.htm", "https://host:8443/a/b", "https://host:8443/a/x.htm"},
        {"https://host/s.htm", "host/", "https://host/s.htm"},
        {"http:x.htm", "https://host/", ""},
        {"q.php?t=10:30", "host/a/", "host/a/q.php?t=10:30"},
        {"mailto:a@b.c", "host/", ""},
        {"javascript:void(0)", "host/", ""},
        {"ftp://host/f.htm", "host/", ""},
        {"", "host/", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSpider::ResolveURL(QString::fromLatin1(c.link), QString::fromLatin1(c.base)),
                  QString::fromLatin1(c.expected))
            << c.link << " against " << c.base;
    EXPECT_EQ(CSpider::CleanURL(QStringLiteral(" \"HTTP://host:81/a\" ")), QStringLiteral("host:81/a"));
    EXPECT_EQ(CSpider::CleanURL(QStringLiteral("HTTPS://host/a")), QStringLiteral("https://host/a"));
}

} // namespace
