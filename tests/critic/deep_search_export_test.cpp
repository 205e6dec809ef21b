// The rows of the deep-search CSV export: the row layer and the rows of one page.
#include "core/file.h"
#include "critic/analysis_flags.h"
#include "critic/analyzer_info.h"
#include "critic/critic_analyzer.h"
#include "critic/critic_area_types.h"
#include "critic/deep_search_export.h"
#include "critic/deep_search_state.h"
#include "critic/mod_analyzer.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/global_stores.h"
#include "tests/support/golden_files.h"
#include "tests/support/temp_home.h"

#include <QLocale>
#include <QSet>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Gives a run a keyword word at each of the given word numbers (a word at
// number p of a run of W words has W - p points).
void PlaceExportKeywordWords(CCriticDocumentAreaDetail& run, std::initializer_list<qint32> words)
{
    // The points come from the run's WordCount, so that must be set before this is called. With 6
    // words, the words 1 and 4 get 5 and 2 points.
    for (const qint32 word : words) {
        CCriticWordPosition* position = run.WordPositions().Add();
        position->SetFirstCharPosition(word);
        position->SetWordPosition(word);
        position->SetProminencePoints(qint32(run.WordCount) - word);
    }
}

// A page whose title matches the one-word keyword twice in 6 words (words 1
// and 4), whose body text has 120 words but no match, and whose meta
// description is empty; its script counts as JavaScript.
void FillSmallExportPage(CCriticAnalyzer& analyzer)
{
    CCriticDocument& main = analyzer.Documents().MainDocument();
    // The same run goes into the plain title area and into its totals area, because the summary
    // row needs the latter. The detail test below fills no totals area and gets a summary of
    // zeros.
    for (const qint32 type : {qint32(CriticArea::Title), CriticArea::Title | CriticArea::PromTotals}) {
        CCriticDocumentAreaDetail* title = main.Areas().Item(type)->Details().Add();
        title->InHead = true;
        title->WordCount = 6;
        title->FullMatchCount = 2;
        title->KeywordRepeatCount = 3;
        PlaceExportKeywordWords(*title, {1, 4});
    }
    // Called for its effect alone: the area then exists but holds no run, which is the case of an
    // area that is present and empty.
    main.Areas().Item(CriticArea::MetaDescription);
    CCriticDocumentAreaDetail* body = main.Areas().Item(CriticArea::BodyText)->Details().Add();
    body->InBody = true;
    body->WordCount = 120;
    main.HasJScript = 1;
}

