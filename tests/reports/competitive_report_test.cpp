/*
 * Checks the competitive report in its two layouts, one page for each engine or a single page, and
 * the position tables behind them. SetUp builds a fixture run with two competitors under a fixed
 * clock. RunDriver() then writes through CReports, while BuiltWriter() gives a writer whose tables
 * are built but whose file name is still unset, for tests that read cells or use a small template.
 * Mission, rows and searches have to be changed before either call, and a later change needs a new
 * writer. Pages are compared with golden files, or their script arrays are evaluated and compared;
 * the browser checks are skipped when Chromium is not found.
 */
#include "platform/clock.h"
#include "platform/config_store.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "reports/reports.h"
#include "reports/keyword_match_dictionary.h"
#include "reports/ranking_report_texts.h"
#include "reports/reports_competitive_report.h"
#include "reports/reports_keyword_match.h"
#include "reports/reports_keyword_matches.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "tests/support/golden_files.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/report_fixture_run.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJSEngine>
#include <QJSValue>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>

// The Competitive Analysis report written from the fixture run
// (tests/support/report_fixture_run.h): through the report driver and the
// program's writer factory in both layouts, its position tables case by case,
// and hostile domains and keywords that must stay inert.

namespace {

const QString kCompetitiveGolden = QStringLiteral("competitive_report");

// The text of the page's script between "var DataSet" and its first function:
// the data arrays the writer made.
QString CompetitiveScriptData(const QString& page)
{
    const qsizetype start = page.indexOf(QLatin1String("var DataSet"));
    const qsizetype end = page.indexOf(QLatin1String("(function"), start);
    // When a marker is missing the null string leaves the script engine without arrays, and
    // ArrayRows then gives empty lists.
    return start < 0 || end < 0 ? QString() : page.mid(start, end - start);
}

// The rows of a script array as lists of texts.
QList<QStringList> ArrayRows(QJSEngine& engine, const char* name)
{
    QList<QStringList> rows;
    // An array that the script did not define is undefined here; its length converts to 0 and the
    // result is an empty list.
    const QJSValue array = engine.globalObject().property(QLatin1String(name));
    for (quint32 i = 0; i < array.property(QStringLiteral("length")).toUInt(); ++i) {
        const QJSValue item = array.property(i);
        QStringList row;
        // The page has arrays of arrays, such as DataSet, and arrays of plain texts, such as
        // Competitors. A plain item becomes a row of one text, so "rival.com" is compared as
        // {"rival.com"}.
        if (item.isArray()) {
            for (quint32 j = 0; j < item.property(QStringLiteral("length")).toUInt(); ++j)
                row << item.property(j).toString();
        } else {
            row << item.toString();
        }
        rows << row;
    }
    return rows;
}

} // namespace

