/*
 * Runs GlobalModule::TerminateProgram and checks what it leaves behind: window settings, two
 * config stores on disk, prompts shown and exit codes. The fixture's exit hook records the code,
 * so a test can go on after the program has "ended", and a fake main form supplies the placement
 * to be saved. The scheduler test starts this same binary as a child and meets it through a named
 * semaphore. Shutdown state outlives a call, so a test that runs another shutdown after a
 * completed one calls ResetShutdownState first; after a refused one it need not.
 */
#include "updates/update_trust_root_for_tests.h"
#include "app/command_line.h"
#include "app/global_initialization.h"
#include "services/global_stores.h"
#include "core/run_state.h"
#include "app/scheduler_event.h"
#include "app/shutdown.h"
#include "updates/update_signature.h"
#include "services/version_specific_info.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/clock.h"
#include "platform/config_store.h"
#include "platform/localizer.h"
#include "core/common_module.h"
#include "platform/screen_helper.h"
#include "shell/imain_mdi_form.h"
#include "shell/imain_window_host.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/update_signing_keys.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <semaphore.h>

namespace {

// Carries the semaphore name to the child process. When it is unset or empty the child test skips,
// which is what happens in an ordinary run of the whole binary.
const char* const ChildVariable = "RW_SCHEDULER_EVENT_CHILD";

// The main window as the shutdown sees it.
class FakeMainForm : public IMainMDIForm {
public:
    bool StoppedFromEXEUpload() const override { return false; }
    void SetStoppedFromEXEUpload(bool) override {}
    QString Caption() const override { return QStringLiteral("Rankwright"); }
    QWidget* Window() override { return nullptr; }
    // Succeeds every time, so a test steers the saved window settings just by changing
    // m_placement.
    bool Placement(MainWindowPlacement& placement) const override
    {
        placement = m_placement;
        return true;
    }
    // Keeps only the show flag; a normal shutdown is expected to make exactly one call, with
    // false.
    void ShowAboutForm(bool DoShow, bool, bool, bool) override { aboutCalls << DoShow; }
    // Doubles as a progress mark: the count stays 0 when the shutdown stops at a store that could
    // not be saved.
    void SaveRecentFiles() override { ++recentFilesSaved; }

    // The order is left, top, width, height, window state: the tests expect 1200 under "Left", 900
    // under "Top", 9000 under "Width", 6000 under "Height" and 0 under "WindowState".
    MainWindowPlacement m_placement{1200, 900, 9000, 6000, 0};
    QList<bool> aboutCalls;
    int recentFilesSaved = 0;
};

// The shutdown works on process-wide state, so the fixture resets it both before and after each
// test. It also owns the objects that state points to, namely the fake form and the list filled by
// the exit hook.
class ShutdownTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        GlobalModule::ResetGlobalState();
        modVersionSpecificInfo::ResetUserConfigFile();
        GlobalModule::SetDataFolder(AppIdentity::Instance().UserDataFolder());
        GlobalModule::ResetShutdownState();
        // The process id keeps test binaries running side by side from posting to each other's
        // semaphore. POSIX wants the leading slash in the name.
        GlobalModule::SetSchedulerEventName(QStringLiteral("/rw-shutdown-test.%1").arg(QCoreApplication::applicationPid()));
        // The lambda captures this, so the hook must not outlive the fixture; TearDown replaces it
        // with an empty one.
        GlobalModule::SetExitHook([this](int code) { m_exitCodes << code; });
        SetMainMDIFormInstance(&m_main);
    }
    void TearDown() override
    {
        // The global form pointer and the exit hook both refer to members of this fixture, so they
        // are dropped before it is destroyed.
        SetMainMDIFormInstance(nullptr);
        GlobalModule::SetExitHook({});
        GlobalModule::SetSchedulerEventName({});
        GlobalModule::ResetShutdownState();
        // Some tests switch this on, and left on it would silence the questions later tests wait
        // for.
        GlobalModule::SetUnattendedRun(false);
        GlobalModule::ResetGlobalState();
        modVersionSpecificInfo::ResetUserConfigFile();
        ScriptedDialogsTest::TearDown();
    }

    // An absent key reads as "<missing>", so a failed comparison tells it apart from a key stored
    // with an empty value.
    static QString Setting(const char* section, const char* key)
    {
        return CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QString::fromLatin1(section), QString::fromLatin1(key),
                                        QStringLiteral("<missing>"));
    }
    static void WriteSetting(const char* section, const char* key, const QString& value)
    {
        CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QString::fromLatin1(section), QString::fromLatin1(key), value);
    }

    FakeMainForm m_main;
    // Codes in the order the hook received them; the size tells how many shutdowns ran to their
    // end.
    QList<int> m_exitCodes;
};

