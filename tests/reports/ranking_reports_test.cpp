/*
 * Renders four ranking reports from an in-memory run and compares the written pages with expected
 * text, with golden files or with texts worked out by the test itself. The fixture builds the run
 * and lays previous positions and changes over its rows; a test then alters the mission, the
 * settings or the whole result list, and a render helper writes a template file, hands the run to
 * a new writer, creates the page and reads it back. Changes to the run must therefore come before
 * the render call. The numbers 3, 4, 5 and 6 passed along with a writer select its template entry
 * and have to match the writer's type. A few tests skip the fixture and check text helpers
 * directly, and those that touch the shared engine definitions put them back.
 */
#include "platform/clock.h"
#include "services/mission_data.h"
#include "reports/keyword_standings.h"
#include "reports/ranking_report_texts.h"
#include "reports/report_escaping.h"
#include "reports/report_output.h"
#include "reports/reports_alert_report.h"
#include "reports/reports_common_info.h"
#include "reports/reports_engine_summary_report.h"
#include "reports/reports_keyword_summary_report.h"
#include "reports/reports_page_and_keyword_report.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "reports/reports_visibility_statistics.h"
#include "reports/visibility_statistics_tags.h"
#include "platform/config_store.h"
#include "services/cached_engine_value.h"
#include "services/global_stores.h"
#include "tests/support/golden_files.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/report_fixture_run.h"
#include "tests/support/temp_home.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJSEngine>
#include <QJSValue>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

// The Engine Summary, Keyword Summary, Page and Keyword and Alert reports
// written from the fixture run (tests/support/report_fixture_run.h), through
// the built-in templates and through small templates of the tests' own.

namespace {

// Handed to ExpectGolden together with a file name by the three tests that compare a whole page,
// so their golden files are looked up under this one name.
const QString kRankingGolden = QStringLiteral("ranking_reports");

// What the driver's row builder leaves on the fixture's rows: the previous
// positions, the changes, and the marks of the previous rows that this run
// matched.
void MarkChanges(ReportFixtureRun& run)
{
    // Both values are texts because a row's change can be open-ended. Alpha blue went from 5 to 3,
    // giving "+2", and repair from 8 to 12, giving "-4". The open ones fit a scan of 30 listings,
    // where not found counts as place 31: 31 - 1 gives "30+" for the keyword found anew and 31 - 7
    // gives "-24+" for the lost one.
    struct Change {
        const char* last;
        const char* change;
    };
    // This run's rows in order (see the fixture): Alpha blue 3, repair 12,
    // special 1, cheap not found; Beta blue 1 (ad) and 4, special and cheap
    // not found.
    const Change changes[] = {{"5", "+2"}, {"8", "-4"}, {"NA", "30+"}, {"7", "-24+"},
                              {"NA", "NA"}, {"4", "0"}, {"NA", "NA"}, {"NA", "NA"}};
    // Runs in step with the rows, so the table above must have an entry for every row of the
    // fixture and in the same order; a row added to the fixture needs an entry here too.
    qint32 i = 0;
    for (const auto& row : *run.Results) {
        // A keyword without a page of the user's site still has the user's row.
        row->SetIsFromUserDomain(true);
        // Index 0 counts the sponsored listings and index 1 leaves them out. Both get the same
        // texts, so a test that wants the two to differ has to set them itself.
        for (int index = 0; index < 2; ++index) {
            row->SetLastPosition(index, QString::fromLatin1(changes[i].last));
            row->SetChange(index, QString::fromLatin1(changes[i].change));
        }
        ++i;
    }
    // The keywords' standings, now that every row is the user's.
    KeywordStandings::Assign(*run.Results, run.PreviousResults.get(), run.Mission());
    // Previous rows: Alpha blue, repair, cheap (lost), Beta blue, special.
    const qint16 tags[] = {1, 1, 0, 1, 0};
    // Starts again from zero because the marks belong to the previous rows, a separate list with
    // its own order and five entries.
    i = 0;
    for (const auto& row : *run.PreviousResults)
        row->SetTag(tags[i++]);
}

// The script text of a report up to its first function: the data arrays.
QString RankingScriptData(const QString& page)
{
    // Searches from the end, since the data arrays are read from the last script block of the page
    // and earlier blocks must not be taken for it.
    const qsizetype start = page.lastIndexOf(QLatin1String("<script>"));
    if (start < 0)
        return {};
    // The functions are cut off because they are of no use to a script engine without a page
    // around it. A script without "(function" is taken up to its closing tag instead.
    qsizetype end = page.indexOf(QLatin1String("(function"), start);
    if (end < 0)
        end = page.indexOf(QLatin1String("</script>"), start);
    // Eight is the length of "<script>", taken off both the start and the length. With the tag at
    // 100 and the end at 150 this gives the 42 characters from 108 on.
    return page.mid(start + 8, end - start - 8);
}

} // namespace

// GoogleTest makes a new object of this class for each test, so a test may change or replace
// whatever m_run holds without putting it back. Stores reached through GlobalModule are not part
// of the object and need restoring by hand.
class RankingReportsTest : public TempHomeTest {
protected:
    // The order matters: the base class has to prepare the home folder before Home() is passed on,
    // and the changes can be laid over the rows once Build has made them.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_run.Build(Home());
        MarkChanges(m_run);
    }

    // Returns a reference into the run, so an option assigned through it is what the next rendered
    // report works with.
    MissionDataType& Mission() { return m_run.Mission(); }

    // Gives a writer everything it reads, and has to run before Create. The settings go in as a
    // pointer into the fixture, so the writer must not outlive the test. Render and RenderStandard
    // call this for a new writer each time, which is how a result list replaced between two
    // renders reaches the second one.
    void Hand(IReportWriter& writer, const QString& path)
    {
        writer.SetFileName(path);
        writer.SetMissionIndex(0);
        writer.SetReportSettings(&m_run.Form.Settings);
        writer.SetReportResults(m_run.Results);
        writer.SetPreviousResults(m_run.PreviousResults);
        writer.SetVisibilityStats(m_run.VisibilityStats);
        writer.SetCommonInfo(m_run.CommonInfo);
    }

    // Writes the report through the template text given (as a custom theme's
    // file) and returns the page.
    template <typename Writer>
    QString Render(qint32 reportType, const QString& templateText)
    {
        // The file is named after the report type, so a second render of the same type in one test
        // writes over the first template, and the insert below replaces the entry that pointed to
        // it. Pages of different types do not disturb one another.
        const QString tpl = WriteFile(QStringLiteral("tpl-%1.htm").arg(reportType), templateText.toUtf8());
        m_run.Form.Settings.Templates.insert(reportType, tpl);
        // A writer is made per call, so texts or rows a writer keeps while it works cannot carry
        // over into the next page through the writer itself.
        Writer writer;
        Hand(writer, PathIn(QStringLiteral("out-%1.htm").arg(reportType)));
        // EXPECT_TRUE is used because the ASSERT macros return without a value and do not compile
        // in a function that returns a QString. After a failure the helper still goes on to read
        // the file.
        EXPECT_TRUE(writer.Create());
        return ReadText(PathIn(QStringLiteral("out-%1.htm").arg(reportType)));
    }

    // Writes the report from the built-in Standard theme into the results folder.
    template <typename Writer>
    QString RenderStandard(const QString& fileName)
    {
        // Inserts no template, so it suits a test that has not called Render for the same report
        // type before; that call leaves its custom template in the settings. The page goes to the
        // results folder under its real name, where the theme test finds it again when it copies
        // the folder.
        Writer writer;
        Hand(writer, m_run.ReportPath(fileName));
        EXPECT_TRUE(writer.Create());
        return ReadText(m_run.ReportPath(fileName));
    }

    // Both texts go in with a single arg call, which fills the places in one pass, so a "%1"
    // inside the inner text stays as it is. Calls can be nested to put one block inside another.
    static QString Repeat(const QString& block, const QString& inner)
    {
        return QStringLiteral("<!--TemplateBeginRepeat name=\"%1\"-->%2<!--TemplateEndRepeat-->").arg(block, inner);
    }
    // A tag that no report answers comes out as its own text. Tests use that to add a directive
    // with no effect and to recognise a tag that failed.
    static QString Tag(const QString& name) { return QStringLiteral("<!--TemplateReplace name=\"%1\"-->").arg(name); }

    // Holds the mission, the form settings and the shared result lists that Hand passes on. Tests
    // write to it directly, before they render.
    ReportFixtureRun m_run;
};

// ---- visibility statistics tags ----

TEST_F(RankingReportsTest, EngineSummaryNotFoundCellsOfOneReportEachTellTheirOwnScan)
{
    // The texts of keywords not found repeat row after row and are made once
    // a report: rows of one page still tell the count of their own scan.
    m_run.Results = std::make_shared<CReportsResults>();
    // The counts come back after others have stood between them (100, 50, 100), so a text kept for
    // one count and wrongly handed to the next row would show up in the page.
    const qint16 scans[] = {100, 50, 100, 5, 50};
    for (int i = 0; i < static_cast<int>(std::size(scans)); ++i) {
        const auto row = m_run.Results->Add();
        // This name is not one of the picked engines. The rows are still listed because the
        // EngineResults block stands outside any engine row here.
        row->SetEngine(QStringLiteral("Nobody"));
        row->SetKeyword(QStringLiteral("k%1").arg(i));
        row->SetPosition(0, 0);
        row->SetPosition(1, 0);
        // For a row that was not found, the page value serves as the number of listings on a page.
        // With 10 a page, 100 scanned listings give "Not in first 10.", 50 give "Not in first 5.",
        // and 5 give "Not in first page."
        row->SetPage(10);
        row->SetMatchesScanned(scans[i]);
        row->SetIsFromUserDomain(true);
        row->SetPagesFound(true);
    }
    // Without this the not-found text would be wrapped in the help link, and the expected string
    // below holds the bare texts.
    m_run.Form.Settings.SuppressMention = true;
    QString page = Render<CReportsEngineSummaryReport>(
        3, Repeat(QStringLiteral("EngineResults"), Tag(QStringLiteral("Position")) + QStringLiteral("|")
                                                       + Tag(QStringLiteral("Page")) + QStringLiteral(";")));
    // Rows that do not rank are written between these two marker lines. They are taken out with
    // their line ends, so what remains is the cells alone.
    page.remove(QStringLiteral("<!--BeginNonRankingKeyword-->\r\n"));
    page.remove(QStringLiteral("<!--EndNonRankingKeyword-->\r\n"));
    EXPECT_EQ(page, QStringLiteral("Not in first 100.|Not in first 10.;Not in first 50.|Not in first 5.;"
                                   "Not in first 100.|Not in first 10.;Not in first 5.|Not in first page.;"
                                   "Not in first 50.|Not in first 5.;"));
}

// A link can be made as a string or written straight to the report, and the two routes have to
// agree byte for byte. The string route serves as the expected value, so this test shows that they
// match and not what a link looks like.
TEST(RankingReportTextsTest, AnAddressLinkWrittenToTheReportIsTheLinkTextsBytes)
{
    // Chosen for the decisions a link needs: an address without a scheme, one in capitals, a port
    // that could pass for a scheme, blanks in front and behind, characters to escape, text beyond
    // ASCII, and blank or null addresses.
    const QString addresses[] = {
        QStringLiteral("http://www.example.com/page0.html"),
        QStringLiteral("www.example.com/a?b=1&c=\"2\""),
        QStringLiteral("  www.example.com/x  \t"),
        QStringLiteral(" HTTPS://example.com/ "),
        QStringLiteral("javascript:alert(1)"),
        QStringLiteral("example.com:8080/x"),
        QStringLiteral("file:///c:/site/index.htm"),
        QStringLiteral("caf\u00e9.example/\u20ac`"),
        QStringLiteral("   "),
        QString(),
    };
    for (const QString& address : addresses) {
        QBuffer memory;
        memory.open(QIODevice::WriteOnly);
        ReportOutput out;
        out.OpenDevice(&memory);
        RankingReportTexts::WriteUrlLink(address, out);
        // The output is closed before the buffer is read, so that bytes it may still be holding
        // are part of the comparison.
        out.Close();
        EXPECT_EQ(QString::fromUtf8(memory.data()), RankingReportTexts::UrlLink(address)) << address.toStdString();
    }
}

// Sets down the number formats of the statistics tags, which have some odd corners that a tidier
// formatter would change without anyone noticing.
TEST(VisibilityStatisticsTagsTest, FormatsPercentagesCountsAndGains)
{
    // At most two decimals are kept and trailing zeros go: 12.5 stays "12.5", 33.333 becomes
    // "33.33" and 9.999 rounds up to "10". A value below one loses its leading zero (".25"). An
    // exact zero reads "0.00", while 0.001, which rounds to zero, reads "0".
    const struct {
        float value;
        const char* text;
    } percentages[] = {{50.0F, "50"}, {12.5F, "12.5"}, {33.333F, "33.33"}, {0.25F, ".25"},
                       {0.0F, "0.00"}, {0.001F, "0"},  {100.0F, "100"},    {9.999F, "10"}};
    for (const auto& c : percentages)
        EXPECT_EQ(VisibilityStatisticsTags::FormatPercentage(c.value), QString::fromLatin1(c.text)) << c.value;

    // A count of zero gives an empty text instead of "0", so the place in the page stays blank.
    EXPECT_EQ(VisibilityStatisticsTags::FormatCount(0), QString());
    EXPECT_EQ(VisibilityStatisticsTags::FormatCount(12), QStringLiteral("12"));
    // A gain has a blank in front of the number and no plus sign, and its class follows the sign.
    // This is a different form from the Keyword Summary's change cell, which does write "+5".
    EXPECT_EQ(VisibilityStatisticsTags::FormatGain(3), QStringLiteral("<SPAN CLASS=\"BlueText\"> 3</SPAN>"));
    EXPECT_EQ(VisibilityStatisticsTags::FormatGain(-2), QStringLiteral("<SPAN CLASS=\"RedText\"> -2</SPAN>"));
    EXPECT_EQ(VisibilityStatisticsTags::FormatGain(0), QStringLiteral("<SPAN CLASS=\"BlackText\"> 0</SPAN>"));
}

// The return value tells whether the name is a known tag, and the text comes back through the last
// argument. With no statistics a known tag is still answered, by its own directive text, so the
// page keeps the tag.
TEST(VisibilityStatisticsTagsTest, WithoutStatisticsEveryTagIsItsOwnText)
{
    QString text;
    EXPECT_TRUE(VisibilityStatisticsTags::Answer(QStringLiteral("TOP5RANKINGS_EXCLUDINGSPONSORED"),
                                                 QStringLiteral("<!--x-->"), nullptr, 0, text));
    EXPECT_EQ(text, QStringLiteral("<!--x-->"));
    // An unknown name is refused even without statistics, so the name is recognised independently
    // of the data being there.
    EXPECT_FALSE(VisibilityStatisticsTags::Answer(QStringLiteral("TOP6RANKINGS"), QString(), nullptr, 0, text));
}

