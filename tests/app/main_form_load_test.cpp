/*
 * Runs the main window's start-up load against a host that only notes what it is told, then
 * compares those notes with the prompts, the settings on disk and the exit codes. A test first
 * writes settings and queues prompt answers, then starts the load with a command line, and looks
 * at the results last. Settings file, run state, prompt queue and registered writers outlive a
 * single load, so tests that load repeatedly reset what the next case must not inherit. Today is
 * 2026-03-20 throughout, and the expected dates are counted from it.
 */
#include "tests/app/start_up_test.h"

#include "app/command_line.h"
#include "app/main_form_load.h"
#include "app/scheduler_event.h"
#include "app/shutdown.h"
#include "app/window_factory.h"
#include "core/status_line.h"
#include "updates/update_trust_root.h"
#include "platform/installation_key.h"
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include "updates/update_trust_root_for_tests.h"
#include "scheduler/scheduler_events.h"
#include "settings/imigrate_data_files.h"
#include "platform/ini_file.h"
#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/global_stores.h"
#include "services/instance_lock.h"
#include "services/version_specific_info.h"
#include "shell/imain_window_host.h"
#include "shell/settings_file.h"
#include "tests/support/qstring_printer.h"
#include "ui/shell/browser_launcher.h"

#include <QDir>
#include <QCoreApplication>
#include <QScopeGuard>
#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <semaphore.h>

namespace {

// The main window as the load sees it: every call is noted.
class RecordingHost : public IMainWindowHost {
public:
    MainWindowPlacement Placement() const override { return {}; }
    void SetPlacement(const MainWindowPlacement&) override {}
    qint32 FormMinWidth() const override { return 0; }
    qint32 FormMinHeight() const override { return 0; }
    void SetCaption(const QString& caption) override { m_caption = caption; }

    void AddSideBarGroup(const QString& key, const QString&, const QString& second) override
    {
        // The middle parameter is left out of the note, so a group reads "group Tools (Serpcompass
        // Tools)": its key, then the last text.
        m_sideBar << QStringLiteral("group %1 (%2)").arg(key, second);
    }
    void AddSideBarItem(const QString& group, const QString& key, const QString&, int image) override
    {
        // Groups and items share one list, which keeps their order. The first arg call fills %1
        // and %2 together and the second puts the image number in %3, giving "Tools/Reporter 1".
        m_sideBar << QStringLiteral("%1/%2 %3").arg(group, key).arg(image);
    }
    // Flags are noted as 1 or 0, here and in the calls below, so a visible side bar reads "sidebar
    // 1".
    void SetSideBarVisible(bool visible) override { m_calls << QStringLiteral("sidebar %1").arg(visible); }
    void AddUserTool(const QString& path) override { m_calls << QStringLiteral("tool ") + path; }
    void InitToolbar(bool visible) override { m_calls << QStringLiteral("toolbar %1").arg(visible); }
    void DisableAllFunctions(bool disabled) override { m_calls << QStringLiteral("disabled %1").arg(disabled); }
    void ShowWindow(bool minimized) override { m_calls << QStringLiteral("show %1").arg(minimized); }
    void OpenFile(const QString& name, bool run, bool view) override
    {
        m_calls << QStringLiteral("open %1 %2 %3").arg(name).arg(run).arg(view);
    }
    bool GetUpdates(bool connect, bool verbose, bool bulletin) override
    {
        m_calls << QStringLiteral("updates %1 %2 %3").arg(connect).arg(verbose).arg(bulletin);
        return m_updatesSucceed;
    }

    // The calls of one kind (the words before the first blank).
    QStringList Calls(const QString& kind) const
    {
        // Compares the whole first word, so "open" finds "open a.mis 0 0" but not a call that
        // merely begins with those letters. The order of the calls is kept, and no match gives an
        // empty list.
        QStringList out;
        for (const QString& call : m_calls)
            if (call.section(QLatin1Char(' '), 0, 0) == kind)
                out << call;
        return out;
    }

    // One list for the window calls of different kinds, so that a test can check their order
    // against each other, such as "disabled 1" before "show 0".
    QStringList m_calls;
    QStringList m_sideBar;
    QString m_caption;
    bool m_updatesSucceed = true;
};

class MainFormLoadTest : public StartUpTest {
protected:
    void SetUp() override
    {
        StartUpTest::SetUp();
        FreshSettings();
    }

