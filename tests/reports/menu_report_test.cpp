// The Menu report written from the fixture run (tests/support/report_fixture_run.h)
// with a history of earlier runs in Visibility.dat and archived pages beside
// it: through the driver and the program's writer factory into the built-in
// Standard theme, and through small templates of the tests' own.

#include "platform/charts/chart_geometry.h"
#include "platform/clock.h"
#include "platform/config_store.h"
#include "services/global_stores.h"
#include "reports/ireport_writer_factory.h"
#include "reports/reports.h"
#include "reports/reports_common_info.h"
#include "reports/reports_menu_report.h"
#include "reports/reports_result.h"
#include "reports/report_resources.h"
#include "reports/reports_template_mgr.h"
#include "reports/reports_results.h"
#include "reports/reports_visibility_statistics.h"
#include "services/mission_data.h"
#include "tests/support/chart_probes.h"
#include "tests/support/golden_files.h"
#include "tests/support/headless_chromium.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/report_fixture_run.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJSEngine>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

const QString kMenuGolden = QStringLiteral("menu_report");

using Counts = CReportsMenuReport::Counts;

// The leading # makes this a comment line for the reader of the history, like the note in
// WriteHistory, so it is not counted as a run.
const QByteArray kHeader = "#Date,Num_Of_Keywords,Num_Of_Engines,First,Top5,Top10,Top20,Top30,Moved_Up,Moved_Down,"
                           "Moved_Up_Only,Moved_Down_Only,Same,Same_Only,Visibility,Visibility_Percent\r\n";

// A history line: date and time, engines, keywords, visibility score.
QByteArray HistoryLine(const char* when, int engines, int keywords, int score)
{
    // The line has 16 fields: the date, the two counts, five positions, six movement fields, the
    // score and a percentage. The number of fields matters, since a line with 17 is skipped. The
    // score is the last but one, followed by 12.5, and the test of a failing graph relies on that
    // ending to find and replace it.
    return QByteArray(when) + ',' + QByteArray::number(engines) + ',' + QByteArray::number(keywords) +
           ",1,2,3,4,5,0,0,0,0,1,1," + QByteArray::number(score) + ",12.5\r\n";
}

