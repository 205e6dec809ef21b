#include "platform/clock.h"
#include "platform/config_store.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "reports/reports.h"
#include "reports/reports_data_file.h"
#include "reports/reports_results.h"
#include "reports/report_resources.h"
#include "reports/reports_template_mgr.h"
#include "reports/reports_trend_report.h"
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
#include <QJSValue>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <gtest/gtest.h>

// The Trend report written from the fixture run and its three-month history
// (tests/support/report_fixture_run.h): through the report driver and the
// program's writer factory in both layouts, its graphs, and hostile texts
// that must stay inert.

namespace {

const QString kTrendGolden = QStringLiteral("trend_report");

// The page's script data: from "var Jump1" to its first function.
QString TrendScriptData(const QString& page)
{
    const qsizetype start = page.indexOf(QLatin1String("var Jump1"));
    const qsizetype end = page.indexOf(QLatin1String("(function"), start);
    return start < 0 || end < 0 ? QString() : page.mid(start, end - start);
}

QStringList StringArray(const QJSValue& array)
{
    QStringList items;
    for (quint32 i = 0; i < array.property(QStringLiteral("length")).toUInt(); ++i)
        items << array.property(i).toString();
    return items;
}

// The dates of one table of the page: the "Date" cells after the keyword's
// heading up to the next heading, with their positions ("date=position").
QStringList DayCells(const QString& page, const QString& keywordHtml)
{
    QStringList cells;
    qsizetype at = page.indexOf(QStringLiteral("<span class=\"kw\">") + keywordHtml + QStringLiteral("</span></h3>"));
    if (at < 0)
        return cells;
    const qsizetype end = page.indexOf(QLatin1String("<h3 "), at + 1);
    const QString dateOpen = QStringLiteral("<td class=\"rw-nowrap\">");
    const QString rankOpen = QStringLiteral("<td class=\"num rw-rank\">");
    while ((at = page.indexOf(dateOpen, at)) >= 0 && (end < 0 || at < end)) {
        at += dateOpen.size();
        const QString date = page.mid(at, page.indexOf(QLatin1String("</td>"), at) - at);
        const qsizetype rank = page.indexOf(rankOpen, at) + rankOpen.size();
        cells << date + QLatin1Char('=') + page.mid(rank, page.indexOf(QLatin1String("</td>"), rank) - rank);
    }
    return cells;
}

} // namespace

class TrendReportTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_clock = std::make_shared<ManualClock>(QDateTime(QDate(2025, 12, 9), QTime(12, 0)));
        Clock::SetInstance(m_clock);
        m_run.Build(Home());
        m_run.Form.Settings.Theme = 3;
        // The engines the product offers, so that the driver keeps the mission's.
        GlobalModule::EngineConfig().Set(QStringLiteral("EngineList@Opal400"),
                                         QStringList{ReportFixtureRun::AlphaEngine, ReportFixtureRun::BetaEngine,
                                                     ReportFixtureRun::GammaEngine}
                                             .join(QLatin1Char(',')));
        QDir().mkpath(m_run.ResultsFolder());
    }

    void TearDown() override
    {
        CReportsTrendReport::ReleaseSharedHistory();
        Clock::SetInstance(nullptr);
        TempHomeTest::TearDown();
    }

    MissionDataType& Mission() { return m_run.Mission(); }

    // The driver picks the layout by the competitive template's first line:
    // with the version line a page per engine, without it one page.
    void UseLayout(bool perEngine)
    {
        const QByteArray text = perEngine ? QByteArray("<!-- ReportVersion=\"4\" -->\r\n<p>competitive</p>\r\n")
                                          : QByteArray("<p>competitive</p>\r\n");
        m_run.Form.Settings.Templates.insert(7, WriteFile(QStringLiteral("competitive.htm"), text));
    }

    // The report run up to the Trend report, through the driver and the
    // program's writers (the Engine Summary report first, as in a run).
    bool RunDriver()
    {
        CReports reports;
        if (!reports.Init(&m_run.Form))
            return false;
        reports.SetRunData(m_run.KeywordMatches, m_run.PreviousResults, m_run.PreviousResults->Count());
        // The Engine Summary report makes this run's rows.
        if (!reports.CreateEngineSummaryReport())
            return false;
        const bool done = reports.CreateTrendReport();
        m_failed = reports.FailedReports();
        return done;
    }

    // One writer over the fixture's rows, with the given template for report 8.
    std::unique_ptr<CReportsTrendReport> Writer(const QString& fileName, qint32 version = 4, qint32 engineIndex = 0)
    {
        auto writer = std::make_unique<CReportsTrendReport>();
        writer->SetFileName(m_run.ReportPath(fileName));
        writer->SetMissionIndex(0);
        writer->SetReportSettings(&m_run.Form.Settings);
        writer->SetReportVersion(version);
        writer->SetEngineIndex(engineIndex);
        writer->SetReportResults(m_run.Results);
        writer->SetHistoryFile(m_historyPath);
        writer->SetCommonInfo(m_run.CommonInfo);
        return writer;
    }

    std::shared_ptr<ManualClock> m_clock;
    ReportFixtureRun m_run;
    QStringList m_failed;
    QString m_historyPath;
};

