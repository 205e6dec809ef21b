// The analysis run's reading of a top-pages list, and the names of lists and
// reports.
#include "core/file.h"
#include "critic/analyzer_info.h"
#include "critic/critic_comparison_pages.h"
#include "critic/mod_analyzer_top_pages.h"
#include "critic/results_file_names.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "reports/top_pages_list.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Checks that the analysis reads back what PrintCriticRecord writes, how single lines are split
// into page fields, and how lists and reports are named. The list's path comes from the engine and
// phrase of a request, ReadTopPages turns at most N of its lines into pages in file order, and the
// collection keeps one skipped count beside them. Each test works in the temporary home of its
// base class, where the user data folder is also looked up.
class TopPagesReaderTest : public TempHomeTest {};

// Engine and phrase are the two fields the list name is tested on; the rest of the request keeps
// its defaults.
CAnalyzerInfo ReaderRequest(const QString& engine, const QString& keywords)
{
    CAnalyzerInfo info;
    info.Page_SearchEngine = engine;
    info.Page_SearchKeywords = keywords;
    return info;
}

// What the report run writes is what the analysis reads back.
TEST_F(TopPagesReaderTest, ListWrittenByTheReportRunIsReadBackAsRankedPages)
{
    const CAnalyzerInfo info = ReaderRequest(QStringLiteral("Alpha"), QStringLiteral("\"blue widgets\""));
    const QString list = ModAnalyzer::TopPagesListFile(info);
    // The list lies in a folder named after its engine, which has to exist before the file is
    // opened.
    ASSERT_TRUE(QDir().mkpath(CommonProcs::FolderPart(list)));
    CFile file;
    ASSERT_TRUE(file.OpenFile(list, CFile::ModeBinaryReadWrite));
    ModAnalyzer::PrintCriticRecord(&file, QStringLiteral("www.a.test"), {}, 0, QStringLiteral("2026-01-02 03:04:05"),
                                   QStringLiteral("<b>Blue</b> | widgets"));
    ModAnalyzer::PrintCriticRecord(&file, QStringLiteral("http://b.test/caf\u00e9"),
                                   QStringLiteral("http://cache.test/?q=b.test"), 1, {}, QStringLiteral("Caf\u00e9"));
    ModAnalyzer::PrintCriticRecord(&file, QStringLiteral("http://c.test/page.html"), {}, 4, {}, QStringLiteral("C"));
    ModAnalyzer::PrintCriticRecord(&file, QStringLiteral("http://d.test/"), {}, 5, {}, QStringLiteral("D"));
    file.CloseFile();

    CCriticComparisonPages pages;
    // Three of the four records are asked for. Each line read replaces the skipped count, so it
    // goes 0, 1, 4 and stays at 4; the 5 of the fourth record is not reached.
    ASSERT_TRUE(ModAnalyzer::ReadTopPages(list, 3, info.Page_SearchEngine, pages));
    ASSERT_EQ(pages.Count(), 3); // at most N lines
    const CCriticComparisonPage* first = pages.Item(0);
    EXPECT_EQ(first->Url, QStringLiteral("http://www.a.test/"));
    EXPECT_EQ(first->CachedURL, QString());
    EXPECT_EQ(first->IndexDate, CommonProcs::TextToDate(QStringLiteral("2026-01-02 03:04:05")));
    EXPECT_EQ(first->SETitle, QStringLiteral("Blue | widgets"));
    EXPECT_EQ(first->FilePath, QString());
    const CCriticComparisonPage* second = pages.Item(1);
    EXPECT_EQ(second->Url, QStringLiteral("http://b.test/caf\u00e9"));
    EXPECT_EQ(second->CachedURL, QStringLiteral("http://cache.test/?q=b.test"));
    EXPECT_EQ(second->SETitle, QStringLiteral("Caf\u00e9"));
    // Rank is the one-based place in the list, and the engine name is the one passed to
    // ReadTopPages, as the lines do not carry it.
    for (int i = 0; i < pages.Count(); ++i) {
        EXPECT_EQ(pages.Item(i)->Rank, i + 1);
        EXPECT_EQ(pages.Item(i)->EngineName, QStringLiteral("Alpha"));
        EXPECT_TRUE(pages.Item(i)->Analyze());
    }
    EXPECT_EQ(pages.RecordsSkipped, 4); // the last line read

    // A longer N reads what the list holds.
    CCriticComparisonPages all;
    ASSERT_TRUE(ModAnalyzer::ReadTopPages(list, 10, info.Page_SearchEngine, all));
    EXPECT_EQ(all.Count(), 4);
}