// Every test starts with an open export file in the temporary home, a fixed clock and fresh
// deep-search state. The export file, its flags, the Page IDs and the word totals sit in
// process-wide objects, which the code under test changes and the tests read directly. Rows()
// closes the file, so a test calls it after its last export.
class DeepSearchExportTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // Both resets come before OpenExport, which stores the file and sets the flags in these
        // same objects.
        DeepSearchState::Reset();
        AnalysisFlags::Reset();
        // Keeps the default locale, because one test replaces it for the whole process.
        m_oldLocale = QLocale();
        m_clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 4), QTime(9, 5)));
        Clock::SetInstance(m_clock);
        m_csv = PathIn(QStringLiteral("out.csv"));
        OpenExport();
    }
    void TearDown() override
    {
        // The hook of the golden-row test captures that test's local variables by reference, so it
        // must not outlive the test.
        ModAnalyzer::SetPopularityCountHook({});
        DeepSearchState::Reset();
        AnalysisFlags::Reset();
        QLocale::setDefault(m_oldLocale);
        GlobalModule::EngineConfig() = ConfigStore();
        TempHomeTest::TearDown();
    }
    void OpenExport()
    {
        DeepSearchState& state = DeepSearchState::Instance();
        state.ExportFile = std::make_shared<CFile>();
        // If the file can't be opened, this returns before the flags are set, and googletest does
        // not run the test body after a fatal failure in SetUp.
        ASSERT_TRUE(state.ExportFile->OpenFile(m_csv, CFile::ModeTextWrite));
        // ExportAnalysedPage writes rows only while both flags are set; a test below switches them
        // off one at a time.
        AnalysisFlags::Instance().g_bDeepSearchExportOpen = true;
        AnalysisFlags::Instance().g_bDeepSearchRunning = true;
    }
    QStringList Rows()
    {
        // Closed before reading, so that rows still in a write buffer reach the file first.
        DeepSearchState::Instance().ExportFile->CloseFile();
        QString text = QString::fromUtf8(ReadFile(m_csv));
        QStringList rows = text.split(QStringLiteral("\r\n"));
        // Each row ends with a line break, so the split leaves an empty last entry: two rows give
        // three parts. An empty file gives one empty part and so ends as an empty list.
        if (!rows.isEmpty() && rows.last().isEmpty())
            rows.removeLast();
        return rows;
    }
    CAnalyzerInfo Request(qint32 position, const QString& url)
    {
        CAnalyzerInfo request;
        request.AnalyzeRequest = 3;
        request.Page_Summarize = 1;
        request.Page_SearchEngine = QStringLiteral("Alpha");
        request.Page_SearchKeywords = QStringLiteral("blue widgets");
        request.Page_SearchPosition = position;
        request.Page_OriginalLocation = url;
        request.Page_URLIn = url;
        // The path is cut down to the part below the temporary home, whose name would otherwise
        // get into the golden rows.
        request.Page_FilePath_Name = PathIn(QStringLiteral("pages/p%1.htm").arg(position)).remove(Home());
        // Differs from Page_SearchEngine on purpose, so a test can tell which of the two engines
        // was used.
        request.LinkPopEngine = QStringLiteral("LinkPop");
        return request;
    }

    std::shared_ptr<ManualClock> m_clock;
    QLocale m_oldLocale;
    QString m_csv;
};

TEST_F(DeepSearchExportTest, PagesAtEachPositionGiveTheGoldenRowsInACommaDecimalLocale)
{
    // German writes 12,5 for 12.5. A number formatted with the default locale would bring an extra
    // comma into its row, and the comma count below would catch it.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The request's engine has no link query of its own: the link-popularity engine's stands in.
    GlobalModule::EngineConfig().Set(CommonProcs::EngineKey(QStringLiteral("LinkPopPopularityLink")),
                                     QStringLiteral("http://links.test/?q={DOMAINNAME}"));
    GlobalModule::EngineConfig().Set(CommonProcs::EngineKey(QStringLiteral("LinkPopPopularityCountStart")),
                                     QStringLiteral("about "));
    QStringList enginesSeen;
    // Notes which engine the request names while the links are counted. That has to be LinkPop
    // during the call, and the loop below checks that the request says Alpha again afterwards.
    ModAnalyzer::SetPopularityCountHook(
        [&](CAnalyzerInfo& request, const QString&, ModAnalyzer::PopularityFigures& figures, CDataStore*) {
            enginesSeen << request.Page_SearchEngine;
            figures.linkCount = 1234;
            return true;
        });
    // The comma must not survive into the row, where it would start a new field.
    DeepSearchState::Instance().ExportID = QStringLiteral("run,7");
    CCriticAnalyzer smallPage;
    FillSmallExportPage(smallPage);
    CCriticDocuments& page = smallPage.Documents();
    // Positions 10 and 11 lie on either side of a range border, and 25 and 55 fall into later
    // ranges. The addresses vary in scheme, host prefix and file name; one holds a comma and one
    // is empty.
    const QList<QPair<qint32, QString>> pages = {
        {0, QStringLiteral("http://www.example.com/index.html")},
        {1, QStringLiteral("http://www.example.com/")},
        {10, QStringLiteral("www.example.com/Home.htm")},
        {11, QStringLiteral("example.com/")},
        {25, QStringLiteral("http://www.example.com/a,b/mydefault.asp")},
        {55, QString()},
        {70, QStringLiteral("http://www.example.com/deep/page.php")},
    };
    for (const auto& [position, url] : pages) {
        CAnalyzerInfo request = Request(position, url);
        ModAnalyzer::ExportAnalysedPage(request, page, 2, nullptr);
        EXPECT_EQ(request.Page_SearchEngine, QStringLiteral("Alpha"));
    }
    // One link count per page, the page without an address included.
    EXPECT_EQ(enginesSeen, QStringList(pages.size(), QStringLiteral("LinkPop")));
    const QStringList rows = Rows();
    // A row has 19 fields and therefore 18 commas.
    for (const QString& row : rows)
        EXPECT_EQ(row.count(u','), 18) << row.toStdString();
    ExpectGolden(rows.join(QStringLiteral("\n")) + u'\n', QStringLiteral("critic"),
                 QStringLiteral("deep_search_rows.csv"));
    // The state was reset to 0 and each of the seven pages takes one Page ID.
    EXPECT_EQ(DeepSearchState::Instance().LastPageID, pages.size());
    // The end of the deep search leaves the last Page ID in the settings file.
    DeepSearchState::Instance().StorePageID();
    EXPECT_EQ(CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Rirodi"),
                                       QStringLiteral("LastPageID")),
              QString::number(pages.size()));
}

