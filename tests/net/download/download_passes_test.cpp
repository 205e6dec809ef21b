// The Submitter's passes through the download engine (page check, log-in),
// linked files with their cache, and the page limit per engine and period.

#include "net/download/download_list_model.h"
#include "net/download/engine_page_counts.h"
#include "net/download/linked_file_cache.h"
#include "platform/trace_log.h"
#include "services/submitter_log_in_cfg.h"
#include "tests/net/download/download_test_support.h"

#include <QFile>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using Response = LocalSearchEngine::Response;

// The log-in runs as two requests of one search: a GET of the page set as the search URL, then the
// pattern from the CSubmitterLogInCfg with the account filled in by the hook. The password may
// show up in the second request's body and nowhere else, so the addresses, Referers, trace log and
// list of sent requests are each searched for it.
TEST_F(DownloadRunTest, TheLogInRequestCarriesTheAccountInItsBodyOnly)
{
    const QString password = QStringLiteral("s3cr&t-pw");
    m_engine.Answer(QStringLiteral("http://login.test/"), [](const LocalSearchEngine::Request&) {
        return Response::Text("<html><body><form action=/session method=get>...</form></body></html>", 200, "text/html");
    });
    // Only a POST gets the welcome text, so the saved file compared at the end also proves which
    // method reached this address.
    m_engine.Answer(QStringLiteral("http://login.test/session"), [](const LocalSearchEngine::Request& request) {
        return Response::Text(request.method == "POST" ? "<html>Welcome back</html>" : "<html>refused</html>", 200,
                              "text/html");
    });
    auto job = std::make_shared<EngineClass>();
    job->SetEngineName(QStringLiteral("Login Engine"));
    job->SetKeyword(QStringLiteral("Log-in"));
    job->SetHonorCookie(true);
    job->SetParseForCookie(true);
    job->SetLocalFileName(PathIn(QStringLiteral("Results/LoginEngine_LogIn.htm")));
    job->SetSearchURL(QStringLiteral("http://login.test/"));
    auto cfg = std::make_shared<CSubmitterLogInCfg>();
    cfg->SetPage(QStringLiteral("http://login.test/"));
    // The definitions ask for GET: the control refuses it for a request that carries the account.
    cfg->SetPattern(QStringLiteral("http://login.test/session?user={@UserName}&pass={@Password}&remember=1"));
    cfg->SetRequestMethod(QStringLiteral("GET"));
    job->SetSubmitterLoginCfg(cfg);
    // The hook stands in for the host, which fills in the account just before a request leaves.
    // Until then the job holds only the placeholders.
    m_onBefore = [&](const std::shared_ptr<EngineClass>& search, qint16&) {
        const auto& recipe = search->SubmitterLoginCfg();
        // Phase 1 is the step that carries the account; during the first request the search URL is
        // still the plain log-in page. The check for an empty redirection URL keeps the hook from
        // rewriting the address of a redirect hop.
        if (recipe && recipe->Phase() == 1 && search->RedirectionURL().isEmpty()) {
            QString url = search->SearchURL();
            url.replace(QStringLiteral("{@UserName}"), QStringLiteral("alice"));
            url.replace(QStringLiteral("{@Password}"), password);
            search->SetSearchURL(url);
        }
    };
    m_download.SetSearchType(Download::SearchKind::LogIn);
    EngineCollection collection = Collect({job});
    ASSERT_TRUE(RunToEnd(collection));

    // Comparing the whole filtered list, rather than looking for one entry, shows that the two
    // requests end as a single completion: fetching the log-in page announces nothing by itself.
    EXPECT_EQ(m_events.filter(QStringLiteral("Complete")), QStringList{QStringLiteral("Complete Log-in 1")});
    const QList<LocalSearchEngine::Hit> hits = m_engine.Hits();
    // This has to be an ASSERT, because at(1) below would read past the end of a shorter list.
    ASSERT_EQ(hits.size(), 2);
    EXPECT_EQ(hits.at(1).method, QStringLiteral("POST"));
    // The recorded address has lost everything from the question mark on: the query of the pattern
    // became the body of the POST.
    EXPECT_EQ(hits.at(1).url, QStringLiteral("http://login.test/session"));
    EXPECT_TRUE(hits.at(1).body.contains(QStringLiteral("pass=") + password));
    EXPECT_EQ(hits.at(1).referer, QStringLiteral("http://login.test/"));
    for (const LocalSearchEngine::Hit& hit : hits) {
        EXPECT_FALSE(hit.url.contains(password));
        EXPECT_FALSE(hit.referer.contains(password));
    }
    EXPECT_FALSE(TraceLog::Instance().RecentLines().join(QLatin1Char('\n')).contains(password));
    EXPECT_FALSE(m_download.SentRequests().join(QLatin1Char('\n')).contains(password));
    EXPECT_EQ(cfg->Phase(), 1);
    // The results file holds the answer to the account request alone; the form page fetched first
    // must not be in it.
    QFile answer(job->LocalFileName());
    ASSERT_TRUE(answer.open(QIODevice::ReadOnly));
    EXPECT_EQ(answer.readAll(), QByteArray("<html>Welcome back</html>"));
}