// Checks the statistics tags in two writers, and that the sponsored option picks the right one of
// the two sets of numbers.
TEST_F(RankingReportsTest, VisibilityTagsOfTheFixtureRunPerSponsoredOption)
{
    const CReportsVisibilityStatistics& s = *m_run.VisibilityStats;
    // The tags with two values write both: the one for ranked keywords alone sits inside an HTML
    // comment and is not displayed, and the one for all keywords is the visible text.
    const QString pairText = QStringLiteral("<!--BeginVisibilityRank--><!--%1--><!--EndVisibilityRank-->"
                                            "<!--BeginVisibilityAll-->%2<!--EndVisibilityAll-->");
    for (qint32 option : {0, 2}) {
        Mission().IncludeSponsoredOption = option;
        // Option 2 leaves sponsored listings out and so reads the figures at index 1; option 0
        // reads index 0. The tag that ends in _EXCLUDINGSPONSORED reads index 1 under both
        // options, as its row in the table shows.
        const qint32 i = option == 2 ? 1 : 0;
        const struct {
            const char* tag;
            QString text;
        } cases[] = {
            {"1STPLACERANKINGS", QString::number(s.TopPositionRankings(i))},
            {"1STPLACERANKINGS_EXCLUDINGSPONSORED", QString::number(s.TopPositionRankings(1))},
            {"TOP10RANKINGS", QString::number(s.Top10Rankings(i))},
            {"RANKINGSMOVEDUP", pairText.arg(s.RankedOnlyMovedUp(i)).arg(s.RankingsMovedUp(i))},
            {"RANKINGSGAIN", pairText.arg(VisibilityStatisticsTags::FormatGain(s.RankedOnlyGain(i)),
                                          VisibilityStatisticsTags::FormatGain(s.RankingsGain(i)))},
            {"VISIBILITYKEYWORDS", pairText.arg(VisibilityStatisticsTags::FormatCount(s.RankedOnlyKeywordCount(i)),
                                                VisibilityStatisticsTags::FormatCount(s.KeywordCount()))},
            {"VISIBILITYENGINES", QString::number(s.EngineCount())},
            {"VISIBILITYSCORE", QString::number(s.VisibilityScore(i))},
            {"VISIBILITYPERCENTAGE", pairText.arg(VisibilityStatisticsTags::FormatPercentage(s.RankedOnlyVisPercent(i)),
                                                  VisibilityStatisticsTags::FormatPercentage(s.VisibilityPercent(i)))},
        };
        // All tags go into a single template, separated by bars, so one page checks them together
        // and in order. The expected text is built in the same loop and cannot get out of step
        // with it.
        QString tpl;
        QString expected;
        for (const auto& c : cases) {
            tpl += Tag(QString::fromLatin1(c.tag)) + QLatin1Char('|');
            expected += c.text + QLatin1Char('|');
        }
        // The same template goes through two different writers, since both have to answer these
        // tags with the same texts.
        EXPECT_EQ(Render<CReportsEngineSummaryReport>(3, tpl), expected) << "option " << option;
        EXPECT_EQ(Render<CReportsKeywordSummaryReport>(4, tpl), expected) << "option " << option;
    }
    EXPECT_EQ(s.EngineCount(), 2); // Gamma is disabled
}

// ---- Engine Summary ----

TEST_F(RankingReportsTest, EngineSummaryRowsTagsAndConditions)
{
    // One line per result row, covering the cells with and without sponsored listings and the
    // alternation of odd and even rows. It is kept apart because it is nested two blocks deep in
    // the template below.
    const QString row = Tag(QStringLiteral("ItemValue")) + QLatin1Char(' ') + Tag(QStringLiteral("Keyword")) + QLatin1Char('|')
                        + Tag(QStringLiteral("Position")) + QLatin1Char('|') + Tag(QStringLiteral("Page")) + QLatin1Char('|')
                        + Tag(QStringLiteral("Position_ExcludingSponsored")) + QLatin1Char('|')
                        + Tag(QStringLiteral("Page_ExcludingSponsored")) + QLatin1Char('|') + Tag(QStringLiteral("LastPosition"))
                        + QLatin1Char('|') + Tag(QStringLiteral("Change")) + QLatin1Char('|') + Tag(QStringLiteral("URL"))
                        + QLatin1Char('|')
                        + QStringLiteral("<!--TemplateReplaceAlternate name=\"ItemValue\" oddvalue=\"odd\" evenvalue=\"even\"-->\n");
    // Puts together blocks that depend on the row they stand in: the engine's name and scan count
    // around its result rows, a condition asked after those rows, and then the disabled engines
    // and the jump list outside any engine.
    const QString tpl =
        Repeat(QStringLiteral("EnginesWithResults"),
               QStringLiteral("[") + Tag(QStringLiteral("EngineName")) + QStringLiteral("]\n")
                   + Repeat(QStringLiteral("EngineResults"), row)
                   + QStringLiteral("<!--TemplateBeginIf condition=\"HasRankedKeywords\" value=\"False\"-->none<!--TemplateEndIf-->")
                   + QStringLiteral("scanned ") + Tag(QStringLiteral("MatchesScanned")) + QLatin1Char('\n'))
        + Repeat(QStringLiteral("DisabledEngines"), Tag(QStringLiteral("EngineName")) + QLatin1Char('=') + Tag(QStringLiteral("DisabledMessage")))
        + QLatin1Char('\n') + Repeat(QStringLiteral("EngineJumpList"), Tag(QStringLiteral("EngineBookmark")) + QLatin1Char(' '))
        + QLatin1Char('\n') + Tag(QStringLiteral("JumpList")) + QLatin1Char('\n') + Tag(QStringLiteral("ReportName"));
    m_run.CommonInfo->SetDetailReport(QStringLiteral("Detail-x.htm"));
    // One entry per picked engine, in the order they were picked. Beta alone has an error link,
    // ended by a bar, with its keyword written in capitals.
    m_run.Mission().PickedEnginesDetailError = {QString(), QStringLiteral("Detail-B.htm#URLERRORBetaCHEAP WIDGETS|"), QString()};
    // The error links follow the Detail choice saved with the mission, not the window's box.
    m_run.Mission().chkDetail = 1;
    m_run.Form.Checks.insert(MissionCheckBox::chkDetail, 0);
    const QString page = Render<CReportsEngineSummaryReport>(3, tpl);

    // A change in any cell, marker or line end shows up here, so the golden file has to be renewed
    // together with a deliberate change to the page.
    ExpectGolden(page, kRankingGolden, QStringLiteral("engine_summary_rows.golden"));

    // Now both settings are turned round. If the report followed the window's box, the link would
    // still be there; instead it goes, while the text about the error stays in the page.
    m_run.Mission().chkDetail = 0;
    m_run.Form.Checks.insert(MissionCheckBox::chkDetail, 1);
    const QString withoutDetail = Render<CReportsEngineSummaryReport>(3, tpl);
    EXPECT_FALSE(withoutDetail.contains(QStringLiteral("Detail-B.htm#URLERROR")));
    EXPECT_TRUE(withoutDetail.contains(QStringLiteral("ERROR Occurred")));
}

TEST_F(RankingReportsTest, EngineSummaryPositionAndPageCells)
{
    // One result row per case, outside every engine row (empty engine: 10
    // listings per page for the excluding-sponsored page).
    const struct {
        // Zero means not found and -1 not measured. Other negative numbers read as not found,
        // which the case with -7 holds in place.
        qint16 position;
        // Goes to index 1. The last case is found at 1 with the sponsored listings but not without
        // them, so its page cell has to be worked out from the scan: 30 listings at 10 a page give
        // "Not in first 3."
        qint16 positionNoSponsored;
        // The page of a row that was found, but the number of listings on a page for one that was
        // not. A zero there leads to the division error, which is written as a comment followed by
        // the tag's own text.
        qint16 page;
        qint16 scanned;
        // When false, the not-found text is wrapped in the help link, whose address takes the
        // place of "%1" in the expected text.
        bool suppress;
        const char* tag;
        const char* text;
    } cases[] = {
        {0, 0, 10, 100, true, "Position", "Not in first 100."},
        {0, 0, 10, 100, false, "Position", "<A HREF=\"%1\">Not in first 100.</A>"},
        {-1, -1, 10, 100, true, "Position", "could not be measured"},
        {-7, -7, 10, 100, true, "Position", "Not in first 100."},
        {12, 12, 2, 100, true, "Position", "12"},
        {0, 0, 10, 95, true, "Page", "Not in first 10."},
        {0, 0, 10, 5, true, "Page", "Not in first page."},
        {0, 0, 20, 30, true, "Page", "Not in first 2."}, // 20 a page: 2 pages, not (30+9)/20 = 1
        {23, 23, 3, 30, true, "Page", "3"},
        {0, 0, 0, 30, true, "Page", "<!--Error: Division by zero (11)--><!--TemplateReplace name=\"Page\"-->"},
        {1, 0, 1, 30, true, "Page_ExcludingSponsored", "Not in first 3."}, // 10 a page, not the row's page 1
    };
    // Each case replaces the result list with a single row, so the page consists of exactly the
    // one cell under test.
    for (const auto& c : cases) {
        m_run.Results = std::make_shared<CReportsResults>();
        const auto row = m_run.Results->Add();
        row->SetEngine(QStringLiteral("Nobody"));
        row->SetKeyword(QStringLiteral("k"));
        row->SetPosition(0, c.position);
        row->SetPosition(1, c.positionNoSponsored);
        row->SetPage(c.page);
        row->SetMatchesScanned(c.scanned);
        row->SetIsFromUserDomain(true);
        row->SetPagesFound(true);
        m_run.Form.Settings.SuppressMention = c.suppress;
        // Uses replace because most of the texts have no "%1", and QString::arg prints a warning
        // when it finds no place to fill.
        const QString expected =
            QString::fromLatin1(c.text).replace(QLatin1String("%1"), CReportsCommonInfo::NotFoundHelpUrl());
        QString page = Render<CReportsEngineSummaryReport>(
            3, Repeat(QStringLiteral("EngineResults"), Tag(QString::fromLatin1(c.tag))));
        page.remove(QStringLiteral("<!--BeginNonRankingKeyword-->\r\n"));
        page.remove(QStringLiteral("<!--EndNonRankingKeyword-->\r\n"));
        EXPECT_EQ(page, expected)
            << c.tag << " " << c.position << "/" << c.scanned;
    }
}

// The second use of a block within one engine row has to start from that engine's first result
// again and leave the engine row in place for the tag that follows.
TEST_F(RankingReportsTest, EngineSummaryBlockUsedTwiceInOneRowWorks)
{
    // Writes one "r" per result row, so the number of letters tells how many rows a walk visited.
    // Four rows and the tag after them give "rrrrTrue".
    const QString inner = Repeat(QStringLiteral("EngineResults"), QStringLiteral("r")) + Tag(QStringLiteral("HasRankedKeywords"));
    const QString page = Render<CReportsEngineSummaryReport>(
        3, Repeat(QStringLiteral("EnginesWithResults"), inner + QLatin1Char(',') + inner + QLatin1Char(';')));
    // Alpha shows 4 rows (one not ranking, between its markers), Beta 4.
    QString plain = page;
    // The comparison is about how often the rows are walked. The markers around rows that do not
    // rank would only get in the way of the counting.
    plain.remove(QStringLiteral("<!--BeginNonRankingKeyword-->\r\n"));
    plain.remove(QStringLiteral("<!--EndNonRankingKeyword-->\r\n"));
    EXPECT_EQ(plain, QStringLiteral("rrrrTrue,rrrrTrue;rrrrTrue,rrrrTrue;"));
}

