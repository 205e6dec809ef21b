// The page-analysis report written from page models that the tests fill
// directly: the built-in page against golden files, the directives as tables
// of small templates, hostile input in a real browser and a failed write.
#include "core/data_store.h"
#include "critic/analyzer_info.h"
#include "critic/critic_analyzer.h"
#include "critic/critic_comparison_page.h"
#include "critic/critic_document.h"
#include "critic/critic_document_area.h"
#include "critic/critic_document_area_detail.h"
#include "critic/critic_document_area_details.h"
#include "critic/critic_document_areas.h"
#include "critic/critic_documents.h"
#include "critic/ireports_critic_report.h"
#include "critic/page_cache_names.h"
#include "critic/report/knowledge_text.h"
#include "critic/report/reports_critic_report.h"
#include "core/run_state.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "critic/mod_analyzer.h"
#include "reports/report_resources.h"
#include "reports/reports_common_info.h"
#include "reports/reports_template_mgr.h"
#include "services/cached_engine_value.h"
#include "services/global_stores.h"
#include "tests/support/fake_report_settings.h"
#include "tests/support/full_disk.h"
#include "tests/support/golden_files.h"
#include "tests/support/headless_chromium.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <gtest/gtest.h>

namespace critic_report_test {

// Fills page models by hand, turns them into a report file and checks the text of that file, so no
// page is scanned or downloaded. The fixture owns the request, the analyzer with its documents,
// the listed top pages and a store of engine figures. Write hands them to the report writer,
// Render reads the result back, and RenderWith first puts a small template in place of the
// built-in page. The free functions build directive text for such templates and also for the
// output expected of them. Configuration, knowledge and the clock are global, so each test starts
// from the stores that SetUp resets.
const QString kGoldenFolder = QStringLiteral("critic_report");

// One text run of an area.
void AddRun(CCriticDocument& document, qint32 areaType, float words, float full, float partial, qint32 start)
{
    // The area is looked up by its type and used without a null check, so the type must be one the
    // document answers for. Each call adds one run, and calling twice with the same type gives the
    // area two runs.
    CCriticDocumentAreaDetail& run = *document.Areas().Item(areaType)->Details().Add();
    // The flag follows from the type alone: runs of types 8, 2 and 4 count as head areas, the rest
    // as body areas. It decides whether a row lands in DOCUMENTHEADAREAS or DOCUMENTBODYAREAS and
    // whether HASAREASINDOCHEAD holds.
    run.InHead = areaType == 8 || areaType == 2 || areaType == 4;
    run.WordCount = words;
    run.FullMatchCount = full;
    run.PartialMatchCount = partial;
    run.StartingPosition = start;
}

// The analyzer and the hand-over get raw pointers to what the fixture owns, so these objects must
// stay alive while a report is written. Some tests call TearDown and SetUp themselves to start
// again with fresh objects; a reference or pointer taken before such a restart must not be used
// after it.
class CriticReportTest : public TempHomeTest {
protected:
    // Also runs in the middle of a test, so a value that has to start fresh is set here and not
    // left to its member initialiser alone.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // A default-constructed QLocale is a copy of the current default locale, so this must be
        // read before the next line replaces it.
        m_oldLocale = QLocale();
        // Dates and decimals in the expected texts are in American English form, such as "Monday,
        // March 2, 2026" and "6.2", whatever the locale of the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // These stores are global and outlast a test. A help address or engine setting left by an
        // earlier test would change headings and advice here.
        GlobalModule::ResetConfigStores();
        GlobalModule::ClearCachedEngineValues();
        // The report prints the current date, so the golden pages need a fixed one.
        // DirectivesOfTheWalk expects this day as "Monday, March 2, 2026".
        Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 2), QTime(10, 30))));
        m_info = std::make_unique<CAnalyzerInfo>();
        m_analyzer = std::make_unique<CCriticAnalyzer>();
        m_topPages = std::make_unique<CCriticComparisonPages>();
        m_statistics = std::make_unique<CDataStore>();
        m_invalidMain = false;
        // Key 11 selects this report's template. The number put here yields the built-in page,
        // while RenderWith stores a file path under the same key.
        m_settings.Templates.insert(11, 112);
        m_settings.Theme = 3;
        m_info->ReportSettings = &m_settings;
        m_info->Page_DomainName = QStringLiteral("widgets.example");
        m_info->Page_URLIn = QStringLiteral("http://widgets.example/blue-widgets.htm");
        m_info->Page_OriginalLocation = m_info->Page_URLIn;
        m_info->Page_SearchEngine = QStringLiteral("Alpha Search");
        m_info->Page_SearchKeywords = QStringLiteral("blue widgets");
        m_info->Page_SearchPosition = 4;
        m_analyzer->SetInfo(m_info.get());
        // No analysis run counts the words here, so the count is given by hand and must agree with
        // the two words of "blue widgets". The engine's title weight in
        // AreaTablesSummariesAndHeadings multiplies by it.
        m_analyzer->SetSearchWordCount(2);
        m_analyzer->Documents().SetParent(m_analyzer.get());
    }

    // Undoes the global changes before the base class takes its own set-up down, the reverse of
    // the order in SetUp.
    void TearDown() override
    {
        QLocale::setDefault(m_oldLocale);
        GlobalModule::ResetConfigStores();
        TempHomeTest::TearDown();
    }

    // The main page: a title, meta keywords, a heading and body text.
    void FillMainPage()
    {
        // One run in each of five areas, with figures that many expectations rest on. Words are 4
        // + 6 + 3 + 120 + 1 = 134, and full matches are 1 + 1 + 0 + 4 + 1 = 7. The overall summary
        // leaves the Url run out and shows 133 and 6. Changing a number here means going through
        // the golden files and the literal texts of the tests.
        CCriticDocument& main = m_analyzer->Documents().MainDocument();
        main.HasHtmlTag = main.HasHeadTag = main.HasBodyTag = true;
        // A count above one, to show that the rules treat hidden text as present or not: the
        // HIDDEN TEXT statistic still comes out as 1.
        main.HasHiddenText = 2;
        main.HasFrames = 1;
        main.NoiseWordCount = 3;
        // The types are single bits: 8 is the title, 2 the meta keywords, 16 a heading, 1 the body
        // text and 64 the address.
        AddRun(main, 8, 4, 1, 0, 1);
        AddRun(main, 2, 6, 1, 1, 5);
        // The one area with neither full nor partial matches. The tables give it a summary but no
        // row of its own.
        AddRun(main, 16, 3, 0, 0, 12);
        AddRun(main, 1, 120, 4, 2, 15);
        AddRun(main, 64, 1, 1, 0, 200);
    }

    // Two comparison pages (one a local file) and three top pages, one of
    // them left out, with three listings skipped at the top.
    void FillOtherPages()
    {
        // What was requested and what was analysed are separate: the request lists pages here, and
        // the documents added below stand for those that were analysed. Two comparison pages are
        // requested and two analysed, but three top pages are requested and two analysed.
        m_info->ComparisonPages.Add(QString(), QStringLiteral("http://rival.example/"));
        // A page on disk goes into the first argument with an empty address; a page on the web is
        // the other way round.
        m_info->ComparisonPages.Add(PathIn(QStringLiteral("draft.htm")), QString());
        m_info->TopXXCount = 3;
        CCriticDocuments& documents = m_analyzer->Documents();
        for (qint32 i = 0; i < 2; ++i) {
            // Type 1 files the document under the comparison pages, type 2 below under the top
            // pages. The counts and averages of each group are taken from these documents.
            CCriticDocument& page = *documents.NewDocument(1);
            page.Url = i == 0 ? QStringLiteral("http://rival.example/") : PathIn(QStringLiteral("draft.htm"));
            AddRun(page, 8, 5, 1, 0, 1);
            AddRun(page, 1, 80 + 10 * i, 2, 0, 8);
        }
        for (qint32 i = 0; i < 2; ++i) {
            CCriticDocument& page = *documents.NewDocument(2);
            page.Url = QStringLiteral("http://top%1.example/").arg(i + 1);
            page.HasHiddenText = i;
            AddRun(page, 8, 6, 1, 0, 1);
            AddRun(page, 1, 200, 6, 1, 10);
        }
        // Three skipped listings are why the ranks below start at 4 and why the message speaks of
        // "starting in position 4".
        m_topPages->RecordsSkipped = 3;
        for (qint32 rank = 4; rank <= 6; ++rank) {
            // The address number is the rank less three, so ranks 4, 5 and 6 belong to top1, top2
            // and top3. The first two match the documents made above; top3 has none.
            CCriticComparisonPage& page = *m_topPages->Add(QString(), QStringLiteral("http://top%1.example/").arg(rank - 3));
            page.Rank = rank;
            // Takes the engine that the request names at this moment, so a test that wants its
            // listings under another engine sets that before calling FillOtherPages.
            page.EngineName = m_info->Page_SearchEngine;
            // The last listing is the one left out. Reason 3 reads in the report as "Skipped:
            // Keyword does not exist on page."
            if (rank == 6)
                page.SetReason(3);
        }
    }

    // The shipped knowledge base and analysis configuration.
    static void LoadShippedKnowledge()
    {
        // A failed assertion leaves this function but not the test that called it, so after a
        // failed load the test runs on and may report further failures that follow from the first.
        ASSERT_TRUE(GlobalModule::CriticKBConfig().Load(QStringLiteral(RANKWRIGHT_BUILD_DATA_DIR "/pckb_40.cfg"), QString()));
        GlobalModule::CriticKB().SetFileName(QStringLiteral(RANKWRIGHT_BUILD_DATA_DIR "/critic_40.dat"));
        ASSERT_TRUE(GlobalModule::CriticKB().Load());
    }

    // Writes the report through the analysis run's hand-over.
    bool Write(const QString& path)
    {
        // The writer is installed for this one call and removed again below, so no maker stays
        // behind in the global hook for a later test.
        CReportsCriticReport::InstallAsWriter();
        ModAnalyzer::CriticReportHandOver handOver;
        // The hand-over carries pointers to the fixture's objects, so a change made to the request
        // or to the documents between two writes shows in the next report without further set-up.
        handOver.FileName = path;
        handOver.Parent = m_analyzer.get();
        handOver.info = m_info.get();
        handOver.DocProps = &m_analyzer->Documents();
        // The store the run's set-up chose, else the test's own.
        handOver.CriticStatistics = m_analyzer->Statistics() ? m_analyzer->Statistics() : m_statistics.get();
        handOver.TopXPages = m_topPages.get();
        handOver.InvalidMainFile = m_invalidMain;
        // Stays at -1 unless a test sets an average; the test of every rule form uses 12.
        handOver.TopXLinkPopAvg = m_topLinkPopAvg;
        handOver.ReportSettings = &m_settings;
        // The result is kept rather than checked here, because the test with the full disk expects
        // false while Render expects true. Keeping it also lets the hook be cleared in both cases.
        const bool written = ModAnalyzer::CreateCriticReport(handOver);
        ModAnalyzer::SetCriticReportMaker({});
        return written;
    }

    QString Render(const QString& path)
    {
        // An assertion that ends the function needs a void return type, so a failed write is
        // recorded and the file is still read.
        EXPECT_TRUE(Write(path));
        return ReadText(path);
    }

    // The report of a template of the test's own.
    QString RenderWith(const QString& templateText)
    {
        // The template setting stays changed after the call, so a later Render in the same test
        // would use this template and not the built-in page. Template and report have fixed names,
        // so each call replaces the ones before it; what must be compared has to be kept as a
        // string.
        m_settings.Templates.insert(11, WriteFile(QStringLiteral("critic-tpl.htm"), templateText.toUtf8()));
        return Render(PathIn(QStringLiteral("out/critic-out.htm")));
    }

    QLocale m_oldLocale;
    FakeReportSettings m_settings;
    std::unique_ptr<CAnalyzerInfo> m_info;
    std::unique_ptr<CCriticAnalyzer> m_analyzer;
    std::unique_ptr<CCriticComparisonPages> m_topPages;
    std::unique_ptr<CDataStore> m_statistics;
    bool m_invalidMain = false;
    qint32 m_topLinkPopAvg = -1;
};