// Run as a helper process by the test below: stands for the scheduler, which makes
// the semaphore and waits on it.
TEST(SchedulerEventChild, WaitsForThePost)
{
    const QByteArray name = qgetenv(ChildVariable);
    if (name.isEmpty())
        GTEST_SKIP() << "the helper process of ShutdownTest.AWaitingSchedulerSeesTheEventPosted";
    // Clears a name left over from an earlier run; with O_EXCL the open below would otherwise fail
    // with EEXIST.
    sem_unlink(name.constData());
    // The count starts at 0, so the wait blocks until somebody posts.
    sem_t* event = sem_open(name.constData(), O_CREAT | O_EXCL, 0600, 0);
    ASSERT_NE(event, SEM_FAILED) << std::strerror(errno);
    // Printed only once the semaphore exists, because the parent takes this line as leave to post.
    // The flush matters: stdout into a pipe is block buffered, and the line would sit in the
    // buffer while both processes wait.
    std::printf("READY\n");
    std::fflush(stdout);
    timespec deadline{};
    // sem_timedwait takes an absolute CLOCK_REALTIME time, not a duration, so the deadline is this
    // clock's present time plus 60 seconds.
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += 60;
    int rc = 0;
    // A signal can break the wait with EINTR, which is retried. The deadline is absolute, so
    // retries do not lengthen the wait; a timeout leaves rc at -1 with ETIMEDOUT and ends the
    // loop.
    do {
        rc = sem_timedwait(event, &deadline);
    } while (rc != 0 && errno == EINTR);
    // Clean up before the assertion, since a failing ASSERT returns at once and would leave the
    // name in the system.
    sem_close(event);
    sem_unlink(name.constData());
    ASSERT_EQ(rc, 0) << "not posted";
    std::printf("POSTED\n");
    std::fflush(stdout);
}