TEST_F(RankingReportsTest, EngineSummaryTagsReadTheRowOfTheirOwnBlock)
{
    // A result row's tags read that row before and after a block nested in
    // it, whose own rows the nested tags read; outside a result row the
    // tags find no such field, and without the excluding-sponsored values
    // (option 2) their tags find none either.
    const QString cells = Tag(QStringLiteral("Keyword")) + QLatin1Char('|') + Tag(QStringLiteral("Position")) + QLatin1Char('|')
                          + Tag(QStringLiteral("URL")) + QLatin1Char('|') + Tag(QStringLiteral("Change")) + QLatin1Char('|')
                          + QStringLiteral("<!--TemplateReplaceAlternate name=\"ItemValue\" oddvalue=\"o\" evenvalue=\"e\"-->");
    // Renders the given text once per engine with results and returns one entry for each. The
    // newline added after the inner text is what the page is split on, so the inner text must not
    // hold one itself.
    auto engines = [this](const QString& inner) {
        QString page = Render<CReportsEngineSummaryReport>(3, Repeat(QStringLiteral("EnginesWithResults"), inner + QLatin1Char('\n')));
        page.remove(QStringLiteral("<!--BeginNonRankingKeyword-->\r\n"));
        page.remove(QStringLiteral("<!--EndNonRankingKeyword-->\r\n"));
        return page.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    // The page without nesting supplies the expected cells, so the test does not have to spell out
    // their contents.
    const QStringList plain = engines(Repeat(QStringLiteral("EngineResults"), cells + QLatin1Char('~')));
    const QStringList nested = engines(Repeat(
        QStringLiteral("EngineResults"),
        cells + QLatin1Char('{') + Repeat(QStringLiteral("EngineResults"), Tag(QStringLiteral("Keyword")) + QLatin1Char(','))
            + QLatin1Char('}') + cells + QLatin1Char('~')));
    // The sizes are asserted because the loop below reads both lists by position. There are two
    // entries, Alpha and Beta; the disabled Gamma is not among the engines with results.
    ASSERT_EQ(plain.size(), 2);
    ASSERT_EQ(nested.size(), plain.size());
    for (qsizetype e = 0; e < plain.size(); ++e) {
        const QStringList rows = plain.at(e).split(QLatin1Char('~'), Qt::SkipEmptyParts);
        QString keywords;
        // The keyword is the first cell of a row, so the part before the first bar is what the
        // nested block writes for that row.
        for (const QString& row : rows)
            keywords += row.section(QLatin1Char('|'), 0, 0) + QLatin1Char(',');
        QString expected;
        // For rows A and B with keywords a and b the nested page has to read "A{a,b,}A~B{a,b,}B~".
        // The second A shows that the outer row was put back after the inner walk had gone through
        // all of them.
        for (const QString& row : rows)
            expected += row + QLatin1Char('{') + keywords + QLatin1Char('}') + row + QLatin1Char('~');
        EXPECT_EQ(nested.at(e), expected);
    }

    // The error comment is written in front of the tag, and the tag itself stays in the page. The
    // missing field is named as the row knows it, which can differ from the tag's spelling.
    const QString missing = QStringLiteral("<!--Error: Invalid procedure call or argument: the row has no field %1 (5)-->");
    EXPECT_EQ(engines(Tag(QStringLiteral("Change"))).at(0), missing.arg(QStringLiteral("Change")) + Tag(QStringLiteral("Change")));
    const QString excluding = Repeat(QStringLiteral("EngineResults"), Tag(QStringLiteral("Position_ExcludingSponsored")) + QLatin1Char(';'));
    EXPECT_FALSE(engines(excluding).at(0).contains(QStringLiteral("Error")));
    // Under option 2 the rows no longer carry the excluding-sponsored values, so a tag that gave a
    // value a moment ago now reports a missing field, named without the underscore.
    Mission().IncludeSponsoredOption = 2;
    EXPECT_TRUE(engines(excluding).at(0).startsWith(missing.arg(QStringLiteral("PositionExcludingSponsored"))));
}

TEST_F(RankingReportsTest, EngineSummaryNonRankingMarkersAndConciseOption)
{
    // With this option a row is left out when its keyword repeats that of the row before it. Eight
    // rows become seven, because one of Beta's two neighbouring rows for the same keyword goes.
    Mission().ConciseTopPageOnly = 1;
    const QString page =
        Render<CReportsEngineSummaryReport>(3, Repeat(QStringLiteral("EngineResults"), Tag(QStringLiteral("Keyword")) + QLatin1Char('~')));
    // Beta's two "blue widgets" rows stand next to each other: only the ad is shown.
    EXPECT_EQ(page.count(QStringLiteral("blue widgets~")), 2);
    // The three rows that are not found, one of Alpha's and two of Beta's, each have a marker
    // pair. The row that was left out ranks, so it does not change this count.
    EXPECT_EQ(page.count(QStringLiteral("<!--BeginNonRankingKeyword-->\r\n")), 3);
    EXPECT_EQ(page.count(QStringLiteral("<!--EndNonRankingKeyword-->\r\n")), 3);
    EXPECT_EQ(page.count(QLatin1Char('~')), 7);
}

// ---- Keyword Summary ----

TEST_F(RankingReportsTest, KeywordSummaryTable)
{
    // The header's column span stands outside the loops, the four cells are nested in keyword and
    // engine, and the lists of disabled and of all engines follow, so one golden page covers the
    // whole table.
    const QString tpl = Tag(QStringLiteral("ResultsHeaderColspan")) + QLatin1Char('\n')
                        + Repeat(QStringLiteral("Keywords"),
                                 Tag(QStringLiteral("ItemValue")) + QLatin1Char(' ') + Tag(QStringLiteral("Keyword")) + QLatin1Char(':')
                                     + Repeat(QStringLiteral("EngineResults"),
                                              QLatin1Char(' ') + Tag(QStringLiteral("CurrentRanking")) + QLatin1Char('/')
                                                  + Tag(QStringLiteral("PreviousRanking")) + QLatin1Char('/')
                                                  + Tag(QStringLiteral("RankingChange")) + QLatin1Char('/')
                                                  + Tag(QStringLiteral("CurrentRanking_ExcludingSponsored")))
                                     + QLatin1Char('\n'))
                        + Repeat(QStringLiteral("DisabledEngines"), Tag(QStringLiteral("EngineName")) + QLatin1Char('=') + Tag(QStringLiteral("DisabledMessage")) + QLatin1Char('\n'))
                        + Repeat(QStringLiteral("Engines"), Tag(QStringLiteral("EngineLink")) + QLatin1Char(' '));
    // Gives Beta an error link for one keyword, while the entries of the other two engines stay
    // empty.
    Mission().PickedEnginesDetailError = {QString(), QStringLiteral("Detail-B.htm#URLERRORBetacheap widgets|"), QString()};
    const QString page = Render<CReportsKeywordSummaryReport>(4, tpl);

    ExpectGolden(page, kRankingGolden, QStringLiteral("keyword_summary_table.golden"));
}

TEST_F(RankingReportsTest, KeywordSummaryCellBlocksWriteWhatTheirWalkWrites)
{
    // A block of cells whose cells come back is written as its walk wrote it
    // for them: with an if block of a mission's option in it, for either
    // answer, and not so with an alternation of the keyword's row or a
    // condition that counts or marks the page in it. Each page is set beside
    // the same block with a directive nobody answers at its end (written as
    // its own text, taken out after), which no written block may stand for;
    // the table is walked twice, so the second walk finds every block's cells
    // seen before.
    const QString cells = Tag(QStringLiteral("CurrentRanking")) + QLatin1Char('/') + Tag(QStringLiteral("RankingChange"))
                          + QLatin1Char('/') + Tag(QStringLiteral("PreviousRanking"));
    // Columns that are of use under some sponsored options and not under others. They are placed
    // inside conditions below, so that the shape of a cell block depends on the mission.
    const QString excluding = Tag(QStringLiteral("CurrentRanking_ExcludingSponsored")) + QLatin1Char('/')
                              + Tag(QStringLiteral("PreviousRanking_ExcludingSponsored"));
    const auto ifBlock = [](const char* condition, const QString& inner) {
        return QStringLiteral("<!--TemplateBeginIf condition=\"%1\" value=\"True\"-->%2<!--TemplateEndIf-->")
            .arg(QLatin1String(condition), inner);
    };
    const QString alternate =
        QStringLiteral("<!--TemplateReplaceAlternate name=\"ItemValue\" oddvalue=\"o\" evenvalue=\"e\"-->");
    // No report answers this tag. Added to a block it changes nothing but its own text, which can
    // be removed again afterwards, and it forces the slower route to be taken for the comparison.
    const QString nobody = Tag(QStringLiteral("NobodysTag"));
    // A case is a block of cells, the sponsored option it is rendered under, and whether the run
    // is replaced by one with large positions.
    struct Case {
        const char* what;
        QString block;
        qint32 sponsored;
        // Positions beyond the texts a report keeps (made for their row alone).
        bool far = false;
    };
    const Case cases[] = {
        {"cells", cells, 0},
        {"cells of positions made for their row", cells, 0, true},
        {"sponsored column shown", cells + ifBlock("DisplayExtraSponsoredColumn", QLatin1Char('|') + excluding), 0},
        {"sponsored column left out", cells + ifBlock("DisplayExtraSponsoredColumn", QLatin1Char('|') + excluding), 2},
        {"alternation of the keyword's row", cells + alternate, 0},
        {"a report-created condition", cells + ifBlock("KeywordSummaryReportCreated", excluding), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mission().IncludeSponsoredOption = c.sponsored;
        // Builds six keywords on each picked engine, now at 300 to 305 and before at 400 to 405,
        // so that each change is a gain of 100. Without sponsored listings there is no previous
        // position, which brings in a cell of another kind.
        if (c.far) {
            auto results = std::make_shared<CReportsResults>();
            for (qint32 k = 0; k < 6; ++k) {
                for (const QString& engine : Mission().PickedEngines) {
                    const auto row = results->Add();
                    row->SetEngine(engine);
                    row->SetKeyword(QStringLiteral("far %1").arg(k));
                    const qint16 now[2] = {static_cast<qint16>(300 + k), static_cast<qint16>(301 + k)};
                    const qint16 was[2] = {static_cast<qint16>(400 + k), CReportsResult::NoPrevious};
                    row->SetPosition(0, now[0]);
                    row->SetKeywordStanding(now, was, 500, false);
                    row->SetMatchesScanned(500);
                    row->SetIsFromUserDomain(true);
                    row->SetPagesFound(true);
                }
            }
            m_run.Results = results;
        }
        // Ends each keyword's line with a newline, which the count at the end of the loop relies
        // on.
        const auto table = [](const QString& block) {
            return Repeat(QStringLiteral("Keywords"), Tag(QStringLiteral("Keyword")) + QLatin1Char(':')
                                                          + Repeat(QStringLiteral("EngineResults"), QLatin1Char(' ') + block)
                                                          + QLatin1Char('\n'));
        };
        // Both pages hold the table twice. The second table meets cells that the first has already
        // written, which is where a kept block might be handed out wrongly.
        const QString page = Render<CReportsKeywordSummaryReport>(4, table(c.block) + table(c.block));
        QString walked = Render<CReportsKeywordSummaryReport>(4, table(c.block + nobody) + table(c.block + nobody));
        walked.remove(nobody);
        EXPECT_EQ(page, walked);
        // Two empty pages would also be equal. This makes sure that lines were written at all.
        EXPECT_GT(page.count(QLatin1Char('\n')), 3);
    }
}

TEST_F(RankingReportsTest, KeywordSummaryChangeCells)
{
    // Unlike the visibility gains, these cells carry a plus sign for a gain and leave zero without
    // any markup.
    EXPECT_EQ(CReportsKeywordSummaryReport::FormatRankingChange(0), QStringLiteral("0"));
    EXPECT_EQ(CReportsKeywordSummaryReport::FormatRankingChange(5), QStringLiteral("<SPAN class=\"BlueText\">+5</SPAN>"));
    EXPECT_EQ(CReportsKeywordSummaryReport::FormatRankingChange(-4), QStringLiteral("<SPAN class=\"RedText\">-4</SPAN>"));
    // The mission's first run: a ranking found now shows no change.
    Mission().PriorLastRunDate = 0;
    const QString page = Render<CReportsKeywordSummaryReport>(
        4, Repeat(QStringLiteral("Keywords"), Repeat(QStringLiteral("EngineResults"), Tag(QStringLiteral("RankingChange")) + QLatin1Char(' '))));
    EXPECT_FALSE(page.contains(QStringLiteral("30+")));
}

TEST_F(RankingReportsTest, KeywordSummaryBestPositionsOfEveryKeywordAndEngineOfALargeRun)
{
    // Enough keywords that the table is worked out in more than one window,
    // walked twice; each keyword and engine has three rows whose best
    // positions are p, q, p + 1 and q + 1, spelled in other letter cases and
    // with blanks after the first; a last row of keyword 1 on the first engine,
    // far from the others, improves its current position to 1.
    const qint32 keywords = 3000;
    const QStringList engines = Mission().PickedEngines;
    // Gives positions from 2 to 91, which leaves place 1 free for the extra row at the end.
    // Keyword 1 on the first engine gets 7 % 90 + 2 = 9.
    auto p = [](qint32 k, qint32 e) { return static_cast<qint16>((k * 7 + e * 3) % 90 + 2); };
    // Gives previous positions from 1 to 80 by a different formula, so that a mix-up of current
    // and previous would show. Keyword 1 on the first engine gets 5 % 80 + 1 = 6.
    auto q = [](qint32 k, qint32 e) { return (k * 5 + e) % 80 + 1; };
    // The previous positions are texts, so that "NA" and numbers with a blank in front can go
    // through the same helper.
    struct Row {
        qint16 position;
        qint16 excluding;
        QString last;
        QString lastExcluding;
    };
    auto results = std::make_shared<CReportsResults>();
    auto add = [&results](const QString& engine, const QString& keyword, const Row& r) {
        const auto row = results->Add();
        row->SetEngine(engine);
        row->SetKeyword(keyword);
        row->SetUrl(QStringLiteral("http://www.example.com/"));
        row->SetPosition(0, r.position);
        row->SetPosition(1, r.excluding);
        // The standing of each spelling of the keyword, as the run's step leaves it.
        const auto before = [](const QString& last) {
            return last.trimmed() == QLatin1String("NA") ? CReportsResult::NoPrevious
                                                         : static_cast<qint16>(last.trimmed().toInt());
        };
        const qint16 now[2] = {r.position, r.excluding};
        const qint16 was[2] = {before(r.last), before(r.lastExcluding)};
        row->SetKeywordStanding(now, was, 100, false);
        row->SetMatchesScanned(100);
        row->SetIsFromUserDomain(true);
        row->SetPagesFound(r.position > 0);
    };
    for (qint32 k = 0; k < keywords; ++k) {
        // The engines are added from last to first, so the order of the columns has to come from
        // the mission and not from the order in which the rows were met.
        for (qint32 e = static_cast<qint32>(engines.size()) - 1; e >= 0; --e) {
            const QString engine = engines.at(e);
            const qint16 best = p(k, e);
            // The first row of a keyword has the spelling the table is to show. Its positions are
            // three worse than the best, so a report that stops at the first row gives a wrong
            // number.
            add(engine, QStringLiteral("Keyword %1").arg(k), {static_cast<qint16>(best + 3), static_cast<qint16>(best + 4),
                                                              QStringLiteral("NA"), QStringLiteral("NA")});
            // This spelling was not found now and carries the best previous positions. Its zeros
            // must not pass for positions better than the best one, although they are smaller
            // numbers.
            add(engine, QStringLiteral(" KEYWORD %1 ").arg(k),
                {0, 0, QString::number(q(k, e)), QStringLiteral(" ") + QString::number(q(k, e) + 1)});
            // Holds the best current positions, with a previous one that is two worse than the row
            // before. The right cells therefore need values from two different rows, whichever
            // comes last.
            add(engine, QStringLiteral("keyword %1").arg(k), {best, static_cast<qint16>(best + 1),
                                                              QString::number(q(k, e) + 2), QStringLiteral("NA")});
        }
    }
    // Added after thousands of other rows, so a late row still has to reach a keyword met at the
    // start. The zero at index 1 must leave the position without sponsored listings alone: the
    // cell reads "1/6/10/7".
    add(engines.at(0), QStringLiteral("  keyword 1"), {1, 0, QStringLiteral("NA"), QStringLiteral("NA")});
    m_run.Results = results;

    QString expected;
    // For keyword 2 on the first engine, with 16 now and 11 before, this gives " 16/11/17/12".
    for (qint32 k = 0; k < keywords; ++k) {
        expected += QStringLiteral("Keyword %1:").arg(k);
        for (qint32 e = 0; e < engines.size(); ++e) {
            const qint32 current = k == 1 && e == 0 ? 1 : p(k, e);
            expected += QStringLiteral(" %1/%2/%3/%4").arg(current).arg(q(k, e)).arg(p(k, e) + 1).arg(q(k, e) + 1);
        }
        expected += QLatin1Char('\n');
    }
    const QString cells = Repeat(QStringLiteral("EngineResults"),
                                 QLatin1Char(' ') + Tag(QStringLiteral("CurrentRanking")) + QLatin1Char('/')
                                     + Tag(QStringLiteral("PreviousRanking")) + QLatin1Char('/')
                                     + Tag(QStringLiteral("CurrentRanking_ExcludingSponsored")) + QLatin1Char('/')
                                     + Tag(QStringLiteral("PreviousRanking_ExcludingSponsored")));
    const QString table =
        Repeat(QStringLiteral("Keywords"), Tag(QStringLiteral("Keyword")) + QLatin1Char(':') + cells + QLatin1Char('\n'));
    // The second table asks for the early keywords again after the walk has reached the last one.
    const QString page = Render<CReportsKeywordSummaryReport>(4, table + QStringLiteral("--\n") + table);
    // The whole pages are compared through a bool, so a failure does not print both of them. The
    // next line prints the first 200 characters instead.
    EXPECT_TRUE(page == expected + QStringLiteral("--\n") + expected);
    EXPECT_EQ(page.left(200), expected.left(200));
}

TEST_F(RankingReportsTest, KeywordSummaryBestPositionsWhateverTheOrderOfTheRows)
{
    // Each engine's user rows in one run, keyword after keyword, as the runs
    // of one engine's searches give them; then orders that break that: the
    // first engine without a keyword (listed after the others), a keyword's
    // row again after later keywords, an engine's rows in two runs, engines
    // taking turns keyword by keyword. Keywords without rows on a later
    // engine, spellings in other letter cases and with blanks, and rivals'
    // rows between (never counted) are in every order. The table is walked
    // twice and each keyword's cells asked twice.
    const qint32 keywords = 40;
    const QStringList engines = Mission().PickedEngines;
    const qint32 engineCount = static_cast<qint32>(engines.size());
    auto best = [](qint32 k, qint32 e) { return static_cast<qint16>((k * 7 + e * 3) % 90 + 2); };
    // Names the engine and the keyword by number, so that the rows can be put in another order
    // before any result is made from them.
    struct Row {
        qint32 engine;
        qint32 keyword;
        qint16 position;
        bool user;
    };
    auto rowsOf = [&](qint32 e, qint32 k) {
        std::vector<Row> rows;
        // Leaves gaps on the later engines, for example keyword 6 on the second and keyword 5 on
        // the third. The first engine has every keyword, unless one of the orders below takes one
        // away.
        if (e > 0 && (k + e) % 7 == 0)
            return rows;
        rows.push_back({e, k, static_cast<qint16>(best(k, e) + 3), true});
        // A rival's row at place 1 stands between the user's two rows. If it were counted it would
        // win every cell, as the user's best positions start at 2.
        rows.push_back({e, k, 1, false});
        rows.push_back({e, k, best(k, e), true});
        return rows;
    };
    std::vector<Row> engineByEngine;
    for (qint32 e = 0; e < engineCount; ++e)
        for (qint32 k = 0; k < keywords; ++k)
            for (const Row& r : rowsOf(e, k))
                engineByEngine.push_back(r);
    std::vector<Row> firstLacksOne;
    // Keyword 5 is then first met on the second engine, after all the keywords of the first, so it
    // moves to the end of the table.
    for (const Row& r : engineByEngine) {
        if (r.engine != 0 || r.keyword != 5)
            firstLacksOne.push_back(r);
    }
    std::vector<Row> againLater = engineByEngine;
    // The first engine has three rows for each keyword, so place 30 is where keyword 10 starts.
    // The added row improves keyword 2 from 16 to 1 long after its own rows have passed.
    againLater.insert(againLater.begin() + 30, Row{0, 2, 1, true});
    std::vector<Row> twoRuns = engineByEngine;
    // Moves the first twelve rows, which are keywords 0 to 3 of the first engine, behind all the
    // others. That engine's rows then stand in two separate runs, with the other engines between
    // them.
    std::rotate(twoRuns.begin(), twoRuns.begin() + 12, twoRuns.end());
    std::vector<Row> turns;
    for (qint32 k = 0; k < keywords; ++k)
        for (qint32 e = 0; e < engineCount; ++e)
            for (const Row& r : rowsOf(e, k))
                turns.push_back(r);
    const struct {
        const char* name;
        const std::vector<Row>& rows;
    } orders[] = {{"engine by engine", engineByEngine},
                  {"the first engine without a keyword", firstLacksOne},
                  {"a keyword again after later ones", againLater},
                  {"an engine in two runs", twoRuns},
                  {"engines taking turns", turns}};

    const QString cells = Repeat(QStringLiteral("EngineResults"), QLatin1Char(' ') + Tag(QStringLiteral("CurrentRanking")) + QLatin1Char('/')
                                                                      + Tag(QStringLiteral("CurrentRanking_ExcludingSponsored")));
    // The cells stand twice in a keyword's line, so that asking again for the same keyword has to
    // give the same cells.
    const QString table = Repeat(QStringLiteral("Keywords"), Tag(QStringLiteral("Keyword")) + QLatin1Char(':') + cells + cells + QLatin1Char('\n'));
    for (const auto& order : orders) {
        auto results = std::make_shared<CReportsResults>();
        // The best current position of each keyword and engine, and the
        // keywords in the order first met in the user's rows, as first spelled.
        std::map<std::pair<qint32, qint32>, qint16> bestOf;
        std::vector<qint32> listed;
        QStringList spelled;
        qint32 n = 0;
        for (const Row& r : order.rows) {
            const auto row = results->Add();
            row->SetEngine(engines.at(r.engine));
            const QString keyword = QStringLiteral("Keyword %1").arg(r.keyword);
            // The spelling follows the running number of the row, so rows of one keyword differ in
            // capitals and blanks and still have to be taken together.
            row->SetKeyword(n % 3 == 1 ? keyword.toUpper() : n % 3 == 2 ? QStringLiteral(" %1  ").arg(keyword.toLower()) : keyword);
            row->SetUrl(r.user ? QStringLiteral("http://www.example.com/") : QStringLiteral("http://rival.com/"));
            row->SetPosition(0, r.position);
            row->SetPosition(1, static_cast<qint16>(r.position + 1));
            const qint16 now[2] = {r.position, static_cast<qint16>(r.position + 1)};
            const qint16 was[2] = {CReportsResult::NoPrevious, CReportsResult::NoPrevious};
            row->SetKeywordStanding(now, was, 100, false);
            row->SetMatchesScanned(100);
            row->SetIsFromUserDomain(r.user);
            row->SetPagesFound(true);
            ++n;
            // Rivals' rows go into the results but not into the expected values: they neither
            // improve a position nor decide the order of the keywords.
            if (!r.user)
                continue;
            // emplace leaves an entry that is already there as it is and returns it, so the line
            // below works both for the first row of a cell and for later ones.
            const auto cell = bestOf.emplace(std::make_pair(r.keyword, r.engine), r.position).first;
            cell->second = std::min(cell->second, r.position);
            // A keyword is listed where it is first met, and its spelling is taken from that row
            // without the blanks around it.
            if (std::find(listed.begin(), listed.end(), r.keyword) == listed.end()) {
                listed.push_back(r.keyword);
                spelled << row->Keyword().trimmed();
            }
        }
        m_run.Results = results;
        QString expected;
        for (size_t i = 0; i < listed.size(); ++i) {
            QString line;
            for (qint32 e = 0; e < engineCount; ++e) {
                const auto cell = bestOf.find(std::make_pair(listed[i], e));
                // A keyword without any user row on an engine shows a dash in both cells. This
                // happens wherever rowsOf left a gap.
                line += cell == bestOf.end() ? QStringLiteral(" -/-") : QStringLiteral(" %1/%2").arg(cell->second).arg(cell->second + 1);
            }
            expected += spelled.at(static_cast<qsizetype>(i)) + QLatin1Char(':') + line + line + QLatin1Char('\n');
        }
        // Checks the expected values themselves. The order with the extra row is the one whose
        // length equals that of againLater, and there keyword 2 has to stand at 1; in the others
        // it has its usual 16.
        ASSERT_EQ(bestOf.at(std::make_pair(2, 0)), order.rows.size() == againLater.size() ? 1 : best(2, 0));
        const QString page = Render<CReportsKeywordSummaryReport>(4, table + QStringLiteral("--\n") + table);
        EXPECT_EQ(page, expected + QStringLiteral("--\n") + expected) << order.name;
    }
}

// ---- Page and Keyword ----

TEST_F(RankingReportsTest, PageAndKeywordRowsAndColours)
{
    // Lists the pages, and under each page its keywords with engine, position and change, with and
    // without sponsored listings. The text at the end depends on whether there are any pages.
    const QString tpl =
        Repeat(QStringLiteral("WebPages"),
               Tag(QStringLiteral("WebPage")) + QStringLiteral(" -> ") + Tag(QStringLiteral("WebPageUrl")) + QLatin1Char('\n')
                   + Repeat(QStringLiteral("Keywords"),
                            QStringLiteral("<!--TemplateReplaceAlternate name=\"ItemValue\" oddvalue=\"o\" evenvalue=\"e\"--> ")
                                + Tag(QStringLiteral("Keyword")) + QLatin1Char('|') + Tag(QStringLiteral("EngineLink")) + QLatin1Char('|')
                                + Tag(QStringLiteral("Position")) + QLatin1Char('|') + Tag(QStringLiteral("Change")) + QLatin1Char('|')
                                + Tag(QStringLiteral("Position_ExcludingSponsored")) + QLatin1Char('|')
                                + Tag(QStringLiteral("Change_ExcludingSponsored")) + QLatin1Char('\n')))
        + QStringLiteral("<!--TemplateBeginExists condition=\"WebPages\" exists=\"True\"-->pages<!--TemplateEndExists-->");
    const QString page = Render<CReportsPageAndKeywordReport>(5, tpl);
    ExpectGolden(page, kRankingGolden, QStringLiteral("page_and_keyword_rows.golden"));

    // A plus sign anywhere makes the cell blue, even in "-3+"; a negative number without one is
    // red, and the rest is black. Blanks around the text are dropped before it is coloured, and
    // markup in it is escaped.
    const struct {
        const char* change;
        const char* text;
    } colours[] = {{" -4 ", "<FONT COLOR=\"#FF0000\">-4</FONT>"}, {"+3", "<FONT COLOR=\"#0000FF\">+3</FONT>"},
                   {"12+", "<FONT COLOR=\"#0000FF\">12+</FONT>"}, {"-3+", "<FONT COLOR=\"#0000FF\">-3+</FONT>"},
                   {"0", "<FONT COLOR=\"#000000\">0</FONT>"},     {"NA", "<FONT COLOR=\"#000000\">NA</FONT>"},
                   {"", "<FONT COLOR=\"#000000\"></FONT>"},       {"<b>", "<FONT COLOR=\"#000000\">&lt;b&gt;</FONT>"}};
    for (const auto& c : colours)
        EXPECT_EQ(CReportsPageAndKeywordReport::ColorChange(QString::fromLatin1(c.change)), QString::fromLatin1(c.text));
}

TEST_F(RankingReportsTest, PageAndKeywordListsEachPageRowsInRowOrderAcrossALargeRun)
{
    // A large run: one page has every even row, the others take turns with
    // the odd rows; rows spell their page in capitals or with a trailing "/"
    // too. Each page lists its rows in row order, in the block and in the
    // script array.
    const qint32 rows = 34000;
    const qint32 pages = 40;
    const qint32 bigPage = 5;
    // Even rows go to page 5. The odd ones go round the other 39 pages, and the shift by one skips
    // page 5: row 9 gives 4 and stays there, while row 11 gives 5 and becomes 6.
    auto pageOf = [&](qint32 i) {
        if (i % 2 == 0)
            return bigPage;
        const qint32 other = (i / 2) % (pages - 1);
        return other < bigPage ? other : other + 1;
    };
    // Padded to three digits so that the addresses sort in the order of their numbers, which is
    // the order in which the pages are expected.
    auto url = [](qint32 page) { return QStringLiteral("http://www.example.com/p%1").arg(page, 3, 10, QLatin1Char('0')); };
    auto results = std::make_shared<CReportsResults>();
    std::vector<QStringList> expected(static_cast<size_t>(pages));
    for (qint32 i = 0; i < rows; ++i) {
        const qint32 page = pageOf(i);
        // The first row of a page keeps the plain spelling, as that is the address the report is
        // expected to show. Later rows may be in capitals or end in a slash and still belong to
        // the same page.
        const bool first = expected[static_cast<size_t>(page)].isEmpty();
        QString spelled = url(page);
        if (!first && i % 3 == 1)
            spelled = spelled.toUpper();
        else if (!first && i % 3 == 2)
            spelled += QLatin1Char('/');
        const auto row = results->Add();
        row->SetEngine(Mission().PickedEngines.at(0));
        row->SetKeyword(QStringLiteral("k%1").arg(i));
        row->SetUrl(spelled);
        row->SetPosition(0, static_cast<qint16>(i % 50 + 1));
        row->SetPosition(1, static_cast<qint16>(i % 50 + 1));
        row->SetMatchesScanned(100);
        row->SetIsFromUserDomain(true);
        row->SetPagesFound(true);
        expected[static_cast<size_t>(page)] << QStringLiteral("k%1").arg(i);
    }
    // Page 5 has half of the 34,000 rows, 17,000 in all. The check stops the test from losing its
    // point if someone makes the run smaller.
    ASSERT_GT(expected[bigPage].size(), 16384);
    m_run.Results = results;

    QString listed;
    for (qint32 page = 0; page < pages; ++page)
        listed += url(page) + QLatin1Char(':') + expected[static_cast<size_t>(page)].join(QLatin1Char(' ')) + QLatin1Char('\n');
    const QString tpl = Repeat(QStringLiteral("WebPages"),
                               Tag(QStringLiteral("WebPageUrl")) + QLatin1Char(':')
                                   + Repeat(QStringLiteral("Keywords"), Tag(QStringLiteral("Keyword")) + QLatin1Char(' '))
                                   + QLatin1Char('\n'))
                        + QStringLiteral("--\n") + Tag(QStringLiteral("DataSet"));
    const QString page = Render<CReportsPageAndKeywordReport>(5, tpl);
    // The line of dashes separates the page blocks from the script array, so that each half can be
    // checked on its own.
    const qsizetype split = page.indexOf(QStringLiteral("--\n"));
    ASSERT_GT(split, 0);
    QString block = page.left(split);
    // The template writes a blank after each keyword, while the expected list has blanks between
    // keywords alone. The last blank of each line is taken out to make the two alike.
    block.replace(QStringLiteral(" \n"), QStringLiteral("\n"));
    EXPECT_TRUE(block == listed) << block.left(300).toStdString();

    QStringList inScript;
    static const QRegularExpression keyword(QStringLiteral("\\bk(\\d+)\\b"));
    // Skips the three characters of the separator. At most one keyword is taken from a line, and
    // lines without one are passed over.
    for (const QString& line : page.mid(split + 3).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = keyword.match(line);
        if (match.hasMatch())
            inScript << match.captured(0);
    }
    // The array has to list the rows page after page, in row order within a page, which is the
    // same order as in the blocks.
    QStringList all;
    for (const QStringList& keywords : expected)
        all += keywords;
    EXPECT_TRUE(inScript == all) << inScript.size() << " of " << all.size();
}

TEST_F(RankingReportsTest, PageAndKeywordColoursEveryChangeOfALargeRunAsItsOwn)
{
    // Thousands of distinct changes, met again out of order on two pages,
    // with blanks and empty ones among them: each cell is the colouring of
    // its own row's change, however many the report has coloured before.
    auto results = std::make_shared<CReportsResults>();
    QStringList expected[2];
    for (qint32 i = 0; i < 6000; ++i) {
        // 7919 shares no factor with 2500, so any 2500 rows in succession meet each number once,
        // in a scattered order. Over 6000 rows every number comes back at least once.
        const qint32 n = (i * 7919) % 2500;
        // Gives three kinds of text by the remainder: 3 makes "+3", 4 makes "-4+" and 5 makes
        // "-5".
        QString change = n % 3 == 0 ? QStringLiteral("+%1").arg(n) : n % 3 == 1 ? QStringLiteral("-%1+").arg(n)
                                                                                : QStringLiteral("%1").arg(-n);
        // Every fiftieth number is special: multiples of 100 become empty, and the others get
        // blanks around them, as in " -50 " or " +150 ".
        if (n % 50 == 0)
            change = n % 100 == 0 ? QString() : QStringLiteral(" %1 ").arg(change);
        const auto row = results->Add();
        row->SetEngine(Mission().PickedEngines.at(0));
        row->SetKeyword(QStringLiteral("k%1").arg(i));
        row->SetUrl(QStringLiteral("http://www.example.com/p%1").arg(i % 2));
        row->SetPosition(0, static_cast<qint16>(i % 50 + 1));
        row->SetPosition(1, static_cast<qint16>(i % 50 + 1));
        row->SetChange(0, change);
        row->SetChange(1, change);
        row->SetMatchesScanned(100);
        row->SetIsFromUserDomain(true);
        row->SetPagesFound(true);
        // The colouring made for this row alone is the expected cell, put on the list of the page
        // that the row belongs to.
        expected[i % 2] << CReportsPageAndKeywordReport::ColorChange(change);
    }
    m_run.Results = results;
    const QString tpl = Repeat(QStringLiteral("WebPages"),
                               Repeat(QStringLiteral("Keywords"), Tag(QStringLiteral("Change")) + QLatin1Char('\n')));
    EXPECT_EQ(Render<CReportsPageAndKeywordReport>(5, tpl),
              expected[0].join(QLatin1Char('\n')) + QLatin1Char('\n') + expected[1].join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

TEST_F(RankingReportsTest, PageAndKeywordScriptArrayInsideAPageRowLeavesThePageWalkWhole)
{
    // Two pages with many rows (most of them rivals' rows that share the
    // page's address), and the script array written inside each page's
    // keyword row, so every page's rows are walked while one page's are: the
    // array lists every page's rows, and each page still lists only its own
    // user row.
    const qint32 perPage = 17000;
    auto url = [](qint32 page) { return QStringLiteral("http://www.example.com/p%1").arg(page); };
    auto results = std::make_shared<CReportsResults>();
    QStringList ofPage[2];
    QString userKeyword[2];
    for (qint32 i = 0; i < 2 * perPage; ++i) {
        const qint32 page = i % 2;
        // The second page's user row comes later among its rows than the first's.
        const bool user = i / 2 == (page == 0 ? 7 : 100);
        const auto row = results->Add();
        row->SetEngine(Mission().PickedEngines.at(0));
        row->SetKeyword(QStringLiteral("k%1").arg(i));
        row->SetUrl(url(page));
        row->SetPosition(0, 3);
        row->SetPosition(1, 3);
        row->SetMatchesScanned(100);
        row->SetIsFromUserDomain(user);
        row->SetPagesFound(true);
        // Rivals' rows are collected as well, because the script array lists all rows of a page,
        // unlike the keyword block around it.
        ofPage[page] << row->Keyword();
        if (user)
            userKeyword[page] = row->Keyword();
    }
    m_run.Results = results;
    // The array is asked for inside a keyword row, so the report walks all pages while it is still
    // in the middle of one. That inner walk must not move the outer one.
    const QString tpl = Repeat(QStringLiteral("WebPages"),
                               Tag(QStringLiteral("WebPageUrl")) + QLatin1Char(':')
                                   + Repeat(QStringLiteral("Keywords"), Tag(QStringLiteral("Keyword")) + QLatin1Char('\n')
                                                                            + Tag(QStringLiteral("DataSet"))));
    const QString page = Render<CReportsPageAndKeywordReport>(5, tpl);
    static const QRegularExpression keyword(QStringLiteral("\\bk\\d+\\b"));
    QStringList listed;
    for (auto match = keyword.globalMatch(page); match.hasNext();)
        listed << match.next().captured(0);
    QStringList expected;
    // Each page gives its own user keyword, then the whole array with the first page's rows
    // followed by the second's. That makes 34,001 keywords for a page and 68,002 in all.
    for (qint32 p = 0; p < 2; ++p)
        expected << userKeyword[p] << ofPage[0] << ofPage[1];
    EXPECT_EQ(listed.size(), expected.size());
    EXPECT_TRUE(listed == expected);
    // The address with its colon comes from the page line alone. A single hit shows that the outer
    // walk went to the second page once and did not start again.
    EXPECT_EQ(page.count(QStringLiteral("p1:")), 1);
}

TEST_F(RankingReportsTest, ScriptArrayCellsAreEscapedWhateverTheirKind)
{
    // Texts from the web and the user that need escaping, non-ASCII texts,
    // empty cells, addresses with and without a scheme, and each kind of
    // position and previous position (the mention suppressed). The expected
    // cells are the array's texts between their quotes.
    const struct {
        const char* keyword;
        const char* url;
        // Covers found, not found (0, with 50 listings scanned) and not measured (-1).
        qint16 position;
        // The previous position is escaped for HTML before it is escaped for the script: the "<"
        // becomes "&lt;", and its "&" then becomes \x26.
        const char* last;
        const char* change;
        const char* urlCell;
        const char* keywordCell;
        const char* positionCell;
        const char* lastCell;
        const char* changeCell;
    } cases[] = {
        {"na\u00efve 'q'", "www.a.com/x?a=1&b=<2>", 5, "", "+1", R"(http://www.a.com/x?a=1\x26b=\x3C2\x3E)",
         "na\u00efve \\'q\\'", "5", "", "+1"},
        {"k2", "HTTPS://b.com/\u00e9", 0, "a&nbsp;b", "NA", "HTTPS://b.com/\u00e9", "k2", "Not in first 50.", "a b",
         "NA"},
        {"", "", -1, "7", "", "http://", "", "could not be measured", "7", ""},
        {"k4\\", "c.com", 12, "\u00bd<", "\n", "http://c.com", R"(k4\\)", "12", "\u00bd\\x26lt;", R"(\n)"},
    };
    const QString engine = Mission().PickedEngines.at(0); // a plain name
    m_run.Results = std::make_shared<CReportsResults>();
    for (const auto& c : cases) {
        const auto row = m_run.Results->Add();
        row->SetEngine(engine);
        row->SetKeyword(QString::fromUtf8(c.keyword));
        row->SetUrl(QString::fromUtf8(c.url));
        row->SetPosition(0, c.position);
        row->SetPage(1);
        row->SetMatchesScanned(50);
        row->SetLastPosition(0, QString::fromUtf8(c.last));
        row->SetChange(0, QString::fromUtf8(c.change));
        row->SetIsFromUserDomain(true);
        row->SetPagesFound(true);
    }
    m_run.Form.Settings.SuppressMention = true;
    const QString tpl = Tag(QStringLiteral("DataSet"));
    const QString engineSummary = Render<CReportsEngineSummaryReport>(3, tpl);
    const QString keywordSummary = Render<CReportsKeywordSummaryReport>(4, tpl);
    const QString pageAndKeyword = Render<CReportsPageAndKeywordReport>(5, tpl);
    qint32 n = 0;
    for (const auto& c : cases) {
        // Adds the quotes of the script array, so the expected cells above can be written without
        // them.
        const auto cell = [](const char* text) { return QLatin1Char('\'') + QString::fromUtf8(text) + QLatin1Char('\''); };
        const QString line = QStringLiteral("DataSet[%1] = new Array(").arg(n);
        const QString url = cell(c.urlCell), keyword = cell(c.keywordCell), position = cell(c.positionCell),
                      last = cell(c.lastCell), change = cell(c.changeCell);
        // The summaries' previous position and change are the keyword's: none
        // measured before these rows.
        const QString na = cell("NA");
        // The two summaries share their cells but not the order of them: here the engine comes
        // before the keyword, and in the Keyword Summary it comes after.
        EXPECT_TRUE(engineSummary.contains(
            line + QStringLiteral("'%1',%2,%3,%4,%5,%6);\r\n").arg(engine, keyword, url, position, na, na)))
            << c.urlCell;
        EXPECT_TRUE(keywordSummary.contains(
            line + QStringLiteral("%1,'%2',%3,%4,%5,%6);\r\n").arg(keyword, engine, url, position, na, na)))
            << c.urlCell;
        // The line number is left out because this report groups its rows by page, so a row's
        // place in the array need not be its place in the run. The previous position and the
        // change are the row's own texts here.
        EXPECT_TRUE(pageAndKeyword.contains(QStringLiteral("'Analysis by URL and Keyword Report',%1,%2,%3,'1',%4,%5,")
                                                .arg(url, keyword, position, last, change)))
            << c.urlCell;
        ++n;
    }
}

TEST(RankingReportTextsTest, PlainTextsAreThoseJsStringLeavesAlone)
{
    // Every unit, at the start, inside and at the end of an eight-unit block
    // and in the tail after the blocks, among plain letters: the quick check
    // answers as the escaping does.
    for (const qsizetype at : {0, 3, 7, 8, 15, 16, 18}) {
        // Nineteen units make two blocks of eight and a tail of three. The places tried are the
        // first, a middle and the last one of the first block, both ends of the second, and both
        // ends of the tail.
        QString text(19, QLatin1Char('a'));
        // Counts in 32 bits, since a 16-bit counter would wrap from 0xFFFF to 0 and the loop would
        // not end.
        for (qint32 u = 0; u <= 0xFFFF; ++u) {
            text[at] = QChar(static_cast<char16_t>(u));
            ASSERT_EQ(ReportEscaping::IsPlainJsString(text), ReportEscaping::JsString(text) == text)
                << u << " at " << at;
        }
    }
    for (const char* plain : {"", "a", "keyword number 12", "http://www.example.com/page5.html"})
        EXPECT_TRUE(ReportEscaping::IsPlainJsString(QString::fromLatin1(plain))) << plain;
    EXPECT_FALSE(ReportEscaping::IsPlainJsString(QStringLiteral("http://a.com/?a=1&b=2")));
    // Text beyond ASCII can be plain too: the question is whether escaping would change it, not
    // whether it fits in one byte per character.
    EXPECT_TRUE(ReportEscaping::IsPlainJsString(QStringLiteral("na\u00efve keyword \u00e9t\u00e9")));
}

TEST(RankingReportTextsTest, ScriptCellBytesAreTheEscapedTextsUtf8)
{
    // Every unit at the places of an eight-unit block and of the tail, among
    // plain letters: a cell's bytes are those of the escaped text, and the
    // one-pass writing of a plain ASCII text answers as the checks it stands for.
    QByteArray bytes;
    QByteArray written;
    for (const qsizetype at : {0, 7, 8, 18}) {
        QString text(19, QLatin1Char('a'));
        // The one-pass function writes into a buffer of the caller's, which must have room for one
        // byte per character before the call.
        written.resize(text.size());
        for (qint32 u = 0; u <= 0xFFFF; ++u) {
            text[at] = QChar(static_cast<char16_t>(u));
            RankingReportTexts::ScriptLine::JsTextBytes(text, bytes);
            ASSERT_EQ(bytes, ReportEscaping::JsString(text).toUtf8()) << u << " at " << at;
            // The rest of the text is plain letters, so the one changed unit decides whether the
            // whole text is plain ASCII.
            const bool plainAscii = u < 0x80 && ReportEscaping::IsPlainJsString(text);
            ASSERT_EQ(ReportEscaping::WritePlainAsciiJsString(text, written.data()), plainAscii) << u << " at " << at;
            // The buffer is compared after a true answer alone. When the answer is false, the test
            // expects nothing of the bytes in it.
            if (plainAscii) {
                ASSERT_EQ(written, text.toLatin1()) << u << " at " << at;
            }
        }
    }
}

TEST_F(RankingReportsTest, ScriptArraysYieldAsTheyGoAndReadTheClockEveryFewRows)
{
    // A clock that moves a millisecond each time it is read: a long array
    // yields to the event loop again and again on its way, yet reads the
    // clock once per 32 rows, not for every row.
    class SteppingClock : public ManualClock {
    public:
        // Time moves on by being read, so the number of reads and the milliseconds passed are the
        // same figure. The counter is mutable because the method is const.
        qint64 MonotonicMs() const override { return ++Reads; }
        mutable qint64 Reads = 0;
    };
    // The using line makes the inherited count of yields callable from the test.
    class CountingSummary : public CReportsEngineSummaryReport {
    public:
        using ReportWriter::YieldCount;
    };
    const qint32 rows = 3200;
    m_run.Results = std::make_shared<CReportsResults>();
    for (qint32 i = 0; i < rows; ++i) {
        const auto row = m_run.Results->Add();
        row->SetEngine(Mission().PickedEngines.at(0));
        row->SetKeyword(QStringLiteral("k%1").arg(i));
        row->SetUrl(QStringLiteral("http://a.com/"));
        row->SetPosition(0, 1);
        row->SetMatchesScanned(10);
        row->SetIsFromUserDomain(true);
        row->SetPagesFound(true);
    }
    // Does by hand what Render does, because the writer itself is needed after Create to ask for
    // its yields.
    const QString tpl = WriteFile(QStringLiteral("tpl-3.htm"), Tag(QStringLiteral("DataSet")).toUtf8());
    m_run.Form.Settings.Templates.insert(3, tpl);
    const auto clock = std::make_shared<SteppingClock>();
    // Installed before the writer is made, so that all of its clock reads go through this clock
    // and are counted.
    Clock::SetInstance(clock);
    CountingSummary writer;
    Hand(writer, PathIn(QStringLiteral("out-3.htm")));
    ASSERT_TRUE(writer.Create());
    EXPECT_EQ(ReadText(PathIn(QStringLiteral("out-3.htm"))).count(QStringLiteral("DataSet[")), rows);
    // About 100 clock reads for the rows move the clock about 100 ms: a
    // yield each 21 ms or so.
    EXPECT_GE(writer.YieldCount(), 4);
    // One read per 32 rows comes to 100, so the limit of 200 leaves room for reads outside the
    // rows and still fails at once if the clock is read for each of the 3200.
    EXPECT_LE(clock->Reads, rows / 16);
}

TEST_F(RankingReportsTest, ConciseScriptArraysLeaveOutARowByTheKeywordOfTheRowOrLineBefore)
{
    // With the top page only, the Engine Summary's array leaves out a row
    // whose keyword is that of the row before, whichever row that is; the
    // Keyword Summary's one whose keyword is that of the line before.
    const struct {
        // The rival's "b" between the first two "a" rows is where the two rules part: it is a row,
        // but it gives no line in either array.
        const char* keyword;
        bool user;
    } rows[] = {{"a", true}, {"b", false}, {"a", true}, {"a", true}, {"c", true}, {"c", true}, {"a", true}};
    m_run.Results = std::make_shared<CReportsResults>();
    for (const auto& r : rows) {
        const auto row = m_run.Results->Add();
        row->SetEngine(Mission().PickedEngines.at(0));
        row->SetKeyword(QString::fromLatin1(r.keyword));
        row->SetUrl(QStringLiteral("http://a.com/"));
        row->SetPosition(0, 1);
        row->SetMatchesScanned(10);
        row->SetIsFromUserDomain(r.user);
        row->SetPagesFound(true);
    }
    Mission().ConciseTopPageOnly = 1;
    const QString tpl = Tag(QStringLiteral("DataSet"));
    // Splitting a line at its quotes puts the text of cell n at part 2n + 1: part 1 is the first
    // cell, part 3 the second. This holds as long as no cell contains a quote.
    const auto keywords = [](const QString& page, qsizetype cell) {
        QString list;
        for (const QString& line : page.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            list += line.section(QLatin1Char('\''), 2 * cell + 1, 2 * cell + 1);
        return list;
    };
    // The second "a" is shown because the row before it is "b"; the third is dropped, "c" is shown
    // once, and the last "a" follows a "c".
    EXPECT_EQ(keywords(Render<CReportsEngineSummaryReport>(3, tpl), 1), QStringLiteral("aaca"));
    // Here "b" has no line, so the line before the second "a" is the first "a" and it is dropped
    // as well. That leaves one "a" less than in the other report.
    EXPECT_EQ(keywords(Render<CReportsKeywordSummaryReport>(4, tpl), 0), QStringLiteral("aca"));
}

TEST_F(RankingReportsTest, PageAndKeywordScriptArrayRowsEndWithTheirOwnEnginesLink)
{
    // One page's rows of engines that change from row to row or stay for a
    // few rows, engines whose names need escaping among them: each line of
    // the array ends with the escaped link of its own row's engine.
    const QStringList picked = Mission().PickedEngines;
    // The same engine comes twice in a row, then alternates, then a name with quotes and markup
    // comes twice, so a link kept from the row before would be seen on the wrong line.
    const QStringList engines = {picked.at(0), picked.at(0), picked.at(1), picked.at(0),
                                 QStringLiteral("It's <b>\"E\"</b>"), QStringLiteral("It's <b>\"E\"</b>"), picked.at(2),
                                 picked.at(1)};
    m_run.Results = std::make_shared<CReportsResults>();
    qint32 n = 0;
    for (const QString& engine : engines) {
        const auto row = m_run.Results->Add();
        row->SetEngine(engine);
        row->SetKeyword(QStringLiteral("k%1").arg(n++));
        row->SetUrl(QStringLiteral("http://a.com/"));
        row->SetPosition(0, 2);
        row->SetPage(1);
        row->SetMatchesScanned(10);
        row->SetIsFromUserDomain(true);
        row->SetPagesFound(true);
    }
    const QString page = Render<CReportsPageAndKeywordReport>(5, Tag(QStringLiteral("DataSet")));
    const QStringList lines = page.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), engines.size()) << page.toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The link is HTML first and then a script text, so the expected value is made in that
        // order. It is built from the row's own engine name.
        const QString link = ReportEscaping::JsString(RankingReportTexts::EngineLink(engines.at(i)));
        EXPECT_TRUE(lines.at(i).startsWith(QStringLiteral("DataSet[%1] = new Array('Analysis by URL and Keyword Report',").arg(i)))
            << lines.at(i).toStdString();
        EXPECT_TRUE(lines.at(i).endsWith(QStringLiteral(",'") + link + QStringLiteral("');"))) << lines.at(i).toStdString();
    }
}

TEST_F(RankingReportsTest, EngineLinksGiveEachEngineItsOwnLinkWhateverTheOrderOfAsking)
{
    // Runs of one engine, engines asked for again after others, and enough
    // engines that the table of links grows on the way; then a cleared table.
    QStringList names = Mission().PickedEngines;
    for (qint32 i = 0; i < 40; ++i)
        names.append(QStringLiteral("Engine <%1>").arg(i));
    std::vector<qsizetype> order;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Asks for each engine twice in a row, then for the first one, then for the same again,
        // and then for one from the first half. That mixes repeats with returns to older entries
        // while the table grows.
        order.insert(order.end(), {i, i, static_cast<qsizetype>(0), i, i / 2});
    }
    RankingReportTexts::EngineLinks links;
    for (const bool cleared : {false, true}) {
        for (const qsizetype i : order) {
            // A copy of the name: equal texts, not the same one.
            const QString name = QString(names.at(i).data(), names.at(i).size());
            EXPECT_EQ(links.Of(name), RankingReportTexts::EngineLink(name)) << i << " " << cleared;
        }
        // After the first round the table is emptied, so the second round shows that links are
        // made again correctly and that nothing depends on the old entries.
        links.Clear();
    }
}

TEST_F(RankingReportsTest, EngineSummaryDetailUrlExistsWhenTheRowsLinkHasAText)
{
    // Each result row's detail link, and a block that shows whether the link
    // exists: it does when the link's text is not empty, whatever the link
    // holds, and not otherwise. In an engine's row, which has no detail
    // link, it does not exist.
    const char* links[] = {"", "Detail-E1-1.htm#L3", "javascript:alert(1)", " ",
                           "<!--TemplateBeginExists condition=\"DetailUrl\" exists=\"True\"-->",
                           "Detail \u00e9.htm?a=1&b=<2>"};
    const QString engine = Mission().PickedEngines.at(0);
    m_run.Results = std::make_shared<CReportsResults>();
    qint32 n = 0;
    for (const char* link : links) {
        const auto row = m_run.Results->Add();
        row->SetEngine(engine);
        row->SetKeyword(QStringLiteral("k%1").arg(n++));
        row->SetUrl(QStringLiteral("http://a.com/"));
        row->SetPosition(0, 1);
        row->SetPage(1);
        row->SetMatchesScanned(10);
        row->SetDetailLink(QString::fromUtf8(link));
        row->SetIsFromUserDomain(true);
        row->SetPagesFound(true);
    }
    // The block writes the very value it tests for, so the page says which of the two answers was
    // taken.
    const auto exists = [](const char* value) {
        return QStringLiteral("<!--TemplateBeginExists condition=\"DetailUrl\" exists=\"%1\"-->%1<!--TemplateEndExists-->")
            .arg(QLatin1String(value));
    };
    // Asks for both answers after the link. Exactly one word has to follow the closing bracket;
    // two words or none would mean that the two tests disagree.
    const QString cells = QLatin1Char('[') + Tag(QStringLiteral("DetailUrl")) + QLatin1Char(']') + exists("True")
                          + exists("False") + QLatin1Char('~');
    // The same two tests stand in the engine's row before its results, where there is no detail
    // link, so "False" comes before the first row.
    const QString page = Render<CReportsEngineSummaryReport>(
        3, Repeat(QStringLiteral("EnginesWithResults"),
                  exists("True") + exists("False") + Repeat(QStringLiteral("EngineResults"), cells)));
    const QStringList rows = page.split(QLatin1Char('~'), Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), std::ssize(links)) << page.toStdString();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString row = rows.at(i);
        // Takes what the report wrote between the brackets, so the expected answer follows from
        // the link as shown in the page.
        const QString text = row.section(QLatin1Char(']'), 0, 0).section(QLatin1Char('['), -1);
        const QString expected = text.isEmpty() ? QStringLiteral("False") : QStringLiteral("True");
        EXPECT_TRUE(row.endsWith(QLatin1Char(']') + expected)) << i << " " << row.toStdString();
    }
    EXPECT_EQ(rows.at(0).section(QLatin1Char('['), 0, 0), QStringLiteral("False"));
    EXPECT_TRUE(rows.at(1).startsWith(QStringLiteral("[Detail-E1-1.htm#L3]True"))) << rows.at(1).toStdString();
}

