#include "platform/app_identity.h"
#include "tests/support/temp_home.h"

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

} // namespace
