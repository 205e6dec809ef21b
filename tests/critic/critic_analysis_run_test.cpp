// Whole analysis runs against the page-analysis site of the local
// search-engine server: the user's page, comparison pages and top pages
// downloaded, scanned into the documents and handed to a recording report.
#include "core/data_store.h"
#include "core/status_line.h"
#include "critic/analysis_flags.h"
#include "critic/analyzer_info.h"
#include "critic/critic_analyzer.h"
#include "critic/critic_area_types.h"
#include "critic/critic_comparison_page.h"
#include "critic/critic_comparison_pages.h"
#include "critic/critic_document.h"
#include "critic/critic_documents.h"
#include "critic/mod_analyzer.h"
#include "critic/page_download.h"
#include "net/connection/proxy_settings.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "reports/top_pages_list.h"
#include "services/global_stores.h"
#include "tests/support/fake_report_settings.h"
#include "tests/support/local_search_engine.h"
#include "tests/support/recording_critic_report.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_verify_compare_pages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

struct RunStatus {
    QString text;
    double gauge = 0;
    double max = 0;
};

class RunStatusRecorder : public GlobalModule::StatusLineWriter {
public:
    void SetStatus(const QString& text, double gauge, double max, bool, bool) override
    {
        // Recorded before the cancel test below, so the line that triggers a Stop is itself among
        // those shown.
        shown.append({text, gauge, max});
        // A person pressing Stop while this text shows.
        if (!cancelOn.isEmpty() && text.startsWith(cancelOn))
            AnalysisFlags::Instance().g_bCancelAnalysis = true;
    }
    // The gauge values of the run's own "Analyzing..." lines.
    QList<double> AnalyzingGauges(double max) const
    {
        // The maximum tells the run's own lines from others that begin with the same word but
        // count on another scale. Both sides are small whole numbers, so comparing doubles for
        // equality is exact.
        QList<double> gauges;
        for (const RunStatus& s : shown) {
            if (s.text.startsWith(QLatin1String("Analyzing...")) && s.max == max)
                gauges << s.gauge;
        }
        return gauges;
    }
    QList<RunStatus> shown;
    // The start of the status text at which to cancel. Empty means never, and has to be tested
    // for, since every text starts with an empty string.
    QString cancelOn;
};

const QString kRunMain = QStringLiteral("http://my.pages.test/page.html");
// The place holder takes the domain whose links are counted, which is why the request's own domain
// has to be back in place after the counting.
const QString kRunLinks = QStringLiteral("http://links.pages.test/links?site={DOMAINNAME}");

