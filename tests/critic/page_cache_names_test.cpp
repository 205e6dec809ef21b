// Page cache names: every URL maps to its own file under the cache root.
#include "critic/analysis_flags.h"
#include "critic/page_cache_names.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Turns URLs into cache file paths and checks their layout, their uniqueness, their length limit
// and what happens when a folder cannot be made. The fixture gives each test a temporary home and
// fresh analysis flags. CacheNameOf cuts the root off a path and masks the digest folders, so the
// layout cases need not know any digest; the uniqueness and length tests look at the full paths
// instead. The last test needs no home, as it checks two text helpers that work on strings alone.
class PageCacheNamesTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        AnalysisFlags::Reset();
    }
    void TearDown() override
    {
        AnalysisFlags::Reset();
        // Detaches the scripted prompt that the folder test installs, also when a failed assertion
        // ended that test early.
        Prompt::SetBackend(nullptr);
        TempHomeTest::TearDown();
    }
    // The cache name below the root, "/"-separated, with every MD5 folder written as "#".
    QString CacheNameOf(const QString& url, const QString& domain = QStringLiteral("www.mine.test"))
    {
        const QString path = ModAnalyzer::MakeCacheFileName(url, domain);
        const QString root = ModAnalyzer::PageCacheRoot();
        EXPECT_TRUE(path.startsWith(root)) << path.toStdString();
        // The folders are there as soon as the name is returned: making the name also makes its
        // directories, and a download can write the file straight away.
        EXPECT_TRUE(QFileInfo(QFileInfo(path).path()).isDir()) << path.toStdString();
        // This relies on the root ending in "/"; without it the first level would be an empty
        // string and the names would start with a slash.
        QStringList levels = path.mid(root.size()).split(u'/');
        for (QString& level : levels) {
            // A digest folder is 32 characters with no lower-case letter. The test for a dot keeps
            // a file name of that length from being masked.
            if (level.size() == 32 && level == level.toUpper() && !level.contains(u'.'))
                level = QStringLiteral("#");
        }
        return levels.join(u'/');
    }
};

TEST_F(PageCacheNamesTest, NamesKeepTheLayoutOfDomainHostFoldersAndFile)
{
    // The first level is the analysed domain, and the host adds a level of its own only when it
    // differs, as "othertest" does. A last part without an extension counts as a folder holding
    // default.htm. An address that spells out default.htm takes a digest, since the bare host
    // already owns the plain name. "%2e%2e" is not decoded and stays an ordinary folder name.
    const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("http://www.mine.test/"), QStringLiteral("minetest/default.htm")},
        {QStringLiteral("http://www.mine.test"), QStringLiteral("minetest/default.htm")},
        {QStringLiteral("http://www.mine.test/a/b/page.htm"), QStringLiteral("minetest/a/b/page.htm")},
        {QStringLiteral("http://www.mine.test/a/b/page.HTML"), QStringLiteral("minetest/a/b/page.HTML")},
        {QStringLiteral("http://other.test/a/b/page.html"), QStringLiteral("minetest/othertest/a/b/page.html")},
        // Names the rules change take the URL's digest.
        {QStringLiteral("http://other.test/a/b/page.asp"), QStringLiteral("minetest/othertest/a/b/#/page.htm")},
        {QStringLiteral("http://www.mine.test/index.en.html"), QStringLiteral("minetest/#/index.htm")},
        {QStringLiteral("http://www.mine.test/a/foo"), QStringLiteral("minetest/a/foo/#/default.htm")},
        {QStringLiteral("http://www.mine.test/a/foo/"), QStringLiteral("minetest/a/foo/#/default.htm")},
        {QStringLiteral("http://www.mine.test/default.htm"), QStringLiteral("minetest/#/default.htm")},
        {QStringLiteral("http://www.mine.test/a/<i>x.htm"), QStringLiteral("minetest/a/#/x.htm")},
        {QStringLiteral("http://www.mine.test/p.htm?id=7"), QStringLiteral("minetest/#/p.htm")},
        // ".." levels never lead out of the root.
        {QStringLiteral("http://www.mine.test/../../etc/x.htm"), QStringLiteral("minetest/etc/#/x.htm")},
        {QStringLiteral("http://www.mine.test/a/%2e%2e/x.htm"), QStringLiteral("minetest/a/%2e%2e/x.htm")},
        {QStringLiteral("http://www.mine.test/!!!.htm"), QStringLiteral("minetest/#/.htm")},
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(CacheNameOf(url), expected) << url.toStdString();
}