TEST_F(TrendReportTest, PerEnginePagesThroughTheDriverMatchTheGoldenAndShareOneReading)
{
    m_historyPath = m_run.WriteThreeMonthHistory();
    ASSERT_FALSE(m_historyPath.isEmpty());
    Mission().IncludeGraphs = 1;
    UseLayout(true);
    const qint64 readsBefore = CReportsTrendReport::HistoryReadCount();
    ASSERT_TRUE(RunDriver());
    EXPECT_TRUE(m_failed.isEmpty()) << m_failed.join(QLatin1Char('\n')).toStdString();
    // One reading of the history serves the three pages.
    EXPECT_EQ(CReportsTrendReport::HistoryReadCount() - readsBefore, 1);

    const QString alpha = ReadText(m_run.ReportPath(QStringLiteral("Trend-AlphaSearch-7.htm")));
    const QString beta = ReadText(m_run.ReportPath(QStringLiteral("Trend-BetaFind-7.htm")));
    const QString gamma = ReadText(m_run.ReportPath(QStringLiteral("Trend-Gamma-7.htm")));
    for (const QString* page : {&alpha, &beta, &gamma}) {
        ASSERT_FALSE(page->isEmpty()) << QDir(m_run.ResultsFolder()).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(page->contains(QLatin1String("TemplateReplace")));
        EXPECT_FALSE(page->contains(QLatin1String("<!--Error")));
    }
    ExpectGolden(alpha, kTrendGolden, QStringLiteral("per_engine_alpha.golden"));
    ExpectGolden(beta, kTrendGolden, QStringLiteral("per_engine_beta.golden"));

    // The first record of a day wins (Nov 4 shows 4, not the later run's 8),
    // months and days run in order, and a rival's listing never shows.
    EXPECT_EQ(DayCells(alpha, QStringLiteral("blue widgets")),
              (QStringList{QStringLiteral("October 7, 2025=6"), QStringLiteral("October 21, 2025=5"),
                           QStringLiteral("November 4, 2025=4"), QStringLiteral("December 8, 2025=5"),
                           QStringLiteral("December 9, 2025=3")}));
    // History under the engine's former name joins its page; the sponsored
    // listing, first that day, counts.
    EXPECT_EQ(DayCells(beta, QStringLiteral("blue widgets")),
              (QStringList{QStringLiteral("October 7, 2025=9"), QStringLiteral("December 9, 2025=1")}));
    // The failed search links its error page; the disabled engine's page says why.
    EXPECT_TRUE(beta.contains(QLatin1String("<A HREF=\"http://www.example.com/failed?q=cheap widgets\">ERROR Occurred-Click here.</A>")));
    EXPECT_TRUE(gamma.contains(QLatin1String("Gamma is out of service.")));

    // Jump pages list the enabled engines without gaps; the keyword lists
    // hold the page's own engine.
    QJSEngine engine;
    ASSERT_FALSE(engine.evaluate(TrendScriptData(beta)).isError());
    EXPECT_EQ(StringArray(engine.globalObject().property(QStringLiteral("JumpPages"))),
              (QStringList{QStringLiteral("Trend-AlphaSearch-7.htm|Alpha Search"),
                           QStringLiteral("Trend-BetaFind-7.htm|Beta/Find")}));
    EXPECT_EQ(StringArray(engine.globalObject().property(QStringLiteral("Jump1"))),
              QStringList{ReportFixtureRun::BetaEngine});

    // One graph per engine and keyword, named alike in the page and the folder.
    const QString graph = QStringLiteral("Trend-Beta_Find-blue widgets.png");
    EXPECT_TRUE(beta.contains(QStringLiteral("src=\"") + QString::fromLatin1(QUrl::toPercentEncoding(graph, "-._~"))));
    const QImage image(m_run.ReportPath(graph));
    EXPECT_EQ(image.size(), QSize(560, 230));
    for (const QString& name : {QStringLiteral("Trend-Alpha Search-blue widgets.png"),
                                QStringLiteral("Trend-Alpha Search-Widget Repair.png"),
                                QStringLiteral("Trend-Beta_Find-cheap widgets.png")})
        EXPECT_TRUE(QFileInfo::exists(m_run.ReportPath(name))) << name.toStdString();
}