// The tests prepare the run and the files in its results folder, render Menu-7.htm there and read
// it back. History and archives are not written by SetUp, so a test that needs them calls
// WriteHistory or WriteArchive before it renders.
class MenuReportTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2025, 12, 9), QTime(12, 30, 0))));
        m_run.Build(Home());
        // The folder must exist before the tests write into it, since opening a QFile for writing
        // does not create missing folders.
        QDir().mkpath(m_run.ResultsFolder());
        Mission().txtVLDataStoreLocation = QStringLiteral("C:\\Ledgers\\<data>");
        Mission().lblMissionGuid = QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
        // Two own domains here and one competitor below add up to the 3 that the DomainsScanned
        // tag is expected to show.
        Mission().DomainName = QStringLiteral("example.com, shop.example.com");
        Mission().CompetitorDomains = QStringLiteral("rival.com");
        for (MissionCheckBox box : {MissionCheckBox::chkConcise, MissionCheckBox::chkKeywordSummary,
                                    MissionCheckBox::chkDetail, MissionCheckBox::chkTrend, MissionCheckBox::chkLog})
            m_run.Form.Checks.insert(box, 1);
        m_run.Form.Checks.insert(MissionCheckBox::chkSummary, 2); // greyed: listed
        m_run.Form.Checks.insert(MissionCheckBox::chkAlert, 2);   // greyed: not listed
    }
    void TearDown() override
    {
        // The clock instance is global and would otherwise stay frozen for the tests that run
        // after this one.
        Clock::SetInstance(nullptr);
        TempHomeTest::TearDown();
    }

    MissionDataType& Mission() { return m_run.Mission(); }
    QString Results(const QString& name) const { return m_run.ReportPath(name); }

    // Three days of history: two runs on the second day, a comment, a line
    // with an empty field and one with 17 fields (both skipped), and a line
    // whose date has no time (skipped).
    void WriteHistory()
    {
        QFile file(Results(QStringLiteral("Visibility.dat")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kHeader);
        // The four valid lines give 2*4, 2*4, 3*4 and 3*4 searches, 40 in all. The skipped lines
        // would be noticed if they were read: two of them carry the score 99, and the other would
        // add 8 searches to the total.
        file.write(HistoryLine("2025-12-07 09:00:00", 2, 4, 40));
        file.write(HistoryLine("2025-12-08 09:00:00", 2, 4, 44));
        file.write("2025-12-08 10:00:00,2,,1,2,3,4,5,0,0,0,0,1,1,99,12.5\r\n");
        // trimmed() takes off the line break first, so that the extra field lands on the same line
        // and makes it 17 fields long.
        file.write(HistoryLine("2025-12-08 10:00:00", 2, 4, 44).trimmed() + ",extra\r\n");
        file.write(HistoryLine("2025-12-08", 2, 4, 99));
        file.write("# a note\r\n");
        file.write(HistoryLine("2025-12-08 18:00:00", 3, 4, 50));
        file.write(HistoryLine("2025-12-09 12:00:00", 3, 4, 47));
    }

    // Two archived runs (written out of order, one in other letter case) with
    // siblings of the first, and a page that is no archive.
    void WriteArchive()
    {
        // The S page is what makes an archive row. The D and L pages with the same date are its
        // siblings and fill the detail and log links of that row.
        WriteFile(QStringLiteral("Results/Fixture/ARCHIVE_S20251201-Summary-7.htm"), "s");
        WriteFile(QStringLiteral("Results/Fixture/ARCHIVE_D20251201-Detail-AlphaSearch-7.htm"), "d");
        WriteFile(QStringLiteral("Results/Fixture/ARCHIVE_L20251201-Log-7.htm"), "l");
        // This run is written last but is the older one, and it has no siblings, so it shows both
        // the sorting by date and the handling of missing pages.
        WriteFile(QStringLiteral("Results/Fixture/archive_s20251115-Summary-7.htm"), "s");
        WriteFile(QStringLiteral("Results/Fixture/Summary-7.htm"), "x");
    }

    // Renders the menu through the writer with a template of the test's own.
    QString Render(const QString& templateText)
    {
        // The menu template is looked up under key 0. Each call stores its own text there again,
        // so a test can render several templates in turn.
        m_run.Form.Settings.Templates.insert(0, WriteFile(QStringLiteral("theme/menu.htm"), templateText.toUtf8()));
        // The writer is made directly here and not through the factory, and a new one serves each
        // call, so nothing is carried from one render to the next.
        CReportsMenuReport writer;
        Hand(writer);
        EXPECT_TRUE(writer.Create());
        return QString::fromUtf8(ReadFile(Results(QStringLiteral("Menu-7.htm"))));
    }
    // Gives the writer all its inputs, which must happen before Create. The form, the statistics
    // and the results belong to m_run, so what a test changes there beforehand shows up in the
    // page.
    void Hand(IReportWriter& writer)
    {
        writer.SetFileName(Results(QStringLiteral("Menu-7.htm")));
        writer.SetMissionIndex(0);
        writer.SetMissionForm(&m_run.Form);
        // The name of the detail page contains an engine name, so it is handed in whole. The
        // report list must link exactly this name.
        writer.SetDetailReport(QStringLiteral("Detail-AlphaSearch-7.htm"));
        writer.SetReportsDirectory(m_run.ResultsFolder());
        writer.SetCommonInfo(m_run.CommonInfo);
        writer.SetVisibilityStats(m_run.VisibilityStats);
        writer.SetReportResults(m_run.Results);
    }

    ReportFixtureRun m_run;
};

