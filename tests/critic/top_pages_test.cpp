// The top pages of a run's searches, their download jobs and their file.
#include "core/object_value.h"
#include "critic/top_pages.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/cached_engine_value.h"
#include "services/global_stores.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Follows the top pages of several searches through CTopPages: SetData merges them into one record
// per engine and address, FileName derives a relative path for each, SaveFile and LoadFile carry
// them through a binary file, and GetList turns them into download jobs. DeleteTopPages later
// removes the folders made for those jobs. Engines and addresses are numbered from 1 throughout.
// SetData has to come before the other calls for there to be anything to name, save or download.
std::shared_ptr<EngineClass> Search(const QString& engine, const QString& keyword,
                                    const QList<CTopPage>& pages)
{
    auto search = std::make_shared<EngineClass>();
    search->SetEngineName(engine);
    search->SetKeyword(keyword);
    for (const CTopPage& page : pages)
        search->TopPages().Add(ObjectValue(std::make_shared<CTopPage>(page)));
    return search;
}

class TopPagesTest : public TempHomeTest {
protected:
    // The engine settings and the values cached from them are global, so what the download test
    // sets would otherwise reach later tests.
    void TearDown() override
    {
        GlobalModule::EngineConfig() = ConfigStore();
        GlobalModule::ClearCachedEngineValues();
        TempHomeTest::TearDown();
    }
    // Two engines: Alpha.Search with two pages (the repeated address kept
    // once, with its first keyword), Beta with the same address.
    CTopPages Filled(bool clear = false)
    {
        // Five searches end as two engines: Gamma has no pages, and the Beta search without a
        // keyword adds nothing. The numbers 3, 12 in a page show up in its file name as "-03-12-",
        // the second of them being its position.
        m_searches = {
            Search(QStringLiteral("Alpha.Search"), QStringLiteral("blue widgets"),
                   {{QStringLiteral("http://a.test/x"), QStringLiteral("blue widgets"), 3, 12, 1},
                    {QStringLiteral("dir/page.htm"), QStringLiteral("blue widgets"), 3, 5, 1}}),
            Search(QStringLiteral("Alpha.Search"), QStringLiteral("red"),
                   {{QStringLiteral("http://a.test/x"), QStringLiteral("red"), 4, 1, 1}}),
            Search(QStringLiteral("Beta"), QString(), {{QStringLiteral("http://no-keyword.test/"), {}, 1, 1, 1}}),
            Search(QStringLiteral("Gamma"), QStringLiteral("k"), {}),
            Search(QStringLiteral("Beta"), QStringLiteral("k\u00e9"),
                   {{QStringLiteral("http://a.test/x"), QStringLiteral("k\u00e9"), 5, 100, 1}}),
        };
        // SetData takes plain pointers. The fixture keeps the owning ones in m_searches, so the
        // searches live through the call and can be looked at afterwards.
        QList<EngineClass*> list;
        for (const auto& search : m_searches)
            list << search.get();
        CTopPages pages;
        pages.SetData(list, clear);
        return pages;
    }
    std::vector<std::shared_ptr<EngineClass>> m_searches;
};

TEST_F(TopPagesTest, SearchesGiveOneRecordPerEngineAndAddress)
{
    CTopPages pages = Filled(true);
    ASSERT_EQ(pages.NumEngines(), 2);
    EXPECT_EQ(pages.Engine(1), QStringLiteral("Alpha.Search"));
    EXPECT_EQ(pages.Engine(2), QStringLiteral("Beta"));
    ASSERT_EQ(pages.NumURLs(1), 2);
    // The first occurrence wins even over a better position: the repeat under "red" stood at 1,
    // but the record keeps "blue widgets" and 12.
    EXPECT_EQ(pages.Keyword(1, 1), QStringLiteral("blue widgets"));
    EXPECT_EQ(pages.Position(1, 1), 12);
    EXPECT_EQ(pages.Url(2, 1), QStringLiteral("http://a.test/x"));
    // The dot in the engine name and the slash and dots in the address become "_", so the only "/"
    // left is the one after the engine's folder. The numbers are padded to two digits, and a
    // position of 100 in the next name is not cut.
    EXPECT_EQ(pages.FileName(1, 2), QStringLiteral("Alpha_Search/blue widgets-03-05-dir_page_htm.htm"));
    EXPECT_EQ(pages.FileName(2, 1), QStringLiteral("Beta/k\u00e9-05-100-http___a_test_x.htm"));
    for (const auto& search : m_searches)
        EXPECT_EQ(search->TopPages().Count(), 0) << "released, also where nothing was added";
    // Numbers outside the range throw: engine 1 has two addresses, and 0 comes before the first
    // engine.
    EXPECT_THROW(pages.Url(1, 3), AppError);
    EXPECT_THROW(pages.Engine(0), AppError);
}