// Each row starts directly at the account step, answers it with one redirect and checks whether
// the target is asked. What decides is the status together with the target's site: 307 and 308
// repeat the POST with its body, while 302 turns into a GET without one.
TEST_F(DownloadRunTest, ALogInRedirectedToAnotherSiteFailsWithoutSendingTheAccount)
{
    const QString password = QStringLiteral("s3cr3t-pw");
    struct Case {
        int status;
        QString location;
        // The expected outcome of the row. It also gives the expected number of requests to the
        // target: one if true, none if false.
        bool loggedIn;
    };
    // A 307 or 308 would post the account to its target: only the same site may have it.
    const QList<Case> cases = {
        {307, QStringLiteral("http://collector.test/take"), false},
        {308, QStringLiteral("http://collector.test/take"), false},
        {307, QStringLiteral("http://login.test:8080/take"), false},
        {307, QStringLiteral("http://login.test/take"), true},
        // A 302 or 303 asks for the target by GET: the account stays behind.
        {302, QStringLiteral("http://collector.test/take"), true},
    };
    for (const Case& c : cases) {
        const std::string row = QStringLiteral("%1 %2").arg(c.status).arg(c.location).toStdString();
        // Events and hits pile up across runs. Without clearing them, a completion from an earlier
        // row could satisfy the checks of this one.
        m_events.clear();
        m_engine.ClearHits();
        // The row is captured by value because the answer stays registered with the server after
        // this turn of the loop.
        m_engine.Answer(QStringLiteral("http://login.test/session"), [c](const LocalSearchEngine::Request&) {
            return Response::Redirect(c.location.toUtf8(), c.status);
        });
        // Every possible target would welcome the request. A row that fails to log in therefore
        // fails because the control declined to go there, not because of what the target said.
        for (const QString& taker : {QStringLiteral("http://collector.test/take"), QStringLiteral("http://login.test/take"),
                                     QStringLiteral("http://login.test:8080/take")}) {
            m_engine.Answer(taker, [](const LocalSearchEngine::Request&) {
                return Response::Text("<html>Welcome back</html>", 200, "text/html");
            });
        }
        auto job = std::make_shared<EngineClass>();
        job->SetEngineName(QStringLiteral("Login Engine"));
        job->SetKeyword(QStringLiteral("Log-in"));
        job->SetLocalFileName(PathIn(QStringLiteral("Results/LoginEngine_LogIn.htm")));
        job->SetSearchURL(QStringLiteral("http://login.test/session?user={@UserName}&pass={@Password}"));
        job->SetRequestMethod(true);
        auto cfg = std::make_shared<CSubmitterLogInCfg>();
        // Starting in phase 1 skips the fetch of the log-in page, so the first hit is already the
        // one with the account.
        cfg->SetPhase(1);
        job->SetSubmitterLoginCfg(cfg);
        m_onBefore = [&](const std::shared_ptr<EngineClass>& search, qint16&) {
            // The account is filled in for the first request only. On a redirect hop the count is
            // no longer 0 and the address chosen by the control must stay as it is.
            if (search->iURLRedirect() == 0) {
                QString url = search->SearchURL();
                url.replace(QStringLiteral("{@UserName}"), QStringLiteral("alice"));
                url.replace(QStringLiteral("{@Password}"), password);
                search->SetSearchURL(url);
            }
        };
        m_download.SetSearchType(Download::SearchKind::LogIn);
        EngineCollection collection = Collect({job});
        ASSERT_TRUE(RunToEnd(collection)) << row;

        // Both outcomes are checked, so a search that announced neither, or both, fails the row
        // too.
        EXPECT_EQ(m_events.contains(QStringLiteral("Complete Log-in 1")), c.loggedIn) << row;
        EXPECT_EQ(m_events.contains(QStringLiteral("Complete Log-in 0")), !c.loggedIn) << row;
        const QList<LocalSearchEngine::Hit> hits = m_engine.Hits();
        ASSERT_FALSE(hits.isEmpty());
        EXPECT_TRUE(hits.at(0).body.contains(QStringLiteral("pass=") + password)) << row;
        // The loop starts at 1 because the first request is meant to carry the password; the rule
        // concerns the hops after it.
        for (qsizetype i = 1; i < hits.size(); ++i) {
            const bool sameSite = hits.at(i).url.startsWith(QLatin1String("http://login.test/"));
            EXPECT_TRUE(sameSite || !hits.at(i).body.contains(password)) << row;
            EXPECT_FALSE(hits.at(i).url.contains(password)) << row;
        }
        // For a refused row the target must not be asked at all, not even without the body. For
        // the 302 row it is asked once, and the loop above has checked that its body lacks the
        // password.
        EXPECT_EQ(m_engine.CountTo(c.location), c.loggedIn ? 1 : 0) << row;
        // The job's request does not name the other site with the account behind it.
        EXPECT_FALSE(job->SearchURL().contains(QLatin1String("collector.test")) && job->SearchURL().contains(password))
            << row;
        EXPECT_FALSE(TraceLog::Instance().RecentLines().join(QLatin1Char('\n')).contains(password)) << row;
    }
}