// Gives each test a running server, a default request and recorders for status and reports. The
// server acts as the HTTP proxy, so the invented .test hosts are answered locally without any name
// lookup.
class AnalysisRunTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        // The resets come before anything is installed or stored below, so that a test neither
        // inherits values from an earlier one nor loses its own.
        AnalysisFlags::Reset();
        GlobalModule::ResetGlobalState();
        // Time stands still unless a test moves it, so the age of a stored page depends only on
        // the file time that a test gives it.
        m_clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
        Clock::SetInstance(m_clock);
        m_status = std::make_shared<RunStatusRecorder>();
        GlobalModule::SetStatusLineWriter(m_status);
        ASSERT_TRUE(m_engine.Start());
        // Has to follow Start, because the port belongs to the running server.
        ASSERT_TRUE(ProxySettings::Save(m_engine.ProxyServer(), m_engine.ProxyPort(), QStringLiteral("HTTP"), {}, {}));
        // Phrases separated by bars. A page containing one of them counts as not found even though
        // the server answered it normally, which is what the soft.pages.test addresses are for.
        GlobalModule::CriticKBConfig().Set(QStringLiteral("NotFoundMsgs"),
                                           QStringLiteral("We could not find that page|Sorry, the page cannot be found|"));
        // The link count is read from the page at this address, as the number between the start
        // and end marks set below.
        EngineValue(QStringLiteral("PopularityLink"), kRunLinks);
        EngineValue(QStringLiteral("PopularityCountStart"), QStringLiteral("of about <b>"));
        EngineValue(QStringLiteral("PopularityCountEnd"), QStringLiteral("</b>"));
        // "garden tools" is a phrase of two words, not exact.
        GlobalModule::EngineKBPt().AddRecord(QStringLiteral("Alpha Search"));
        // The call names no engine, so it works on the record that AddRecord has just made.
        GlobalModule::EngineKBPt().SetRecordValue(QStringLiteral("PopularityLinksFound"), QStringLiteral("250"));
        // The two link-counted top pages live beside the site.
        for (const QString& url : {QStringLiteral("http://site1.test/page.html"), QStringLiteral("http://site2.test/")}) {
            m_engine.Answer(url, [](const LocalHttpServer::Request&) {
                return LocalHttpServer::Response::Text(LocalSearchEngine::TopSiteLivePage(7), 200, "text/html");
            });
        }

        FillRequest(m_info);
    }
    void TearDown() override
    {
        // The globals let go of this test's recorder and clock first; the base class comes last,
        // since it was set up first.
        GlobalModule::SetStatusLineWriter(nullptr);
        Clock::SetInstance(nullptr);
        GlobalModule::ResetGlobalState();
        AnalysisFlags::Reset();
        m_engine.Stop();
        ScriptedDialogsTest::TearDown();
    }
    static void EngineValue(const QString& name, const QString& value)
    {
        // The key is built from the engine's name, so it must be the same name that FillRequest
        // puts into the request, or the run would not find these values.
        GlobalModule::EngineConfig().Set(CommonProcs::EngineKey(QStringLiteral("Alpha Search")) + name, value);
    }
    void WriteTopPages(const QStringList& urls)
    {
        // The path comes from m_info even when the caller fills another request. That works
        // because FillRequest gives every request the same engine and keywords; a test that
        // changes either must change m_info too.
        const QString path = ModAnalyzer::TopPagesListPath(m_info.Page_SearchEngine, m_info.Page_SearchKeywords);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QByteArray bytes;
        // One page to a line, five fields parted by bars and ended by CR LF: the address twice, 0,
        // an empty field and the title.
        for (const QString& url : urls)
            bytes += (url + u'|' + url + QStringLiteral("|0||Garden Tools")).toUtf8() + "\r\n";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void FillRequest(CAnalyzerInfo& info, const QString& main = kRunMain)
    {
        info.Page_URLIn = main;
        info.Page_DomainName = QStringLiteral("my.pages.test");
        info.Page_SearchEngine = QStringLiteral("Alpha Search");
        info.Page_SearchKeywords = QStringLiteral("garden tools");
        // The request holds only a pointer, and the report is expected to receive this very
        // object, so the settings must live as long as the run.
        info.ReportSettings = &m_settings;
    }
    // Two comparison pages and three top pages, the first being the user's page.
    void AddTwoAndThree(CAnalyzerInfo& info,
                        const QString& secondComparison = QStringLiteral("http://soft.pages.test/gone.html"))
    {
        info.ComparisonPages.Add({}, QStringLiteral("http://compare.pages.test/page.html"));
        info.ComparisonPages.Add({}, secondComparison);
        // Matches the three lines written next. One of them is the user's page, so only two are
        // left to analyse.
        info.TopXXCount = 3;
        WriteTopPages({kRunMain, QStringLiteral("http://site1.test/page.html"), QStringLiteral("http://site2.test/")});
    }

    std::shared_ptr<ManualClock> m_clock;
    std::shared_ptr<RunStatusRecorder> m_status;
    LocalSearchEngine m_engine;
    FakeReportSettings m_settings;
    CAnalyzerInfo m_info;
    // It is never passed to an analyzer: being alive is enough for it to catch the reports.
    // OnCreate plays the writing of the report, and its result tells the run whether that
    // succeeded. Reports grows with each run, so tests with several runs empty it in between.
    RecordingCriticReports m_reports;
};