TEST_F(RankingReportsTest, ScriptArrayPositionCellsFollowEachRowsOwnPositionAndMatchesScanned)
{
    // Rows in turn whose position cells are alike or differ only in the
    // matches scanned or in the kind of position (not found, not measured, a
    // position below -1, found, the engine's page without results), with the
    // help link and without it: each row's cell is that of its own position,
    // in every report's array.
    const struct {
        // The order puts like cells side by side and also changes one thing at a time, the scan or
        // the kind of position, so a cell carried over from the row before is caught.
        qint16 position;
        // Usually the number of listings scanned. The value NoListings marks an engine page
        // without results and gives "No listings." in place of a count.
        qint16 scanned;
        const char* cell; // with the mention suppressed
    } cases[] = {
        {0, 50, "Not in first 50."}, {0, 50, "Not in first 50."}, {0, 30, "Not in first 30."},
        {-1, 30, "could not be measured"}, {-1, 50, "could not be measured"}, {-7, 50, "Not in first 50."},
        {0, 50, "Not in first 50."}, {4, 50, "4"},                {0, 50, "Not in first 50."},
        {-2, 30, "Not in first 30."}, {0, CReportsResult::NoListings, "No listings."}, {0, 30, "Not in first 30."},
        {0, CReportsResult::NoListings, "No listings."},
    };
    const QString engine = Mission().PickedEngines.at(0);
    m_run.Results = std::make_shared<CReportsResults>();
    qint32 n = 0;
    for (const auto& c : cases) {
        const auto row = m_run.Results->Add();
        row->SetEngine(engine);
        row->SetKeyword(QStringLiteral("k%1").arg(n++));
        row->SetUrl(QStringLiteral("http://a.com/"));
        row->SetPosition(0, c.position);
        row->SetPage(1);
        row->SetMatchesScanned(c.scanned);
        row->SetLastPosition(0, QStringLiteral("3"));
        row->SetIsFromUserDomain(true);
        row->SetPagesFound(true);
    }
    const QString tpl = Tag(QStringLiteral("DataSet"));
    // The opening of the help link as it looks in the script array. The raw string keeps the
    // backslashes, as they are part of the page text.
    const QString link = R"(\x3CA HREF=\x22)";
    for (const bool suppressed : {true, false}) {
        m_run.Form.Settings.SuppressMention = suppressed;
        const QString pages[] = {Render<CReportsEngineSummaryReport>(3, tpl), Render<CReportsKeywordSummaryReport>(4, tpl),
                                 Render<CReportsPageAndKeywordReport>(5, tpl)};
        for (const QString& page : pages) {
            const QStringList lines = page.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            ASSERT_EQ(lines.size(), std::ssize(cases)) << page.toStdString();
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const auto& c = cases[i];
                const QString text = QString::fromLatin1(c.cell);
                QString cell = QLatin1Char('\'') + text + QLatin1Char('\'');
                // The mark for not measured, -1, is left out: it is shown without the help link in
                // both settings. The rows without listings have position 0 and so do get the link.
                const bool notFound = c.position == 0 || c.position < -1;
                if (!suppressed && notFound) {
                    // The text inside the help link, escaped with it.
                    EXPECT_TRUE(lines.at(i).contains(QLatin1Char('\'') + link))
                        << lines.at(i).toStdString();
                    cell = QStringLiteral("\\x3E") + text + QStringLiteral("\\x3C/A\\x3E'");
                }
                EXPECT_TRUE(lines.at(i).contains(cell)) << i << " " << suppressed << " " << lines.at(i).toStdString();
                // No other row's count slips in.
                const QString other = c.scanned == 50 ? QStringLiteral("first 30") : QStringLiteral("first 50");
                EXPECT_FALSE(lines.at(i).contains(other)) << i << " " << lines.at(i).toStdString();
            }
        }
    }
}