// ParseForCookie drives the two steps. While it is set, the submit address is fetched by GET for
// its cookies, although the job asks for POST; the control then clears it, and the hook takes that
// as the sign to put in the real submission.
TEST_F(DownloadRunTest, ASubmissionFetchesItsFormPageForCookiesThenPosts)
{
    m_engine.Answer(QStringLiteral("http://submit.test/add"), [](const LocalSearchEngine::Request& request) {
        // One address serves both steps, so the method decides between the form page with its
        // cookie and the thank-you page. The script after the closing html tag is there for the
        // trimming to remove.
        if (request.method == "GET") {
            Response page = Response::Text("<html><body><form action=/add method=post></form></body></html>", 200, "text/html");
            page.headers.append({QByteArray("Set-Cookie"), QByteArray("form=f1; Path=/")});
            return page;
        }
        return Response::Text("<html><head><title>Thanks</title></head><body>Thank you</body></html>"
                              "<script>injected()</script>",
                              200, "text/html");
    });
    auto job = std::make_shared<EngineClass>();
    job->SetEngineName(QStringLiteral("Submit Engine"));
    job->SetKeyword(QStringLiteral("/index.html"));
    job->SetHonorCookie(true);
    job->SetParseForCookie(true);
    job->SetRequestMethod(true);
    job->SetSubmitURL(QStringLiteral("http://submit.test/add"));
    job->SetSearchURL(job->SubmitURL());
    job->SetLocalFileName(PathIn(QStringLiteral("Results/submit-1.htm")));
    m_onBefore = [](const std::shared_ptr<EngineClass>& search, qint16&) {
        if (!search->ParseForCookie())
            search->SetSearchURL(QStringLiteral("http://submit.test/add?url=http%3A%2F%2Fmy.site%2F&email=me%40my.site"));
    };
    m_download.SetSearchType(Download::SearchKind::Submission);
    // This setting makes the control cut the saved answer after the closing html tag; the
    // comparison at the end would otherwise find the script.
    m_download.SetTrimAfterHTML(QStringLiteral("1"));
    EngineCollection collection = Collect({job});
    ASSERT_TRUE(m_download.Run(collection, true, true));
    ASSERT_TRUE(WaitForEnd());

    EXPECT_TRUE(m_events.contains(QStringLiteral("Complete /index.html 1")));
    const QList<LocalSearchEngine::Hit> hits = m_engine.Hits();
    ASSERT_EQ(hits.size(), 2);
    EXPECT_EQ(hits.at(0).method, QStringLiteral("GET"));
    EXPECT_EQ(hits.at(1).method, QStringLiteral("POST"));
    EXPECT_EQ(hits.at(1).url, QStringLiteral("http://submit.test/add"));
    EXPECT_EQ(hits.at(1).body, QStringLiteral("url=http%3A%2F%2Fmy.site%2F&email=me@my.site"));
    // Only the name and value go back to the server; "Path=/" from the Set-Cookie header is an
    // attribute and is not returned.
    EXPECT_EQ(hits.at(1).cookie, QStringLiteral("form=f1"));
    EXPECT_EQ(hits.at(1).referer, QStringLiteral("http://submit.test/add"));
    EXPECT_FALSE(job->ParseForCookie());
    QFile answer(job->LocalFileName());
    ASSERT_TRUE(answer.open(QIODevice::ReadOnly));
    // The saved answer carries its address for a browser, and nothing after the page's end.
    EXPECT_EQ(answer.readAll(), QByteArray("<html><head><BASE HREF=\"http://submit.test/add\"><title>Thanks</title></head>"
                                           "<body>Thank you</body></html>"));
}