TEST_F(AnalysisRunTest, PagesAreAnalysedInTurnAndHandedToTheReport)
{
    AddTwoAndThree(m_info);
    // Filled inside OnCreate, at the moment the report would be written, so it shows the documents
    // as the report finds them and not as they are after the run.
    struct Seen {
        QList<qint32> types;
        QStringList urls;
        bool mainHasWords = false;
        bool mainHasTitleTotals = false;
    } seen;
    m_reports.OnCreate = [&seen](RecordedCriticReport& report) {
        for (CCriticDocument* doc : report.docProps->Enumerate()) {
            seen.types << doc->DocumentType();
            seen.urls << doc->Url;
        }
        CCriticDocument& main = report.docProps->MainDocument();
        seen.mainHasWords = main.FullMatchCount() > 0;
        // The area and the totals flag are joined into one key, so this asks for the title's
        // totals and not for the title alone.
        seen.mainHasTitleTotals = main.Areas().ItemExists(CriticArea::Title | CriticArea::PromTotals);
        QFile file(report.fileName);
        // True only when all six bytes of "report" were written; the run then answers with this
        // file's name.
        return file.open(QIODevice::WriteOnly) && file.write("report") == 6;
    };

    CCriticAnalyzer analyzer;
    const QString answer = analyzer.Analyze(m_info, {});

    ASSERT_EQ(m_reports.Reports.size(), 1);
    const RecordedCriticReport& report = *m_reports.Reports.at(0);
    EXPECT_EQ(answer, report.fileName);
    // The name is put together from the request: my.pages.test loses its dots and becomes the
    // folder mypagestest, page.html gives page, and the blanks in the keywords and the engine name
    // become underscores.
    EXPECT_TRUE(answer.endsWith(QStringLiteral("/RodeZaraziResults/mypagestest/page-garden_tools-Alpha_Search.htm")))
        << answer.toStdString();
    EXPECT_TRUE(QFileInfo::exists(answer));
    // The lists are compared whole, so a property that is missing, added or out of order fails
    // here.
    EXPECT_EQ(RecordingCriticReports::PropertyNames(report),
              QStringList({"FileName", "Parent", "CommonInfo", "info", "DocProps", "CriticStatistics",
                           "TopXLinkPopAvg", "TopXPages", "InvalidMainFile", "InvalidCompareFile",
                           "ReportSettings"}));
    EXPECT_EQ(report.parent, &analyzer);
    EXPECT_EQ(report.info, &m_info);
    EXPECT_EQ(report.criticStatistics, &GlobalModule::EngineKBPt());
    // The engine's record must be found for the report, which receives the same store as its
    // statistics.
    EXPECT_FALSE(GlobalModule::EngineKBPt().BadRecord());
    EXPECT_EQ(report.reportSettings, &m_settings);
    EXPECT_FALSE(report.invalidMainFile);
    // The second comparison page says it found nothing.
    EXPECT_TRUE(report.invalidCompareFile);
    EXPECT_EQ(m_info.ComparisonPages.Item(1)->Reason(), CCriticComparisonPage::PageNotFound);
    // 300 and 501 links, the halves to even.
    EXPECT_EQ(report.topXLinkPopAvg, 400);
    EXPECT_EQ(report.topXPages, &analyzer.TopPages());

    // The user's own page among the top pages is not analysed again; the
    // top pages' average follows them.
    EXPECT_EQ(seen.types, (QList<qint32>{0, 1, 2, 2, 34}));
    // The main page and the average carry no address, hence the empty first and last entries. The
    // second comparison page is absent because it was found invalid.
    EXPECT_EQ(seen.urls, (QStringList{QString(), QStringLiteral("http://compare.pages.test/page.html"),
                                      QStringLiteral("http://site1.test/page.html"), QStringLiteral("http://site2.test/"),
                                      QString()}));
    EXPECT_TRUE(seen.mainHasWords);
    EXPECT_TRUE(seen.mainHasTitleTotals);
    // The first entry is the user's own page and was not downloaded as a top page, so it has no
    // file; the second was and has one.
    EXPECT_TRUE(analyzer.TopPages().Item(0)->FilePath.isEmpty());
    EXPECT_FALSE(analyzer.TopPages().Item(1)->FilePath.isEmpty());
    // Asked for once, although the address stands both in the request and in the list of top
    // pages.
    EXPECT_EQ(m_engine.CountTo(kRunMain), 1);
    EXPECT_FALSE(m_info.Page_FilePath_Name.isEmpty());
    EXPECT_EQ(m_info.Page_DomainName, QStringLiteral("my.pages.test")); // restored after the link counts

    // Main page 1, comparison pages 2 and 3 (each again after its download),
    // the two analysed top pages 4 and 5, of C + N + 1 = 6.
    EXPECT_EQ(m_status->AnalyzingGauges(6), (QList<double>{1, 2, 2, 3, 3, 4, 4, 5, 5}));
    // Guards the size - 2 below.
    ASSERT_GE(m_status->shown.size(), 2);
    EXPECT_EQ(m_status->shown.at(m_status->shown.size() - 2).text, QStringLiteral("Creating Report..."));
    EXPECT_EQ(m_status->shown.last().text, QString());
}