// Both values go into one arg call on purpose. It fills the places in a single pass, so a "%1"
// inside the inner text is left alone, where chained calls would replace it.
QString Repeat(const char* name, const QString& inner)
{
    return QStringLiteral("<!--TemplateBeginRepeat name=\"%1\"-->%2<!--TemplateEndRepeat-->")
        .arg(QString::fromLatin1(name), inner);
}

// A tag the report does not know is written back unchanged. The tests therefore use this function
// for expected output too, as with PageNumber outside its block.
QString Tag(const char* name)
{
    return QStringLiteral("<!--TemplateReplace name=\"%1\"-->").arg(QString::fromLatin1(name));
}

// The block shows when the condition's state equals the given value. The value is free text, so a
// test can also pass one that is no truth value, such as "maybe".
QString If(const char* condition, const char* value, const QString& inner)
{
    return QStringLiteral("<!--TemplateBeginIf condition=\"%1\" value=\"%2\"-->%3<!--TemplateEndIf-->")
        .arg(QString::fromLatin1(condition), QString::fromLatin1(value), inner);
}

// The built-in page of a full analysis and of the main page alone,
// summarised: compared with golden files; an old report is replaced.
TEST_F(CriticReportTest, BuiltInPagesOfAFullAndOfASummarisedAnalysis)
{
    // Two reports in one test: first the full analysis over an old file, then, after a restart of
    // the fixture, the main page alone.
    LoadShippedKnowledge();
    // The shipped rules name Google but not the fixture's "Alpha Search". It is set before the
    // page fillers so that the top listings carry the same name.
    m_info->Page_SearchEngine = QStringLiteral("Google");
    FillMainPage();
    FillOtherPages();
    m_info->CompareToEngineStats = true;
    m_statistics->AddRecord(QStringLiteral("Alpha Search"));
    // No record is named here: the value goes to the record that AddRecord has just made, so the
    // order of these calls matters.
    m_statistics->SetRecordValue(QStringLiteral("Title Frequency"), QStringLiteral("1.4"));
    m_statistics->SetRecordValue(QStringLiteral("Title Words"), QStringLiteral("6.2"));
    m_statistics->SetRecordValue(QStringLiteral("Body Text Words"), QStringLiteral("1,000"));
    const QString path = PathIn(QStringLiteral("results/index.htm"));
    QDir().mkpath(PathIn(QStringLiteral("results")));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old file is filled with far more than a few letters so that it shows if the writer
    // overwrites without cutting: the tail would be left as a long run of x. The check below looks
    // for 21 in a row, which no ordinary text of the page holds.
    old.write(QByteArray(100000, 'x'));
    old.close();
    const QString page = Render(path);
    // Looked for in the bytes of the file, since the mark is no visible part of the decoded text.
    EXPECT_FALSE(TempHomeTest::ReadFile(path).startsWith("\xEF\xBB\xBF")) << "no byte-order mark";
    EXPECT_FALSE(page.contains(QLatin1Char('x') + QString(20, QLatin1Char('x'))));
    EXPECT_FALSE(page.contains(QStringLiteral("<!--Error"))) << page.toStdString();
    // An unanswered directive stays in the page as it was in the template, so none left means that
    // the report answered each one it met.
    EXPECT_FALSE(page.contains(QStringLiteral("<!--Template"))) << page.toStdString();
    // The style sheet is written beside the report, so each report folder gets its own.
    EXPECT_TRUE(QFileInfo::exists(PathIn(QStringLiteral("results/report.css"))));
    QString stableFull = page;
    // The temporary home differs from run to run and appears in the links to local files. It is
    // replaced by a fixed word so that the golden file can match.
    stableFull.replace(Home(), QStringLiteral("HOME"));
    ExpectGolden(stableFull, kGoldenFolder, QStringLiteral("full.golden"));

    // Starts again with empty stores and a new request, so nothing of the full analysis reaches
    // the second page. The engine is "Alpha Search" again and the knowledge has to be loaded anew.
    CriticReportTest::TearDown();
    CriticReportTest::SetUp();
    LoadShippedKnowledge();
    FillMainPage();
    // The value 1 asks for summaries without the detail rows; with 2 the PRINTDETAIL condition
    // holds.
    m_info->Page_Summarize = 1;
    // With both addresses empty the page is known by its file path alone. The path is only named;
    // no file is written there.
    m_info->Page_URLIn.clear();
    m_info->Page_OriginalLocation.clear();
    m_info->Page_FilePath_Name = PathIn(QStringLiteral("page.htm"));
    const QString alone = Render(PathIn(QStringLiteral("alone/index.htm")));
    EXPECT_FALSE(alone.contains(QStringLiteral("<!--Error"))) << alone.toStdString();
    QString stable = alone;
    stable.replace(Home(), QStringLiteral("HOME"));
    ExpectGolden(stable, kGoldenFolder, QStringLiteral("main_page_alone.golden"));
}