TEST_F(TopPagesReaderTest, LinesIntoPageFields)
{
    // All expected values but one belong to the page; skipped is compared with the count of the
    // whole collection.
    struct Case {
        QString line;
        QString url;
        QString cached;
        double indexDate;
        QString title;
        qint32 skipped;
        qint32 reason;
    };
    const QList<Case> cases = {
        // Text before the address goes; the earlier scheme counts, so an
        // address that carries another in its query stays whole.
        {QStringLiteral("junkhttp://a.test/p.html|HTTP://A.TEST/P.HTML|2|2026-01-02|A"), QStringLiteral("http://a.test/p.html"),
         QString(), CommonProcs::TextToDate(QStringLiteral("2026-01-02")), QStringLiteral("A"), 2, 0},
        {QStringLiteral("https://b.test/?to=http://c.test/|x|3||B {A:60}b{A:62}"),
         QStringLiteral("https://b.test/?to=http://c.test/"), QString(), 0, QStringLiteral("B <b>"), 3, 0},
        {QStringLiteral("http://d.test/|see http://cache.test/d|7 left|1/2/2026 3:04:05 PM|D|E"),
         QStringLiteral("http://d.test/"), QStringLiteral("http://cache.test/d"),
         CommonProcs::TextToDate(QStringLiteral("2026-01-02 15:04:05")), QStringLiteral("D|E"), 7, 0},
        // An unreadable date is 0; it does not end the run.
        {QStringLiteral("http://e.test/|http://e.test/|1|last Tuesday|E"), QStringLiteral("http://e.test/"), QString(), 0,
         QStringLiteral("E"), 1, 0},
        // Fewer than two "|": no address, the count back to 0.
        {QStringLiteral("http://f.test/|"), QString(), QString(), 0, QString(), 0, CCriticComparisonPage::NoUrlReturned},
        {QStringLiteral("http://g.test/"), QString(), QString(), 0, QString(), 0, CCriticComparisonPage::NoUrlReturned},
        {QString(), QString(), QString(), 0, QString(), 0, CCriticComparisonPage::NoUrlReturned},
    };
    for (const Case& c : cases) {
        // The line under test comes second, after one with a skipped count of 9. A line with too
        // few fields must therefore set the count back to 0 and not just leave it alone.
        const QString list = WriteFile(QStringLiteral("one.dta"), (QStringLiteral("http://z.test/|z|9||Z\r\n") +
                                                                   c.line + QStringLiteral("\r\n")).toUtf8());
        CCriticComparisonPages pages;
        ASSERT_TRUE(ModAnalyzer::ReadTopPages(list, 2, QStringLiteral("Alpha"), pages));
        // A line without an address still yields a page and keeps its place in the ranking.
        ASSERT_EQ(pages.Count(), 2);
        const CCriticComparisonPage* page = pages.Item(1);
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(page->Url, c.url);
        EXPECT_EQ(page->CachedURL, c.cached);
        EXPECT_EQ(page->IndexDate, c.indexDate);
        EXPECT_EQ(page->SETitle, c.title);
        EXPECT_EQ(pages.RecordsSkipped, c.skipped);
        EXPECT_EQ(page->Reason(), c.reason);
        // Reason 0 is what lets a page be analysed; NoUrlReturned takes it out of the analysis.
        EXPECT_EQ(page->Analyze(), c.reason == 0);
    }
}

