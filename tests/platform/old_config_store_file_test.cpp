/*
 * Tests how data of a Windows installation is read: the binary store of the earlier version, drive
 * paths inside a Wine prefix, and registry values kept in an INI file. The store tests build their
 * input with a small byte writer and pass it to OldConfigStoreFile::Parse, checking types, texts
 * and the refusal of damaged bytes. The path and registry tests lay out folders and files under
 * the temporary home and look them up in a different case.
 */
#include "platform/old_config_store_file.h"
#include "platform/registry_access.h"
#include "platform/wine_paths.h"

#include "platform/common_procs.h"
#include "platform/config_store.h"

#include "tests/support/temp_home.h"

#include <QDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Bytes of a store of the earlier version.
class OldStoreBytesWriter {
public:
    // Starts a store. Counts up to 32767 take two bytes; a larger one is written as -1 followed by
    // four bytes, so 40000 becomes FF FF 40 9C 00 00.
    OldStoreBytesWriter& Count(qint32 count)
    {
        if (count > 32767) {
            Short(-1);
            Long(count);
        } else {
            Short(qint16(count));
        }
        return *this;
    }
    OldStoreBytesWriter& Short(qint16 value)
    {
        // Little-endian whatever the machine, so -7 is written as F9 FF.
        char bytes[2];
        qToLittleEndian(value, bytes);
        m_bytes.append(bytes, 2);
        return *this;
    }
    OldStoreBytesWriter& Long(qint32 value)
    {
        char bytes[4];
        qToLittleEndian(value, bytes);
        m_bytes.append(bytes, 4);
        return *this;
    }
    // A two-byte length counted in bytes, then the text without a terminator: "Key" gives 03 00 4B
    // 65 79. The length is a signed short, so a text may have at most 32767 bytes.
    OldStoreBytesWriter& Text(const QByteArray& text)
    {
        Short(qint16(text.size()));
        m_bytes.append(text);
        return *this;
    }
    OldStoreBytesWriter& Raw(const QByteArray& bytes)
    {
        m_bytes.append(bytes);
        return *this;
    }
    QByteArray Bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

TEST(OldConfigStoreFileTest, EveryTypeReadsBackWithItsTypeAndWindows1252Text)
{
    // An entry is its name, a type code and the value. Here 8 is a text, 2 a two-byte integer, 3 a
    // four-byte integer and 11 a Boolean, with -1 for true. In Windows-1252 the bytes E9 and 80
    // are é and €.
    const QByteArray bytes = OldStoreBytesWriter()
                                 .Count(4)
                                 .Text("Name")
                                 .Short(8)
                                 .Text("Caf\xe9 \x80")
                                 .Text("Small")
                                 .Short(2)
                                 .Short(-7)
                                 .Text("Large")
                                 .Short(3)
                                 .Long(70000)
                                 .Text("On")
                                 .Short(11)
                                 .Short(-1)
                                 .Bytes();
    OldConfigStoreFile::Entries entries;
    QString why;
    ASSERT_TRUE(OldConfigStoreFile::Parse(bytes, entries, &why)) << why.toStdString();
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries.at(0).first, QStringLiteral("Name"));
    EXPECT_EQ(entries.at(0).second.toString(), QStringLiteral("Caf\u00e9 \u20ac"));
    // The stored width must survive: a two-byte value comes back as a short, not widened to int.
    EXPECT_EQ(entries.at(1).second.typeId(), QMetaType::Short);
    EXPECT_EQ(entries.at(1).second.toInt(), -7);
    EXPECT_EQ(entries.at(2).second.typeId(), QMetaType::Int);
    EXPECT_EQ(entries.at(2).second.toInt(), 70000);
    EXPECT_EQ(entries.at(3).second.typeId(), QMetaType::Bool);
    EXPECT_TRUE(entries.at(3).second.toBool());

    // The long count form.
    OldStoreBytesWriter many;
    many.Count(40000);
    for (int i = 0; i < 40000; ++i)
        many.Text("k" + QByteArray::number(i)).Short(2).Short(qint16(i % 100));
    ASSERT_TRUE(OldConfigStoreFile::Parse(many.Bytes(), entries));
    // The list still held the four entries of the first parse; exactly 40000 shows that they were
    // replaced, not added to.
    EXPECT_EQ(entries.size(), 40000);
}

