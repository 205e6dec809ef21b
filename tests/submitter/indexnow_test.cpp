// The submission definitions the program ships (data/submitter40.cfg): the
// IndexNow protocol through its shared endpoint and the engines that take it,
// run against a loopback peer that answers as the protocol says.

#include "submitter/submit_reports.h"
#include "submitter/submitter_run.h"

#include "net/download/download.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "platform/trace_log.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"
#include "tests/support/indexnow_peer.h"
#include "tests/support/smtp_peer.h"
#include "tests/support/zip_entries.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/recording_submit_reports.h"
#include "tests/support/submit_reports_form_double.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_child_process.h"

#include "submitter/resume_file.h"

#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

const QStringList ShippedEngines = {
    QStringLiteral("IndexNow"),          QStringLiteral("Bing (IndexNow)"),  QStringLiteral("Yandex (IndexNow)"),
    QStringLiteral("Naver (IndexNow)"),  QStringLiteral("Seznam (IndexNow)"), QStringLiteral("Yep (IndexNow)"),
};

// The run's reports, written by the program's own report writer.
class ReportsOfRun : public ISubmitReports {
public:
    explicit ReportsOfRun(SubmitReportsFormDouble& form) : m_reports(form) {}
    bool CreateSubmitReports(const QString& reportTitle, const QString& fileName, const CSubmitterRecords& records,
                             bool hideSerpcompass, const LoginResultCollection& loginResults) override
    {
        reportFile = fileName;
        lastRecords = &records;
        for (const auto& record : records)
            answers.insert(record->Engine() + QLatin1Char(' ') + record->Url(),
                           QString::number(record->ResultCode()) + QLatin1Char(' ') + record->Answer());
        return m_reports.CreateSubmitReports(reportTitle, fileName, records, hideSerpcompass, loginResults);
    }
    bool CreateSubmitMenu(const QString& fileName) override { return m_reports.CreateSubmitMenu(fileName); }
    void SendEmail(bool) override {}

    QString reportFile;
    const CSubmitterRecords* lastRecords = nullptr;
    // "engine url" -> "code words".
    QMap<QString, QString> answers;

private:
    SubmitReports m_reports;
};

class IndexNowTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        GlobalModule::ResetConfigStores();
        CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
        ASSERT_TRUE(m_peer.Start());
        // A fresh home takes the shipped definitions.
        AppIdentity::Instance().CopyMissingDataFiles();
        ASSERT_TRUE(GlobalModule::SubmitterConfig().Load(AppIdentity::Instance().UserDataFile("submitter40.cfg")));
        CDataStore& history = GlobalModule::SubmissionHistory();
        history.SetFileName(AppIdentity::Instance().SubmissionHistoryFile());
        history.Load(true);

        m_form.domain = QStringLiteral("https://site.test");
        m_form.fileName = PathIn(QStringLiteral("site.smis"));
        m_reportsForm.resultsFolder = PathIn(QStringLiteral("Results"));
        m_reportsForm.missionId = 7;
        m_reportsForm.domain = m_form.domain;
        m_reportsForm.settings.Templates.insert(12, 113);
        m_run = std::make_unique<SubmitterRun>(m_form, m_reports);
        auto& options = m_run->RunOptions();
        options.MissionID = 7;
        options.OutputPath = PathIn(QStringLiteral("Results"));
        options.UseProxy = true;
        options.ProxyServer = QStringLiteral("127.0.0.1");
        options.HTTPPort = QString::number(m_peer.Port());
        options.Retry = 0;
        options.Wait = 1;
        options.Timeout = 20;
        m_run->Download1().SetCaFile(IndexNowPeer::CertificateFile());
    }
    void TearDown() override
    {
        m_run.reset();
        m_peer.Stop();
        Prompt::SetBackend(nullptr);
        GlobalModule::ResetConfigStores();
        TempHomeTest::TearDown();
    }

    void Account(const QString& engine, const QString& key)
    {
        auto account = std::make_shared<CSubmitterLogInInfo>();
        account->SetEngine(engine);
        account->SetPassword(key);
        m_run->LogInInfo().Add(account, CommonProcs::EngineKey(engine));
    }

    bool RunToEnd()
    {
        QSignalSpy ended(m_run.get(), &SubmitterRun::RunEnded);
        m_prompt->QueueAnswer(PromptAnswer::No); // view the results
        m_run->mnuMissionStart_Click();
        return ended.count() > 0 || ended.wait(60000);
    }

    IndexNowPeer m_peer;
    std::shared_ptr<ScriptedPrompt> m_prompt;
    SubmitterFormDouble m_form;
    SubmitReportsFormDouble m_reportsForm;
    ReportsOfRun m_reports{m_reportsForm};
    std::unique_ptr<SubmitterRun> m_run;
};

} // namespace