// A page check wants to know what the server said, so a 404 is a successful result with a saved
// page and a redirect is reported instead of followed. A 500 still counts as a failure and is
// retried.
TEST_F(DownloadRunTest, ThePageCheckKeepsEachAnswerAsItCame)
{
    m_download.SetSearchType(Download::SearchKind::PageCheck);
    m_download.SetRetryCount(1);
    m_engine.Answer(QStringLiteral("http://site.test/page.html"), [](const LocalSearchEngine::Request&) {
        return Response::Text("<html>the page</html>", 200, "text/html");
    });
    m_engine.Answer(QStringLiteral("http://site.test/moved.html"), [](const LocalSearchEngine::Request&) {
        return Response::Redirect("http://site.test/");
    });
    struct Case {
        QString name;
        QString url;
        QString responseCode;
        bool file;
        int redirect;
        bool success;
    };
    const QList<Case> cases = {
        {QStringLiteral("present"), QStringLiteral("http://site.test/page.html"), QStringLiteral("200"), true, 0, true},
        {QStringLiteral("missing"), QStringLiteral("http://site.test/get404notfoundpagestring.htm"), QStringLiteral("404"),
         true, 0, true},
        {QStringLiteral("moved"), QStringLiteral("http://site.test/moved.html"), QStringLiteral("302"), false, 1, true},
        {QStringLiteral("broken"), QStringLiteral("http://trouble.test/error500"), QStringLiteral("500"), false, 0, false},
    };
    // The jobs stay in the order of the cases, so that one index finds both after the run.
    QList<std::shared_ptr<EngineClass>> jobs;
    for (const Case& c : cases) {
        auto job = std::make_shared<EngineClass>();
        job->SetEngineName(QStringLiteral("Download"));
        job->SetKeyword(c.name);
        job->SetSearchURL(c.url);
        job->SetLocalFileName(PathIn(QStringLiteral("Results/%1.htm").arg(c.name)));
        jobs << job;
    }
    EngineCollection collection = Collect(jobs);
    ASSERT_TRUE(RunToEnd(collection));
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case& c = cases.at(i);
        const auto& job = jobs.at(i);
        EXPECT_EQ(job->ResponseCode(), c.responseCode) << c.name.toStdString();
        EXPECT_EQ(QFile::exists(job->LocalFileName()), c.file) << c.name.toStdString();
        EXPECT_EQ(job->iURLRedirect(), c.redirect) << c.name.toStdString();
        EXPECT_TRUE(m_events.contains(QStringLiteral("Complete %1 %2").arg(c.name).arg(c.success ? 1 : 0)))
            << c.name.toStdString();
    }
    // The redirect was not followed.
    EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://site.test/moved.html")), 1);
    // One request each for the present, missing and moved pages, plus two for the broken one,
    // which is retried once: 1 + 1 + 1 + 2 = 5. A followed redirect would add a sixth.
    EXPECT_EQ(m_engine.Hits().size(), 5);
}