TEST_F(MenuReportTest, StandardThemeMenuThroughTheDriverAndTheProgramsFactory)
{
    WriteHistory();
    WriteArchive();
    GlobalModule::SetReportWriterFactory(nullptr); // the program's own writers
    GlobalModule::EngineConfig().Set(QStringLiteral("EngineList@Opal400"),
                                     Mission().PickedEngines.join(QStringLiteral("\r\n")));
    CReports reports;
    ASSERT_TRUE(reports.Init(&m_run.Form));
    ASSERT_TRUE(reports.CreateMenuFile(0, m_run.ResultsFolder(), QString()));
    // The driver keeps its own list of failed reports, so the test checks that list as well as the
    // return value of CreateMenuFile.
    EXPECT_TRUE(reports.FailedReports().isEmpty()) << reports.FailedReports().join(QLatin1Char('\n')).toStdString();
    const QString page = QString::fromUtf8(ReadFile(Results(QStringLiteral("Menu-7.htm"))));
    ExpectGolden(page, kMenuGolden, QStringLiteral("menu_standard.golden"));
    for (const QString& graph : CReportsMenuReport::GraphFileNames) {
        const QImage image(Results(graph));
        EXPECT_FALSE(image.isNull()) << graph.toStdString();
        EXPECT_EQ(image.width(), 350) << graph.toStdString();
        // The two listings graphs are 150 pixels high, the two history graphs 200. The ending of
        // the file name tells them apart.
        EXPECT_EQ(image.height(), graph.endsWith(QLatin1String("Listings.png")) ? 150 : 200) << graph.toStdString();
    }
}

TEST_F(MenuReportTest, ReportListFollowsTheCheckBoxes)
{
    // Each row prints its number, o or e for odd or even, and the address, so one string shows
    // numbering, alternation and link together.
    const QString block = QStringLiteral(
        "<!--TemplateBeginRepeat name=\"Reports\"-->[<!--TemplateReplace name=\"ItemValue\"-->"
        "<!--TemplateReplaceAlternate name=\"ItemValue\" oddvalue=\"o\" evenvalue=\"e\"-->"
        " <!--TemplateReplace name=\"ReportUrl\"-->]<!--TemplateEndRepeat-->");
    struct Case {
        const char* what;
        QHash<MissionCheckBox, qint32> checks;
        const char* expected;
    };
    // The value 1 is checked and 2 is greyed. Greyed counts as chosen for Summary and Detail,
    // while greyed Concise and URLVer add nothing. The number runs over the listed reports only:
    // in the last case three of four checked boxes make rows 1, 2 and 3, because
    // chkRunLinkSiteStats adds no row here. Each row sits between its own pair of markers, so an
    // empty list has no markers either.
    const Case cases[] = {
        {"nothing chosen: not even markers", {}, ""},
        {"only the Detail report", {{MissionCheckBox::chkDetail, 1}},
         "<!--BeginDetailReportCode-->[1o Detail-AlphaSearch-7.htm]<!--EndDetailReportCode-->"},
        {"greyed Summary and Detail count, greyed others do not",
         {{MissionCheckBox::chkSummary, 2}, {MissionCheckBox::chkDetail, 2}, {MissionCheckBox::chkConcise, 2},
          {MissionCheckBox::chkURLVer, 2}},
         "<!--BeginSummaryReportCode-->[1o Summary-7.htm]<!--EndSummaryReportCode-->"
         "<!--BeginDetailReportCode-->[2e Detail-AlphaSearch-7.htm]<!--EndDetailReportCode-->"},
        {"numbers without gaps, prefixes of the pages",
         {{MissionCheckBox::chkConcise, 1}, {MissionCheckBox::chkCompetitive, 1}, {MissionCheckBox::chkPageKeyword, 1},
          {MissionCheckBox::chkRunLinkSiteStats, 1}},
         "<!--BeginEngineSummaryReportCode-->[1o EngineSummary-7.htm]<!--EndEngineSummaryReportCode-->"
         "<!--BeginCompetitiveReportCode-->[2e Comp-7.htm]<!--EndCompetitiveReportCode-->"
         "<!--BeginPageKeywordReportCode-->[3o PageKey-7.htm]<!--EndPageKeywordReportCode-->"},
    };
    for (const Case& c : cases) {
        // The whole table is replaced, which also drops the boxes that SetUp checked.
        m_run.Form.Checks = c.checks;
        EXPECT_EQ(Render(block), QString::fromUtf8(c.expected)) << c.what;
    }
}