// Writers from BuiltWriter() hold pointers into m_run's settings and searches, so they must be
// gone before the test object is.
class CompetitiveReportTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        // The base class comes first because the run is built in the folder that Home() names.
        TempHomeTest::SetUp();
        m_clock = std::make_shared<ManualClock>(QDateTime(QDate(2025, 12, 9), QTime(12, 0)));
        // The clock is set before the run is built and before a report is written, so dates taken
        // from Clock are the same in each test run.
        Clock::SetInstance(m_clock);
        m_run.Build(Home());
        m_run.Form.Settings.Theme = 3;
        // As the extraction leaves them, every listing with an address counts as a page found.
        for (const auto& match : m_run.KeywordMatches->Matches(QString(), QString(), false)->Items())
            if (!match->Url().isEmpty())
                match->SetPagesFound(true);
        m_run.Mission().CompetitorDomains = QStringLiteral("www.rival.com, ads.example.net");
        // The driver starts from the form and the writers from the mission, so both get the same
        // list.
        m_run.Form.CompetitorText = m_run.Mission().CompetitorDomains;
        // The engines the product offers, so that the driver keeps the mission's.
        GlobalModule::EngineConfig().Set(QStringLiteral("EngineList@Opal400"),
                                         QStringList{ReportFixtureRun::AlphaEngine, ReportFixtureRun::BetaEngine,
                                                     ReportFixtureRun::GammaEngine}
                                             .join(QLatin1Char(',')));
    }

    void TearDown() override
    {
        // The clock belongs to the whole process and would otherwise stay fixed for the tests that
        // follow.
        Clock::SetInstance(nullptr);
        TempHomeTest::TearDown();
    }

    MissionDataType& Mission() { return m_run.Mission(); }

    // The built-in competitive template without its version line: the
    // single-page layout.
    void UseSinglePageTemplate()
    {
        QString text = ReadText(QStringLiteral(RANKWRIGHT_BUILD_DATA_DIR) + QStringLiteral("/templates/1033/HTML/108.htm"));
        // Drops the text up to and including the first line break. Without a line break indexOf
        // gives -1, the length becomes 0 and the text stays whole.
        text.remove(0, text.indexOf(QLatin1Char('\n')) + 1);
        // The shortened text goes to a file of the test's own, so the built-in template is not
        // changed for other tests.
        m_run.Form.Settings.Templates.insert(7, WriteFile(QStringLiteral("competitive.htm"), text.toUtf8()));
    }

    // The report run up to the Competitive report, through the driver and the
    // program's writers.
    bool RunDriver()
    {
        // Runs the steps in the driver's order: Init, the run data, the engine summary, then the
        // competitive report. The first step that fails ends it with false.
        CReports reports;
        if (!reports.Init(&m_run.Form))
            return false;
        reports.SetRunData(m_run.KeywordMatches, m_run.PreviousResults, m_run.PreviousResults->Count());
        if (!reports.CreateEngineSummaryReport())
            return false;
        const bool done = reports.CreateCompetitiveAnalysisReport();
        // The driver object ends with this function, so its list of failed reports is kept in the
        // fixture for the test to print. After an early return m_failed is still empty.
        m_failed = reports.FailedReports();
        return done;
    }

    // The writer over the fixture's own rows, its tables built.
    std::unique_ptr<CReportsCompetitiveReport> BuiltWriter()
    {
        auto writer = std::make_unique<CReportsCompetitiveReport>();
        writer->SetMissionIndex(0);
        writer->SetReportSettings(&m_run.Form.Settings);
        writer->SetReportResults(m_run.Results);
        writer->SetPreviousResults(m_run.PreviousResults);
        writer->SetReportSearchList(&m_run.Form.Searches);
        writer->SetCommonInfo(m_run.CommonInfo);
        // The tables are made from the rows, searches and settings passed above, so this call has
        // to come last. A test that then changes the mission or adds rows calls BuiltWriter()
        // again.
        writer->BuildCompetitorTables();
        return writer;
    }

    QString CellText(CReportsCompetitiveReport& writer, const QString& engine, const QString& keyword,
                     const QString& domain, int index)
    {
        const auto* cells = writer.Cells(engine, keyword, domain);
        return cells ? writer.CellText((*cells)[index]) : QStringLiteral("<none>");
    }

    std::shared_ptr<ManualClock> m_clock;
    ReportFixtureRun m_run;
    // Filled by RunDriver() once the competitive step has run.
    QStringList m_failed;
};