TEST_F(TrendReportTest, SinglePageThroughTheDriverMatchesTheGoldenAndCoversEveryEngine)
{
    m_historyPath = m_run.WriteThreeMonthHistory();
    UseLayout(false);
    ASSERT_TRUE(RunDriver());
    EXPECT_TRUE(m_failed.isEmpty()) << m_failed.join(QLatin1Char('\n')).toStdString();
    const QString page = ReadText(m_run.ReportPath(QStringLiteral("Trend-7.htm")));
    ASSERT_FALSE(page.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_run.ReportPath(QStringLiteral("Trend-AlphaSearch-7.htm"))));
    ExpectGolden(page, kTrendGolden, QStringLiteral("single_page.golden"));
    QJSEngine engine;
    ASSERT_FALSE(engine.evaluate(TrendScriptData(page)).isError());
    EXPECT_EQ(StringArray(engine.globalObject().property(QStringLiteral("Jump1"))),
              (QStringList{ReportFixtureRun::AlphaEngine, ReportFixtureRun::BetaEngine}));
    // Graphs off: no picture is drawn.
    EXPECT_TRUE(QDir(m_run.ResultsFolder()).entryList({QStringLiteral("*.png")}, QDir::Files).isEmpty());
}

TEST_F(TrendReportTest, HostileTextsStayInertAndReadBackExactly)
{
    const QString keyword = QStringLiteral("it's \"so\" back\\slash") + QChar(0x2028) + QStringLiteral("</script><b>x");
    m_historyPath = m_run.WriteThreeMonthHistory(keyword);
    ASSERT_TRUE(Writer(QStringLiteral("Trend-AlphaSearch-7.htm"))->Create());
    const QString page = ReadText(m_run.ReportPath(QStringLiteral("Trend-AlphaSearch-7.htm")));
    ASSERT_FALSE(page.isEmpty());

    // The script arrays give the keyword back exactly, and none of it closes the script.
    QJSEngine engine;
    const QString script = TrendScriptData(page);
    EXPECT_FALSE(script.contains(QLatin1String("</script>")));
    EXPECT_FALSE(script.contains(QChar(0x2028)));
    ASSERT_FALSE(engine.evaluate(script).isError());
    const QStringList keywords =
        StringArray(engine.globalObject().property(QStringLiteral("Jump2")).property(ReportFixtureRun::AlphaEngine));
    EXPECT_TRUE(keywords.contains(keyword)) << keywords.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(keywords.contains(ReportFixtureRun::SpecialKeyword));

    // In the page the keyword is text; the javascript: address is no link.
    EXPECT_FALSE(page.contains(QLatin1String("<b>x")));
    EXPECT_TRUE(page.contains(QLatin1String("&lt;/script&gt;&lt;b&gt;x")));
    EXPECT_FALSE(page.contains(QLatin1String("HREF=\"javascript:"), Qt::CaseInsensitive));
    EXPECT_FALSE(page.contains(QLatin1String("href=\"javascript:"), Qt::CaseInsensitive));
}

