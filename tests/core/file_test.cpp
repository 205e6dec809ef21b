#include "core/file.h"

#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "platform/clock.h"
#include "platform/trace_log.h"
#include "tests/support/temp_home.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

class FileTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
        GlobalModule::SetUnattendedRun(false);
        m_clock = std::make_shared<ManualClock>();
        Clock::SetInstance(m_clock);
    }
    void TearDown() override
    {
        GlobalModule::SetUnattendedRun(false);
        GlobalModule::SetUpdateLogWriter(nullptr);
        GlobalModule::SetMissionFiles({});
        GlobalModule::SetCurrentMissionIndex(-1);
        Prompt::SetBackend(nullptr);
        TempHomeTest::TearDown();
    }

    static void MakeReadOnly(const QString& path)
    {
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }

    bool ErrorLogged(qint32 number) const
    {
        const QString needle = QStringLiteral("error %1 in CFile.Function OpenFile").arg(number);
        for (const QString& line : TraceLog::Instance().RecentLines()) {
            if (line.contains(needle))
                return true;
        }
        return false;
    }

    std::shared_ptr<ScriptedPrompt> m_prompt;
    std::shared_ptr<ManualClock> m_clock;
};

struct RecordingLog : GlobalModule::UpdateLogWriter {
    QStringList rows;
    void UpdateLog(const QString& m, const QString& msg, const QString& status) override
    {
        rows << m + QLatin1Char('|') + msg + QLatin1Char('|') + status;
    }
};

// A backend whose first Retry press finds the file made meanwhile.
struct CreatingPrompt : ScriptedPrompt {
    QString pathToCreate;
    int ShowCustom(const QString& text, const QString& title, const QStringList& buttonTexts,
                   const QString& checkBoxText, int* checkBoxValue) override
    {
        const int answer = ScriptedPrompt::ShowCustom(text, title, buttonTexts, checkBoxText, checkBoxValue);
        if (answer == 1 && !pathToCreate.isEmpty()) {
            QFile file(pathToCreate);
            file.open(QIODevice::WriteOnly);
            file.write("made\r\n");
        }
        return answer;
    }
};

} // namespace

TEST_F(FileTest, EachModeOnAMissingFile)
{
    struct Case {
        CFile::OpenMode mode;
        bool opens;
    };
    const Case cases[] = {{CFile::ModeTextRead, false},        {CFile::ModeTextWrite, true},
                          {CFile::ModeTextAppend, true},       {CFile::ModeBinaryReadWrite, true},
                          {CFile::ModeTextReadShared, false},  {CFile::ModeBinaryReadShared, true},
                          {CFile::ModeTextAppendShared, true}};
    for (const Case& c : cases) {
        const QString path = PathIn(QStringLiteral("missing%1.txt").arg(static_cast<int>(c.mode)));
        CFile file;
        EXPECT_EQ(file.OpenFile(path, c.mode, true, false), c.opens) << "mode " << c.mode;
        EXPECT_EQ(file.IsOpen(), c.opens);
        EXPECT_EQ(QFileInfo::exists(path), c.opens) << "mode " << c.mode;
        if (c.opens) {
            EXPECT_EQ(file.Mode(), c.mode);
            EXPECT_EQ(file.Name(), path);
            EXPECT_GE(file.Number(), 1);
            EXPECT_EQ(file.Length(), 0);
        } else {
            EXPECT_EQ(file.Number(), 0);
            EXPECT_EQ(file.Mode(), 0);
            EXPECT_TRUE(file.Name().isEmpty());
        }
    }
    // DisplayError False fails at once: no waiting, no box.
    EXPECT_EQ(m_clock->TotalSleptMs(), 0);
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
    EXPECT_EQ(CFile::NumbersInUse(), 0);
}

