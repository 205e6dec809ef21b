#include "mission_manager/folder_mru.h"
#include "platform/ini_file.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

namespace {

class FolderMruTest : public TempHomeTest {
protected:
    QString Ini() const { return PathIn(QStringLiteral("rankwright.ini")); }
    QString Read(const QString& key) const { return IniFile::ReadValue(Ini(), QStringLiteral("Mission Manager"), key); }
    static QString Folders(const FolderMru& mru)
    {
        QStringList parts;
        for (const FolderMru::Item& item : mru.Items())
            parts << QString(item.Slot) + u'=' + item.Folder;
        return parts.join(u' ');
    }
};

TEST_F(FolderMruTest, KeepsThirtyFoldersMostRecentFirstComparingExactly)
{
    FolderMru mru(FolderMru::Tab::Missions, Ini());
    mru.Load(QStringLiteral("/data/default"));
    EXPECT_EQ(Folders(mru), QStringLiteral("A=/data/default"));
    EXPECT_EQ(Read(QStringLiteral("MissionFolderA")), QStringLiteral("/data/default"));

    mru.Add(QStringLiteral("/m/one"));
    mru.Add(QStringLiteral("/m/two"));
    mru.Add(QStringLiteral("/m/one"));  // moves up, keeps its slot
    mru.Add(QStringLiteral("/m/ONE"));  // another folder on this file system
    EXPECT_EQ(Folders(mru), QStringLiteral("D=/m/ONE B=/m/one C=/m/two A=/data/default"));
    EXPECT_EQ(Read(QStringLiteral("MissionFolderMRUList")), QStringLiteral("DBCA"));
    EXPECT_EQ(mru.Current(), QStringLiteral("/m/ONE"));

    // Read back as it was written.
    FolderMru again(FolderMru::Tab::Missions, Ini());
    again.Load(QStringLiteral("/ignored"));
    EXPECT_EQ(again.Items(), mru.Items());

    // Full: the least recent folder gives up its slot.
    for (int i = 0; i < 26; ++i)
        mru.Add(QStringLiteral("/fill/%1").arg(i));
    ASSERT_EQ(mru.Items().size(), FolderMru::MaxFolders);
    EXPECT_EQ(mru.Items().first().Slot, QChar(u'3'));
    mru.Add(QStringLiteral("/newest"));
    EXPECT_EQ(mru.Items().size(), FolderMru::MaxFolders);
    EXPECT_EQ(mru.Items().first(), (FolderMru::Item{QStringLiteral("/newest"), QChar(u'A')}));
    EXPECT_EQ(Read(QStringLiteral("MissionFolderA")), QStringLiteral("/newest"));

    mru.Remove(u'A');
    EXPECT_EQ(mru.Items().size(), FolderMru::MaxFolders - 1);
    EXPECT_FALSE(Read(QStringLiteral("MissionFolderMRUList")).contains(u'A'));
    // The web-page tab keeps its own list.
    FolderMru pages(FolderMru::Tab::WebPages, Ini());
    pages.Load(QStringLiteral("/www"));
    pages.Add(QStringLiteral("/www/"));
    EXPECT_EQ(Folders(pages), QStringLiteral("A=/www/"));
}

} // namespace