// Three runs of the same search share one cache while the clock moves on. The first fills it, the
// second must find the pictures still fresh, and the third comes after their hour has passed.
TEST_F(DownloadRunTest, LinkedFilesAreFetchedOnceWhileTheirCacheEntryLasts)
{
    // The page mixes what must be fetched with what must not. Wanted are the style sheet, a.png
    // and b.png, the last with an upper-case tag, single quotes and another host. The tracker
    // picture is filtered out, the one inside the script is not markup, and the plain link matches
    // none of the tags.
    m_engine.Answer(QStringLiteral("http://links.gen.test/search?q=pics&start=0"), [](const LocalSearchEngine::Request&) {
        return Response::Text("<html><head><link rel=stylesheet href=\"/style.css\"></head><body>"
                              "<img src=\"/img/a.png\"><IMG SRC='http://cdn.test/b.png'>"
                              "<img src=\"/tracker/pixel.gif\"><script>var s='<img src=\"/in-script.png\">';</script>"
                              "<a href=\"/x\">not a picture</a></body></html>",
                              200, "text/html");
    });
    // The max-age of 3600 seconds is what lets the second run skip the pictures. The style sheet
    // below is answered without any such header, and so is asked for again.
    auto picture = [](const LocalSearchEngine::Request&) {
        Response response = Response::Text("PNG", 200, "image/png");
        response.headers.append({QByteArray("Cache-Control"), QByteArray("max-age=3600")});
        response.headers.append({QByteArray("ETag"), QByteArray("\"v1\"")});
        return response;
    };
    m_engine.Answer(QStringLiteral("http://links.gen.test/img/a.png"), picture);
    m_engine.Answer(QStringLiteral("http://cdn.test/b.png"), picture);
    m_engine.Answer(QStringLiteral("http://links.gen.test/img/bg.png"), picture);
    m_engine.Answer(QStringLiteral("http://links.gen.test/style.css"), [](const LocalSearchEngine::Request&) {
        return Response::Text("body { background: url('/img/bg.png') }", 200, "text/css");
    });
    // Each run gets a new job with the same settings, so nothing but the cache can carry over from
    // one run to the next.
    auto makeJob = [this] {
        auto job = Job(QStringLiteral("Links"), QStringLiteral("pics"), 1, QStringLiteral("http://links.gen.test/search?q=pics"));
        job->SetDownloadLinkedFiles(true);
        job->SetLinkedFileTags(QStringLiteral("<img src=\r\n<link href="));
        job->SetLinkedFilesDownloadPercent(100);
        job->SetLinkedFileFilters(QStringLiteral("/tracker/"));
        // Style sheets are searched for further files, which is how bg.png is found: it is named
        // only inside style.css, not in the page.
        job->SetLinkedFileTypesToScan(QStringLiteral("text/css"));
        return job;
    };
    auto first = makeJob();
    EngineCollection one = Collect({first});
    ASSERT_TRUE(RunToEnd(one));
    EXPECT_EQ(m_download.SuccessfulCount(), 1);
    QStringList fetched;
    for (const LocalSearchEngine::Hit& hit : m_engine.Hits())
        fetched << hit.url;
    // The first hit is the results page itself. The rest are sorted so that the check does not
    // depend on the order in which the linked files were asked for.
    fetched.removeFirst();
    fetched.sort();
    EXPECT_EQ(fetched, (QStringList{QStringLiteral("http://cdn.test/b.png"), QStringLiteral("http://links.gen.test/img/a.png"),
                                    QStringLiteral("http://links.gen.test/img/bg.png"),
                                    QStringLiteral("http://links.gen.test/style.css")}));
    // Linked files name the page as their Referer.
    EXPECT_EQ(m_engine.HitsTo(QStringLiteral("http://cdn.test/")).at(0).referer,
              QStringLiteral("http://links.gen.test/search?q=pics&start=0"));
    EXPECT_TRUE(QFile::exists(LinkedFileCache::FileName()));
    // Linked files are not results pages: four were fetched, yet the results file holds one page.
    EXPECT_EQ(SavedPages(*first).size(), 1);

    // A second run within the hour asks for none of the pictures; the style sheet had no lifetime.
    m_engine.ClearHits();
    auto second = makeJob();
    EngineCollection two = Collect({second});
    ASSERT_TRUE(RunToEnd(two));
    EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://cdn.test/")), 0);
    EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://links.gen.test/style.css")), 1);

    // Two hours later they are asked again, with their validators.
    m_clock->Advance(2 * 3600 * 1000);
    m_engine.ClearHits();
    auto third = makeJob();
    EngineCollection three = Collect({third});
    ASSERT_TRUE(RunToEnd(three));
    // Two hours are 7200 seconds, past the max-age of 3600, so the entry no longer spares the
    // request.
    ASSERT_EQ(m_engine.CountTo(QStringLiteral("http://cdn.test/")), 1);
}