TEST_F(TopPagesReaderTest, MissingListGivesNoPagesAndAnUnreadableOneFails)
{
    CCriticComparisonPages pages;
    // The text set beforehand shows that a successful call empties the error, so callers may reuse
    // the same variable.
    QString error = QStringLiteral("left over");
    EXPECT_TRUE(ModAnalyzer::ReadTopPages(PathIn(QStringLiteral("missing.dta")), 3, QStringLiteral("Alpha"), pages, &error));
    EXPECT_EQ(pages.Count(), 0);
    EXPECT_EQ(error, QString());

    const QString folder = PathIn(QStringLiteral("folder.dta"));
    // A folder under the list's name exists but cannot be read as a file, which sets this failure
    // apart from a list that is just not there.
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_FALSE(ModAnalyzer::ReadTopPages(folder, 3, QStringLiteral("Alpha"), pages, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(pages.Count(), 0);
}

// Lists are named by engine and phrase as entered, reports by the analysed
// page's file name in a folder of its domain. The table shows which requests
// share a name.
TEST_F(TopPagesReaderTest, NamesOfListsAndReports)
{
    const QString lists = AppIdentity::Instance().UserDataFolder() + QStringLiteral("/RodeZaraziDownloads3/SearchResults/");
    // Blanks, quotes, "+" and "-" each become one "_", so "c++ tips" gives three in a row:
    // c___tips. The engine's folder drops its blank and slash instead of replacing them, and the
    // accented letter stays as it is.
    const QList<QPair<CAnalyzerInfo, QString>> listCases = {
        {ReaderRequest(QStringLiteral("Alpha"), QStringLiteral("blue widgets")), QStringLiteral("Alpha/blue_widgets.dta")},
        // An exact and a plain search of the same words have two lists.
        {ReaderRequest(QStringLiteral("Alpha"), QStringLiteral("\"blue widgets\"")), QStringLiteral("Alpha/_blue_widgets_.dta")},
        // Phrases that differ only in characters that become "_" share one.
        {ReaderRequest(QStringLiteral("Alpha"), QStringLiteral("c++ tips")), QStringLiteral("Alpha/c___tips.dta")},
        {ReaderRequest(QStringLiteral("Alpha"), QStringLiteral("c-- tips")), QStringLiteral("Alpha/c___tips.dta")},
        {ReaderRequest(QStringLiteral("Open Directory/Web"), QStringLiteral("caf\u00e9")),
         QStringLiteral("OpenDirectoryWeb/caf\u00e9.dta")},
    };
    for (const auto& [info, name] : listCases)
        EXPECT_EQ(ModAnalyzer::TopPagesListFile(info), lists + name) << name.toStdString();

    const QString cache = AppIdentity::Instance().UserDataFolder() + QStringLiteral("/RodeZaraziDownloads3/example/");
    // The folder of the page plays no part, and both kinds of slash end it. "my.old page.htm"
    // loses its blank and its dots, the one before the extension too, before .htm is added; a name
    // without extension just gets .htm.
    const QList<QPair<QString, QString>> reportCases = {
        {cache + QStringLiteral("index.htm"), QStringLiteral("index.htm")},
        {cache + QStringLiteral("a/index.html"), QStringLiteral("index.htm")}, // shares the report of index.htm
        {cache + QStringLiteral("0123ABCD/default.htm"), QStringLiteral("default.htm")},
        {cache + QStringLiteral("my.old page.htm"), QStringLiteral("myoldpagehtm.htm")},
        {QStringLiteral("C:\\Sites\\mine\\about.htm"), QStringLiteral("about.htm")},
        {QStringLiteral("/home/me/notes"), QStringLiteral("notes.htm")},
    };
    // With no phrase and no engine the name has no hyphenated parts.
    for (const auto& [page, name] : reportCases)
        EXPECT_EQ(ModAnalyzer::ResultsFileName(page, {}, {}), name) << page.toStdString();
    // The keyword phrase and the engine give every analysis of a page its own report.
    struct Named {
        QString keyword, engine, name;
    };
    // In "a/../b" two slashes and two dots give four underscores, so the phrase cannot lead into
    // another folder. An empty engine leaves no trailing hyphen, and a phrase of 70 characters is
    // cut to 60.
    const QList<Named> named = {
        {QStringLiteral("blue widgets"), QStringLiteral("Google"), QStringLiteral("index-blue_widgets-Google.htm")},
        {QStringLiteral("red widgets"), QStringLiteral("Google"), QStringLiteral("index-red_widgets-Google.htm")},
        {QStringLiteral("blue widgets"), QStringLiteral("Bing"), QStringLiteral("index-blue_widgets-Bing.htm")},
        {QStringLiteral("\"blue widgets\""), QStringLiteral("Demo Web"), QStringLiteral("index-_blue_widgets_-Demo_Web.htm")},
        {QStringLiteral("a/../b"), QString(), QStringLiteral("index-a____b.htm")},
        {QString(70, u'x'), QStringLiteral("Google"), QStringLiteral("index-") + QString(60, u'x') + QStringLiteral("-Google.htm")},
    };
    for (const Named& c : named)
        EXPECT_EQ(ModAnalyzer::ResultsFileName(cache + QStringLiteral("index.htm"), c.keyword, c.engine), c.name)
            << c.keyword.toStdString();
    EXPECT_EQ(ModAnalyzer::ResultsFolder(QStringLiteral("www.example.com")),
              AppIdentity::Instance().UserDataFolder() + QStringLiteral("/RodeZaraziResults/examplecom"));
}

} // namespace
