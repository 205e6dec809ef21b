// The deep search over top-pages lists, with a page analysis double that
// feeds the real CSV rows.
#include "core/file.h"
#include "core/run_state.h"
#include "core/status_line.h"
#include "critic/analysis_flags.h"
#include "critic/analyzer_info.h"
#include "critic/critic_documents.h"
#include "tests/support/measured_page.h"
#include "critic/deep_search.h"
#include "critic/deep_search_state.h"
#include "critic/mod_analyzer.h"
#include "platform/app_error.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "net/connection/proxy_settings.h"
#include "reports/top_pages_list.h"
#include "services/cached_engine_value.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "services/reporter_run_state.h"
#include "tests/support/local_search_engine.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {

// Stands in for the main window. The deep search asks it whether it was paused or cancelled and
// tells it how to show its buttons; the calls end up in plain fields. Tests set paused or
// cancelled from inside the page hook, as a user would during an analysis, and afterwards read the
// fields to see what the deep search did with the window.
class RecordingWindow : public IDeepSearchWindow {
public:
    bool DeepSearchMissionPaused() const override { return paused; }
    void SetDeepSearchMissionPaused(bool value) override { paused = value; }
    bool CancelReports() const override { return cancelled; }
    void SetPauseButton(bool visible, bool enabled) override
    {
        pauseVisible = visible;
        pauseEnabled = enabled;
    }
    void SetStartEnabled(bool enabled) override { startEnabled = enabled; }
    bool LinkPopularityChecked() const override { return false; }
    void SetMainWindowMinimized(bool minimized) override { windowStates << minimized; }
    bool InsureConnection() override
    {
        ++connectionChecks;
        // With no answers queued the connection counts as present, so a test lists answers only
        // when it wants a failure. takeFirst needs a list that is not empty.
        return connectionAnswers.isEmpty() ? true : connectionAnswers.takeFirst();
    }

    // Written from both sides: a test sets it to ask for a pause, and the deep search sets it
    // through SetDeepSearchMissionPaused.
    bool paused = false;
    bool cancelled = false;
    bool pauseVisible = false;
    bool pauseEnabled = false;
    bool startEnabled = false;
    // One entry per call, true for minimized; a pause that comes to its end leaves the pair true,
    // false.
    QList<bool> windowStates;
    QList<bool> connectionAnswers;
    int connectionChecks = 0;
};

// One analysed page as the double measures it.
struct PageWords {
    // The defaults give 300 page words and 200 body words, above both warning limits, so a page
    // without an entry of its own raises no warning.
    int title = 100;
    int body = 200;
};