// ---- Alert ----

TEST_F(RankingReportsTest, AlertDroppedAndLostRankingsPerSponsoredMode)
{
    // Each kind of row starts with its own letter, so the tests below can tell from the start of
    // the page which list came first and whether the dropped one is empty.
    const QString tpl =
        Repeat(QStringLiteral("DroppedRankings"), QStringLiteral("D ") + Tag(QStringLiteral("EngineName")) + QLatin1Char('|') + Tag(QStringLiteral("Keyword")) + QLatin1Char('|') + Tag(QStringLiteral("Change")) + QLatin1Char('|') + Tag(QStringLiteral("URL")) + QLatin1Char('\n'))
        + Repeat(QStringLiteral("LostRankings"), QStringLiteral("L ") + Tag(QStringLiteral("Keyword")) + QLatin1Char('|') + Tag(QStringLiteral("LastPosition")) + QLatin1Char('|') + Tag(QStringLiteral("LastUrl")) + QLatin1Char('\n'))
        + Repeat(QStringLiteral("Engines"),
                 Tag(QStringLiteral("EngineName")) + QLatin1Char(':')
                     + QStringLiteral("<!--TemplateBeginIf condition=\"EngineDisabled\" value=\"True\"-->") + Tag(QStringLiteral("DisabledMessage")) + QStringLiteral("<!--TemplateEndIf-->")
                     + QStringLiteral("<!--TemplateReplaceAlternate name=\"ItemValue\" oddvalue=\"o\" evenvalue=\"e\"-->") + QLatin1Char(';'));
    const QString page = Render<CReportsAlertReport>(6, tpl);
    // Widget Repair fell from 8 to 12, a change of -4. The lost keyword shows its former position
    // and address, since it has none now. Gamma is the one engine with a message.
    EXPECT_EQ(page, QStringLiteral("D Alpha Search|Widget Repair|-4|<A HREF=\"http://www.example.com/repair.html\">http://www.example.com/repair.html</A>\n"
                                   "L cheap widgets|7|<A HREF=\"http://www.example.com/cheap.html\">http://www.example.com/cheap.html</A>\n"
                                   "Alpha Search:e;Beta/Find:e;Gamma:Gamma is out of service.e;"));

    // Mode 2: only the standing without sponsored listings counts.
    const qint16 repairNow[2] = {12, 12};
    // Item counts from one, so item 2 is Widget Repair. It now has a drop from 8 to 12 with
    // sponsored listings counted and stands still at 12 without them.
    const qint16 repairBefore[2] = {8, 12};
    m_run.Results->Item(2)->SetKeywordStanding(repairNow, repairBefore, 30, true);
    Mission().IncludeSponsoredOption = 1;
    EXPECT_TRUE(Render<CReportsAlertReport>(6, tpl).startsWith(QStringLiteral("D Alpha Search|Widget Repair|-4|")));
    // In mode 2 the drop no longer counts, so the page starts with the lost keyword.
    Mission().IncludeSponsoredOption = 2;
    EXPECT_TRUE(Render<CReportsAlertReport>(6, tpl).startsWith(QStringLiteral("L cheap widgets|")));
    // A keyword that ranked before only among sponsored listings is not lost in mode 2.
    const qint16 cheapNow[2] = {0, 0};
    // Ranked 7 before with sponsored listings and was not found without them. In mode 2 nothing
    // was there to lose, so both lists are empty and the page starts with the engines.
    const qint16 cheapBefore[2] = {7, 0};
    m_run.Results->Item(4)->SetKeywordStanding(cheapNow, cheapBefore, 30, true);
    EXPECT_TRUE(Render<CReportsAlertReport>(6, tpl).startsWith(QStringLiteral("Alpha Search:")));
}

