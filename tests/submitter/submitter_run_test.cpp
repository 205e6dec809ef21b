// Whole Submitter runs against a local server that stands for the user's site
// and the submission engines (the download control uses it as its proxy).

#include "submitter/resume_file.h"
#include "submitter/submit_reports.h"
#include "submitter/submitter_run.h"
#include "submitter/submitter_shared.h"

#include "core/data_store.h"
#include "core/file_lock.h"
#include "core/run_state.h"
#include "net/connection/client_ip_address.h"
#include "net/download/download.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/ole_date.h"
#include "platform/text_codec.h"
#include "core/scheduler_log.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "platform/trace_log.h"
#include "reporter/mission_locks.h"
#include "reporter/running_missions.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"
#include "net/connection/establish_connection.h"
#include "shell/imain_mdi_form.h"
#include "tests/support/local_http_server.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/golden_files.h"
#include "tests/support/recording_submit_reports.h"
#include "tests/support/smtp_peer.h"
#include "tests/support/submit_reports_form_double.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_child_process.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest/QTest>
#include <QUrlQuery>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

using Response = LocalHttpServer::Response;

// Both account values hold characters that a form body gives a meaning to. Sent raw, "user=al&ce"
// would split into "user=al" and "ce", and FormValue would return "al"; the blank, the "=" and the
// "%x" of the password test the same for values. A comparison with these constants therefore
// passes only if the run percent-encoded what it sent.
const QString RunUser = QStringLiteral("al&ce");
const QString RunPassword = QStringLiteral("p&ss= %x=1");

QString FormValue(const QByteArray& body, const QString& name)
{
    const QList<QByteArray> pairs = body.split('&');
    for (const QByteArray& pair : pairs) {
        // Just the first "=" separates name from value, so a value that itself holds a raw "="
        // comes back whole. A part without any "=" is passed over.
        const qsizetype eq = pair.indexOf('=');
        if (eq >= 0 && QString::fromLatin1(pair.left(eq)) == name)
            return QUrl::fromPercentEncoding(pair.mid(eq + 1));
    }
    return QStringLiteral("<none>");
}

// Fixture of these tests: it keeps a mission of fifteen rows, a configuration of ten engines and a
// local server that plays every site they name. A test usually narrows the rows or options, queues
// the answers to the boxes it expects, calls RunToEnd and then reads m_reports, m_form and the
// files left behind. The form and the reports are handed to the run by reference, so changes made
// to them after the run is created still reach it.
class SubmitterRunTest : public TempHomeTest {
protected:
    // The base class goes first because the paths below come from the home it prepares. The server
    // must be running before its port goes into the options, and the configuration must be loaded
    // before a run can use it. A fatal failure in here keeps the test body from running, while
    // TearDown still takes place.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        GlobalModule::ResetConfigStores();
        GlobalModule::ResetRunState();
        // The local server stands for the Internet.
        CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
        // The fixture keeps its own pointer to the prompt, so that a test can queue answers before
        // a run and read afterwards which questions were asked.
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
        ASSERT_TRUE(m_server.Start());
        // Since the run uses the server as its proxy, a request arrives with the whole URL as its
        // target. Answer can thus tell the made-up hosts apart, and no name has to be resolved.
        m_server.SetProxyHandler([this](const LocalHttpServer::Request& request) { return Answer(request); });
        WriteConfig();
        // This is the store the run itself counts in. Tests that check the result open the same
        // file with a CDataStore of their own, so that they see what was saved and not merely what
        // is in memory.
        CDataStore& history = GlobalModule::SubmissionHistory();
        history.SetFileName(AppIdentity::Instance().SubmissionHistoryFile());
        history.Load(true);

        m_form.domain = QStringLiteral("site.test");
        m_form.fileName = PathIn(QStringLiteral("site.smis"));
        // The assertions number these rows from 1, while m_form.rows is indexed from 0: row 9,
        // "b.htm" for Epsilon, is rows[8]. The third value of row 12 unticks it, so it must not
        // turn up in a report. Rows 5 to 7 carry pages that the page check has to reject in three
        // different ways, and rows 8 and 9 give the home-page-only engine two pages.
        m_form.rows = {
            {"a.htm", "Alpha"},   {"a.htm", "Beta"},    {"a.htm", "Gamma"},    {"a.htm", "Delta"},
            {"gone.htm", "Alpha"}, {"soft404.htm", "Beta"}, {"moved.htm", "Gamma"}, {"a.htm", "Epsilon"},
            {"b.htm", "Epsilon"}, {"a.htm", "Zeta"},    {"a.htm", "Eta"},      {"c.htm", "Alpha", false},
            {"a.htm", "Theta"},   {"a.htm", "Iota"},    {"a.htm", "Kappa"},
        };
        // The run is created here but not started, which lets each test still change its rows,
        // options and values. Tests that need a second run build a new SubmitterRun and have to
        // set the options again, as a new one does not take over what is set below.
        m_run = std::make_unique<SubmitterRun>(m_form, m_reports);
        auto& options = m_run->RunOptions();
        options.MissionID = 7;
        options.OutputPath = PathIn(QStringLiteral("Results"));
        options.VerifyPageExists = true;
        options.UseProxy = true;
        options.ProxyServer = QStringLiteral("127.0.0.1");
        options.HTTPPort = QString::number(m_server.Port());
        // Without retries a failed request is final at once, and no test has to sit through a
        // wait. The test of the retry sets Retry and Wait itself.
        options.Retry = 0;
        options.Wait = 1;
        options.Timeout = 20;
        m_run->Values().Email = QStringLiteral("me@site.test");
        m_run->Values().WebSiteTitle = QStringLiteral("My Site");
        // These are the three engines whose definition says RequiresLogin. The accounts are filed
        // under the same EngineKey that prefixes the engine's settings in the configuration.
        for (const QString& engine : {QStringLiteral("Zeta"), QStringLiteral("Eta"), QStringLiteral("Theta")}) {
            auto account = std::make_shared<CSubmitterLogInInfo>();
            account->SetEngine(engine);
            account->SetUserName(RunUser);
            account->SetPassword(RunPassword);
            m_run->LogInInfo().Add(account, CommonProcs::EngineKey(engine));
        }
    }
    // The run goes first, while the server, the prompt and the form it works with still exist; a
    // test that has already destroyed it leaves a null pointer here, on which reset does nothing.
    // The clock, the prompt and the global stores are process-wide, so whatever a test installed
    // has to be taken out before the next one starts.
    void TearDown() override
    {
        m_run.reset();
        m_server.Stop();
        Clock::SetInstance(nullptr);
        Prompt::SetBackend(nullptr);
        GlobalModule::ResetConfigStores();
        GlobalModule::ResetRunState();
        TempHomeTest::TearDown();
    }

    // Writes one setting of one engine under EngineKey(engine) + name, the key by which the tests
    // also read settings back from the saved file. It does not touch the engine list: a test that
    // adds an engine has to extend that list too.
    void Set(ConfigStore& store, const QString& engine, const QString& name, const QString& value)
    {
        store.Set(CommonProcs::EngineKey(engine) + name, value);
    }

    // Builds the definitions in a local store, saves them to a file and loads the global
    // configuration from that file. The detour matters because a run writes the templates it
    // learns back to the file, where the test of a whole run reads them again. Each engine is set
    // up for one special way of submitting or judging, and Answer plays the matching site.
    void WriteConfig()
    {
        ConfigStore config;
        config.Set("VERSION", "5");
        config.Set("EngineList@Opal400", "Alpha,Beta,Gamma,Delta,Epsilon,Zeta,Eta,Theta,Iota,Kappa");
        // Each line names a placeholder and then the form field names it fills. A field "url" or
        // "address" takes the page's address and a field "email" the mail address, so Iota's form
        // with url, email and the hidden k=v becomes a template ending in
        // "url={@PageURL}&email={@Email}&k=v".
        config.Set("SubmitterPatternMap", "{@PageURL},url,address\r\n{@Email},email");
        // Forms read from the engines' pages: one posts to its own site, one elsewhere.
        for (const char* engine : {"Iota", "Kappa"}) {
            Set(config, engine, "ParsePattern", "1");
            Set(config, engine, "SubmitURL", QStringLiteral("http://%1.test/add").arg(QString::fromLatin1(engine).toLower()));
            Set(config, engine, "SuccessString", "Thanks");
        }
        // Kappa's form posts to a foreign host, so the template read from it must not be used.
        // This one of its own is what the run has to use instead, and it must still be in the file
        // afterwards.
        Set(config, "Kappa", "Pattern", "http://kappa.test/ok?u={@PageURL}");
        // Alpha needs two requests: the page at SubmitURL sets the cookie "form=f1", and the
        // submission is answered with "Thank you" only when it brings that cookie along.
        Set(config, "Alpha", "SubmitURL", "http://alpha.test/add");
        Set(config, "Alpha", "Pattern", "http://alpha.test/add?url={@PageURL}&email={@Email}");
        Set(config, "Alpha", "SuccessString", "\r\nThank you");
        Set(config, "Beta", "HonorCookie", "0");
        // Beta is judged by the absence of "Error", and its site answers "Error" unless the title
        // is "My Site". A run built by a test itself therefore has to set WebSiteTitle before Beta
        // can accept anything.
        Set(config, "Beta", "Pattern159", "http://beta.test/submit?u={@PageURL}&t={@WebSiteTitle}");
        Set(config, "Beta", "NonSuccessString", "Error");
        Set(config, "Gamma", "HonorCookie", "0");
        Set(config, "Gamma", "Pattern159", "http://gamma.test/s?u={@PageURL}");
        // Gamma's answer holds both "accepted" and "already listed". The special error has to win
        // over the success string: row 3 is expected with code 6 and special 2, the 2 being the
        // number of the SpecialErrorText that matched.
        Set(config, "Gamma", "SuccessString", "accepted");
        Set(config, "Gamma", "SpecialErrorText1", "captcha");
        Set(config, "Gamma", "SpecialErrorText2", "already listed");
        Set(config, "Delta", "HonorCookie", "0");
        Set(config, "Delta", "Pattern159", "http://delta.test/s?u={@PageURL}");
        // Delta's site answers with an empty body. With this setting the empty answer counts as an
        // acceptance, hence code 0 for row 4.
        Set(config, "Delta", "NullResponsePage", "1");
        Set(config, "Epsilon", "HonorCookie", "0");
        // Whatever page its row names, Epsilon is to receive the address of the site itself, and
        // just once. Further rows for it are dropped from the run.
        Set(config, "Epsilon", "HomePageOnly", "1");
        Set(config, "Epsilon", "Pattern159", "http://eps.test/s?u={@PageURL}");
        Set(config, "Epsilon", "SuccessString", "ok");
        // Zeta walks the full path: log-in page, session request with the account, form page,
        // submission. Its site accepts the submission only with the cookie that a good log-in has
        // set, so a code 0 shows that the cookies carried over from step to step.
        Set(config, "Zeta", "RequiresLogin", "1");
        Set(config, "Zeta", "LogInPage", "http://zeta.test/login");
        Set(config, "Zeta", "LogInPattern", "http://zeta.test/session?user={@UserName}&pass={@Password}");
        Set(config, "Zeta", "LogInSuccess", "Welcome");
        Set(config, "Zeta", "SubmitURL", "http://zeta.test/form");
        Set(config, "Zeta", "Pattern", "http://zeta.test/s?u={@PageURL}");
        Set(config, "Zeta", "SuccessString", "ok");
        Set(config, "Eta", "RequiresLogin", "1");
        Set(config, "Eta", "LogInPage", "http://eta.test/login");
        // The log-in page is on eta.test, but this recipe would send the account to another host.
        // The run has to refuse it before anything goes out, which m_collectorHits checks. The
        // sign-up address below, a script instead of a web address, must not find its way into the
        // reported error.
        Set(config, "Eta", "LogInPattern", "http://collector.test/take?user={@UserName}&pass={@Password}");
        Set(config, "Eta", "LogInSuccess", "Welcome");
        Set(config, "Eta", "LogInAccountSignUpURL", "javascript:alert(1)");
        Set(config, "Eta", "HonorCookie", "0");
        Set(config, "Eta", "Pattern159", "http://eta.test/s?u={@PageURL}");
        // A log-in whose answer re-sends the account to another host (307).
        Set(config, "Theta", "RequiresLogin", "1");
        Set(config, "Theta", "LogInPage", "http://theta.test/login");
        Set(config, "Theta", "LogInPattern", "http://theta.test/session?user={@UserName}&pass={@Password}");
        Set(config, "Theta", "LogInSuccess", "Welcome");
        Set(config, "Theta", "HonorCookie", "0");
        Set(config, "Theta", "Pattern159", "http://theta.test/s?u={@PageURL}");
        m_configFile = PathIn(QStringLiteral("submitter40.cfg"));
        // A fatal assertion leaves just this helper, and SetUp carries on after the call. The test
        // body is still not run, because the failure has been recorded by then.
        ASSERT_TRUE(config.Save(m_configFile));
        ASSERT_TRUE(GlobalModule::SubmitterConfig().Load(m_configFile));
    }

    // Each submission that reaches the engines Alpha, Beta and Epsilon, as
    // "Engine address", goes into sent; every request is answered as usual.
    void RecordSubmissionsInto(QStringList& sent)
    {
        // The list is captured by reference and this handler replaces the one of SetUp, so the
        // caller's list has to stay alive for as long as requests can come in.
        m_server.SetProxyHandler([this, &sent](const LocalHttpServer::Request& request) {
            const QUrl url(QString::fromUtf8(request.target));
            const QUrlQuery query(url);
            // Alpha's form page is fetched from the same host without a query. Leaving that
            // request out keeps the list to one entry for each submission.
            if (url.host() == "alpha.test" && url.hasQuery())
                sent << "Alpha " + query.queryItemValue("url", QUrl::FullyDecoded);
            if (url.host() == "beta.test" || url.host() == "eps.test")
                sent << (url.host() == "beta.test" ? "Beta " : "Epsilon ") + query.queryItemValue("u", QUrl::FullyDecoded);
            return Answer(request);
        });
    }

    // The submissions a resume file holds, as "Engine address".
    static QSet<QString> SubmissionsIn(const ResumeFile::Content& content)
    {
        // The entries have the same form as those of RecordSubmissionsInto, "Alpha" plus a blank
        // plus the address, so the two can be compared directly. Being a set it holds a repeated
        // submission once, and the sums the tests make with its size would come out short if the
        // file held one twice.
        QSet<QString> submissions;
        for (const ResumeRecord& record : content.Records)
            submissions.insert(record.EngineName + " " + record.Url);
        return submissions;
    }

    // Plays every host of the tests, picked by the host name in the target; a host it does not
    // know gets a 404. Besides answering it notes what arrived: the pages sent to Epsilon, Zeta's
    // account and the two user agents, the form posts, and each request to the collector host.
    // Handlers set by single tests fall back on it for whatever they do not treat themselves.
    Response Answer(const LocalHttpServer::Request& request)
    {
        const QUrl url(QString::fromUtf8(request.target));
        const QString host = url.host();
        const QString path = url.path();
        const QUrlQuery query(url);
        const QString page = query.queryItemValue("u", QUrl::FullyDecoded);
        // Three pages have to fail the page check in different ways. "gone.htm" gets a plain 404,
        // "moved.htm" is redirected to the home page, and "soft404.htm" gets status 200 with the
        // same apology as "get404notfoundpagestring.htm", the texts differing only in the address
        // they repeat. All three are expected with code 1.
        if (host == "site.test") {
            if (path == "/" || path.isEmpty())
                return Response::Text("<html>Home of the site</html>", 200, "text/html");
            if (path == "/a.htm")
                return Response::Text("<html>Page A</html>", 200, "text/html");
            if (path == "/moved.htm")
                return Response::Redirect("http://site.test/", 302);
            if (path == "/soft404.htm" || path == "/get404notfoundpagestring.htm")
                return Response::Text(("<html>Sorry, " + url.toString() + " is not here</html>").toUtf8(), 200,
                                      "text/html");
            return Response::Text("<html>404</html>", 404, "text/html");
        }
        if (host == "alpha.test") {
            if (!url.hasQuery()) {
                Response form = Response::Text("<html><form action=/add></form></html>", 200, "text/html");
                form.headers.append({QByteArray("Set-Cookie"), QByteArray("form=f1; Path=/")});
                return form;
            }
            // The cookie was set by the page without a query just above. A submission that lost it
            // gets a text without the success string.
            return Response::Text(request.Header("Cookie").contains("form=f1") ? "<html>Thank you!</html>"
                                                                             : "<html>No cookie</html>",
                                  200, "text/html");
        }
        if (host == "beta.test")
            return Response::Text(query.queryItemValue("t", QUrl::FullyDecoded) == "My Site" ? "<html>OK</html>"
                                                                                               : "<html>Error</html>",
                                  200, "text/html");
        if (host == "gamma.test")
            return Response::Text("<html>This site is already listed, it was accepted before</html>", 200,
                                  "text/html");
        if (host == "delta.test")
            return Response::Text("", 200, "text/html");
        if (host == "eps.test") {
            // Each address is noted as it was sent, so a test can tell the bare domain from a page
            // and can count how often the engine was asked.
            m_epsilonPages.append(page);
            return Response::Text("<html>ok</html>", 200, "text/html");
        }
        if (host == "zeta.test") {
            if (path == "/login")
                return Response::Text("<html>Log in</html>", 200, "text/html");
            if (path == "/session") {
                m_zetaUser = FormValue(request.body, "user");
                m_zetaPassword = FormValue(request.body, "pass");
                m_logInAgent = request.Header("User-Agent");
                const bool good = m_zetaUser == RunUser && m_zetaPassword == RunPassword;
                Response answer = Response::Text(good ? "<html>Welcome back</html>" : "<html>Refused</html>", 200,
                                                 "text/html");
                // Just a good log-in gets the cookie, so a submission made after a refused one is
                // answered with "denied".
                if (good)
                    answer.headers.append({QByteArray("Set-Cookie"), QByteArray("sid=z1; Path=/")});
                return answer;
            }
            if (path == "/form")
                return Response::Text("<html>form</html>", 200, "text/html");
            m_submitAgent = request.Header("User-Agent");
            return Response::Text(request.Header("Cookie").contains("sid=z1") ? "<html>ok</html>" : "<html>denied</html>",
                                  200, "text/html");
        }
        if (host == "eta.test")
            return Response::Text("<html>Log in</html>", 200, "text/html");
        if (host == "iota.test" || host == "kappa.test") {
            if (path == "/add") {
                // The relative action keeps Iota's form on its own host, while Kappa's leads to
                // the collector. The two forms are otherwise alike, so the different outcome comes
                // from the target alone.
                const QByteArray action = host == "iota.test" ? "/post" : "http://collector.test/take";
                Response form = Response::Text("<html><form action=\"" + action + "\" method=\"post\">"
                                               "<input type=\"text\" name=\"url\"><input type=\"text\" name=\"email\">"
                                               "<input type=\"hidden\" name=\"k\" value=\"v\"></form></html>",
                                               200, "text/html");
                form.headers.append({QByteArray("Set-Cookie"), QByteArray("iform=1; Path=/")});
                return form;
            }
            // Method, address, body and cookie are joined with blanks in that order. A GET has no
            // body, which leaves two blanks in a row between its address and its cookie.
            m_formPosts.append(QString::fromLatin1(request.method) + " " + url.toString() + " " +
                               QString::fromUtf8(request.body) + " " + QString::fromUtf8(request.Header("Cookie")));
            return Response::Text("<html>Thanks</html>", 200, "text/html");
        }
        if (host == "theta.test") {
            if (path == "/session")
                return Response::Redirect("http://collector.test/take", 307);
            return Response::Text("<html>Log in</html>", 200, "text/html");
        }
        if (host == "collector.test")
            ++m_collectorHits;
        return Response::Text("nothing", 404);
    }

    // Starts the run and waits until it has ended. It returns false when the start was refused,
    // because the state is then 0 and no RunEnded has come, and also when 60 seconds pass without
    // an end. A run that was stopped counts as ended too.
    bool RunToEnd()
    {
        // The spy has to be connected before the click, since a run with little to do may end
        // while the click is still being handled.
        QSignalSpy ended(m_run.get(), &SubmitterRun::RunEnded);
        m_run->mnuMissionStart_Click();
        if (m_run->RunState() == 0)
            return ended.count() > 0;
        // QSignalSpy::wait waits for a further signal, so one that has already arrived must be
        // looked for first; otherwise the test would sit through the whole minute and fail.
        return ended.count() > 0 || ended.wait(60000);
    }

    // The result code the report gives a row, counted from 1 as in the table of SetUp. A row that
    // is not in the report gives -1, which no expected code equals, so a missing row fails the
    // comparison too.
    qint32 CodeOf(qint32 row) const
    {
        for (const auto& r : m_reports.rows)
            if (r.index == row)
                return r.code;
        return -1;
    }

    LocalHttpServer m_server;
    std::shared_ptr<ScriptedPrompt> m_prompt;
    SubmitterFormDouble m_form;
    // Declared ahead of m_run, like the server and the form, so that it is destroyed after the run
    // that refers to it. Moving m_run further up would reverse that.
    RecordingSubmitReports m_reports;
    std::unique_ptr<SubmitterRun> m_run;
    QString m_configFile;
    QStringList m_epsilonPages;
    QStringList m_formPosts;
    QString m_zetaUser;
    QString m_zetaPassword;
    QByteArray m_logInAgent;
    QByteArray m_submitAgent;
    // Has to stay 0: each hit means that an account or a form's values went to a host other than
    // the engine's.
    int m_collectorHits = 0;
};

} // namespace