TEST_F(DeepSearchExportTest, TheRowWriterCleansTextsCutsNumbersAndCountsWords)
{
    // Nothing is measured in these documents, so what the rows hold comes from the arguments
    // passed below.
    CCriticDocuments page;
    CAnalyzerInfo request = Request(12, QStringLiteral("http://x.test/"));
    // One writer serves all cases: the rows share its Page ID and the word totals run on from case
    // to case.
    DeepSearchExport rows(request, page, 1);
    struct Case {
        QString area;
        QString words;
        QString frequency;
        QString sort;
        qint32 pageWords;
        qint32 bodyWords;
    };
    // The word figures are running totals. 99.5 counts as 100 and 2.5 as 2, so halves go to the
    // even number, and the title brings the page to 102. It stays there although the lower-case
    // title has 40 words and Input Hidden has 7: those rows add nothing. Body words grow with the
    // Body Text row alone.
    const QList<Case> cases = {
        {QStringLiteral("Body Text"), QStringLiteral("99.5"), QStringLiteral(" 12.5% "), QStringLiteral("K"), 100, 100},
        {QStringLiteral("Title"), QStringLiteral("2.5"), QStringLiteral("0.0"), QStringLiteral("A"), 102, 100},
        {QStringLiteral("title"), QStringLiteral("40"), QStringLiteral("1"), QStringLiteral("Zt"), 102, 100},
        {QStringLiteral("PopularityLinksFound"), QStringLiteral("0"), QString(), QStringLiteral("ZP"), 102, 100},
        {QString(), QStringLiteral("0"), QStringLiteral("abc"), QStringLiteral("Z"), 102, 100},
        {QStringLiteral("Input Hidden"), QStringLiteral("7"), QStringLiteral("3"), QStringLiteral("J"), 102, 100},
    };
    for (const Case& c : cases) {
        rows.DoExportforSearch(QStringLiteral("03/04/2026"), QStringLiteral("09:05"), QStringLiteral("Eng,ine"),
                               QStringLiteral(", kw, b "), QStringLiteral("12"), QStringLiteral("http://x.test/"),
                               QStringLiteral("p.htm"), c.area, QStringLiteral("d"), QString(), c.frequency, c.words,
                               QStringLiteral(" 33.3 % "), QStringLiteral("5"), QStringLiteral("0"));
        // Checked inside the loop, because the next case may change the totals.
        EXPECT_EQ(DeepSearchState::Instance().PageWords, c.pageWords) << c.area.toStdString();
        EXPECT_EQ(DeepSearchState::Instance().BodyTextWords, c.bodyWords) << c.area.toStdString();
    }
    const QStringList written = Rows();
    ASSERT_EQ(written.size(), cases.size());
    for (int i = 0; i < cases.size(); ++i) {
        const QStringList fields = written.at(i).split(u',');
        // Asserted before the fields are read by index; a comma left in a text would shift all
        // fields after it.
        ASSERT_EQ(fields.size(), 19) << written.at(i).toStdString();
        EXPECT_EQ(fields.at(0), cases.at(i).sort);
        EXPECT_EQ(fields.at(3), QStringLiteral("Eng ine"));
        EXPECT_EQ(fields.at(4), QStringLiteral("kw  b")); // comma and blank: two blanks; ends trimmed
        EXPECT_EQ(fields.at(8), QStringLiteral("1")) << "one analyser, one local path: one Page ID";
        EXPECT_EQ(fields.at(15), QStringLiteral("33.3"));
    }
    // The frequency was passed as 12.5 with blanks and a percent sign around it; the field keeps
    // the bare number.
    EXPECT_EQ(written.at(0).split(u',').at(13), QStringLiteral("12.5"));
    // The last field is 1 for the row with frequency 12.5, and 0 for the rows with 0.0 and with
    // abc, which is no number.
    EXPECT_EQ(written.at(0).split(u',').at(18), QStringLiteral("1"));
    EXPECT_EQ(written.at(1).split(u',').at(18), QStringLiteral("0"));
    EXPECT_EQ(written.at(4).split(u',').at(18), QStringLiteral("0"));
    EXPECT_EQ(DeepSearchState::Instance().WarnURL, QStringLiteral("http://x.test/"));
    // The engine name kept for the warnings still has its comma; the cleaning applies to the text
    // of the row.
    EXPECT_EQ(DeepSearchState::Instance().WarnEngine, QStringLiteral("Eng,ine"));
}