TEST_F(ShutdownTest, AWaitingSchedulerSeesTheEventPosted)
{
    QProcess scheduler;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The name contains the parent's process id, so the child cannot work it out and has to be
    // told.
    environment.insert(QString::fromLatin1(ChildVariable), GlobalModule::SchedulerEventName());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The child runs its one test whichever part of the tests this one runs in.
    environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    // With 4 shards and index 2, for instance, the single filtered test would fall to shard 0, the
    // child would run nothing and READY would never come.
    environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    scheduler.setProcessEnvironment(environment);
    scheduler.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SchedulerEventChild.*")});
    ASSERT_TRUE(scheduler.waitForStarted(30000));
    QByteArray output;
    // The pipe may deliver the line in pieces, so output is gathered until the whole line is
    // there. The loop also ends when 30 seconds pass without data or the child exits, and the
    // assertion below then shows what did arrive.
    while (!output.contains("READY\n") && scheduler.waitForReadyRead(30000))
        output += scheduler.readAllStandardOutput();
    ASSERT_TRUE(output.contains("READY\n")) << output.toStdString();

    // The child may not have reached its wait yet. That does no harm, because a semaphore counts:
    // a post made first lets the later wait return immediately.
    EXPECT_TRUE(GlobalModule::TerminateProgram(nullptr, true, true));
    EXPECT_EQ(m_exitCodes, QList<int>{0});

    ASSERT_TRUE(scheduler.waitForFinished(60000));
    output += scheduler.readAllStandardOutput();
    // Checked along with the exit code, because the code means nothing if the child crashed.
    EXPECT_EQ(scheduler.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(scheduler.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("POSTED")) << output.toStdString();
}

TEST_F(ShutdownTest, WithoutASchedulerTheShutdownSavesAndEnds)
{
    // No semaphore is made by posting to a scheduler that is not there.
    EXPECT_FALSE(GlobalModule::SignalSchedulerEvent());
    // Without O_CREAT, sem_open opens only an existing semaphore, so failure here shows that none
    // was made.
    EXPECT_EQ(sem_open(GlobalModule::SchedulerEventName().toLocal8Bit().constData(), 0), SEM_FAILED);

    GlobalModule::SetLastDir(PathIn(QStringLiteral("missions")));
    GlobalModule::AppConfig().Set(QStringLiteral("Counter"), 3);
    // Starts as false, so the true read back at the end must come from the shutdown itself.
    GlobalModule::UserConfig().Set(QStringLiteral("NormalShutdown"), false);

    EXPECT_TRUE(GlobalModule::TerminateProgram(nullptr, true, true));
    EXPECT_EQ(m_exitCodes, QList<int>{0});
    EXPECT_EQ(Prompts().QuestionCount(), 0);
    EXPECT_EQ(m_main.aboutCalls, QList<bool>{false});
    EXPECT_EQ(m_main.recentFilesSaved, 1);
    EXPECT_EQ(CommonModule::GetScreen().MousePointer(), ScreenHelper::DefaultPointer);

    EXPECT_EQ(Setting("Main Window", "Left"), QStringLiteral("1200"));
    EXPECT_EQ(Setting("Main Window", "Top"), QStringLiteral("900"));
    EXPECT_EQ(Setting("Main Window", "Width"), QStringLiteral("9000"));
    EXPECT_EQ(Setting("Main Window", "Height"), QStringLiteral("6000"));
    EXPECT_EQ(Setting("Main Window", "WindowState"), QStringLiteral("0"));
    EXPECT_EQ(Setting("Application", "LastDir"), PathIn(QStringLiteral("missions")));

    // Fresh stores loaded from disk, so the checks see what was written and not the values still
    // in memory.
    ConfigStore app;
    ASSERT_TRUE(app.Load(AppIdentity::Instance().UserDataFile(QStringLiteral("scconfig40.cfg"))));
    EXPECT_EQ(app.Get(QStringLiteral("Counter")).toInt(), 3);
    ConfigStore user;
    ASSERT_TRUE(user.Load(modVersionSpecificInfo::GetUserConfigFile()));
    EXPECT_TRUE(user.Get(QStringLiteral("NormalShutdown")).toBool());
}

TEST_F(ShutdownTest, AMaximisedWindowKeepsItsSizeAndTakesTheWorkAreaCorner)
{
    // Sizes unlike the form's 20000 by 15000, so overwriting them would show.
    WriteSetting("Main Window", "Width", QStringLiteral("7777"));
    WriteSetting("Main Window", "Height", QStringLiteral("5555"));
    // State 2 is the maximised window. Its own corner of 100, 200 must not be saved either; the
    // work area's corner in twips takes its place.
    m_main.m_placement = {100, 200, 20000, 15000, 2};
    EXPECT_TRUE(GlobalModule::TerminateProgram(nullptr, true, true));
    const QRect workArea = CommonModule::GetScreen().WorkAreaTwips();
    EXPECT_EQ(Setting("Main Window", "Left"), QString::number(workArea.left()));
    EXPECT_EQ(Setting("Main Window", "Top"), QString::number(workArea.top()));
    EXPECT_EQ(Setting("Main Window", "Width"), QStringLiteral("7777"));
    EXPECT_EQ(Setting("Main Window", "Height"), QStringLiteral("5555"));
    EXPECT_EQ(Setting("Main Window", "WindowState"), QStringLiteral("2"));
}

// Three shutdowns meet the same unusable folder. No leaves the exit codes empty, Yes makes them
// {1}, and the unattended run makes them {1, 1}; the question count goes 1, 2, 2.
TEST_F(ShutdownTest, AStoreThatCannotBeSavedAsksWhetherToExitAnyway)
{
    // The data folder is a file: nothing can be saved into it.
    GlobalModule::SetDataFolder(WriteFile(QStringLiteral("not-a-folder"), "x"));
    // A language that translates the invalid-domain message leaves this box's title alone.
    ASSERT_TRUE(Localizer::Instance().LoadLanguageFile(
        1031, WriteFile(QStringLiteral("1031.txt"), "12932='%1' ist keine gueltige Domain.\n")));

    // After No the call returns false and the exit hook is not run. The next call follows without
    // ResetShutdownState, so a refusal must leave the shutdown able to start again.
    Prompts().QueueAnswer(PromptAnswer::No);
    EXPECT_FALSE(GlobalModule::TerminateProgram(nullptr, true, true));
    Localizer::Instance().Reset();
    EXPECT_TRUE(m_exitCodes.isEmpty());
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_TRUE(Prompts().Questions().first().text.contains(QStringLiteral("not-a-folder")));
    EXPECT_EQ(Prompts().Questions().first().title, QStringLiteral("Settings Not Saved"));
    EXPECT_EQ(Prompts().Questions().first().buttons, PromptButtons::YesNo);
    EXPECT_EQ(m_main.recentFilesSaved, 0); // nothing after the failed save
    EXPECT_EQ(CommonModule::GetScreen().MousePointer(), ScreenHelper::DefaultPointer);

    // A later close runs the whole shutdown again; Yes ends the program, with
    // exit code 1: the settings were lost.
    Prompts().QueueAnswer(PromptAnswer::Yes);
    EXPECT_TRUE(GlobalModule::TerminateProgram(nullptr, true, true));
    EXPECT_EQ(m_exitCodes, QList<int>{1});
    // After Yes the shutdown goes on past the failed save, so the recent files are now saved, for
    // the first time.
    EXPECT_EQ(m_main.recentFilesSaved, 1);

    // Unattended: logged, and the program ends without asking.
    GlobalModule::ResetShutdownState();
    GlobalModule::SetUnattendedRun(true);
    EXPECT_TRUE(GlobalModule::TerminateProgram(nullptr, true, true));
    // The count covers the whole test: still 2 means the unattended run asked nothing.
    EXPECT_EQ(Prompts().QuestionCount(), 2);
    EXPECT_EQ(m_exitCodes, (QList<int>{1, 1}));
}

// A close request that arrives while a question of the shutdown is on screen.
class ReenteringPrompt : public ScriptedPrompt {
public:
    // Calls TerminateProgram before the answer is given, while the outer shutdown is still waiting
    // in this call. The inner call has to return without asking anything, or it would land here
    // again and recurse.
    PromptAnswer Message(const QString& text, PromptButtons buttons, PromptIcon icon, const QString& title,
                         int defaultButton, const PromptHelp& help) override
    {
        secondCall = GlobalModule::TerminateProgram(nullptr, true, true) ? 1 : 0;
        return ScriptedPrompt::Message(text, buttons, icon, title, defaultButton, help);
    }
    // -1 until a question is shown, then 0 for a refused inner call or 1 for an accepted one.
    // Expecting 0 therefore also proves that the question came up.
    int secondCall = -1;
};

TEST_F(ShutdownTest, PendingUpdateIsOfferedAndASecondCloseMeanwhileIsRefused)
{
    const QString update = WriteFile(QStringLiteral("download/update.sh"), "#!/bin/sh\nexit 0\n");

    // A file that is not there: no question, both keys unchanged.
    WriteSetting("Check Update", "UpdateFound", QStringLiteral("true"));
    WriteSetting("Check Update", "UpdateFilename", PathIn(QStringLiteral("download/missing.sh")));
    EXPECT_TRUE(GlobalModule::TerminateProgram(nullptr, true, true));
    EXPECT_EQ(Prompts().QuestionCount(), 0);
    EXPECT_EQ(Setting("Check Update", "UpdateFound"), QStringLiteral("true"));
    EXPECT_EQ(Setting("Check Update", "UpdateFilename"), PathIn(QStringLiteral("download/missing.sh")));

    // No: "UpdateFound" becomes "False", the path stays. A close request while the
    // question is up is refused.
    auto prompt = std::make_shared<ReenteringPrompt>();
    // Questions now go to this backend, so the checks below read prompt instead of Prompts().
    Prompt::SetBackend(prompt);
    prompt->QueueAnswer(PromptAnswer::No);
    // "UpdateFound" still holds the lower-case "true" from above, and only the path changes, so
    // the file's existence is what brings up the question.
    WriteSetting("Check Update", "UpdateFilename", update);
    GlobalModule::ResetShutdownState();
    EXPECT_TRUE(GlobalModule::TerminateProgram(nullptr, true, true));
    EXPECT_EQ(prompt->secondCall, 0);
    ASSERT_EQ(prompt->QuestionCount(), 1);
    EXPECT_EQ(prompt->Questions().first().text, QStringLiteral("Rankwright update file %1 was found.  Apply the update now?").arg(update));
    EXPECT_EQ(prompt->Questions().first().title, QStringLiteral("Run Update"));
    EXPECT_EQ(prompt->Questions().first().icon, PromptIcon::Question);
    EXPECT_EQ(Setting("Check Update", "UpdateFound"), QStringLiteral("False"));
    EXPECT_EQ(Setting("Check Update", "UpdateFilename"), update);
    // One code for the missing file and one for the answer No; an inner call that got through
    // would have added a third.
    EXPECT_EQ(m_exitCodes.size(), 2); // only the first call ended the program each time
}

TEST_F(ShutdownTest, YesStartsTheUpdateOnlyWhenItsSignatureVerifies)
{
    const UpdateSigningKeys keys;
    // Makes the test's own key the one signatures are checked against; the scope guard puts the
    // built-in one back even if the test returns early.
    UpdateTrustRootForTests::Use({keys.publicKey});
    const auto builtIn = qScopeGuard([] { UpdateTrustRootForTests::UseBuiltIn(); });

    // The script creates this file, so its existence is the evidence that the update ran.
    const QString marker = PathIn(QStringLiteral("update-ran"));
    const QByteArray program = "#!/bin/sh\necho ran > '" + marker.toLocal8Bit() + "'\n";
    const QString update = WriteFile(QStringLiteral("download/update.sh"), program);
    // Made over the exact bytes written to update.sh.
    const QByteArray signature = keys.Sign(program);

    // The bad signature has to come first: the good run leaves the marker behind, and a later
    // check for its absence would fail.
    for (const bool good : {false, true}) {
        SCOPED_TRACE(good ? "good signature" : "bad signature");
        // For the bad case one bit of the first byte is flipped, 0x12 becoming 0x52 for example,
        // which keeps the length and spoils only the content.
        QByteArray sig = signature;
        if (!good)
            sig[0] = char(sig[0] ^ 0x40);
        WriteFile(QStringLiteral("download/update.sh.sig"), sig);
        WriteSetting("Check Update", "UpdateFound", QStringLiteral("TRUE"));
        WriteSetting("Check Update", "UpdateFilename", update);
        Prompts().QueueAnswer(PromptAnswer::Yes);
        GlobalModule::ResetShutdownState();
        EXPECT_TRUE(GlobalModule::TerminateProgram(nullptr, true, true));
        // Yes uses up the pending update whether or not the signature verifies: both keys become
        // "False", whereas No keeps the path.
        EXPECT_EQ(Setting("Check Update", "UpdateFound"), QStringLiteral("False"));
        EXPECT_EQ(Setting("Check Update", "UpdateFilename"), QStringLiteral("False"));

        QElapsedTimer waited;
        waited.start();
        // The script runs as a process of its own, so the marker may appear after TerminateProgram
        // has returned. Polling every 20 ms for up to 20 seconds ends as soon as it exists.
        while (good && !QFile::exists(marker) && waited.elapsed() < 20000)
            QThread::msleep(20);
        EXPECT_EQ(QFile::exists(marker), good);
    }
}

TEST_F(ShutdownTest, AnUnattendedShutdownLeavesAPendingUpdateForLater)
{
    const QString update = WriteFile(QStringLiteral("download/update.sh"), "#!/bin/sh\nexit 0\n");
    WriteSetting("Check Update", "UpdateFound", QStringLiteral("TRUE"));
    WriteSetting("Check Update", "UpdateFilename", update);
    // Nobody is there to answer, so the update is neither offered nor declined, and both keys must
    // keep their exact text, including the upper-case "TRUE".
    GlobalModule::SetUnattendedRun(true);
    EXPECT_TRUE(GlobalModule::TerminateProgram(nullptr, true, true));
    EXPECT_EQ(Prompts().QuestionCount(), 0);
    EXPECT_EQ(Setting("Check Update", "UpdateFound"), QStringLiteral("TRUE"));
    EXPECT_EQ(Setting("Check Update", "UpdateFilename"), update);
}

// The main window as start-up sees it.
class StartingMainWindow : public IMainWindowHost {
public:
    // 9000 by 6500 already meets both minimum sizes given below, 8000 and 6000.
    MainWindowPlacement Placement() const override { return {600, 400, 9000, 6500, 0}; }
    void SetPlacement(const MainWindowPlacement&) override {}
    qint32 FormMinWidth() const override { return 8000; }
    qint32 FormMinHeight() const override { return 6000; }
    void SetCaption(const QString&) override {}
};

TEST_F(ShutdownTest, DamagedStoresSurviveStartUpAndShutdownWithTheirReadableValues)
{
    // The fixed date decides the names of the kept copies: 17 December 2026 gives the suffix
    // 20261217 expected below.
    Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2026, 12, 17), QTime(9, 30))));
    CommandLine::SetProcessText(QString());
    const QString userFile = modVersionSpecificInfo::GetUserConfigFile();
    const QString appFile = AppIdentity::Instance().UserDataFile(QStringLiteral("scconfig40.cfg"));
    // One value each with a type tag this version does not know.
    const QByteArray user = "RankwrightConfigStore 1\n"
                            "GlobalTreeListCollapsed=q:1\n"
                            "ReporterPreferredEngines=s:Alpha,Beta\n"
                            "UserTools=s:/usr/bin/true\n";
    // Here z is the unknown tag, as q is in the user store. The i32 line stays readable, so 41
    // must survive the damage next to it.
    const QByteArray app = "RankwrightConfigStore 1\n"
                           "BackupDone=z:2026-12-01\n"
                           "NextMissionID=i32:41\n";
    // The helper is given a path relative to Home(), so the absolute store path is converted
    // first.
    WriteFile(QDir(Home()).relativeFilePath(userFile), user);
    WriteFile(QDir(Home()).relativeFilePath(appFile), app);

    StartingMainWindow window;
    Prompts().QueueAnswer(PromptAnswer::Ok); // the message about the damaged files
    GlobalModule::InitializeGlobalVariables(window);
    EXPECT_EQ(Prompts().QuestionCount(), 1);
    // The fallback of 1 differs from the stored 41, so a value lost with the damaged line would
    // show.
    EXPECT_EQ(GlobalModule::AppConfig().Get(QStringLiteral("NextMissionID"), 1).toInt(), 41);
    GlobalModule::AppConfig().Set(QStringLiteral("NextMissionID"), 42); // a mission was made

    EXPECT_TRUE(GlobalModule::TerminateProgram(nullptr, true, true));
    EXPECT_EQ(m_exitCodes, QList<int>{0});
    // The one question is the start-up message; the shutdown added none.
    EXPECT_EQ(Prompts().QuestionCount(), 1); // told once

    ConfigStore userAfter;
    ASSERT_TRUE(userAfter.Load(userFile));
    // The unreadable GlobalTreeListCollapsed is gone, the two readable values remain, and
    // NormalShutdown was added by the shutdown.
    EXPECT_EQ(userAfter.Names(), (QStringList{QStringLiteral("NormalShutdown"), QStringLiteral("ReporterPreferredEngines"),
                                              QStringLiteral("UserTools")}));
    EXPECT_TRUE(userAfter.Get(QStringLiteral("NormalShutdown")).toBool());
    EXPECT_EQ(userAfter.Get(QStringLiteral("UserTools")).toString(), QStringLiteral("/usr/bin/true"));
    ConfigStore appAfter;
    ASSERT_TRUE(appAfter.Load(appFile));
    EXPECT_EQ(appAfter.Get(QStringLiteral("NextMissionID")).toInt(), 42);

    // Both damaged files were kept aside, whole, before the new ones were written.
    EXPECT_EQ(ReadFile(userFile + QStringLiteral(".damaged-20261217")), user);
    EXPECT_EQ(ReadFile(appFile + QStringLiteral(".damaged-20261217")), app);
    // Exactly one copy for each store, so the save at shutdown did not set further copies aside.
    EXPECT_EQ(QDir(AppIdentity::Instance().UserDataFolder()).entryList({QStringLiteral("*.damaged-*")}).size(), 2);
    CommandLine::SetProcessText(QString());
}

TEST_F(ShutdownTest, TheProductStoreIsWrittenToTheFileOfItsNameInAnyLetterCase)
{
    // Start-up looks the file up ignoring letter case; the shutdown writes that same file.
    const QString spelled = AppIdentity::Instance().UserDataFile(QStringLiteral("SCConfig40.CFG"));
    WriteFile(QDir(Home()).relativeFilePath(spelled), "RankwrightConfigStore 1\nNextMissionID=i32:41\n");
    // Differs from the 41 in the file, so reading 42 back proves that this file was rewritten.
    GlobalModule::AppConfig().Set(QStringLiteral("NextMissionID"), 42);
    EXPECT_TRUE(GlobalModule::TerminateProgram(nullptr, true, true));
    ConfigStore app;
    ASSERT_TRUE(app.Load(spelled));
    EXPECT_EQ(app.Get(QStringLiteral("NextMissionID")).toInt(), 42);
    // Where file names are case sensitive, writing under the lower-case name would have left a
    // second file beside the first.
    EXPECT_FALSE(QFile::exists(AppIdentity::Instance().UserDataFile(QStringLiteral("scconfig40.cfg"))));
}

} // namespace