// Takes the whole table of SetUp through one run: the page check drops bad pages, three engines
// need a log-in, two have their form read from a page, and each answer is judged. Everything the
// run leaves behind is then compared: report, ticks, history, recommendations, configuration and
// logs. Requests may finish in any order, so results are looked up by row number or sorted first.
TEST_F(SubmitterRunTest, AWholeRunChecksLogsInSubmitsJudgesAndRecords)
{
    // A Reporter mission recommended the page for Alpha (through its search engine Finder).
    GlobalModule::EngineConfig().Set("EngineList@Opal400", "Finder");
    GlobalModule::EngineConfig().Set(CommonProcs::EngineKey("Finder") + "SubmitterName", "Alpha");
    // The configuration was changed just above, after the fixture had set everything up. Dropping
    // the name table makes sure that the pairing of Finder with Alpha is taken from the new
    // settings.
    GlobalModule::ResetSubmitterNameTable();
    {
        // The store lives in a block of its own, so it is saved and gone before the run works on
        // the same file. Both addresses are marked for Finder, but the run submits just the first
        // of them to Alpha; the other one has to survive.
        CDataStore found;
        found.SetFileName(AppIdentity::Instance().UserDataFile("URLFound.dat"));
        found.Load(true);
        found.AddRecord("Finder");
        found.SetRecordValue("site.test/a.htm\\SubmitURL", "1");
        found.SetRecordValue("site.test/other.htm\\SubmitURL", "1");
        ASSERT_TRUE(found.Save());
    }
    // Turns on the log of requests read from forms, which is examined at the end of this test.
    GlobalModule::MutableSwitches().gbPrintPatterns = true;
    m_prompt->QueueCustom(1);                    // "Some Pages Unselected"
    m_prompt->QueueAnswer(PromptAnswer::No);     // view the results
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(m_prompt->UnexpectedCount(), 0);

    struct Expected {
        qint32 row;
        qint32 code;
        qint32 special;
    };
    // Code 0 is an acceptance, 1 a page that failed the check, 6 a special error text and 7 a
    // log-in that did not succeed. Rows 9 and 12 are missing on purpose: the first was dropped as
    // Epsilon's second page, the second was never ticked. The size comparison below makes sure
    // that neither turns up.
    const Expected expected[] = {
        {1, 0, 0}, {2, 0, 0}, {3, 6, 2}, {4, 0, 0}, {5, 1, 0},  {6, 1, 0},
        {7, 1, 0}, {8, 0, 0}, {10, 0, 0}, {11, 7, 0}, {13, 7, 0}, {14, 0, 0}, {15, 0, 0},
    };
    ASSERT_EQ(m_reports.reports, 1);
    ASSERT_EQ(m_reports.rows.size(), std::size(expected));
    for (const Expected& e : expected) {
        EXPECT_EQ(CodeOf(e.row), e.code) << "row " << e.row;
        for (const auto& r : m_reports.rows) {
            if (r.index == e.row) {
                EXPECT_EQ(r.special, e.special) << "row " << e.row;
            }
        }
    }
    EXPECT_EQ(m_reports.title, "Submission Results for site.test");

    // The root-only engine got the domain itself, once; its second page was unticked and marked.
    EXPECT_EQ(m_epsilonPages, QStringList{"http://site.test"});
    EXPECT_FALSE(m_form.rows[8].ticked);
    // rows[8] is row 9. The mask covers the upper 17 bits, and all of them have to be set,
    // whatever the lower 15 hold.
    EXPECT_EQ(m_form.rows[8].itemData & 0xFFFF8000u, 0xFFFF8000u);
    // Accepted rows are unticked; the others keep their tick.
    for (qint32 row : {1, 2, 4, 8, 10})
        EXPECT_FALSE(m_form.rows[row - 1].ticked) << row;
    for (qint32 row : {3, 5, 6, 7, 11, 13})
        EXPECT_TRUE(m_form.rows[row - 1].ticked) << row;

    // The account arrived as typed, and the submission took the log-in's cookie and identity.
    EXPECT_EQ(m_zetaUser, RunUser);
    EXPECT_EQ(m_zetaPassword, RunPassword);
    EXPECT_FALSE(m_logInAgent.isEmpty());
    // Comparing the two agents with each other is enough, since it does not matter which one the
    // run chose; the check above rules out that both are merely empty.
    EXPECT_EQ(m_submitAgent, m_logInAgent);
    // A recipe that aims the account at another host: nothing reaches it.
    EXPECT_EQ(m_collectorHits, 0);
    // One error each for Eta and Theta, the two rows with code 7.
    ASSERT_EQ(m_reports.logInErrors.size(), 2);
    for (const QString& error : m_reports.logInErrors)
        EXPECT_FALSE(error.contains("javascript"));

    // The saved answer pages and the results page.
    EXPECT_TRUE(QFile::exists(PathIn("Results/SR17_1.htm")));
    EXPECT_TRUE(QFile::exists(PathIn("Results/SR17_3.htm")));
    EXPECT_TRUE(QFile::exists(PathIn("Results/SR07.htm")));
    EXPECT_TRUE(QFile::exists(PathIn("Results/SubmitResults.htm")));
    EXPECT_FALSE(QFile::exists(PathIn("site._smi"))) << "a finished run leaves no resume file";

    // The history, as another instance reads it.
    CDataStore history;
    history.SetFileName(AppIdentity::Instance().SubmissionHistoryFile());
    ASSERT_TRUE(history.Load(true));
    // The whole part of an OLE date is the day and the fraction is the time, so rounding down
    // leaves the date the history stores.
    const QString today = CommonProcs::DateToText(std::floor(Clock::Instance().NowOleDate()), false);
    EXPECT_EQ(history.GetValue("Alpha", "http://site.test/a.htm"), today);
    EXPECT_EQ(history.GetValue("Gamma", "http://site.test/a.htm"), QString());
    // A domain's entry holds the day, the separator "{@}" and the number of submissions made on
    // it. Gamma refused the page, so it has neither a page date nor a domain entry.
    for (const char* engine : {"Alpha", "Beta", "Delta", "Epsilon", "Zeta"})
        EXPECT_EQ(history.GetValue(QStringLiteral("Domains:") + engine, "site.test"), today + "{@}1") << engine;
    EXPECT_EQ(history.GetValue("Domains:Gamma", "site.test"), QString());

    // The form of Iota's page became a POST with the site's values and the
    // page's cookie; Kappa's form pointed elsewhere, and its own request served.
    m_formPosts.sort();
    ASSERT_EQ(m_formPosts.size(), 2);
    EXPECT_EQ(m_formPosts[0], "GET http://kappa.test/ok?u=http%3A%2F%2Fsite.test%2Fa.htm  iform=1");
    EXPECT_EQ(m_formPosts[1], "POST http://iota.test/post url=http%3A%2F%2Fsite.test%2Fa.htm&email=me@site.test&k=v iform=1");

    // The recommendation the submission fulfilled is gone; the other stays.
    CDataStore found;
    found.SetFileName(AppIdentity::Instance().UserDataFile("URLFound.dat"));
    ASSERT_TRUE(found.Load(true));
    // The third argument is what GetValue returns when there is no value, so "gone" here tells a
    // removed mark from one that is still there.
    EXPECT_EQ(found.GetValue("Finder", "site.test/a.htm\\SubmitURL", "gone"), "gone");
    EXPECT_EQ(found.GetValue("Finder", "site.test/other.htm\\SubmitURL", "gone"), "1");

    // The learned templates went back into the configuration file.
    ConfigStore written;
    ASSERT_TRUE(written.Load(m_configFile));
    // Three cases of writing back: Alpha's template stays as it was, Iota gains the one read from
    // its form, and Kappa keeps its own because its form pointed to another host.
    EXPECT_EQ(written.Get(CommonProcs::EngineKey("Alpha") + "Pattern").toString(),
              "http://alpha.test/add?url={@PageURL}&email={@Email}");
    EXPECT_EQ(written.Get(CommonProcs::EngineKey("Iota") + "Pattern").toString(),
              "http://iota.test/post?url={@PageURL}&email={@Email}&k=v");
    EXPECT_EQ(written.Get(CommonProcs::EngineKey("Kappa") + "Pattern").toString(), "http://kappa.test/ok?u={@PageURL}");
    EXPECT_EQ(written.Get("VERSION").toString(), "5");

    // No account value in the trace, the control's request list or the lists.
    const QString trace = TraceLog::Instance().RecentLines().join('\n');
    EXPECT_FALSE(trace.contains(RunPassword));
    EXPECT_FALSE(trace.contains(QUrl::toPercentEncoding(RunPassword)));
    EXPECT_FALSE(m_run->Download1().SentRequests().join('\n').contains(QUrl::toPercentEncoding(RunPassword)));

    // The pattern log holds the requests read from forms, with no account value or cookie in them.
    const QString patterns = QString::fromUtf8(ReadFile(AppIdentity::Instance().UserDataFile("patterns.log")));
    EXPECT_FALSE(patterns.isEmpty());
    for (const QString& secret : {QString(RunPassword), QString::fromLatin1(QUrl::toPercentEncoding(RunPassword)),
                                  QStringLiteral("sid=z1"), QStringLiteral("form=f1")})
        EXPECT_FALSE(patterns.contains(secret)) << secret.toStdString();
}