// Drives the real deep search over lists written to the temporary home, with one mission, a fixed
// clock and scripted answers. WriteList puts a list where the search looks for it, Run walks it,
// and the search calls Analyze for each page through the hook. Analyze notes the request and
// writes real export rows, so tests can check both the walk and the files.
class DeepSearchTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        DeepSearchState::Reset();
        AnalysisFlags::Reset();
        GlobalModule::Missions().clear();
        // Emptied and then resized, so that mission 0, the one Run uses, is a fresh one.
        GlobalModule::Missions().resize(1);
        m_clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 4), QTime(9, 5)));
        Clock::SetInstance(m_clock);
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
        // The deep search clears this switch when it ends, so a test that runs it again has to set
        // it again first.
        GlobalModule::SetDeepSearch(true);
        // The options carry the command line; otherwise the arguments of the test program would be
        // read.
        m_options.useProcessCommandLine = false;
        // Takes the place of the viewer: it notes the path, so a test can tell whether and how
        // often the warnings were opened.
        m_options.showWarnings = [this](const QString& path) {
            m_shown << path;
            return true;
        };
        ModAnalyzer::SetAnalyzePageHook([this](CAnalyzerInfo& request, const QString& marker) {
            return Analyze(request, marker);
        });
        Mission().PickedEngines = {QStringLiteral("Alpha")};
        Mission().SearchKeywords = QStringLiteral("blue widgets");
        Mission().NumTopPages = 3;
    }
    void TearDown() override
    {
        // The hook holds a pointer to this fixture, so it has to go before the fixture does.
        ModAnalyzer::SetAnalyzePageHook({});
        Prompt::SetBackend(nullptr);
        GlobalModule::SetUnattendedRun(false);
        GlobalModule::SetDeepSearch(false);
        GlobalModule::Missions().clear();
        GlobalModule::EngineConfig() = ConfigStore();
        // Engine values are cached apart from the configuration, so a new configuration alone
        // would leave old values in use.
        GlobalModule::ClearCachedEngineValues();
        DeepSearchState::Reset();
        AnalysisFlags::Reset();
        TempHomeTest::TearDown();
    }

    // Looked up at each use, because SetUp and TearDown rebuild the list and a kept reference
    // would then be invalid.
    MissionDataType& Mission() { return GlobalModule::Missions()[0]; }

    // The page analysis double: the page is skipped when asked, otherwise it
    // gets a title and body text of the chosen word counts and its real rows.
    QString Analyze(CAnalyzerInfo& request, const QString& marker)
    {
        // Cleared for each page; otherwise one skipped page would make the following ones look
        // skipped too.
        AnalysisFlags::Instance().g_bAnalysisSkipped = false;
        EXPECT_TRUE(AnalysisFlags::Instance().g_bDeepSearchRunning); // only inside the page loop
        // Noted before anything can skip or throw, so m_analysed also holds pages that were passed
        // over or that failed.
        m_analysed << request.Page_SearchPosition;
        m_markers << marker;
        m_keywords << request.Page_SearchKeywords;
        m_hosts << request.Page_DomainName;
        // Runs before the rows are written: a page whose callback throws leaves nothing in the
        // export, while a page whose callback asks for a cancel is still finished.
        if (m_onPage)
            m_onPage(request.Page_SearchPosition);
        if (m_skip.count(request.Page_URLIn)) {
            AnalysisFlags::Instance().g_bAnalysisSkipped = true;
            return {};
        }
        const PageWords words = m_words.value(request.Page_URLIn, PageWords{});
        // Title and body words together make up the page words: 49 and 100 give 149.
        ExportMeasuredPage(request, words.title, words.body);
        return {};
    }

    // A top-pages list of n lines: http://p<i>.test/ and its analysis link.
    void WriteList(const QString& engine, const QString& phrase, int n,
                   const std::function<QString(int)>& line = {})
    {
        // The path is asked from ModAnalyzer, so the folder and file name rules for engine and
        // phrase are not repeated here.
        const QString path = ModAnalyzer::TopPagesListPath(engine, phrase);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QByteArray bytes;
        for (int i = 1; i <= n; ++i) {
            // The first field is the listed address and the second the one to analyse; they are
            // equal here unless the test brings its own lines. The numbers start at 1, like the
            // positions.
            const QString text = line ? line(i) : QStringLiteral("http://p%1.test/|http://p%1.test/|0||T").arg(i);
            bytes += text.toUtf8() + "\r\n";
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void SetExport(const QString& name)
    {
        CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Rirodi"), QStringLiteral("ExportforSearch"),
                                  name);
    }
    void Run(IDeepSearchWindow& window) { modDeepSearch::AnalyzeTopPages(window, 0, m_options); }
    QStringList CsvLines(const QString& path)
    {
        QStringList lines = QString::fromUtf8(ReadFile(path)).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    QStringList Warnings() { return CsvLines(modDeepSearch::WarningsFile()); }

    std::shared_ptr<ManualClock> m_clock;
    std::shared_ptr<ScriptedPrompt> m_prompt;
    DeepSearchOptions m_options;
    QList<qint32> m_analysed;
    QStringList m_markers;
    QStringList m_keywords;
    QStringList m_hosts;
    // Looked up by Page_URLIn, the address that is analysed; the same goes for m_words.
    std::set<QString> m_skip;
    QHash<QString, PageWords> m_words;
    // May stay empty. It gets the position of the page, and tests use it to pause, cancel or throw
    // in the middle of the walk.
    std::function<void(qint32)> m_onPage;
    QStringList m_shown;
};

QList<qint32> Range(int from, int to)
{
    // Both ends are included; a start beyond the end gives an empty list.
    QList<qint32> list;
    for (int i = from; i <= to; ++i)
        list << i;
    return list;
}

TEST_F(DeepSearchTest, LineBudgetsPositions31To50AndSkippedPages)
{
    struct Case {
        const char* name;
        QString indexDateStart;
        int skipFirst;   // pages 1..skipFirst are passed over by the analysis
        bool skipAll;
        QList<qint32> analysed;
    };
    const QList<Case> cases = {
        {"60 pages, no index date", QString(), 0, false, Range(1, 30) + Range(51, 60)},
        {"five skipped pages are made up past line 60", QString(), 5, false, Range(1, 30) + Range(51, 65)},
        {"budget of twice the pages", QString(), 0, true, Range(1, 30) + Range(51, 120)},
        {"budget of three times with an index date", QStringLiteral("<i>"), 0, true, Range(1, 30) + Range(51, 180)},
    };
    Mission().NumTopPages = 60;
    // 200 lines, more than the largest budget of 180, so it is the budget that ends the walk and
    // not the list.
    WriteList(QStringLiteral("Alpha"), QStringLiteral("blue widgets"), 200);
    RecordingWindow window;
    for (const Case& c : cases) {
        GlobalModule::EngineConfig().Set(CommonProcs::EngineKey(QStringLiteral("Alpha")) + QStringLiteral("IndexDateStart"),
                                         c.indexDateStart);
        // Without this the index date of the previous case would still come from the cache.
        GlobalModule::ClearCachedEngineValues();
        m_skip.clear();
        for (int i = 1; i <= 200; ++i) {
            if (c.skipAll || i <= c.skipFirst)
                m_skip.insert(QStringLiteral("http://p%1.test/").arg(i));
        }
        m_analysed.clear();
        GlobalModule::SetDeepSearch(true);
        Run(window);
        EXPECT_EQ(m_analysed, c.analysed) << c.name;
        EXPECT_FALSE(GlobalModule::DeepSearch()) << c.name;
        EXPECT_FALSE(window.pauseVisible) << c.name;
    }
}

TEST_F(DeepSearchTest, LinesKeywordsAndTheRequestOfEachPage)
{
    Mission().PickedEngines = {QStringLiteral("Alpha"), QStringLiteral("Beta")};
    // Holds trailing blanks, an empty line, a quoted phrase and a phrase for which no list exists.
    // The last one yields no pages and must not stop the run.
    Mission().SearchKeywords = QStringLiteral("blue widgets  \r\n\r\n\"red hats\"\r\nmissing list");
    // The part in braces is a character code: 60 is the less-than sign, so the marker reads <body,
    // as checked below.
    GlobalModule::EngineConfig().Set(CommonProcs::EngineKey(QStringLiteral("Alpha")) +
                                         QStringLiteral("AltAnalysisURLParseStart"),
                                     QStringLiteral("{A:60}body"));
    WriteList(QStringLiteral("Alpha"), QStringLiteral("blue widgets"), 6, [](int i) {
        switch (i) {
        case 1: return QStringLiteral("http://a.test/x|https://cache.test:8080/a|0||A");
        case 2: return QStringLiteral("http://b.test/|http://b.test/|0||B");
        case 3: return QString();
        case 4: return QStringLiteral("|||");
        case 5: return QStringLiteral("http://|http://|0||"); // a listing whose link was not found
        default: return QStringLiteral("http://c.test/");
        }
    });
    // Five lines, but the mission asks for three pages, so positions 1 to 3 are analysed.
    WriteList(QStringLiteral("Beta"), QStringLiteral("\"red hats\""), 5);
    DeepSearchState::Instance().KeywordMode = DeepSearchState::KeywordModeNonExact;
    RecordingWindow window;
    Run(window);
    // Alpha: lines 1, 2, 6 (the empty line, the empty address and the address
    // without a host are passed over); Beta: the quoted phrase's own list,
    // searched without its quotes.
    EXPECT_EQ(m_analysed, (QList<qint32>{1, 2, 6, 1, 2, 3}));
    // The analysed address's host, of either scheme.
    EXPECT_EQ(m_hosts.mid(0, 3), (QStringList{QStringLiteral("cache.test"), QStringLiteral("b.test"),
                                              QStringLiteral("c.test")}));
    // Of Alpha's three pages, the first is the one whose listed and analysed addresses differ, and
    // it is the one that gets the marker.
    EXPECT_EQ(m_markers.mid(0, 3), (QStringList{QStringLiteral("<body"), QString(), QString()}));
    EXPECT_EQ(m_keywords.at(0), QStringLiteral("blue widgets"));
    // Entry 3 is the first page of Beta, after Alpha's three.
    EXPECT_EQ(m_keywords.at(3), QStringLiteral("red hats"));
}

TEST_F(DeepSearchTest, LowWordCountsAreWarnedAtTheirThresholds)
{
    Mission().NumTopPages = 5;
    Mission().SearchKeywords = QStringLiteral("blue widgets");
    WriteList(QStringLiteral("Alpha"), QStringLiteral("blue widgets"), 5);
    // The limits are 150 page words and 100 body words, and a page is warned of when it falls
    // below one of them. The first four pages lie just under or exactly on a limit, or under both.
    m_words.insert(QStringLiteral("http://p1.test/"), {49, 100});  // 149 page words
    m_words.insert(QStringLiteral("http://p2.test/"), {51, 99});   // 150 and 99
    m_words.insert(QStringLiteral("http://p3.test/"), {50, 100});  // 150 and 100: no warning
    m_words.insert(QStringLiteral("http://p4.test/"), {10, 10});   // both low
    m_skip.insert(QStringLiteral("http://p5.test/"));              // skipped: no warning
    // Left over from before: a run with a user present has to replace this text, not add to it.
    WriteFile(QStringLiteral("SearchWarnings.txt"), "an earlier run\r\n");
    SetExport(PathIn(QStringLiteral("out")));
    RecordingWindow window;
    Run(window);
    const QStringList expected = {
        QStringLiteral("The following pages processed by Deep Search contained abnormally low Page Word or Body Text "
                       "Word counts, and should be manually checked for validity:"),
        QString(),
        QStringLiteral("Engine Alpha, URL http://p1.test/ contained only 149 Page words."),
        QStringLiteral("Engine Alpha, URL http://p2.test/ contained only 99 Body Text words."),
        QStringLiteral("Engine Alpha, URL http://p4.test/ contained only 20 Page words and contained only 10 Body Text "
                       "words."),
    };
    EXPECT_EQ(Warnings(), expected);
    EXPECT_EQ(m_shown, QStringList{modDeepSearch::WarningsFile()});

    // Unattended: the warnings are appended without a second first line, and no viewer opens.
    m_shown.clear();
    GlobalModule::SetUnattendedRun(true);
    GlobalModule::SetDeepSearch(true);
    Run(window);
    // The second run adds its three warnings to the five lines already there, without the heading
    // and its blank line.
    EXPECT_EQ(Warnings().size(), expected.size() + 3);
    EXPECT_TRUE(m_shown.isEmpty());
}

TEST_F(DeepSearchTest, TheExportFileItsHeaderAndTheExportId)
{
    WriteList(QStringLiteral("Alpha"), QStringLiteral("blue widgets"), 3);
    // The dot in the folder name checks that the extension is looked for in the file name alone.
    const QString folder = PathIn(QStringLiteral("a.b"));
    QDir().mkpath(folder);
    SetExport(folder + QStringLiteral("/out"));
    const QString csv = folder + QStringLiteral("/out.csv");
    // The keyword is in lower case and its value has blanks and a comma; in the rows it has to
    // appear as Q3 north.
    m_options.commandLine = QStringLiteral("START mission.mis exportid( Q3,north ) HIDELOG");
    struct Case {
        qint32 answer;
        bool fileBefore;
        int headers;
        int runs; // runs whose rows the file holds
    };
    // The cases build on each other, because the file stays from one to the next: one run, two
    // after appending, three after appending again, one after overwriting, and still that one
    // after the cancel, which writes nothing.
    const QList<Case> cases = {
        {DeepSearchState::AnswerOverwrite, false, 1, 1},
        {DeepSearchState::AnswerAppend, true, 1, 2},
        {DeepSearchState::AnswerNone, true, 1, 3}, // the file appeared after the question: appended to
        {DeepSearchState::AnswerOverwrite, true, 1, 1},
        {DeepSearchState::AnswerCancel, true, 1, 1},
    };
    RecordingWindow window;
    int rowsPerRun = 0;
    for (const Case& c : cases) {
        ASSERT_EQ(QFile::exists(csv), c.fileBefore);
        DeepSearchState::Instance().ExportAnswer = c.answer;
        GlobalModule::SetDeepSearch(true);
        m_analysed.clear();
        Run(window);
        EXPECT_EQ(m_analysed.size(), 3) << "pages are analysed with or without an export";
        const QStringList lines = CsvLines(csv);
        EXPECT_EQ(lines.filter(QStringLiteral("Sort,Date,Time")).size(), c.headers);
        // Learned from the first run: all lines but the header. The later cases are measured
        // against it.
        if (rowsPerRun == 0)
            rowsPerRun = int(lines.size()) - 1;
        EXPECT_EQ(lines.size(), 1 + c.runs * rowsPerRun) << c.answer;
        for (const QString& line : lines.mid(1)) {
            const QStringList fields = line.split(u',');
            ASSERT_EQ(fields.size(), 19);
            EXPECT_EQ(fields.at(9), QStringLiteral("Q3 north"));
        }
    }
    EXPECT_FALSE(AnalysisFlags::Instance().g_bDeepSearchExportOpen);
    // Four runs with an export and three pages each give 12, numbered on from run to run; the
    // cancelled export adds none.
    EXPECT_EQ(CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Rirodi"),
                                       QStringLiteral("LastPageID")),
              QStringLiteral("12")) << "pages of runs without an export take no Page ID";
}