TEST_F(DeepSearchExportTest, DisplayAreasByPosition)
{
    // The values sit at the borders of the ranges. Positions 31 to 50 belong to no range, which
    // matches the lines the deep search passes over. The area name is handed over with blanks
    // around it and comes back trimmed.
    const QList<QPair<qint16, QString>> cases = {
        {1, QStringLiteral("Title Pos 01")},      {2, QStringLiteral("Title Pos 02-05")},
        {10, QStringLiteral("Title Pos 06-10")},  {11, QStringLiteral("Title Pos 11-20")},
        {30, QStringLiteral("Title Pos 21-30")},  {31, QStringLiteral("Not in Range")},
        {50, QStringLiteral("Not in Range")},     {51, QStringLiteral("Title Pos 51-60")},
        {61, QStringLiteral("Not in Range")},     {0, QStringLiteral("Not in Range")},
    };
    for (const auto& [position, expected] : cases)
        EXPECT_EQ(DeepSearchExport::GetDisplayArea(QStringLiteral(" Title "), position), expected) << position;
}

TEST_F(DeepSearchExportTest, PageIdsRunOnAcrossAnalysersAndEmptyLocalPaths)
{
    // A start other than 0 shows that the numbering goes on from the last ID and does not begin
    // again.
    DeepSearchState::Instance().LastPageID = 41;
    CCriticAnalyzer smallPage;
    FillSmallExportPage(smallPage);
    CCriticDocuments& page = smallPage.Documents();
    for (const QString& local : {QString(), QString(), QStringLiteral("same.htm"), QStringLiteral("same.htm")}) {
        CAnalyzerInfo request = Request(40, QStringLiteral("http://x.test/"));
        request.Page_FilePath_Name = local;
        // A new writer for each pass, so even the repeated path same.htm gets a new ID. Within one
        // writer the same path keeps its ID, as the row-writer test checks.
        DeepSearchExport rows(request, page, 1);
        rows.ExportPageProperties();
    }
    QList<qint32> ids;
    for (const QString& row : Rows()) {
        const qint32 id = row.split(u',').at(8).toInt();
        // A page writes several rows with the same ID, so equal neighbours are folded into one
        // entry.
        if (ids.isEmpty() || ids.last() != id)
            ids << id;
    }
    EXPECT_EQ(ids, (QList<qint32>{42, 43, 44, 45}));
}

