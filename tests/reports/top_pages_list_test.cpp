// The lines of a top-pages list: written by the report run, read by the deep search.
#include "core/file.h"
#include "reports/top_pages_list.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

namespace {

class TopPagesListTest : public TempHomeTest {};

// Writes each row through PrintCriticRecord, then compares the lines read back by index, so the
// file has to keep the order of the calls.
TEST_F(TopPagesListTest, RecordsAreWrittenAsBarSeparatedLinesAndReadBack)
{
    struct Case {
        QString url;
        // When this is empty, the record repeats the completed page address as its second field.
        // The second row passes an address of its own, which is written as given.
        QString analysis;
        QString title;
        QString line;
    };
    const QList<Case> cases = {
        {QStringLiteral("www.example.com"), QString(), QStringLiteral("Home"),
         QStringLiteral("http://www.example.com/|http://www.example.com/|3|2026-01-02|Home")},
        {QStringLiteral("//example.com/dir"), QStringLiteral("http://cache.test/x"), QString(),
         QStringLiteral("http://example.com/dir|http://cache.test/x|3|2026-01-02|")},
        {QStringLiteral("http://example.com/blog/post/"), QString(), QString(),
         QStringLiteral("http://example.com/blog/post/|http://example.com/blog/post/|3|2026-01-02|")},
        {QStringLiteral("http://example.com/q?id=7"), QString(), QStringLiteral("a <b>bold</b> | b"),
         QStringLiteral("http://example.com/q?id=7|http://example.com/q?id=7|3|2026-01-02|a bold {A:124} b")},
        {QStringLiteral("HTTPS://example.com/page.html"), QString(), QStringLiteral("x < y"),
         QStringLiteral("HTTPS://example.com/page.html|HTTPS://example.com/page.html|3|2026-01-02|x < y")},
        {QStringLiteral("example.com/dir-. "), QString(), QStringLiteral("t\r\nu"),
         QStringLiteral("http://example.com/dir|http://example.com/dir|3|2026-01-02|t  u")},
    };
    const QString path = PathIn(QStringLiteral("list.dta"));
    CFile file;
    ASSERT_TRUE(file.OpenFile(path, CFile::ModeBinaryReadWrite));
    for (const Case& c : cases)
        ModAnalyzer::PrintCriticRecord(&file, c.url, c.analysis, 3, QStringLiteral("2026-01-02"), c.title);
    // A null file has to be tolerated: the call returns and the run goes on.
    ModAnalyzer::PrintCriticRecord(nullptr, QStringLiteral("x.test"), {}, 0, {}, {});
    // The list is read back by path, so the writer lets go of the file first.
    file.CloseFile();

    const QStringList lines = ModAnalyzer::ReadTopPagesList(path, 100);
    // Fatal on a mismatch, because the loop below indexes both lists with the same i.
    ASSERT_EQ(lines.size(), cases.size());
    for (int i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(lines.at(i), cases.at(i).line);
        const ModAnalyzer::TopPageLine fields = ModAnalyzer::SplitTopPageLine(lines.at(i));
        // An empty title still counts as a field, since its line ends with the fourth bar.
        EXPECT_EQ(fields.fields, 5);
        EXPECT_EQ(fields.skippedRecords, QStringLiteral("3"));
    }
    // Splitting leaves the escaped bar as it is; the title isn't turned back into its original
    // text.
    EXPECT_EQ(ModAnalyzer::SplitTopPageLine(lines.at(3)).title, QStringLiteral("a bold {A:124} b"));
    // The second argument caps the number of lines returned: 2 of the 6 here.
    EXPECT_EQ(ModAnalyzer::ReadTopPagesList(path, 2).size(), 2);
    EXPECT_TRUE(ModAnalyzer::ReadTopPagesList(PathIn(QStringLiteral("missing.dta")), 5).isEmpty());

    // A line with fewer bars fills the fields from the left, and the count tells how many were
    // there.
    const ModAnalyzer::TopPageLine short1 = ModAnalyzer::SplitTopPageLine(QStringLiteral("http://a.test/|b"));
    EXPECT_EQ(short1.fields, 2);
    EXPECT_EQ(short1.url, QStringLiteral("http://a.test/"));
    EXPECT_EQ(short1.analysisUrl, QStringLiteral("b"));
    // Only the first four bars separate. The empty fourth field keeps its place, and the rest,
    // further bars included, is the title.
    const ModAnalyzer::TopPageLine title = ModAnalyzer::SplitTopPageLine(QStringLiteral("a|b|0||t|with|bars"));
    EXPECT_EQ(title.title, QStringLiteral("t|with|bars"));
}

// Short names name the per-engine folders of the lists and the analysis
// files: the writer and every reader go through this one routine.
TEST(TopPagesShortNameTest, NamesOfEnginesUrlsAndPaths)
{
    // Addresses and paths are cut to their last part. A single dot survives, as in index.htm, but
    // with two or more all of them go along with blanks and punctuation.
    const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("AltaVista"), QStringLiteral("AltaVista")},
        {QStringLiteral("  Google  "), QStringLiteral("Google")},
        {QStringLiteral("http://www.example.com/products/"), QStringLiteral("products")},
        {QStringLiteral("http://www.example.com"), QStringLiteral("wwwexamplecom")}, // host, two dots: no dots
        {QStringLiteral("http://example.com"), QStringLiteral("example.com")},        // one dot stays
        {QStringLiteral("http://www.example.com/a.b.htm?x=1&y=2"), QStringLiteral("abhtmx1y2")},
        {QStringLiteral("C:\\Sites\\mine\\index.htm"), QStringLiteral("index.htm")},
        {QStringLiteral("C:\\Sites\\mine\\my.old page.htm"), QStringLiteral("myoldpagehtm")},
        {QStringLiteral("Open Directory/Web"), QStringLiteral("OpenDirectoryWeb")},
        {QStringLiteral("%"), QStringLiteral("%")}, // nothing left: the text itself
        // Never empty, a folder's own name, a separator or a control character.
        {QString(), QStringLiteral("_")},
        {QStringLiteral("   "), QStringLiteral("_")},
        {QStringLiteral("."), QStringLiteral("_.")},
        {QStringLiteral(".."), QStringLiteral("_..")},
        {QStringLiteral("/"), QStringLiteral("_")},
        {QStringLiteral("//"), QStringLiteral("__")},
        {QStringLiteral("http://x.test/.."), QStringLiteral("http:__x.test_..")}, // the dots go: the whole text
        {QStringLiteral("a\tb\x01" "c"), QStringLiteral("a_b_c")},
    };
    // The input is added to the message because a failed comparison would show only the two names.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ModAnalyzer::MakeShortName(text), expected) << text.toStdString();
}

} // namespace