TEST(OldConfigStoreFileTest, ADamagedFileYieldsNothing)
{
    // A valid store of one entry, from which the cut and the overlong case are made, so that each
    // differs from it in one point.
    const QByteArray whole = OldStoreBytesWriter().Count(1).Text("Key").Short(8).Text("value").Bytes();
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // The last case is the text format of the current store. Read as the old format, its first
    // bytes "Ra" would be a count of 24914 and "nk" a name length of 27502, far more than the
    // bytes that follow.
    const QList<Case> cases{
        {"empty", QByteArray()},
        {"one byte", QByteArray(1, '\0')},
        {"cut in the value", whole.left(whole.size() - 1)},
        {"a byte behind the last entry", whole + QByteArray(1, 'x')},
        {"unknown type", OldStoreBytesWriter().Count(1).Text("Key").Short(5).Short(0).Bytes()},
        {"Boolean neither -1 nor 0", OldStoreBytesWriter().Count(1).Text("Key").Short(11).Short(1).Bytes()},
        {"negative count", OldStoreBytesWriter().Short(-2).Bytes()},
        {"count beyond the end", OldStoreBytesWriter().Short(-1).Long(1000000000).Bytes()},
        {"a store of ours", QByteArray("RankwrightConfigStore 1\nKey=s:value\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Begins with an entry in it, so the check below proves that a failed parse empties the
        // list.
        OldConfigStoreFile::Entries entries{{QStringLiteral("left"), 1}};
        QString why;
        EXPECT_FALSE(OldConfigStoreFile::Parse(c.bytes, entries, &why));
        EXPECT_TRUE(entries.isEmpty());
        EXPECT_FALSE(why.isEmpty());
    }
}

class WinePathsTest : public TempHomeTest {};

TEST_F(WinePathsTest, DrivePathsMapThroughThePrefixOfTheWindowsFolderIgnoringCase)
{
    const QString prefix = PathIn(QStringLiteral("wine"));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/drive_c/windows")));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/drive_c/Program Files/Serpco")));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/dosdevices/d:/Missions")));
    WriteFile(QStringLiteral("wine/drive_c/Program Files/Serpco/Site.mis"), "x");
    // The setting is written with a slash at its end, while WindowsDirectory() returns the path
    // without it. The prefix is what remains when /drive_c/windows is taken off.
    CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"), QStringLiteral("WindowsDirectory"),
                              prefix + QStringLiteral("/drive_c/windows/"));
    EXPECT_EQ(WinePaths::WindowsDirectory(), prefix + QStringLiteral("/drive_c/windows"));
    EXPECT_EQ(WinePaths::Prefix(), prefix);
    struct Case {
        const char* written;
        QString mapped;
    };
    // C: leads to drive_c and D: to dosdevices/d:. Parts that exist take their spelling from the
    // disk; new.mis does not exist and stays as written. Doubled and trailing separators vanish. A
    // path without a single drive letter in front, such as CD:\x, has only its backslashes turned.
    const QList<Case> cases{
        {"C:\\PROGRAM FILES\\serpco\\site.MIS", prefix + QStringLiteral("/drive_c/Program Files/Serpco/Site.mis")},
        {"c:/Program Files/Serpco", prefix + QStringLiteral("/drive_c/Program Files/Serpco")},
        {"D:\\missions\\new.mis", prefix + QStringLiteral("/dosdevices/d:/Missions/new.mis")},
        {"C:\\Program Files\\Serpco\\\\Results\\", prefix + QStringLiteral("/drive_c/Program Files/Serpco/Results")},
        {"relative\\name.txt", QStringLiteral("relative/name.txt")},
        {"CD:\\x", QStringLiteral("CD:/x")},
        {"", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(WinePaths::MapPath(QString::fromLatin1(c.written)), c.mapped);
    }
}

TEST_F(WinePathsTest, WithoutTheSettingTheDefaultPrefixCountsOnlyWhenItsWindowsFolderExists)
{
    // HOME belongs to the whole process, so it is put back at the end for the tests that follow.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(PathIn(QStringLiteral("person"))));
    ASSERT_TRUE(QDir().mkpath(PathIn(QStringLiteral("person"))));
    // The home folder exists but has no .wine/drive_c/windows yet, so no folder is reported.
    // Creating it changes the next answer, without any setting.
    EXPECT_EQ(WinePaths::WindowsDirectory(), QString());
    ASSERT_TRUE(QDir().mkpath(PathIn(QStringLiteral("person/.wine/drive_c/windows"))));
    EXPECT_EQ(WinePaths::WindowsDirectory(), PathIn(QStringLiteral("person/.wine/drive_c/windows")));
    EXPECT_EQ(WinePaths::MapPath(QStringLiteral("C:\\WINDOWS")), PathIn(QStringLiteral("person/.wine/drive_c/windows")));
    qputenv("HOME", oldHome);
}

TEST_F(WinePathsTest, RegistryValuesAreReadFromTheirIniFileByHiveAndKeyPath)
{
    // There is no registry.ini yet, so the default handed in comes back.
    EXPECT_EQ(RegistryAccess::ReadValue(QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("Software\\A"),
                                        QStringLiteral("Path"), QStringLiteral("none")),
              QStringLiteral("none"));
    // The section name is the hive and the key path joined by a backslash. The value itself ends
    // in a backslash, which must not be lost or join the next line.
    WriteFile(QStringLiteral("registry.ini"),
              "[HKEY_CURRENT_USER\\Software\\Brightmoor Software\\Serpcompass\\Opal 3.0]\r\nPath=C:\\Old\\\r\n");
    // A leading backslash and different case in key and value name still find the entry.
    EXPECT_EQ(RegistryAccess::ReadValue(QStringLiteral("HKEY_CURRENT_USER"),
                                        QStringLiteral("\\software\\Brightmoor Software\\Serpcompass\\OPAL 3.0"),
                                        QStringLiteral("path")),
              QStringLiteral("C:\\Old\\"));
    // The same key under another hive is a different section, and without a default the result is
    // empty.
    EXPECT_EQ(RegistryAccess::ReadValue(QStringLiteral("HKEY_LOCAL_MACHINE"),
                                        QStringLiteral("Software\\Brightmoor Software\\Serpcompass\\Opal 3.0"),
                                        QStringLiteral("Path")),
              QString());
}

} // namespace