    void Load(const QString& commandLine = QString())
    {
        // The command line must be in place before the load reads it. The run state is not reset
        // here: a test whose earlier load set switches calls ResetRunState itself.
        CommandLine::SetProcessText(commandLine);
        // A new host for each load, so a test sees only the calls of its latest one.
        m_host = RecordingHost();
        // As the program loads: what the load writes is held until the window shows.
        IniFile::WriteHold startUpWrites;
        // The load gets the hold itself, because it has to end it partway, once the window shows.
        // The hold is a local and cannot outlast this call.
        MainFormLoad::MDIForm_Load(m_host, nullptr, &startUpWrites);
    }

    RecordingHost m_host;
};

TEST_F(MainFormLoadTest, AnInteractiveStartBuildsTheWindowInOrder)
{
    Load();
    // The whole list is compared, so order counts: the functions are disabled before the window
    // shows and enabled only afterwards.
    EXPECT_EQ(m_host.m_calls, (QStringList{"toolbar 1", "sidebar 1", "disabled 1", "show 0", "disabled 0"}));
    // The tag and link tools are not installed here: the side bar leaves them out.
    ASSERT_EQ(m_host.m_sideBar.size(), 13);
    // Entries 0 to 2 are the groups, and the ten items follow at 3 to 12. A new tool in the side
    // bar moves the positions checked below.
    EXPECT_EQ(m_host.m_sideBar.mid(0, 3),
              (QStringList{"group Tools (Serpcompass Tools)", "group Settings (Settings)", "group My Tools (My Tools)"}));
    EXPECT_EQ(m_host.m_sideBar.at(3), QStringLiteral("Tools/Reporter 1"));
    EXPECT_EQ(m_host.m_sideBar.at(4), QStringLiteral("Tools/Wordtracker Keywords 17"));
    EXPECT_EQ(m_host.m_sideBar.at(11), QStringLiteral("Settings/Connection 13"));
    EXPECT_EQ(m_host.m_sideBar.at(12), QStringLiteral("My Tools/Add New 11"));
    EXPECT_EQ(m_host.m_caption, AppIdentity::Instance().DisplayName());
    EXPECT_FALSE(GlobalModule::SilentHangUp());
    EXPECT_TRUE(m_exitCodes.isEmpty());
}

TEST_F(MainFormLoadTest, WindowSettingsAreReadAsTheyAreWritten)
{
    struct Case {
        const char* toolbar;    // nullptr: missing
        const char* outlookBar; // nullptr: missing
        const char* userTools;  // nullptr: missing
        const char* commandLine;
        QStringList calls;      // toolbar, side bar, tools, show
    };
    // A written value counts only in capitals. "off" does not hide the tool bar and "on" does not
    // show the side bar, while OFF and ON do; with nothing written, both show. The user tools are
    // split at line ends, trimmed, and blank lines are dropped, so the third case gives two tools.
    // MINIMIZE alone still shows a normal window.
    const QList<Case> cases{
        {"off", "on", nullptr, "", {"toolbar 1", "sidebar 0", "show 0"}},
        {"OFF", "ON", "", "", {"toolbar 0", "sidebar 1", "show 0"}},
        {nullptr, nullptr, "/opt/a tool\r\n\r\n  /usr/bin/b  \r\n", "MINIMIZE",
         {"tool /opt/a tool", "tool /usr/bin/b", "toolbar 1", "sidebar 1", "show 0"}},
        // Minimised only for an unattended run.
        {nullptr, nullptr, nullptr, "START(x.xyz) HIDELOG MINIMIZE", {"toolbar 1", "sidebar 1", "show 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        // Otherwise the switches of one case's command line would still be set in the next.
        GlobalModule::ResetRunState();
        FreshSettings();
        if (c.toolbar)
            SettingsFile::Application::Toolbar.Write(QString::fromUtf8(c.toolbar));
        if (c.outlookBar)
            SettingsFile::Application::OutlookBar.Write(QString::fromUtf8(c.outlookBar));
        // The user tools live in the user store, which the load reads afresh.
        ConfigStore user;
        // Null leaves the key out of the store and "" writes an empty one; the first two cases
        // show that neither adds a tool.
        if (c.userTools)
            user.Set(QStringLiteral("UserTools"), QString::fromUtf8(c.userTools));
        ASSERT_TRUE(user.Save(modVersionSpecificInfo::GetUserConfigFile()));
        Load(QString::fromUtf8(c.commandLine));
        QStringList calls;
        // The cases list only what the settings change. The disabling and enabling around the load
        // are checked in the test of the order above.
        for (const QString& call : m_host.m_calls)
            if (!call.startsWith(QLatin1String("disabled")))
                calls << call;
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(MainFormLoadTest, TheDailyUpdateQuestionComesAtMostOnceADay)
{
    using SettingsFile::CheckUpdate::LastCheckForAllUpdates;
    using SettingsFile::CheckUpdate::UpdateCheck;
    // A build with the maker's key.
    UpdateTrustRootForTests::Use({QByteArray(32, 'k')});
    // Puts the built-in key back also when a failed ASSERT leaves the test early; the key set here
    // would otherwise reach later tests.
    const auto builtIn = qScopeGuard([] { UpdateTrustRootForTests::UseBuiltIn(); });
    enum class Ask { None, Decline, Accept };
    struct Case {
        const char* name;
        const char* updateCheck;  // nullptr: missing
        const char* lastCheck;    // nullptr: missing
        Ask ask;                  // the connection question and its answer
        QList<bool> updates;      // the results of the update checks, in order
        QList<PromptAnswer> boxes; // answers to the "Connection Error" box
        const char* lastCheckAfter;
        const char* autoConnectAfter;
    };
    // The stored date decides whether a check is due: 2026-03-19 is before today, so it runs and
    // the date becomes 2026-03-20. A failed check followed by Cancel stamps today as well, while
    // declining the connection stamps nothing, so the next start asks again. In the Retry case the
    // results false and true mean two checks, and AutoConnect is left at "0".
    const QList<Case> cases{
        {"only exactly ON checks", "on", nullptr, Ask::None, {}, {}, "<missing>", ""},
        {"checked today", nullptr, "2026-03-20", Ask::None, {}, {}, "2026-03-20", ""},
        {"missing date: checks", nullptr, nullptr, Ask::Accept, {true}, {}, "2026-03-20", ""},
        {"yesterday: checks", "ON", "2026-03-19", Ask::Accept, {true}, {}, "2026-03-20", ""},
        {"declined: no date, asked again", nullptr, nullptr, Ask::Decline, {}, {}, "<missing>", ""},
        {"failed, Cancel: not again today", nullptr, nullptr, Ask::Accept, {false}, {PromptAnswer::Cancel},
         "2026-03-20", ""},
        {"failed, Retry: connects at once next time", nullptr, nullptr, Ask::Accept, {false, true},
         {PromptAnswer::Retry}, "2026-03-20", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from no settings file, so a date or AutoConnect value from the one
        // before cannot decide it. "4.0" marks the settings as already migrated, and the server
        // address is needed for the daily check to ask at all.
        QFile::remove(AppIdentity::Instance().SettingsFile());
        SettingsFile::Application::Upgraded.Write(QStringLiteral("4.0"));
        SettingsFile::CheckUpdate::UpdateServer.Write(QStringLiteral("https://updates.rankwright.example"));
        if (c.updateCheck)
            UpdateCheck.Write(QString::fromUtf8(c.updateCheck));
        if (c.lastCheck)
            LastCheckForAllUpdates.Write(QString::fromUtf8(c.lastCheck));
        Prompts().Clear();
        // Button 1 accepts the connection and button 2 declines it. With Ask::None nothing is
        // queued, as no question may come.
        if (c.ask != Ask::None)
            Prompts().QueueCustom(c.ask == Ask::Accept ? 1 : 2);
        for (PromptAnswer answer : c.boxes)
            Prompts().QueueAnswer(answer);

        CommandLine::SetProcessText(QString());
        m_host = RecordingHost();
        // A copy, because the host takes results off the list as it answers and the cases are
        // const.
        QList<bool> results = c.updates;
        // The host answers the update checks in the order the case gives.
        struct Host : RecordingHost {
            QList<bool>* results = nullptr;
            bool GetUpdates(bool a, bool b, bool d) override
            {
                // The base notes the call, and its own answer is ignored in favour of the case's.
                RecordingHost::GetUpdates(a, b, d);
                // A check beyond the listed results succeeds, which ends any retrying; the count
                // of calls compared after the load still shows the extra one.
                return results->isEmpty() ? true : results->takeFirst();
            }
        } host;
        host.results = &results;
        // Called directly and not through Load, which would assign a plain RecordingHost and run
        // with that, without the answers given here. No write hold is passed, so the load has none
        // to end.
        MainFormLoad::MDIForm_Load(host);

        EXPECT_EQ(host.Calls(QStringLiteral("updates")).size(), c.updates.size());
        EXPECT_EQ(Prompts().PendingCount(), 0);
        EXPECT_EQ(Prompts().UnexpectedCount(), 0);
        // Read from the file with a default of its own, so that a date never written shows as
        // "<missing>" and not as an empty text.
        EXPECT_EQ(IniFile::ReadValue(AppIdentity::Instance().SettingsFile(), QStringLiteral("Check Update"),
                                     QStringLiteral("LastCheckForAllUpdates"), QStringLiteral("<missing>")),
                  QString::fromUtf8(c.lastCheckAfter));
        EXPECT_EQ(CommonProcs::ReadConnectionSetting(QStringLiteral("AutoConnect")), QString::fromUtf8(c.autoConnectAfter));
    }
    Prompts().Clear();
}

TEST_F(MainFormLoadTest, WithoutAnUpdateServerTheDailyCheckAsksNothing)
{
    // Removing the file also removes any update server, which is the condition tested here; only
    // the migration mark is written back.
    QFile::remove(AppIdentity::Instance().SettingsFile());
    SettingsFile::Application::Upgraded.Write(QStringLiteral("4.0"));
    Prompts().Clear();
    CommandLine::SetProcessText(QString());
    m_host = RecordingHost();
    MainFormLoad::MDIForm_Load(m_host);
    EXPECT_TRUE(m_host.Calls(QStringLiteral("updates")).isEmpty());
    EXPECT_EQ(Prompts().QuestionCount(), 0);
    // No date is stamped either, so a start without a server does not use up the day's check.
    EXPECT_FALSE(SettingsFile::CheckUpdate::LastCheckForAllUpdates.Exists());
}

TEST_F(MainFormLoadTest, ABuildWithoutAKeyAsksNoDailyUpdateQuestionAndSaysWhyOnceADay)
{
    struct Status : GlobalModule::StatusLineWriter {
        QStringList logged;
        void SetStatus(const QString& text, double, double, bool, bool log) override
        {
            // Keeps only texts meant for the log; passing status texts would make the count below
            // depend on unrelated messages.
            if (log)
                logged << text;
        }
    };
    // Shared with GlobalModule, so the test can still read the texts after handing the writer
    // over.
    const auto status = std::make_shared<Status>();
    GlobalModule::SetStatusLineWriter(status);
    // An empty key list stands for a build without a key.
    UpdateTrustRootForTests::Use({});
    const auto restore = qScopeGuard([] {
        UpdateTrustRootForTests::UseBuiltIn();
        GlobalModule::SetStatusLineWriter(nullptr);
    });
    QFile::remove(AppIdentity::Instance().SettingsFile());
    SettingsFile::Application::Upgraded.Write(QStringLiteral("4.0"));
    SettingsFile::CheckUpdate::UpdateServer.Write(QStringLiteral("https://updates.rankwright.example"));
    // Settings and logged texts are deliberately kept between the two starts. The first stamps
    // 2026-03-20 and logs the reason; the second finds today's date and adds nothing, so the count
    // stays at 1 in both rounds.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "the first start of the day" : "a second start");
        Prompts().Clear();
        CommandLine::SetProcessText(QString());
        m_host = RecordingHost();
        MainFormLoad::MDIForm_Load(m_host);
        EXPECT_TRUE(m_host.Calls(QStringLiteral("updates")).isEmpty());
        EXPECT_EQ(Prompts().QuestionCount(), 0);
        EXPECT_EQ(status->logged.count(UpdateTrustRoot::NoKeyText()), 1);
        EXPECT_EQ(SettingsFile::CheckUpdate::LastCheckForAllUpdates.Text(), QStringLiteral("2026-03-20"));
    }
}

TEST_F(MainFormLoadTest, TheBackupReminderComesAfterFourteenDays)
{
    using namespace SettingsFile::Backup;
    struct Case {
        const char* name;
        const char* remind;     // nullptr: missing
        const char* lastBackup; // nullptr: missing
        PromptAnswer answer;    // None: no reminder
        const char* lastBackupAfter;
        bool backupOpened;
    };
    // The reminder needs more than 14 days: 2026-03-06 is exactly 14 days back and stays quiet,
    // 2026-03-05 is 15 and asks. No moves the date on by eight days to 2026-03-13, which is 15
    // days old on 2026-03-28, eight days from now. Yes opens the window and leaves the date alone.
    // Without any date, today is written and the count starts there.
    const QList<Case> cases{
        {"first start: today, no reminder", nullptr, nullptr, PromptAnswer::None, "2026-03-20", false},
        {"14 days", nullptr, "2026-03-06", PromptAnswer::None, "2026-03-06", false},
        {"15 days, No: back in eight days", nullptr, "2026-03-05", PromptAnswer::No, "2026-03-13", false},
        {"15 days, Yes: the backup window", "1", "2026-03-05", PromptAnswer::Yes, "2026-03-05", true},
        {"switched off", "0", "2025-01-01", PromptAnswer::None, "2025-01-01", false},
    };
    bool backupOpened = false;
    // Registered under the name the load opens, so that Yes sets a flag here and no real window
    // appears.
    WindowFactory::Instance().RegisterWindow(QStringLiteral("frmBackup"), [&backupOpened] { backupOpened = true; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshSettings();
        if (c.remind)
            RemindToBackup.Write(QString::fromUtf8(c.remind));
        if (c.lastBackup)
            LastBackupDate.Write(QString::fromUtf8(c.lastBackup));
        Prompts().Clear();
        if (c.answer != PromptAnswer::None)
            Prompts().QueueAnswer(c.answer);
        backupOpened = false;
        Load();
        // One question at most in each case, which also shows that the load asks nothing else with
        // these settings.
        EXPECT_EQ(Prompts().QuestionCount(), c.answer != PromptAnswer::None ? 1 : 0);
        if (c.answer != PromptAnswer::None) {
            EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Backup Recommended"));
            EXPECT_TRUE(Prompts().Questions().at(0).text.startsWith(QLatin1String("It has been 15 days")));
        }
        EXPECT_EQ(LastBackupDate.Text(), QString::fromUtf8(c.lastBackupAfter));
        EXPECT_EQ(backupOpened, c.backupOpened);
    }
    Prompts().Clear();
}

TEST_F(MainFormLoadTest, FilesNamedOnTheCommandLineOpenAndSwitchesDoNot)
{
    struct Case {
        const char* commandLine;
        QStringList opened;
    };
    // Quotes keep a name with blanks together, and a missing closing quote lets the name run to
    // the end of the line. Known switches such as HIDELOG are skipped wherever they stand. The two
    // zeros say that the file is opened without being run or viewed.
    const QList<Case> cases{
        {R"("/m/My Mission.mis" sub.smis)", {"open /m/My Mission.mis 0 0", "open sub.smis 0 0"}},
        {R"(a.mis "/m/b c.smis")", {"open a.mis 0 0", "open /m/b c.smis 0 0"}},
        {R"("/a b.mis" "/c d.cmis" e.gmis f.mis)",
         {"open /a b.mis 0 0", "open /c d.cmis 0 0", "open e.gmis 0 0", "open f.mis 0 0"}},
        {"HIDELOG a.mis DESIGNMODE", {"open a.mis 0 0"}},
        {R"("/m/no end.mis)", {"open /m/no end.mis 0 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        GlobalModule::ResetRunState();
        Load(QString::fromUtf8(c.commandLine));
        EXPECT_EQ(m_host.Calls(QStringLiteral("open")), c.opened);
    }
    // A name with a folder, relative to where the program started, is opened
    // (and so remembered) whole; a bare name stays for the mission folder.
    GlobalModule::ResetRunState();
    // The expected paths are built from the current folder and cleaned: started in /w/t,
    // "../up.mis" is opened as /w/up.mis.
    Load(QStringLiteral("home/widgetworks_test.mis ../up.mis plain.mis"));
    EXPECT_EQ(m_host.Calls(QStringLiteral("open")),
              QStringList({QStringLiteral("open %1 0 0").arg(QDir::cleanPath(QDir::current().absoluteFilePath(QStringLiteral("home/widgetworks_test.mis")))),
                           QStringLiteral("open %1 0 0").arg(QDir::cleanPath(QDir::current().absoluteFilePath(QStringLiteral("../up.mis")))),
                           QStringLiteral("open plain.mis 0 0")}));
}

TEST_F(MainFormLoadTest, SwitchesOfTheLoadKeepTheirLetterCaseRules)
{
    struct Case {
        const char* commandLine;
        const char* upgraded; // "Application"/"Upgraded" before the start
        bool designMode;
        QList<int> exitCodes;
        bool shown;
    };
    // DESIGNMODE counts only in capitals, as the second case shows. The empty mark in the last
    // case means not yet migrated: with nothing to migrate, the start asks to exit with code 0 and
    // no window is shown.
    const QList<Case> cases{
        {"DESIGNMODE PRINTPATTERNS", "4.0", true, {}, true},
        {"designmode", "4.0", false, {}, true},
        // Already migrated: UPGRADE changes nothing.
        {"UPGRADE", "4.0", false, {}, true},
        // Nothing to migrate: an upgrade-only start ends before any window shows.
        {"upgrade", "", false, {0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        FreshSettings();
        SettingsFile::Application::Upgraded.Write(QString::fromUtf8(c.upgraded));
        GlobalModule::ResetRunState();
        // Exit codes gather over all loads of a test, so each case clears them first.
        m_exitCodes.clear();
        Load(QString::fromUtf8(c.commandLine));
        EXPECT_EQ(GlobalModule::Switches().gbDesignMode, c.designMode);
        EXPECT_EQ(m_exitCodes, c.exitCodes);
        EXPECT_EQ(!m_host.Calls(QStringLiteral("show")).isEmpty(), c.shown);
        // The mark is "4.0" after each case, also after the upgrade that found nothing to migrate.
        EXPECT_EQ(SettingsFile::Application::Upgraded.Text(), QStringLiteral("4.0"));
    }
}

TEST_F(MainFormLoadTest, APendingUpdateThatIsGoneIsForgottenAndADeclinedOneKept)
{
    ConfigStore user;
    // The path names a file that was never created. The load must drop the entry without asking,
    // since there is nothing to install.
    user.Set(QStringLiteral("UpdatePending"), PathIn(QStringLiteral("gone.bin")));
    ASSERT_TRUE(user.Save(modVersionSpecificInfo::GetUserConfigFile()));
    Load();
    EXPECT_EQ(GlobalModule::UserConfig().Get(QStringLiteral("UpdatePending"), QString()).toString(), QString());
    EXPECT_EQ(Prompts().QuestionCount(), 0);

    const QString update = WriteFile(QStringLiteral("update.bin"), "#!/bin/sh\n");
    user.Set(QStringLiteral("UpdatePending"), update);
    // The load reads the user store from its file, so the entry has to be saved and not just set.
    ASSERT_TRUE(user.Save(modVersionSpecificInfo::GetUserConfigFile()));
    Prompts().QueueAnswer(PromptAnswer::No);
    Load();
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Program Update is Pending"));
    // No keeps the path, so the question can come again. The next load depends on this: nothing
    // writes the entry a second time.
    EXPECT_EQ(GlobalModule::UserConfig().Get(QStringLiteral("UpdatePending"), QString()).toString(), update);

    // Accepted without a verifying signature: nothing starts, the start goes on.
    Prompts().QueueAnswer(PromptAnswer::Yes);
    Load();
    // The entry is gone although the update did not run, and the empty exit codes below show that
    // the program did not end to make way for it.
    EXPECT_EQ(GlobalModule::UserConfig().Get(QStringLiteral("UpdatePending"), QString()).toString(), QString());
    EXPECT_TRUE(m_exitCodes.isEmpty());
}

// A start whose key cannot be read says so: in a box, or for an unattended
// run in a row of the scheduler's log; nothing makes a key of its own.
TEST_F(MainFormLoadTest, AStartWithoutAReadableKeySaysSoInABoxOrInTheSchedulersLog)
{
    struct Rows : GlobalModule::UpdateLogWriter {
        QStringList rows;
        void UpdateLog(const QString&, const QString& message, const QString& status) override
        {
            // The status goes first, so a row can be found by "Passwords Not Read: " together with
            // the message behind it.
            rows << status + QStringLiteral(": ") + message;
        }
    };
    const auto log = std::make_shared<Rows>();
    GlobalModule::SetUpdateLogWriter(log);
    InstallationKey::Forget();
    // A folder where the key file belongs cannot be read as a file, whatever rights the user
    // running the tests has. The key is forgotten first so that the load has to go to the disk.
    ASSERT_TRUE(QDir().mkpath(InstallationKey::KeyFile()));
    // Removes the folder and forgets the key again, or later tests would meet the same failure.
    const auto restore = qScopeGuard([] {
        QDir(InstallationKey::KeyFile()).removeRecursively();
        InstallationKey::Forget();
    });

    Prompts().Clear();
    Prompts().QueueAnswer(PromptAnswer::Ok);
    Load();
    // Looked up by title, so other questions in the same start do not matter.
    const auto told = std::find_if(Prompts().Questions().cbegin(), Prompts().Questions().cend(), [](const auto& q) {
        return q.title == QStringLiteral("Stored Passwords Not Read");
    });
    // Must be an ASSERT, since the next line reads through the iterator and the end has no
    // question behind it.
    ASSERT_NE(told, Prompts().Questions().cend());
    EXPECT_TRUE(told->text.contains(InstallationKey::KeyFile() + QStringLiteral(" is a folder"))) << told->text.toStdString();
    // The folder is still in its place: the failed read did not lead to a new key being written
    // there.
    EXPECT_TRUE(QFileInfo(InstallationKey::KeyFile()).isDir());

    Prompts().Clear();
    Load(QStringLiteral("START(x.xyz) HIDELOG"));
    EXPECT_TRUE(log->rows.filter(QStringLiteral("Passwords Not Read: ")).join(QString()).contains(QStringLiteral(" is a folder")))
        << log->rows.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MainFormLoadTest, TheSchedulerIsToldOnlyAfterUnattendedRuns)
{
    // The process id keeps test programs running side by side apart, and the leading slash is the
    // form POSIX asks for in semaphore names.
    const QByteArray name = QStringLiteral("/rw-load-test.%1").arg(QCoreApplication::applicationPid()).toLocal8Bit();
    GlobalModule::SetSchedulerEventName(QString::fromLocal8Bit(name));
    // Clears a semaphore left by a broken-off run with the same process id; O_EXCL would otherwise
    // make sem_open fail.
    sem_unlink(name.constData());
    sem_t* event = sem_open(name.constData(), O_CREAT | O_EXCL, 0600, 0);
    ASSERT_NE(event, SEM_FAILED);
    // Counts by taking every post without waiting. That also leaves the semaphore at zero, so the
    // next count covers only the load in between.
    const auto posts = [event] {
        int count = 0;
        while (sem_trywait(event) == 0)
            ++count;
        return count;
    };

    // Naming a mission to open is still an interactive start, so nothing is posted; the START line
    // below posts exactly once.
    Load(QStringLiteral("a.mis"));
    EXPECT_EQ(posts(), 0);
    Load(QStringLiteral("START(x.xyz) HIDELOG"));
    EXPECT_EQ(posts(), 1);
    // The caption is the product's name also after unattended runs.
    EXPECT_EQ(m_host.m_caption, AppIdentity::Instance().DisplayName());

    // Closing gives up this handle and unlinking removes the name from the system. The event name
    // is then cleared so that later loads do not look for it.
    sem_close(event);
    sem_unlink(name.constData());
    GlobalModule::SetSchedulerEventName({});
}

// The migration dialog answering Copy with the folders it was offered.
class StartUpCopyDialog : public IMigrateDataFiles {
public:
    void SetMissionMasks(const QString&) override {}
    QString SourceFolder() const override { return m_folders[0]; }
    void SetSourceFolder(const QString& folder) override { m_folders[0] = folder; }
    QString DestinationFolder() const override { return m_folders[1]; }
    void SetDestinationFolder(const QString& folder) override { m_folders[1] = folder; }
    QString ReporterResultsFolder() const override { return m_folders[2]; }
    void SetReporterResultsFolder(const QString& folder) override { m_folders[2] = folder; }
    QString SubmitterResultsFolder() const override { return m_folders[3]; }
    void SetSubmitterResultsFolder(const QString& folder) override { m_folders[3] = folder; }
    void ShowMigrate(const QString&) override {}
    // Not cancelled, copying and not moving, and leaving existing files alone: the answers of a
    // user who accepts the dialog as it comes.
    bool Cancelled() const override { return false; }
    bool MoveFiles() const override { return false; }
    bool Overwrite() const override { return false; }

private:
    // By index: source, destination, reporter results, submitter results. The setters fill them
    // before the getters hand the same folders back.
    QString m_folders[4];
};

TEST_F(MainFormLoadTest, AnAgreedUpgradeStartGoesOnAndThenMigratesMissionsAndEvents)
{
    // The prefix imitates a Wine folder, where drive_c is drive C:, so C:\Serpco in the files
    // below is the folder in "old".
    const QString prefix = PathIn(QStringLiteral("wine"));
    const QString old = prefix + QStringLiteral("/drive_c/Serpco");
    WriteFile(QStringLiteral("wine/drive_c/windows/serpco.ini"), "[Application]\r\nPath=C:\\Serpco\r\n");
    WriteFile(QStringLiteral("wine/drive_c/Serpco/SCOpal20.exe"), "MZ");
    WriteFile(QStringLiteral("wine/drive_c/Serpco/serpco20.ini"),
              "[Application]\r\nUpgraded=\r\n[Rirodi]\r\nEditorName=/usr/bin/editor\r\n[Mission]\r\nLastSite=site.example\r\n");
    WriteFile(QStringLiteral("wine/drive_c/Serpco/scsched20.ini"),
              "[Globals]\r\nMaxEventID=1\r\n[EventList]\r\nEvent1=C:\\Serpco\\SCOpal20.exe START(C:\\Serpco\\Site.mis)\r\n"
              "[Event1]\r\nCommandLine=START(C:\\Serpco\\Site.mis)\r\n");
    ConfigStore mission;
    mission.Set(QStringLiteral("Domain"), QStringLiteral("site.example"));
    ASSERT_TRUE(mission.Save(old + QStringLiteral("/Site.mis")));
    // The empty mark makes the upgrade due, and WindowsDirectory leads the load to the serpco.ini
    // that names the earlier installation.
    SettingsFile::Application::Upgraded.Write(QString());
    CommonProcs::WriteSetting(AppIdentity::Instance().SettingsFile(), QStringLiteral("Application"),
                              QStringLiteral("WindowsDirectory"), prefix + QStringLiteral("/drive_c/windows"));
    // A factory, since the dialog is made when the migration needs it. It is taken out again after
    // the load, as is the program path, because both are set for the whole process.
    RegisterMigrateDataFiles([] { return std::make_unique<StartUpCopyDialog>(); });
    Scheduler::SetThisProgram(QStringLiteral("/usr/bin/rankwright"));
    Prompts().QueueAnswer(PromptAnswer::Yes);

    Load(QStringLiteral("upgrade"));
    RegisterMigrateDataFiles(nullptr);
    Scheduler::SetThisProgram(QString());

    // Unlike an upgrade with nothing to migrate, this start does not exit: the window shows and
    // the migration follows.
    EXPECT_TRUE(m_exitCodes.isEmpty());
    EXPECT_FALSE(m_host.Calls(QStringLiteral("show")).isEmpty());
    ASSERT_GE(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Copy Settings?"));
    EXPECT_EQ(SettingsFile::Application::Upgraded.Text(), QStringLiteral("4.0"));
    // The earlier installation's settings were copied over this one's, and the
    // writes the start-up held did not undo the copy.
    const QString settings = AppIdentity::Instance().SettingsFile();
    // A write still held could later replace the copied values, so none may be left before the
    // file is read.
    EXPECT_FALSE(IniFile::HasHeldWrite(settings));
    EXPECT_EQ(IniFile::ReadValue(settings, QStringLiteral("Mission"), QStringLiteral("LastSite")),
              QStringLiteral("site.example"));
    // The old EditorName under Rirodi arrives under a new section and key.
    EXPECT_EQ(IniFile::ReadValue(settings, QStringLiteral("Application"), QStringLiteral("WebPageEditorPath")),
              QStringLiteral("/usr/bin/editor"));
    const QString copied = AppIdentity::Instance().UserDataFile(QStringLiteral("Site.mis"));
    ConfigStore migrated;
    ASSERT_TRUE(migrated.Load(copied));
    // The old mission was saved with a Domain only, so this value was added by the migration and
    // not copied.
    EXPECT_EQ(migrated.Get(QStringLiteral("TemplateTheme")).toString(), QStringLiteral("4"));
    // The event is rewritten for the new place: START(C:\Serpco\Site.mis) loses its folder, and
    // the bare name refers to the copied mission.
    EXPECT_EQ(IniFile::ReadValue(AppIdentity::Instance().SchedulerIniFile(), QStringLiteral("Event1"),
                                 QStringLiteral("CommandLine")),
              QStringLiteral("START(Site.mis)"));
    // The engine definitions shipped with the program are still whole: nothing
    // else is asked.
    EXPECT_EQ(Prompts().QuestionCount(), 1);
}

} // namespace