TEST_F(AnalysisRunTest, WhatTheReportIsToldAndWhatTheRunAnswers)
{
    struct Case {
        const char* name;
        QString main;
        QString firstComparison;
        bool created;
        bool invalidMain;
        bool invalidCompare;
        bool secondFetched;
    };
    const QString good = QStringLiteral("http://compare.pages.test/page.html");
    const QString gone = QStringLiteral("http://soft.pages.test/gone.html");
    const QList<Case> cases{
        // An invalid main page goes straight to the report.
        {"a page that says it found none", QStringLiteral("http://soft.pages.test/main.html"), good, true, true, false,
         false},
        // The comparison pages end at the invalid one: the next is not fetched.
        {"an invalid first comparison page", kRunMain, gone, true, false, true, false},
        {"a report that was not written", kRunMain, good, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hits add up over the server's life, so they are emptied for the count at the end of each
        // case to be its own.
        m_engine.ClearHits();
        m_reports.Reports.clear();
        // All cases share one home. Without a fresh download, a page stored by an earlier case
        // could be taken from there and the server would not be asked.
        AnalysisFlags::Instance().g_bDownloadAllFresh = true;
        CAnalyzerInfo info;
        FillRequest(info, c.main);
        info.ComparisonPages.Add({}, c.firstComparison);
        info.ComparisonPages.Add({}, QStringLiteral("http://second.pages.test/page.html"));
        // No list of top pages was stored: the run has none.
        info.TopXXCount = 3;
        // A copy, captured by value: the handler stays in the fixture after the loop variable is
        // gone.
        const bool created = c.created;
        m_reports.OnCreate = [created](RecordedCriticReport&) { return created; };
        CCriticAnalyzer analyzer;
        const QString answer = analyzer.Analyze(info, {});
        ASSERT_EQ(m_reports.Reports.size(), 1);
        const RecordedCriticReport& report = *m_reports.Reports.at(0);
        EXPECT_EQ(report.invalidMainFile, c.invalidMain);
        EXPECT_EQ(report.invalidCompareFile, c.invalidCompare);
        EXPECT_EQ(answer, c.created ? report.fileName : QString());
        // Without a stored list the report still gets a list object, empty and with an average of
        // 0, so it need not expect null.
        ASSERT_NE(report.topXPages, nullptr);
        EXPECT_EQ(report.topXPages->Count(), 0);
        EXPECT_EQ(report.topXLinkPopAvg, 0);
        EXPECT_FALSE(report.fileName.isEmpty());
        // The host alone is enough here, as the count takes every address that begins with it: a
        // request for /page.html on that host counts as 1.
        EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://second.pages.test/")), c.secondFetched ? 1 : 0);
        // An invalid main page is not a skipped analysis when a report is made; the report itself
        // tells of it. The quiet run below sets this flag instead.
        EXPECT_FALSE(AnalysisFlags::Instance().g_bAnalysisSkipped);
        EXPECT_FALSE(AnalysisFlags::Instance().g_bMainPageDownloadFailed);
    }

    // A server that answers the main page with an error status: no page, so
    // no report, and the run tells its window that the download failed.
    m_reports.Reports.clear();
    CAnalyzerInfo info;
    FillRequest(info, QStringLiteral("http://pages.test/status?code=404"));
    CCriticAnalyzer analyzer;
    EXPECT_TRUE(analyzer.Analyze(info, {}).isEmpty());
    EXPECT_TRUE(m_reports.Reports.isEmpty());
    EXPECT_TRUE(AnalysisFlags::Instance().g_bMainPageDownloadFailed);
}

TEST_F(AnalysisRunTest, ACancelAtEachCheckPointEndsTheRunWithoutAReport)
{
    struct Case {
        const char* cancelOn;   // the status line showing when Stop is pressed
        bool scanTopPages;      // the change check runs and the top-pages dialog shows
        bool dialogCancels;     // Cancel in the top-pages dialog
        // Tested as the beginning of an address, so no page of that host may have been asked for.
        const char* notFetched; // an address the run never asks for
        bool mainDownloadFailed;
    };
    // The cases follow the run: the check of the top pages, their dialog, the main page, the
    // comparison pages and the top pages. Comparison and top pages are each tried at two lines,
    // before the download and after it has been announced. Only the Stop during the main page's
    // download counts as a failed main download. The top page is number 2 because the user's own
    // page holds the first place.
    const QList<Case> cases{
        {"Checking...http://site1.test/", true, false, "http://compare.pages.test/", false},
        {"", true, true, "http://compare.pages.test/", false},
        {"Downloading...http://my.pages.test/", false, false, "http://my.pages.test/", true},
        {"Analyzing...http://my.pages.test/", false, false, "http://compare.pages.test/", false},
        {"Analyzing...http://compare.pages.test/", false, false, "http://compare.pages.test/", false},
        {"Compare: http://compare.pages.test/", false, false, "http://compare.pages.test/", false},
        {"Analyzing...http://site1.test/", false, false, "http://site1.test/", false},
        {"Page 2: http://site1.test/", false, false, "http://site1.test/", false},
    };
    VerifyComparePagesScope dialogScope;
    const auto dialog = ScriptedVerifyComparePages::Install();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cancelOn);
        m_reports.Reports.clear();
        m_engine.ClearHits();
        m_status->shown.clear();
        m_status->cancelOn = QLatin1String(c.cancelOn);
        dialog->Cancel = c.dialogCancels;
        AnalysisFlags::Instance().g_bDownloadAllFresh = true;
        // A new request for each case, because a run writes into the one it is given, such as the
        // path of the downloaded page.
        CAnalyzerInfo info;
        FillRequest(info);
        AddTwoAndThree(info);
        info.ScanTopXX = c.scanTopPages;
        CCriticAnalyzer analyzer;
        EXPECT_EQ(analyzer.Analyze(info, {}), QString());
        // Nothing in this loop clears the flag, so each run has to clear it when it starts;
        // otherwise the run after the loop would end at once.
        EXPECT_TRUE(AnalysisFlags::Instance().g_bCancelAnalysis);
        EXPECT_TRUE(m_reports.Reports.isEmpty());
        EXPECT_EQ(m_engine.CountTo(QLatin1String(c.notFetched)), 0);
        EXPECT_EQ(AnalysisFlags::Instance().g_bMainPageDownloadFailed, c.mainDownloadFailed);
        ASSERT_FALSE(m_status->shown.isEmpty());
        // A cancelled run also leaves the status line blank and the gauge at 0.
        EXPECT_EQ(m_status->shown.last().text, QString());
        EXPECT_EQ(m_status->shown.last().gauge, 0);
    }
    // Once in eight cases: the first is cancelled during the check that comes before the dialog,
    // and the last six do not scan the top pages.
    EXPECT_EQ(dialog->Shown, 1);
    // The next run starts afresh.
    m_status->cancelOn.clear();
    AnalysisFlags::Instance().g_bDownloadAllFresh = true;
    AddTwoAndThree(m_info);
    CCriticAnalyzer analyzer;
    EXPECT_FALSE(analyzer.Analyze(m_info, {}).isEmpty());
}