TEST_F(IndexNowTest, AFreshHomeOffersTheShippedEnginesEachTakingTheUsersKey)
{
    EXPECT_EQ(GlobalModule::GetSubmitterEngineList().split(QLatin1Char(',')), ShippedEngines);
    for (const QString& engine : ShippedEngines) {
        const QString pack = CommonProcs::EngineKey(engine);
        const QString request =
            GlobalModule::SubmitterConfig().Get(pack + QStringLiteral("Pattern159"), QString()).toString();
        // One URL a GET, and the key is the user's log-in, never one of ours.
        EXPECT_TRUE(request.startsWith(QStringLiteral("https://"))) << engine.toStdString();
        EXPECT_TRUE(request.endsWith(QStringLiteral("/indexnow?url={@PageURL}&key={@LogInPassword}"))) << engine.toStdString();
        EXPECT_EQ(GlobalModule::SubmitterConfig().Get(pack + QStringLiteral("RequiresLogin"), QString()).toString(),
                  QStringLiteral("1"))
            << engine.toStdString();
    }
}

TEST_F(IndexNowTest, ARunSendsOneGetForEachUrlAndTheReportWordsEveryAnswer)
{
    // Each engine's key meets another answer of the protocol.
    const QString good = QStringLiteral("5f0c2a7e91b34d6a");
    m_peer.SetKeyFile(QStringLiteral("https://site.test/") + good + QStringLiteral(".txt"), good.toUtf8());
    const QString pending = QStringLiteral("pending-key-0001");
    m_peer.SetKeyFile(QStringLiteral("https://site.test/") + pending + QStringLiteral(".txt"), pending.toUtf8());
    m_peer.SetKeyPending(pending);
    const QString limited = QStringLiteral("limited-key-0002");
    m_peer.SetKeyFile(QStringLiteral("https://site.test/") + limited + QStringLiteral(".txt"), limited.toUtf8());
    m_peer.SetRequestLimit(limited, 1);
    Account(QStringLiteral("IndexNow"), good);
    Account(QStringLiteral("Bing (IndexNow)"), pending);
    Account(QStringLiteral("Yandex (IndexNow)"), QStringLiteral("no-key-file-0003"));
    Account(QStringLiteral("Naver (IndexNow)"), QStringLiteral("short"));
    Account(QStringLiteral("Seznam (IndexNow)"), limited);
    Account(QStringLiteral("Yep (IndexNow)"), QString());
    m_form.rows = {{"a.htm", "IndexNow"},          {"café.htm", "IndexNow"},      {"a.htm", "Bing (IndexNow)"},  {"a.htm", "Yandex (IndexNow)"},
                   {"a.htm", "Naver (IndexNow)"},  {"a.htm", "Seznam (IndexNow)"}, {"b.htm", "Seznam (IndexNow)"},
                   {"a.htm", "Yep (IndexNow)"}};
    m_run->RunOptions().SimulSubmissions = 1;
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(m_prompt->UnexpectedCount(), 0);

    // The requests as the engines received them: one GET a URL, to each engine's own host.
    QStringList received;
    QList<int> seznamStatuses;
    for (const IndexNowPeer::Received& request : m_peer.Requests()) {
        received << QString::fromLatin1(request.method) + QLatin1Char(' ') + request.host +
                        QString::fromLatin1(request.target);
        if (request.host == QLatin1String("search.seznam.cz"))
            seznamStatuses << request.status;
        else
            received.last() += QLatin1Char(' ') + QString::number(request.status);
    }
    received.sort();
    EXPECT_EQ(received, (QStringList{
                            "GET api.indexnow.org/indexnow?url=https%3A%2F%2Fsite.test%2Fa.htm&key=5f0c2a7e91b34d6a 200",
                            // UTF-8, the engine's code page.
                            "GET api.indexnow.org/indexnow?url=https%3A%2F%2Fsite.test%2Fcaf%C3%A9.htm&key=5f0c2a7e91b34d6a 200",
                            "GET indexnow.yep.com/indexnow?url=https%3A%2F%2Fsite.test%2Fa.htm&key= 400",
                            "GET search.seznam.cz/indexnow?url=https%3A%2F%2Fsite.test%2Fa.htm&key=limited-key-0002",
                            "GET search.seznam.cz/indexnow?url=https%3A%2F%2Fsite.test%2Fb.htm&key=limited-key-0002",
                            "GET searchadvisor.naver.com/indexnow?url=https%3A%2F%2Fsite.test%2Fa.htm&key=short 422",
                            "GET www.bing.com/indexnow?url=https%3A%2F%2Fsite.test%2Fa.htm&key=pending-key-0001 202",
                            "GET yandex.com/indexnow?url=https%3A%2F%2Fsite.test%2Fa.htm&key=no-key-file-0003 403",
                        }));
    // The second request of a key past the engine's limit.
    std::sort(seznamStatuses.begin(), seznamStatuses.end());
    EXPECT_EQ(seznamStatuses, (QList<int>{200, 429}));

    // Each answer as the run judged it and words it.
    const QString a = QStringLiteral(" https://site.test/a.htm");
    EXPECT_EQ(m_reports.answers.value("IndexNow" + a), "0 200: the URL was received.");
    EXPECT_EQ(m_reports.answers.value("IndexNow https://site.test/café.htm"), "0 200: the URL was received.");
    EXPECT_EQ(m_reports.answers.value("Bing (IndexNow)" + a),
              "0 202: the URL was received; the engine has yet to check your key file at "
              "https://site.test/pending-key-0001.txt");
    EXPECT_EQ(m_reports.answers.value("Yandex (IndexNow)" + a),
              "5 403: the key file was not found at https://site.test/no-key-file-0003.txt");
    EXPECT_EQ(m_reports.answers.value("Naver (IndexNow)" + a),
              "5 422: the URL is not of the host the key belongs to, or the key is not 8 to 128 letters, digits and "
              "dashes.");
    EXPECT_EQ(m_reports.answers.value("Yep (IndexNow)" + a),
              "5 400: the engine could not read the request (bad request).");
    QStringList seznam = {m_reports.answers.value("Seznam (IndexNow)" + a),
                          m_reports.answers.value("Seznam (IndexNow) https://site.test/b.htm")};
    seznam.sort();
    EXPECT_EQ(seznam, (QStringList{"0 200: the URL was received.",
                                   "5 429: too many requests; the engine takes them for spam. Send fewer, and later."}));

    // The report the user opens says the same, each under its engine.
    QFile report(m_reports.reportFile);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(report.readAll());
    for (const QString& words : m_reports.answers)
        EXPECT_TRUE(page.contains(words.mid(2))) << words.toStdString();
    // Under "Successful submissions" each engine's heading holds its own rows.
    const qsizetype indexNow = page.indexOf("<h3>IndexNow</h3>");
    const qsizetype indexNowRow = page.indexOf("site.test/café.htm</td><td>IndexNow</td>");
    const qsizetype bing = page.indexOf("<h3>Bing (IndexNow)</h3>");
    const qsizetype bingRow = page.indexOf("site.test/a.htm</td><td>Bing (IndexNow)</td>");
    const qsizetype seznamHeading = page.indexOf("<h3>Seznam (IndexNow)</h3>");
    EXPECT_TRUE(indexNow >= 0 && indexNow < indexNowRow && indexNowRow < bing && bing < bingRow && bingRow < seznamHeading)
        << page.toStdString();
    // The accepted ones count as submitted in the history; the others do not.
    EXPECT_FALSE(GlobalModule::SubmissionHistory().GetValue("IndexNow", "https://site.test/a.htm").isEmpty());
    EXPECT_TRUE(GlobalModule::SubmissionHistory().GetValue("Yandex (IndexNow)", "https://site.test/a.htm").isEmpty());
}