TEST_F(PageCacheNamesTest, OneUrlOneFile)
{
    // Several of these share their readable part and differ in the digest folder alone: "a/foo"
    // and "a/foo/" both read a/foo/#/default.htm, and index.en.html and index.de.html would both
    // be index.htm.
    const QStringList distinct = {
        QStringLiteral("http://www.mine.test/a/foo"),         QStringLiteral("http://www.mine.test/a/bar"),
        QStringLiteral("http://www.mine.test/a/foo/"),        QStringLiteral("http://www.mine.test/a/foo/default.htm"),
        QStringLiteral("http://www.mine.test/index.en.html"), QStringLiteral("http://www.mine.test/index.de.html"),
        QStringLiteral("http://www.mine.test/index.htm"),     QStringLiteral("http://www.mine.test/index.asp"),
        QStringLiteral("http://www.mine.test:8080/"),         QStringLiteral("http://www.mine.test:8081/"),
        QStringLiteral("http://www.mine.test/"),              QStringLiteral("http://www.mine.test/default.htm"),
        QStringLiteral("http://www.mine.test/?q=1"),          QStringLiteral("http://www.mine.test/?q=2"),
        QStringLiteral("http://me@www.mine.test/"),           QStringLiteral("http://www.mine.test/a.b.htm"),
        QStringLiteral("http://www.mine.test/ab.htm"),
    };
    QSet<QString> files;
    for (const QString& url : distinct)
        files.insert(ModAnalyzer::MakeCacheFileName(url, QStringLiteral("www.mine.test")));
    // The set swallows duplicates, so a smaller count means that two URLs would overwrite each
    // other's page.
    EXPECT_EQ(files.size(), distinct.size());
    // What only the scheme, the default port or the fragment tells apart shares a file.
    const QString page = ModAnalyzer::MakeCacheFileName(QStringLiteral("http://www.mine.test/p.htm"), QString());
    for (const QString& same : {QStringLiteral("https://www.mine.test/p.htm"), QStringLiteral("http://www.mine.test/p.htm#top"),
                                QStringLiteral("http://www.mine.test:80/p.htm")})
        EXPECT_EQ(ModAnalyzer::MakeCacheFileName(same, QString()), page) << same.toStdString();
}

TEST_F(PageCacheNamesTest, LongNamesFallBackToDigestsWithin220Characters)
{
    const QString root = ModAnalyzer::PageCacheRoot();
    // Builds a URL with one folder of the given length. With 230 less the root's length, root and
    // folder together come to 230 characters, past the limit of 220 wherever the temporary home
    // lies.
    const auto url = [](int folderLength) {
        return QStringLiteral("http://www.mine.test/") + QString(folderLength, u'f') + QStringLiteral("/page.htm");
    };
    // The folder does not fit: a digest folder follows the domain folder.
    const QString longFolder = ModAnalyzer::MakeCacheFileName(url(230 - int(root.size())), QStringLiteral("www.mine.test"));
    EXPECT_LE(longFolder.size(), 220);
    EXPECT_EQ(QFileInfo(longFolder).fileName(), QStringLiteral("page.htm"));
    // The digest has taken the place of the long folder right above the file, whose own name is
    // kept.
    EXPECT_EQ(QFileInfo(longFolder).dir().dirName().size(), 32);
    // Nor does the analysed domain: its level is left out too, the host's stays.
    const QString hugeDomain(240, u'd');
    // The folder of 300 and the domain of 240 characters are each too long by themselves, so both
    // levels have to go; what remains is host, digest and file.
    const QString huge = ModAnalyzer::MakeCacheFileName(url(300), hugeDomain);
    EXPECT_LE(huge.size(), 220);
    EXPECT_EQ(huge.mid(root.size()).section(u'/', 0, 0), QStringLiteral("minetest"));
    EXPECT_EQ(huge.mid(root.size()).section(u'/', 1, 1).size(), 32);
    EXPECT_EQ(QFileInfo(huge).fileName(), QStringLiteral("page.htm"));
    // Nor the file name beside it: the digest names the file under the root.
    const QString hugeName = ModAnalyzer::MakeCacheFileName(
        QStringLiteral("http://www.mine.test/") + QString(200, u'n') + QStringLiteral(".htm"), QStringLiteral("www.mine.test"));
    EXPECT_LE(hugeName.size(), 220);
    // No slash below the root means that the domain and host levels are gone as well and the file
    // lies directly in the root.
    EXPECT_FALSE(hugeName.mid(root.size()).contains(u'/'));
    // 32 digest characters and the 4 of ".htm".
    EXPECT_EQ(QFileInfo(hugeName).fileName().size(), 32 + 4);
}