TEST_F(AnalysisRunTest, AListThatCannotBeOpenedOrAResultsFolderThatCannotBeMadeEndsTheRun)
{
    // A folder where the list should be.
    m_info.TopXXCount = 3;
    // A folder of this name exists but cannot be opened as a file, which brings about the open
    // error without touching any access rights.
    const QString list = ModAnalyzer::TopPagesListPath(m_info.Page_SearchEngine, m_info.Page_SearchKeywords);
    ASSERT_TRUE(QDir().mkpath(list));
    Prompts().QueueAnswer(PromptAnswer::Ok);
    CCriticAnalyzer first;
    EXPECT_EQ(first.Analyze(m_info, {}), QString());
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    const ScriptedPrompt::Question& listError = Prompts().Questions().at(0);
    EXPECT_TRUE(listError.text.startsWith(QStringLiteral("File or URL Given Caused Error: ") + list))
        << listError.text.toStdString();
    EXPECT_TRUE(listError.text.endsWith(QStringLiteral("Run Aborted!")));
    EXPECT_EQ(listError.icon, PromptIcon::Critical);
    EXPECT_EQ(listError.title, QStringLiteral("File Open Error"));
    // The list is opened before any download, so the main page was never asked for.
    EXPECT_EQ(m_engine.CountTo(kRunMain), 0);
    EXPECT_EQ(m_status->shown.last().text, QString());

    // A file where the results folder should be.
    m_info.TopXXCount = 0;
    // With the count of top pages at 0 the list is not opened, so the folder still lying in its
    // place cannot end this run before it reaches the results folder.
    WriteFile(QStringLiteral("RodeZaraziResults"), "in the way");
    // Makes sure that the file really lies where the run wants its folder; otherwise the error
    // would not come and the test would prove nothing.
    ASSERT_TRUE(QFileInfo(CommonProcs::JoinPath(AppIdentity::Instance().UserDataFolder(),
                                                QStringLiteral("RodeZaraziResults")))
                    .isFile());
    Prompts().QueueAnswer(PromptAnswer::Ok);
    CCriticAnalyzer second;
    EXPECT_EQ(second.Analyze(m_info, {}), QString());
    ASSERT_EQ(Prompts().QuestionCount(), 2);
    // Questions are kept over both runs, so the second run's box is at index 1.
    const ScriptedPrompt::Question& folderError = Prompts().Questions().at(1);
    EXPECT_EQ(folderError.text, QStringLiteral("Unable to Create Directory for Analyzer Results!"));
    EXPECT_EQ(folderError.icon, PromptIcon::Exclamation);
    EXPECT_EQ(folderError.title, QStringLiteral("Directory Error"));
    EXPECT_TRUE(m_reports.Reports.isEmpty());
}