TEST_F(DeepSearchTest, PauseBetweenPagesAndBetweenKeywords)
{
    Mission().SearchKeywords = QStringLiteral("one\r\ntwo");
    WriteList(QStringLiteral("Alpha"), QStringLiteral("one"), 3);
    WriteList(QStringLiteral("Alpha"), QStringLiteral("two"), 3);
    RecordingWindow window;
    int page = 0;
    // The counter runs on across both keywords, so page 3 is the last one of the first keyword and
    // its pause is met between the keywords.
    m_onPage = [&](qint32) {
        ++page;
        if (page == 1 || page == 3)
            window.paused = true; // during the first page, and during the last page of "one"
    };
    // The first check fails and the second succeeds, after the user has chosen to try again.
    window.connectionAnswers = {false, true};
    // The answers are used up in the order of the questions: one for each pause message, then one
    // for the connection.
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    m_prompt->QueueAnswer(PromptAnswer::Yes); // try the connection again
    Run(window);
    // Two pauses and a lost connection cost no page: three for each keyword.
    EXPECT_EQ(m_analysed.size(), 6);
    ASSERT_EQ(m_prompt->QuestionCount(), 3);
    EXPECT_EQ(m_prompt->Questions().at(0).title, QStringLiteral("Deep Search Paused"));
    EXPECT_EQ(m_prompt->Questions().at(1).title, QStringLiteral("Deep Search Paused"));
    EXPECT_EQ(m_prompt->Questions().at(2).title, QStringLiteral("No Internet Connection"));
    EXPECT_EQ(window.connectionChecks, 2) << "only the pause at a keyword checks the connection";
    // Each of the two pauses minimizes the window and restores it afterwards.
    EXPECT_EQ(window.windowStates, (QList<bool>{true, false, true, false}));
    EXPECT_TRUE(window.startEnabled);

    // No to the connection question ends the deep search in order.
    Mission().SearchKeywords = QStringLiteral("one\r\ntwo");
    // Counting starts again so that the pauses fall on the same pages as before.
    page = 0;
    m_analysed.clear();
    window.connectionAnswers = {false};
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    m_prompt->QueueAnswer(PromptAnswer::No);
    GlobalModule::SetDeepSearch(true);
    Run(window);
    // The three pages of the first keyword are done; the second keyword is never begun.
    EXPECT_EQ(m_analysed.size(), 3);
    EXPECT_FALSE(GlobalModule::DeepSearch());
    EXPECT_FALSE(window.paused);
    EXPECT_FALSE(window.pauseVisible);
}

