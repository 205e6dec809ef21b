/*
 * Checks the back-links report from its input to its output: the history lines in LinkSite.dat,
 * the page, the two graph files, and texts that look like markup. SetUp fills one fixture run
 * under a fixed clock; a test then changes the mission, the searches or the history file, and
 * after that runs CReports or a writer of its own. The page is read back from disk, and its data
 * arrays are evaluated in a QJSEngine so that values are compared as the page's script would see
 * them. The browser checks are skipped when Chromium is not found.
 */
#include "engines/engine_class.h"
#include "platform/charts/series_chart.h"
#include "platform/clock.h"
#include "platform/config_store.h"
#include "platform/ole_date.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "reports/reports.h"
#include "reports/reports_back_links_report.h"
#include "tests/support/golden_files.h"
#include "tests/support/link_site_history.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/report_fixture_run.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJSEngine>
#include <QJSValue>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>

// The Back-links report written from the fixture run with its link popularity
// history (tests/support/link_site_history.h): through the report driver and
// the program's writer factory, the history it reads, its graphs, and
// hostile texts that must stay inert.

namespace {

const QString kBackLinksGolden = QStringLiteral("back_links_report");

// The page's script data: from "var DataSet" to its first function.
QString BackLinksScriptData(const QString& page)
{
    const qsizetype start = page.indexOf(QLatin1String("var DataSet"));
    const qsizetype end = page.indexOf(QLatin1String("(function"), start);
    // If either marker is missing the result is a null string; evaluating it defines no DataSet,
    // so the later comparisons meet empty data.
    return start < 0 || end < 0 ? QString() : page.mid(start, end - start);
}

// DataSet[n].Data as rows of texts, n from 1.
QList<QStringList> DataRows(QJSEngine& engine, int domain)
{
    QList<QStringList> rows;
    // A property of an undefined value is undefined again and its length converts to 0, so a
    // missing DataSet, domain or Data array ends as an empty list.
    const QJSValue data =
        engine.globalObject().property(QStringLiteral("DataSet")).property(domain).property(QStringLiteral("Data"));
    for (quint32 i = 0; i < data.property(QStringLiteral("length")).toUInt(); ++i) {
        QStringList row;
        // Rows are read to their own length and numbers become texts, so a count of 45 is compared
        // as "45".
        for (quint32 j = 0; j < data.property(i).property(QStringLiteral("length")).toUInt(); ++j)
            row << data.property(i).property(j).toString();
        rows << row;
    }
    return rows;
}

} // namespace

// m_run holds the mission, the settings and the searches, and Writer() passes pointers into it, so
// a writer must not outlive the test object.
class BackLinksReportTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The clock is fixed before the run is built, so a date taken from Clock is the same
        // whenever the tests run. The day is also the last one in the expected history.
        Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2025, 12, 9), QTime(12, 0))));
        m_run.Build(Home());
        m_run.Form.Settings.Theme = 3;
        m_run.Form.Checks.insert(MissionCheckBox::chkRunLinkSiteStats, 1);
        AddLinkSiteHistory(m_run);
        // "Old Alpha" is not in this list although the history has records of it; the tests expect
        // it in the report all the same.
        GlobalModule::EngineConfig().Set(QStringLiteral("EngineList@Opal400"),
                                         QStringList{ReportFixtureRun::AlphaEngine, ReportFixtureRun::BetaEngine,
                                                     ReportFixtureRun::GammaEngine}
                                             .join(QLatin1Char(',')));
    }

    void TearDown() override
    {
        // The clock instance is shared by the whole process; left in place, it would give later
        // tests this fixed date.
        Clock::SetInstance(nullptr);
        TempHomeTest::TearDown();
    }

    MissionDataType& Mission() { return m_run.Mission(); }

    // Makes a writer on mission 0 without the driver, under the page name that the driver uses
    // too. Each call gives a new writer, so nothing an earlier one has read can reach a test that
    // changes the mission and writes again.
    std::unique_ptr<CReportsBackLinksReport> Writer()
    {
        auto writer = std::make_unique<CReportsBackLinksReport>();
        writer->SetFileName(m_run.ReportPath(QStringLiteral("BackLinks-7.htm")));
        writer->SetMissionIndex(0);
        writer->SetReportSettings(&m_run.Form.Settings);
        writer->SetReportSearchList(&m_run.Form.Searches);
        writer->SetCommonInfo(m_run.CommonInfo);
        return writer;
    }

    // Writes the report through a template of the test's own.
    QString Render(const QString& text)
    {
        m_run.Form.Settings.Templates.insert(1, WriteFile(QStringLiteral("bl.htm"), text.toUtf8()));
        auto writer = Writer();
        // An ASSERT macro returns without a value and would not compile in a function that returns
        // a QString; EXPECT records the failure and goes on.
        EXPECT_TRUE(writer->Create());
        return ReadText(m_run.ReportPath(QStringLiteral("BackLinks-7.htm")));
    }

    ReportFixtureRun m_run;
};