TEST_F(FileTest, WriteModesEmptyOrAppend)
{
    const QString path = WriteFile(QStringLiteral("a.txt"), "old\r\n");
    {
        CFile file;
        ASSERT_TRUE(file.OpenFile(path, CFile::ModeTextAppend, false, false));
        file.WriteLine(QStringLiteral("three"));
    }
    {
        CFile file;
        ASSERT_TRUE(file.OpenFile(path, CFile::ModeTextAppendShared, false, false));
        file.WriteLine(QStringLiteral("seven"));
    }
    EXPECT_EQ(ReadFile(path), QByteArray("old\r\nthree\r\nseven\r\n"));
    {
        CFile file;
        ASSERT_TRUE(file.OpenFile(path, CFile::ModeTextWrite, false, false));
        file.WriteLine(QStringLiteral("fresh"));
        file.WritePartialLine(QStringLiteral("ignored in a text mode"));
    }
    EXPECT_EQ(ReadFile(path), QByteArray("fresh\r\n"));
    {
        // Mode 6 never empties an existing file.
        CFile file;
        ASSERT_TRUE(file.OpenFile(path, CFile::ModeBinaryReadShared, false, false));
        EXPECT_EQ(file.Length(), 7);
        EXPECT_EQ(file.ReadFile(), QStringLiteral("fresh\r\n"));
    }
}

TEST_F(FileTest, SharingBetweenOpeners)
{
    const QString path = WriteFile(QStringLiteral("shared.dat"), "data");
    {
        CFile exclusive;
        ASSERT_TRUE(exclusive.OpenFile(path, CFile::ModeBinaryReadWrite, false, false));
        for (CFile::OpenMode mode : {CFile::ModeTextRead, CFile::ModeTextWrite, CFile::ModeTextAppend,
                                     CFile::ModeBinaryReadWrite, CFile::ModeTextReadShared,
                                     CFile::ModeBinaryReadShared, CFile::ModeTextAppendShared}) {
            CFile other;
            EXPECT_FALSE(other.OpenFile(path, mode, true, false)) << "mode " << mode;
        }
        // The refused writer did not empty the file under the holder.
        EXPECT_EQ(exclusive.Length(), 4);
    }
    {
        CFile reader;
        ASSERT_TRUE(reader.OpenFile(path, CFile::ModeBinaryReadShared, false, false));
        for (CFile::OpenMode mode : {CFile::ModeTextRead, CFile::ModeTextReadShared,
                                     CFile::ModeBinaryReadShared, CFile::ModeTextAppendShared}) {
            CFile other;
            EXPECT_TRUE(other.OpenFile(path, mode, true, false)) << "mode " << mode;
        }
        for (CFile::OpenMode mode : {CFile::ModeTextWrite, CFile::ModeTextAppend,
                                     CFile::ModeBinaryReadWrite}) {
            CFile other;
            EXPECT_FALSE(other.OpenFile(path, mode, true, false)) << "mode " << mode;
        }
    }
    EXPECT_EQ(ReadFile(path).left(4), QByteArray("data"));
}

TEST_F(FileTest, SharingReachesOtherProcesses)
{
    // flock(1) of util-linux stands for another instance of the program.
    auto otherProcessGets = [](const QString& path, bool shared) {
        QProcess other;
        other.start(QStringLiteral("flock"),
                    {shared ? QStringLiteral("-s") : QStringLiteral("-x"), QStringLiteral("-n"), path,
                     QStringLiteral("true")});
        return other.waitForFinished(30000) && other.exitCode() == 0;
    };
    const QString path = WriteFile(QStringLiteral("instances.dat"), "x");
    {
        CFile exclusive;
        ASSERT_TRUE(exclusive.OpenFile(path, CFile::ModeBinaryReadWrite, false, false));
        EXPECT_FALSE(otherProcessGets(path, true));
    }
    {
        CFile shared;
        ASSERT_TRUE(shared.OpenFile(path, CFile::ModeBinaryReadShared, false, false));
        EXPECT_TRUE(otherProcessGets(path, true));
        EXPECT_FALSE(otherProcessGets(path, false));
    }
    EXPECT_TRUE(otherProcessGets(path, false));
}