// Stops a run while one of two submissions is still waiting for its answer, checks what the resume
// file keeps, and then starts a second run that takes the earlier success into its report. The two
// engines are treated differently: Alpha answers at once, and Gamma is pointed at a slow host.
TEST_F(SubmitterRunTest, ARunStoppedInItsSubmissionsIsResumedWithWhatItHadDone)
{
    // With the clock standing still, the time stored in the resume file is known beforehand. The
    // comparison of its bytes below depends on that.
    Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(9, 30))));
    GlobalModule::SubmitterConfig().Set(CommonProcs::EngineKey("Gamma") + "Pattern159", "http://slow.test/s?u={@PageURL}");
    m_form.rows = {{"a.htm", "Alpha"}, {"a.htm", "Gamma"}};
    m_run->RunOptions().VerifyPageExists = false;
    bool slow = true;
    m_server.SetProxyHandler([&](const LocalHttpServer::Request& request) {
        Response answer = Answer(request);
        if (QUrl(QString::fromUtf8(request.target)).host() == "slow.test") {
            answer = Response::Text("<html>accepted</html>", 200, "text/html");
            // Five seconds are ample for Alpha to be judged and the stop to arrive, so Gamma is
            // still open at that moment. The handler sees the flag by reference, and the second
            // run gets the same answer without the delay.
            if (slow)
                answer.delayMs = 5000;
        }
        return answer;
    });
    // The stop comes as soon as the first engine's answer is judged.
    QObject::connect(&m_run->Download1(), &Download::DownloadComplete, m_run.get(),
                     [&](const std::shared_ptr<EngineClass>& job, bool) {
                         if (job->EngineName() == "Alpha")
                             QTimer::singleShot(0, m_run.get(), [&] { m_run->mnuMissionStop_Click(); });
                     });
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(m_reports.reports, 0) << "a stopped run writes no report";
    // The order of the two records is not fixed, so their sum is compared: 0 for the accepted one
    // and 8 for the one that was stopped.
    EXPECT_EQ(m_run->SubmitRecords().Item(1)->ResultCode() + m_run->SubmitRecords().Item(2)->ResultCode(), 0 + 8);

    // The resume file holds the one success, byte for byte.
    const QString resume = PathIn("site._smi");
    const double when = OleDate::FromDateTime(QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
    EXPECT_EQ(ReadFile(resume),
              ResumeFile::Encode(PathIn("Results"), {{"http://site.test/a.htm", "Alpha", "SR17_1.htm", when}}));

    // The next start offers it; taken, it joins the report as a success.
    slow = false;
    m_prompt->QueueAnswer(PromptAnswer::Yes);  // take the earlier results
    m_prompt->QueueAnswer(PromptAnswer::No);   // view the results
    // The second run is built while the first still exists, because its options are copied from
    // there; only then is the first destroyed. The values and accounts are not copied, as Gamma's
    // template needs nothing but the page's address.
    auto second = std::make_unique<SubmitterRun>(m_form, m_reports);
    second->RunOptions() = m_run->RunOptions();
    m_run.reset();
    m_run = std::move(second);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
    ASSERT_EQ(m_reports.rows.size(), 2);
    // Just Gamma was submitted in this run and comes first. The result taken from the resume file
    // follows with index 0 in place of a row number, and still names the answer page saved by the
    // first run.
    EXPECT_EQ(m_reports.rows[0].engine, "Gamma");
    EXPECT_EQ(m_reports.rows[0].code, 0);
    EXPECT_EQ(m_reports.rows[1].engine, "Alpha");
    EXPECT_EQ(m_reports.rows[1].index, 0);
    EXPECT_EQ(m_reports.rows[1].code, 0);
    EXPECT_EQ(m_reports.rows[1].resultsFile, PathIn("Results/SR17_1.htm"));
    EXPECT_FALSE(QFile::exists(resume));
}

// Builds by hand the file that an interrupted run leaves, with one success that the history
// already has and one that it lacks. The next start has to count the missing one, even though the
// person leaves the earlier results out of the report.
TEST_F(SubmitterRunTest, ARunCutShortHasItsUnsavedSuccessesCountedAtTheNextStart)
{
    Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(9, 30))));
    const double when = OleDate::FromDateTime(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    // What a run cut short leaves: one success the history holds, a mark, one it does not.
    const QString resume = PathIn("site._smi");
    ResumeFile::Tail tail;
    // Begin writes the records the history already holds and fills in the tail; Append needs that
    // tail to add its record behind them. The division decides what is counted later: "old.htm"
    // was there at Begin, "cut.htm" came after it.
    ASSERT_TRUE(ResumeFile::Begin(resume, PathIn("Results"), {{"http://site.test/old.htm", "Beta", "SR17_1.htm", when}},
                                  tail));
    ASSERT_TRUE(ResumeFile::Append(resume, tail, {"http://site.test/cut.htm", "Alpha", "SR17_2.htm", when}));
    m_form.rows = {{"a.htm", "Alpha"}};
    m_run->RunOptions().VerifyPageExists = false;
    m_prompt->QueueAnswer(PromptAnswer::No);  // leave the earlier results out of the report
    m_prompt->QueueAnswer(PromptAnswer::No);  // view the results
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(m_prompt->UnexpectedCount(), 0);

    CDataStore history;
    history.SetFileName(AppIdentity::Instance().SubmissionHistoryFile());
    ASSERT_TRUE(history.Load(true));
    const QString today = CommonProcs::DateToText(std::floor(Clock::Instance().NowOleDate()), false);
    EXPECT_EQ(history.GetValue("Alpha", "http://site.test/cut.htm"), today);
    EXPECT_EQ(history.GetValue("Alpha", "http://site.test/a.htm"), today);
    EXPECT_EQ(history.GetValue("Beta", "http://site.test/old.htm"), QString()) << "saved before: not counted again";
    // Two for today: "cut.htm" from the interrupted run and "a.htm" from this one.
    EXPECT_EQ(history.GetValue("Domains:Alpha", "site.test"), today + "{@}2");
    EXPECT_EQ(history.GetValue("Domains:Beta", "site.test"), QString());
}

// Runs the mission as the scheduler would, first with a foreign report in the results folder and
// then without it. No answer is queued on the prompt, and the count of questions has to stay 0 in
// both parts. What a person would be told has to show up in the scheduler's log instead.
TEST_F(SubmitterRunTest, AnUnattendedRunAsksNothingLogsItsRowsAndNeverDeletesAnotherMissionsReport)
{
    GlobalModule::SetUnattendedRun(true);
    GlobalModule::SetMissionFiles({m_form.fileName});
    GlobalModule::MutableSwitches().gbRerun = true;
    m_run->RunOptions().VerifyPageExists = true;

    // Another mission's report in the folder: the run refuses and says so.
    QDir().mkpath(PathIn("Results"));
    const QString other = WriteFile("Results/SR0Z.htm", "<html>another mission</html>");
    // False means here that the start was refused: no run began and RunEnded did not come.
    ASSERT_FALSE(RunToEnd());
    EXPECT_TRUE(QFile::exists(other));
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
    const QString log = QString::fromUtf8(ReadFile(GlobalModule::SchedulerLogFile()));
    EXPECT_TRUE(log.contains("Failed")) << log.toStdString();
    // The list keeps its length and just the entry is emptied. That is why the file name has to be
    // set again before the second attempt.
    EXPECT_EQ(GlobalModule::MissionFiles(), QStringList{QString()}) << "the entry is cleared";

    QFile::remove(other);
    GlobalModule::SetMissionFiles({m_form.fileName});
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(m_prompt->QuestionCount(), 0) << "no box reaches a person";
    EXPECT_EQ(m_reports.reports, 1);
    // Unattended, the root-only engine's second page is still dropped, without a box.
    EXPECT_FALSE(m_form.rows[8].ticked);
    EXPECT_TRUE(QString::fromUtf8(ReadFile(GlobalModule::SchedulerLogFile())).contains("Completed"));
    EXPECT_TRUE(GlobalModule::RerunNeeded()) << "some pages were not submitted";
    EXPECT_EQ(GlobalModule::MissionFiles(), QStringList{QString()});
}

namespace {

// The variable has two uses: being set marks a process as the child of the test with two
// instances, and its value is the path of the history file both are to share.
const char* const RunChildVariable = "RW_SUBMITTER_CHILD_HISTORY";

// Ten submissions of one domain to two engines, on pages of its own prefix.
void TwoEngineRows(SubmitterFormDouble& form, const QString& prefix)
{
    form.rows.clear();
    for (int i = 1; i <= 5; ++i)
        for (const char* engine : {"Alpha", "Beta"})
            form.rows.append({QStringLiteral("%1%2.htm").arg(prefix).arg(i), engine});
}

// Two pages of the site for Epsilon, which is sent only the home page, put
// first; the run then leaves the second out without asking about it.
void HomePageOnlyRowsFirst(SubmitterFormDouble& form)
{
    CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Submitter"),
                              QStringLiteral("WarnPagesDropped"), QStringLiteral("0"));
    form.rows.insert(0, {QStringLiteral("e1.htm"), QStringLiteral("Epsilon")});
    form.rows.insert(1, {QStringLiteral("e2.htm"), QStringLiteral("Epsilon")});
}

} // namespace

