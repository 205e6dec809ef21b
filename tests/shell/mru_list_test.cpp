/*
 * Exercises the recent files list in memory, in its settings section and as menu captions. The
 * list object is filled through Add or Load and written with Save, while a separate IniFile looks
 * at what really reached the disk. Later steps in a test build on the entries left by earlier
 * ones.
 */
#include "platform/ini_file.h"
#include "shell/mru_list.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_home.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class MruListTest : public TempHomeTest {
protected:
    QString Settings() const { return PathIn(QStringLiteral("rankwright.ini")); }
    // Gives /m/1.mis up to /m/count.mis in that order, so the last path added is the one with the
    // highest number.
    static QStringList Paths(int count, const QString& stem = QStringLiteral("/m/%1.mis"))
    {
        QStringList paths;
        for (int i = 1; i <= count; ++i)
            paths << stem.arg(i);
        return paths;
    }
    MruList list;
};

TEST_F(MruListTest, AddingPutsTheNewestFirstKeepsTenAndComparesPathsExactly)
{
    QSignalSpy changed(&list, &MruList::Changed);
    for (const QString& path : Paths(11))
        list.Add(path);
    // The eleventh pushed the first out.
    EXPECT_EQ(list.Count(), MruList::MaxEntries);
    // After adding 1 to 11 the order is 11, 10, down to 2. Index 9 is the last valid one, and an
    // index past the end gives an empty string instead of failing.
    EXPECT_EQ(list.Item(0), QStringLiteral("/m/11.mis"));
    EXPECT_EQ(list.Item(9), QStringLiteral("/m/2.mis"));
    EXPECT_EQ(list.Item(10), QString());
    EXPECT_EQ(changed.count(), 11);

    // A listed path moves to the top; the newest again, or an empty path, changes nothing.
    list.Add(QStringLiteral("/m/5.mis"));
    EXPECT_EQ(list.Items().mid(0, 3), (QStringList{QStringLiteral("/m/5.mis"), QStringLiteral("/m/11.mis"), QStringLiteral("/m/10.mis")}));
    EXPECT_EQ(list.Count(), 10);
    // The spy is emptied so that the zero below speaks only of the three calls that change
    // nothing: the path already on top, an empty path and the removal of an unlisted one.
    changed.clear();
    list.Add(QStringLiteral("/m/5.mis"));
    list.Add(QString());
    list.Remove(QStringLiteral("/m/99.mis"));
    EXPECT_EQ(changed.count(), 0);

    // Another letter case is another file.
    list.Add(QStringLiteral("/m/5.MIS"));
    EXPECT_EQ(list.Item(0), QStringLiteral("/m/5.MIS"));
    EXPECT_EQ(list.Item(1), QStringLiteral("/m/5.mis"));
    list.Remove(QStringLiteral("/m/5.mis"));
    EXPECT_EQ(list.Item(1), QStringLiteral("/m/11.mis"));
    // One signal for adding 5.MIS and one for removing 5.mis.
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(MruListTest, TheSettingsFileKeepsTheListAsTheProgramHeldIt)
{
    // An earlier list with a gap, a double and a key beyond the tenth; other
    // sections stay as they are.
    ASSERT_TRUE(IniFile::WriteValue(Settings(), QStringLiteral("Application"), QStringLiteral("LastDir"), QStringLiteral("/m")));
    // File2 is the gap, File4 repeats File1, and File11 lies past the ten places. Loading goes on
    // after the gap, keeps the first of the two equal paths and ignores File11, which leaves two
    // entries.
    const QList<std::pair<QString, QString>> stored{{QStringLiteral("File1"), QStringLiteral("/m/b.mis")},
                                                    {QStringLiteral("File3"), QStringLiteral("/m/a & b.mis")},
                                                    {QStringLiteral("File4"), QStringLiteral("/m/b.mis")},
                                                    {QStringLiteral("File11"), QStringLiteral("/m/z.mis")}};
    for (const auto& [key, value] : stored)
        ASSERT_TRUE(IniFile::WriteValue(Settings(), QStringLiteral("Recent Files"), key, value));
    list.Load(Settings());
    EXPECT_EQ(list.Items(), (QStringList{QStringLiteral("/m/b.mis"), QStringLiteral("/m/a & b.mis")}));

    // A path the file cannot give back unchanged is left out of it.
    list.Add(QStringLiteral(" /m/blank first.mis"));
    // The leading blank and the line break cannot survive a line of key and value. Both paths stay
    // in the list in memory; only Save skips them.
    list.Add(QStringLiteral("/m/line\nbreak.mis"));
    list.Add(QStringLiteral("/m/c.mis"));
    ASSERT_TRUE(list.Save(Settings()));
    IniFile ini(Settings());
    ASSERT_TRUE(ini.Load());
    // Five entries are held but three are written, numbered again from 1 without holes. The old
    // File4 and File11 must be gone, or the next Load would read them back.
    EXPECT_EQ(ini.Keys(QStringLiteral("Recent Files")), (QStringList{QStringLiteral("File1"), QStringLiteral("File2"), QStringLiteral("File3")}));
    EXPECT_EQ(ini.Value(QStringLiteral("Application"), QStringLiteral("LastDir")), QStringLiteral("/m"));

    // A new list object shows that the order comes from the file: c.mis was added last and is
    // first.
    MruList again;
    again.Load(Settings());
    EXPECT_EQ(again.Items(), (QStringList{QStringLiteral("/m/c.mis"), QStringLiteral("/m/b.mis"), QStringLiteral("/m/a & b.mis")}));

    // A missing file reads as an empty list; an empty list empties the section.
    MruList none;
    none.Load(PathIn(QStringLiteral("missing.ini")));
    EXPECT_EQ(none.Count(), 0);
    ASSERT_TRUE(none.Save(Settings()));
    // The IniFile object still holds what it read earlier, so it has to load again to see the
    // emptied section.
    ASSERT_TRUE(ini.Load());
    EXPECT_TRUE(ini.Keys(QStringLiteral("Recent Files")).isEmpty());
}

TEST(MruListCaption, NumbersTheEntryAndShowsAmpersandsAsThemselves)
{
    // The index counts from 0 and the caption from 1. The single ampersand marks the access key:
    // index 9 becomes 1&0, so the tenth entry answers to the 0 key. An ampersand in the path is
    // doubled, since Qt menu text would otherwise take it as another access key.
    const struct {
        int index;
        QString path;
        QString caption;
    } cases[] = {
        {0, QStringLiteral("/m/a.mis"), QStringLiteral("&1 /m/a.mis")},
        {8, QStringLiteral("/m/a.mis"), QStringLiteral("&9 /m/a.mis")},
        {9, QStringLiteral("/m/a.mis"), QStringLiteral("1&0 /m/a.mis")},
        {2, QStringLiteral("/m/R&D & co.mis"), QStringLiteral("&3 /m/R&&D && co.mis")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MruList::Caption(c.index, c.path), c.caption) << c.index;
}

} // namespace