TEST_F(TopPagesTest, LongAddressesGiveDistinctNamesWithin255Bytes)
{
    // The limit is in bytes, not characters: each of the 300 accented letters takes two bytes in
    // UTF-8, so this part alone would need 600.
    const QString base = QStringLiteral("http://a.test/") + QString(300, u'\u00e9');
    CTopPages pages;
    auto search = Search(QStringLiteral("E"), QStringLiteral("k"),
                         {{base + QStringLiteral("1"), QStringLiteral("k"), 1, 1, 1},
                          {base + QStringLiteral("2"), QStringLiteral("k"), 1, 2, 1}});
    pages.SetData({search.get()}, false);
    // The limit applies to a single path component, so the engine's folder is taken off before
    // measuring.
    const QString first = pages.FileName(1, 1).section(u'/', 1);
    const QString second = pages.FileName(1, 2).section(u'/', 1);
    EXPECT_LE(first.toUtf8().size(), 255);
    EXPECT_LE(second.toUtf8().size(), 255);
    EXPECT_TRUE(first.endsWith(QStringLiteral(".htm")));
    EXPECT_NE(first, second);
    // The name can be made.
    const QString folder = PathIn(QStringLiteral("E"));
    // Opening a file does not create its folder. That the open succeeds shows the file system
    // accepts the shortened name.
    QDir().mkpath(folder);
    QFile file(folder + u'/' + first);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST_F(TopPagesTest, TheFileHoldsTheLaidOutBytesAndLoadsBack)
{
    CTopPages pages;
    auto search = Search(QStringLiteral("Ab"), QStringLiteral("k\u00e9"),
                         {{QStringLiteral("u"), QStringLiteral("k\u00e9"), 2, 7, 1}});
    pages.SetData({search.get()}, false);
    const QString path = PathIn(QStringLiteral("top.dat"));
    ASSERT_TRUE(pages.SaveFile(path));
    // Counts and lengths are stored low byte first, and each text follows its length. The accented
    // letter takes the single byte e9, not the two of UTF-8, so the keyword's length is 2.
    const QByteArray expected = QByteArray::fromHex("0000aaaa"
                                                    "0100"
                                                    "0200" "4162"
                                                    "0100" "0100" "01000000" "01000000"
                                                    "0100" "75"
                                                    "0200" "6be9"
                                                    "0200" "0700");
    EXPECT_EQ(ReadFile(path).toHex(), expected.toHex());

    CTopPages empty;
    // A set without engines still writes a valid file of six bytes, ending in a count of zero.
    ASSERT_TRUE(empty.SaveFile(path));
    EXPECT_EQ(ReadFile(path), QByteArray::fromHex("0000aaaa0000"));

    CTopPages full = Filled();
    ASSERT_TRUE(full.SaveFile(path));
    CTopPages loaded;
    ASSERT_TRUE(loaded.LoadFile(path));
    ASSERT_EQ(loaded.NumEngines(), full.NumEngines());
    for (qint16 e = 1; e <= full.NumEngines(); ++e) {
        ASSERT_EQ(loaded.NumURLs(e), full.NumURLs(e));
        for (qint16 u = 1; u <= full.NumURLs(e); ++u) {
            // The file name is built from the keyword, both numbers and the address, so comparing
            // it covers these fields in one go.
            EXPECT_EQ(loaded.FileName(e, u), full.FileName(e, u));
            EXPECT_EQ(loaded.Position(e, u), full.Position(e, u));
        }
    }
}

TEST_F(TopPagesTest, MissingForeignAndDamagedFilesLoadAsNothing)
{
    CTopPages full = Filled();
    const QString good = PathIn(QStringLiteral("good.dat"));
    ASSERT_TRUE(full.SaveFile(good));
    const QByteArray bytes = ReadFile(good);
    // Overwrites bytes in place without changing the length, so exactly one field disagrees with
    // the rest of an otherwise good file.
    auto withCount = [&](int offset, const QByteArray& value) {
        QByteArray changed = bytes;
        changed.replace(offset, value.size(), value);
        return changed;
    };
    // The first engine record starts at 6: name length 2, "Alpha.Search" (12),
    // then its page count at 20, dimensions at 22, element count at 24.
    struct Case {
        const char* name;
        QByteArray bytes;
        bool result;
    };
    // The value ff7f is 32767, far more records than the bytes can hold. A count of zero or below
    // is no damage: the file loads as an empty set and the result is true. Cutting three bytes
    // spoils only the last record, yet the engines read before it are not kept either.
    const QList<Case> cases = {
        {"foreign magic", QByteArray::fromHex("0000aaab0000"), false},
        {"magic and a zero count", QByteArray::fromHex("0000aaaa0000"), true},
        {"magic and a negative count", QByteArray::fromHex("0000aaaaffff"), true},
        {"cut short", bytes.left(bytes.size() - 3), false},
        {"engine count beyond the bytes", withCount(4, QByteArray::fromHex("ff7f")), false},
        {"page count beyond the bytes", withCount(20, QByteArray::fromHex("ff7f")) , false},
        {"element count unlike the page count", withCount(24, QByteArray::fromHex("ffffffff")), false},
        {"two dimensions", withCount(22, QByteArray::fromHex("0200")), false},
        {"text length beyond the bytes", withCount(6, QByteArray::fromHex("ffff")), false},
        {"nothing at all", QByteArray(), false},
    };
    for (const Case& c : cases) {
        const QString path = WriteFile(QStringLiteral("case.dat"), c.bytes);
        // The set is filled before loading, so zero engines afterwards shows that the old content
        // goes even when the load fails.
        CTopPages pages = Filled();
        EXPECT_EQ(pages.LoadFile(path), c.result) << c.name;
        EXPECT_EQ(pages.NumEngines(), 0) << c.name;
    }
    CTopPages pages = Filled();
    EXPECT_FALSE(pages.LoadFile(PathIn(QStringLiteral("missing.dat"))));
    EXPECT_EQ(pages.NumEngines(), 0);
}

TEST_F(TopPagesTest, DownloadJobsAndTheirDeletion)
{
    // Each setting's key is its name followed by the engine's key. Only Beta gets a region and
    // code page; "1252.4" is read as 1252, and Alpha.Search, with nothing set, reports -1.
    GlobalModule::EngineConfig().Set(QStringLiteral("Region") + CommonProcs::EngineKey(QStringLiteral("Beta")),
                                     QStringLiteral("Germany"));
    GlobalModule::EngineConfig().Set(QStringLiteral("CodePage") + CommonProcs::EngineKey(QStringLiteral("Beta")),
                                     QStringLiteral("1252.4"));
    CTopPages pages = Filled();
    EngineCollection jobs;
    // The job already in the collection must be gone afterwards: three jobs are left, two for
    // Alpha.Search and one for Beta, not four.
    jobs.Add(std::make_shared<EngineClass>(), QStringLiteral("old"));
    const QString output = PathIn(QStringLiteral("out"));
    // The output folder is given with a trailing slash here and without one to DeleteTopPages; the
    // job's path has no doubled slash.
    ASSERT_TRUE(pages.GetList(jobs, output + u'/'));
    ASSERT_EQ(jobs.Count(), 3);
    EXPECT_EQ(jobs.Item(1)->LocalFileName(), output + QStringLiteral("/Alpha_Search/blue widgets-03-12-http___a_test_x.htm"));
    EXPECT_EQ(jobs.Item(3)->SearchURL(), QStringLiteral("http://a.test/x"));
    EXPECT_EQ(jobs.Item(3)->Region(), QStringLiteral("Germany"));
    EXPECT_EQ(jobs.Item(3)->CodePage(), 1252);
    EXPECT_EQ(jobs.Item(1)->CodePage(), -1);
    // GetList makes the engine folders itself, before anything is downloaded.
    EXPECT_TRUE(QDir(output + QStringLiteral("/Beta")).exists());

    // With this file one engine folder has content while Beta's stays empty, and the deletion has
    // to remove both.
    QFile(jobs.Item(1)->LocalFileName()).open(QIODevice::WriteOnly);
    pages.DeleteTopPages(output, true);
    EXPECT_FALSE(QDir(output + QStringLiteral("/Alpha_Search")).exists());
    EXPECT_FALSE(QDir(output + QStringLiteral("/Beta")).exists());
    pages.DeleteTopPages(PathIn(QStringLiteral("nowhere")), true); // no folders: no error
}

} // namespace
