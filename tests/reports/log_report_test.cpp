/*
 * Checks the Log report by writing it to disk and comparing the file's text with a golden page or
 * an exact string. The fixture fills one shared run object with URLs, company data, finished lines
 * and failed lines. A test changes that object and then calls a render helper, which makes a new
 * writer, gives it a pointer to the form and reads the written page back. Changes to the run
 * therefore have to come before the render call. One helper uses the form's templates as they
 * stand, the other first stores the test's own template in the form.
 */
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "reports/ranking_report_factory.h"
#include "reports/reports_log_report.h"
#include "services/mission_data.h"
#include "tests/support/golden_files.h"
#include "tests/support/headless_chromium.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/report_fixture_run.h"
#include "tests/support/temp_home.h"

#include <QFile>
#include <QFileInfo>
#include "reports/report_resources.h"
#include "reports/reports_template_mgr.h"
#include <gtest/gtest.h>

// The Log report of a Reporter run, written from the fixture run through the
// program's writer factory: the built-in page, its blocks and conditions as a
// table of small templates, and what a hostile run line turns into.

namespace {

const QString kLogGolden = QStringLiteral("further_reports");

class LogReportTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // A fixed clock keeps the current time from changing the page between test runs, which the
        // golden comparison depends on.
        Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2025, 12, 9), QTime(12, 0))));
        m_run.Build(Home());
        MissionDataType& mission = m_run.Mission();
        // The URLs are one text with a line break between them. The doubled break leaves an empty
        // line in the middle, and that line still makes a row: the block test expects {} between
        // the two URLs.
        mission.SearchURLs = ReportFixtureRun::FoundUrl + QStringLiteral("\r\n\r\n") + ReportFixtureRun::MissingUrl;
        mission.CompanyName = QStringLiteral("Widget & Sons");
        mission.CompanyWebSite = QStringLiteral("widgets.example");
        // The download control's lists: every search that completed, in run
        // order, one line the run does not know, and the failures.
        for (const std::shared_ptr<EngineClass>& search : m_run.Form.Searches) {
            if (m_run.IsSearchSuccessful(search->IDString()))
                m_run.Form.ProgressLines.append({search->Description(), search->ID()});
        }
        m_run.Form.ProgressLines.append({QStringLiteral("A search of an earlier run"), 99999});
        // An empty line with id 0 closes the progress list. Its output is pinned by the golden
        // page alone, as the tests that check progress rows exactly set their own list.
        m_run.Form.ProgressLines.append({QString(), 0});
        for (const std::shared_ptr<EngineClass>& search : m_run.Form.Searches) {
            if (!m_run.IsSearchSuccessful(search->IDString()))
                m_run.Form.FailedLines.append({search->Description() + QStringLiteral(" timed out"), search->ID()});
        }
    }

    // Writes the report through the factory's writer, set as the log step sets it.
    QString Render(const QString& path)
    {
        std::unique_ptr<IReportWriter> writer = RankingReportFactory().CreateWriter(ReportWriterKind::Log);
        EXPECT_NE(writer, nullptr);
        // The null check is a plain return because gtest's ASSERT macros cannot be used in a
        // function that returns a value, and EXPECT alone would go on to dereference the null
        // writer.
        if (!writer)
            return {};
        writer->SetFileName(path);
        writer->SetMissionIndex(0);
        writer->SetMissionForm(&m_run.Form);
        writer->SetCommonInfo(m_run.CommonInfo);
        EXPECT_TRUE(writer->Create());
        return ReadText(path);
    }

    // Writes the report through a template of the test's own.
    QString RenderWith(const QString& templateText)
    {
        // The Log template is looked up under key 10. The entry stays in the form, so a later
        // plain Render in the same test would use it too.
        m_run.Form.Settings.Templates.insert(10, WriteFile(QStringLiteral("log-tpl.htm"), templateText.toUtf8()));
        return Render(PathIn(QStringLiteral("log-out.htm")));
    }

    ReportFixtureRun m_run;
};

TEST_F(LogReportTest, StandardThemePageOfTheFixtureRun)
{
    const QString page = Render(m_run.ReportPath(QStringLiteral("Log-7.htm")));
    ExpectGolden(page, kLogGolden, QStringLiteral("log_standard.golden"));
    // The finished searches link their saved pages by bare name.
    const auto found = m_run.Search(ReportFixtureRun::AlphaEngine, ReportFixtureRun::FoundUrl);
    EXPECT_TRUE(page.contains(QStringLiteral("<A HREF=\"") + CommonProcs::FileNamePart(found->LocalFileName()) +
                              QStringLiteral("\">")));
}