// Three starts in one test: one while the results folder is locked by somebody else, one that
// runs, and one while another mission is registered as running. The two refused starts must not
// send anything or fetch the client's address, so the address counter still reads 1 at the end.
TEST_F(SubmitterRunTest, StartTakesTheResultsFolderLockFetchesTheAddressOnceAndIsRefusedWhileAnotherRuns)
{
    m_form.resultsDir = PathIn("Results");
    m_form.rows = {{"a.htm", "Gamma"}, {"a.htm", "Beta"}};
    m_run->RunOptions().VerifyPageExists = false;
    GlobalModule::SubmitterConfig().Set(CommonProcs::EngineKey("Gamma") + "IPRequired", "1");
    GlobalModule::SubmitterConfig().Set(CommonProcs::EngineKey("Gamma") + "Pattern159",
                                        "http://gamma.test/s?u={@PageURL}&ip={@IPAddress}");
    int addressRequests = 0;
    m_server.Route("/my-address", [&](const LocalHttpServer::Request&) {
        ++addressRequests;
        return Response::Text("203.0.113.7\r\n", 200, "text/plain");
    });
    GlobalModule::EngineConfig().Set("IPURL", QStringLiteral("http://127.0.0.1:%1/my-address").arg(m_server.Port()));
    // The address is kept process-wide. One remembered from earlier would make the fetch
    // unnecessary and the count of 1 wrong, so it is cleared here and again when the test ends.
    GlobalModule::SetClientIPAddress(QString());
    const auto forgetAddress = qScopeGuard([] { GlobalModule::SetClientIPAddress(QString()); });
    const QString lock = PathIn("Results") + "/~submittermission.DLK";

    // Another mission holds the folder: no run, nothing sent.
    {
        // The lock is held for as long as this object lives. The block has to close before the
        // next start, or that one would be refused as well.
        MissionLocks other(-1, QStringLiteral("~submittermission.DLK"));
        QDir().mkpath(PathIn("Results"));
        ASSERT_TRUE(other.LockResultsDirectory(PathIn("Results")));
        m_run->mnuMissionStart_Click();
        EXPECT_EQ(m_run->RunState(), 0);
        EXPECT_TRUE(m_run->Download1().SentRequests().isEmpty());
    }

    // Held during the run, gone after it; the address is fetched once and fills the request.
    bool heldDuringRun = false;
    QObject::connect(&m_run->Download1(), &Download::DownloadComplete, m_run.get(), [&](const auto&, bool) {
        // A second holder tries for the folder in the middle of the run and has to fail. The flag
        // is set anew at each completed request, so the value compared later is that of the last
        // one.
        MissionLocks probe(-1, QStringLiteral("~submittermission.DLK"));
        heldDuringRun = !probe.LockResultsDirectory(PathIn("Results"));
    });
    m_prompt->QueueAnswer(PromptAnswer::No);  // view the results
    ASSERT_TRUE(RunToEnd());
    EXPECT_TRUE(heldDuringRun);
    EXPECT_FALSE(QFile::exists(lock));
    EXPECT_EQ(addressRequests, 1);
    EXPECT_TRUE(m_run->Download1().SentRequests().join('\n').contains("ip=203.0.113.7"));

    // While another mission runs, Start does nothing.
    RunningMissions::Join(&addressRequests);
    const auto leave = qScopeGuard([&] { RunningMissions::Leave(&addressRequests); });
    m_prompt->QueueAnswer(PromptAnswer::Ok);  // "Mission Already Running"
    const int validations = m_form.validations;
    m_run->mnuMissionStart_Click();
    EXPECT_EQ(m_run->RunState(), 0);
    // The form has not been asked to validate again, which shows that the refusal comes before any
    // other step of the start.
    EXPECT_EQ(m_form.validations, validations);
    EXPECT_EQ(addressRequests, 1);
}

// The notice and the start of a run talk through a set of shared flags. The test plays the person
// pressing the button from within the update check, which the start calls, and then expects no run
// and no request; a second start without the press has to go through.
TEST_F(SubmitterRunTest, AKnowledgeBaseUpdateCancelledWhileConnectingStopsTheStart)
{
    m_form.resultsDir = PathIn("Results");
    QDir().mkpath(PathIn("Results"));
    m_form.rows = {{"a.htm", "Beta"}};
    m_run->RunOptions().VerifyPageExists = false;
    m_run->RunOptions().UpdateCheck = true;
    CriticUpdateFlags& flags = MainMDIFormInstance().KBNoticeFlags();
    // The update check stands in for the knowledge-base notice: the person
    // presses "Cancel Mission", which the notice offers only when allowed.
    bool offered = false;
    // The first line notes whether cancelling was on offer at the moment the check ran. The other
    // two leave the flags as a press of the button would: no longer on offer, and cancelled.
    modSerpcompass::SetPeriodicUpdateCheck([&] {
        offered = flags.m_bCriticUpdateAllowCancel;
        flags.m_bCriticUpdateAllowCancel = false;
        flags.m_bCriticUpdateCancel = true;
    });
    // Both the check and the flags are global. The check also refers to variables of this test, so
    // it has to be removed before they go; being declared after them, the guard runs first.
    const auto noCheck = qScopeGuard([&flags] {
        modSerpcompass::SetPeriodicUpdateCheck(nullptr);
        flags = CriticUpdateFlags();
    });
    m_run->mnuMissionStart_Click();
    EXPECT_TRUE(offered);
    EXPECT_EQ(m_run->RunState(), 0);
    EXPECT_TRUE(m_run->Download1().SentRequests().isEmpty());
    EXPECT_FALSE(flags.m_bCriticUpdateAllowCancel);

    // Not cancelled: the run goes on.
    modSerpcompass::SetPeriodicUpdateCheck([&] { flags.m_bCriticUpdateCancel = false; });
    m_prompt->QueueAnswer(PromptAnswer::No);  // view the results
    ASSERT_TRUE(RunToEnd());
    EXPECT_FALSE(m_run->Download1().SentRequests().isEmpty());
}

// Guards against a cancel that outlives the start it was meant for. The first start is cancelled
// through the notice; the second has no notice at all and must run in spite of the flag set
// before.
TEST_F(SubmitterRunTest, AnEarlierCancelMissionDoesNotStopTheNextStart)
{
    m_form.resultsDir = PathIn("Results");
    QDir().mkpath(PathIn("Results"));
    m_form.rows = {{"a.htm", "Beta"}};
    m_run->RunOptions().VerifyPageExists = false;
    m_run->RunOptions().UpdateCheck = true;
    CriticUpdateFlags& flags = MainMDIFormInstance().KBNoticeFlags();
    // The person presses "Cancel Mission" in the notice of the first start.
    modSerpcompass::SetPeriodicUpdateCheck([&] { flags.m_bCriticUpdateCancel = flags.m_bCriticUpdateAllowCancel; });
    const auto noCheck = qScopeGuard([&flags] {
        modSerpcompass::SetPeriodicUpdateCheck(nullptr);
        flags = CriticUpdateFlags();
    });
    m_run->mnuMissionStart_Click();
    ASSERT_EQ(m_run->RunState(), 0);
    EXPECT_FALSE(flags.m_bCriticUpdateAllowCancel);

    // The next start comes before the update check is due again: no notice,
    // and the earlier answer does not stop it, silently or otherwise.
    modSerpcompass::SetPeriodicUpdateCheck(nullptr);
    m_prompt->QueueAnswer(PromptAnswer::No);  // view the results
    ASSERT_TRUE(RunToEnd());
    EXPECT_FALSE(m_run->Download1().SentRequests().isEmpty());
    EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
}

// Destroys a run after its fourth answer, as if the program had ended there, and compares what the
// history and the resume file hold at that point. A new start with nothing to submit then has to
// bring the history up to date from the resume file.
TEST_F(SubmitterRunTest, AProgramEndingMidRunLosesNoCountOfWhatItSubmitted)
{
    TwoEngineRows(m_form, "k");
    m_run->RunOptions().VerifyPageExists = false;
    // One submission at a time makes the fourth answer mean that four are done and the fifth is
    // not yet judged.
    m_run->RunOptions().SimulSubmissions = 1;
    // The program ends after the fourth answer: no end of run, no save of its own.
    int done = 0;
    QEventLoop stopped;
    QObject::connect(&m_run->Download1(), &Download::DownloadComplete, m_run.get(), [&](const auto&, bool) {
        if (++done == 4)
            QTimer::singleShot(0, &stopped, [&] {
                m_run.reset();
                stopped.quit();
            });
    });
    m_run->mnuMissionStart_Click();
    ASSERT_EQ(m_run->RunState(), 1);
    // A limit in case the fourth answer does not come. The check after the loop tells the two ways
    // out apart: m_run is null only if the run was destroyed as planned.
    QTimer::singleShot(60000, &stopped, &QEventLoop::quit);
    stopped.exec();
    ASSERT_EQ(m_run, nullptr);

    const QString historyFile = AppIdentity::Instance().SubmissionHistoryFile();
    const QString today = CommonProcs::DateToText(std::floor(Clock::Instance().NowOleDate()), false);
    // Reads the file afresh at each call, with a store of its own. The counts of both engines are
    // added up because the order of the queue is not fixed and either engine may have had the
    // first success.
    const auto countOnDisk = [&] {
        CDataStore history;
        history.SetFileName(historyFile);
        history.Load(true);
        return SubmissionCounts::ParseHistoryCount(history.GetValue("Domains:Alpha", "site.test")) +
               SubmissionCounts::ParseHistoryCount(history.GetValue("Domains:Beta", "site.test"));
    };
    // Only the first success was saved with the history; the resume file holds all four.
    EXPECT_EQ(countOnDisk(), 1);
    ResumeFile::Content content;
    ASSERT_TRUE(ResumeFile::Read(PathIn("site._smi"), content));
    EXPECT_EQ(content.Records.size(), 4);
    // Recorded tells how many of the records the history already holds. Here that is 1 of 4, and
    // the next start has to add the other three.
    EXPECT_EQ(content.Recorded, 1);

    // The next start puts the other three in before it counts anything.
    GlobalModule::SubmissionHistory().Clear();
    GlobalModule::SubmissionHistory().SetFileName(historyFile);
    GlobalModule::SubmissionHistory().Load(true);
    m_run = std::make_unique<SubmitterRun>(m_form, m_reports);
    m_run->RunOptions().VerifyPageExists = false;
    m_run->RunOptions().OutputPath = PathIn("Results");
    m_run->RunOptions().MissionID = 7;
    m_run->RunOptions().UseProxy = true;
    m_run->RunOptions().ProxyServer = "127.0.0.1";
    m_run->RunOptions().HTTPPort = QString::number(m_server.Port());
    m_run->RunOptions().Retry = 0;
    // Without rows nothing can be submitted, so the counts found afterwards come from the resume
    // file alone.
    m_form.rows.clear();
    m_prompt->QueueAnswer(PromptAnswer::No); // leave the earlier results out of the report
    m_run->mnuMissionStart_Click();          // nothing to submit: the check ends it
    EXPECT_EQ(countOnDisk(), 4);
    ASSERT_TRUE(ResumeFile::Read(PathIn("site._smi"), content));
    EXPECT_EQ(content.Recorded, 4) << "written whole again";
}

namespace {

// Being set marks the process that is to be killed. Its value is a list of lines: history file,
// mission file, results folder and, optionally, a fourth entry that adds the home-page-only rows.
const char* const KilledChildVariable = "RW_SUBMITTER_KILLED_CHILD";

// The history file as the runs left it: today's count of each of the two
// engines of TwoEngineRows for the site, and today's date on each of their
// five pages of every prefix.
void ExpectEveryPageCountedToday(const QString& historyFile, const QStringList& prefixes)
{
    CDataStore history;
    history.SetFileName(historyFile);
    ASSERT_TRUE(history.Load(true));
    const QString today = CommonProcs::DateToText(std::floor(Clock::Instance().NowOleDate()), false);
    const QString count = today + QStringLiteral("{@}") + QString::number(5 * prefixes.size());
    EXPECT_EQ(history.GetValue("Domains:Alpha", "site.test"), count);
    EXPECT_EQ(history.GetValue("Domains:Beta", "site.test"), count);
    for (const QString& prefix : prefixes)
        for (int i = 1; i <= 5; ++i)
            for (const char* engine : {"Alpha", "Beta"})
                EXPECT_EQ(history.GetValue(engine, QStringLiteral("http://site.test/%1%2.htm").arg(prefix).arg(i)), today)
                    << prefix.toStdString() << i << engine;
}

} // namespace

