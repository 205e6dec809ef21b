#include "platform/app_identity.h"
#include "platform/ini_file.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>

namespace {

using AppIdentityTest = TempHomeTest;

// The shipped data files are copied into a fresh home; a later start copies
// only what is missing, and an empty copy of a file shipped with bytes (what a
// crash leaves of a copy not yet on the disk), never a file the person wrote.
TEST_F(AppIdentityTest, MissingAndEmptyCopiesOfTheShippedFilesAreCopiedAgainAndNothingElse)
{
    const AppIdentity& identity = AppIdentity::Instance();
    const QStringList first = identity.CopyMissingDataFiles();
    ASSERT_TRUE(first.contains(QStringLiteral("engines40.cfg")));
    ASSERT_TRUE(first.contains(QStringLiteral("EngineTranslation.ini")));
    for (const QString& name : first)
        EXPECT_EQ(ReadFile(identity.UserDataFile(name)), ReadFile(identity.ProgramDataFile(name))) << name.toStdString();
    EXPECT_EQ(identity.CopyMissingDataFiles(), QStringList());

    const QString emptied = identity.UserDataFile(QStringLiteral("engines40.cfg"));
    const QString removed = identity.UserDataFile(QStringLiteral("critic_40.dat"));
    const QString edited = identity.UserDataFile(QStringLiteral("EngineTranslation.ini"));
    QFile(emptied).resize(0);
    QFile::remove(removed);
    WriteFile(QStringLiteral("EngineTranslation.ini"), "[Mine]\r\n");
    const QStringList second = identity.CopyMissingDataFiles();
    EXPECT_EQ(QSet<QString>(second.begin(), second.end()),
              (QSet<QString>{QStringLiteral("engines40.cfg"), QStringLiteral("critic_40.dat")}));
    EXPECT_EQ(ReadFile(emptied), ReadFile(identity.ProgramDataFile(QStringLiteral("engines40.cfg"))));
    EXPECT_EQ(ReadFile(removed), ReadFile(identity.ProgramDataFile(QStringLiteral("critic_40.dat"))));
    EXPECT_EQ(ReadFile(edited), QByteArray("[Mine]\r\n"));
}

// The settings and data folders the program makes are its owner's alone;
// folders that were there keep their permissions.
TEST_F(AppIdentityTest, TheFoldersTheProgramMakesAreForItsOwnerAlone)
{
    const QString config = PathIn(QStringLiteral("xdg/config"));
    const QString data = PathIn(QStringLiteral("xdg/data"));
    qunsetenv("RANKWRIGHT_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    AppIdentity::Reset();
    const AppIdentity& identity = AppIdentity::Instance();
    // The settings file written first, as a first start may, makes its folder.
    EXPECT_TRUE(IniFile::WriteValue(identity.SettingsFile(), QStringLiteral("Application"), QStringLiteral("Upgraded"),
                                    QStringLiteral("4.0")));
    identity.CopyMissingDataFiles();
    for (const QString& folder : {identity.SettingsFolder(), identity.UserDataFolder()}) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0) << folder.toStdString();
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder.toStdString();
    }
    // One that was there, as the user made it, is left as it is.
    ASSERT_TRUE(QDir(identity.UserDataFolder()).removeRecursively());
    ASSERT_EQ(::mkdir(QFile::encodeName(identity.UserDataFolder()).constData(), 0750), 0);
    ::chmod(QFile::encodeName(identity.UserDataFolder()).constData(), 0750);
    identity.MakeOwnFolders();
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(identity.UserDataFolder()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0750u);
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
    qputenv("RANKWRIGHT_HOME", QFile::encodeName(Home()));
    AppIdentity::Reset();
}

} // namespace