TEST_F(IndexNowTest, WithoutAKeyTheEngineIsNotAskedAndTheReportSaysWhy)
{
    m_form.rows = {{"a.htm", "IndexNow"}};
    ASSERT_TRUE(RunToEnd());
    EXPECT_TRUE(m_peer.Requests().isEmpty());
    EXPECT_TRUE(m_reports.answers.value("IndexNow https://site.test/a.htm").startsWith("7"));
    QFile report(m_reports.reportFile);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(report.readAll()).contains("You have not entered your key for IndexNow"));
}

// A page address as a person types it, with characters a URL must carry
// encoded: the engine receives a valid URL (it answers 422 to one with a
// blank), and the report and the history keep the address as typed.
TEST_F(IndexNowTest, APageAddressGoesToTheEngineAsAValidUrl)
{
    const QString key = QStringLiteral("5f0c2a7e91b34d6a");
    m_peer.SetKeyFile(QStringLiteral("https://site.test/") + key + QStringLiteral(".txt"), key.toUtf8());
    Account(QStringLiteral("IndexNow"), key);
    // page -> the url parameter the engine decodes.
    const QList<std::pair<QString, QString>> pages = {
        {"my page.htm", "https://site.test/my%20page.htm"},
        {"50% off.htm", "https://site.test/50%25%20off.htm"},
        {"a%20b.htm", "https://site.test/a%20b.htm"}, // an escape stays one
        {"say \"hi\" {now}|x.htm", "https://site.test/say%20%22hi%22%20%7Bnow%7D%7Cx.htm"},
        {"find.php?q=two words", "https://site.test/find.php?q=two%20words"},
        {"café menu.htm", "https://site.test/café%20menu.htm"}, // UTF-8, as every address
    };
    for (const auto& [page, url] : pages)
        m_form.rows.append({page, QStringLiteral("IndexNow")});
    m_run->RunOptions().SimulSubmissions = 1;
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(m_prompt->UnexpectedCount(), 0);

    QMap<QString, int> received;
    for (const IndexNowPeer::Received& request : m_peer.Requests())
        received.insert(request.url, request.status);
    QMap<QString, int> expected;
    for (const auto& [page, url] : pages)
        expected.insert(url, 200);
    EXPECT_EQ(received, expected);
    // On the wire the URL's %20 is itself encoded as the parameter's value.
    QByteArrayList targets;
    for (const IndexNowPeer::Received& request : m_peer.Requests())
        targets << request.target;
    EXPECT_TRUE(targets.contains("/indexnow?url=https%3A%2F%2Fsite.test%2Fmy%2520page.htm&key=" + key.toLatin1()))
        << targets.join(' ').constData();
    for (const auto& [page, url] : pages) {
        const QString typed = QStringLiteral("https://site.test/") + page;
        EXPECT_EQ(m_reports.answers.value(QStringLiteral("IndexNow ") + typed), "0 200: the URL was received.")
            << typed.toStdString();
        EXPECT_FALSE(GlobalModule::SubmissionHistory().GetValue("IndexNow", typed).isEmpty()) << typed.toStdString();
    }
}