TEST_F(DeepSearchTest, CancelEndsTheWalkAndClosesTheFiles)
{
    Mission().NumTopPages = 10;
    WriteList(QStringLiteral("Alpha"), QStringLiteral("blue widgets"), 10);
    // Gives the run one page to warn of, so the check below can see that the warnings are shown
    // even though the walk was cut short.
    m_words.insert(QStringLiteral("http://p1.test/"), {1, 1});
    SetExport(PathIn(QStringLiteral("out.csv")));
    RecordingWindow window;
    // The cancel comes during page 3, which is still completed; the walk notices it before page 4.
    m_onPage = [&](qint32 position) {
        if (position == 3)
            window.cancelled = true;
    };
    Run(window);
    EXPECT_EQ(m_analysed, (QList<qint32>{1, 2, 3}));
    EXPECT_FALSE(GlobalModule::DeepSearch());
    EXPECT_FALSE(AnalysisFlags::Instance().g_bDeepSearchExportOpen);
    EXPECT_TRUE(GlobalModule::LastStatusText().isEmpty());
    EXPECT_EQ(m_shown.size(), 1) << "the warnings are shown after a cancel too";
    // The file is closed: it can be replaced at once.
    EXPECT_TRUE(QFile::remove(PathIn(QStringLiteral("out.csv"))));
}

