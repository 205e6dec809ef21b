#include "core/file_lock.h"
#include "platform/app_error.h"
#include "platform/clock.h"
#include "platform/trace_log.h"
#include "core/file_helpers.h"
#include "tests/support/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace GlobalModule;
using namespace modSerpcompass;

namespace {

// True when the trace log recorded an error with the number.
bool ErrorReported(qint32 number)
{
    const QString mark = QStringLiteral("error %1 in").arg(number);
    for (const QString& line : TraceLog::Instance().RecentLines()) {
        if (line.contains(mark))
            return true;
    }
    return false;
}

class FileHelpersTest : public ScriptedDialogsTest {
protected:
    void TearDown() override
    {
        SetFreeSpaceQuery(nullptr);
        ScriptedDialogsTest::TearDown();
    }
};

} // namespace

// ---------------------------------------------------------------- FileCopy

TEST_F(FileHelpersTest, FileCopyCopiesIntoNewFolderLeavesSourceAloneAndNoLockFile)
{
    const QString source = WriteFile(QStringLiteral("src/page.htm"), "<html>new</html>");
    QFile::setPermissions(source, QFileDevice::ReadOwner);
    const QString destination = PathIn(QStringLiteral("out/deeper/page.htm"));

    EXPECT_TRUE(FileCopy(source, destination, true));

    EXPECT_EQ(ReadFile(destination), QByteArray("<html>new</html>"));
    // The source keeps its read-only attribute.
    EXPECT_EQ(QFile::permissions(source) & QFileDevice::WriteOwner, QFileDevice::Permissions());
    // The copy's lock file lived only while the copy ran: nothing is left beside the copy.
    const QString lockFile = FileLock::LockFilePath(destination);
    EXPECT_EQ(QFileInfo(lockFile).fileName(), QStringLiteral("~page.htm.lck"));
    EXPECT_FALSE(QFileInfo::exists(lockFile));
    EXPECT_EQ(QDir(QFileInfo(destination).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"page.htm"});
    FileLock other(destination);
    EXPECT_EQ(other.TryLock(FileLock::Mode::Exclusive), FileLock::Outcome::Held);
}

TEST_F(FileHelpersTest, FileCopyReplacesReadOnlyDestination)
{
    const QString source = WriteFile(QStringLiteral("a.txt"), "fresh");
    const QString destination = WriteFile(QStringLiteral("b.txt"), "stale and longer");
    QFile::setPermissions(destination, QFileDevice::ReadOwner);

    EXPECT_TRUE(FileCopy(source, destination, false));
    EXPECT_EQ(ReadFile(destination), QByteArray("fresh"));
}

TEST_F(FileHelpersTest, FileCopyPathLimitIs260Characters)
{
    const QString source = WriteFile(QStringLiteral("s.txt"), "x");
    const QString folder = Home() + QStringLiteral("/d");
    ASSERT_LT(folder.size() + 10, 260);
    const auto pathOfLength = [&](qsizetype length) {
        return folder + QLatin1Char('/') + QString(length - folder.size() - 1, QLatin1Char('n'));
    };

    const QString exact = pathOfLength(260);
    ASSERT_EQ(exact.size(), 260);
    EXPECT_TRUE(FileCopy(source, exact, true));
    EXPECT_TRUE(QFileInfo::exists(exact));
    EXPECT_FALSE(ErrorReported(52));

    const QString tooLong = pathOfLength(261);
    EXPECT_FALSE(FileCopy(source, tooLong, true));
    EXPECT_FALSE(QFileInfo::exists(tooLong));
    EXPECT_TRUE(ErrorReported(52));
}