TEST_F(RankingReportsTest, AlertDroppedRowsEachShowTheirOwnExcludingSponsoredCells)
{
    // Dropped rankings with and without a position outside the sponsored
    // listings, one after another: each row shows its own cells, a dash for
    // those it has not.
    const struct {
        // Zero means the keyword has no position outside the sponsored listings. Such rows stand
        // between others that have one, so cells left over from the row before would show.
        qint16 excluding;
        const char* lastExcluding;
        const char* changeExcluding;
        // The last row did rank 4 before without sponsored listings and still shows dashes in all
        // four cells: the present position decides.
        const char* line;
    } rows[] = {{3, "5", "+2", "1 k0 3|2|5|+2"}, {0, "NA", "NA", "2 k1 -|-|-|-"}, {7, "9", "+2", "3 k2 7|2|9|+2"},
                {0, "4", "-3", "4 k3 -|-|-|-"}};
    auto results = std::make_shared<CReportsResults>();
    QString expected;
    qint32 i = 0;
    for (const auto& c : rows) {
        const auto row = results->Add();
        row->SetEngine(Mission().PickedEngines.at(0));
        row->SetKeyword(QStringLiteral("k%1").arg(i++));
        row->SetUrl(QStringLiteral("http://www.example.com/"));
        row->SetPosition(0, 9);
        row->SetPosition(1, c.excluding);
        row->SetPage(2);
        // Each keyword dropped from 6 to 9 with sponsored listings counted.
        const QString lastExcluding = QString::fromLatin1(c.lastExcluding);
        // From 6 to 9 at index 0, so that every row counts as dropped whatever its other position
        // is.
        const qint16 now[2] = {9, c.excluding};
        const qint16 before[2] = {6, lastExcluding == QLatin1String("NA") ? CReportsResult::NoPrevious
                                                                           : static_cast<qint16>(lastExcluding.toInt())};
        row->SetKeywordStanding(now, before, 30, true);
        row->SetIsFromUserDomain(true);
        row->SetPagesFound(true);
        expected += QString::fromLatin1(c.line) + QLatin1Char('\n');
    }
    m_run.Results = results;
    const QString tpl = Repeat(QStringLiteral("DroppedRankings"),
                               Tag(QStringLiteral("ItemValue")) + QLatin1Char(' ') + Tag(QStringLiteral("Keyword")) + QLatin1Char(' ')
                                   + Tag(QStringLiteral("Position_ExcludingSponsored")) + QLatin1Char('|')
                                   + Tag(QStringLiteral("Page_ExcludingSponsored")) + QLatin1Char('|')
                                   + Tag(QStringLiteral("LastPosition_ExcludingSponsored")) + QLatin1Char('|')
                                   + Tag(QStringLiteral("Change_ExcludingSponsored")) + QLatin1Char('\n'));
    EXPECT_EQ(Render<CReportsAlertReport>(6, tpl), expected);
}