TEST_F(BackLinksReportTest, PageThroughTheDriverMatchesTheGoldenAndEachGraphHoldsWhatItsNameSays)
{
    Mission().IncludeGraphs = 1;
    CReports reports;
    ASSERT_TRUE(reports.Init(&m_run.Form));
    ASSERT_TRUE(reports.CreateBackLinksReport());
    // A report that failed is also listed by name, so the list is checked apart from the return
    // value and printed when it is not empty.
    EXPECT_TRUE(reports.FailedReports().isEmpty()) << reports.FailedReports().join(QLatin1Char('\n')).toStdString();
    const QString page = ReadText(m_run.ReportPath(QStringLiteral("BackLinks-7.htm")));
    ExpectGolden(page, kBackLinksGolden, QStringLiteral("back_links.golden"));
    EXPECT_FALSE(page.contains(QLatin1String("TemplateReplace")));
    EXPECT_FALSE(page.contains(QLatin1String("<!--Error")));

    // The link graph is the chart of the link counts, the saturation graph
    // that of the site counts, one series per engine over the run dates.
    const QStringList names = {QStringLiteral("Alpha Search"), QStringLiteral("Old Alpha"), QStringLiteral("Beta/Find")};
    // Each text holds one value for each run date, with 0 for a day without a record: "0,30,35"
    // means that Beta/Find has nothing on 2025-09-10, 30 on 2025-10-10 and 35 on 2025-12-09.
    const struct {
        const char* file;
        QStringList series;
        const char* title;
    } graphs[] = {
        {"link-example.com.png", {QStringLiteral("100,120,130"), QStringLiteral("90,0,0"), QStringLiteral("0,30,35")},
         "Link Popularity"},
        {"sat-example.com.png", {QStringLiteral("40,0,45"), QStringLiteral("0,0,0"), QStringLiteral("0,0,0")},
         "Search Engine Saturation"},
    };
    // The expected picture is drawn here by the same chart class, not stored as a file, so both
    // pictures use the fonts of the machine that runs the test.
    for (const auto& g : graphs) {
        SeriesChart chart;
        for (qsizetype i = 0; i < g.series.size(); ++i)
            chart.AddDataSeries(g.series.at(i), names.at(i));
        chart.SetAxisSeries(QStringLiteral("2025-09-10,2025-10-10,2025-12-09"));
        chart.SetTitle(QString::fromLatin1(g.title));
        chart.SetWidth(375);
        chart.SetHeight(230);
        chart.SetBackColor(QStringLiteral("#EDEDED"));
        chart.SetTitleFontSize(10);
        chart.SetLegendFontSize(9);
        chart.BuildImage();
        const QImage saved(m_run.ReportPath(QString::fromLatin1(g.file)));
        // A missing or unreadable file loads as a null image of size 0 x 0, so the test stops here
        // with the file's name.
        ASSERT_EQ(saved.size(), QSize(375, 230)) << g.file;
        // QImage's comparison takes the pixel format into account, and a loaded PNG need not have
        // the format the chart painted in; both are brought to one format first.
        EXPECT_EQ(saved.convertToFormat(QImage::Format_ARGB32), chart.Image().convertToFormat(QImage::Format_ARGB32))
            << g.file;
    }
}