// kill -9 in the middle of a run: the mission file still ticks every page (it
// is saved at the run's end only), the resume file holds what was submitted.
// The next start submits each of the other pages once, and the history counts
// every page once.
TEST_F(SubmitterRunTest, AMissionKilledMidRunResumesWithoutLossAndSubmitsNothingTwice)
{
    // A process started with the variable set plays the child and must not start children of its
    // own.
    if (qEnvironmentVariableIsSet(KilledChildVariable))
        GTEST_SKIP();
    const QString historyFile = AppIdentity::Instance().SubmissionHistoryFile();
    // The child gets the history file, the mission file and the results folder of this test, so
    // that it leaves its traces where the second run will look for them.
    TestChildProcess child({{QString::fromLatin1(KilledChildVariable),
                             historyFile + QLatin1Char('\n') + m_form.fileName + QLatin1Char('\n') + PathIn("Results")}},
                           QStringLiteral("SubmitterRunTest.KilledChild*"), TestChildProcess::AtEnd::Kill);
    ASSERT_TRUE(child.WaitFor("answered 4\n")) << child.Output().toStdString();
    ASSERT_TRUE(child.Kill());
    ResumeFile::Content left;
    ASSERT_TRUE(ResumeFile::Read(PathIn("site._smi"), left));
    ASSERT_TRUE(left.CutShort);
    // The kill comes some time after the fourth answer was announced, so a fifth record may have
    // been written as well. If all ten were there, nothing would be left to resume and the test
    // would prove nothing.
    ASSERT_GE(left.Records.size(), 4);
    ASSERT_LT(left.Records.size(), 10) << "the child was to be killed mid-run";
    const QSet<QString> before = SubmissionsIn(left);

    TwoEngineRows(m_form, "k");
    m_run->RunOptions().VerifyPageExists = false;
    QStringList sent;
    RecordSubmissionsInto(sent);
    m_prompt->QueueAnswer(PromptAnswer::Yes); // take the earlier results
    m_prompt->QueueAnswer(PromptAnswer::No);  // view the results
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
    // The two counts must add up to the ten submissions: fewer would be a loss, more a repetition.
    // The loop below names the page if one was sent twice.
    EXPECT_EQ(sent.size() + before.size(), 10) << sent.join(", ").toStdString();
    for (const QString& page : sent)
        EXPECT_FALSE(before.contains(page)) << "sent twice: " << page.toStdString();
    // The report has all ten although this run sent only a part of them, because the earlier
    // results were taken when the box offered them.
    EXPECT_EQ(m_reports.rows.size(), 10);
    for (const auto& row : m_reports.rows)
        EXPECT_EQ(row.code, 0) << row.url.toStdString();
    for (const auto& row : m_form.rows)
        EXPECT_FALSE(row.ticked) << row.page.toStdString() << " " << row.engine.toStdString();

    ExpectEveryPageCountedToday(historyFile, {QStringLiteral("k")});
}

// The same kill with an engine that is sent only the site's home page: the
// killed run sent it for the first of its rows and left the other out. The
// next start sends it nothing again, and both rows end unticked as the killed
// run left them, the second marked as not applicable.
TEST_F(SubmitterRunTest, AMissionKilledAfterAHomePageOnlySubmissionDoesNotSendTheHomePageAgain)
{
    if (qEnvironmentVariableIsSet(KilledChildVariable))
        GTEST_SKIP();
    const QString historyFile = AppIdentity::Instance().SubmissionHistoryFile();
    // The fourth line makes the child add the Epsilon rows. It checks just that there is one, not
    // what it says.
    TestChildProcess child({{QString::fromLatin1(KilledChildVariable), historyFile + QLatin1Char('\n') + m_form.fileName
                                                                           + QLatin1Char('\n') + PathIn("Results")
                                                                           + QStringLiteral("\nhome")}},
                           QStringLiteral("SubmitterRunTest.KilledChild*"), TestChildProcess::AtEnd::Kill);
    ASSERT_TRUE(child.WaitFor("home page answered\n")) << child.Output().toStdString();
    ASSERT_TRUE(child.Kill());
    ResumeFile::Content left;
    ASSERT_TRUE(ResumeFile::Read(PathIn("site._smi"), left));
    ASSERT_TRUE(left.CutShort);
    const QSet<QString> before = SubmissionsIn(left);
    ASSERT_TRUE(before.contains("Epsilon http://site.test")) << QStringList(before.begin(), before.end()).join(", ").toStdString();
    ASSERT_LT(left.Records.size(), 11) << "the child was to be killed mid-run";

    // The rows have to be the same as in the child, built in the same order, since they stand for
    // the mission file that was not saved before the kill.
    TwoEngineRows(m_form, "k");
    HomePageOnlyRowsFirst(m_form);
    m_run->RunOptions().VerifyPageExists = false;
    QStringList sent;
    RecordSubmissionsInto(sent);
    m_prompt->QueueAnswer(PromptAnswer::Yes); // take the earlier results
    m_prompt->QueueAnswer(PromptAnswer::No);  // view the results
    // Lists the questions asked so far for the failure messages: an unexpected box is the
    // likeliest cause of trouble here, and its text tells which one it was.
    const auto asked = [this] {
        QStringList texts;
        for (const ScriptedPrompt::Question& question : m_prompt->Questions())
            texts << question.title + ": " + question.text;
        return texts.join('\n').toStdString();
    };
    ASSERT_TRUE(RunToEnd()) << asked();
    EXPECT_EQ(m_prompt->UnexpectedCount(), 0) << asked();
    EXPECT_EQ(sent.size() + before.size(), 11) << sent.join(", ").toStdString();
    for (const QString& page : sent)
        EXPECT_FALSE(before.contains(page)) << "sent twice: " << page.toStdString();
    for (const auto& row : m_form.rows)
        EXPECT_FALSE(row.ticked) << row.page.toStdString() << " " << row.engine.toStdString();
    // Both rows end unticked, so the mark is what tells them apart: the first was sent, the second
    // was left out as not applicable.
    EXPECT_EQ(m_form.rows.at(0).itemData & SubmitterShared::NotApplicableMark, 0);
    EXPECT_NE(m_form.rows.at(1).itemData & SubmitterShared::NotApplicableMark, 0);

    CDataStore history;
    history.SetFileName(historyFile);
    ASSERT_TRUE(history.Load(true));
    const QString today = CommonProcs::DateToText(std::floor(Clock::Instance().NowOleDate()), false);
    EXPECT_EQ(history.GetValue("Domains:Epsilon", "site.test"), today + "{@}1");
    EXPECT_EQ(history.GetValue("Domains:Alpha", "site.test"), today + "{@}5");
    EXPECT_EQ(history.GetValue("Domains:Beta", "site.test"), today + "{@}5");
}

// Runs only as a child process, with the variable telling it whose files to use; in an ordinary
// run of the tests it is skipped. It performs a slowed-down run and reports each answered
// submission on its output, where the parent waits for the line at which to kill it.
TEST_F(SubmitterRunTest, KilledChild)
{
    if (!qEnvironmentVariableIsSet(KilledChildVariable))
        GTEST_SKIP();
    const QStringList paths = qEnvironmentVariable(KilledChildVariable).split(QLatin1Char('\n'));
    ASSERT_GE(paths.size(), 3);
    // The child has a home of its own from SetUp. The global store is emptied and tied to the
    // parent's history file, so that its counts go where the parent looks.
    CDataStore& history = GlobalModule::SubmissionHistory();
    history.Clear();
    history.SetFileName(paths[0]);
    history.Load(true);
    m_form.fileName = paths[1];
    TwoEngineRows(m_form, "k");
    if (paths.size() > 3) {
        HomePageOnlyRowsFirst(m_form);
        // An order of the queue that sends the home page early.
        m_run->Download1().SetRandomSeed(1);
    }
    m_run->RunOptions().OutputPath = paths[2];
    m_run->RunOptions().VerifyPageExists = false;
    // One submission at a time with a delay of 400 ms spreads the ten over at least four seconds,
    // which gives the parent time to read the fourth line and kill the process before the end.
    m_run->RunOptions().SimulSubmissions = 1;
    // Slow answers, so that the kill comes in the middle of the run.
    m_server.SetProxyHandler([this](const LocalHttpServer::Request& request) {
        Response answer = Answer(request);
        answer.delayMs = 400;
        return answer;
    });
    int answered = 0;
    QObject::connect(&m_run->Download1(), &Download::DownloadComplete, m_run.get(), [&](const auto& job, bool) {
        // Page checks, form pages that are read for their fields and pages fetched for a cookie
        // complete as well. Only finished submissions are counted, so "answered 4" stands for four
        // of them.
        if (m_run->Download1().SearchType() != Download::SearchKind::Submission || job->ParsePattern() ||
            job->ParseForCookie())
            return;
        std::printf("answered %d\n", ++answered);
        if (job->EngineName() == QLatin1String("Epsilon"))
            std::printf("home page answered\n");
        // Output to a pipe is held back in a buffer. Without the flush the parent would wait for a
        // line that has not left this process.
        std::fflush(stdout);
    });
    // Needed only if the kill comes late: the run then reaches its end and asks whether to view
    // the results.
    m_prompt->QueueAnswer(PromptAnswer::No);
    RunToEnd();
}

// The clock passes midnight in the middle of a run. Each submission has to be dated with the day
// on which it was answered, and the domain's count has to start again with the new day.
TEST_F(SubmitterRunTest, ARunOverMidnightCountsEachSubmissionOnItsOwnDay)
{
    auto clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(23, 59)));
    Clock::SetInstance(clock);
    TwoEngineRows(m_form, "m");
    m_run->RunOptions().VerifyPageExists = false;
    m_run->RunOptions().SimulSubmissions = 1;
    int done = 0;
    QObject::connect(&m_run->Download1(), &Download::DownloadComplete, m_run.get(),
                     [&](const std::shared_ptr<EngineClass>&, bool) {
                         // From 23:59 two minutes lead to 00:01 of the next day. As the
                         // submissions go one at a time, three are judged before midnight and
                         // seven after it.
                         if (++done == 3)
                             clock->Advance(2 * 60 * 1000);
                     });
    m_prompt->QueueAnswer(PromptAnswer::No);  // view the results
    ASSERT_TRUE(RunToEnd());

    CDataStore history;
    history.SetFileName(AppIdentity::Instance().SubmissionHistoryFile());
    ASSERT_TRUE(history.Load(true));
    const QString before = CommonProcs::DateToText(OleDate::FromDateTime(QDateTime(QDate(2026, 3, 10), QTime())), false);
    const QString after = CommonProcs::DateToText(OleDate::FromDateTime(QDateTime(QDate(2026, 3, 11), QTime())), false);
    int datedBefore = 0;
    int datedAfter = 0;
    for (int i = 1; i <= 5; ++i)
        for (const char* engine : {"Alpha", "Beta"}) {
            const QString date = history.GetValue(engine, QStringLiteral("http://site.test/m%1.htm").arg(i));
            datedBefore += date == before ? 1 : 0;
            datedAfter += date == after ? 1 : 0;
        }
    EXPECT_EQ(datedBefore, 3);
    EXPECT_EQ(datedAfter, 7);
    // Only the new day's submissions are in the new day's counts.
    const qint32 newDay = SubmissionCounts::ParseHistoryCount(history.GetValue("Domains:Alpha", "site.test")) +
                          SubmissionCounts::ParseHistoryCount(history.GetValue("Domains:Beta", "site.test"));
    EXPECT_EQ(newDay, 7);
    EXPECT_TRUE(history.GetValue("Domains:Alpha", "site.test").startsWith(after));
}

// Two processes submit pages of the same domain at the same time and count them in one history
// file. If one wrote its copy over the other's, counts or dates would be missing: the end has to
// show 10 for each engine, five pages of "p" and five of "q".
TEST_F(SubmitterRunTest, TwoInstancesRunningOneDomainCountEverySubmissionAndKeepEveryDate)
{
    if (qEnvironmentVariableIsSet(RunChildVariable))
        GTEST_SKIP();
    const QString historyFile = AppIdentity::Instance().SubmissionHistoryFile();
    TestChildProcess child({{QString::fromLatin1(RunChildVariable), historyFile}},
                           QStringLiteral("SubmitterRunTest.ConcurrentChild*"));
    // The child reports when it is set up and then waits. Sending "go" right before the own start
    // lets the two runs overlap instead of following each other.
    ASSERT_TRUE(child.WaitFor("ready\n")) << child.Output().toStdString();
    TwoEngineRows(m_form, "p");
    m_run->RunOptions().VerifyPageExists = false;
    m_prompt->QueueAnswer(PromptAnswer::No);  // view the results
    child.Send("go\n");
    ASSERT_TRUE(RunToEnd());
    // The file is examined only after the child has finished as well, since its last save may come
    // after the end of this run.
    ASSERT_TRUE(child.WaitFor("done\n")) << child.Output().toStdString();
    ASSERT_TRUE(child.Finish()) << child.EndReport();

    ExpectEveryPageCountedToday(historyFile, {QStringLiteral("p"), QStringLiteral("q")});
}

// Another instance holds the history when the run saves its first success:
// the save waits, answers keep coming in meanwhile, and each success counted
// then is saved as well.
TEST_F(SubmitterRunTest, SuccessesCountedWhileASaveWaitsForTheHistoryAreSavedToo)
{
    const QString historyFile = AppIdentity::Instance().SubmissionHistoryFile();
    TwoEngineRows(m_form, "w");
    m_run->RunOptions().VerifyPageExists = false;
    // Stands for the other instance. The object is not locked yet; the lock is taken by the
    // handler below when the first request comes in.
    FileLock other(historyFile);
    bool released = false;
    m_server.SetProxyHandler([&](const LocalHttpServer::Request& request) {
        // The flag keeps the lock from being taken again once it has been let go, as later
        // requests pass through here too.
        if (!released && !other.IsHeld()) {
            EXPECT_EQ(other.TryLock(FileLock::Mode::Exclusive), FileLock::Outcome::Held);
        }
        return Answer(request);
    });
    // The first answer whose handling ends lets the history go: the save of the
    // first success still waits below it, so the file holds no count yet.
    QString countWhenReleased = "<not released>";
    QObject::connect(&m_run->Download1(), &Download::DownloadComplete, m_run.get(), [&](const auto&, bool) {
        if (released || m_run->Download1().SearchType() != Download::SearchKind::Submission)
            return;
        other.Release();
        released = true;
        CDataStore onDisk;
        onDisk.SetFileName(historyFile);
        onDisk.Load(true);
        countWhenReleased = onDisk.GetValue("Domains:Alpha", "site.test") + onDisk.GetValue("Domains:Beta", "site.test");
    });
    // Emptied so that the check after the run sees only lines written during it. None are
    // expected: having to wait for the history is no failure to be logged.
    TraceLog::Instance().ClearRecent();
    m_prompt->QueueAnswer(PromptAnswer::No);  // view the results
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(countWhenReleased, "");
    EXPECT_EQ(TraceLog::Instance().RecentLines(), QStringList());

    ExpectEveryPageCountedToday(historyFile, {QStringLiteral("w")});
}