TEST_F(FileTest, ReadLineEndsAtCrOrCrLfNotALoneLf)
{
    const QString path = WriteFile(QStringLiteral("lines.txt"), "one\r\ntwo\rthree\nstill three\r\n\r\nlast");
    for (CFile::OpenMode mode : {CFile::ModeTextRead, CFile::ModeTextReadShared, CFile::ModeBinaryReadWrite,
                                 CFile::ModeBinaryReadShared}) {
        CFile file;
        ASSERT_TRUE(file.OpenFile(path, mode, false, false));
        EXPECT_EQ(file.ReadLine(), QStringLiteral("one"));
        EXPECT_EQ(file.ReadLine(), QStringLiteral("two"));
        EXPECT_EQ(file.ReadLine(), QStringLiteral("three\nstill three"));
        EXPECT_EQ(file.ReadLine(), QString());
        EXPECT_FALSE(file.EndOfFile());
        EXPECT_EQ(file.ReadLine(), QStringLiteral("last"));
        EXPECT_TRUE(file.EndOfFile());
        try {
            file.ReadLine();
            ADD_FAILURE() << "reading past the end must fail";
        } catch (const AppError& error) {
            EXPECT_EQ(error.Number(), AppError::FileError);
            EXPECT_TRUE(error.Description().contains(path));
        }
    }
    // A long line crosses the read-ahead buffer; a file ending in CR has no empty last line.
    const QByteArray longLine(10000, 'x');
    const QString longPath = WriteFile(QStringLiteral("long.txt"), longLine + "\r" + "y\r");
    CFile file;
    ASSERT_TRUE(file.OpenFile(longPath, CFile::ModeTextRead, false, false));
    EXPECT_EQ(file.ReadLine(), QString::fromLatin1(longLine));
    EXPECT_EQ(file.ReadLine(), QStringLiteral("y"));
    EXPECT_TRUE(file.EndOfFile());
}

TEST_F(FileTest, CodePages)
{
    const QString text = QStringLiteral("caf\u00e9 \u20ac \u03a9");
    const QString path = PathIn(QStringLiteral("cp.txt"));
    CFile file;
    // Mode 4 with UTF-8: the UTF-8 bytes, then 13 and 10.
    ASSERT_TRUE(file.OpenFile(path, CFile::ModeBinaryReadWrite, false, false));
    file.SetCodePage(65001);
    file.WriteLine(text);
    file.CloseFile();
    EXPECT_EQ(file.CodePage(), 65001);
    EXPECT_EQ(ReadFile(path), text.toUtf8() + "\r\n");

    // The kept code page applies to the next open; Read converts through it.
    ASSERT_TRUE(file.OpenFile(path, CFile::ModeBinaryReadShared, false, false));
    EXPECT_EQ(file.Read(1, int(text.toUtf8().size())), text);
    EXPECT_EQ(file.Read(4, 2), QStringLiteral("\u00e9"));
    file.CloseFile();

    // Without a code page: Windows-1252 bytes; what it lacks becomes "?".
    // Mode 4 writes over the old bytes and keeps the rest.
    const qint64 utf8Length = text.toUtf8().size() + 2;
    ASSERT_TRUE(file.OpenFile(path, CFile::ModeBinaryReadWrite, false, false));
    file.SetCodePage(CFile::NoCodePage);
    file.WritePartialLine(text);
    EXPECT_EQ(file.Position(), 8);
    EXPECT_EQ(file.Length(), utf8Length);
    EXPECT_EQ(file.Read(1, 8), QStringLiteral("caf\u00e9 \u20ac ?"));
    file.CloseFile();
    EXPECT_EQ(ReadFile(path).left(8), QByteArray("caf\xe9 \x80 ?"));

    // Text modes write and read Windows-1252 whatever the code page says.
    ASSERT_TRUE(file.OpenFile(path, CFile::ModeTextWrite, false, false));
    file.SetCodePage(65001);
    file.WriteLine(QStringLiteral("\u00e9t\u00e9"));
    file.CloseFile();
    EXPECT_EQ(ReadFile(path), QByteArray("\xe9t\xe9\r\n"));
    ASSERT_TRUE(file.OpenFile(path, CFile::ModeTextRead, false, false));
    EXPECT_EQ(file.ReadLine(), QStringLiteral("\u00e9t\u00e9"));
    EXPECT_EQ(file.Read(1, 2), QString()); // Read works in binary modes only
    EXPECT_EQ(file.ReadFile(), QStringLiteral("\u00e9t\u00e9\r\n"));
}