TEST_F(BackLinksReportTest, HistoryKeepsTheRangeOfEachEngineAndTheLastCountOfADay)
{
    const QList<CReportsBackLinksReport::DomainHistory> history = Writer()->ReadHistory();
    // The file also has records of rival.com, which are left out because the mission does not name
    // that domain; the end of this test brings them back.
    ASSERT_EQ(history.size(), 1);
    const auto& domain = history.first();
    EXPECT_EQ(domain.domain, QStringLiteral("example.com"));
    EXPECT_EQ(domain.dates, (QStringList{QStringLiteral("2025-09-10"), QStringLiteral("2025-10-10"),
                                         QStringLiteral("2025-12-09")}));
    // The sat and link texts are the counts of this run; the minimum and maximum come from the
    // records. Alpha's link maximum of 150 is above its day values 100, 120 and 130, since it
    // comes from the earlier run of the last day. Days without a record do not lower a minimum:
    // Beta's is 30, not 0. Without any record the minimum is empty and the maximum 0.
    const struct {
        const char* engine;
        const char* sat;
        const char* satMin;
        qint32 satMax;
        const char* link;
        const char* linkMin;
        qint32 linkMax;
        qint32 linkOnLastDay;
    } cases[] = {
        // Two runs on the last day: the later count is the day's, both count for the range.
        {"Alpha Search", "45", "40", 45, "130", "100", 150, 130},
        // An engine of old: not searched this run.
        {"Old Alpha", "NA", "", 0, "NA", "90", 90, 0},
        // Link records only; the count of this run could not be read.
        {"Beta/Find", "NA", "", 0, "n/a", "30", 35, 35},
    };
    // The loop below indexes both lists with the same i, so a wrong number of engines has to stop
    // the test first.
    ASSERT_EQ(domain.engines.size(), 3);
    for (qsizetype i = 0; i < 3; ++i) {
        const auto& e = domain.engines.at(i);
        const auto& c = cases[i];
        EXPECT_EQ(e.engine, QString::fromLatin1(c.engine));
        EXPECT_EQ(e.sat, QString::fromLatin1(c.sat)) << c.engine;
        EXPECT_EQ(e.satMin, QString::fromLatin1(c.satMin)) << c.engine;
        EXPECT_EQ(e.satMax, c.satMax) << c.engine;
        EXPECT_EQ(e.link, QString::fromLatin1(c.link)) << c.engine;
        EXPECT_EQ(e.linkMin, QString::fromLatin1(c.linkMin)) << c.engine;
        EXPECT_EQ(e.linkMax, c.linkMax) << c.engine;
        // For a date that is not in the map value() gives 0, which is what Old Alpha shows for the
        // last day.
        EXPECT_EQ(e.linkByDate.value(QStringLiteral("2025-12-09")), c.linkOnLastDay) << c.engine;
    }

    // A domain that is the mission's again brings its records back; one with a path counts by its host.
    Mission().DomainName = QStringLiteral("rival.com/shop, example.com");
    const auto both = Writer()->ReadHistory();
    ASSERT_EQ(both.size(), 2);
    // The mission names rival.com first, yet it comes second: the order follows the records in the
    // file.
    EXPECT_EQ(both.at(1).domain, QStringLiteral("rival.com"));
    EXPECT_EQ(both.at(1).engines.first().linkMax, 999);
}