TEST_F(FileHelpersTest, FileCopyGivesUpAfterFiveSecondsWhileAnotherInstanceHoldsTheLock)
{
    auto clock = std::make_shared<ManualClock>();
    Clock::SetInstance(clock);
    const QString source = WriteFile(QStringLiteral("a.txt"), "new");
    const QString destination = WriteFile(QStringLiteral("b.txt"), "old");
    FileLock other(destination);
    ASSERT_EQ(other.TryLock(FileLock::Mode::Exclusive), FileLock::Outcome::Held);

    EXPECT_FALSE(FileCopy(source, destination, true));

    EXPECT_EQ(ReadFile(destination), QByteArray("old"));
    EXPECT_TRUE(ErrorReported(AppError::FileError));
    EXPECT_TRUE(TraceLog::Instance().RecentLines().join(QLatin1Char('\n'))
                    .contains(QStringLiteral("Could not open file because it was in use by another instance of "
                                             "Rankwright.")));
    // Tried every 250 ms until more than 5 whole seconds had passed: never by the wall clock.
    EXPECT_EQ(clock->TotalSleptMs(), 6000);
    // The other instance still holds its lock file.
    EXPECT_TRUE(other.IsHeld());
    EXPECT_TRUE(QFileInfo::exists(other.LockFile()));
    FileLock third(destination);
    EXPECT_EQ(third.TryLock(FileLock::Mode::Exclusive), FileLock::Outcome::Busy);
}

TEST_F(FileHelpersTest, FileCopyOfMissingSourceWarnsThenAsksRetryOrAbort)
{
    const QString source = PathIn(QStringLiteral("missing.htm"));
    const QString destination = PathIn(QStringLiteral("copy.htm"));
    Prompts().QueueAnswer(PromptAnswer::Ok);
    Prompts().QueueCustom(1); // Retry: still missing
    Prompts().QueueCustom(2); // Abort

    EXPECT_FALSE(FileCopy(source, destination, true));

    const auto& questions = Prompts().Questions();
    ASSERT_EQ(questions.size(), 3);
    EXPECT_EQ(questions[0].title, QStringLiteral("Error Copying File"));
    EXPECT_EQ(questions[0].text, QStringLiteral("Error copying '%1' to '%2' - Source does not exist.")
                                     .arg(source, destination));
    EXPECT_EQ(questions[0].icon, PromptIcon::Exclamation);
    EXPECT_EQ(questions[1].kind, ScriptedPrompt::Kind::Custom);
    EXPECT_EQ(questions[1].text, QStringLiteral("Error copying '%1' to '%2'\r\nFile not found (Error 53)")
                                     .arg(source, destination));
    EXPECT_EQ(questions[1].buttonTexts, QStringList({QStringLiteral("&Retry"), QStringLiteral("&Abort")}));
    EXPECT_FALSE(QFileInfo::exists(destination));
    EXPECT_TRUE(ErrorReported(53));
}

TEST_F(FileHelpersTest, FileCopyRetrySucceedsOnceTheSourceIsThere)
{
    const QString source = PathIn(QStringLiteral("late.txt"));
    const QString destination = PathIn(QStringLiteral("copy.txt"));
    // The box closes after the person has put the file in place.
    struct MakeSourceOnAsk : ScriptedPrompt {
        QString path;
        int ShowCustom(const QString& text, const QString& title, const QStringList& buttons,
                       const QString& checkBoxText, int* checkBoxValue) override
        {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write("arrived");
            return ScriptedPrompt::ShowCustom(text, title, buttons, checkBoxText, checkBoxValue);
        }
    };
    auto prompt = std::make_shared<MakeSourceOnAsk>();
    prompt->path = source;
    prompt->QueueCustom(1);
    Prompt::SetBackend(prompt);

    EXPECT_TRUE(FileCopy(source, destination, false));
    EXPECT_EQ(ReadFile(destination), QByteArray("arrived"));
    EXPECT_EQ(prompt->QuestionCount(), 1);
}

// ---------------------------------------------------------------- disk space