// Three one-page searches share a limit of two pages per 60 seconds. Two leave at once and the
// third has to wait for the next period.
TEST_F(DownloadRunTest, AnEnginesPageLimitHoldsAcrossItsPeriod)
{
    QList<std::shared_ptr<EngineClass>> jobs;
    for (int i = 1; i <= 3; ++i) {
        auto job = Job(QStringLiteral("Limited"), QStringLiteral("limited-%1").arg(i));
        job->SetMaxNumberOfPages(QStringLiteral("2"));
        job->SetDelayBetweenMaxPages(60);
        // The pages are counted under this name, so giving the same one to all three jobs makes
        // them share the limit.
        job->SetPageCountName(QStringLiteral("LimitedPages"));
        jobs << job;
    }
    // The clock moves in steps of one second while the run waits. That is why the third request is
    // allowed a little over 60000 ms, but less than 62000.
    m_stepMs = 1000;
    EngineCollection collection = Collect(jobs);
    const qint64 start = m_clock->MonotonicMs();
    ASSERT_TRUE(RunToEnd(collection));
    const QList<LocalSearchEngine::Hit> hits = m_engine.HitsTo(QStringLiteral("http://limited.gen.test/"));
    ASSERT_EQ(hits.size(), 3);
    // The second request leaves at the same millisecond as the start, so below the limit nothing
    // is held back.
    EXPECT_EQ(hits.at(1).atMs, start);
    EXPECT_GE(hits.at(2).atMs - start, 60000);
    EXPECT_LT(hits.at(2).atMs - start, 62000);

    // The counts are kept for the next run.
    EnginePageCounts counts;
    ASSERT_TRUE(counts.Load());
    // The third page opened a new period, so the stored count is 1 and not 3. With one page
    // counted, a limit of 1 refuses the next fetch and a limit of 2 allows it.
    EXPECT_EQ(counts.Pages(QStringLiteral("LimitedPages")), 1);
    EXPECT_FALSE(counts.MayFetch(QStringLiteral("LimitedPages"), 1, 60, m_clock->Now()));
    EXPECT_TRUE(counts.MayFetch(QStringLiteral("LimitedPages"), 2, 60, m_clock->Now()));
}

// The search makes two requests, the redirecting address and its target, and each row's filter
// decides which of them count. A filter line either names part of an address to leave out or is
// the redirection marker, which is matched without regard to case.
TEST_F(DownloadRunTest, TheHopsOfARedirectCountTowardThePageLimitUnlessExempted)
{
    const QString target = QStringLiteral("http://hops.gen.test/search?q=hop&pages=1");
    // The target is percent-encoded because its own "&pages=1" would otherwise end the "to"
    // parameter. It also means that the filter "/search?q=hop" does not match this address, where
    // the same text reads "%2Fsearch%3Fq%3Dhop"; only the target is left out and the count is 1.
    const QString start =
        QStringLiteral("http://trouble.test/redirect?to=") + QString::fromLatin1(QUrl::toPercentEncoding(target));
    struct Case {
        QString filter;
        // With no filter both requests count, giving 2. The marker alone drops the hop, giving 1;
        // together with "trouble.test", which drops the first request as well, it gives 0.
        int counted;
    };
    const QList<Case> cases = {
        {QString(), 2},
        {QStringLiteral("{DontCountRedirections}"), 1},
        {QStringLiteral("elsewhere.test\r\n{dontcountredirections}"), 1},
        {QStringLiteral("/search?q=hop"), 1},
        {QStringLiteral("trouble.test\r\n{DontCountRedirections}"), 0},
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case& c = cases.at(i);
        // Counts are kept from one run to the next, so each row uses its own name and begins at
        // zero.
        const QString countName = QStringLiteral("Hops%1").arg(i);
        auto job = Job(QStringLiteral("Hops"), QStringLiteral("hop"), 1, start + QLatin1Char('#'));
        // The limit is well above the two requests made, so it never delays the run and only the
        // counting is tested.
        job->SetMaxNumberOfPages(QStringLiteral("10"));
        job->SetDelayBetweenMaxPages(600);
        job->SetPageCountName(countName);
        job->SetPageCountExcludeFilter(c.filter);
        EngineCollection collection = Collect({job});
        ASSERT_TRUE(RunToEnd(collection));
        // The search must have succeeded before its count means anything: a run that failed early
        // could show a low count for the wrong reason.
        ASSERT_EQ(m_download.SuccessfulCount(), 1) << c.filter.toStdString();
        EXPECT_EQ(SavedPages(*job).size(), 1);
        EnginePageCounts counts;
        ASSERT_TRUE(counts.Load());
        EXPECT_EQ(counts.Pages(countName), c.counted) << c.filter.toStdString();
    }
}

} // namespace