// The run writes the history that the report reads: a domain in any script
// comes back whole, and a line that an earlier version wrote in the ANSI code
// page still counts for its domain.
TEST_F(BackLinksReportTest, DomainsInAnyScriptComeBackFromTheHistoryTheRunWrites)
{
    // The letters are written as escapes, so the text does not depend on the encoding the compiler
    // assumes for this source. Cyrillic has no place in a Western code page, while the u umlaut of
    // the other name is the single byte FC there.
    const QString cyrillic = QStringLiteral("\u043f\u0440\u0438\u043c\u0435\u0440.\u0440\u0444");
    const QString latin = QStringLiteral("b\u00fccher.example");
    Mission().DomainName = cyrillic + QStringLiteral(", ") + latin;
    Mission().LastRunDate = OleDate::FromDateAndTime(QDate(2025, 12, 9), QTime(12, 0));
    // WriteOnly empties the file, so the fixture's history is gone and the two domains below are
    // the whole content.
    QFile old(m_run.ReportPath(QStringLiteral("LinkSite.dat")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // A lone FC byte is not valid UTF-8, which makes this a line in the old encoding. The literal
    // is split after it because a hex escape would otherwise take in the "c" of "cher" as another
    // digit.
    old.write("#Date,Engine,Popularity_Type,Domain,Popularity\r\n"
              "2025-09-10 09:00:00,Alpha Search,link,b\xfc" "cher.example,7\r\n");
    old.close();
    for (const auto& [domain, count] : {std::pair{cyrillic, "42"}, std::pair{latin, "8"}}) {
        auto search = std::make_shared<EngineClass>();
        search->SetEngineName(ReportFixtureRun::AlphaEngine);
        search->SetUrl(QStringLiteral("link:") + domain);
        search->SetListIndex(1);
        // Count() grows with each Add, so the two searches get different term indexes.
        search->SetSearchTermIndex(static_cast<qint16>(m_run.Form.Searches.Count() + 1));
        search->SetIsDomainLinkSearch(true);
        search->SetLinkSearchCount(QString::fromLatin1(count));
        m_run.Form.Searches.Add(search, search->IDString());
    }

    CReports reports;
    ASSERT_TRUE(reports.Init(&m_run.Form));
    // This step appends the counts 42 and 8 to LinkSite.dat; the writer made afterwards reads them
    // from there, so the two must run in this order.
    ASSERT_TRUE(reports.ParsePopularityCount());
    const QList<CReportsBackLinksReport::DomainHistory> history = Writer()->ReadHistory();
    // In order of first appearance in the file: the earlier version's line first.
    ASSERT_EQ(history.size(), 2);
    const auto& first = history.at(0);
    EXPECT_EQ(first.domain, latin);
    // Two dates under one domain show that the old line and the new one were decoded to the same
    // name and joined.
    EXPECT_EQ(first.dates, (QStringList{QStringLiteral("2025-09-10"), QStringLiteral("2025-12-09")}));
    ASSERT_FALSE(first.engines.isEmpty());
    EXPECT_EQ(first.engines.first().linkByDate.value(QStringLiteral("2025-09-10")), 7);
    EXPECT_EQ(first.engines.first().linkByDate.value(QStringLiteral("2025-12-09")), 8);
    EXPECT_EQ(history.at(1).domain, cyrillic);
    ASSERT_FALSE(history.at(1).engines.isEmpty());
    EXPECT_EQ(history.at(1).engines.first().linkByDate.value(QStringLiteral("2025-12-09")), 42);
}

TEST_F(BackLinksReportTest, SavedPagesGraphsAndConditionsAsTheMissionSays)
{
    const QString dataTag = QStringLiteral("<!--TemplateReplace name=\"DataSet\"-->");
    // The test template holds the DataSet tag alone, so the page only fills the array and the
    // declaration has to be put in front. Domain 1, row 0 is Alpha Search.
    const auto alphaRow = [&](const QString& page) {
        QJSEngine engine;
        engine.evaluate(QStringLiteral("var DataSet = new Array();\n") + page);
        return DataRows(engine, 1).value(0);
    };
    // The saved pages are linked by their bare, encoded names.
    const QStringList withPages = alphaRow(Render(dataTag));
    ASSERT_EQ(withPages.size(), 10);
    EXPECT_TRUE(withPages.at(8).endsWith(QLatin1String(".htm")));
    EXPECT_FALSE(withPages.at(8).contains(QLatin1Char('/')));
    EXPECT_TRUE(withPages.at(9).endsWith(QLatin1String(".htm")));
    EXPECT_NE(withPages.at(8), withPages.at(9));
    // The mission deletes its saved pages: no links; no graphs without IncludeGraphs.
    Mission().chkCleanUp = 1;
    const QStringList cleaned = alphaRow(Render(dataTag));
    // The row keeps its columns and just the two link texts become empty; a null QString equals an
    // empty one.
    EXPECT_EQ(cleaned.at(8), QString());
    EXPECT_EQ(cleaned.at(9), QString());
    EXPECT_FALSE(QFile::exists(m_run.ReportPath(QStringLiteral("link-example.com.png"))));

    const auto ifBlock = [](const char* value) {
        return QStringLiteral("<!--TemplateBeginIf condition=\"DisplayLinkSearch\" value=\"%1\"-->Y<!--TemplateEndIf-->")
            .arg(QLatin1String(value));
    };
    // The cases also fix what happens at the edges: mission names are written with HTML escapes,
    // an alternating value outside a repeat takes its even text, and a repeat with an unknown name
    // stays in the page as it was.
    const struct {
        QString tpl;
        const char* expected;
    } cases[] = {
        {ifBlock("True"), "Y"},
        {ifBlock("False"), ""},
        {QStringLiteral("<!--TemplateBeginExists condition=\"ArchivedReports\" exists=\"False\"-->N<!--TemplateEndExists-->"),
         "N"},
        {QStringLiteral("<!--TemplateReplace name=\"MissionName\"-->|<!--TemplateReplace name=\"ReportTitle\"-->"),
         "Fixture &lt;Mission&gt; &amp; Co|Fixture &lt;Mission&gt; &amp; Co"},
        {QStringLiteral("<!--TemplateReplaceAlternate name=\"ItemValue\" oddvalue=\"o\" evenvalue=\"e\"-->"), "e"},
        {QStringLiteral("<!--TemplateBeginRepeat name=\"Engines\"-->x<!--TemplateEndRepeat-->"),
         "<!--TemplateBeginRepeat name=\"Engines\"-->x<!--TemplateEndRepeat-->"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Render(c.tpl).toStdString(), std::string(c.expected)) << c.tpl.toStdString();
    // Without link or site searches the other branch is written.
    for (const auto& search : m_run.Form.Searches) {
        // The searches are shared objects, so this changes the run itself for the rest of the
        // test; it has to follow the cases that expect link searches.
        search->SetIsDomainLinkSearch(false);
        search->SetIsDomainSiteSearch(false);
    }
    EXPECT_EQ(Render(ifBlock("False")), QStringLiteral("Y"));
}

TEST_F(BackLinksReportTest, AGraphThatFailsLeavesTheOthersAndThePage)
{
    Mission().IncludeGraphs = 1;
    // The link graph cannot be saved: a folder stands at its path.
    ASSERT_TRUE(QDir().mkpath(m_run.ReportPath(QStringLiteral("link-example.com.png"))));
    const QString page = Render(QStringLiteral("<!--TemplateReplace name=\"DataSet\"-->"));
    EXPECT_FALSE(page.contains(QLatin1String("<!--Error")));
    // Data counts from 0, so this is the row of the third engine: the data was written to its end
    // despite the failed graph.
    EXPECT_TRUE(page.contains(QLatin1String("DataSet[1].Data[2]")));
    EXPECT_EQ(QImage(m_run.ReportPath(QStringLiteral("sat-example.com.png"))).size(), QSize(375, 230));
}

TEST_F(BackLinksReportTest, HostileCountsAndDomainsStayInert)
{
    // The count has markup for the HTML side and a quote for the script side, so both kinds of
    // escaping are tried.
    const QString count = QStringLiteral("<b>1</b>'");
    const QString domain = QStringLiteral("\"><img src=x onerror=alert(1)>.test");
    Mission().DomainName = QStringLiteral("example.com,") + domain;
    // Beta/Find is the third engine, so its changed count is looked up in row 2 below.
    for (const auto& search : m_run.Form.Searches)
        if (search->EngineName() == ReportFixtureRun::BetaEngine && search->IsDomainLinkSearch())
            search->SetLinkSearchCount(count);
    QFile history(m_run.ReportPath(QStringLiteral("LinkSite.dat")));
    ASSERT_TRUE(history.open(QIODevice::Append));
    // The report takes its domains from the records, so the second domain needs a line of its own
    // to appear as DataSet[2].
    history.write((QStringLiteral("2025-12-09 12:00:00,Alpha Search,link,") + domain + QStringLiteral(",7\r\n")).toUtf8());
    history.close();

    auto writer = Writer();
    ASSERT_TRUE(writer->Create());
    const QString page = ReadText(m_run.ReportPath(QStringLiteral("BackLinks-7.htm")));
    EXPECT_FALSE(page.contains(QLatin1String("<img")));
    EXPECT_FALSE(page.contains(QLatin1String("<b>1")));
    QJSEngine engine;
    // The data part alone is evaluated; QJSEngine has no document for the page's functions to work
    // on.
    const QJSValue result = engine.evaluate(BackLinksScriptData(page));
    ASSERT_FALSE(result.isError()) << result.toString().toStdString();
    EXPECT_EQ(DataRows(engine, 1).value(2).value(5), count);
    EXPECT_EQ(engine.globalObject().property(QStringLiteral("DataSet")).property(2).property(QStringLiteral("Domain")).toString(),
              domain);
    EXPECT_EQ(engine.globalObject().property(QStringLiteral("JumpList")).toString(),
              QStringLiteral("<option value=\"example.com\">example.com</option><option value=\"&quot;&gt;&lt;img src=x "
                             "onerror=alert(1)&gt;.test\">&quot;&gt;&lt;img src=x onerror=alert(1)&gt;.test</option>"));

    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        GTEST_SKIP() << "chromium is not installed";
    QProcess process;
    process.start(chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                             QStringLiteral("--dump-dom"),
                             QUrl::fromLocalFile(m_run.ReportPath(QStringLiteral("BackLinks-7.htm"))).toString()});
    ASSERT_TRUE(process.waitForFinished(90000));
    const QString dom = QString::fromUtf8(process.readAllStandardOutput());
    // This must hold first: on an empty dump the checks for absent markup would pass without
    // showing anything.
    ASSERT_TRUE(dom.contains(QLatin1String("rw-links")));
    EXPECT_FALSE(dom.contains(QLatin1String("<b>1")));
    EXPECT_TRUE(dom.contains(QLatin1String("&lt;b&gt;1&lt;/b&gt;'")));
    // The hostile domain is an option's text, never an element.
    EXPECT_TRUE(dom.contains(QLatin1String("&gt;.test</option>")));
    // Chromium writes attributes back with quotes, so a real img element would appear in this
    // form, whereas the same characters as text have their angle brackets escaped.
    EXPECT_FALSE(dom.contains(QLatin1String("<img src=\"x\"")));
}

// The page with its graphs, rendered by headless Chromium into a PNG file of
// the build's test artefacts, for a person to look at.
TEST_F(BackLinksReportTest, PageWithItsGraphsRendersInHeadlessChromium)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        GTEST_SKIP() << "chromium is not installed";
    Mission().IncludeGraphs = 1;
    CReports reports;
    ASSERT_TRUE(reports.Init(&m_run.Form));
    ASSERT_TRUE(reports.CreateBackLinksReport());
    const QString folder = QStringLiteral(RANKWRIGHT_BINARY_DIR) + QStringLiteral("/test-artefacts/back_links_report");
    QDir().mkpath(folder);
    for (const QString& name : QDir(m_run.ResultsFolder()).entryList(QDir::Files)) {
        // QFile::copy does not overwrite, so a copy left by an earlier run has to go first. The
        // whole folder is copied because the page needs its graphs beside it.
        QFile::remove(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(QFile::copy(m_run.ReportPath(name), folder + QLatin1Char('/') + name));
    }
    const QString png = folder + QStringLiteral("/BackLinks-7.png");
    // Without this, a picture from an earlier run could satisfy the size check although Chromium
    // wrote none; a missing file has size 0.
    QFile::remove(png);
    QProcess process;
    process.start(chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                             QStringLiteral("--hide-scrollbars"), QStringLiteral("--window-size=1280,1200"),
                             QStringLiteral("--screenshot=") + png,
                             QUrl::fromLocalFile(folder + QStringLiteral("/BackLinks-7.htm")).toString()});
    ASSERT_TRUE(process.waitForFinished(90000));
    EXPECT_GT(QFileInfo(png).size(), 10000) << png.toStdString();
}