TEST_F(FileTest, WritingInAReadModeFails)
{
    const QString path = WriteFile(QStringLiteral("r.txt"), "x");
    for (CFile::OpenMode mode : {CFile::ModeTextRead, CFile::ModeTextReadShared,
                                 CFile::ModeBinaryReadShared}) {
        CFile file;
        ASSERT_TRUE(file.OpenFile(path, mode, false, false));
        EXPECT_THROW(file.WriteLine(QStringLiteral("no")), AppError) << "mode " << mode;
    }
    EXPECT_EQ(ReadFile(path), QByteArray("x"));
}

TEST_F(FileTest, ReopeningClosesFirstAndNumbersAreLowestFree)
{
    const QString a = PathIn(QStringLiteral("a.dat"));
    const QString b = PathIn(QStringLiteral("b.dat"));
    CFile first;
    CFile second;
    ASSERT_TRUE(first.OpenFile(a, CFile::ModeBinaryReadWrite, false, false));
    ASSERT_TRUE(second.OpenFile(b, CFile::ModeBinaryReadWrite, false, false));
    EXPECT_EQ(first.Number() + 1, second.Number());
    const qint16 firstNumber = first.Number();
    // Re-opening releases a.dat: another opener may now take it alone.
    ASSERT_TRUE(first.OpenFile(b.left(b.size() - 5) + QStringLiteral("c.dat"), CFile::ModeBinaryReadWrite,
                               false, false));
    EXPECT_EQ(first.Number(), firstNumber);
    CFile third;
    EXPECT_TRUE(third.OpenFile(a, CFile::ModeBinaryReadWrite, false, false));
    EXPECT_EQ(CFile::NumbersInUse(), 3);
}

TEST_F(FileTest, AllNumbersInUseFailsTheOpen)
{
    std::vector<std::unique_ptr<CFile>> files;
    for (int i = 0; i < 255; ++i) {
        auto file = std::make_unique<CFile>();
        ASSERT_TRUE(
            file->OpenFile(PathIn(QStringLiteral("n%1").arg(i)), CFile::ModeBinaryReadShared, false, false));
        files.push_back(std::move(file));
    }
    CFile extra;
    EXPECT_FALSE(extra.OpenFile(PathIn(QStringLiteral("extra")), CFile::ModeBinaryReadShared, true, false));
    files.pop_back();
    EXPECT_TRUE(extra.OpenFile(PathIn(QStringLiteral("extra")), CFile::ModeBinaryReadShared, true, false));
    EXPECT_EQ(extra.Number(), 255);
}

TEST_F(FileTest, ReadOnlyGuard)
{
    const QString plain = WriteFile(QStringLiteral("ro.txt"), "keep");
    const QString hidden = WriteFile(QStringLiteral(".ro_hidden.txt"), "keep");
    MakeReadOnly(plain);
    MakeReadOnly(hidden);
    for (const QString& path : {plain, hidden}) {
        for (CFile::OpenMode mode : {CFile::ModeTextWrite, CFile::ModeTextAppend,
                                     CFile::ModeBinaryReadWrite}) {
            m_prompt->Clear();
            m_prompt->QueueAnswer(PromptAnswer::Ok);
            CFile file;
            EXPECT_FALSE(file.OpenFile(path, mode, false, true));
            ASSERT_EQ(m_prompt->QuestionCount(), 1);
            const auto& q = m_prompt->Questions().first();
            EXPECT_EQ(q.text, QStringLiteral("Cannot save to the read-only file: ") + path);
            EXPECT_EQ(q.title, QStringLiteral("Vistaledgers Export Error"));
            EXPECT_EQ(q.icon, PromptIcon::Exclamation);
            EXPECT_EQ(ReadFile(path), QByteArray("keep"));
        }
        // Mode 7 is not guarded: it fails as an ordinary open, quietly here.
        m_prompt->Clear();
        CFile file;
        EXPECT_FALSE(file.OpenFile(path, CFile::ModeTextAppendShared, true, false));
        EXPECT_EQ(m_prompt->QuestionCount(), 0);
        // Readers are welcome.
        EXPECT_TRUE(file.OpenFile(path, CFile::ModeTextRead, true, false));
    }
    EXPECT_EQ(m_clock->TotalSleptMs(), 0);

    // Unattended: nothing is shown, a row goes to the scheduler's log.
    auto log = std::make_shared<RecordingLog>();
    GlobalModule::SetUpdateLogWriter(log);
    GlobalModule::SetMissionFiles({QStringLiteral("/missions/first.mis"), QStringLiteral("/missions/second.mis")});
    GlobalModule::SetCurrentMissionIndex(1);
    GlobalModule::SetUnattendedRun(true);
    m_prompt->Clear();
    CFile file;
    EXPECT_FALSE(file.OpenFile(plain, CFile::ModeBinaryReadWrite, false, true));
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
    ASSERT_EQ(log->rows.size(), 1);
    EXPECT_EQ(log->rows.first(), QStringLiteral("/missions/second.mis|Cannot save to the read-only file: ") + plain
                                     + QStringLiteral("|Vistaledgers Export Error"));
}