TEST_F(TrendReportTest, ADayRenderedTwiceAddsOnePoint)
{
    m_historyPath = m_run.WriteThreeMonthHistory();
    Mission().IncludeGraphs = 1;
    // The days block twice within one month.
    const QByteArray tmpl =
        "<!--TemplateBeginRepeat name=\"Engines\"--><!--TemplateBeginRepeat name=\"Keywords\"-->"
        "<!--TemplateBeginRepeat name=\"Months\"-->"
        "<!--TemplateBeginRepeat name=\"Days\"-->[<!--TemplateReplace name=\"Day\"-->]<!--TemplateEndRepeat-->"
        "<!--TemplateBeginRepeat name=\"Days\"-->(<!--TemplateReplace name=\"Day\"-->)<!--TemplateEndRepeat-->"
        "<!--TemplateEndRepeat--><!--TemplateEndRepeat--><!--TemplateEndRepeat-->";
    m_run.Form.Settings.Templates.insert(8, WriteFile(QStringLiteral("trend.htm"), tmpl));
    auto writer = Writer(QStringLiteral("Trend-AlphaSearch-7.htm"));
    ASSERT_TRUE(writer->Create());
    const QString page = ReadText(m_run.ReportPath(QStringLiteral("Trend-AlphaSearch-7.htm")));
    EXPECT_FALSE(page.contains(QLatin1String("<!--Error"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QLatin1String("[8][9](8)(9)")));
    // Alpha: blue widgets 5 days, Widget Repair 3, the special keyword 1.
    EXPECT_EQ(writer->GraphPointCount(), 9);
    EXPECT_TRUE(writer->FailedGraphs().isEmpty());
}

TEST_F(TrendReportTest, AFailedChartIsRecordedItsOldFileRemovedAndTheOthersMade)
{
    m_historyPath = m_run.WriteThreeMonthHistory();
    Mission().IncludeGraphs = 1;
    // An earlier run's graph that cannot be replaced: a link into a folder
    // that is gone.
    const QString broken = m_run.ReportPath(QStringLiteral("Trend-Alpha Search-Widget Repair.png"));
    ASSERT_TRUE(QFile::link(Home() + QStringLiteral("/gone/old.png"), broken));
    auto writer = Writer(QStringLiteral("Trend-AlphaSearch-7.htm"));
    ASSERT_TRUE(writer->Create());
    EXPECT_EQ(writer->FailedGraphs(), QStringList{QStringLiteral("Trend-Alpha Search-Widget Repair.png")});
    EXPECT_FALSE(QFileInfo(broken).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(broken));
    EXPECT_TRUE(QFileInfo::exists(m_run.ReportPath(QStringLiteral("Trend-Alpha Search-blue widgets.png"))));
}

TEST(TrendGraphNameTest, NamesAreEncodedAndHashedWhenLongOrShared)
{
    const QString longKeyword = QString(240, QLatin1Char('k'));
    const QList<QPair<QString, QString>> pairs = {
        {QStringLiteral("A/B"), QStringLiteral("what?")},
        {QStringLiteral("A:B"), QStringLiteral("what*")}, // encodes to the same name
        {QStringLiteral("Solo"), QStringLiteral("c#")},
        {QStringLiteral("Solo"), longKeyword},
    };
    struct Case {
        QString engine;
        QString keyword;
        QString plain; // the name without a hash, or empty when hashed
    };
    const QList<Case> cases = {
        {QStringLiteral("Solo"), QStringLiteral("c#"), QStringLiteral("Trend-Solo-c#.png")},
        {QStringLiteral("A/B"), QStringLiteral("what?"), {}},
        {QStringLiteral("A:B"), QStringLiteral("what*"), {}},
        {QStringLiteral("Solo"), longKeyword, {}},
    };
    QSet<QString> names;
    for (const Case& c : cases) {
        const QString name = CReportsTrendReport::GraphFileNameAmong(c.engine, c.keyword, pairs);
        names.insert(name);
        EXPECT_LE(name.toUtf8().size(), 200) << name.toStdString();
        if (!c.plain.isEmpty()) {
            EXPECT_EQ(name, c.plain);
        } else {
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^Trend-[^/\\\\:*?\"<>|']+-[0-9a-f]{8}\\.png$")).match(name).hasMatch())
                << name.toStdString();
        }
        // The same pair always gets the same name.
        EXPECT_EQ(name, CReportsTrendReport::GraphFileNameAmong(c.engine, c.keyword, pairs));
    }
    EXPECT_EQ(names.size(), cases.size());
}