// The walk: blocks the report does not know, odd and even values, item keys
// against fixed tags, common tags and unknown tags, exists tests and error
// comments.
TEST_F(CriticReportTest, DirectivesOfTheWalk)
{
    // The cases share one filled fixture and change nothing in it but the template, so their order
    // does not matter. The two renderings of the skipped message come last because they alter the
    // listings.
    FillMainPage();
    FillOtherPages();
    // Outside a block there is no row, and the even value is written. With eight rows of page
    // properties, counted from one, the result is "e" and then "oeoeoeoe".
    const QString alternate =
        QStringLiteral("<!--TemplateReplaceAlternate name=\"ItemValue\" oddvalue=\"o\" evenvalue=\"e\"-->");
    struct Case {
        const char* what;
        QString templateText;
        QString expected;
    };
    // The row of counts shows how to read the expected strings: "22323" is 2 comparison pages
    // requested, 2 analysed, 3 top pages requested, 2 analysed and 3 noise words. An error case
    // expects the error comment followed by the whole block as it stood, so a bad test value
    // neither hides its block nor stops the page.
    const Case cases[] = {
        {"a plain text template is copied as it stands", QStringLiteral("plain <b>bold</b>\r\n"),
         QStringLiteral("plain <b>bold</b>\r\n")},
        {"an unknown block is written raw, its directives unanswered",
         Repeat("NOSUCHBLOCK", Tag("Keywords")), Repeat("NOSUCHBLOCK", Tag("Keywords"))},
        {"odd and even rows; outside every block the even value", alternate + Repeat("PAGEPROPERTIES", alternate),
         QStringLiteral("eoeoeoeoe")},
        {"an alternate of another name writes nothing",
         QStringLiteral("[<!--TemplateReplaceAlternate name=\"Other\" oddvalue=\"o\" evenvalue=\"e\"-->]"),
         QStringLiteral("[]")},
        {"an item key answers its directive in any letter case; outside, the tag is unknown",
         Repeat("TOPXPAGES", Tag("PAGENUMBER") + QLatin1Char('|')) + Tag("PageNumber"),
         QStringLiteral("04.&nbsp;&nbsp;&nbsp;|05.&nbsp;&nbsp;&nbsp;|06.&nbsp;&nbsp;&nbsp;|") + Tag("PageNumber")},
        {"fixed tags win over the row's fields", Repeat("TOPXPAGES", Tag("KEYWORDS") + Tag("ReportDate")),
         QStringLiteral("blue widgetsMonday, March 2, 2026").repeated(3)},
        {"page comments of analysed, skipped and left-out pages", Repeat("TOPXPAGES", Tag("PageComment") + QLatin1Char('|')),
         QStringLiteral("||Skipped: Keyword does not exist on page.&nbsp;*|")},
        {"comparison pages: a local file links to file://", Repeat("COMPARISONPAGES", Tag("Url") + QLatin1Char(' ') + Tag("UrlLinkText") + QLatin1Char('|')),
         QStringLiteral("http://rival.example/ http://rival.example/|file://%1 %1|").arg(PathIn(QStringLiteral("draft.htm")))},
        {"an exists block on an unknown tag shows for False only",
         QStringLiteral("<!--TemplateBeginExists condition=\"NoSuchTag\" exists=\"True\"-->T<!--TemplateEndExists-->"
                        "<!--TemplateBeginExists condition=\"NoSuchTag\" exists=\"False\"-->F<!--TemplateEndExists-->"),
         QStringLiteral("F")},
        {"the search position", Tag("SearchPosition"), QStringLiteral("4")},
        {"a test value that is no truth value: the error comment, then the block",
         If("PARTIALMATCH", "maybe", QStringLiteral("x")),
         QStringLiteral("<!--Error: Type mismatch (13)-->") + If("PARTIALMATCH", "maybe", QStringLiteral("x"))},
        {"an unknown condition shows neither branch",
         If("NOSUCHCONDITION", "True", QStringLiteral("T")) + If("NOSUCHCONDITION", "False", QStringLiteral("F")),
         QString()},
        {"the counts", Tag("RequestedComparisonPagesCount") + Tag("ComparisonPagesCount") + Tag("RequestedTopXPages") +
                           Tag("TopXPagesCount") + Tag("NoiseWordCount"),
         QStringLiteral("22323")},
        {"versions and help addresses without stores", Tag("CriticKBVersion") + Tag("EngineKBDate") + Tag("KeywordHelpUrl"),
         QStringLiteral("0") + QStringLiteral("1/1/1999") + QStringLiteral("#")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RenderWith(c.templateText), c.expected);
    }
    // Three listings skipped: the analysis starts at the fourth.
    const QString skipped = RenderWith(Tag("TopXSkippedRecordsMessage"));
    EXPECT_TRUE(skipped.startsWith(QStringLiteral("<small>Alpha Search uses <A HREF=\"#About\">Direct Hit</A>")));
    EXPECT_TRUE(skipped.contains(QStringLiteral("starting in position 4,")));
    // With nothing skipped the tag is still known and answers with empty text, unlike an unknown
    // tag, which would stay in the page.
    m_topPages->RecordsSkipped = 0;
    EXPECT_EQ(RenderWith(Tag("TopXSkippedRecordsMessage")), QString());
}