// An engine that takes its account with each submission, in the address, and
// an IndexNow engine that takes its key there: neither secret is written into
// a saved answer page, a report, the mailed archive or a log.
TEST_F(IndexNowTest, NoSecretOfTheSubmissionAddressIsWrittenIntoTheResultsTheMailOrTheLogs)
{
    const QString key = QStringLiteral("9d41c0ffee5b7a3e");
    const QString password = QStringLiteral("Acc0unt-pw-7731");
    m_peer.SetKeyFile(QStringLiteral("https://site.test/") + key + QStringLiteral(".txt"), key.toUtf8());
    // The account engine answers every submission with a page of its own.
    QStringList accountTargets;
    m_peer.SetOtherHandler([&accountTargets](const LocalHttpServer::Request& request) {
        accountTargets << QString::fromLatin1(request.target);
        return LocalHttpServer::Response::Text("<html><head><title>Thanks</title></head><body>Added.</body></html>",
                                               200, "text/html");
    });
    ConfigStore& config = GlobalModule::SubmitterConfig();
    for (const QString& name : config.Names()) {
        if (name.startsWith(QLatin1String("IndexNow")))
            config.Set(QStringLiteral("AcctSubmit") + name.mid(8), config.Get(name));
    }
    config.Set(QStringLiteral("AcctSubmitPattern159"),
               QStringLiteral("http://accounts.test/add?url={@PageURL}&user={@LogInUserName}&p={@LogInPassword}"));
    config.Set(QStringLiteral("AcctSubmitLogInKeyOnly"), QStringLiteral("0"));
    config.Set(QStringLiteral("EngineList@Opal400"),
               config.Get(QStringLiteral("EngineList@Opal400")).toString() + QStringLiteral(",Acct Submit"));
    Account(QStringLiteral("IndexNow"), key);
    Account(QStringLiteral("Acct Submit"), password);
    m_run->LogInInfo().Item(CommonProcs::EngineKey(QStringLiteral("Acct Submit")))->SetUserName(QStringLiteral("owner"));
    m_form.rows = {{"a.htm", "IndexNow"}, {"a.htm", "Acct Submit"}, {"b.htm", "Acct Submit"}};
    m_run->RunOptions().SimulSubmissions = 1;
    // Everything traced, into the log file of the program.
    const TraceLog::Settings oldTrace = TraceLog::Instance().CurrentSettings();
    TraceLog::Settings trace = oldTrace;
    trace.writeToDisk = 2;
    trace.logFile = PathIn(QStringLiteral("trace.log"));
    TraceLog::Instance().Configure(trace);

    ASSERT_TRUE(RunToEnd());
    // Both engines were asked with their secrets, as they require.
    QStringList targets;
    for (const IndexNowPeer::Received& request : m_peer.Requests())
        targets << QString::fromLatin1(request.target);
    EXPECT_TRUE(targets.join(QLatin1Char(' ')).contains(QStringLiteral("key=") + key));
    EXPECT_TRUE(accountTargets.join(QLatin1Char(' ')).contains(QStringLiteral("p=") + password))
        << accountTargets.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(m_reports.answers.value(QStringLiteral("Acct Submit https://site.test/a.htm")),
              QStringLiteral("0 200: the URL was received."));

    // The report mailed, zipped with the saved answer pages.
    SmtpPeer smtp;
    ASSERT_TRUE(smtp.Start({}));
    m_reportsForm.values.SMTPfrom = QStringLiteral("reports@example.com");
    m_reportsForm.values.SMTPRecipients = QStringLiteral("owner@example.com");
    m_reportsForm.values.SMTPsubject = QStringLiteral("Submissions");
    m_reportsForm.values.SMTPtemplate = WriteFile(QStringLiteral("body.txt"), "Results attached.");
    m_reportsForm.values.SMTPserver = QStringLiteral("localhost");
    m_reportsForm.values.SMTPsecurity = QStringLiteral("none");
    m_reportsForm.values.SMTPport = smtp.Port();
    m_reportsForm.zip = true;
    m_reportsForm.includeResults = true;
    m_reportsForm.records = m_reports.lastRecords;
    SubmitReports mail(m_reportsForm);
    mail.SendEmail(false);
    TraceLog::Instance().Configure(oldTrace);
    ASSERT_EQ(smtp.MessageCount(), 1);

    // grep: no file of the home (results, saved pages, archives opened, logs) and not the mail holds either secret.
    int pages = 0;
    QStringList holding;
    const auto look = [&](const QString& where, const QByteArray& bytes) {
        for (const QString& secret : {key, password}) {
            if (bytes.contains(secret.toUtf8()) || bytes.contains(QUrl::toPercentEncoding(secret)))
                holding << where + QStringLiteral(": ") + secret;
        }
    };
    for (QDirIterator it(Home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        // What the program keeps the secrets in, enciphered: the user configuration.
        if (it.fileName() == QLatin1String("scuser40.cfg"))
            continue;
        const QByteArray bytes = ReadFile(path);
        look(path, bytes);
        if (path.endsWith(QLatin1String(".zip"))) {
            for (const auto& [name, entry] : ZipEntries(bytes)) {
                look(path + QLatin1Char('/') + name, entry);
                pages += name.startsWith(QLatin1String("SR")) && name.contains(QLatin1Char('_'));
            }
        }
    }
    look(QStringLiteral("the mail"), smtp.RawMessage(1));
    EXPECT_TRUE(holding.isEmpty()) << holding.join(QLatin1Char('\n')).toStdString();
    // The saved answer pages were there, and still resolve their links against the engine's address.
    EXPECT_GE(pages, 2);
    bool based = false;
    for (QDirIterator it(PathIn(QStringLiteral("Results")), {QStringLiteral("SR*_*.htm")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QByteArray page = ReadFile(it.next());
        based = based || page.contains("<BASE HREF=\"http://accounts.test/add\">");
    }
    EXPECT_TRUE(based);
}

namespace {

const char* const KilledIndexNowChild = "RW_INDEXNOW_KILLED_CHILD";
const QString RunKey = QStringLiteral("5f0c2a7e91b34d6a");

// 200 pages whose names hold Greek, Chinese and accented Latin letters, none
// of them all in Windows-1252.
QList<SubmitterFormDouble::Row> ManyScriptPages()
{
    const QStringList names = {QStringLiteral(u"é漢"), QStringLiteral(u"ελληνικά"), QStringLiteral(u"café-日本"),
                               QStringLiteral(u"Ωμέγα-é")};
    QList<SubmitterFormDouble::Row> rows;
    for (int i = 1; i <= 200; ++i)
        rows.append({QStringLiteral("p%1-%2.htm").arg(i, 3, 10, QLatin1Char('0')).arg(names[i % names.size()]),
                     QStringLiteral("IndexNow")});
    return rows;
}

} // namespace

// kill -9 after 50 of 200 answers, each page's address holding a character
// outside Windows-1252: the next start sends each of the other 150 pages
// once, and its report holds the 200, each with the engine's answer.
TEST_F(IndexNowTest, ARunOfManyScriptsKilledAndResumedSendsEveryPageOnceAndWordsEveryRow)
{
    if (qEnvironmentVariableIsSet(KilledIndexNowChild))
        GTEST_SKIP();
    const QString historyFile = AppIdentity::Instance().SubmissionHistoryFile();
    TestChildProcess child({{QString::fromLatin1(KilledIndexNowChild),
                             historyFile + QLatin1Char('\n') + m_form.fileName + QLatin1Char('\n') + PathIn("Results")}},
                           QStringLiteral("IndexNowTest.KilledChild"), TestChildProcess::AtEnd::Kill);
    ASSERT_TRUE(child.WaitFor("answered 50\n")) << child.Output().toStdString();
    ASSERT_TRUE(child.Kill());
    QStringList sentBefore;
    for (const QString& line : child.Output().split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("sent ")))
            sentBefore << QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(5).toLatin1()));
    ASSERT_EQ(sentBefore.size(), 50) << child.Output().toStdString();
    ResumeFile::Content left;
    ASSERT_TRUE(ResumeFile::Read(PathIn("site._smi"), left));
    ASSERT_TRUE(left.CutShort);
    ASSERT_EQ(left.Records.size(), 50);

    m_peer.SetKeyFile(QStringLiteral("https://site.test/") + RunKey + QStringLiteral(".txt"), RunKey.toUtf8());
    Account(QStringLiteral("IndexNow"), RunKey);
    m_form.rows = ManyScriptPages();
    m_prompt->QueueAnswer(PromptAnswer::Yes); // take the earlier results
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(m_prompt->UnexpectedCount(), 0);

    QStringList sentAfter;
    for (const IndexNowPeer::Received& request : m_peer.Requests())
        sentAfter << request.url;
    EXPECT_EQ(sentAfter.size(), 150);
    const QSet<QString> before(sentBefore.begin(), sentBefore.end());
    for (const QString& url : sentAfter)
        EXPECT_FALSE(before.contains(url)) << "sent twice: " << url.toStdString();
    QSet<QString> every = before;
    every.unite(QSet<QString>(sentAfter.begin(), sentAfter.end()));
    EXPECT_EQ(every.size(), 200);

    EXPECT_EQ(m_reports.answers.size(), 200);
    for (const auto& row : ManyScriptPages()) {
        const QString url = QStringLiteral("https://site.test/") + row.page;
        EXPECT_TRUE(every.contains(url)) << url.toStdString();
        EXPECT_EQ(m_reports.answers.value(QStringLiteral("IndexNow ") + url), "0 200: the URL was received.")
            << url.toStdString();
    }
    for (const auto& row : m_form.rows)
        EXPECT_FALSE(row.ticked) << row.page.toStdString();
    // The day's count of the engine holds each page once.
    CDataStore history;
    history.SetFileName(historyFile);
    ASSERT_TRUE(history.Load(true));
    EXPECT_EQ(SubmissionCounts::ParseHistoryCount(history.GetValue("Domains:IndexNow", m_form.domain)), 200);
}