TEST_F(MenuReportTest, HistoryTagsAndTheirEmptyForms)
{
    const QString tags = QStringLiteral(
        "<!--TemplateReplace name=\"QueryRange\"-->|<!--TemplateReplace name=\"QueryTotal\"-->|"
        "<!--TemplateReplace name=\"QueryLastTotal\"-->|<!--TemplateReplace name=\"DomainsScanned\"-->|"
        "<!--TemplateReplace name=\"VisibilityDisabledEngines\"-->|<!--TemplateReplace name=\"VisibilityEngines\"-->");
    // This total is keywords times engines of the current run. It does not come from the history
    // file, so it is the same in both renders below.
    const QString lastTotal =
        QString::number(m_run.VisibilityStats->KeywordCount() * m_run.VisibilityStats->EngineCount());
    // Without Visibility.dat the page is still written, with an empty history.
    QFile::remove(Results(QStringLiteral("Visibility.dat")));
    // With no history the range shrinks to its bare separator, and the total is empty rather than
    // 0.
    EXPECT_EQ(Render(tags), QStringLiteral(" : ||") + lastTotal + QStringLiteral("|3|1|") +
                                QString::number(m_run.VisibilityStats->EngineCount()));
    WriteHistory();
    // 8 + 8 + 12 + 12 searches over the four readable runs.
    EXPECT_EQ(Render(tags), QStringLiteral("2025-12-07 : 2025-12-09|40|") + lastTotal + QStringLiteral("|3|1|") +
                                QString::number(m_run.VisibilityStats->EngineCount()));
}

TEST_F(MenuReportTest, DomainCountsAndTopFiveCases)
{
    struct Entries {
        const char* list;
        qint32 count;
    };
    // Empty pieces are not counted, so "a.com," is one entry and "a.com,,b.com" is two. A piece
    // that holds only a space is counted, which makes "a.com, " two. Repeated names are counted
    // each time.
    const Entries lists[] = {{"", 0}, {"a.com, b.com", 2}, {"a.com,", 1}, {"a.com, ", 2}, {"a.com,,b.com", 2}, {"a,a", 2}};
    for (const Entries& e : lists)
        EXPECT_EQ(CReportsMenuReport::ListEntryCount(QString::fromLatin1(e.list)), e.count) << e.list;

    const Counts six = {{"A", 4}, {"B", 9}, {"C", 4}, {"D", 2}, {"E", 7}, {"F", 1}};
    // The highest counts come first and the sixth entry, F with 1, is dropped. Equal counts come
    // out in reverse input order: A stands before C in the input with 4 each, and C is listed
    // first. The pair x and y below shows the same rule.
    EXPECT_EQ(CReportsMenuReport::TopFive(six), (Counts{{"B", 9}, {"E", 7}, {"C", 4}, {"A", 4}, {"D", 2}}));
    EXPECT_EQ(CReportsMenuReport::TopFive({{"only", 1}}), (Counts{{"only", 1}}));
    EXPECT_EQ(CReportsMenuReport::TopFive({{"x", 1}, {"y", 1}}), (Counts{{"y", 1}, {"x", 1}}));
}