// After every page the settings file holds a Page ID no page has passed, so a
// run that never reaches its end (a crash) leaves the next run nothing to
// reuse; it is written once per block of IDs, not at every page, and the end
// of the deep search stores the last ID itself. Near the largest ID the block
// stops there.
TEST_F(DeepSearchExportTest, TheStoredPageIdIsNeverBehindAndWrittenOncePerBlock)
{
    // Reads the settings file anew at each call, and as a 64-bit number, so a value beyond the
    // largest 32-bit ID would be seen as such.
    const auto stored = [] {
        return CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Rirodi"),
                                        QStringLiteral("LastPageID"))
            .toLongLong();
    };
    struct Case {
        qint32 start;
        int pages;
    };
    const qint32 largest = std::numeric_limits<qint32>::max();
    // The first case runs through two whole blocks and 50 pages more. The second starts 3 below
    // the largest ID and has three pages, so its last page takes the largest ID itself.
    for (const Case& c : {Case{5, 2 * DeepSearchState::PageIdBlock + 50}, Case{largest - 3, 3}}) {
        DeepSearchState& state = DeepSearchState::Instance();
        // With both values equal no ID is held in reserve, so the very first page has to write to
        // the settings file.
        state.LastPageID = state.StoredPageID = c.start; // as the start of a deep search loads it
        CCriticAnalyzer smallPage;
    FillSmallExportPage(smallPage);
    CCriticDocuments& page = smallPage.Documents();
        // Collects the different values seen in the settings file; their number stands for the
        // number of writes.
        QSet<qint64> values;
        for (int i = 1; i <= c.pages; ++i) {
            CAnalyzerInfo request = Request(1, QStringLiteral("http://x.test/"));
            request.Page_FilePath_Name = QStringLiteral("p%1.htm").arg(i);
            DeepSearchExport rows(request, page, 1);
            rows.ExportPageProperties();
            // Added as 64-bit numbers, so the sum can't overflow near the largest ID.
            ASSERT_EQ(state.LastPageID, qint64(c.start) + i);
            // Checked after each page, since a run may break off at any of them.
            EXPECT_GE(stored(), state.LastPageID) << c.start << " page " << i;
            values.insert(stored());
        }
        // The division rounds up, because a block that has been begun costs a write as much as a
        // full one.
        EXPECT_EQ(values.size(), (c.pages + DeepSearchState::PageIdBlock - 1) / DeepSearchState::PageIdBlock)
            << c.start;
        EXPECT_LE(stored(), largest);
        // Brings the stored value back from the end of the reserved block to the last ID really
        // taken, so an orderly end leaves no gap.
        state.StorePageID();
        EXPECT_EQ(stored(), qint64(c.start) + c.pages) << c.start;
    }
}

TEST_F(DeepSearchExportTest, ClosedExportWritesNothingAndPositionCopiesAddNoWords)
{
    CCriticAnalyzer smallPage;
    FillSmallExportPage(smallPage);
    CCriticDocuments& page = smallPage.Documents();
    CAnalyzerInfo request = Request(3, QStringLiteral("http://x.test/"));
    // First the export is closed while the deep search runs, then the export is open while no deep
    // search runs. Either way the call must return without a row.
    AnalysisFlags::Instance().g_bDeepSearchExportOpen = false;
    ModAnalyzer::ExportAnalysedPage(request, page, 2, nullptr);
    AnalysisFlags::Instance().g_bDeepSearchExportOpen = true;
    // An analysis outside the deep search's page loop (the window's) writes no rows either.
    AnalysisFlags::Instance().g_bDeepSearchRunning = false;
    ModAnalyzer::ExportAnalysedPage(request, page, 2, nullptr);
    EXPECT_EQ(DeepSearchState::Instance().LastPageID, 0); // no row took a Page ID
    {
        // The running flag is still off here and rows are written all the same: the check on it
        // belongs to ExportAnalysedPage, not to the row writer.
        DeepSearchExport rows(request, page, 2);
        rows.ExportTopTotals();
    }
    // Title summary 6 words, body text no-match 120, empty meta description 0:
    // each counted once although each row has its copy.
    EXPECT_EQ(DeepSearchState::Instance().PageWords, 126);
    EXPECT_EQ(DeepSearchState::Instance().BodyTextWords, 120);
    const QStringList rows = Rows();
    // Rows come in pairs, one with this range in its area name and one without, plus a single row
    // that has no partner: three copies would mean seven rows.
    EXPECT_EQ(rows.filter(QStringLiteral(" Pos. 1-10,")).size() * 2 + 1, rows.size());
}

