#include "mission_manager/web_page_list.h"
#include "platform/clock.h"
#include "tests/support/qstring_printer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace WebPageList;

QStringList Names(const QList<WebPageEntry>& pages)
{
    QStringList names;
    for (const WebPageEntry& page : pages)
        names << page.FileName;
    return names;
}

TEST(WebPageListTest, PatternsAreTrimmedStarredAndEndAtAnEmptyEntry)
{
    EXPECT_EQ(Patterns(QStringLiteral(" *.htm ; .html;*.PHP")),
              (QStringList{QStringLiteral("*.htm"), QStringLiteral("*.html"), QStringLiteral("*.PHP")}));
    EXPECT_EQ(Patterns(QStringLiteral("*.htm;;*.php")), QStringList{QStringLiteral("*.htm")});
    EXPECT_TRUE(Patterns(QString()).isEmpty());
}

TEST(WebPageListTest, ListingMatchesPatternsIgnoringCaseEachNameOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    for (const char* name : {"a.htm", "B.HTM", "c.Html", "notes.txt", "page.htm.bak", "zero.htm"}) {
        QFile file(folder + u'/' + QLatin1StringView(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        if (QLatin1StringView(name) != QLatin1StringView("zero.htm"))
            file.write(QByteArray(2048, 'x'));
    }
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("old.htm")));
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("images")));

    // The same pattern twice, and two patterns matching one file, give one entry.
    const QList<WebPageEntry> pages =
        ListPages(folder, {QStringLiteral("*.htm"), QStringLiteral("*.HTML"), QStringLiteral("*.htm"),
                           QStringLiteral("*.HTM")});
    EXPECT_EQ(Names(pages), (QStringList{QStringLiteral("B.HTM"), QStringLiteral("a.htm"), QStringLiteral("old.htm"),
                                         QStringLiteral("zero.htm"), QStringLiteral("c.Html")}));
    EXPECT_EQ(pages.first().Size, 2048u);
    EXPECT_EQ(SubFolders(folder), (QStringList{QStringLiteral("images"), QStringLiteral("old.htm")}));
    EXPECT_TRUE(ListPages(folder + QStringLiteral("/missing"), {QStringLiteral("*.htm")}).isEmpty());
}

TEST(WebPageListTest, FoldersGoUpToTheOneRootAndRowsTellTheirKind)
{
    const struct {
        const char* folder;
        bool root;
        const char* parent;
    } cases[] = {
        {"/", true, "/"},           {"/web", false, "/"},       {"/web/sub", false, "/web"},
        {"/web/sub/", false, "/web"}, {"//", false, "/"},        {"/Web/Sub", false, "/Web"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(IsRoot(QString::fromLatin1(c.folder)), c.root);
        EXPECT_EQ(ParentFolder(QString::fromLatin1(c.folder)), QString::fromLatin1(c.parent));
    }
    EXPECT_EQ(Join(QStringLiteral("/"), QStringLiteral("web")), QStringLiteral("/web"));
    EXPECT_EQ(Join(QStringLiteral("/web"), QStringLiteral("a.htm")), QStringLiteral("/web/a.htm"));

    const QString row = FolderRowText(QStringLiteral("images"));
    EXPECT_EQ(row, QStringLiteral("<") + QChar(0xFFFF) + QStringLiteral("images>"));
    EXPECT_EQ(FolderOfRow(row), QStringLiteral("images"));
    EXPECT_EQ(DisplayText(row), QStringLiteral("[images]"));
    EXPECT_TRUE(FolderOfRow(QString::fromLatin1(UpOneFolderText)).isEmpty());
    EXPECT_TRUE(FolderOfRow(QStringLiteral("<images>")).isEmpty());
    for (const char* cell : {"<Up One Folder>", "[draft].htm", ""})
        EXPECT_FALSE(IsPageCell(QString::fromLatin1(cell))) << cell;
    EXPECT_TRUE(IsPageCell(QStringLiteral("a<b>.htm")));
}

TEST(WebPageListTest, SizeTextDropsTheRemainderButShowsAtLeastOneKilobyte)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const struct {
        quint64 bytes;
        const char* text;
    } cases[] = {{0, "1 KB  "}, {1023, "1 KB  "}, {2047, "1 KB  "}, {2048, "2 KB  "}, {5000, "4 KB  "},
                 {2000000, "1,953 KB  "}};
    for (const auto& c : cases)
        EXPECT_EQ(SizeText(c.bytes, english), QString::fromLatin1(c.text)) << c.bytes;
}

TEST(WebPageListTest, CompareStringsPutFolderRowsByTheirOwnRules)
{
    Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 4), QTime(9, 0))));
    const WebPageEntry page{QStringLiteral("a.htm"), QDateTime(QDate(2005, 1, 31), QTime(14, 5)), 5000};
    qint32 counter = 2;
    const QString up = QString::fromLatin1(UpOneFolderText);
    const QString bracket = QStringLiteral("[x].htm");
    const struct {
        int code;
        QString cell;
        const WebPageEntry* entry;
        QString expected;
    } cases[] = {
        {0, QStringLiteral("a.htm"), &page, QStringLiteral("a.htm 0000000003")},
        {10, QStringLiteral("a.htm"), &page, QStringLiteral("0000005000 0000000004")},
        {10, up, nullptr, QChar(1) + QStringLiteral("000000000 0000000005")},
        {10, bracket, nullptr, QChar(2) + QStringLiteral("000000000 0000000006")},
        {10, FolderRowText(QStringLiteral("img")), nullptr, QChar(1) + QStringLiteral("000000001 0000000007")},
        {3, QStringLiteral("a.htm"), &page, QStringLiteral("20050131 140500_a.htm 0000000008")},
        // Rows without a date sort after every page when ascending.
        {3, up, nullptr, QStringLiteral("20360304 000000_<Up One Folder> 0000000009")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareString({c.cell}, c.code, c.entry, counter), c.expected) << c.code;
    EXPECT_EQ(SortColumn(0), 1);
    EXPECT_EQ(SortColumn(10), 2);
    EXPECT_EQ(SortColumn(3), 3);
    Clock::SetInstance(nullptr);
}

} // namespace