TEST_F(MenuReportTest, ArchivedRowsDatesAndSiblings)
{
    struct DateCase {
        const char* name;
        QDate date;
    };
    // The date is read from the eight characters after the prefix, whose letter case does not
    // matter. Text that is too short, not numeric or no real calendar day gives a null QDate.
    const DateCase dates[] = {
        {"ARCHIVE_S20040301-Summary-7.htm", QDate(2004, 3, 1)},
        {"archive_s20031231.htm", QDate(2003, 12, 31)},
        {"ARCHIVE_S20040231-Summary-7.htm", QDate()}, // no roll-over into March
        {"ARCHIVE_S2004ab01-Summary-7.htm", QDate()},
        {"ARCHIVE_S2004.htm", QDate()},
    };
    for (const DateCase& d : dates)
        EXPECT_EQ(CReportsMenuReport::ArchiveDate(QString::fromLatin1(d.name)), d.date) << d.name;

    const QString archive = QStringLiteral(
        "<!--TemplateBeginExists condition=\"ArchivedReports\" exists=\"False\"-->none<!--TemplateEndExists-->"
        "<!--TemplateBeginRepeat name=\"ArchivedReports\"-->"
        "<!--TemplateReplace name=\"ItemValue\"-->:<!--TemplateReplace name=\"ArchivedSummaryUrl\"-->"
        "|<!--TemplateReplace name=\"ArchivedDetailUrl\"-->|<!--TemplateReplace name=\"ArchivedEngineSummaryUrl\"-->"
        "|<!--TemplateReplace name=\"ArchivedLogUrl\"--><!--TemplateEndRepeat-->");
    // This render comes before any archive is written, so it shows the "none" block and proves
    // that the repeat block leaves nothing behind when there are no rows.
    EXPECT_EQ(Render(archive), QStringLiteral("none"));
    WriteArchive();
    // The name ends right after the date. It still makes a row, with no siblings found for it.
    WriteFile(QStringLiteral("Results/Fixture/ARCHIVE_S20251203.htm"), "no dash");
    // Rows run from the oldest date to the newest, whatever the order of writing. A sibling that
    // does not exist leaves its tag in the page as it was written, as for the log of 2025-11-15.
    // Summary-7.htm has no archive prefix and makes no row.
    EXPECT_EQ(Render(archive),
              QStringLiteral("<!--BeginArchiveReportCode-->1:archive_s20251115-Summary-7.htm"
                             "|<!--TemplateReplace name=\"ArchivedDetailUrl\"-->"
                             "|<!--TemplateReplace name=\"ArchivedEngineSummaryUrl\"-->"
                             "|<!--TemplateReplace name=\"ArchivedLogUrl\"--><!--EndArchiveReportCode-->"
                             "<!--BeginArchiveReportCode-->2:ARCHIVE_S20251201-Summary-7.htm"
                             "|ARCHIVE_D20251201-Detail-AlphaSearch-7.htm"
                             "|<!--TemplateReplace name=\"ArchivedEngineSummaryUrl\"-->"
                             "|ARCHIVE_L20251201-Log-7.htm<!--EndArchiveReportCode-->"
                             "<!--BeginArchiveReportCode-->3:ARCHIVE_S20251203.htm"
                             "|<!--TemplateReplace name=\"ArchivedDetailUrl\"-->"
                             "|<!--TemplateReplace name=\"ArchivedEngineSummaryUrl\"-->"
                             "|<!--TemplateReplace name=\"ArchivedLogUrl\"--><!--EndArchiveReportCode-->"));
}