TEST_F(LogReportTest, BlocksConditionsAndTagsOfTheLog)
{
    // Each block has its own brackets so that the rows can be told apart in one string: [] for
    // finished searches, () for failed ones, {} for URLs. The bars separate the parts, and the
    // letters F, N, U and A show which conditions held.
    const QString blocks = QStringLiteral(
        "<!--TemplateBeginRepeat name=\"SearchResults\"-->[<!--TemplateReplace name=\"SearchResult\"-->]<!--TemplateEndRepeat-->"
        "|<!--TemplateBeginExists condition=\"FailedSearches\" exists=\"True\"-->F<!--TemplateEndExists-->"
        "<!--TemplateBeginExists condition=\"FailedSearches\" exists=\"False\"-->N<!--TemplateEndExists-->"
        "|<!--TemplateBeginRepeat name=\"FailedSearches\"-->(<!--TemplateReplace name=\"FailedSearch\"-->)<!--TemplateEndRepeat-->"
        "|<!--TemplateBeginRepeat name=\"URLsSearched\"-->{<!--TemplateReplace name=\"URL\"-->}<!--TemplateEndRepeat-->"
        "|<!--TemplateBeginIf condition=\"URLsSearched\" value=\"True\"-->U<!--TemplateEndIf-->"
        "<!--TemplateBeginIf condition=\"ArchiveReports\" value=\"True\"-->A<!--TemplateEndIf-->"
        "|<!--TemplateReplace name=\"EngineName\"-->|<!--TemplateReplace name=\"ReportName\"-->");
    const QString line = QStringLiteral("Alpha Search: blue widgets");
    const std::shared_ptr<EngineClass> alpha = m_run.Form.Searches.Item(1);
    const QString link = QStringLiteral("<!--ACTUAL PAGE--><A HREF=\"") +
                         CommonProcs::FileNamePart(alpha->LocalFileName()) + QStringLiteral("\">") + line +
                         QStringLiteral("</A>");
    const QString site = QStringLiteral("https://rankwright.example/SCError/errorDetail.asp?sError=");
    struct Case {
        const char* what;
        QList<DownloadListLine> progress;
        QList<DownloadListLine> failed;
        qint32 cleanUp;
        qint32 archive;
        QString expected;
    };
    // U is part of the common tail because the URLs from SetUp are the same in each case. The
    // letter A comes right after it, so the archive case adds it between tail and end.
    const QString tail = QStringLiteral("|{%1}{}{%2}|U").arg(ReportFixtureRun::FoundUrl, ReportFixtureRun::MissingUrl);
    // EngineName has no value in this report, and a tag without a value stays in the page as it
    // was written.
    const QString end = QStringLiteral("|<!--TemplateReplace name=\"EngineName\"-->|Log Report");
    // In the failure case the text "x y" is percent-encoded in the address and plain in the link.
    // The %20 there survives arg() because it reads as marker 20 and the two arguments are used up
    // by %1 and %2; a third argument would replace it. In the third case the empty first line
    // gives N and no row, yet z still gets its row. The last case has the same text as the first
    // but another id, so the id decides whether there is a link.
    const Case cases[] = {
        {"no failures: the False block only", {{line, alpha->ID()}}, {}, 0, 0,
         QStringLiteral("[%1]|N|").arg(link) + tail + end},
        {"a failure line: linked to its detail page",
         {{line, alpha->ID()}}, {{QStringLiteral("x y"), 1}}, 0, 1,
         QStringLiteral("[%1]|F|(<A href=\"%2x%20y\">x y</A>)").arg(link, site) + tail + QStringLiteral("A") + end},
        {"a first failed line that is empty counts as none; later lines still make rows",
         {}, {{QString(), 0}, {QStringLiteral("z"), 2}}, 0, 0,
         QStringLiteral("|N|(<A href=\"%1z\">z</A>)").arg(site) + tail + end},
        {"cleaned up: plain lines", {{line, alpha->ID()}}, {}, 1, 0, QStringLiteral("[%1]|N|").arg(line) + tail + end},
        {"not in the run's searches: a plain line", {{line, 424242}}, {}, 0, 0,
         QStringLiteral("[%1]|N|").arg(line) + tail + end},
    };
    for (const Case& c : cases) {
        // Both lists and both check boxes are overwritten for each case, zeros included, so no
        // case inherits a setting from the one before.
        m_run.Form.ProgressLines = c.progress;
        m_run.Form.FailedLines = c.failed;
        m_run.Form.Checks[MissionCheckBox::chkCleanUp] = c.cleanUp;
        m_run.Form.Checks[MissionCheckBox::ArchiveCheck] = c.archive;
        EXPECT_EQ(RenderWith(blocks), c.expected) << c.what;
    }
}