TEST_F(FileHelpersTest, CheckDiskspaceAsksBelowThreeAndAHalfMillionBytes)
{
    qint64 freeBytes = 0;
    int measured = 0;
    SetFreeSpaceQuery([&](const QString&) {
        ++measured;
        return freeBytes;
    });

    freeBytes = 3500000;
    EXPECT_TRUE(CheckDiskspace(Home()));
    EXPECT_EQ(Prompts().QuestionCount(), 0);

    freeBytes = 3499999;
    Prompts().QueueAnswer(PromptAnswer::Yes);
    EXPECT_TRUE(CheckDiskspace(Home()));
    Prompts().QueueAnswer(PromptAnswer::No);
    EXPECT_FALSE(CheckDiskspace(Home()));
    ASSERT_EQ(Prompts().QuestionCount(), 2);
    const auto& question = Prompts().Questions().first();
    EXPECT_EQ(question.title, QStringLiteral("LOW DISK SPACE"));
    EXPECT_EQ(question.buttons, PromptButtons::YesNo);
    EXPECT_TRUE(question.text.startsWith(QStringLiteral("WARNING!  You have less than 3.5MB of disk space left on "
                                                        "drive ")));
    EXPECT_TRUE(question.text.contains(FileSystemRoot(Home())));

    // A network path is not measured.
    measured = 0;
    EXPECT_TRUE(CheckDiskspace(QStringLiteral("\\\\server\\share\\results")));
    EXPECT_EQ(measured, 0);
}

TEST_F(FileHelpersTest, DiskFreeSpaceMeasuresThePathsFileSystem)
{
    // A failed measurement counts as plenty.
    SetFreeSpaceQuery([](const QString&) { return qint64(-1); });
    EXPECT_EQ(DiskFreeSpace(Home()), 100000000.0);
    EXPECT_TRUE(CheckDiskspace(Home()));

    // Large file systems are measured whole (no 32-bit overflow).
    SetFreeSpaceQuery([](const QString&) { return qint64(5) << 32; });
    EXPECT_EQ(DiskFreeSpace(Home()), static_cast<double>(qint64(5) << 32));

    // The real measurement of a folder that does not exist yet uses its nearest existing folder.
    SetFreeSpaceQuery(nullptr);
    EXPECT_GT(DiskFreeSpace(PathIn(QStringLiteral("not/yet/made"))), 0.0);
}

// ---------------------------------------------------------------- AppendFileToFile

TEST_F(FileHelpersTest, AppendFileToFile)
{
    const QString destination = PathIn(QStringLiteral("results.htm"));

    // A missing source leaves the destination unmade.
    AppendFileToFile(PathIn(QStringLiteral("none.tmp")), destination, QStringLiteral("<!--sep-->"));
    EXPECT_FALSE(QFileInfo::exists(destination));

    // An empty source with a separator appends only the separator, in Windows-1252.
    const QString empty = WriteFile(QStringLiteral("empty.tmp"), QByteArray());
    AppendFileToFile(empty, destination, QStringLiteral("<!--caf\u00e9-->"));
    EXPECT_EQ(ReadFile(destination), QByteArray("<!--caf\xe9-->"));

    // A source of several blocks follows whole, behind what is there.
    QByteArray big;
    for (int i = 0; i < 70001; ++i)
        big.append(static_cast<char>('a' + i % 26));
    const QString source = WriteFile(QStringLiteral("page.tmp"), big);
    AppendFileToFile(source, destination, QString());
    EXPECT_EQ(ReadFile(destination), QByteArray("<!--caf\xe9-->") + big);
    EXPECT_EQ(ReadFile(source), big);
}

// ---------------------------------------------------------------- RemoveDirectory

TEST_F(FileHelpersTest, RemoveDirectoryEmptiesTreeWithoutFollowingLinks)
{
    const QString outside = WriteFile(QStringLiteral("keep/precious.txt"), "keep me");
    WriteFile(QStringLiteral("tree/a.htm"), "a");
    WriteFile(QStringLiteral("tree/.hidden"), "h");
    WriteFile(QStringLiteral("tree/sub/b.htm"), "b");
    WriteFile(QStringLiteral("tree/sub/deeper/c.htm"), "c");
    ASSERT_TRUE(QFile::link(QFileInfo(outside).absolutePath(), PathIn(QStringLiteral("tree/sub/link-to-keep"))));
    ASSERT_TRUE(QFile::link(outside, PathIn(QStringLiteral("tree/file-link"))));

    EXPECT_TRUE(RemoveDirectory(PathIn(QStringLiteral("tree")), false));
    EXPECT_TRUE(QFileInfo(PathIn(QStringLiteral("tree"))).isDir());
    EXPECT_TRUE(QDir(PathIn(QStringLiteral("tree"))).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                                               | QDir::System));
    EXPECT_EQ(ReadFile(outside), QByteArray("keep me"));

    WriteFile(QStringLiteral("tree/again.htm"), "x");
    EXPECT_TRUE(RemoveDirectory(PathIn(QStringLiteral("tree")) + QLatin1Char('/'), true));
    EXPECT_FALSE(QFileInfo::exists(PathIn(QStringLiteral("tree"))));
    EXPECT_EQ(ReadFile(outside), QByteArray("keep me"));

    // A folder that is not there is nothing to do.
    EXPECT_TRUE(RemoveDirectory(PathIn(QStringLiteral("never")), true));
}