TEST_F(PageCacheNamesTest, AFolderThatCannotBeMadeIsToldOutsideQuietRuns)
{
    // A file where the cache root should be: no folder can be made.
    QDir().mkpath(Home());
    // A plain file under the root's name makes the creation fail whatever rights the test runs
    // with.
    WriteFile(QStringLiteral("RodeZaraziDownloads3"), "not a folder");
    auto prompt = std::make_shared<ScriptedPrompt>();
    Prompt::SetBackend(prompt);
    prompt->QueueAnswer(PromptAnswer::Ok);
    // An empty name is the sign of failure, so a caller has to test for it before opening
    // anything.
    EXPECT_EQ(ModAnalyzer::MakeCacheFileName(QStringLiteral("http://x.test/"), QStringLiteral("x.test")), QString());
    ASSERT_EQ(prompt->QuestionCount(), 1);
    EXPECT_TRUE(prompt->Questions()[0].text.startsWith(QStringLiteral("Unable to Create Directory for Analyzer DownLoad: ")));
    EXPECT_EQ(prompt->Questions()[0].title, QStringLiteral("Directory Error"));
    // Each flag is set alone after a reset, which shows that either one is enough to hold the
    // message back. The name stays empty in both runs.
    for (bool AnalysisFlags::*quiet : {&AnalysisFlags::g_bSilentAnalysis, &AnalysisFlags::g_bDeepSearchRunning}) {
        AnalysisFlags::Reset();
        AnalysisFlags::Instance().*quiet = true;
        EXPECT_EQ(ModAnalyzer::MakeCacheFileName(QStringLiteral("http://x.test/"), QStringLiteral("x.test")), QString());
    }
    // Still the one question from the first call; both quiet calls added none.
    EXPECT_EQ(prompt->QuestionCount(), 1);
}

TEST(PageCacheTextTest, ShortDomainNamesAndPlainText)
{
    const QList<QPair<QString, QString>> domains = {
        {QStringLiteral("www.example.com"), QStringLiteral("examplecom")},
        {QStringLiteral("http://WWW.Example.com/"), QStringLiteral("Examplecom")},
        {QStringLiteral("http://example.com/a?b=c&d"), QStringLiteral("httpexamplecomabcd")},
        {QStringLiteral("shop.www.test"), QStringLiteral("test")},
        {QStringLiteral("www"), QString()},
        {QStringLiteral("a\\b\tc"), QStringLiteral("ab_c")},
    };
    for (const auto& [text, expected] : domains)
        EXPECT_EQ(ModAnalyzer::MakeShortDomainName(text), expected) << text.toStdString();

    // An entity turns into a blank, but an overlong one is left as text. Runs of white space
    // shrink to one blank and the end is trimmed. Text made of punctuation alone comes out empty,
    // while the single "<" in "x < y" is no tag and stays.
    const QList<QPair<QString, QString>> texts = {
        {QStringLiteral("a&amp;b"), QStringLiteral("a b")},
        {QStringLiteral("a&toolongentity;b"), QStringLiteral("a&toolongentity;b")},
        {QStringLiteral("<b>bold</b>  text"), QStringLiteral("bold text")},
        {QStringLiteral("x < y"), QStringLiteral("x < y")},
        {QStringLiteral("a\tb\r\nc "), QStringLiteral("a b c")},
        {QStringLiteral("!!! ..."), QString()},
        {QStringLiteral("&&&&;"), QString()},
    };
    for (const auto& [text, expected] : texts)
        EXPECT_EQ(ModAnalyzer::PreProcess(text), expected) << text.toStdString();
}

} // namespace