TEST_F(AnalysisRunTest, AQuietRunAsksNothingWritesNoReportAndSkipsAnInvalidPage)
{
    // Every box that came would fail the test (nothing is queued).
    struct Case {
        const char* name;
        QString url;
        // Text at which the page is cut; empty leaves the page whole.
        QString marker;
        bool skipped;
        bool titleRun;
    };
    // The title stands before the body, so cutting away all that precedes the body mark leaves no
    // title run, while a mark that is not found changes nothing. Both kinds of missing page, the
    // one that says so and the one refused with a status, are skipped.
    const QList<Case> cases{
        {"a page", kRunMain, {}, false, true},
        {"a marker cuts the page before it", kRunMain, QStringLiteral("<BODY>"), false, false},
        {"a marker the page lacks leaves it whole", kRunMain, QStringLiteral("<nothing like it>"), false, true},
        {"a large page is taken without a question", QStringLiteral("http://pages.test/large"), {}, false, true},
        {"a page that says it found none", QStringLiteral("http://soft.pages.test/x.html"), {}, true, false},
        {"a server without the page", QStringLiteral("http://pages.test/status?code=410"), {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int pass = 0; pass < 2; ++pass) { // the second finds yesterday's cached copy
            CAnalyzerInfo info;
            ModAnalyzer::SetSinglePageRequest(info, c.url, QStringLiteral("pages.test"),
                                              QStringLiteral("Alpha Search"), false);
            info.Page_SearchKeywords = QStringLiteral("garden tools");
            // Stays false when the main document, its areas or the title area do not exist, as may
            // happen for a skipped page.
            bool titleRun = false;
            CCriticAnalyzer analyzer;
            EXPECT_EQ(analyzer.Analyze(info, c.marker), QString());
            EXPECT_EQ(AnalysisFlags::Instance().g_bAnalysisSkipped, c.skipped);
            // These accessors may give null, so each step is tested before the next. The documents
            // belong to the analyzer and are read while it is still alive.
            const CCriticDocument* main = analyzer.Documents().MainDocumentIfAny();
            if (main && main->AreasIfAny()) {
                const CCriticDocumentArea* title = main->AreasIfAny()->Find(CriticArea::Title);
                titleRun = title && !title->Runs().isEmpty();
            }
            EXPECT_EQ(titleRun, c.titleRun);
            EXPECT_TRUE(m_reports.Reports.isEmpty());
            // Only the first pass ages the file, and only if there is one: a refused page leaves
            // no path.
            if (pass == 0 && !info.Page_FilePath_Name.isEmpty()) {
                QFile file(info.Page_FilePath_Name);
                // Qt sets a file time only on an open file.
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                ASSERT_TRUE(file.setFileTime(m_clock->Now().addDays(-1), QFileDevice::FileModificationTime));
            }
        }
    }
    // Counted over all cases and both passes, including the large page, which a run with a window
    // would ask about.
    EXPECT_EQ(Prompts().QuestionCount(), 0);
}

} // namespace
