/*
 * Writes settings files byte for byte, runs the check on them and looks at three results: the
 * message, the copy set aside and what the settings reader still finds. An empty message means
 * there is nothing to tell. Damaged files stay readable in place, an oversized one is moved away,
 * and sound ones are left untouched.
 */
#include "platform/common_procs.h"
#include "platform/ini_file.h"
#include "shell/settings_file_check.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class SettingsFileCheckTest : public TempHomeTest {
protected:
    QString Settings() const { return CommonProcs::SettingsFile(); }
    // Opening a file for writing does not create its folder, so the folder comes first. Text mode
    // is left off, so line ends reach the disk exactly as given. A failed ASSERT leaves only this
    // helper, not the calling test.
    void WriteSettings(const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(Settings()).absolutePath());
        QFile file(Settings());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // Lists the folder anew on each call, so a result taken before Run says nothing about the
    // state after it.
    QStringList Aside() const
    {
        const QFileInfo info(Settings());
        return info.dir().entryList({info.fileName() + QStringLiteral(".damaged-*")}, QDir::Files);
    }
};

// Each damaged file: told once, its bytes kept aside whole, the settings it holds still read.
TEST_F(SettingsFileCheckTest, ADamagedFileIsToldOnceKeptAsideAndReadAsFarAsItGoes)
{
    // The bytes follow a fixed formula, so a failure can be repeated. The factor is odd, so 256
    // bytes in a row hold every byte value once; the first two are 13 and 252.
    QByteArray random;
    for (int i = 0; i < 3000; ++i)
        random.append(char((i * 7919 + 13) % 256));
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* sign;  // part of the message
        const char* value; // [Application] LastDomain afterwards (null: not checked)
    };
    // The NUL case gives its length, 39, because a QByteArray built from plain text would stop at
    // the NUL: 15 bytes for the header line and 24 for the key line. The signs are only fragments,
    // so the rest of a message may be reworded without touching the table.
    const Case cases[] = {
        {"random bytes", random, "control characters", nullptr},
        {"NUL in a section name", QByteArray("[Appli\0cation]\nLastDomain=shop.example\n", 39), "line 1 holds control",
         "shop.example"},
        {"header without ]", "[Application\nLastDomain=shop.example\n", "without \"]\"", "shop.example"},
        {"CR-only lines", "[Application]\rLastDomain=shop.example\rK=1\r", "carriage return alone", "shop.example"},
        {"cut in the middle of a line", "[Application]\r\nLastDomain=shop.example\r\nLastCompetitorDo",
         "ends in the middle of line 3", "shop.example"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copies left by the previous case would spoil the count of one below.
        for (const QString& name : Aside())
            QFile::remove(QFileInfo(Settings()).dir().filePath(name));
        WriteSettings(c.bytes);
        const QString told = SettingsFileCheck::Run(Settings());
        EXPECT_TRUE(told.contains(QLatin1String(c.sign))) << told.toStdString();
        // ASSERT, because the next line takes the first name from the list.
        ASSERT_EQ(Aside().size(), 1);
        EXPECT_EQ(ReadFile(QFileInfo(Settings()).dir().filePath(Aside().at(0))), c.bytes) << "the copy is whole";
        EXPECT_EQ(SettingsFileCheck::Run(Settings()), QString()) << "told once";
        EXPECT_EQ(Aside().size(), 1);
        // Random bytes hold no setting to look for, so their value is null.
        if (c.value != nullptr) {
            EXPECT_EQ(CommonProcs::ReadSetting(Settings(), QStringLiteral("Application"), QStringLiteral("LastDomain")),
                      QLatin1String(c.value));
        }
    }
}

TEST_F(SettingsFileCheckTest, AHandWrittenFileWithoutItsLastLineEndStillReads)
{
    // The three last lines are whole without a line end: a key with its value, a note and a
    // section header. The cut line in the test above stops inside a key, before any equals sign.
    for (const QByteArray& bytes : {QByteArray("[Application]\nLastDomain=shop.example"),
                                    QByteArray("[Application]\nLastDomain=shop.example\n; a note"),
                                    QByteArray("[Application]\nLastDomain=shop.example\n[Empty]")}) {
        SCOPED_TRACE(bytes.constData());
        WriteSettings(bytes);
        EXPECT_EQ(SettingsFileCheck::Run(Settings()), QString());
        EXPECT_TRUE(Aside().isEmpty());
        EXPECT_EQ(ReadFile(Settings()), bytes);
        EXPECT_EQ(CommonProcs::ReadSetting(Settings(), QStringLiteral("Application"), QStringLiteral("LastDomain")),
                  QStringLiteral("shop.example"));
    }
}

TEST_F(SettingsFileCheckTest, ASoundLegacyFileIsNeitherToldNorReencoded)
{
    // The bytes E9, FF and FE as placed here are not valid UTF-8. The file has to be read as
    // Latin-1, where E9 is the accented e expected below, and this alone must not count as damage.
    const QByteArray legacy = "[Application]\r\nLastDomain=caf\xE9.example\r\nNote=\xFF\xFE\r\n";
    WriteSettings(legacy);
    EXPECT_EQ(SettingsFileCheck::Run(Settings()), QString());
    EXPECT_TRUE(Aside().isEmpty());
    EXPECT_EQ(ReadFile(Settings()), legacy);
    EXPECT_EQ(CommonProcs::ReadSetting(Settings(), QStringLiteral("Application"), QStringLiteral("LastDomain")),
              QStringLiteral("caf\u00e9.example"));
    ASSERT_TRUE(CommonProcs::WriteSetting(Settings(), QStringLiteral("Application"), QStringLiteral("K"), QStringLiteral("1")));
    // Writing one key adds one line with the file's own CR LF and leaves the older bytes alone.
    // Saving the whole text as UTF-8 would turn E9 into two bytes and fail here.
    EXPECT_EQ(ReadFile(Settings()), legacy + "K=1\r\n");
}

TEST_F(SettingsFileCheckTest, AnOversizedFileIsNotReadButSetAsideAndNeverWrittenOver)
{
    // The two lines take 38 bytes, so the file ends up 38 bytes over the limit.
    QByteArray big = "[Application]\nLastDomain=shop.example\n";
    big.append(QByteArray(IniFile::MaxFileBytes, 'x'));
    WriteSettings(big);
    // Read before the check (as any reader might): refused, and not written over.
    IniFile ini(Settings());
    EXPECT_FALSE(ini.Load());
    EXPECT_TRUE(ini.TooLarge());
    // Writing after a refused load would replace the user's file with a single key, so the write
    // has to fail and the size stay the same.
    EXPECT_FALSE(CommonProcs::WriteSetting(Settings(), QStringLiteral("Application"), QStringLiteral("K"), QStringLiteral("1")));
    EXPECT_EQ(QFileInfo(Settings()).size(), big.size());

    const QString told = SettingsFileCheck::Run(Settings());
    EXPECT_TRUE(told.contains(QStringLiteral("default settings"))) << told.toStdString();
    // Here the file itself is moved aside, unlike a damaged one, which stays and is copied. With
    // the name free again, the write below succeeds and starts a small new file.
    EXPECT_FALSE(QFileInfo::exists(Settings()));
    ASSERT_EQ(Aside().size(), 1);
    EXPECT_EQ(QFileInfo(QFileInfo(Settings()).dir().filePath(Aside().at(0))).size(), big.size());
    EXPECT_TRUE(CommonProcs::WriteSetting(Settings(), QStringLiteral("Application"), QStringLiteral("K"), QStringLiteral("1")));
    EXPECT_EQ(SettingsFileCheck::Run(Settings()), QString());
}

} // namespace