// The second instance of the test with two processes, skipped unless the variable is set. It loads
// the parent's history file, reports "ready", waits for a line on its input and then submits the
// pages with the prefix "q".
TEST_F(SubmitterRunTest, ConcurrentChild)
{
    if (!qEnvironmentVariableIsSet(RunChildVariable))
        GTEST_SKIP();
    CDataStore& history = GlobalModule::SubmissionHistory();
    history.Clear();
    history.SetFileName(qEnvironmentVariable(RunChildVariable));
    history.Load(true);
    TwoEngineRows(m_form, "q");
    m_run->RunOptions().VerifyPageExists = false;
    m_prompt->QueueAnswer(PromptAnswer::No);
    std::printf("ready\n");
    std::fflush(stdout);
    char line[16] = {};
    // Blocks until the parent sends "go". If the parent ends without sending it, the input closes,
    // fgets returns null and the child fails instead of hanging.
    ASSERT_NE(std::fgets(line, sizeof line, stdin), nullptr);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(m_reports.rows.size(), 10);
    for (const auto& row : m_reports.rows)
        EXPECT_EQ(row.code, 0) << row.url.toStdString();
    std::printf("done\n");
    std::fflush(stdout);
}

namespace {

// Keeps each line of the run log as a list of mission, message and status. Handed to the program
// in place of its own writer, it lets a test compare the lines without reading a log file.
class RunLogRows : public GlobalModule::UpdateLogWriter {
public:
    QList<QStringList> rows;
    void UpdateLog(const QString& mission, const QString& message, const QString& status) override
    {
        rows.append({mission, message, status});
    }
};

} // namespace

// Lets the sending of the report's e-mail end in each of five ways and checks the line logged for
// it. Nobody is there to answer, so no box may be asked. The mail itself is not sent: the reports
// double returns the error given in the table.
TEST_F(SubmitterRunTest, EachEmailOutcomeOfAnUnattendedRunIsLogged)
{
    struct Case {
        qint32 error;
        const char* message;
        const char* status;
    };
    // The two large codes are written in hexadecimal and exceed the positive range of qint32,
    // hence the casts; they are compared as negative numbers. Two codes give different texts
    // although the client's words are the same: the fourth case passes them on, the last replaces
    // them with a general one.
    const Case cases[] = {
        {0, "E-mail was sent successfully.", "Succeeded"},
        {53, "Unable to find report files to E-mail.", "Failed"},
        {static_cast<qint32>(0x800407D9u), "E-mail send process cancelled by user.", "Cancelled"},
        {static_cast<qint32>(0x800407D5u), "The mail client failed.", "Failed"},
        {7, "Problem sending email. Check SMTP server settings.", "Failed"},
    };
    auto log = std::make_shared<RunLogRows>();
    GlobalModule::SetUpdateLogWriter(log);
    GlobalModule::SetUnattendedRun(true);
    int page = 0;
    for (const Case& c : cases) {
        log->rows.clear();
        // A page of its own each time: a page submitted today would be dropped as a duplicate.
        m_form.rows = {{QStringLiteral("p%1.htm").arg(++page), "Beta"}};
        m_reports.emailError = c.error;
        // A new run for each case, so nothing carries over from the last one. The title has to be
        // set again because Beta refuses a page without it.
        m_run = std::make_unique<SubmitterRun>(m_form, m_reports);
        m_run->RunOptions() = {};
        m_run->RunOptions().OutputPath = PathIn("Results");
        m_run->RunOptions().UseProxy = true;
        m_run->RunOptions().ProxyServer = "127.0.0.1";
        m_run->RunOptions().HTTPPort = QString::number(m_server.Port());
        m_run->RunOptions().Retry = 0;
        m_run->RunOptions().Email = true;
        m_run->Values().WebSiteTitle = "My Site";
        ASSERT_TRUE(RunToEnd()) << c.message;
        // The line about the e-mail comes first and the one that closes the run second. The first
        // column, the mission, is left out of the comparison.
        ASSERT_EQ(log->rows.size(), 2) << c.message;
        EXPECT_EQ(log->rows[0].mid(1), QStringList({c.message, c.status}));
        EXPECT_EQ(log->rows[1].mid(1), QStringList({"&nbsp;", "Completed"}));
    }
    GlobalModule::SetUpdateLogWriter(nullptr);
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
}

// The same outcomes of a run the person watches: each failure is shown in
// its own words, with the field of the Options tab it concerns brought
// forward; a sent mail asks nothing more.
TEST_F(SubmitterRunTest, EachEmailOutcomeOfAnInteractiveRunIsShownOnTheFieldItConcerns)
{
    // The expected box for one error: an empty text means that none is shown. The field names what
    // the form was asked to bring forward, a tab number and the control's name.
    struct Case {
        qint32 error;
        const char* text; // "" for none
        PromptIcon icon;
        const char* title;
        const char* field;
    };
    const Case cases[] = {
        {0, "", PromptIcon::None, "", ""},
        {53,
         "Unable to find report files.  Make sure the output results directory specified on the General Options tab "
         "of the Submitter Mission contains the reports you have selected to send via E-mail.",
         PromptIcon::Exclamation, "No Reports", "1 txtOutputPath"},
        {static_cast<qint32>(0x800407D9u), "E-mails have not been sent.", PromptIcon::Information, "E-mail Cancelled",
         "2 cmdCustomizeEmail"},
        {static_cast<qint32>(0x800407D5u), "The mail client failed.", PromptIcon::Information, "Error Sending E-mail",
         "2 cmdCustomizeEmail"},
        // Any other error: its own words, never a guess about the SMTP settings.
        {7, "The mail client failed.", PromptIcon::Exclamation, "Error Sending E-mail", "2 cmdCustomizeEmail"},
    };
    int page = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Questions and the shown field are collected across runs, so both are emptied for each
        // case. Otherwise the counts below would include the boxes of the cases before.
        m_prompt->Clear();
        m_form.shownField.clear();
        m_form.rows = {{QStringLiteral("m%1.htm").arg(++page), "Beta"}};
        m_reports.emailError = c.error;
        m_run = std::make_unique<SubmitterRun>(m_form, m_reports);
        m_run->RunOptions() = {};
        m_run->RunOptions().OutputPath = PathIn("Results");
        m_run->RunOptions().UseProxy = true;
        m_run->RunOptions().ProxyServer = "127.0.0.1";
        m_run->RunOptions().HTTPPort = QString::number(m_server.Port());
        m_run->RunOptions().Retry = 0;
        m_run->RunOptions().Email = true;
        m_run->Values().WebSiteTitle = "My Site";
        // The box about the e-mail comes before the one about viewing the results, and answers are
        // handed out in the order they were queued.
        if (*c.text != '\0')
            m_prompt->QueueAnswer(PromptAnswer::Ok);
        m_prompt->QueueAnswer(PromptAnswer::No); // view the results
        ASSERT_TRUE(RunToEnd());
        EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
        const QList<ScriptedPrompt::Question> asked = m_prompt->Questions();
        ASSERT_EQ(asked.size(), *c.text != '\0' ? 2 : 1);
        if (*c.text != '\0') {
            EXPECT_EQ(asked[0].text, QString::fromLatin1(c.text));
            EXPECT_EQ(asked[0].icon, c.icon);
            EXPECT_EQ(asked[0].title, QString::fromLatin1(c.title));
        }
        EXPECT_EQ(asked.last().title, "Submissions Complete");
        EXPECT_EQ(m_form.shownField, QString::fromLatin1(c.field));
    }
}

// Follows a retry step by step: the first answer is a 500, the request then rests for the set
// wait, and the second try is accepted. The program's clock is moved by hand, so that both sides
// of the 15-second limit can be tested without waiting for it.
TEST_F(SubmitterRunTest, ASubmissionAnsweredWithA500IsSentAgainAfterTheWaitAndAccepted)
{
    auto clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
    Clock::SetInstance(clock);
    m_form.rows = {{"a.htm", "Beta"}};
    m_run->RunOptions().VerifyPageExists = false;
    m_run->RunOptions().Retry = 1;
    m_run->RunOptions().Wait = 15;
    int tries = 0;
    m_server.SetProxyHandler([&](const LocalHttpServer::Request& request) {
        // The host is tested first, so the counter rises just for requests to Beta. The first of
        // them gets the 500; from the second on, the usual answer is given.
        if (QUrl(QString::fromUtf8(request.target)).host() == "beta.test" && ++tries == 1)
            return Response::Text("<html>busy</html>", 500, "text/html");
        return Answer(request);
    });
    m_prompt->QueueAnswer(PromptAnswer::No);
    // RunToEnd would wait for the end of the run, but this one stands still until the clock is
    // moved. The start and the waiting are therefore done separately here.
    QSignalSpy ended(m_run.get(), &SubmitterRun::RunEnded);
    m_run->mnuMissionStart_Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_run->Download1().FailedCount() == 1; }, 20000));
    EXPECT_EQ(tries, 1);
    // Not before the wait is over on the program's clock.
    clock->Advance(14000);
    m_run->Download1().Poll();
    EXPECT_EQ(m_run->Download1().RunningCount(), 0);
    EXPECT_EQ(m_run->Download1().FailedCount(), 1);
    clock->Advance(1000);
    m_run->Download1().Poll();
    EXPECT_EQ(m_run->Download1().RunningCount(), 1);
    ASSERT_TRUE(ended.count() > 0 || ended.wait(20000));
    EXPECT_EQ(tries, 2);
    ASSERT_EQ(m_reports.rows.size(), 1);
    EXPECT_EQ(m_reports.rows[0].code, 0);
}

// The run's reports from the shipped templates: the report of the first run,
// copied as the results page; with archiving, the second run's results page
// is the menu listing the first run's report, and the report is e-mailed at the
// run's end.
TEST_F(SubmitterRunTest, TheRunsReportsAreWrittenFromTheShippedTemplates)
{
    SubmitReportsFormDouble reportsForm;
    reportsForm.domain = m_form.domain;
    reportsForm.resultsFolder = PathIn("Results");
    reportsForm.missionId = 7;
    reportsForm.settings.Templates.insert(12, 113);
    reportsForm.settings.Templates.insert(13, 114);
    reportsForm.settings.Theme = 3;
    SubmitReports reports(reportsForm);
    // Copies, as m_run is replaced inside the function below, and with it everything these calls
    // refer to. Each new run gets the options, values and accounts of SetUp back from them.
    const SubmitterRun::Options options = m_run->RunOptions();
    const auto values = m_run->Values();
    const auto logIns = m_run->LogInInfo();
    // Runs the mission once with the real reports in place of the recording ones. The caller says
    // whether the box about unselected pages is to be expected; the optional function can change
    // the new run's options before it starts.
    const auto runWithRealReports = [&](bool archive, bool unselectedQuestion,
                                        const std::function<void()>& more = {}) {
        m_run = std::make_unique<SubmitterRun>(m_form, reports);
        m_run->RunOptions() = options;
        m_run->RunOptions().Archive = archive;
        m_run->Values() = values;
        m_run->LogInInfo() = logIns;
        if (more)
            more();
        if (unselectedQuestion)
            m_prompt->QueueCustom(1);            // "Some Pages Unselected", once
        m_prompt->QueueAnswer(PromptAnswer::No); // view the results
        return RunToEnd();
    };
    // This run unticks and marks Epsilon's second page, after asking. The second run below meets
    // that row already unticked, so no answer is queued for the question there.
    ASSERT_TRUE(runWithRealReports(false, true));
    const QString report = ReadText(PathIn("Results/SR07.htm"));
    EXPECT_TRUE(report.contains("<h2 id=\"ok-head\">Successful submissions</h2>"));
    EXPECT_TRUE(report.contains("<td class=\"url\">http://site.test/a.htm</td><td>Alpha</td>")) << report.toStdString();
    EXPECT_TRUE(report.contains("<li class=\"url rw-notfound\">http://site.test/gone.htm</li>"));
    EXPECT_TRUE(report.contains("<!--REPORT LINK--><a href=\"SR17_1.htm\">"));
    EXPECT_EQ(report.count("<!--REPORT DATETIME("), 1);
    EXPECT_EQ(ReadText(PathIn("Results/SubmitResults.htm")), report);

    // The second run e-mails its report at its end.
    SmtpPeer peer;
    ASSERT_TRUE(peer.Start({})) << peer.ErrorText().toStdString();
    // Mailing takes both this switch of the reports' form and the Email option of the run, which
    // the function below sets.
    reportsForm.email = true;
    reportsForm.values.SMTPfrom = QStringLiteral("reports@site.test");
    reportsForm.values.SMTPRecipients = QStringLiteral("owner@site.test");
    reportsForm.values.SMTPtemplate = WriteFile(QStringLiteral("body.txt"), "Report of {domainname}");
    reportsForm.values.SMTPserver = QStringLiteral("localhost");
    reportsForm.values.SMTPport = peer.Port();
    reportsForm.values.SMTPsecurity = QStringLiteral("none");
    const auto mailing = [&] { m_run->RunOptions().Email = true; };
    // Queued before the call because the box about the sent mail comes ahead of the question
    // whether to view the results, which the function queues itself.
    m_prompt->QueueAnswer(PromptAnswer::Ok); // "E-mail was sent successfully."
    ASSERT_TRUE(runWithRealReports(true, false, mailing));
    ASSERT_EQ(peer.MessageCount(), 1);
    EXPECT_TRUE(peer.RawMessage(1).contains("SR07.htm"));
    EXPECT_EQ(reportsForm.emailStatus, QStringLiteral("Succeeded"));
    const QString menu = ReadText(PathIn("Results/SubmitResults.htm"));
    EXPECT_TRUE(menu.contains("<a href=\"SR07.htm\">The report of the latest run</a>")) << menu.toStdString();
    EXPECT_TRUE(menu.contains("<a href=\"SR27_")) << menu.toStdString();
    for (const auto& q : m_prompt->Questions())
        if (q.unexpected)
            ADD_FAILURE() << q.title.toStdString() << ": " << q.text.toStdString();
}