TEST_F(LogReportTest, CompanyLinkAndUpdateMessage)
{
    struct Company {
        const char* name;
        const char* site;
        const char* expected;
    };
    const Company companies[] = {
        {"Widget & Sons", "widgets.example", "<A HREF=\"http://widgets.example\">Widget &amp; Sons</A>"},
        {"Widget & Sons", "", "Widget &amp; Sons"},
        {"", "widgets.example", "<A HREF=\"http://widgets.example\">widgets.example</A>"},
        {"", "", ""},
    };
    for (const Company& c : companies) {
        m_run.Mission().CompanyName = QString::fromUtf8(c.name);
        m_run.Mission().CompanyWebSite = QString::fromUtf8(c.site);
        EXPECT_EQ(RenderWith(QStringLiteral("<!--TemplateReplace name=\"CompanyLink\"-->")), QString::fromUtf8(c.expected))
            << c.name << "/" << c.site;
    }

    const QString message = QStringLiteral("<CENTER><FONT SIZE=\"+1\">*** NEW UPDATE WAS DOWNLOADED!  PLEASE INSTALL "
                                           "FROM /tmp/rw&lt;1&gt;.pkg ***</FONT></CENTER><BR>");
    // The file name is stored once and stays set through the whole loop, so an empty result can
    // come from the UpdateFound value alone. Its angle brackets must appear escaped in the
    // message.
    CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Check Update"),
                              QStringLiteral("UpdateFileName"), QStringLiteral("/tmp/rw<1>.pkg"));
    // Only the word true switches the message on, in whatever letter case; 1 does not count as
    // true.
    const struct {
        const char* found;
        bool shown;
    } updates[] = {{"TRUE", true}, {"tRuE", true}, {"1", false}, {"False", false}, {"", false}};
    for (const auto& u : updates) {
        CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Check Update"),
                                  QStringLiteral("UpdateFound"), QString::fromLatin1(u.found));
        EXPECT_EQ(RenderWith(QStringLiteral("<!--TemplateReplace name=\"UpdateAvailableMessage\"-->")),
                  u.shown ? message : QString())
            << u.found;
    }
}

TEST_F(LogReportTest, HostileRunLinesStayText)
{
    const QString script = QStringLiteral("Beta: <script>alert('x')</script> failed");
    // The leading quote and bracket would close an attribute and its tag, so this text tests
    // attribute values, while the script text tests element content.
    const QString image = QStringLiteral("\"><img src=x onerror=alert(1)>");
    m_run.Form.ProgressLines = {{image, 0}};
    m_run.Form.FailedLines = {{script, 1}};
    m_run.Mission().SearchURLs = QStringLiteral("javascript:alert(1)\r\n") + image;
    m_run.Mission().CompanyWebSite = QStringLiteral("javascript:alert(2)");
    const QString page = Render(m_run.ReportPath(QStringLiteral("Log-7.htm")));
    EXPECT_FALSE(page.contains(QLatin1String("<script>alert")));
    EXPECT_FALSE(page.contains(QLatin1String("<img")));
    // The comparison ignores case because the report writes both HREF and href. It covers the
    // searched URL as well as the company site, which are both set to a javascript address above.
    EXPECT_FALSE(page.contains(QLatin1String("href=\"javascript"), Qt::CaseInsensitive));
    EXPECT_TRUE(page.contains(QStringLiteral("Beta: &lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; failed")));

    // With SuppressMention set, the failed line loses its link to the detail page and comes out as
    // bare text, which must still be escaped.
    m_run.Form.Settings.SuppressMention = true;
    const QString plain = RenderWith(QStringLiteral("<!--TemplateBeginRepeat name=\"FailedSearches\"--><!--TemplateReplace name=\"FailedSearch\"--><!--TemplateEndRepeat-->"));
    EXPECT_EQ(plain, QStringLiteral("Beta: &lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; failed"));
}

// The page with hostile run lines in a real browser: they are text of the
// document, never elements, and the page is grabbed for a person to look at.
TEST_F(LogReportTest, HostileLinesRenderAsTextInHeadlessChromium)
{
    if (!HeadlessChromium::Available())
        GTEST_SKIP() << "chromium is not installed";
    // The injected code changes the title, so if it ran, the dumped document would show it as
    // "owned" in the title element.
    m_run.Form.FailedLines = {{QStringLiteral("Beta: <script>document.title='owned'</script> failed"), 1}};
    m_run.Mission().SearchURLs = QStringLiteral("\"><img src=x onerror=\"document.title='owned'\">");
    // The page's companion files have to be in the results folder before the browser loads the
    // page from there.
    GlobalModule::GetTemplateManager().CopyDependencyFiles(m_run.ResultsFolder(), 3);
    const QString path = m_run.ReportPath(QStringLiteral("Log-7.htm"));
    Render(path);
    const HeadlessChromium browser(PathIn(QStringLiteral("chromium")));
    const QString dom = browser.DumpDom(path);
    EXPECT_TRUE(dom.contains(QStringLiteral("<title>Log Report")));
    EXPECT_FALSE(dom.contains(QLatin1String("owned</title>")));
    EXPECT_FALSE(dom.contains(QLatin1String("<img")));
    // The apostrophes are bare here, although the file holds &#39;, because a browser that writes
    // its document out again escapes angle brackets in text but not quotes.
    EXPECT_TRUE(dom.contains(QStringLiteral("Beta: &lt;script&gt;document.title='owned'&lt;/script&gt; failed")));
    // QFileInfo gives size 0 for a file that does not exist, so this also fails when no picture
    // was written.
    EXPECT_GT(QFileInfo(browser.Screenshot(path, QStringLiteral("log_report"))).size(), 10000);
}

} // namespace