TEST_F(DeepSearchTest, AFailingAnalysisLeavesTheExportClosedAndTheDeepSearchOver)
{
    WriteList(QStringLiteral("Alpha"), QStringLiteral("blue widgets"), 3);
    SetExport(PathIn(QStringLiteral("out.csv")));
    // Fails on the second page, when the first one already has its rows in the open export file.
    m_onPage = [](qint32 position) {
        if (position == 2)
            throw AppError(5, QStringLiteral("the page model failed"), QStringLiteral("test"));
    };
    RecordingWindow window;
    // Both outcomes are accepted, a failure handled inside and one passed on; the checks below
    // must hold in either case.
    try {
        Run(window);
    } catch (const AppError&) {
        // with error handling off the failure reaches the caller
    }
    EXPECT_EQ(m_analysed, (QList<qint32>{1, 2}));
    EXPECT_FALSE(AnalysisFlags::Instance().g_bDeepSearchExportOpen);
    // The file object is released too, so a later call has nothing left to write to.
    EXPECT_EQ(DeepSearchState::Instance().ExportFile, nullptr);
    EXPECT_FALSE(GlobalModule::DeepSearch());
    EXPECT_FALSE(AnalysisFlags::Instance().g_bDeepSearchRunning);
    EXPECT_FALSE(window.pauseVisible);
    // No later analysis may write into the closed export.
    CAnalyzerInfo request;
    request.Page_SearchPosition = 1;
    CCriticDocuments nothingMeasured;
    ModAnalyzer::ExportAnalysedPage(request, nothingMeasured, 1, nullptr);
    // The second page failed before its rows were written, and the direct call above adds nothing
    // to the closed file.
    EXPECT_EQ(CsvLines(PathIn(QStringLiteral("out.csv"))).filter(QStringLiteral("http://p2.test/")).size(), 0);
}