// A form read from the engine's page goes in one code page, its own values and
// the user's alike: the page's declared charset, else the definition's
// CodePage, else UTF-8 (Windows-1252 for a page whose bytes are no UTF-8).
TEST_F(SubmitterRunTest, AFormsPageValuesAndTheUsersGoInOneCodePageAsABrowserSendsThem)
{
    const QString greek = QStringLiteral("Καλημέρα");
    const QString cafe = QStringLiteral("Café");
    // One form page with the way it is encoded, what the user typed, and the code page in which
    // both have to arrive. "meant" is needed where the page writes its value with a character
    // reference.
    struct Case {
        const char* what;
        QByteArray charset;   // declared by the page; empty: none
        const char* codePage; // of the definition; empty: none
        int pageCodePage;     // the bytes of the page's own value
        QString pageValue;    // as the page writes it
        QString title;        // typed by the user
        int sentIn;
        QString meant = {};   // the page's value as a browser reads it, when it differs
    };
    // In the third case "é" is the single byte E9, which is not valid UTF-8 there, so the page is
    // taken as Windows-1252 and "Caf%E9" goes out. In the second the page writes "&eacute;", which
    // has to be resolved and sent as "Caf%C3%A9". The fifth sets the two sources against each
    // other, and the page's charset has to win.
    const Case cases[] = {
        {"nothing declared: UTF-8", "", "", 65001, greek, cafe, 65001},
        {"a character reference, nothing declared", "", "", 65001, QStringLiteral("Caf&eacute;"), greek, 65001, cafe},
        {"nothing declared, the bytes no UTF-8", "", "", 1252, cafe, cafe, 1252},
        {"the definition's code page", "", "1252", 1252, cafe, cafe, 1252},
        {"the page's charset over the definition's", "windows-1253", "1252", 1253, greek, greek, 1253},
        {"the page's charset, none defined", "utf-8", "", 65001, cafe, greek, 65001},
    };
    const auto bytesIn = [](const QString& text, int codePage) {
        return codePage == 65001 ? text.toUtf8() : TextCodec::Encode(text, codePage);
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A page of its own each time: one sent today is not sent again.
        const QString page = QStringLiteral("p%1.htm").arg(++n);
        // Replaces the map of SetUp, so that the field "title" is filled with what the user typed.
        // The hidden field "k" is not in the map and keeps the value of the page.
        GlobalModule::SubmitterConfig().Set("SubmitterPatternMap", "{@PageURL},url\r\n{@WebSiteTitle},title");
        GlobalModule::SubmitterConfig().Set(CommonProcs::EngineKey("Iota") + "CodePage", QString::fromLatin1(c.codePage));
        m_form.rows = {{page, "Iota"}};
        m_run = std::make_unique<SubmitterRun>(m_form, m_reports);
        m_run->RunOptions().OutputPath = PathIn(QStringLiteral("Results"));
        m_run->RunOptions().UseProxy = true;
        m_run->RunOptions().ProxyServer = QStringLiteral("127.0.0.1");
        m_run->RunOptions().HTTPPort = QString::number(m_server.Port());
        m_run->RunOptions().Retry = 0;
        m_run->Values().WebSiteTitle = c.title;
        QByteArray body;
        m_server.SetProxyHandler([&](const LocalHttpServer::Request& request) {
            const QUrl url(QString::fromUtf8(request.target));
            if (url.host() != "iota.test")
                return Answer(request);
            if (url.path() == "/add") {
                const QByteArray meta = c.charset.isEmpty() ? QByteArray() : "<meta charset=\"" + c.charset + "\">";
                return Response::Text("<html><head>" + meta + "</head><body><form action=\"/post\" method=\"post\">"
                                      "<input type=\"text\" name=\"url\"><input type=\"text\" name=\"title\">"
                                      "<input type=\"hidden\" name=\"k\" value=\"" + bytesIn(c.pageValue, c.pageCodePage) +
                                      "\"></form></body></html>",
                                      200, "text/html");
            }
            body = request.body;
            return Response::Text("<html>Thanks</html>", 200, "text/html");
        });
        m_prompt->QueueAnswer(PromptAnswer::No); // view the results
        ASSERT_TRUE(RunToEnd()) << m_prompt->Questions().last().text.toStdString();
        // The bytes as the engine receives them.
        QMap<QByteArray, QByteArray> sent;
        // The values are left encoded on purpose. Decoding them would need a code page, and which
        // one was used is just what is being tested.
        for (const QByteArray& pair : body.split('&'))
            sent.insert(pair.left(pair.indexOf('=')), pair.mid(pair.indexOf('=') + 1));
        EXPECT_EQ(sent.value("k"), bytesIn(c.meant.isEmpty() ? c.pageValue : c.meant, c.sentIn).toPercentEncoding())
            << body.toStdString();
        EXPECT_EQ(sent.value("title"), bytesIn(c.title, c.sentIn).toPercentEncoding()) << body.toStdString();
        EXPECT_EQ(sent.value("url"), "http%3A%2F%2Fsite.test%2F" + page.toLatin1());
    }
}