TEST_F(CompetitiveReportTest, PerEnginePagesThroughTheDriverMatchTheGoldenAndLinkEachOther)
{
    ASSERT_TRUE(RunDriver());
    EXPECT_TRUE(m_failed.isEmpty()) << m_failed.join(QLatin1Char('\n')).toStdString();
    // The file names use the engine names without blanks and slashes: "Alpha Search" gives
    // AlphaSearch and "Beta/Find" gives BetaFind.
    const QString alpha = ReadText(m_run.ReportPath(QStringLiteral("Compet-AlphaSearch-7.htm")));
    const QString beta = ReadText(m_run.ReportPath(QStringLiteral("Compet-BetaFind-7.htm")));
    const QString gamma = ReadText(m_run.ReportPath(QStringLiteral("Compet-Gamma-7.htm")));
    ExpectGolden(alpha, kCompetitiveGolden, QStringLiteral("per_engine_alpha.golden"));
    for (const QString* page : {&alpha, &beta, &gamma}) {
        // A page that was not written reads as empty; the message then lists the files that are
        // there.
        ASSERT_FALSE(page->isEmpty()) << QDir(m_run.ResultsFolder()).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(page->contains(QLatin1String("TemplateReplace")));
        EXPECT_FALSE(page->contains(QLatin1String("<!--Error")));
    }

    // Each page's data covers its own engine; the jump pages name the enabled engines.
    QJSEngine engine;
    ASSERT_FALSE(engine.evaluate(CompetitiveScriptData(beta)).isError());
    // The first column of a DataSet row is the engine, so a row of another engine on this page
    // would show here.
    for (const QStringList& row : ArrayRows(engine, "DataSet"))
        EXPECT_EQ(row.value(0), ReportFixtureRun::BetaEngine);
    // An entry joins file name and engine name with "|", so it is one text and not an array. Gamma
    // has a page but no entry, since it is disabled.
    EXPECT_EQ(ArrayRows(engine, "JumpPages"),
              (QList<QStringList>{{QStringLiteral("Compet-AlphaSearch-7.htm|Alpha Search")},
                                  {QStringLiteral("Compet-BetaFind-7.htm|Beta/Find")}}));
    // The disabled engine's page tells why and has no data.
    EXPECT_TRUE(gamma.contains(QLatin1String("Gamma: Gamma is out of service.")));
    // A new engine is used because the globals of the Beta page would still be defined in the
    // first one.
    QJSEngine gammaEngine;
    ASSERT_FALSE(gammaEngine.evaluate(CompetitiveScriptData(gamma)).isError());
    EXPECT_TRUE(ArrayRows(gammaEngine, "DataSet").isEmpty());
}

TEST_F(CompetitiveReportTest, SinglePageThroughTheDriverMatchesTheGoldenAndCoversEveryEnabledEngine)
{
    // The layout follows from the template, so it has to be in the settings before the driver
    // runs.
    UseSinglePageTemplate();
    ASSERT_TRUE(RunDriver());
    EXPECT_TRUE(m_failed.isEmpty()) << m_failed.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(QFile::exists(m_run.ReportPath(QStringLiteral("Compet-AlphaSearch-7.htm"))));
    const QString page = ReadText(m_run.ReportPath(QStringLiteral("Comp-7.htm")));
    ExpectGolden(page, kCompetitiveGolden, QStringLiteral("single_page.golden"));

    QJSEngine engine;
    ASSERT_FALSE(engine.evaluate(CompetitiveScriptData(page)).isError());
    // Collects the engine names once each, in the order of their first row, so the comparison
    // checks the order of the engines too.
    QStringList engines;
    for (const QStringList& row : ArrayRows(engine, "DataSet"))
        if (!engines.contains(row.value(0)))
            engines << row.value(0);
    EXPECT_EQ(engines, (QStringList{ReportFixtureRun::AlphaEngine, ReportFixtureRun::BetaEngine}));
    EXPECT_EQ(ArrayRows(engine, "Competitors"),
              (QList<QStringList>{{QStringLiteral("rival.com")}, {QStringLiteral("ads.example.net")}}));
}

TEST_F(CompetitiveReportTest, ListingsBelongToTheFirstDomainThatIsTheirHostOrAParentOfIt)
{
    const struct {
        const char* domains;
        const char* competitors;
        const char* url;
        const char* expected;
    } cases[] = {
        {"example.com", "", "www.shop.example.com/page", "example.com"},
        {"example.com", "", "http://shop.example.com/page", "example.com"},
        {"example.com", "", "HTTPS://WWW.EXAMPLE.COM/", "example.com"},
        {"example.com", "", "www.notexample.com/page", ""},
        {"example.com", "", "http://example.com.evil.test/", ""},
        {"example.com", "shop.example.com", "http://shop.example.com/a", "example.com"},
        {"shop.example.com", "example.com", "http://shop.example.com/a", "shop.example.com"},
        {"example.com/shop", "", "http://www.example.com/shop/a", "example.com/shop"},
        {"example.com/shop", "", "http://www.example.com/other", ""},
        {"www.example.com", "rival.com", "http://rival.com/x", "rival.com"},
        {"www.example.com", "rival.com", "http://www.example.com/", "example.com"},
        {"example.com", "", "No pages found.", ""},
    };
    // The domains are taken from the mission when the tables are built, so each case needs a new
    // writer. An empty expected text means that the listing belongs to none of them.
    for (const auto& c : cases) {
        Mission().DomainName = QString::fromLatin1(c.domains);
        Mission().CompetitorDomains = QString::fromLatin1(c.competitors);
        const auto writer = BuiltWriter();
        CReportsResult row;
        row.SetUrl(QString::fromLatin1(c.url));
        EXPECT_EQ(writer->GetDomainFromResult(row), QString::fromLatin1(c.expected)) << c.domains << " " << c.url;
    }
    // Typed twice (with and without "www.") is one domain.
    Mission().DomainName = QStringLiteral("www.example.com,example.com");
    EXPECT_EQ(BuiltWriter()->Domains(), QStringList{QStringLiteral("example.com")});
}