TEST_F(MenuReportTest, HostileTextsComeOutInert)
{
    // Each part tests another way out of a script string: both kinds of quotes, the backslash, the
    // line separator U+2028, which older JavaScript takes as the end of a line inside a string,
    // and a closing script tag, which HTML obeys even within a string.
    const QString hostileKeyword = QStringLiteral("it's \"x\" \\ \u2028</script><script>alert(1)</script>");
    const QString hostileEngine = QStringLiteral("\"><img src=x onerror=alert(1)>");
    for (const auto& row : *m_run.Results) {
        // The hostile names go into a row that was found at a position on one of the user's
        // domains, so that it counts as a listing and reaches the two data sets. One row is
        // enough, and the others keep their normal names.
        if (row->IsFromUserDomain() && row->PagesFound() && row->Position(1) > 0) {
            row->SetKeyword(hostileKeyword);
            row->SetEngine(hostileEngine);
            break;
        }
    }
    Mission().MissionName = QStringLiteral("<script>alert(1)</script>");
    WriteFile(QStringLiteral("Results/Fixture/ARCHIVE_S20251201-\"><img src=x onerror=alert(1)>.htm"), "s");
    QFile history(Results(QStringLiteral("Visibility.dat")));
    ASSERT_TRUE(history.open(QIODevice::WriteOnly));
    // The line has 16 fields and a time after the date, so it has the shape of a valid run, and
    // its date text is what the QueryRange tag has to escape.
    history.write(HistoryLine("<b>x</b> 09:00:00", 1, 1, 5));
    // Closing writes the buffered line to disk before Render reads the file.
    history.close();

    // The template puts the texts in three different places, each with its own escaping: element
    // text, an href attribute and a script.
    const QString page = Render(QStringLiteral(
        "<h1><!--TemplateReplace name=\"MissionName\"--></h1><p><!--TemplateReplace name=\"QueryRange\"--></p>"
        "<!--TemplateBeginRepeat name=\"ArchivedReports\"--><a href=\"<!--TemplateReplace name=\"ArchivedSummaryUrl\"-->\">a</a>"
        "<!--TemplateEndRepeat--><script><!--TemplateReplace name=\"EngineListing_DataSet\"-->"
        "<!--TemplateReplace name=\"KeywordListing_DataSet\"--></script>"));
    EXPECT_FALSE(page.contains(QLatin1String("<script>alert"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QLatin1String("<img"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QLatin1String("<b>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QLatin1String("ARCHIVE_S20251201-%22%3E%3Cimg%20src%3Dx%20onerror%3Dalert%281%29%3E.htm")));

    // The script reads every name back exactly.
    const qsizetype start = page.indexOf(QLatin1String("<script>")) + 8;
    const QString script = page.mid(start, page.lastIndexOf(QLatin1String("</script>")) - start);
    QJSEngine engine;
    // Parsing the script is itself a check, since a badly escaped name would be a syntax error.
    // The names are joined with a bar because neither hostile text contains one, so splitting
    // gives them back whole.
    const QJSValue result = engine.evaluate(
        script + QStringLiteral("; [EngineListings.map(function(k){return k[0];}).join('|'),"
                                " KeywordListings.map(function(k){return k[0];}).join('|')]"));
    ASSERT_FALSE(result.isError()) << result.toString().toStdString();
    EXPECT_TRUE(result.property(0).toString().split(QLatin1Char('|')).contains(hostileEngine));
    EXPECT_TRUE(result.property(1).toString().split(QLatin1Char('|')).contains(hostileKeyword));
}

TEST_F(MenuReportTest, GraphsAreDrawnAfterACancelAndAFailedOneLeavesNoStaleFile)
{
    // A visibility score that is no number fails its graph alone.
    QFile history(Results(QStringLiteral("Visibility.dat")));
    ASSERT_TRUE(history.open(QIODevice::WriteOnly));
    // Only the score changes, from 5 to five. The line keeps its 16 fields and its counts, so the
    // search history can still be drawn from it.
    history.write(QByteArray(HistoryLine("2025-12-09 12:00:00", 1, 1, 5)).replace(",5,12.5", ",five,12.5"));
    history.close();
    // Plain text stands in for old graphs. It is not a valid image, so a graph that loads
    // afterwards must have been drawn anew.
    for (const QString& graph : CReportsMenuReport::GraphFileNames)
        WriteFile(QStringLiteral("Results/Fixture/") + graph, "stale");
    m_run.Form.Settings.Templates.insert(0, WriteFile(QStringLiteral("theme/menu.htm"), "a<!--x-->b"));
    CReportsMenuReport writer;
    Hand(writer);
    // Cancel comes before Create. Create still reports success and the graphs are drawn, but the
    // page stays empty although the template has text.
    writer.Cancel();
    EXPECT_TRUE(writer.Create());
    EXPECT_EQ(ReadFile(Results(QStringLiteral("Menu-7.htm"))), QByteArray());
    // The first graph is the one that needs the score. When it fails, its old file must be gone,
    // so that the page cannot show an outdated picture.
    EXPECT_FALSE(QFile::exists(Results(CReportsMenuReport::GraphFileNames.at(0))));
    for (qsizetype i = 1; i < CReportsMenuReport::GraphFileNames.size(); ++i)
        EXPECT_FALSE(QImage(Results(CReportsMenuReport::GraphFileNames.at(i))).isNull()) << i;
}

// The Standard theme's page with its four graphs in a real browser: hostile
// names in the top-five tables, the title and the archive are text of the
// document, its script read them back exactly, and the page is grabbed into a
// PNG file of the build's test artefacts for a person to look at.
TEST_F(MenuReportTest, StandardPageWithItsGraphsRendersInHeadlessChromium)
{
    if (!HeadlessChromium::Available())
        GTEST_SKIP() << "chromium is not installed";
    const QString hostileKeyword = QStringLiteral("it's \"x\" \\ \u2028</script><script>document.title='owned'</script>");
    const QString hostileEngine = QStringLiteral("\"><img src=x onerror=\"document.title='owned'\">");
    for (const auto& row : *m_run.Results) {
        if (row->IsFromUserDomain() && row->PagesFound() && row->Position(1) > 0) {
            row->SetKeyword(hostileKeyword);
            row->SetEngine(hostileEngine);
            break;
        }
    }
    Mission().MissionName = QStringLiteral("<script>document.title='owned'</script>");
    // The same number is passed to CopyDependencyFiles below, so page and companion files belong
    // to one theme.
    m_run.Form.Settings.Theme = 3;
    WriteHistory();
    WriteArchive();
    WriteFile(QStringLiteral("Results/Fixture/ARCHIVE_S20251202-\"><img src=x onerror=alert(1)>.htm"), "s");
    // The dated archives as the delivery lists them, and one name that is none.
    WriteFile(QStringLiteral("Results/Fixture/archive.js"),
              "var IsArchive= 0;\r\nvar archivelist= new Array();\r\narchivelist[0]=\"report-2025-11-30\";\r\n"
              "archivelist[1]=\"report-2025-12-01\";\r\narchivelist[2]=\"../x\\\"><img src=x>\";\r\n");
    Render(QString::fromUtf8(ReadFile(QStringLiteral(RANKWRIGHT_BUILD_DATA_DIR "/templates/1033/HTML/101.htm"))));
    GlobalModule::GetTemplateManager().CopyDependencyFiles(m_run.ResultsFolder(), 3);
    const QString path = Results(QStringLiteral("Menu-7.htm"));

    const HeadlessChromium browser(PathIn(QStringLiteral("chromium")));
    const QString dom = browser.DumpDom(path);
    // This is an ASSERT because the checks for absent text that follow would all pass on an empty
    // dump.
    ASSERT_TRUE(dom.contains(QLatin1String("rw-engine-listings"))) << dom.toStdString();
    EXPECT_FALSE(dom.contains(QLatin1String("owned</title>")));
    // A browser writes attributes back with quotes, so the injected image is looked for in both
    // spellings. A search for any image tag would not do, since the page shows its own graphs.
    EXPECT_FALSE(dom.contains(QLatin1String("<img src=\"x\"")));
    EXPECT_FALSE(dom.contains(QLatin1String("<img src=x")));
    // An injected script element would raise this count, while escaped script text does not match
    // the search.
    EXPECT_EQ(dom.count(QLatin1String("<script")), 2);
    // The archived runs, newest first, each leading to its own menu.
    const qsizetype newer = dom.indexOf(QLatin1String("<a href=\"Archive/report-2025-12-01/menu.htm\">2025-12-01</a>"));
    const qsizetype older = dom.indexOf(QLatin1String("<a href=\"Archive/report-2025-11-30/menu.htm\">2025-11-30</a>"));
    // indexOf gives -1 for missing text, so a valid position for the newer link, together with a
    // greater one for the older link, proves that both are there and in order.
    EXPECT_GE(newer, 0) << dom.toStdString();
    EXPECT_GT(older, newer);
    EXPECT_FALSE(dom.contains(QLatin1String("../x")));
    // The section must have lost its hidden attribute, since there are dated archives to list.
    EXPECT_FALSE(dom.contains(QLatin1String("id=\"rw-archived-runs\" aria-labelledby=\"archived-runs-head\" hidden")));
    // The script filled the tables with the names as text.
    EXPECT_TRUE(dom.contains(QLatin1String("<td>\"&gt;&lt;img src=x onerror=\"document.title='owned'\"&gt;</td>")))
        << dom.toStdString();
    EXPECT_TRUE(dom.contains(QLatin1String("&lt;/script&gt;&lt;script&gt;document.title='owned'&lt;/script&gt;</td>")));
    EXPECT_TRUE(dom.contains(QLatin1String("%22%3E%3Cimg%20src%3Dx%20onerror%3Dalert%281%29%3E.htm")));
    EXPECT_GT(QFileInfo(browser.Screenshot(path, QStringLiteral("menu_report"))).size(), 10000);
}

// The four graphs hold what the page says: the day's visibility score and
// searches as lines at their values (the last run of a day gives its score,
// its runs add up their searches), and the listings per engine and keyword
// as bars whose tops sit at the counts of the page's own tables.
TEST_F(MenuReportTest, GraphsDrawTheHistoryAndTheListingsAtTheirValues)
{
    WriteHistory();
    const QString page =
        Render(QString::fromUtf8(ReadFile(QStringLiteral(RANKWRIGHT_BUILD_DATA_DIR "/templates/1033/HTML/101.htm"))));
    // The script is cut from the first data set up to the page's function. What lies between is
    // plain data, which QJSEngine can run, whereas code that works on the document would fail
    // there for lack of one.
    const qsizetype start = page.indexOf(QLatin1String("var EngineListings"));
    ASSERT_GE(start, 0);
    QJSEngine engine;
    const QJSValue counts = engine.evaluate(
        page.mid(start, page.indexOf(QLatin1String("(function"), start) - start) +
        QStringLiteral("; [EngineListings.map(function(k){return k[1];}), KeywordListings.map(function(k){return k[1];})]"));
    ASSERT_FALSE(counts.isError()) << counts.toString().toStdString();
    const auto numbers = [](const QJSValue& array) {
        QList<double> values;
        for (quint32 i = 0; i < array.property(QStringLiteral("length")).toUInt(); ++i)
            values.append(array.property(i).toNumber());
        return values;
    };

    const QColor colour = QColor::fromString(ChartGeometry::Palette()[0]);
    struct Graph {
        QString file;
        bool bars;
        QList<double> values;
    };
    // The second day has two runs: its score is 50, from the later one, not 44, and its searches
    // are 8 + 12 = 20. The expected bars are taken from the page's own script, so page and
    // pictures must agree.
    const QList<Graph> graphs = {
        {QStringLiteral("visibilitygraph.png"), false, {40, 50, 47}},
        {QStringLiteral("searchhistory.png"), false, {8, 20, 12}},
        {QStringLiteral("EngineListings.png"), true, numbers(counts.property(0))},
        {QStringLiteral("KeywordListings.png"), true, numbers(counts.property(1))},
    };
    for (const Graph& graph : graphs) {
        SCOPED_TRACE(graph.file.toStdString());
        ASSERT_FALSE(graph.values.isEmpty());
        const QImage image(Results(graph.file));
        ASSERT_FALSE(image.isNull());
        const QRectF plot = ChartProbes::FindPlot(image);
        // The graphs are 350 pixels wide, so a narrower plot area means that it was not found
        // properly, and the positions worked out from it would be meaningless.
        ASSERT_GT(plot.width(), 200);
        // The vertical scale runs from 0 to a rounded value above the largest one. The expected
        // heights must use the same ceiling as the drawing, or each of them would be off.
        const double ceiling = ChartGeometry::NiceCeiling(*std::max_element(graph.values.begin(), graph.values.end()));
        const int count = int(graph.values.size());
        for (int i = 0; i < count; ++i) {
            // The horizontal position depends on the index and on the number of points, and is
            // rounded to a whole pixel column for probing.
            const int x = int(std::lround(ChartGeometry::PointX(plot, i, count)));
            const double y = ChartGeometry::ValueY(plot, graph.values[i], 0, ceiling);
            if (!graph.bars) {
                EXPECT_TRUE(ChartProbes::ColourNear(image, x, y, colour)) << "point " << i;
                continue;
            }
            // The rows of the bar's colour in this column run from its top to its foot. The top
            // must match the value and the foot must stand on the lower edge of the plot, which is
            // 0; 1.5 pixels allow for rounding and soft edges.
            const QList<int> rows = ChartProbes::RowsOf(image, x, colour, plot);
            ASSERT_FALSE(rows.isEmpty()) << "bar " << i;
            EXPECT_NEAR(rows.first(), y, 1.5) << "bar " << i;
            EXPECT_NEAR(rows.last(), plot.bottom(), 1.5) << "bar " << i;
        }
    }
}

} // namespace