TEST_F(DeepSearchExportTest, DetailRowsInputHiddenAndComparisonValues)
{
    CCriticAnalyzer analyzer;
    CCriticDocuments& docs = analyzer.Documents();
    CCriticDocument& main = docs.MainDocument();
    // A hidden input in the head: it stands first and does not end the head areas.
    main.Areas().Item(CriticArea::InputHidden)->Details().Add()->InHead = true;
    CCriticDocumentAreaDetail* matched = main.Areas().Item(CriticArea::Title)->Details().Add();
    // One full and one partial match in 8 words give the 2.0 matches and the 25.0 percent of the
    // expected title row.
    matched->WordCount = 8;
    matched->FullMatchCount = 1;
    matched->PartialMatchCount = 1;
    PlaceExportKeywordWords(*matched, {3, 7});
    // Its words still count in the totals: 8 and 5 make the 13.0 of the TOP 11-30 row.
    main.Areas().Item(CriticArea::Title)->Details().Add()->WordCount = 5; // no matches: no row
    CCriticDocument* other = docs.NewDocument(CriticDocumentType::Comparison);
    other->Areas().Item(CriticArea::Title);
    // Set on the comparison page alone, so the frames rows at the end must read 0 for the main
    // page and 1 for the other.
    other->HasFrames = 1;
    CAnalyzerInfo request = Request(20, QStringLiteral("http://x.test/"));
    request.Page_Summarize = 0;
    request.ComparisonPages.Add(QString(), QStringLiteral("http://other.test/"));
    DeepSearchExport rows(request, docs, 1);
    // The expected list follows the order of these three calls: area rows with their totals, then
    // the custom value, then the page properties.
    rows.ExportTopTotals();
    // Writes two rows, the main value and then the comparison value. The word yes stays as it is,
    // while 7% loses its sign.
    rows.ExportSearchData(QStringLiteral("Custom"), QStringLiteral("yes"), QStringLiteral("7%"));
    rows.ExportPageProperties();
    QStringList areas;
    for (const QString& row : Rows()) {
        // Keeps the area name and the fields 13 to 17; the last field is left out of the
        // comparison.
        const QStringList fields = row.split(u',');
        areas << fields.at(10) + u'|' + fields.mid(13, 5).join(u' ');
    }
    const QStringList expected = {
        QStringLiteral("Input Hidden|0 0 0 0 0"),         // the comparison page's; the main page's run matches nothing
        QStringLiteral("Title|2.0 8.0 25.0 0.0 0"),       // the area's prominence is its last run's: no match there
        QStringLiteral("Title|0 0 0 0 0"),                // the comparison page's title has no runs
        QStringLiteral("Title|0.0 0.0 0.0 0.0 0"),        // main summary: its totals area is missing
        QStringLiteral("Title|0.0 0 0.0 0.0 0"),          // the comparison page: no matches
        QStringLiteral("TOP 11-30 TOTALS|0.0 13.0 0.0 0.0 0"),
        QStringLiteral("Custom|0 0 0 0 yes"),
        QStringLiteral("Custom|0 0 0 0 7"),
    };
    // The list covers the beginning of the output; the rows of the page properties follow it.
    ASSERT_GE(areas.size(), expected.size());
    EXPECT_EQ(areas.mid(0, expected.size()).join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    // Each property: the main value, then the comparison value.
    const QStringList frames = areas.filter(QStringLiteral("Uses frames|"));
    EXPECT_EQ(frames, (QStringList{QStringLiteral("Uses frames|0 0 0 0 0"), QStringLiteral("Uses frames|0 0 0 0 1")}));
}

} // namespace