TEST_F(DeepSearchTest, TheRealAnalysisWritesTheRowsOfEachPageItCouldAnalyse)
{
    // Takes away the double that SetUp installed, so that pages are fetched and measured by the
    // real code.
    ModAnalyzer::SetAnalyzePageHook({});
    LocalSearchEngine engine;
    ASSERT_TRUE(engine.Start());
    // The test addresses are reached through the local engine, which acts as the proxy; it must be
    // started before its address and port are asked for.
    ASSERT_TRUE(ProxySettings::Save(engine.ProxyServer(), engine.ProxyPort(), QStringLiteral("HTTP"), {}, {}));
    GlobalModule::CriticKBConfig().Set(QStringLiteral("NotFoundMsgs"), QStringLiteral("We could not find that page|"));
    Mission().SearchKeywords = QStringLiteral("garden tools");
    WriteList(QStringLiteral("Alpha"), QStringLiteral("garden tools"), 4, [](int i) {
        const QString url = i == 2 ? QStringLiteral("http://soft.pages.test/none.html")
                            : i == 3 ? QStringLiteral("http://pages.test/status?code=404")
                                     : QStringLiteral("http://top.pages.test/page/%1").arg(i);
        return url + u'|' + url + QStringLiteral("|0||T");
    });
    SetExport(PathIn(QStringLiteral("out")));
    RecordingWindow window;
    Run(window);

    // The pages that say they found none, or that the server lacks, are passed over.
    std::set<QString> pages;
    const QStringList lines = CsvLines(PathIn(QStringLiteral("out.csv")));
    // A set, because each page writes many rows; field 6 holds the address, and the header line is
    // left out.
    for (const QString& line : lines.mid(1))
        pages.insert(line.split(u',').value(6));
    EXPECT_EQ(pages, (std::set<QString>{QStringLiteral("http://top.pages.test/page/1"),
                                        QStringLiteral("http://top.pages.test/page/4")}));
    EXPECT_GT(lines.filter(QStringLiteral("Title")).size(), 0);
    // Both small pages are warned of, with the words the analysis counted.
    EXPECT_EQ(Warnings().filter(QStringLiteral("URL http://top.pages.test/page/")).size(), 2);
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
    EXPECT_FALSE(AnalysisFlags::Instance().g_bDeepSearchRunning);
    // TearDown does not restore this store, so the test empties it itself.
    GlobalModule::CriticKBConfig() = ConfigStore();
    engine.Stop();
}