TEST_F(FileTest, MissingFileRetriesFiveSecondsThenRetryThenAbort)
{
    const QString path = PathIn(QStringLiteral("absent.txt"));
    m_prompt->QueueCustom(1); // Retry
    m_prompt->QueueCustom(2); // Abort
    CFile file;
    EXPECT_FALSE(file.OpenFile(path, CFile::ModeTextRead, true, true));
    EXPECT_FALSE(file.IsOpen());
    // 250 ms pauses until five whole seconds have passed; Retry after that
    // shows the box again at once.
    EXPECT_EQ(m_clock->TotalSleptMs(), 5000);
    ASSERT_EQ(m_prompt->QuestionCount(), 2);
    EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
    const auto& q = m_prompt->Questions().first();
    EXPECT_EQ(q.kind, ScriptedPrompt::Kind::Custom);
    EXPECT_EQ(q.title, QStringLiteral("File Open Error"));
    EXPECT_EQ(q.buttonTexts, (QStringList{QStringLiteral("&Retry"), QStringLiteral("&Abort")}));
    EXPECT_TRUE(q.text.startsWith(QStringLiteral("Error opening ") + path + QStringLiteral(".\r\n\r\n")));
    EXPECT_TRUE(q.text.contains(QStringLiteral("File not found(53)")));
    EXPECT_TRUE(q.text.contains(QStringLiteral("\r\nThis file apparently does not exist.\r\n\r\nIf the problem persists")));
    EXPECT_FALSE(q.text.contains(QStringLiteral("not in use by another application")));
    // bAllowFail True: quiet, nothing reported.
    EXPECT_FALSE(ErrorLogged(AppError::FileError));
}

TEST_F(FileTest, RetryFindsTheFile)
{
    auto prompt = std::make_shared<CreatingPrompt>();
    Prompt::SetBackend(prompt);
    prompt->pathToCreate = PathIn(QStringLiteral("late.txt"));
    prompt->QueueCustom(1);
    CFile file;
    ASSERT_TRUE(file.OpenFile(prompt->pathToCreate, CFile::ModeTextReadShared, false, true));
    EXPECT_EQ(file.ReadLine(), QStringLiteral("made"));
    EXPECT_EQ(prompt->QuestionCount(), 1);
}