// Every user field and the log-in as the engines receive them, in the engine's
// code page, as a browser sends a form of a UTF-8 page and of a Windows-1252
// one; what a code page cannot hold is not sent at all.
TEST_F(SubmitterRunTest, EveryUserFieldAndTheLogInArriveInTheEnginesCodePage)
{
    // Each placeholder stands for one field of the mission or the account, so a single request
    // shows how all of them are encoded. expectedFields builds the expected query from the same
    // text.
    const QString fields = QStringLiteral(
        "e={@Email}&t={@WebSiteTitle}&p={@Telephone}&n={@Name}&c={@Company}&a={@Address}&ci={@City}&s={@State}"
        "&z={@Zip}&f={@Fax}&u={@UserName}&pw={@Password}&k={@Keywords}&d={@Description}&lu={@LogInUserName}"
        "&lp={@LogInPassword}");
    auto& config = GlobalModule::SubmitterConfig();
    config.Set("EngineList@Opal400", "Alpha,Beta,Gamma,Delta,Epsilon,Zeta,Eta,Theta,Iota,Kappa,Uni,Ansi");
    for (const char* engine : {"Uni", "Ansi"}) {
        const QString host = QString::fromLatin1(engine).toLower() + ".test";
        Set(config, engine, "CodePage", QString::fromLatin1(engine) == "Uni" ? "65001" : "1252");
        Set(config, engine, "RequiresExtendedData", "1");
        Set(config, engine, "RequiresLogin", "1");
        Set(config, engine, "LogInPage", "http://" + host + "/login");
        Set(config, engine, "LogInPattern", "http://" + host + "/session?user={@UserName}&pass={@Password}");
        Set(config, engine, "LogInSuccess", "Welcome");
        Set(config, engine, "HonorCookie", "0");
        Set(config, engine, "Pattern159", "http://" + host + "/s?" + fields);
        Set(config, engine, "SuccessString", "ok");
    }
    // The bytes of a browser: %XX of the code page's bytes.
    const auto browser = [](const QString& value, int codePage) {
        return (codePage == 65001 ? value.toUtf8() : TextCodec::Encode(value, codePage)).toPercentEncoding();
    };
    // Puts the encoded text in place of each placeholder. The order does not matter: encoded text
    // holds neither "{" nor "@", so a value put in cannot be taken for a placeholder later.
    const auto expectedFields = [&](const QString& text, int codePage) {
        QByteArray expected = fields.toLatin1();
        for (const char* field : {"{@Email}", "{@WebSiteTitle}", "{@Telephone}", "{@Company}", "{@Address}", "{@City}",
                                  "{@State}", "{@Zip}", "{@Fax}", "{@UserName}", "{@Password}", "{@Keywords}",
                                  "{@Description}", "{@LogInUserName}", "{@LogInPassword}"})
            expected.replace(field, browser(text, codePage));
        // {@Name}: the first and the last word.
        return expected.replace("{@Name}", browser(text.section(QLatin1Char(' '), 0, 0), codePage) + "%20Test");
    };
    struct Case {
        QString text;
        bool ansiTakesIt;
    };
    // The Greek and the Japanese text do not fit into Windows-1252, so Ansi must get nothing at
    // all for them. The last text is plain ASCII but full of characters with a meaning in a query;
    // it has to arrive as "a%26b%3Dc%2Bd%25e".
    const Case cases[] = {
        {QStringLiteral("Καλημέρα"), false},
        {QStringLiteral("東京の店"), false},
        {QStringLiteral("Café"), true},
        {QStringLiteral("a&b=c+d%e"), true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString page = QStringLiteral("v%1.htm").arg(++n);
        m_form.rows = {{page, "Uni"}, {page, "Ansi"}};
        m_run = std::make_unique<SubmitterRun>(m_form, m_reports);
        auto& options = m_run->RunOptions();
        options.OutputPath = PathIn(QStringLiteral("Results"));
        options.UseProxy = true;
        options.ProxyServer = QStringLiteral("127.0.0.1");
        options.HTTPPort = QString::number(m_server.Port());
        options.Retry = 0;
        SubmissionValues& values = m_run->Values();
        for (QString* field : {&values.Email, &values.WebSiteTitle, &values.Telephone, &values.Company,
                               &values.Address, &values.City, &values.State, &values.Zip, &values.Fax,
                               &values.UserName, &values.Password, &values.Keywords, &values.Description})
            *field = c.text;
        // The name is the one field that gets a second word, so its blank has to arrive as "%20".
        // The function above treats it separately for that reason.
        values.Name = c.text + QStringLiteral(" Test");
        for (const char* engine : {"Uni", "Ansi"}) {
            auto account = std::make_shared<CSubmitterLogInInfo>();
            account->SetEngine(QString::fromLatin1(engine));
            account->SetUserName(c.text);
            account->SetPassword(c.text);
            m_run->LogInInfo().Add(account, CommonProcs::EngineKey(QString::fromLatin1(engine)));
        }
        QMap<QString, QByteArray> received; // "host path" -> the query or body as it arrived
        m_server.SetProxyHandler([&](const LocalHttpServer::Request& request) {
            const QUrl url(QString::fromUtf8(request.target));
            if (url.host() != "uni.test" && url.host() != "ansi.test")
                return Answer(request);
            // Without a "?" indexOf gives -1 and the cut starts at 0, so for the log-in page the
            // whole address is stored.
            const QByteArray query = request.target.mid(request.target.indexOf('?') + 1);
            received.insert(url.host() + url.path(), url.path() == "/session" ? request.body : query);
            if (url.path() == "/login")
                return Response::Text("<html>Log in</html>", 200, "text/html");
            if (url.path() == "/session") {
                Response welcome = Response::Text("<html>Welcome</html>", 200, "text/html");
                welcome.headers.append({QByteArray("Set-Cookie"), QByteArray("sid=1; Path=/")});
                return welcome;
            }
            return Response::Text("<html>ok</html>", 200, "text/html");
        });
        m_prompt->QueueAnswer(PromptAnswer::No); // view the results
        ASSERT_TRUE(RunToEnd());
        EXPECT_EQ(received.value("uni.test/session"), "user=" + browser(c.text, 65001) + "&pass=" + browser(c.text, 65001));
        EXPECT_EQ(received.value("uni.test/s"), expectedFields(c.text, 65001));
        if (c.ansiTakesIt) {
            EXPECT_EQ(received.value("ansi.test/session"), "user=" + browser(c.text, 1252) + "&pass=" + browser(c.text, 1252));
            EXPECT_EQ(received.value("ansi.test/s"), expectedFields(c.text, 1252));
        } else {
            // Never "?" in place of what the code page lacks: nothing goes.
            EXPECT_FALSE(received.contains("ansi.test/session"));
            EXPECT_FALSE(received.contains("ansi.test/s"));
        }
        // None of the texts holds a question mark, so an encoded one could come only from a
        // conversion that replaced a character it could not hold.
        for (const QByteArray& bytes : received)
            EXPECT_FALSE(bytes.contains("%3F")) << bytes.toStdString();
    }
}

// A log-in goes as a browser sends the log-in page's form: in the charset the
// page declares, else the definition's CodePage, else UTF-8, byte for byte.
TEST_F(SubmitterRunTest, AGreekLogInGoesInTheCharsetItsLogInPageDeclares)
{
    const QString user = QStringLiteral("Γιώργος");
    const QString password = QStringLiteral("κωδικός-ελ");
    struct Case {
        const char* what;
        QByteArray declared; // by the log-in page; empty: nothing
        const char* codePage;
        int sentIn;
    };
    // The second case gives page and definition different code pages, and the page has to win. In
    // the third the page declares nothing, so the definition decides; in the last neither says
    // anything, and UTF-8 is used.
    const Case cases[] = {
        {"the page's charset", "windows-1253", "", 1253},
        {"the page's charset over the definition's", "windows-1253", "65001", 1253},
        {"the definition's code page", "", "1253", 1253},
        {"nothing: UTF-8", "", "", 65001},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& config = GlobalModule::SubmitterConfig();
        config.Set("EngineList@Opal400", "Alpha,Beta,Hellas");
        Set(config, "Hellas", "CodePage", QString::fromLatin1(c.codePage));
        Set(config, "Hellas", "RequiresLogin", "1");
        Set(config, "Hellas", "LogInPage", "http://hellas.test/login");
        Set(config, "Hellas", "LogInPattern", "http://hellas.test/session?user={@UserName}&pass={@Password}");
        Set(config, "Hellas", "LogInSuccess", "Welcome");
        Set(config, "Hellas", "HonorCookie", "0");
        Set(config, "Hellas", "Pattern159", "http://hellas.test/s?u={@PageURL}");
        Set(config, "Hellas", "SuccessString", "ok");
        // A page of its own for each case, as one sent to the engine today would be left out as a
        // duplicate.
        m_form.rows = {{QStringLiteral("g%1.htm").arg(++n), "Hellas"}};
        m_run = std::make_unique<SubmitterRun>(m_form, m_reports);
        auto& options = m_run->RunOptions();
        options.OutputPath = PathIn(QStringLiteral("Results"));
        options.UseProxy = true;
        options.ProxyServer = QStringLiteral("127.0.0.1");
        options.HTTPPort = QString::number(m_server.Port());
        options.Retry = 0;
        auto account = std::make_shared<CSubmitterLogInInfo>();
        account->SetEngine("Hellas");
        account->SetUserName(user);
        account->SetPassword(password);
        m_run->LogInInfo().Add(account, CommonProcs::EngineKey("Hellas"));
        QByteArray logIn;
        m_server.SetProxyHandler([&](const LocalHttpServer::Request& request) {
            const QUrl url(QString::fromUtf8(request.target));
            if (url.host() != "hellas.test")
                return Answer(request);
            if (url.path() == "/login") {
                const QByteArray meta = c.declared.isEmpty()
                                            ? QByteArray()
                                            : "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" +
                                                  c.declared + "\">";
                const QString words = QStringLiteral("Σύνδεση");
                // The text of the page is written in the code page expected for the log-in, so
                // that its bytes agree with what the page declares. A page whose bytes spoke for
                // something else would test another rule.
                return Response::Text("<html><head>" + meta + "</head><body>" +
                                          (c.sentIn == 65001 ? words.toUtf8() : TextCodec::Encode(words, c.sentIn)) +
                                          "</body></html>",
                                      200, "text/html");
            }
            if (url.path() == "/session") {
                logIn = request.body;
                return Response::Text("<html>Welcome</html>", 200, "text/html");
            }
            return Response::Text("<html>ok</html>", 200, "text/html");
        });
        m_prompt->QueueAnswer(PromptAnswer::No); // view the results
        ASSERT_TRUE(RunToEnd());
        const auto bytes = [&](const QString& text) {
            return (c.sentIn == 65001 ? text.toUtf8() : TextCodec::Encode(text, c.sentIn)).toPercentEncoding();
        };
        EXPECT_EQ(logIn, "user=" + bytes(user) + "&pass=" + bytes(password));
        EXPECT_EQ(CodeOf(1), 0) << "the log-in was accepted and the page sent";
    }
}

// A directory's request takes the mission's description and keywords whether
// or not an engine of the run asks for extended data. A request asking for a
// field the mission has no value for, or for a value its code page cannot
// hold, is not sent: the report says why in the refusal's own words, with no
// answer to link to.
TEST_F(SubmitterRunTest, ADirectoryReceivesTheDescriptionAndAFieldWithoutAValueRefusesThePage)
{
    auto& config = GlobalModule::SubmitterConfig();
    config.Set("EngineList@Opal400", "Alpha,Beta,Dir,Odd,Ansi");
    for (const char* engine : {"Dir", "Odd", "Ansi"}) {
        Set(config, engine, "HonorCookie", "0");
        Set(config, engine, "SuccessString", "ok");
    }
    Set(config, "Dir", "Pattern159", "http://dir.test/add?u={@PageURL}&desc={@Description}&kw={@Keywords}");
    // No value of the mission belongs to this placeholder, so the request cannot be completed.
    Set(config, "Odd", "Pattern159", "http://odd.test/add?u={@PageURL}&s={@Slogan}");
    Set(config, "Ansi", "CodePage", "1252");
    Set(config, "Ansi", "Pattern159", "http://ansi.test/add?u={@PageURL}&t={@WebSiteTitle}");
    SubmitReportsFormDouble reportsForm;
    reportsForm.domain = m_form.domain;
    reportsForm.resultsFolder = PathIn("Results");
    reportsForm.missionId = 7;
    reportsForm.settings.Templates.insert(12, 113);
    SubmitReports reports(reportsForm);
    const SubmitterRun::Options options = m_run->RunOptions();
    m_run = std::make_unique<SubmitterRun>(m_form, reports);
    m_run->RunOptions() = options;
    m_run->RunOptions().VerifyPageExists = false;
    m_run->Values().Description = QStringLiteral("Blue widgets");
    // Two lines in the mission, sent as one list: the engine has to receive "blue,red", with the
    // comma encoded as "%2C".
    m_run->Values().Keywords = QStringLiteral("blue\r\nred");
    m_run->Values().WebSiteTitle = QStringLiteral("Καλημέρα");
    m_form.rows = {{"a.htm", "Dir"}, {"a.htm", "Odd"}, {"a.htm", "Ansi"}};
    QStringList asked;
    m_server.SetProxyHandler([&](const LocalHttpServer::Request& request) {
        const QUrl url(QString::fromUtf8(request.target));
        // Notes every request, whatever its host. The comparison with a list of one entry thus
        // also shows that nothing at all was sent to the two refused engines, and that Dir was
        // asked once.
        asked << url.host() + QString::fromLatin1(request.target.mid(request.target.indexOf('?')));
        return Response::Text("<html>ok</html>", 200, "text/html");
    });
    m_prompt->QueueAnswer(PromptAnswer::No); // view the results
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(asked, QStringList{"dir.test?u=http%3A%2F%2Fsite.test%2Fa.htm&desc=Blue%20widgets&kw=blue%2Cred"});

    const QString report = ReadText(PathIn("Results/SR07.htm"));
    // Cuts the part of the report from the engine's cell to the end of that table row, so that a
    // text found in it belongs to this engine. A row that is missing gives an empty string, on
    // which the checks for the reasons fail.
    const auto failedRow = [&](const QString& engine) {
        const qsizetype at = report.indexOf("<td class=\"url\">http://site.test/a.htm</td><td>" + engine + "</td>");
        return at < 0 ? QString() : report.mid(at, report.indexOf("</tr>", at) - at);
    };
    const QString odd = failedRow("Odd");
    // The apostrophe may stand in the report as it is or as a character reference, and either is
    // accepted.
    EXPECT_TRUE(odd.contains("The engine&#39;s request asks for {@Slogan}, which this mission has no value for, so the "
                             "page was not sent.") ||
                odd.contains("The engine's request asks for {@Slogan}, which this mission has no value for"))
        << odd.toStdString();
    const QString ansi = failedRow("Ansi");
    EXPECT_TRUE(ansi.contains("The site&#39;s title ({@WebSiteTitle}) holds a character that the engine") ||
                ansi.contains("The site's title ({@WebSiteTitle}) holds a character that the engine"))
        << ansi.toStdString();
    for (const QString& row : {odd, ansi}) {
        EXPECT_FALSE(row.contains("No Reply")) << row.toStdString();
        EXPECT_FALSE(row.contains("saved answer")) << row.toStdString();
    }
}

// A page check asks for each page as a browser would: what is beyond ASCII in
// UTF-8, a blank and a bare "%" each %-encoded; every page found is submitted.
TEST_F(SubmitterRunTest, PageChecksAskForEachPageAsABrowserWritesItsAddress)
{
    m_form.rows = {{QStringLiteral("search.htm?q=ελ"), "Beta"}, {"100%.htm", "Beta"}, {"space name.htm", "Beta"},
                   {QStringLiteral("café.htm"), "Beta"}};
    QStringList checked;
    m_server.SetProxyHandler([&](const LocalHttpServer::Request& request) {
        const QUrl url(QString::fromUtf8(request.target));
        if (url.host() == "site.test") {
            // Skips the host, whose name has 9 characters, and keeps the rest of the target as it
            // came in. The comparison is made on the encoded bytes, because QUrl could change how
            // they are written.
            const QByteArray target = request.target.mid(request.target.indexOf("site.test") + 9);
            checked << QString::fromLatin1(target);
            // The pages exist only under these exact spellings. Any other one falls through to the
            // usual answer, a 404, and the row would end with code 1 instead of 0.
            if (target == "/search.htm?q=%CE%B5%CE%BB" || target == "/100%25.htm" || target == "/space%20name.htm" ||
                target == "/caf%C3%A9.htm")
                return Response::Text("<html>A page of the site</html>", 200, "text/html");
        }
        return Answer(request);
    });
    m_prompt->QueueAnswer(PromptAnswer::No); // view the results
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
    for (const char* target : {"/search.htm?q=%CE%B5%CE%BB", "/100%25.htm", "/space%20name.htm", "/caf%C3%A9.htm"})
        EXPECT_TRUE(checked.contains(QString::fromLatin1(target))) << target << " in " << checked.join(' ').toStdString();
    for (qint32 row = 1; row <= 4; ++row)
        EXPECT_EQ(CodeOf(row), 0) << row;
}

// A page whose check cannot be made (its server closes the connection) is
// submitted without verification, as a scheduled run must not ask; the log
// says which page went unchecked. A person is asked (12044) instead.
TEST_F(SubmitterRunTest, APageThatCannotBeCheckedIsToldAndSubmittedWithoutVerification)
{
    m_form.rows = {{"a.htm", "Beta"}, {"broken.htm", "Beta"}};
    m_server.SetProxyHandler([this](const LocalHttpServer::Request& request) {
        const QUrl url(QString::fromUtf8(request.target));
        if (url.host() == "site.test" && url.path() == "/broken.htm") {
            Response closed;
            closed.closeWithoutAnswer = true;
            return closed;
        }
        return Answer(request);
    });
    // Collects the messages of the first part. The writer and the unattended mode are both taken
    // back before the second part, in which boxes are expected again.
    auto log = std::make_shared<RunLogRows>();
    GlobalModule::SetUpdateLogWriter(log);
    GlobalModule::SetUnattendedRun(true);
    ASSERT_TRUE(RunToEnd());
    GlobalModule::SetUnattendedRun(false);
    GlobalModule::SetUpdateLogWriter(nullptr);
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
    QStringList messages;
    for (const QStringList& row : log->rows)
        messages << row.value(1);
    EXPECT_TRUE(messages.contains("The page http://site.test/broken.htm could not be fetched to verify that it exists, "
                                  "so it was submitted without verification."))
        << messages.join('\n').toStdString();
    EXPECT_EQ(CodeOf(1), 0);
    EXPECT_EQ(CodeOf(2), 0);

    // Watched by a person: asked, and No leaves the page out.
    m_run = std::make_unique<SubmitterRun>(m_form, m_reports);
    m_run->RunOptions().MissionID = 7;
    m_run->RunOptions().OutputPath = PathIn(QStringLiteral("Results"));
    m_run->RunOptions().VerifyPageExists = true;
    m_run->RunOptions().UseProxy = true;
    m_run->RunOptions().ProxyServer = QStringLiteral("127.0.0.1");
    m_run->RunOptions().HTTPPort = QString::number(m_server.Port());
    m_run->RunOptions().Retry = 0;
    m_run->Values().WebSiteTitle = QStringLiteral("My Site");
    // Not "a.htm" again, because that page was submitted to Beta in the first part and would now
    // be left out as already sent today.
    m_form.rows = {{"a2.htm", "Beta"}, {"broken.htm", "Gamma"}};
    m_server.SetProxyHandler([this](const LocalHttpServer::Request& request) {
        const QUrl url(QString::fromUtf8(request.target));
        if (url.host() == "site.test" && url.path() == "/broken.htm") {
            Response closed;
            closed.closeWithoutAnswer = true;
            return closed;
        }
        if (url.host() == "site.test" && url.path() == "/a2.htm")
            return Response::Text("<html>Page A2</html>", 200, "text/html");
        return Answer(request);
    });
    m_prompt->QueueAnswer(PromptAnswer::No); // submit it anyway without verification? No
    m_prompt->QueueAnswer(PromptAnswer::No); // view the results
    ASSERT_TRUE(RunToEnd());
    ASSERT_GE(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->Questions().first().title, "Can't Perform Page Verification");
    // The page was declined by the person and was not missing, but the report gives it the same
    // code 1 as a page that failed the check.
    EXPECT_EQ(CodeOf(2), 1) << "left out as not found";
}