TEST_F(FileHelpersTest, RemoveDirectoryRefusesDangerousPaths)
{
    // Roots and the home folder are only checked, never handed to RemoveDirectory itself.
    for (const QString& path : {QString(), QStringLiteral("  "), QStringLiteral("/"), QStringLiteral("//"),
                                QStringLiteral("/tmp/.."), QDir::homePath(), QDir::homePath() + QLatin1Char('/'),
                                QDir::homePath() + QStringLiteral("/sub/.."), QDir::homePath() + QStringLiteral("/..")}) {
        EXPECT_FALSE(RemoveDirectoryRefusal(path).isEmpty()) << path.toStdString();
    }
    EXPECT_TRUE(RemoveDirectoryRefusal(PathIn(QStringLiteral("real"))).isEmpty());

    // End to end with a home folder of the test's own.
    const QByteArray oldHome = qgetenv("HOME");
    const QString home = PathIn(QStringLiteral("home"));
    const QString homeFile = WriteFile(QStringLiteral("home/notes.txt"), "mine");
    qputenv("HOME", QFile::encodeName(home));
    ASSERT_EQ(QDir::homePath(), home);
    const QString target = WriteFile(QStringLiteral("real/file.txt"), "stay");
    const QString link = PathIn(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(QFileInfo(target).absolutePath(), link));

    for (const QString& path : {QString(), home, home + QLatin1Char('/'), home + QStringLiteral("/.."), link,
                                link + QLatin1Char('/')}) {
        TraceLog::Instance().ClearRecent();
        EXPECT_FALSE(RemoveDirectory(path, true)) << path.toStdString();
        EXPECT_TRUE(ErrorReported(5)) << path.toStdString();
    }
    qputenv("HOME", oldHome);
    EXPECT_EQ(ReadFile(homeFile), QByteArray("mine"));
    EXPECT_EQ(ReadFile(target), QByteArray("stay"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

// ---------------------------------------------------------------- names

TEST(FileNameHelpers, WorkedCases)
{
    struct Case {
        const char* path;
        const char* extension;
        const char* base;
        const char* changed; // with "htm"
    };
    const Case cases[] = {
        {"C:\\Missions\\Site A.smis", "smis", "Site A", "C:\\Missions\\Site A.htm"},
        {"C:\\site.old\\index", "old\\index", "index", "C:\\site.old\\index.htm"},
        {"/srv/site.old/index", "old/index", "index", "/srv/site.old/index.htm"},
        {"archive.tar.gz", "gz", "archive.tar", "archive.tar.htm"},
        {".htaccess", "htaccess", "", ".htm"},
        {"readme", "", "readme", "readme.htm"},
        {"page.", "", "page", "page.htm"},
        {"C:\\Temp\\page.lzc", "lzc", "page", "C:\\Temp\\page.htm"},
    };
    for (const Case& c : cases) {
        const QString path = QString::fromLatin1(c.path);
        EXPECT_EQ(FileExtension(path), QString::fromLatin1(c.extension)) << c.path;
        EXPECT_EQ(GetBaseFilename(path), QString::fromLatin1(c.base)) << c.path;
        EXPECT_EQ(ChangeFileExtension(path, QStringLiteral("htm")), QString::fromLatin1(c.changed)) << c.path;
    }
    EXPECT_EQ(ChangeFileExtension(QStringLiteral("page.lzc"), QString()), QStringLiteral("page."));
}