TEST_F(TrendReportTest, HistoryRowsAndTheDamageMessageFollowTheRunAndTheFile)
{
    const QByteArray tmpl = "[<!--TemplateReplace name=\"ErrorMessage\"-->]"
                            "<!--TemplateBeginRepeat name=\"Engines\"--><!--TemplateBeginRepeat name=\"Keywords\"-->"
                            "<!--TemplateReplace name=\"Keyword\"-->;<!--TemplateEndRepeat--><!--TemplateEndRepeat-->";
    m_run.Form.Settings.Templates.insert(8, WriteFile(QStringLiteral("trend.htm"), tmpl));
    const QString path = m_run.WriteThreeMonthHistory();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    // The same records with a header that counts one record more than the file holds.
    const QByteArray overcounted = CReportsDataFile::HeaderBytes(17) + bytes.mid(CReportsDataFile::HeaderLength);

    struct Case {
        const char* name;
        QByteArray file;
        bool runRows;
        bool damaged;
        bool rows;
    };
    const Case cases[] = {
        {"sound history", bytes, true, false, true},
        {"no rows this run", bytes, false, false, false},
        {"header counts more than the file holds", overcounted, true, true, true},
        {"no data file", QByteArray("not a data file at all"), true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_historyPath = WriteFile(QStringLiteral("History3-%1.dat").arg(QLatin1String(c.name).size()), c.file);
        auto writer = Writer(QStringLiteral("Trend-AlphaSearch-7.htm"));
        if (!c.runRows)
            writer->SetReportResults(std::make_shared<CReportsResults>());
        ASSERT_TRUE(writer->Create());
        const QString page = ReadText(m_run.ReportPath(QStringLiteral("Trend-AlphaSearch-7.htm")));
        EXPECT_EQ(page.startsWith(QLatin1String("[History file is corrupted.")), c.damaged) << page.toStdString();
        EXPECT_EQ(page.contains(QLatin1String("blue widgets;")), c.rows) << page.toStdString();
    }
}

TEST_F(TrendReportTest, ADayLinksItsArchivedDetailCopyWhenTheResultsFolderHoldsIt)
{
    m_historyPath = m_run.WriteThreeMonthHistory();
    const QByteArray tmpl =
        "<!--TemplateBeginRepeat name=\"Engines\"--><!--TemplateBeginRepeat name=\"Keywords\"-->"
        "<!--TemplateBeginRepeat name=\"Months\"--><!--TemplateBeginRepeat name=\"Days\"-->"
        "[<!--TemplateReplace name=\"Date\"-->|<!--TemplateReplace name=\"DetailLink\"-->]"
        "<!--TemplateEndRepeat--><!--TemplateEndRepeat--><!--TemplateEndRepeat--><!--TemplateEndRepeat-->";
    m_run.Form.Settings.Templates.insert(8, WriteFile(QStringLiteral("trend.htm"), tmpl));
    const QString plainOctober = QStringLiteral("[October 21, 2025|Detail-AlphaSearch-7.htm#L5]");
    const QString archivedOctober = QStringLiteral("[October 21, 2025|archive_D20251021-Detail-AlphaSearch-7.htm#L5]");
    const QString plainNovember = QStringLiteral("[November 4, 2025|Detail-AlphaSearch-7.htm#L4]");
    struct Case {
        const char* name;
        QString archive; // a file made in the results folder first, or none
        bool octoberArchived;
    };
    const Case cases[] = {
        {"no archived copies", {}, false},
        {"another day's copy only", QStringLiteral("archive_D20251022-Detail-AlphaSearch-7.htm"), false},
        // File names match without regard to letter case.
        {"that day's copy", QStringLiteral("Archive_d20251021-DETAIL-alphasearch-7.htm"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString archive = c.archive.isEmpty() ? QString() : m_run.ReportPath(c.archive);
        if (!archive.isEmpty()) {
            QFile file(archive);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("<p>archived</p>");
        }
        ASSERT_TRUE(Writer(QStringLiteral("Trend-AlphaSearch-7.htm"))->Create());
        const QString page = ReadText(m_run.ReportPath(QStringLiteral("Trend-AlphaSearch-7.htm")));
        if (!archive.isEmpty())
            QFile::remove(archive);
        EXPECT_EQ(page.contains(archivedOctober), c.octoberArchived) << page.toStdString();
        EXPECT_EQ(page.contains(plainOctober), !c.octoberArchived) << page.toStdString();
        EXPECT_TRUE(page.contains(plainNovember)) << page.toStdString();
    }

    // Through the driver, the pages of all the engines find the copy in the
    // one listing of the folder they share.
    UseLayout(true);
    const QString archive = m_run.ReportPath(QStringLiteral("archive_D20251021-Detail-AlphaSearch-7.htm"));
    {
        QFile file(archive);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<p>archived</p>");
    }
    ASSERT_TRUE(RunDriver());
    const QString page = ReadText(m_run.ReportPath(QStringLiteral("Trend-AlphaSearch-7.htm")));
    EXPECT_TRUE(page.contains(archivedOctober)) << page.toStdString();
    EXPECT_FALSE(page.contains(plainOctober)) << page.toStdString();
}

// The pages with their graphs in a real browser, per engine and as one page:
// a hostile keyword is text of the document (the script's keyword chooser
// included), and each page is grabbed into a PNG file of the build's test
// artefacts for a person to look at.
TEST_F(TrendReportTest, PagesWithTheirGraphsRenderInHeadlessChromium)
{
    if (!HeadlessChromium::Available())
        GTEST_SKIP() << "chromium is not installed";
    const QString keyword = QStringLiteral("it's \"so\" back\\slash") + QChar(0x2028) +
                            QStringLiteral("</script><img src=x onerror=\"document.title='owned'\">");
    m_historyPath = m_run.WriteThreeMonthHistory(keyword);
    Mission().IncludeGraphs = 1;
    const HeadlessChromium browser(PathIn(QStringLiteral("chromium")));
    for (const bool perEngine : {true, false}) {
        SCOPED_TRACE(perEngine ? "per engine" : "single page");
        UseLayout(perEngine);
        ASSERT_TRUE(RunDriver());
        EXPECT_TRUE(m_failed.isEmpty()) << m_failed.join(QLatin1Char('\n')).toStdString();
        GlobalModule::GetTemplateManager().CopyDependencyFiles(m_run.ResultsFolder(), 3);
        const QString path =
            m_run.ReportPath(perEngine ? QStringLiteral("Trend-AlphaSearch-7.htm") : QStringLiteral("Trend-7.htm"));
        const QString dom = browser.DumpDom(path);
        ASSERT_TRUE(dom.contains(QLatin1String("rw-keyword-pick"))) << dom.toStdString();
        EXPECT_FALSE(dom.contains(QLatin1String("owned</title>")));
        EXPECT_FALSE(dom.contains(QLatin1String("<img src=\"x\"")));
        EXPECT_EQ(dom.count(QLatin1String("<script")), 1);
        // The keyword chooser the script filled holds the keyword as text.
        EXPECT_TRUE(dom.contains(QLatin1String("back\\slash")));
        EXPECT_TRUE(dom.contains(QLatin1String("&lt;/script&gt;&lt;img src=x onerror=\"document.title='owned'\"&gt;</option>")))
            << dom.toStdString();
        EXPECT_GE(dom.count(QLatin1String("<img src=\"Trend-")), 3);
        const QImage shot(browser.Screenshot(path, perEngine ? QStringLiteral("trend_report_alpha")
                                                             : QStringLiteral("trend_report_single")));
        EXPECT_FALSE(shot.isNull());
    }
}