TEST_F(CompetitiveReportTest, PositionTablesKeepTheBestOfEachDayAndShowFailuresLast)
{
    const QString alpha = ReportFixtureRun::AlphaEngine;
    const QString beta = ReportFixtureRun::BetaEngine;
    const QString blue = ReportFixtureRun::Keywords.at(0);
    const QString repair = ReportFixtureRun::Keywords.at(1);
    const QString cheap = ReportFixtureRun::Keywords.at(3);
    Mission().CompetitorDomains = QStringLiteral("rival.com");
    // Adds one listing. p0 is its position counted with sponsored listings and p1 without them, 0
    // meaning not found; scanned is the number that "Not in first 30." shows.
    const auto add = [](CReportsResults& rows, const QString& engine, const QString& keyword, const char* url,
                        qint16 p0, qint16 p1, bool sponsored, qint16 scanned = 30) {
        const auto row = rows.Add();
        row->SetEngine(engine);
        row->SetKeyword(keyword);
        row->SetUrl(QString::fromLatin1(url));
        row->SetPosition(0, p0);
        row->SetPosition(1, p1);
        row->SetIsSponsoredListing(sponsored);
        row->SetMatchesScanned(scanned);
    };
    // Rival: 5 then 3 keeps 3; an NM before a number gives way.
    add(*m_run.Results, alpha, blue, "http://www.rival.com/a", 5, 4, false);
    add(*m_run.Results, alpha, blue, "http://www.rival.com/b", 3, 3, false);
    add(*m_run.Results, alpha, repair, "http://rival.com/c", -1, 0, false);
    add(*m_run.Results, alpha, repair, "http://rival.com/d", 9, 9, false);
    // Equal positions keep the first; a row of an engine with no search is passed over.
    add(*m_run.PreviousResults, alpha, blue, "http://shop.rival.com/", 6, 6, false);
    add(*m_run.PreviousResults, alpha, blue, "http://rival.com/other", 6, 5, false);
    // Position 0 with 20 listings scanned gives "Not in first 20." for the previous day, although
    // the current rows were scanned to 30.
    add(*m_run.PreviousResults, alpha, repair, "http://rival.com/", 0, 0, false, 20);
    add(*m_run.Results, QStringLiteral("Unknown Engine"), blue, "http://rival.com/", 1, 1, false);
    // A former name of Beta carries the previous day's row.
    Mission().OldEngineName = {QString(), QStringLiteral("Beta Old"), QString()};
    // The former names stand in the same order as the mission's engines, so the second one is
    // Beta's. The row writes it in small letters and is still found.
    add(*m_run.PreviousResults, QStringLiteral("beta old"), blue, "http://rival.com/", 2, 2, false);
    // Beta's "cheap widgets" failed: its error link replaces every current position.
    Mission().PickedEnginesDetailError = {
        QString(), QStringLiteral("Detail-BetaFind-7.htm#URLERRORBetaFindcheap widgets|"), QString()};
    // This listing has a real position 2, so the cases can show that the error text takes its
    // place in cell 0 while cell 2 still gives 2.
    add(*m_run.Results, beta, cheap, "http://rival.com/", 2, 2, false);

    auto writer = BuiltWriter();
    const QString ex = QStringLiteral("example.com");
    const QString rv = QStringLiteral("rival.com");
    // For rival.com and the first keyword the current rows have 5 and 3 with sponsored listings, 4
    // and 3 without, so cells 0 and 2 both give 3. The previous rows have 6 and 6, then 6 and 5,
    // so cell 1 gives 6 and cell 3 gives 5. Each column finds its best on its own, even from
    // different rows.
    const struct {
        QString engine;
        QString keyword;
        QString domain;
        int cell;
        const char* expected;
    } cases[] = {
        {alpha, blue, ex, 0, "3"},
        {alpha, blue, ex, 1, "5"},
        {alpha, blue, ex, 2, "2"},
        {alpha, blue, rv, 0, "3"},
        {alpha, blue, rv, 2, "3"},
        {alpha, blue, rv, 1, "6"},
        {alpha, blue, rv, 3, "5"},
        {alpha, repair, rv, 0, "9"},
        {alpha, repair, rv, 2, "9"},
        {alpha, repair, rv, 1, "Not in first 20."},
        {alpha, QStringLiteral("cheap widgets"), ex, 0, "Not in first 30."},
        {alpha, QStringLiteral("cheap widgets"), ex, 1, "7"},
        {alpha, ReportFixtureRun::SpecialKeyword, ex, 1, "NA"},
        {beta, blue, rv, 1, "2"},
        {beta, blue, ex, 0, "1"},
        {beta, blue, ex, 2, "3"},
        {beta, cheap, rv, 0, "ERROR Occurred-Click here."},
        {beta, cheap, ex, 0, "ERROR Occurred-Click here."},
        {beta, cheap, rv, 2, "2"},
        {ReportFixtureRun::GammaEngine, blue, ex, 0, "<none>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CellText(*writer, c.engine, c.keyword, c.domain, c.cell), QString::fromLatin1(c.expected))
            << c.engine.toStdString() << " / " << c.keyword.toStdString() << " / " << c.domain.toStdString() << " cell "
            << c.cell;
    const auto* failed = writer->Cells(beta, cheap, rv);
    // Cells() gives a null pointer when there are no cells, so this has to stop the test before
    // the next line reads through it.
    ASSERT_TRUE(failed);
    // The part of the error entry before the "|" becomes the link address, and the keyword's blank
    // stays in it.
    EXPECT_EQ(writer->CellHtml((*failed)[0]).toStdString(),
              "<A HREF=\"Detail-BetaFind-7.htm#URLERRORBetaFindcheap widgets\">ERROR Occurred-Click here.</A>");

    // Without sponsored rankings: the sponsored row shows its position without
    // them, and sponsored rows of the previous day are left out.
    Mission().IncludeSponsoredOption = 2;
    // As a sponsored listing in position 1 this row would beat Beta's previous 2; the expected 2
    // below shows that it was left out.
    add(*m_run.PreviousResults, beta, blue, "http://rival.com/ad", 1, 0, true);
    // The option is applied while the tables are built, so the old writer cannot be used for it.
    writer = BuiltWriter();
    EXPECT_EQ(CellText(*writer, beta, blue, ex, 0), QStringLiteral("3"));
    EXPECT_EQ(CellText(*writer, beta, blue, rv, 1), QStringLiteral("2"));
}

TEST_F(CompetitiveReportTest, AKeywordSearchedTwiceOrInTwoCasesKeepsTheReport)
{
    const QString blue = ReportFixtureRun::Keywords.at(0);
    // The same engine and keyword as an existing search, added under another key: it must not give
    // the keyword a second line.
    auto again = std::make_shared<EngineClass>();
    again->SetEngineName(ReportFixtureRun::AlphaEngine);
    again->SetKeyword(blue);
    m_run.Form.Searches.Add(again, QStringLiteral("again"));
    // Differs from the first keyword in its capitals alone. The expected text lists it as a
    // keyword of its own, number 5 of Alpha Search.
    auto upper = std::make_shared<EngineClass>();
    upper->SetEngineName(ReportFixtureRun::AlphaEngine);
    upper->SetKeyword(QStringLiteral("Blue Widgets"));
    m_run.Form.Searches.Add(upper, QStringLiteral("upper"));

    // Numbers the keywords inside each engine, so a keyword listed twice or dropped would show in
    // the numbers as well as in the names.
    const QString tpl = WriteFile(
        QStringLiteral("kw.htm"),
        "<!--TemplateBeginRepeat name=\"Engines\"--><!--TemplateReplace name=\"EngineName\"-->:"
        "<!--TemplateBeginRepeat name=\"Keywords\"-->[<!--TemplateReplace name=\"ItemValue\"--> <!--TemplateReplace "
        "name=\"Keyword\"-->]<!--TemplateEndRepeat-->;<!--TemplateEndRepeat-->");
    m_run.Form.Settings.Templates.insert(7, tpl);
    auto writer = BuiltWriter();
    writer->SetFileName(PathIn(QStringLiteral("out.htm")));
    ASSERT_TRUE(writer->Create());
    // ItemValue starts again at 1 for Beta/Find, and the disabled engine is not listed. Keywords
    // come out with HTML escapes, while the backslash stays as it is.
    EXPECT_EQ(ReadText(PathIn(QStringLiteral("out.htm"))),
              QStringLiteral("Alpha Search:[1 blue widgets][2 Widget Repair][3 o&#39;neil &quot;quoted&quot; "
                             "back\\slash &lt;/script&gt;][4 cheap widgets][5 Blue Widgets];"
                             "Beta/Find:[1 blue widgets][2 Widget Repair][3 o&#39;neil &quot;quoted&quot; "
                             "back\\slash &lt;/script&gt;][4 cheap widgets];"));
}

TEST_F(CompetitiveReportTest, TagsBlocksAndExistsOfTheReport)
{
    // Writes one small template and returns the page. The same two files are used again on each
    // call, so the text is read before the next call replaces it.
    const auto render = [&](const QString& text) {
        const QString tpl = WriteFile(QStringLiteral("t.htm"), text.toUtf8());
        m_run.Form.Settings.Templates.insert(7, tpl);
        auto writer = BuiltWriter();
        writer->SetFileName(PathIn(QStringLiteral("t-out.htm")));
        EXPECT_TRUE(writer->Create());
        return ReadText(PathIn(QStringLiteral("t-out.htm")));
    };
    const auto tag = [](const char* name) { return QStringLiteral("<!--TemplateReplace name=\"%1\"-->").arg(QLatin1String(name)); };
    const auto exists = [](const char* name, const char* value) {
        return QStringLiteral("<!--TemplateBeginExists condition=\"%1\" exists=\"%2\"-->Y<!--TemplateEndExists-->")
            .arg(QLatin1String(name), QLatin1String(value));
    };
    const struct {
        QString tpl;
        const char* expected;
    } cases[] = {
        {tag("ReportName"), "Competitive Analysis Report"},
        {tag("HeaderColSpanCount"), "9"}, // two domains, extra sponsored column
        {exists("CompetitorDomains", "True"), "Y"},
        {exists("DataSet", "True"), ""},
        {exists("NoSuchTag", "False"), "Y"},
        {tag("Keyword"), "<!--Error: Invalid procedure call or argument: the row has no field EngineName (5)-->"
                         "<!--TemplateReplace name=\"Keyword\"-->"},
        {QStringLiteral("<!--TemplateBeginRepeat name=\"Domains\"-->") + tag("DomainName") +
             QStringLiteral("<!--TemplateEndRepeat-->"),
         "<A HREF=\"http://example.com\"><B>example.com</B></A><A HREF=\"http://www.rival.com\"><B>www.rival.com</B></A>"
         "<A HREF=\"http://ads.example.net\"><B>ads.example.net</B></A>"},
        {QStringLiteral("<!--TemplateBeginRepeat name=\"EngineJumpList\"-->") + tag("EngineBookmark") +
             QStringLiteral(",<!--TemplateEndRepeat-->"),
         "#KEYAlphaSearch,#KEYBetaFind,#KEYGamma,"},
        {QStringLiteral("<!--TemplateBeginRepeat name=\"DisabledEngines\"-->") + tag("ItemValue") + tag("DisabledMessage") +
             QStringLiteral("<!--TemplateEndRepeat-->"),
         "1Gamma is out of service."},
        {QStringLiteral("<!--TemplateBeginRepeat name=\"Engines\"--><!--TemplateBeginRepeat name=\"Keywords\"-->"
                        "<!--TemplateReplaceAlternate name=\"ItemValue\" oddvalue=\"o\" evenvalue=\"e\"-->"
                        "<!--TemplateEndRepeat--><!--TemplateEndRepeat-->"),
         "oeoeoeoe"},
        {QStringLiteral("<!--TemplateBeginRepeat name=\"Nothing\"-->x<!--TemplateEndRepeat-->"),
         "<!--TemplateBeginRepeat name=\"Nothing\"-->x<!--TemplateEndRepeat-->"},
    };
    Mission().CompetitorDomains = QStringLiteral("www.rival.com,ads.example.net");
    Mission().IncludeSponsoredOption = 0;
    for (const auto& c : cases) {
        // The column count depends on the number of domains, so this case runs with one competitor
        // and the others with two.
        if (c.tpl == tag("HeaderColSpanCount"))
            Mission().CompetitorDomains = QStringLiteral("rival.com");
        else
            Mission().CompetitorDomains = QStringLiteral("www.rival.com,ads.example.net");
        EXPECT_EQ(render(c.tpl).toStdString(), std::string(c.expected)) << c.tpl.toStdString();
    }
    // One domain alone is marked, and has no competitors.
    Mission().CompetitorDomains.clear();
    EXPECT_EQ(render(exists("CompetitorDomains", "False")), QStringLiteral("Y"));
    // Both expected counts fit four columns for a domain and one more: 1 x 4 + 1 = 5 here, 2 x 4 +
    // 1 = 9 in the cases above.
    EXPECT_EQ(render(tag("HeaderColSpanCount")), QStringLiteral("5"));
}

TEST_F(CompetitiveReportTest, HostileDomainsAndKeywordsStayInert)
{
    // Neither domain holds a comma, since the competitor list is split at commas and the name
    // would fall apart. This one tries to end a script string and the script element, the next one
    // an attribute and its tag.
    const QString scriptDomain = QStringLiteral("'</script><script>alert(1)</script>.test");
    const QString imgDomain = QStringLiteral("\"><img src=x onerror=alert(2)>.test");
    // U+2028 is a line separator, which older JavaScript engines do not accept inside a string
    // literal; it has to be written as an escape.
    const QString keyword = QStringLiteral("it's \"q\" back\\slash \u2028 line");
    Mission().CompetitorDomains = scriptDomain + QLatin1Char(',') + imgDomain;
    auto search = std::make_shared<EngineClass>();
    search->SetEngineName(ReportFixtureRun::AlphaEngine);
    search->SetKeyword(keyword);
    m_run.Form.Searches.Add(search, QStringLiteral("hostile"));
    const auto row = m_run.Results->Add();
    row->SetEngine(ReportFixtureRun::AlphaEngine);
    row->SetKeyword(keyword);
    // The host of this address is the second hostile domain, so the row is counted for it and puts
    // the text into the page's data.
    row->SetUrl(QStringLiteral("http://www.\"><img src=x onerror=alert(2)>.test/"));
    row->SetPosition(0, 4);
    row->SetPosition(1, 4);
    // The previous run's history holds a javascript: address naming a
    // competitor, and a failed search links a javascript: address.
    const auto old = m_run.PreviousResults->Add();
    old->SetEngine(ReportFixtureRun::AlphaEngine);
    old->SetKeyword(keyword);
    old->SetUrl(QStringLiteral("javascript:alert(3)//www.\"><img src=x onerror=alert(2)>.test/"));
    old->SetPosition(0, 6);
    old->SetPosition(1, 6);
    // Entry 0 belongs to the first engine; the list is brought to the number of engines so that
    // the entry exists.
    Mission().PickedEnginesDetailError.resize(Mission().PickedEngines.size());
    Mission().PickedEnginesDetailError[0] = QStringLiteral("javascript:alert(4)//#URLERROR") +
                                            RankingReportTexts::EngineKey(ReportFixtureRun::AlphaEngine) +
                                            QStringLiteral("blue widgets|");

    auto writer = BuiltWriter();
    writer->SetFileName(m_run.ReportPath(QStringLiteral("Hostile.htm")));
    ASSERT_TRUE(writer->Create());
    const QString page = ReadText(m_run.ReportPath(QStringLiteral("Hostile.htm")));
    // The page's own script element is the one counted; a second would come from the hostile
    // domain.
    EXPECT_EQ(page.count(QLatin1String("<script")), 1);
    EXPECT_FALSE(page.contains(QLatin1String("<img")));
    EXPECT_FALSE(CompetitiveScriptData(page).contains(QChar(0x2028)));
    // Covers both sources, the previous run's address and the error link. Case is ignored because
    // browsers ignore it in a scheme too.
    EXPECT_FALSE(page.contains(QLatin1String("javascript:"), Qt::CaseInsensitive));

    QJSEngine engine;
    const QJSValue result = engine.evaluate(CompetitiveScriptData(page));
    ASSERT_FALSE(result.isError()) << result.toString().toStdString();
    // The evaluated texts equal the typed ones, so the escaping changes how they are written but
    // not their value.
    EXPECT_EQ(ArrayRows(engine, "Competitors"), (QList<QStringList>{{scriptDomain}, {imgDomain}}));
    bool seen = false;
    for (const QStringList& r : ArrayRows(engine, "DataSet")) {
        if (r.value(1) == keyword && r.value(2) == imgDomain) {
            EXPECT_EQ(r.value(3), QStringLiteral("4"));
            seen = true;
        }
    }
    // Without this the test would pass if the hostile row were missing, since the loop would then
    // compare nothing.
    EXPECT_TRUE(seen);

    // In a browser the hostile texts are text only.
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        GTEST_SKIP() << "chromium is not installed";
    QProcess process;
    process.start(chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                             QStringLiteral("--dump-dom"),
                             QUrl::fromLocalFile(m_run.ReportPath(QStringLiteral("Hostile.htm"))).toString()});
    ASSERT_TRUE(process.waitForFinished(90000));
    const QString dom = QString::fromUtf8(process.readAllStandardOutput());
    // Makes sure that the page's script has filled the tables; on an empty dump the checks for
    // absent text would mean nothing.
    ASSERT_TRUE(dom.contains(QLatin1String("rw-best"))) << dom.toStdString();
    EXPECT_FALSE(dom.contains(QLatin1String("<img")));
    EXPECT_EQ(dom.count(QLatin1String("<script")), 1);
    EXPECT_TRUE(dom.contains(QLatin1String("&lt;img src=x onerror=alert(2)&gt;.test</td>")));
    // The page's script ran: it listed the engines' pages and the domains' best
    // positions (the history's record counts by its position; its address is
    // never written).
    EXPECT_TRUE(dom.contains(QLatin1String("<option value=\"Compet-BetaFind-7.htm\">Beta/Find</option>")));
    EXPECT_TRUE(dom.contains(QLatin1String("onerror=alert(2)&gt;.test</td><td class=\"num\">1</td><td class=\"num\">4</td><td class=\"num\">1</td>")));
    EXPECT_FALSE(dom.contains(QLatin1String("javascript:"), Qt::CaseInsensitive));
    // The javascript: address is replaced by "#", so the failed search keeps its message as a link
    // that leads nowhere.
    EXPECT_TRUE(dom.contains(QLatin1String("<a href=\"#\">ERROR Occurred-Click here.</a>")));
}

// The per-engine pages of the Standard theme, rendered by headless Chromium
// into PNG files of the build's test artefacts, for a person to look at.
TEST_F(CompetitiveReportTest, PagesRenderInHeadlessChromium)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        GTEST_SKIP() << "chromium is not installed";
    ASSERT_TRUE(RunDriver());
    const QString folder = QStringLiteral(RANKWRIGHT_BINARY_DIR) + QStringLiteral("/test-artefacts/competitive_report");
    QDir().mkpath(folder);
    // The pages link each other by bare file names, so the whole result folder is copied. A copy
    // of an earlier run is removed first because QFile::copy does not overwrite.
    for (const QString& name : QDir(m_run.ResultsFolder()).entryList(QDir::Files)) {
        QFile::remove(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(QFile::copy(m_run.ReportPath(name), folder + QLatin1Char('/') + name));
    }
    const QString png = folder + QStringLiteral("/Compet-AlphaSearch-7.png");
    // A picture left by an earlier run would otherwise pass the size check below even if Chromium
    // wrote nothing.
    QFile::remove(png);
    QProcess process;
    process.start(chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                             QStringLiteral("--hide-scrollbars"), QStringLiteral("--window-size=1280,1800"),
                             QStringLiteral("--screenshot=") + png,
                             QUrl::fromLocalFile(folder + QStringLiteral("/Compet-AlphaSearch-7.htm")).toString()});
    // The limit is 90 seconds because a browser start can take longer than waitForFinished's usual
    // 30; running over it ends the test as failed.
    ASSERT_TRUE(process.waitForFinished(90000));
    EXPECT_GT(QFileInfo(png).size(), 10000) << png.toStdString();
}