TEST_F(IndexNowTest, KilledChild)
{
    if (!qEnvironmentVariableIsSet(KilledIndexNowChild))
        GTEST_SKIP();
    const QStringList paths = qEnvironmentVariable(KilledIndexNowChild).split(QLatin1Char('\n'));
    ASSERT_EQ(paths.size(), 3);
    CDataStore& history = GlobalModule::SubmissionHistory();
    history.Clear();
    history.SetFileName(paths[0]);
    history.Load(true);
    m_form.fileName = paths[1];
    m_run->RunOptions().OutputPath = paths[2];
    m_run->RunOptions().SimulSubmissions = 1;
    m_peer.SetKeyFile(QStringLiteral("https://site.test/") + RunKey + QStringLiteral(".txt"), RunKey.toUtf8());
    Account(QStringLiteral("IndexNow"), RunKey);
    m_form.rows = ManyScriptPages();
    int answered = 0;
    QObject::connect(&m_run->Download1(), &Download::DownloadComplete, m_run.get(), [&](const auto&, bool) {
        if (++answered < 50)
            return;
        // Everything the engine received, then the kill comes while the run
        // stands still after its 50th answer.
        for (const IndexNowPeer::Received& request : m_peer.Requests())
            std::printf("sent %s\n", request.url.toUtf8().toPercentEncoding("/:").constData());
        std::printf("answered %d\n", answered);
        std::fflush(stdout);
        std::getchar();
        std::abort();
    });
    RunToEnd();
}