TEST_F(RankingReportsTest, AlertExistsAndErrorComments)
{
    // Asks for a name the report does not know with exists set to False, which holds, and for a
    // tag that has no row to read, which gives an error comment and the tag itself.
    const QString tpl =
        QStringLiteral("<!--TemplateBeginExists condition=\"DroppedRankings\" exists=\"True\"-->dropped<!--TemplateEndExists-->|"
                       "<!--TemplateBeginExists condition=\"Nobody\" exists=\"False\"-->none<!--TemplateEndExists-->|")
        + Tag(QStringLiteral("WebPage")) + QLatin1Char('|')
        + Repeat(QStringLiteral("Engines"), Tag(QStringLiteral("EngineErrorUrl")) + QLatin1Char(','));
    // Beta has two error links, each ended by a bar. The expected page shows the first of them;
    // the engines with empty entries give nothing.
    Mission().PickedEnginesDetailError = {QString(), QStringLiteral("Detail-B.htm#URLERRORBetacheap widgets|Detail-B.htm#URLERRORBetablue widgets|"), QString()};
    EXPECT_EQ(Render<CReportsAlertReport>(6, tpl),
              QStringLiteral("dropped|none|<!--Error: Invalid procedure call or argument: the row has no field Url (5)-->"
                             "<!--TemplateReplace name=\"WebPage\"-->|,Detail-B.htm#URLERRORBetacheap widgets,,"));
}

TEST_F(RankingReportsTest, AlertEngineTagsReadTheRowTheWalkIsIn)
{
    // The engine tags and condition in each engine row, and again inside the
    // rows of a block within it (the dropped ranking of Alpha Search, which has
    // an engine name but no engine number), before and after that block.
    const QString engineTags = Tag(QStringLiteral("EngineLink")) + QLatin1Char('/')
                               + QStringLiteral("<!--TemplateBeginIf condition=\"EngineDisabled\" value=\"True\"-->off ")
                               + Tag(QStringLiteral("DisabledMessage")) + QStringLiteral("<!--TemplateEndIf-->/")
                               + Tag(QStringLiteral("EngineErrorUrl"));
    const QString tpl = Repeat(QStringLiteral("Engines"),
                               engineTags + QLatin1Char('[')
                                   + Repeat(QStringLiteral("DroppedRankings"), Tag(QStringLiteral("Keyword")) + QLatin1Char(' ') + engineTags)
                                   + QStringLiteral("]") + engineTags + QStringLiteral(";\n"));
    Mission().PickedEnginesDetailError = {QString(), QStringLiteral("Detail-B.htm#URLERRORBeta"), QString()};
    const QString alpha = QStringLiteral("<A HREF=\"https://alpha.example/?ref=rw\">Alpha Search</A>");
    const QString beta = QStringLiteral("<A HREF=\"http://beta.example/find\">Beta/Find</A>");
    const QString gamma = QStringLiteral("<A HREF=\"https://gamma.example/\">Gamma</A>");
    // Within the dropped ranking the link and the disabled test are Alpha's, even when the engine
    // row around it is Gamma's. The error link cannot be answered there, because such a row has no
    // engine number.
    const QString inner = QStringLiteral("[Widget Repair ") + alpha
                          + QStringLiteral("//<!--Error: Invalid procedure call or argument: the row has no field "
                                           "EngineNumber (5)--><!--TemplateReplace name=\"EngineErrorUrl\"-->]");
    // The tags after the inner block repeat those before it, which shows that the engine row is
    // current again.
    EXPECT_EQ(Render<CReportsAlertReport>(6, tpl),
              alpha + QStringLiteral("//") + inner + alpha + QStringLiteral("//;\n") + beta
                  + QStringLiteral("//Detail-B.htm#URLERRORBeta") + inner + beta
                  + QStringLiteral("//Detail-B.htm#URLERRORBeta;\n") + gamma + QStringLiteral("/off Gamma is out of service./")
                  + inner + gamma + QStringLiteral("/off Gamma is out of service./;\n"));
}

TEST_F(RankingReportsTest, AlertRankingLinksReadTheirRowWithOrWithoutALinkClass)
{
    // A ranking row's address, last address and engine links, written as
    // they stand and through a link class, tested for existence, and the
    // address asked of the engine rows of a block inside the row.
    const auto classed = [](const char* name) {
        return QStringLiteral("<!--TemplateReplace name=\"%1\" linkclass=\"c\"-->").arg(QLatin1String(name));
    };
    const QString exists = QStringLiteral("<!--TemplateBeginExists condition=\"URL\" exists=\"True\"-->u<!--TemplateEndExists-->");
    const QString tpl =
        Repeat(QStringLiteral("DroppedRankings"), Tag(QStringLiteral("URL")) + QLatin1Char('|') + classed("URL") + QLatin1Char('|')
                                                      + classed("EngineLink") + QLatin1Char('|') + exists + QLatin1Char('\n'))
        + Repeat(QStringLiteral("LostRankings"), Tag(QStringLiteral("LastUrl")) + QLatin1Char('|') + classed("LastUrl") + QLatin1Char('|')
                                                   + Tag(QStringLiteral("EngineLink")) + QLatin1Char('[')
                                                   + Repeat(QStringLiteral("Engines"), Tag(QStringLiteral("URL")))
                                                   + QLatin1Char(']'));
    // Starts at HREF because the two forms of a link differ in front of it: "<A " as it stands,
    // and an "<a" with the class when a link class is given.
    const QString repair = QStringLiteral("HREF=\"http://www.example.com/repair.html\">http://www.example.com/repair.html</A>");
    const QString cheap = QStringLiteral("HREF=\"http://www.example.com/cheap.html\">http://www.example.com/cheap.html</A>");
    const QString alpha = QStringLiteral("HREF=\"https://alpha.example/?ref=rw\">Alpha Search</A>");
    QString noUrl;
    // The inner block has engine rows, and these have no address of their own. The tag does not
    // fall back on the ranking row outside, so it fails once for each of the three engines.
    for (int engine = 0; engine < 3; ++engine)
        noUrl += QStringLiteral("<!--Error: Invalid procedure call or argument: the row has no field Url (5)-->")
                 + Tag(QStringLiteral("URL"));
    EXPECT_EQ(Render<CReportsAlertReport>(6, tpl),
              QStringLiteral("<A ") + repair + QStringLiteral("|<a class=\"c\" ") + repair + QStringLiteral("|<a class=\"c\" ")
                  + alpha + QStringLiteral("|u\n<A ") + cheap + QStringLiteral("|<a class=\"c\" ") + cheap
                  + QStringLiteral("|<A ") + alpha + QLatin1Char('[') + noUrl + QLatin1Char(']'));
}

TEST_F(RankingReportsTest, AlertTestsEachEngineRowForItsErrorLinkAndWhetherItIsDisabled)
{
    // An If block compares with the attribute "value" and an Exists block with "exists", so the
    // attribute's name is picked from the kind.
    const auto block = [](const char* kind, const char* condition, const char* value, const char* inner) {
        return QStringLiteral("<!--TemplateBegin%1 condition=\"%2\" %3=\"%4\"-->%5<!--TemplateEnd%1-->")
            .arg(QLatin1String(kind), QLatin1String(condition),
                 QLatin1String(QByteArray(kind) == "If" ? "value" : "exists"), QLatin1String(value),
                 QLatin1String(inner));
    };
    // Each engine's two tests of one kind in both orders, and the error link
    // tested where no engine row is.
    const QString tpl =
        Repeat(QStringLiteral("Engines"),
               Tag(QStringLiteral("EngineName")) + QLatin1Char(':')
                   + block("Exists", "EngineErrorUrl", "True", "err") + block("Exists", "EngineErrorUrl", "False", "ok")
                   + block("If", "EngineDisabled", "False", "on") + block("If", "EngineDisabled", "True", "off")
                   + block("If", "EngineDisabled", "True", "OFF") + QLatin1Char(';'))
        + block("Exists", "EngineErrorUrl", "True", "outside") + block("Exists", "EngineErrorUrl", "False", "none outside");
    Mission().PickedEnginesDetailError = {QString(), QStringLiteral("Detail-B.htm#URLERRORBetacheap widgets|"), QString()};
    // Alpha has no error and is on, Beta has an error and is on, and Gamma has no error and is
    // off, told twice because the test is asked twice. Outside the engine rows no error link
    // exists.
    EXPECT_EQ(Render<CReportsAlertReport>(6, tpl),
              QStringLiteral("Alpha Search:okon;Beta/Find:erron;Gamma:okoffOFF;none outside"));

    // The next report reads the engine definitions as they stand then: the
    // engine asked last (still held by the one-engine cache) enabled, another
    // disabled, and a link changed.
    ConfigStore& definitions = GlobalModule::EngineConfig();
    const QString alpha = RankingReportTexts::EngineKey(QStringLiteral("Alpha Search"));
    const QString gamma = RankingReportTexts::EngineKey(QStringLiteral("Gamma"));
    // The old values are saved because the definitions are shared by the whole process and would
    // otherwise reach later tests.
    const QString gammaDisabled = definitions.Get(gamma + QStringLiteral("EngineDisabled")).toString();
    const QString alphaLink = definitions.Get(alpha + QStringLiteral("HomePageAffiliateLink")).toString();
    // An empty message means the engine is enabled, so Gamma comes back although its key is still
    // there.
    definitions.Set(gamma + QStringLiteral("EngineDisabled"), QString());
    definitions.Set(alpha + QStringLiteral("EngineDisabled"), QStringLiteral("Alpha is paused."));
    definitions.Set(alpha + QStringLiteral("HomePageAffiliateLink"), QStringLiteral("https://alpha.example/new"));
    // This is a new report, so answers worked out for the one before must not be used again: Alpha
    // is now off and Gamma on.
    EXPECT_EQ(Render<CReportsAlertReport>(6, tpl),
              QStringLiteral("Alpha Search:okoffOFF;Beta/Find:erron;Gamma:okon;none outside"));
    EXPECT_EQ(Render<CReportsAlertReport>(6, Repeat(QStringLiteral("Engines"), Tag(QStringLiteral("EngineLink")))),
              QStringLiteral("<A HREF=\"https://alpha.example/new\">Alpha Search</A>"
                             "<A HREF=\"http://beta.example/find\">Beta/Find</A>"
                             "<A HREF=\"https://gamma.example/\">Gamma</A>"));
    // Puts the definitions back. Alpha's message is deleted instead of emptied, as this test added
    // it. The checks above are EXPECTs, so these lines are reached even after one has failed.
    definitions.Set(gamma + QStringLiteral("EngineDisabled"), gammaDisabled);
    definitions.Delete(alpha + QStringLiteral("EngineDisabled"));
    definitions.Set(alpha + QStringLiteral("HomePageAffiliateLink"), alphaLink);
    // The one-engine cache can still hold what was read from the changed definitions, so it is
    // emptied for the next test.
    GlobalModule::ClearCachedEngineValues();
}