TEST_F(FileTest, AbortWithoutAllowFailReportsAFileErrorNamingTheFile)
{
    const QString path = WriteFile(QStringLiteral("busy.dat"), "x");
    CFile holder;
    ASSERT_TRUE(holder.OpenFile(path, CFile::ModeBinaryReadWrite, false, false));

    m_prompt->QueueCustom(2);
    CFile file;
    EXPECT_FALSE(file.OpenFile(path, CFile::ModeBinaryReadWrite, false, true));
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    const QString shown = m_prompt->Questions().first().text;
    EXPECT_TRUE(shown.contains(QStringLiteral("Permission denied(70)\r\nFile attributes = &H0020.\r\n\r\n"
                                              "Please make sure this file is not in use by another application. "
                                              "If the problem persists")));
    EXPECT_TRUE(ErrorLogged(AppError::FileError));

    // With error handling off, the error reaches the caller: the message up to the
    // attribute line, without the advice.
    TraceLog::Settings off;
    off.displayMode = -1;
    TraceLog::Instance().Configure(off);
    m_prompt->QueueCustom(2);
    try {
        file.OpenFile(path, CFile::ModeBinaryReadWrite, false, true);
        ADD_FAILURE() << "no error raised";
    } catch (const AppError& error) {
        EXPECT_EQ(error.Number(), AppError::FileError);
        EXPECT_EQ(error.Source(), QStringLiteral("CFile.OpenFile"));
        EXPECT_TRUE(error.Description().startsWith(QStringLiteral("Error opening ") + path + QLatin1Char('.')));
        EXPECT_TRUE(error.Description().endsWith(QStringLiteral("File attributes = &H0020.")));
    }
}

TEST_F(FileTest, UnattendedRunAnswersAbortWithoutAsking)
{
    GlobalModule::SetUnattendedRun(true);
    CFile file;
    EXPECT_FALSE(file.OpenFile(PathIn(QStringLiteral("absent.txt")), CFile::ModeTextReadShared, true, true));
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
    EXPECT_EQ(m_clock->TotalSleptMs(), 5000);
}

TEST_F(FileTest, ABoxClosedWithoutAChoiceCountsAsAbort)
{
    // Nothing queued: the scripted box answers 0, as a closed box does.
    CFile file;
    EXPECT_FALSE(file.OpenFile(PathIn(QStringLiteral("absent.txt")), CFile::ModeTextRead, true, true));
    EXPECT_EQ(m_prompt->QuestionCount(), 1);
}

TEST_F(FileTest, InvalidModeIsReported)
{
    for (qint32 mode : {0, 8, -1}) {
        CFile file;
        EXPECT_FALSE(file.OpenFile(PathIn(QStringLiteral("m.txt")), static_cast<CFile::OpenMode>(mode),
                                   false, true));
        EXPECT_TRUE(ErrorLogged(CFile::InvalidModeError));
    }
    EXPECT_FALSE(QFileInfo::exists(PathIn(QStringLiteral("m.txt"))));
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
}

TEST_F(FileTest, BinaryRecordAccess)
{
    const QString path = PathIn(QStringLiteral("rec.dat"));
    CFile file;
    ASSERT_TRUE(file.OpenFile(path, CFile::ModeBinaryReadWrite, false, false));
    file.WriteBytes(QByteArray("\x01\x02\x03\x04", 4));
    file.Seek(1);
    file.WriteBytes("ZZ");
    EXPECT_EQ(file.Position(), 3);
    file.Seek(0);
    EXPECT_EQ(file.ReadBytes(10), QByteArray("\x01ZZ\x04", 4));
    EXPECT_TRUE(file.EndOfFile());
    EXPECT_EQ(file.ReadBytes(4), QByteArray());
    // A write after a read lands where the read stopped.
    file.Seek(0);
    EXPECT_EQ(file.ReadBytes(1), QByteArray("\x01", 1));
    file.WriteBytes("Q");
    EXPECT_EQ(file.Position(), 2);
    file.CloseFile();
    EXPECT_EQ(ReadFile(path), QByteArray("\x01QZ\x04", 4));
    EXPECT_THROW(file.ReadBytes(1), AppError);
}

// A write that finds the disk full (/dev/full answers every write so) raises
// the full disk's own error number; other write errors keep theirs.
TEST_F(FileTest, AWriteToAFullDiskRaisesTheDiskFullError)
{
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full here";
    CFile file;
    ASSERT_TRUE(file.OpenFile(QStringLiteral("/dev/full"), CFile::ModeTextAppend, true, true));
    qint32 number = 0;
    try {
        for (int i = 0; i < 64; ++i)
            file.WriteLine(QString(1024, QLatin1Char('x')));
        file.Flush();
    } catch (const AppError& error) {
        number = error.Number();
    }
    EXPECT_EQ(number, CFile::DiskFullError);
}