// The conditions of the report, each against its states.
TEST_F(CriticReportTest, ConditionsOfTheAnalysis)
{
    struct Case {
        const char* condition;
        // Changes the new request or analyzer of a case. It gets them as arguments because both
        // are made afresh for each case, so the table cannot hold references to them.
        std::function<void(CAnalyzerInfo&, CCriticAnalyzer&)> set;
        bool holds;
    };
    const auto none = [](CAnalyzerInfo&, CCriticAnalyzer&) {};
    // Builds a setter for the given numbers of requested and analysed pages. The inner function
    // copies both numbers, since it runs long after this call has returned.
    const auto comparisons = [](qint32 requested, qint32 analysed) {
        return [requested, analysed](CAnalyzerInfo& info, CCriticAnalyzer& analyzer) {
            for (qint32 i = 0; i < requested; ++i)
                info.ComparisonPages.Add(QString(), QStringLiteral("http://c%1.example/").arg(i));
            for (qint32 i = 0; i < analysed; ++i)
                analyzer.Documents().NewDocument(1);
        };
    };
    // A few rows pin down less obvious rules. The exact search is seen by a closing quote even
    // with blanks after it. Case sensitivity holds for 1 but not for -1. HASCOMPARISONPAGES also
    // holds when only top pages were requested.
    const Case cases[] = {
        {"REQUESTEDCOMPARISONPAGESCOUNT.GT.0", none, false},
        {"REQUESTEDCOMPARISONPAGESCOUNT.GT.0", comparisons(1, 0), true},
        {"REQUESTEDCOMPARISONPAGESCOUNT.GT.1", comparisons(2, 0), true},
        {"COMPARISONPAGESCOUNT.LT.REQUESTEDCOMPARISONPAGESCOUNT", comparisons(3, 2), true},
        {"COMPARISONPAGESCOUNT.LT.REQUESTEDCOMPARISONPAGESCOUNT", comparisons(2, 2), false},
        {"COMPARISONPAGESCOUNT.EQ.1", comparisons(1, 1), true},
        {"COMPARISONPAGESCOUNT.GT.1", comparisons(2, 2), true},
        {"TOPXPAGESCOUNT.LT.REQUESTEDTOPXPAGESCOUNT",
         [](CAnalyzerInfo& info, CCriticAnalyzer& analyzer) { info.TopXXCount = 5; analyzer.Documents().NewDocument(2); }, true},
        {"HASCOMPARISONPAGES", [](CAnalyzerInfo& info, CCriticAnalyzer&) { info.TopXXCount = 5; }, true},
        {"HASCOMPARISONPAGES", none, false},
        {"EXACTSEARCH", [](CAnalyzerInfo& info, CCriticAnalyzer&) { info.Page_SearchKeywords = QStringLiteral(" blue widgets\" "); }, true},
        {"EXACTSEARCH", [](CAnalyzerInfo& info, CCriticAnalyzer&) { info.Page_SearchKeywords.clear(); }, false},
        {"CASESENSITIVE", [](CAnalyzerInfo& info, CCriticAnalyzer&) { info.Page_CaseSensitive = -1; }, false},
        {"CASESENSITIVE", [](CAnalyzerInfo& info, CCriticAnalyzer&) { info.Page_CaseSensitive = 1; }, true},
        {"PRINTDETAIL", [](CAnalyzerInfo& info, CCriticAnalyzer&) { info.Page_Summarize = 2; }, true},
        {"PRINTDETAIL", [](CAnalyzerInfo& info, CCriticAnalyzer&) { info.Page_Summarize = 1; }, false},
        {"NOISEWORDSIGNORED", [](CAnalyzerInfo& info, CCriticAnalyzer&) { info.NoiseWordSize = 2; }, true},
        {"NOISEWORDSIGNORED", none, false},
        {"PARTIALMATCH", [](CAnalyzerInfo& info, CCriticAnalyzer&) { info.Page_PartialMatch = 5; }, true},
        {"SEARCHPHRASEWORDCOUNT.GT.1", none, true},
        {"SEARCHPHRASEWORDCOUNT.EQ.1", [](CAnalyzerInfo&, CCriticAnalyzer& analyzer) { analyzer.SetSearchWordCount(1); }, true},
        {"HASAREASINDOCHEAD", [](CAnalyzerInfo&, CCriticAnalyzer& analyzer) {
             // This holds because AddRun marks type 8 as a head area; the fixture starts without
             // any runs.
             AddRun(analyzer.Documents().MainDocument(), 8, 2, 0, 0, 1); }, true},
        {"HASAREASINDOCBODY", none, false},
        {"COMPARETOENGINESTATS", [](CAnalyzerInfo& info, CCriticAnalyzer&) { info.CompareToEngineStats = true; }, true},
        {"ISDIRECTORYENGINE", none, false},
        {"ISASIANENGINE", none, false},
        {"PARTIALMATCH ", [](CAnalyzerInfo& info, CCriticAnalyzer&) { info.Page_PartialMatch = 1; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        // Each case needs a clean request, or the settings of one row would decide the next. The
        // setter must come after SetUp, which replaces the objects it changes.
        CriticReportTest::TearDown();
        CriticReportTest::SetUp();
        c.set(*m_info, *m_analyzer);
        const QString condition = QString::fromLatin1(c.condition);
        // Both branches are rendered together, so a known condition must give exactly one letter.
        // "TF" or an empty page fails, which a test of one branch would miss.
        const QString page = RenderWith(
            QStringLiteral("<!--TemplateBeginIf condition=\"%1\" value=\"True\"-->T<!--TemplateEndIf-->"
                           "<!--TemplateBeginIf condition=\"%1\" value=\"False\"-->F<!--TemplateEndIf-->")
                .arg(condition));
        // The last case has a blank at the end of its name. Names are compared as they stand, so
        // it is an unknown condition and neither branch shows.
        EXPECT_EQ(page, condition.endsWith(QLatin1Char(' ')) ? QString() : (c.holds ? QStringLiteral("T") : QStringLiteral("F")));
    }
}

// The area tables: numbering across the head and body sections, the hide
// switches, headings with help links, the N/A text of the Url area, the
// summaries and summary rows with the engine's figures.
TEST_F(CriticReportTest, AreaTablesSummariesAndHeadings)
{
    FillMainPage();
    FillOtherPages();
    // A help address turns the heading of an area into a link. The second one is used where the
    // Url area shows N/A in place of a figure.
    GlobalModule::CriticKBConfig().Set(QStringLiteral("TitleHelp"), QStringLiteral("t.htm"));
    GlobalModule::CriticKBConfig().Set(QStringLiteral("URLWordcountHelp"), QStringLiteral("u.htm"));
    // The line break at the end lets the checks find a row number at the start of a line. The
    // colon and bars keep neighbouring figures apart, so "1.0|4.0" is a frequency of 1 and 4
    // words.
    const QString row = Tag("ItemValue") + QLatin1Char(':') + Tag("AreaDetails") + QLatin1Char('|') + Tag("Frequency") +
                        QLatin1Char('|') + Tag("Words") + QLatin1Char('|') + Tag("Weight") + QLatin1Char('\n');
    // Hiding the statistics of a group drops the rows of its single pages. The average over the
    // group must stay, which the checks below look for.
    m_info->HideTopXXStatistics = true;
    m_info->HideComparisonStatistics = true;
    // Both sections are rendered in one page because the numbering runs on from the head into the
    // body. Two separate reports would not show that.
    const QString page = RenderWith(Repeat("DOCUMENTHEADAREAS", row) + Repeat("DOCUMENTBODYAREAS", row));
    // Head: Title, Meta Keywords; body: Heading, Body Text, Url.
    EXPECT_TRUE(page.startsWith(QStringLiteral("1:Main&nbsp;Page&nbsp;<A HREF=\"t.htm\">Title&nbsp;#&nbsp;1-&nbsp;Full&nbsp;Match</A>&nbsp;&nbsp;|1.0|4.0|")))
        << page.toStdString();
    // The first row has no line break before it and is checked above by the start of the page, so
    // the search begins with 2.
    for (const char* number : {"\n2:", "\n3:", "\n4:", "\n5:"})
        EXPECT_TRUE(page.contains(QString::fromLatin1(number))) << number;
    EXPECT_FALSE(page.contains(QStringLiteral("Top&nbsp;2&nbsp;Pg</A>&nbsp;Title&nbsp;#"))) << "top rows hidden";
    // Hidden groups of several pages leave their averages.
    EXPECT_TRUE(page.contains(QStringLiteral("<A HREF=\"#CompareToList\">Top&nbsp;2&nbsp;Pg</A>&nbsp;Title&nbsp;(Average)&nbsp;Summary")));
    EXPECT_TRUE(page.contains(QStringLiteral("(1 Total Title, 1 w/keywords)")));
    EXPECT_TRUE(page.contains(QStringLiteral("(2 Total Titles, 2 w/keywords)")));
    // The heading without matches: no run number, no suffix.
    EXPECT_TRUE(page.contains(QStringLiteral("Heading&nbsp;Summary&nbsp;</strong><BR>\r\n\t\t\t&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;(1 Total Heading Text, 0 w/keywords)|0.0|3.0|0.0%")));
    EXPECT_FALSE(page.contains(QStringLiteral("Main&nbsp;Page&nbsp;Heading&nbsp;#"))) << "a run without matches has no row";
    // The Url area's words, weight and prominence are not applicable.
    EXPECT_TRUE(page.contains(QStringLiteral("|1.0|<A HREF=\"u.htm\">N/A</A>|<A HREF=\"u.htm\">N/A</A>")));

    // The document summaries and the engine's figures (1.4 x 2 / 6.2).
    m_info->CompareToEngineStats = true;
    // The title weight expected below is worked out from these figures and the two search words:
    // 1.4 x 2 / 6.2 is 0.4516, shown as 45.2%.
    m_statistics->AddRecord(QStringLiteral("Alpha Search"));
    m_statistics->SetRecordValue(QStringLiteral("Title Frequency"), QStringLiteral("1.4"));
    m_statistics->SetRecordValue(QStringLiteral("Title Words"), QStringLiteral("6.2"));
    m_statistics->SetRecordValue(QStringLiteral("Body Text Words"), QStringLiteral("1,000"));
    // The ItemValue tag is expected back unchanged, since it has no value in a summary block. The
    // overall line counts five areas, but its sums leave the Url run out: 1 + 1 + 0 + 4 = 6
    // matches and 4 + 6 + 3 + 120 = 133 words.
    const QString summaries = RenderWith(Repeat("DOCUMENTSUMMARIES", row) + Repeat("DOCUMENTHEADAREAS", row));
    // Summaries carry no row number.
    EXPECT_TRUE(summaries.startsWith(Tag("ItemValue") + QStringLiteral(":&nbsp;<strong>Overall&nbsp;Main Page<BR>\r\n\t\t\t&nbsp;&nbsp;&nbsp;&nbsp;(5 Total Areas, 4 w/keywords, 2 w/partials)</strong>|6.0|133.0|")))
        << summaries.toStdString();
    EXPECT_TRUE(summaries.contains(QStringLiteral("Compare Pages (Average)")));
    EXPECT_TRUE(summaries.contains(QStringLiteral("<A HREF=\"#CompareToList\">Top 2 Pg (Average)</A>")));
    EXPECT_TRUE(summaries.contains(QStringLiteral("Alpha&nbsp;Search&nbsp;Top&nbsp;Averages&nbsp;for&nbsp;<A HREF=\"t.htm\">Title:*</A></strong>|1.4|6.2|45.2%")))
        << summaries.toStdString();
    // A figure with a thousands separator is not read as a number. The body row is then left out,
    // and not shown with 1 or 0 words.
    EXPECT_FALSE(summaries.contains(QStringLiteral("Top&nbsp;Averages&nbsp;for&nbsp;Body"))) << "\"1,000\" is no number";
}

// Outside text reaches the page inert: in the file and in a real browser.
TEST_F(CriticReportTest, HostileInputStaysText)
{
    // The values cover different places: text between tags, attribute values, links and an engine
    // setting. Most would set the page's title to "owned" if they were taken as markup or followed
    // as a link, which is what the browser checks look for.
    LoadShippedKnowledge();
    FillMainPage();
    FillOtherPages();
    m_info->Page_SearchKeywords = QStringLiteral("\"</script><img src=x onerror=\"document.title='owned'\">&");
    m_info->Page_SearchEngine = QStringLiteral("<img src=x onerror=\"document.title='owned'\">");
    m_info->Page_URLIn = QStringLiteral("javascript:document.title='owned'");
    m_info->Page_OriginalLocation = QStringLiteral("<b>main</b>");
    // The quote and bracket at the front would end an attribute and its tag if the address were
    // written into the link unescaped.
    m_info->ComparisonPages.Item(0)->Url = QStringLiteral("\"><svg onload=\"document.title='owned'\">");
    m_topPages->Item(0)->Url = QStringLiteral("javascript:document.title='owned'");
    m_topPages->Item(1)->Url = QStringLiteral("\"><svg onload=\"document.title='owned'\">");
    m_topPages->Item(2)->EngineName = QStringLiteral("<img src=x onerror=alert(1)>");
    m_analyzer->Documents().ComparisonDocuments().front()->Url = QStringLiteral("javascript:alert(1)");
    // The engine's home page address comes from the configuration and also ends up in a link, so
    // it has to pass the same test as the addresses of the pages.
    GlobalModule::EngineConfig().Set(CommonProcs::EngineKey(m_info->Page_SearchEngine) + QStringLiteral("HomePageAffiliateLink"),
                                     QStringLiteral("javascript:document.title='owned'?"));
    const QString path = PathIn(QStringLiteral("hostile/index.htm"));
    const QString page = Render(path);
    EXPECT_FALSE(page.contains(QStringLiteral("<img src=x")));
    EXPECT_FALSE(page.contains(QStringLiteral("<svg")));
    // An address that is no web address is a local file's.
    EXPECT_FALSE(page.contains(QStringLiteral("HREF=\"javascript"), Qt::CaseInsensitive));
    EXPECT_FALSE(page.contains(QStringLiteral("HREF='javascript"), Qt::CaseInsensitive));
    EXPECT_FALSE(page.contains(QStringLiteral("<b>main</b>")));
    // Each of the five special characters must be written as an entity, both kinds of quote among
    // them. Quotes matter because the same text may stand inside an attribute.
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;/script&gt;&lt;img src=x onerror=&quot;document.title=&#39;owned&#39;&quot;&gt;&amp;")));
    // The checks on the file come first, so they run also on a machine without a browser.
    if (!HeadlessChromium::Available())
        GTEST_SKIP() << "chromium is not installed";
    const HeadlessChromium browser(PathIn(QStringLiteral("chromium")));
    const QString dom = browser.DumpDom(path);
    // Ends the test if the page did not load. The checks after it look for things that must be
    // absent, and an empty page would pass them all.
    ASSERT_TRUE(dom.contains(QStringLiteral("rw-main"))) << dom.toStdString();
    EXPECT_FALSE(dom.contains(QStringLiteral("owned</title>")));
    EXPECT_FALSE(dom.contains(QStringLiteral("<img")));
    EXPECT_FALSE(dom.contains(QStringLiteral("<svg")));
    EXPECT_FALSE(dom.contains(QStringLiteral("<script")));
    EXPECT_FALSE(dom.contains(QStringLiteral("href=\"javascript"), Qt::CaseInsensitive));
    // The browser writes its document out again and escapes quotes only inside attributes. The
    // brackets are therefore entities here while the quotes are plain, unlike in the file.
    EXPECT_TRUE(dom.contains(QStringLiteral("&lt;img src=x onerror=\"document.title='owned'\"&gt;")));
}

// The built-in page in each theme, in a real browser, grabbed for a person
// to look at.
TEST_F(CriticReportTest, EveryThemeRendersInHeadlessChromium)
{
    if (!HeadlessChromium::Available())
        GTEST_SKIP() << "chromium is not installed";
    LoadShippedKnowledge();
    m_info->Page_SearchEngine = QStringLiteral("Google");
    FillMainPage();
    FillOtherPages();
    const HeadlessChromium browser(PathIn(QStringLiteral("chromium")));
    // Theme 3 is the one SetUp chooses; the other two are reached only here. The name serves as
    // the folder, the trace and the name of the picture.
    for (const auto& [theme, name] : {std::pair{3, "standard"}, std::pair{2, "slate"}, std::pair{4, "ink"}}) {
        SCOPED_TRACE(name);
        m_settings.Theme = theme;
        // Each theme writes to a folder of its own, so the style sheet beside one page does not
        // replace that of another.
        const QString path = PathIn(QStringLiteral("%1/index.htm").arg(QString::fromLatin1(name)));
        Render(path);
        const QString dom = browser.DumpDom(path);
        EXPECT_TRUE(dom.contains(QStringLiteral("id=\"DetailArea\"")));
        EXPECT_TRUE(dom.contains(QStringLiteral("id=\"CompareToList\"")));
        EXPECT_TRUE(dom.contains(QStringLiteral("id=\"ComparisonList\"")));
        // A rough test that something was drawn: it looks at the size of the picture file in
        // bytes, not at what it shows.
        EXPECT_GT(QFileInfo(browser.Screenshot(path, QStringLiteral("critic_report_") + QString::fromLatin1(name))).size(),
                  10000);
    }
}

// The shipped knowledge base is the build of its text, and its advice on
// the fixture analysis reads as the golden page holds it.
TEST_F(CriticReportTest, ShippedKnowledgeBaseAndItsAdvice)
{
    // The first half guards the pair of text and built file: whoever edits the text has to build
    // the data file again, or the comparison fails.
    QFile text(QStringLiteral(RANKWRIGHT_BUILD_DATA_DIR "/knowledge/critic_40.txt"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    CDataStore fresh;
    // The build goes into a store of its own with a file in the temporary home, so neither the
    // shipped file nor the global store is touched.
    fresh.SetFileName(PathIn(QStringLiteral("fresh.dat")));
    QString why;
    ASSERT_TRUE(KnowledgeText::Build(QString::fromUtf8(text.readAll()), fresh, &why)) << why.toStdString();
    ASSERT_TRUE(fresh.Save());
    // Compared byte for byte, so saving must give the same bytes for the same text each time.
    // Anything that varies between runs, such as the time of saving, would break this.
    EXPECT_EQ(TempHomeTest::ReadFile(PathIn(QStringLiteral("fresh.dat"))),
              TempHomeTest::ReadFile(QStringLiteral(RANKWRIGHT_BUILD_DATA_DIR "/critic_40.dat")))
        << "data/critic_40.dat is not the build of data/knowledge/critic_40.txt";

    LoadShippedKnowledge();
    FillMainPage();
    FillOtherPages();
    // An address with a script folder and a query, so that the general advice on such addresses
    // has a reason to appear.
    m_info->Page_URLIn = QStringLiteral("http://widgets.example/cgi-bin/page?id=3");
    m_info->Page_SearchEngine = QStringLiteral("Google");
    // The three kinds of advice go into one text with "--" between them. Each block starts its
    // numbering at 1 again, and the golden file shows which block a piece of advice came from.
    const QString advice = RenderWith(Repeat("STATISTICALAVERAGESSUGGESTIONS", Tag("ItemValue") + QStringLiteral(". ") + Tag("Suggestion") + QLatin1Char('\n')) +
                                      QStringLiteral("--\n") +
                                      Repeat("PAGEANALYSISSUGGESTIONS", Tag("ItemValue") + QStringLiteral(". ") + Tag("Suggestion") + QLatin1Char('\n')) +
                                      QStringLiteral("--\n") +
                                      Repeat("GENERALSUGGESTIONS", Tag("ItemValue") + QStringLiteral(". ") + Tag("Suggestion") + QLatin1Char('\n')) +
                                      Tag("CriticKBVersion") + QLatin1Char(' ') + Tag("CriticKBDate") + QLatin1Char(' ') + Tag("CriticConfigVersion"));
    ExpectGolden(advice, kGoldenFolder, QStringLiteral("shipped_advice.golden"));
    // The fixture's store has no record here, so the rules on averages must say that they did not
    // judge. Silence or praise would mislead the reader of the report.
    EXPECT_TRUE(advice.contains(QStringLiteral("1. Title length against the engine: not judged.")))
        << "no engine figures: the averages rules say that they could not be judged";
    EXPECT_FALSE(advice.contains(QStringLiteral("No advice of this kind")));
    EXPECT_TRUE(advice.contains(QStringLiteral("text in the colour of its background"))) << "hidden text counted twice is set";
    EXPECT_TRUE(advice.contains(QStringLiteral("uses frames")));
    EXPECT_TRUE(advice.endsWith(QStringLiteral("4.0.1 3/1/2026 4.0.1")));

    // An engine the rules do not name: the no-engine text in every section.
    m_info->Page_SearchEngine = QStringLiteral("eta");
    const QString none = RenderWith(Repeat("PAGEANALYSISSUGGESTIONS", Tag("ItemValue") + Tag("Suggestion")) + QLatin1Char('|') +
                                    Repeat("GENERALSUGGESTIONS", Tag("ItemValue") + Tag("Suggestion")));
    // Begins with "1" because the template puts the row number directly before the text: the
    // message is an ordinary first row of its block.
    const QString noEngine = QStringLiteral("1The knowledge base has no rules for eta, so the page was measured but no advice "
                                            "is given. The tables below still compare it with the pages you chose.");
    EXPECT_EQ(none, noEngine + QLatin1Char('|') + noEngine);
}

// A thin page (120 words of body text) against the shipped engine figures:
// each shipped engine's own record gives the averages advice and is named;
// an engine whose record is gone is served from the generic one, which the
// report says; a figure the record lacks reads as missing, never as "fine".
TEST_F(CriticReportTest, TheShippedEngineFiguresAdviseAThinPageForEveryShippedEngine)
{
    LoadShippedKnowledge();
    // Both figure stores are loaded, as the analyzer picks the store it needs in
    // PrepareReportStores. A test that loaded only one would depend on that choice.
    for (auto [store, name] : {std::pair{&GlobalModule::EngineKBPt(), "sekb_40pt.dat"},
                               std::pair{&GlobalModule::EngineKBSg(), "sekb_40sg.dat"}}) {
        store->SetFileName(QStringLiteral(RANKWRIGHT_BUILD_DATA_DIR "/") + QString::fromLatin1(name));
        ASSERT_TRUE(store->Load()) << name;
    }
    FillMainPage();
    const QString templateText =
        Repeat("STATISTICALAVERAGESSUGGESTIONS", Tag("Suggestion") + QLatin1Char('\n')) + QStringLiteral("record ") +
        Tag("EngineKBRecord") + QLatin1Char(' ') + Tag("EngineKBVersion") + QLatin1Char(' ') + Tag("EngineKBDate");
    // Changes the engine, lets the analyzer choose the figures for it and only then renders.
    // Without PrepareReportStores the analyzer would keep the store chosen before, or none at all,
    // in which case Write falls back on the fixture's empty one.
    const auto advise = [&](const QString& engine) {
        m_info->Page_SearchEngine = engine;
        m_analyzer->PrepareReportStores();
        return RenderWith(templateText);
    };
    for (const QString& engine : {QStringLiteral("Bing"), QStringLiteral("DuckDuckGo"), QStringLiteral("Google")}) {
        SCOPED_TRACE(engine.toStdString());
        const QString advice = advise(engine);
        // The 120 words are the body text run of FillMainPage, and the other figure comes from the
        // shipped record. New shipped figures mean changing this text.
        EXPECT_TRUE(advice.contains(QStringLiteral("The best-ranked pages on %1 carry about 1447 words of Body Text; "
                                                   "yours has 120. Consider increasing it")
                                        .arg(engine)))
            << advice.toStdString();
        EXPECT_FALSE(advice.contains(QStringLiteral("does what the knowledge base looks for")));
        // The record is named at the end of the page. This proves that the engine's own record was
        // used and not the generic one, whose figure for the body text is the same.
        EXPECT_TRUE(advice.endsWith(QStringLiteral("record ") + engine + QStringLiteral(" 4.0.1 12/27/2026")))
            << advice.toStdString();
    }

    // Google's own record gone: the generic record serves, and says so.
    CDataStore& store = *m_analyzer->Statistics();
    // Removes the record from the loaded store only; nothing here saves it, so the shipped file
    // keeps its record.
    ASSERT_TRUE(store.DeleteRecord(QStringLiteral("Google")));
    QString advice = advise(QStringLiteral("Google"));
    EXPECT_TRUE(advice.contains(QStringLiteral("carry about 1447 words of Body Text; yours has 120"))) << advice.toStdString();
    EXPECT_TRUE(advice.contains(QStringLiteral("holds no engine figures of its own for Google: the averages are those of "
                                               "its record &quot;Generic Search Engine&quot;")))
        << advice.toStdString();
    EXPECT_TRUE(advice.contains(QStringLiteral("record Generic Search Engine ")));

    // A figure the record lacks: the rule says it could not be judged.
    store.FindRecord(QStringLiteral("Generic Search Engine"));
    // The generic record was made the current one just before. The rule must now name the missing
    // field, as a silent zero would make every page seem long enough.
    ASSERT_TRUE(store.DeleteField(QStringLiteral("BODY TEXT WORDS")));
    advice = advise(QStringLiteral("Google"));
    EXPECT_TRUE(advice.contains(QStringLiteral("Body text length against the engine: not judged. The engine figures hold "
                                               "no BODY TEXT WORDS in the record &quot;Generic Search Engine&quot;")))
        << advice.toStdString();
    EXPECT_FALSE(advice.contains(QStringLiteral("does what the knowledge base looks for")));

    // The page-name rule asks a page that is no home page for the keyword.
    const struct {
        // The empty name gives the bare address of the site. Like index.html and Default.htm it
        // counts as a home page, whose file name cannot be expected to hold the keyword.
        const char* page;
        bool advised;
    } names[] = {{"index.html", false}, {"Default.htm", false}, {"", false}, {"gadgets.htm", true}};
    for (const auto& c : names) {
        SCOPED_TRACE(c.page);
        m_info->Page_URLIn = QStringLiteral("http://widgets.example/") + QString::fromLatin1(c.page);
        // The path of the local copy changes together with the address, so that the two do not
        // name different pages.
        m_info->Page_FilePath_Name = PathIn(QStringLiteral("cache/") + QString::fromLatin1(c.page));
        const QString page = RenderWith(Repeat("PAGEANALYSISSUGGESTIONS", Tag("Suggestion") + QLatin1Char('\n')));
        EXPECT_EQ(page.contains(QStringLiteral("page's file name")), c.advised) << page.toStdString();
    }
}

// A knowledge base with a rule of every form, on a fixture analysis with
// hostile engine settings: the advice and the help page it writes against
// golden files, every outside value inert.
TEST_F(CriticReportTest, EveryRuleFormOfAFixtureKnowledgeBase)
{
    QFile text(FixturePath(QStringLiteral("critic_report/every_form.txt")));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    QString why;
    // Builds straight into the global store, so the fixture rules are the whole knowledge base for
    // this report and no shipped rule mixes with them.
    ASSERT_TRUE(KnowledgeText::Build(QString::fromUtf8(text.readAll()), GlobalModule::CriticKB(), &why)) << why.toStdString();
    FillMainPage();
    FillOtherPages();
    m_topLinkPopAvg = 12;
    m_info->DoLinkPopularity = true;
    m_info->Page_DomainName = QStringLiteral("me.freehost.example");
    m_info->Page_URLIn = QStringLiteral("http://me.freehost.example/shop/products.htm");
    // A real file, since some rules look for strings in the source of the page and not in the
    // filled model.
    m_info->Page_FilePath_Name = WriteFile(QStringLiteral("page.htm"),
        "<html><head><meta charset=\"utf-8\"><TITLE>Blue Widgets</TITLE></head><frameset></frameset></html>");
    const QString engine = CommonProcs::EngineKey(m_info->Page_SearchEngine);
    ConfigStore& engines = GlobalModule::EngineConfig();
    engines.Set(CommonProcs::EngineKey(m_info->Page_SearchEngine + QStringLiteral("Region")), QStringLiteral("us"));
    // The apostrophe is the point of this address: it would end an attribute written in single
    // quotes.
    engines.Set(CommonProcs::EngineKey(m_info->Page_SearchEngine + QStringLiteral("HomePageAffiliateLink")),
                QStringLiteral("http://alpha.example/?ref=x'y"));
    engines.Set(CommonProcs::EngineKey(m_info->Page_SearchEngine + QStringLiteral("PopularityLink")),
                QStringLiteral("http://alpha.example/links?d={DOMAINNAME}"));
    // The comment field may hold markup. The script has to go while the bold text stays, so
    // escaping everything would fail this test just as copying everything would.
    engines.Set(engine + QStringLiteral("Comments"), QStringLiteral("<script>alert(1)</script><b>bold</b> notes"));
    engines.Set(engine + QStringLiteral("SubmitURL"), QStringLiteral("alpha.example/add?u='x'"));
    GlobalModule::CriticKBSubConfig().Set(engine + QStringLiteral("SourceCrawler"),
                                          QStringLiteral("<a href=\"http://crawl.example/\">Crawler</a>, Other Bot"));
    GlobalModule::CriticKBSubConfig().Set(engine + QStringLiteral("SourceDirectory"), QStringLiteral("Dir One, Dir Two, Dir Three"));
    GlobalModule::SubmitterConfig().Set(engine + QStringLiteral("SupportedCodePages"), QStringLiteral("1252\r\n65001"));
    GlobalModule::CriticKBConfig().Set(QStringLiteral("FreeDomainName"), QStringLiteral("freehost.example,"));
    GlobalModule::CriticKBConfig().Set(QStringLiteral("TitleHelp"), QStringLiteral("title-help.htm"));
    m_statistics->AddRecord(QStringLiteral("Alpha Search"));
    m_statistics->SetRecordValue(QStringLiteral("TITLE FREQUENCY"), QStringLiteral("10"));
    m_statistics->SetRecordValue(QStringLiteral("TITLE FREQUENCY Certainty"), QStringLiteral("2"));
    m_statistics->SetRecordValue(QStringLiteral("TITLE FREQUENCY StdDev"), QStringLiteral("6"));
    // Stands in for the link count, so no request goes out. It gives 42 for the link address set
    // above and 0 for another one, which shows in the golden text whether the rule used the
    // configured address. The domain comes back with tags in it to see that a counted value is
    // escaped too.
    ModAnalyzer::SetPopularityCountHook([](CAnalyzerInfo&, const QString& link, ModAnalyzer::PopularityFigures& figures, CDataStore*) {
        figures.domain = QStringLiteral("<b>me.freehost.example</b>");
        figures.linkCount = link.contains(QStringLiteral("alpha.example")) ? 42 : 0;
        return true;
    });
    const QString section = Tag("ItemValue") + QStringLiteral(". ") + Tag("Suggestion") + QLatin1Char('\n');
    const QString advice = RenderWith(Repeat("STATISTICALAVERAGESSUGGESTIONS", section) + QStringLiteral("--\n") +
                                      Repeat("PAGEANALYSISSUGGESTIONS", section) + QStringLiteral("--\n") +
                                      Repeat("GENERALSUGGESTIONS", section));
    // The hook is global and would answer the link counts of later tests if it stayed.
    ModAnalyzer::SetPopularityCountHook({});
    ExpectGolden(advice, kGoldenFolder, QStringLiteral("every_form.golden"));
    // A rule's help text is written as a page beside the report, named CRHlp and then the help
    // key, so it lies in the folder that RenderWith uses.
    const QString help = ReadText(PathIn(QStringLiteral("out/CRHlpABOUT TITLES.htm")));
    ExpectGolden(help, kGoldenFolder, QStringLiteral("every_form_help.golden"));
    for (const QString& hostile : {QStringLiteral("<script"), QStringLiteral("<b>me."), QStringLiteral("'x'"),
                                   QStringLiteral("x'y")})
        EXPECT_FALSE(advice.contains(hostile)) << hostile.toStdString();
    EXPECT_TRUE(advice.contains(QStringLiteral("<b>bold</b> notes"))) << "the engine's own markup passes the sanitiser";
    EXPECT_FALSE(advice.contains(QStringLiteral("Never shown")));
}

// The shipped advice on the page's file name: an address of a host alone
// names the home page, as the same host with "/" does, and gets none.
TEST_F(CriticReportTest, AHomePageGivenByItsHostAloneGetsNoAdviceOnItsFileName)
{
    LoadShippedKnowledge();
    FillMainPage();
    m_info->Page_SearchEngine = QStringLiteral("Google");
    const QString advice = QStringLiteral("None of the words of your search term are in the page's file name.");
    // The search words are "blue widgets" and the host itself holds "widgets", yet products.htm
    // still gets the advice: words in the host do not count for the file name. The second case has
    // its scheme in capitals to show that letter case does not matter there.
    const QList<QPair<QString, bool>> cases = {
        {QStringLiteral("http://widgets.example"), false},
        {QStringLiteral("HTTPS://widgets.example"), false},
        {QStringLiteral("http://widgets.example/"), false},
        {QStringLiteral("http://widgets.example/index.html"), false},
        {QStringLiteral("http://widgets.example/products.htm"), true},
        {QStringLiteral("https://widgets.example/shop/products.htm"), true},
    };
    for (const auto& [address, advised] : cases) {
        SCOPED_TRACE(address.toStdString());
        // The address is kept in two fields, and both must change together for the report to see
        // one page.
        m_info->Page_URLIn = address;
        m_info->Page_OriginalLocation = address;
        const QString page = RenderWith(Repeat("PAGEANALYSISSUGGESTIONS", Tag("Suggestion") + QLatin1Char('\n')));
        EXPECT_EQ(page.contains(advice), advised) << page.toStdString();
    }
}

// The shipped advice on the page's file name, for a page the analysis
// downloaded into its cache under the user's home: the words of the home's
// path ("home" in /home/ann) are not the page's.
TEST_F(CriticReportTest, TheFileNameOfADownloadedPageIsReadWithoutTheUsersFolders)
{
    // The program's folder is moved below a home/ann folder of the temporary home, so each path in
    // the cache contains the search word "home". The reset on the next line is needed for the new
    // folder to be taken up.
    qputenv("RANKWRIGHT_HOME", QFile::encodeName(PathIn(QStringLiteral("home/ann/.local/share/rankwright"))));
    AppIdentity::Reset();
    LoadShippedKnowledge();
    FillMainPage();
    m_info->Page_SearchEngine = QStringLiteral("Google");
    m_info->Page_SearchKeywords = QStringLiteral("home loans");
    m_info->Page_DomainName = QStringLiteral("lender.example");
    // Runs after the request has been filled in, since the set-up works on that request.
    m_analyzer->SetUpRun();
    const QString advice = QStringLiteral("None of the words of your search term are in the page's file name.");
    const QList<QPair<QString, bool>> cases = {
        {QStringLiteral("http://lender.example/rates.htm"), true},
        {QStringLiteral("http://lender.example/home-loans.htm"), false},
    };
    for (const auto& [address, advised] : cases) {
        SCOPED_TRACE(address.toStdString());
        m_info->Page_URLIn = address;
        m_info->Page_OriginalLocation = address;
        // The cache path is made by the same function that the analysis uses, so the test follows
        // any change in how the cache is laid out.
        m_info->Page_FilePath_Name = ModAnalyzer::MakeCacheFileName(address, m_info->Page_DomainName);
        // The condition on which the test rests. Without the home folder in the path, the first
        // case would pass even if the words of the folders were counted.
        ASSERT_TRUE(m_info->Page_FilePath_Name.contains(QStringLiteral("/home/ann/")));
        const QString page = RenderWith(Repeat("PAGEANALYSISSUGGESTIONS", Tag("Suggestion") + QLatin1Char('\n')));
        EXPECT_EQ(page.contains(advice), advised) << page.toStdString();
    }
}

// The shipped advice on a script's address: a query, a cgi- folder or a .pl
// or .asp page; a host name that merely holds those letters is none.
TEST_F(CriticReportTest, TheAdviceOnAScriptsAddressReadsThePathNotTheHost)
{
    LoadShippedKnowledge();
    FillMainPage();
    m_info->Page_SearchEngine = QStringLiteral("Google");
    const QString advice = QStringLiteral("Your page's address holds query parameters.");
    // The first three hosts hold ".pl", ".asp" and "cgi-" and must not trigger the advice. The
    // rest vary the path: an ending counts in capitals as well, and an ampersand counts without a
    // question mark.
    const QList<QPair<QString, bool>> cases = {
        {QStringLiteral("http://www.plumbing.pl/"), false},
        {QStringLiteral("https://shop.aspen.example/boots.html"), false},
        {QStringLiteral("http://cgi-tools.example/"), false},
        {QStringLiteral("http://widgets.example/cgi-bin/list"), true},
        {QStringLiteral("http://widgets.example/list.ASP"), true},
        {QStringLiteral("http://widgets.example/list.pl"), true},
        {QStringLiteral("http://widgets.example/list?page=2"), true},
        {QStringLiteral("http://widgets.example/a&b.html"), true},
        {QStringLiteral("http://widgets.example/list.html"), false},
    };
    for (const auto& [address, advised] : cases) {
        SCOPED_TRACE(address.toStdString());
        m_info->Page_URLIn = address;
        m_info->Page_OriginalLocation = address;
        const QString page = RenderWith(Repeat("GENERALSUGGESTIONS", Tag("Suggestion") + QLatin1Char('\n')));
        EXPECT_EQ(page.contains(advice), advised) << page.toStdString();
    }
}

// An engine that hardly weighs an area (its frequency there rounds to 0):
// advice on the area's words, weight or prominence is dropped, advice on its
// frequency stays. The meta keywords' own name holds "WORDS" and must not
// count as a rule about words.
TEST_F(CriticReportTest, AdviceOnAnAreaTheEngineHardlyWeighsKeepsOnlyItsFrequency)
{
    const char* rules = "[000 Version]\nVersion=1\nVersionDate=2026.01.01\n";
    QString text = QString::fromLatin1(rules);
    // Each rule fires (its figure is at least 0); its text names it by a code.
    for (const char* statistic : {"FREQUENCY", "WORDS", "PROMINENCE"}) {
        // Three statistics for two areas give six rules, of which two should survive.
        for (const char* area : {"META KEYWORDS", "ALT"}) {
            // The description is a short code, so the result can be compared as a whole. The first
            // letter of the area and the statistic make "[M-WORDS]" or "[A-PROMINENCE]".
            text += QStringLiteral("[r %1 %2]\nArea1=%1\nStatistic1=%2\nCompare1=>=\nValue1=0\nPrimary=2\n"
                                   "EngineList=Alpha Search\nDescription=[%3-%2]\n\n")
                        .arg(QString::fromLatin1(area), QString::fromLatin1(statistic), QString::fromLatin1(area).left(1));
        }
    }
    QString why;
    ASSERT_TRUE(KnowledgeText::Build(text, GlobalModule::CriticKB(), &why)) << why.toStdString();
    FillMainPage();
    m_statistics->AddRecord(QStringLiteral("Alpha Search"));
    // The exact half matters: it has to round to 0 here. Rounded up to 1, the area would count as
    // weighed and its advice on words and prominence would stay.
    m_statistics->SetRecordValue(QStringLiteral("Meta Keywords Frequency"), QStringLiteral("0.5"));
    m_statistics->SetRecordValue(QStringLiteral("Alt Frequency"), QStringLiteral("0.4"));
    const QString advice = RenderWith(Repeat("PAGEANALYSISSUGGESTIONS", Tag("Suggestion") + QLatin1Char('\n')));
    // Alt comes first although the rules list the meta keywords first, so the report does not keep
    // the order of the text. The frequency rule of the meta keywords survives although the area's
    // name ends in "WORDS".
    EXPECT_EQ(advice, QStringLiteral("[A-FREQUENCY]\n[M-FREQUENCY]\n"));
}

// The figures the rules measure on the main page.
TEST_F(CriticReportTest, StatisticsOfTheMainPage)
{
    FillMainPage();
    CCriticDocument& main = m_analyzer->Documents().MainDocument();
    main.FirstAreaType = QStringLiteral("Title");
    // A second run with the figures of the body text, but with bit 30 set in its type. It must not
    // be added to the totals: the page still has 134 words and the body text 120.
    AddRun(main, 1 | (1 << 30), 120, 4, 2, 15);
    // Two free hosts are listed, but only the first is used: FreeDomainName returns it alone, and
    // me.other.example does not count as free.
    GlobalModule::CriticKBConfig().Set(QStringLiteral("FreeDomainName"), QStringLiteral("freehost.example, other.example"));
    CReportsCriticReport report;
    // The report is used directly here, without a hand-over, so the test supplies the request, the
    // documents and the analyzer itself.
    report.Setinfo(m_info.get());
    report.SetDocProps(&m_analyzer->Documents());
    report.SetParent(m_analyzer.get());
    struct Case {
        const char* domain;
        const char* area;
        const char* statistic;
        const char* special;
        double expected;
    };
    // A number after the statistic is added to a measured figure: FREQUENCY+2 is 1 + 2 = 3 and
    // WORDS-5 is 120 - 5 = 115. It is not added to a yes-or-no figure, so TEXT+5 remains 1. For a
    // sub-directory a single slash at the end does not count, but "/shop/" and "//" do.
    const Case cases[] = {
        {"widgets.example", "TITLE", "FREQUENCY+2", "", 3},
        {"widgets.example", "BODY TEXT", "WORDS-5", "", 115},
        {"widgets.example", "HIDDEN", "TEXT+5", "", 1},
        {"widgets.example", "FRAMES", "", "", 1},
        {"widgets.example", "META", "REFRESH", "", 0},
        {"widgets.example", "PAGE", "WORDS", "", 134},
        {"widgets.example", "PAGE", "OCCURANCE", "", 5},
        {"widgets.example", "PAGE", "PROMINENCE", "", 0},
        {"widgets.example", "TITLE", "WEIGHT", "", 0},
        {"widgets.example", "HEAD", "TITLE", "ADJACENT", 1},
        {"widgets.example", "HEAD", "BODY TEXT", "ADJACENT", 0},
        {"widgets.example", "TITLE", "ANYTHING", "ADJACENT", 4},
        {"www.blue-widgets.example", "DOMAIN NAME", "KEYWORDS", "", 5},
        {"widgets.example/", "DOMAIN NAME", "SUB-DIRECTORY", "", 0},
        {"widgets.example/shop/", "DOMAIN NAME", "SUB-DIRECTORY", "", 1},
        {"widgets.example//", "DOMAIN NAME", "SUB-DIRECTORY", "", 1},
        {"me.freehost.example/shop", "DOMAIN NAME", "SUB-DIRECTORY NOT FREE", "", 0},
        {"me.other.example", "DOMAIN NAME", "FREE", "", 0},
        {"me.freehost.example", "DOMAIN NAME", "FREE", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.area) + " " + c.statistic + " on " + c.domain);
        // The report holds a pointer to the request, so it sees the new domain without being made
        // again.
        m_info->Page_DomainName = QString::fromLatin1(c.domain);
        AdviceRule rule;
        rule.Statistic1 = QString::fromLatin1(c.statistic);
        rule.SpecialExpressionID = QString::fromLatin1(c.special);
        EXPECT_DOUBLE_EQ(report.GetStatistic(rule, QString::fromLatin1(c.area), QStringLiteral("Statistic1")), c.expected);
    }
    EXPECT_EQ(report.FreeDomainName(), QStringLiteral("freehost.example"));
    EXPECT_EQ(CReportsCriticReport::AreaTypeFromName(QStringLiteral("meta keywords")), 2);
    // The bare word is an area type of its own and not short for the meta keywords. A name that
    // stands for no area, such as PAGE, gives 0.
    EXPECT_EQ(CReportsCriticReport::AreaTypeFromName(QStringLiteral("KEYWORDS")), 16384);
    EXPECT_EQ(CReportsCriticReport::AreaTypeFromName(QStringLiteral("PAGE")), 0);
    // Three names get a comma before the "and", two do not. The blank after a comma in the list
    // may be missing.
    EXPECT_EQ(CReportsCriticReport::JoinListWithAnd(QStringLiteral("a, b, c")), QStringLiteral("a, b, and c"));
    EXPECT_EQ(CReportsCriticReport::JoinListWithAnd(QStringLiteral("a, b")), QStringLiteral("a and b"));
    EXPECT_EQ(CReportsCriticReport::JoinListWithAnd(QStringLiteral("a,b")), QStringLiteral("a and b"));

    // The strings of a rule in the page's source.
    m_info->Page_FilePath_Name = WriteFile(QStringLiteral("page.htm"),
                                           "<html><head><TITLE>Blue WIDGETS</TITLE></head><body>"
                                           "<h1>Intro</h1><a href=\"shop/list.PDF\">list</a> <a href=\"x.pdf.htm\">y</a></body></html>");
    // Looking for strings needs nothing but the request, as the text comes from the file it names.
    // This report therefore gets no documents.
    CReportsCriticReport pageReport;
    pageReport.Setinfo(m_info.get());
    struct StringCase {
        const char* strings;
        const char* area;
        double expected;
    };
    // Strings are parted by a bar, and one hit is enough: "red" is missing but "widgets" is found
    // in the title. Letter case is ignored, so ".pdf" finds list.PDF. With no strings at all, the
    // call returns the number passed to it, here 7.
    for (const StringCase& c : {StringCase{"red|widgets", "TITLE", 1}, StringCase{"red|widgets", "BANNER", 0},
                                StringCase{".pdf", "URL", 1}, StringCase{".htm", "URL", 1}, StringCase{".gif", "URL", 0},
                                StringCase{"pdf", "URL", 1}, StringCase{"intro", "HEADING", 1}, StringCase{"", "TITLE", 7}}) {
        SCOPED_TRACE(std::string(c.strings) + " in " + c.area);
        AdviceRule rule;
        rule.Statistic1 = QString::fromLatin1(c.strings);
        rule.Compare1 = QString::fromLatin1(c.area);
        EXPECT_DOUBLE_EQ(pageReport.CheckforStringinArea(rule, 7), c.expected);
    }
}

// The CHKCRITIC switch: off, no check file; on, each report appends its
// suggestions to the same one.
TEST_F(CriticReportTest, CheckSwitchAppendsTheSuggestionsToOneFile)
{
    LoadShippedKnowledge();
    FillMainPage();
    m_info->Page_SearchEngine = QStringLiteral("Google");
    const QString check = AppIdentity::Instance().UserDataFolder() + QStringLiteral("/CriticCheck.htm");
    const QString templateText = Repeat("GENERALSUGGESTIONS", Tag("Suggestion"));
    // The first report runs with the switch off and must leave no check file. The order matters,
    // since the file would exist after the later ones.
    RenderWith(templateText);
    EXPECT_FALSE(QFileInfo::exists(check));
    GlobalModule::MutableSwitches().gbCheckCritic = true;
    RenderWith(templateText);
    RenderWith(templateText);
    // Turned off before the results are checked. The switch is global, and no check that could end
    // the test stands between the two settings.
    GlobalModule::MutableSwitches().gbCheckCritic = false;
    const QString lines = ReadText(check);
    // Two reports were written with the switch on, so the text must appear twice. Once would mean
    // that the second replaced the first, three times that the switch was ignored.
    EXPECT_EQ(lines.count(QStringLiteral("Make sure Google knows your page")), 2) << lines.toStdString();
}

// A report that cannot reach its disk is no report: False, and no file.
TEST_F(CriticReportTest, AFailedWriteLeavesNoFile)
{
    FillMainPage();
    FillOtherPages();
    // A separate small folder that can be filled up, so the rest of the temporary home can still
    // be written.
    FullDisk disk(PathIn(QStringLiteral("full")));
    const QString path = disk.Folder() + QStringLiteral("/index.htm");
    disk.Fill();
    // Calls Write and not Render, which would record the expected failure as an error and then try
    // to read a report.
    EXPECT_FALSE(Write(path));
    // The space is given back before the last check, so what is checked is that the failed write
    // itself left nothing behind.
    disk.Free();
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace critic_report_test