// ---- the Standard theme's pages, their scripts and their escaping ----

TEST_F(RankingReportsTest, StandardThemeReportsAreWrittenAndTheirScriptsGiveBackTheKeywords)
{
    // Turns on the statistics and the detail report in the form, so that the parts of the theme
    // that depend on them are written too.
    m_run.Form.Checks.insert(MissionCheckBox::chkVisStats, 1);
    m_run.Form.Checks.insert(MissionCheckBox::chkDetail, 1);
    const QString es = RenderStandard<CReportsEngineSummaryReport>(QStringLiteral("EngineSummary.htm"));
    const QString ks = RenderStandard<CReportsKeywordSummaryReport>(QStringLiteral("KeywordSummary.htm"));
    const QString pk = RenderStandard<CReportsPageAndKeywordReport>(QStringLiteral("PageKey.htm"));
    const QString al = RenderStandard<CReportsAlertReport>(QStringLiteral("Alert.htm"));

    for (const QString* page : {&es, &ks, &pk, &al}) {
        // Both line ends are accepted after the version line, since that depends on how the
        // template was saved.
        EXPECT_TRUE(page->startsWith(QStringLiteral("<!-- ReportVersion=\"4\" -->\r\n<!DOCTYPE html>"))
                    || page->startsWith(QStringLiteral("<!-- ReportVersion=\"4\" -->\n<!DOCTYPE html>")));
        EXPECT_FALSE(page->contains(QStringLiteral("TemplateReplace"))) << page->left(200).toStdString();
        EXPECT_FALSE(page->contains(QStringLiteral("TemplateBegin")));
        EXPECT_FALSE(page->contains(QStringLiteral("<!--Error")));
        // The keyword holding </script> never closes a script or adds markup.
        EXPECT_EQ(page->count(QStringLiteral("</script>")), page->count(QStringLiteral("<script>")));
        // The keyword's raw form must not stand anywhere in the page, neither in the markup nor in
        // a script. Its quotes have to be escaped in both.
        EXPECT_FALSE(page->contains(QStringLiteral("o'neil \"quoted\"")));
    }
    EXPECT_TRUE(es.endsWith(QStringLiteral("<!--StandardTemplate-->\r\n")));
    // RW_REPORT_ARTEFACTS names a folder to keep the pages in, to look at them.
    const QString keep = qEnvironmentVariable("RW_REPORT_ARTEFACTS");
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        for (const QString& name : QDir(m_run.ResultsFolder()).entryList(QDir::Files)) {
            // QFile::copy refuses to write over an existing file, so a page kept from an earlier
            // run is removed first.
            QFile::remove(keep + QLatin1Char('/') + name);
            QFile::copy(m_run.ResultsFolder() + QLatin1Char('/') + name, keep + QLatin1Char('/') + name);
        }
    }
    EXPECT_TRUE(es.contains(QStringLiteral("o&#39;neil &quot;quoted&quot; back\\slash &lt;/script&gt;")));
    EXPECT_TRUE(al.contains(QStringLiteral("Gamma is out of service.")));

    // The script arrays evaluate and give back the keywords exactly.
    const QString& special = ReportFixtureRun::SpecialKeyword;
    const struct {
        const QString* page;
        // The keyword stands in a different cell in each report: behind the engine, at the front,
        // or behind the report's title and the address.
        int keywordColumn;
        QStringList keywords;
    } scripts[] = {
        {&es, 1, {QStringLiteral("blue widgets"), QStringLiteral("Widget Repair"), special, QStringLiteral("cheap widgets"),
                  QStringLiteral("blue widgets"), QStringLiteral("blue widgets"), special, QStringLiteral("cheap widgets")}},
        {&ks, 0, {QStringLiteral("blue widgets"), QStringLiteral("Widget Repair"), special, QStringLiteral("cheap widgets"),
                  QStringLiteral("blue widgets"), QStringLiteral("blue widgets"), special, QStringLiteral("cheap widgets")}},
        {&pk, 2, {QStringLiteral("blue widgets"), QStringLiteral("blue widgets"), QStringLiteral("blue widgets"),
                  special, QStringLiteral("Widget Repair")}},
    };
    // Each page gets an engine of its own, because the arrays are global variables and those of
    // one page would otherwise be seen by the next.
    for (const auto& s : scripts) {
        QJSEngine engine;
        // Runs the text that a browser would run, so a keyword with quotes, a backslash or a
        // closing tag has to come through the escaping and the parsing unchanged.
        const QJSValue result = engine.evaluate(RankingScriptData(*s.page));
        ASSERT_FALSE(result.isError()) << result.toString().toStdString();
        const QJSValue data = engine.globalObject().property(QStringLiteral("DataSet"));
        QStringList keywords;
        for (quint32 i = 0; i < data.property(QStringLiteral("length")).toUInt(); ++i)
            keywords.append(data.property(i).property(s.keywordColumn).toString());
        EXPECT_EQ(keywords, s.keywords);
        // The keyword list by engine is looked at in the two summaries. Alpha's third keyword is
        // the one with the special characters.
        if (s.page != &pk) {
            const QJSValue list = engine.globalObject().property(QStringLiteral("EngineKeywordList"))
                                      .property(ReportFixtureRun::AlphaEngine);
            EXPECT_EQ(list.property(2).toString(), special);
        }
    }
}

TEST_F(RankingReportsTest, CreateAnswersFalseWhenTheReportCannotBeWritten)
{
    CReportsAlertReport writer;
    // The folder does not exist, so the file cannot be opened, and Create has to say so by its
    // return value.
    Hand(writer, Home() + QStringLiteral("/no-such-folder/Alert.htm"));
    EXPECT_FALSE(writer.Create());

    // A custom template that is missing gives a page of nothing, written.
    m_run.Form.Settings.Templates.insert(6, PathIn(QStringLiteral("missing.htm")));
    CReportsAlertReport second;
    Hand(second, PathIn(QStringLiteral("Alert.htm")));
    EXPECT_TRUE(second.Create());
}

// ---- conditions and exists names of the four reports, in one table ----

TEST_F(RankingReportsTest, ConditionAndExistsTable)
{
    const auto ifBlock = [](const char* cond, const char* value) {
        return QStringLiteral("<!--TemplateBeginIf condition=\"%1\" value=\"%2\"-->Y<!--TemplateEndIf-->")
            .arg(QLatin1String(cond), QLatin1String(value));
    };
    const auto exists = [](const char* name, const char* value) {
        return QStringLiteral("<!--TemplateBeginExists condition=\"%1\" exists=\"%2\"-->Y<!--TemplateEndExists-->")
            .arg(QLatin1String(name), QLatin1String(value));
    };
    // The values are the report type numbers that Render takes, so a case names its report and the
    // switch below passes the same number on.
    enum Report { ES = 3, KS = 4, PK = 5, AL = 6 };
    const struct {
        Report report;
        QString tpl;
        // The twelve letters of the Keyword Summary case are four keywords on three engines. In
        // the case with two engine rows, Alpha gives one pair of markers and Beta two, each
        // followed by its "Y".
        const char* expected;
    } cases[] = {
        // Outside any row the engine condition holds; after an engine's
        // results block it tells whether the engine ranked.
        {ES, ifBlock("HasRankedKeywords", "True"), "Y"},
        {ES, ifBlock("HasRankedKeywords", "False"), ""},
        {ES, Repeat(QStringLiteral("EnginesWithResults"), Repeat(QStringLiteral("EngineResults"), QString()) + ifBlock("HasRankedKeywords", "1")),
         "<!--BeginNonRankingKeyword-->\r\n<!--EndNonRankingKeyword-->\r\nY<!--BeginNonRankingKeyword-->\r\n"
         "<!--EndNonRankingKeyword-->\r\n<!--BeginNonRankingKeyword-->\r\n<!--EndNonRankingKeyword-->\r\nY"},
        {ES, ifBlock("HasRankedKeywords", "maybe"),
         "<!--Error: Type mismatch (13)--><!--TemplateBeginIf condition=\"HasRankedKeywords\" value=\"maybe\"-->Y<!--TemplateEndIf-->"},
        {ES, exists("EngineKeywordJumpList", "True"), "Y"},
        {ES, exists("DataSet", "True"), ""}, // writes while it runs: never counts as data
        {ES, exists("NoSuchName", "False"), "Y"},
        {ES, ifBlock("NoSuchCondition", "False"), ""},
        {ES, QStringLiteral("<!--TemplateReplaceAlternate name=\"ItemValue\" oddvalue=\"o\" evenvalue=\"e\"-->"),
         "<!--Error: Object variable or With block variable not set (91)--><!--TemplateReplaceAlternate name=\"ItemValue\" oddvalue=\"o\" evenvalue=\"e\"-->"},
        {KS, Repeat(QStringLiteral("Engines"), exists("EngineBulletin", "True")), "Y"}, // Alpha only
        {KS, Repeat(QStringLiteral("Keywords"), Repeat(QStringLiteral("EngineResults"),
                                                       QStringLiteral("<!--TemplateReplaceAlternate name=\"ItemValue\" oddvalue=\"o\" evenvalue=\"e\"-->"))),
         "eeeeeeeeeeee"},
        {KS, Repeat(QStringLiteral("EngineJumpList"), Tag(QStringLiteral("EngineBookmark")) + QLatin1Char(' ')),
         "#KEYAlphaSearch #KEYBetaFind #KEYGamma "},
        {PK, exists("WebPages", "True"), "Y"},
        {PK, Repeat(QStringLiteral("Keywords"), QStringLiteral("x")), ""}, // no page row: nothing listed
        {PK, Tag(QStringLiteral("ReportName")), "Analysis by Page and Keyword Report"},
        {AL, Repeat(QStringLiteral("Engines"), ifBlock("EngineDisabled", "True")), "Y"},
        {AL, exists("LostRankings", "False"), ""},
        {AL, Repeat(QStringLiteral("Engines"), exists("EngineName", "True")), "YYY"},
        {AL, Tag(QStringLiteral("ReportName")), "Alerts"},
    };
    for (const auto& c : cases) {
        QString page;
        // The writer is a template argument and has to be known when the code is compiled, so a
        // table entry cannot carry it and the switch picks it.
        switch (c.report) {
        case ES: page = Render<CReportsEngineSummaryReport>(3, c.tpl); break;
        case KS: page = Render<CReportsKeywordSummaryReport>(4, c.tpl); break;
        case PK: page = Render<CReportsPageAndKeywordReport>(5, c.tpl); break;
        case AL: page = Render<CReportsAlertReport>(6, c.tpl); break;
        }
        EXPECT_EQ(page.toStdString(), std::string(c.expected)) << c.tpl.toStdString();
    }
}

// The Engine Summary and Alert pages of the Standard theme, rendered by headless
// Chromium into PNG files of the build's test artefacts, for a person to look at.
TEST_F(RankingReportsTest, StandardThemePagesRenderInHeadlessChromium)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    // The test needs a program from outside the build, so it is skipped where that is not
    // installed and does not fail there.
    if (chromium.isEmpty())
        GTEST_SKIP() << "chromium is not installed";
    const QString folder = QStringLiteral(RANKWRIGHT_BINARY_DIR) + QStringLiteral("/test-artefacts/ranking_reports");
    QDir().mkpath(folder);
    // The theme's style sheet and images beside the pages, as the report run copies them.
    const QString theme = QStringLiteral(RANKWRIGHT_BUILD_DATA_DIR) + QStringLiteral("/templates/1033/");
    const struct {
        const char* from;
        const char* to;
    } files[] = {{"CSS/201.css", "report.css"}, {"SVG/302.svg", "up.svg"}, {"SVG/303.svg", "down.svg"},
                 {"SVG/304.svg", "same.svg"}};
    // A leftover file would make the copy fail, and without the style sheet and images the picture
    // would not show the page as users see it.
    for (const auto& f : files) {
        QFile::remove(folder + QLatin1Char('/') + QLatin1String(f.to));
        ASSERT_TRUE(QFile::copy(theme + QLatin1String(f.from), folder + QLatin1Char('/') + QLatin1String(f.to)));
    }
    m_run.Form.Checks.insert(MissionCheckBox::chkVisStats, 1);
    for (const QString& name : {QStringLiteral("EngineSummary"), QStringLiteral("Alert")}) {
        const QString page = folder + QLatin1Char('/') + name + QStringLiteral(".htm");
        // Both reports are used through the common interface, as the type is picked by name while
        // the test runs.
        std::unique_ptr<IReportWriter> writer;
        if (name == QLatin1String("Alert"))
            writer = std::make_unique<CReportsAlertReport>();
        else
            writer = std::make_unique<CReportsEngineSummaryReport>();
        Hand(*writer, page);
        ASSERT_TRUE(writer->Create());
        const QString png = folder + QLatin1Char('/') + name + QStringLiteral(".png");
        // Removes the picture of an earlier run, so that the size check cannot pass on an old file
        // when the browser has written nothing.
        QFile::remove(png);
        QProcess process;
        process.start(chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                                 QStringLiteral("--hide-scrollbars"), QStringLiteral("--window-size=1280,1800"),
                                 QStringLiteral("--screenshot=") + png, QUrl::fromLocalFile(page).toString()});
        // Waits at most 90 seconds, so a browser that hangs fails the test and does not hold up
        // the whole run.
        ASSERT_TRUE(process.waitForFinished(90000));
        // Judges the size of the file alone: more than 10,000 bytes. Whether the page looks right
        // is for the person who opens the picture.
        EXPECT_GT(QFileInfo(png).size(), 10000) << png.toStdString();
    }
}

TEST_F(RankingReportsTest, CancelledBeforeTheWalkTheEngineSummaryHoldsOnlyItsClosingLine)
{
    CReportsEngineSummaryReport writer;
    Hand(writer, m_run.ReportPath(QStringLiteral("EngineSummary.htm")));
    // Cancelled after the inputs are handed over and before Create, so the walk through the
    // template finds the request waiting at its start.
    writer.Cancel();
    // A cancelled report is still written and closed, so Create answers true. The closing line
    // alone does not tell the caller that the content is missing.
    EXPECT_TRUE(writer.Create());
    EXPECT_EQ(ReadText(m_run.ReportPath(QStringLiteral("EngineSummary.htm"))).toStdString(),
              std::string("<!--StandardTemplate-->\r\n"));
}