TEST_F(DeepSearchTest, ExportFileNamesAndExportIds)
{
    struct NameCase {
        QString setting;
        bool unattended;
        qint32 kind;
        QString name;
    };
    // An extension is replaced by .csv unless it is .csv already, in whatever case; a dot in the
    // folder is no extension. An unattended run adds a suffix before the extension: _exact for
    // kind 0, _inexact for 1 and _single for 2, so the kinds do not share a file.
    const QList<NameCase> names = {
        {QStringLiteral("/d/out"), false, 0, QStringLiteral("/d/out.csv")},
        {QStringLiteral("/d/out.txt"), false, 0, QStringLiteral("/d/out.csv")},
        {QStringLiteral("/d/out.CSV"), false, 0, QStringLiteral("/d/out.CSV")},
        {QStringLiteral("/d/a.b/out"), false, 0, QStringLiteral("/d/a.b/out.csv")},
        {QStringLiteral("/d/out.csv"), true, 1, QStringLiteral("/d/out_inexact.csv")},
        {QStringLiteral("/d/out.csv"), true, 0, QStringLiteral("/d/out_exact.csv")},
        {QStringLiteral("/d/a.b/out"), true, 2, QStringLiteral("/d/a.b/out_single.csv")},
    };
    for (const NameCase& c : names)
        EXPECT_EQ(modDeepSearch::ExportFileName(c.setting, c.unattended, c.kind), c.name) << c.setting.toStdString();

    // The keyword is found in any case, the first one wins and blanks around the value go. Without
    // a closing bracket, or without the keyword, the ID is empty.
    const QList<QPair<QString, QString>> ids = {
        {QStringLiteral("x exportid(  run 7 ) y"), QStringLiteral("run 7")},
        {QStringLiteral("EXPORTID(a)EXPORTID(b)"), QStringLiteral("a")},
        {QStringLiteral("EXPORTID(open"), QString()},
        {QStringLiteral("START"), QString()},
    };
    for (const auto& [line, id] : ids)
        EXPECT_EQ(modDeepSearch::ExportIdFrom(line), id) << line.toStdString();
}

} // namespace
