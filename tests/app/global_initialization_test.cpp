#include "app/command_line.h"
#include "app/global_initialization.h"
#include "services/global_stores.h"
#include "services/custom_config.h"
#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "shell/settings_file.h"
#include "app/shutdown.h"
#include "services/version_specific_info.h"
#include "core/data_store.h"
#include "core/file_lock.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/localizer.h"
#include "platform/trace_log.h"
#include "shell/imain_window_host.h"
#include "tests/support/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The main window as the initialisation sees it: a plain record.
class RecordedMainWindow : public IMainWindowHost {
public:
    // The width of 9000 differs from both the saved 20000 and the expected 12288 in the first
    // test, so a start that never placed the window would show.
    MainWindowPlacement placement{600, 400, 9000, 6500, 0};
    QString caption;
    QString helpFile;
    // A list rather than one string, so that a second load in the same start would show as a
    // second entry.
    QStringList recentFilesLoadedFrom;

    MainWindowPlacement Placement() const override { return placement; }
    void SetPlacement(const MainWindowPlacement& p) override { placement = p; }
    // Below the starting width of 9000 and the expected 12288, so this minimum does not decide the
    // width the first test checks.
    qint32 FormMinWidth() const override { return 8000; }
    qint32 FormMinHeight() const override { return 6000; }
    void SetCaption(const QString& text) override { caption = text; }
    void SetHelpFile(const QString& path) override { helpFile = path; }
    void LoadRecentFiles(const QString& settingsFile) override { recentFilesLoadedFrom << settingsFile; }
    // A fixed screen keeps the placement arithmetic independent of the machine: 15360 by 11520,
    // with a work area of the same width but only 10920 high.
    PlacementScreen Screen() const override
    {
        PlacementScreen screen;
        screen.ScreenWidth = 1024 * 15;
        screen.ScreenHeight = 768 * 15;
        screen.WorkWidth = 1024 * 15;
        screen.WorkHeight = 728 * 15;
        return screen;
    }
};

// Keeps each log row as three strings in the order mission, message, status; the tests address
// them as columns 0, 1 and 2.
class RecordedLog : public GlobalModule::UpdateLogWriter {
public:
    QList<QStringList> rows;
    void UpdateLog(const QString& sMission, const QString& sMessage, const QString& sStatus) override
    {
        rows << QStringList{sMission, sMessage, sStatus};
    }
};

// Gives each test a clean global state with the log and the exit replaced by recorders. Whatever
// is installed here is process-wide, so TearDown has to take it out again.
class GlobalInitializationTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        GlobalModule::ResetGlobalState();
        m_log = std::make_shared<RecordedLog>();
        // The writer survives ResetGlobalState: the scheduler test resets before each of its
        // starts and still finds a row here. That is why TearDown removes it by a call of its own.
        GlobalModule::SetUpdateLogWriter(m_log);
        // The hook returns instead of ending the process, so InitializeGlobalVariables comes back
        // to the test even after it has asked for the end.
        GlobalModule::SetExitHook([this](int code) { m_endedWith << code; });
        // Tests that set no line of their own, such as the one for missing files, count on a start
        // without missions or switches.
        CommandLine::SetProcessText(QString());
    }
    void TearDown() override
    {
        CommandLine::SetProcessText(QString());
        // The hook captures this fixture by pointer; left in place, it would point to a destroyed
        // object once the test is over.
        GlobalModule::SetExitHook({});
        GlobalModule::SetUpdateLogWriter(nullptr);
        GlobalModule::ResetGlobalState();
        // The test of the analysis rules loads other languages, which would otherwise carry over
        // into later tests.
        Localizer::Instance().Reset();
        ScriptedDialogsTest::TearDown();
    }

    // Asks AppIdentity anew on each call, so the path follows the user data folder in force at
    // that moment.
    QString Data(const QString& name) const { return AppIdentity::Instance().UserDataFile(name); }

    // Starts from an empty store and does not load the file first, so what is saved holds this one
    // key only. A failed ASSERT leaves just this helper; the test itself runs on with the failure
    // recorded.
    void WriteConfig(const QString& name, const QString& key, const QVariant& value) const
    {
        ConfigStore store;
        store.Set(key, value);
        ASSERT_TRUE(store.Save(Data(name)));
    }

    // SetRecordValue names no record: it works on the one AddRecord has just made, so the two
    // calls must stay in this order.
    void WriteRecords(const QString& name, const QString& record, const QString& field, const QString& value) const
    {
        CDataStore store;
        store.SetFileName(Data(name));
        ASSERT_TRUE(store.AddRecord(record));
        ASSERT_TRUE(store.SetRecordValue(field, value));
        ASSERT_TRUE(store.Save());
    }

    // True when the program data ships the file, which start-up then copies.
    static bool Shipped(const QString& name)
    {
        // A shipped file would fill a store that the test for missing files expects to be empty,
        // so that test skips its count for such a file.
        return QFile::exists(AppIdentity::Instance().ProgramDataFile(name));
    }

    // Holds the instance lock as another running instance would.
    std::unique_ptr<FileLock> OtherInstance() const
    {
        // The lock lasts as long as the returned pointer, so the caller must keep it in a
        // variable. EXPECT is used because ASSERT cannot stand in a function that returns a value.
        auto lock = std::make_unique<FileLock>(GlobalModule::InstanceLockGuardFile());
        EXPECT_EQ(lock->TryLock(FileLock::Mode::Exclusive), FileLock::Outcome::Held);
        return lock;
    }

    RecordedMainWindow m_window;
    // Shared with GlobalModule, so the rows stay readable here while the module writes to the same
    // object.
    std::shared_ptr<RecordedLog> m_log;
    // The exit codes asked for, in order; an empty list means that no start tried to end the
    // program.
    QList<int> m_endedWith;
};

} // namespace

TEST_F(GlobalInitializationTest, LoadsEveryStoreAndSetsTheGlobalState)
{
    // Each store gets one value of its own, so a file loaded into the wrong store would fail the
    // matching check below.
    WriteConfig(QStringLiteral("engines40.cfg"), QStringLiteral("EngineList@Opal400"), QStringLiteral("Alpha,Beta"));
    WriteConfig(QStringLiteral("scconfig40.cfg"), QStringLiteral("NextMissionID"), 41);
    WriteConfig(QStringLiteral("scuser40.cfg"), QStringLiteral("UserTools"), QStringLiteral("/usr/bin/true"));
    // Written in capitals here, while the test for missing files calls it submitter40.cfg; the 7
    // must reach SubmitterConfig from this spelling too.
    WriteConfig(QStringLiteral("SUBMITTER40.CFG"), QStringLiteral("AlphaMaxPages"), 7);
    WriteConfig(QStringLiteral("pckb_40.cfg"), QStringLiteral("UpdatesURL"), QStringLiteral("https://kb.example/"));
    WriteConfig(QStringLiteral("pckbsub_40.cfg"), QStringLiteral("NoiseWords"), QStringLiteral("a,the"));
    WriteRecords(QStringLiteral("sekb_40.dat"), QStringLiteral("Alpha"), QStringLiteral("EnablePartialMatching"),
                 QStringLiteral("1"));
    WriteRecords(QStringLiteral("sekb_40pt.dat"), QStringLiteral("Alpha"),
                 QStringLiteral("Title Max Length in words"), QStringLiteral("12"));
    WriteRecords(QStringLiteral("sekb_40sg.dat"), QStringLiteral("Alpha"), QStringLiteral("Heading Frequency"),
                 QStringLiteral("3"));
    WriteRecords(QStringLiteral("critic_40.dat"), QStringLiteral("Rule1"), QStringLiteral("Weight"),
                 QStringLiteral("5"));
    WriteRecords(QStringLiteral("subhist40.dat"), QStringLiteral("https://site.example/"),
                 QStringLiteral("Alpha"), QStringLiteral("2026-01-01"));
    // Holds nothing but the header line: the file being there is enough for CustomConfigExists.
    WriteFile(QStringLiteral("Custom.cfg"), "RankwrightConfigStore 1\n");
    // Start-up must remove the two named leftovers but not other.tmp, so clearing out by the .tmp
    // ending alone would fail.
    WriteFile(QStringLiteral("serpco.tmp"), "left over");
    WriteFile(QStringLiteral("scuser.tmp"), "left over");
    WriteFile(QStringLiteral("other.tmp"), "kept");
    // Saved before the start because start-up reads it to place the window; 20000 is wider than
    // the whole recorded screen of 15360.
    SettingsFile::MainWindow::Width.Write(QStringLiteral("20000"));
    SettingsFile::MainWindow::WindowState.Write(QStringLiteral("0"));
    CommandLine::SetProcessText(QStringLiteral("START(Weekly,Daily) MINIMIZE"));

    GlobalModule::InitializeGlobalVariables(m_window);

    EXPECT_EQ(GlobalModule::EngineConfig().Get(QStringLiteral("EngineList@Opal400")).toString(),
              QStringLiteral("Alpha,Beta"));
    EXPECT_EQ(GlobalModule::AppConfig().Get(QStringLiteral("NextMissionID")).toInt(), 41);
    EXPECT_EQ(GlobalModule::UserConfig().Get(QStringLiteral("UserTools")).toString(), QStringLiteral("/usr/bin/true"));
    EXPECT_EQ(GlobalModule::SubmitterConfig().Get(QStringLiteral("AlphaMaxPages")).toInt(), 7);
    EXPECT_EQ(GlobalModule::CriticKBConfig().Get(QStringLiteral("UpdatesURL")).toString(),
              QStringLiteral("https://kb.example/"));
    EXPECT_EQ(GlobalModule::CriticKBSubConfig().Get(QStringLiteral("NoiseWords")).toString(), QStringLiteral("a,the"));
    EXPECT_EQ(GlobalModule::EngineKB().GetValue(QStringLiteral("Alpha"), QStringLiteral("EnablePartialMatching")),
              QStringLiteral("1"));
    EXPECT_EQ(GlobalModule::EngineKBPt().GetValue(QStringLiteral("Alpha"), QStringLiteral("Title Max Length in words")),
              QStringLiteral("12"));
    EXPECT_EQ(GlobalModule::EngineKBSg().GetValue(QStringLiteral("Alpha"), QStringLiteral("Heading Frequency")),
              QStringLiteral("3"));
    EXPECT_EQ(GlobalModule::CriticKB().GetValue(QStringLiteral("Rule1"), QStringLiteral("Weight")), QStringLiteral("5"));
    EXPECT_EQ(GlobalModule::SubmissionHistory().GetValue(QStringLiteral("https://site.example/"), QStringLiteral("Alpha")),
              QStringLiteral("2026-01-01"));
    EXPECT_TRUE(GlobalModule::SubmissionHistory().MultiUser());
    EXPECT_FALSE(GlobalModule::EngineKB().MultiUser());

    // The crash marker is set in memory; the file keeps what it held.
    EXPECT_EQ(GlobalModule::UserConfig().Get(QStringLiteral("NormalShutdown")), QVariant(false));
    // Reads the file through a separate store, since UserConfig() would answer from memory, where
    // the marker is already set.
    ConfigStore onDisk;
    onDisk.Load(modVersionSpecificInfo::GetUserConfigFile());
    EXPECT_FALSE(onDisk.Exists(QStringLiteral("NormalShutdown")));

    EXPECT_FALSE(QFile::exists(Data(QStringLiteral("serpco.tmp"))));
    EXPECT_FALSE(QFile::exists(Data(QStringLiteral("scuser.tmp"))));
    EXPECT_TRUE(QFile::exists(Data(QStringLiteral("other.tmp"))));
    EXPECT_TRUE(GlobalModule::CustomConfigExists());

    // The command line, the window and the records of this start.
    EXPECT_EQ(GlobalModule::MissionFiles(),
              (QStringList{Data(QStringLiteral("Weekly.mis")), Data(QStringLiteral("Daily.mis"))}));
    EXPECT_TRUE(GlobalModule::UnattendedRun());
    EXPECT_TRUE(GlobalModule::Switches().gbMinimize);
    EXPECT_EQ(m_window.caption, AppIdentity::Instance().DisplayName());
    // The saved 20000 does not fit, and the result is four fifths of the screen width: 15360 * 0.8
    // = 12288.
    EXPECT_EQ(m_window.placement.Width, 12288);
    EXPECT_EQ(m_window.placement.WindowState, 0);
    EXPECT_TRUE(m_window.helpFile.endsWith(QStringLiteral("serpco40.hlp")));
    EXPECT_EQ(m_window.recentFilesLoadedFrom, QStringList{CommonProcs::SettingsFile()});
    EXPECT_EQ(SettingsFile::Application::Version.Text(), GlobalModule::VersionText());
    EXPECT_TRUE(GlobalModule::VersionText().contains(QStringLiteral(".0 Build ")));
    EXPECT_EQ(SettingsFile::LogFile::WriteToDisk.Text(), QStringLiteral("1"));
    EXPECT_EQ(GlobalModule::DataFolder(), AppIdentity::Instance().UserDataFolder());
    EXPECT_EQ(GlobalModule::MissionNotYetRun(), QStringLiteral("<Mission has not yet run>"));
    // No other instance held the lock, so there was neither a row to log nor a reason to end.
    EXPECT_TRUE(m_log->rows.isEmpty());
    EXPECT_TRUE(m_endedWith.isEmpty());

    // This instance now holds the instance lock.
    FileLock other(GlobalModule::InstanceLockGuardFile());
    // Busy is expected although both locks belong to this process, so the lock has to work between
    // two FileLock objects and not merely between processes.
    EXPECT_EQ(other.TryLock(FileLock::Mode::Exclusive), FileLock::Outcome::Busy);
}

TEST_F(GlobalInitializationTest, MissingFilesLeaveTheirStoresEmptyWithoutAMessage)
{
    GlobalModule::InitializeGlobalVariables(m_window);

    // Holds a reference, so the count is taken from the live global store and not from a copy.
    struct ConfigCase {
        const char* file;
        ConfigStore& store;
    };
    // The user store is left out because it is never empty after a start: it holds the crash
    // marker, checked on its own below.
    const ConfigCase configs[] = {
        {"engines40.cfg", GlobalModule::EngineConfig()},   {"scconfig40.cfg", GlobalModule::AppConfig()},
        {"submitter40.cfg", GlobalModule::SubmitterConfig()}, {"pckb_40.cfg", GlobalModule::CriticKBConfig()},
        {"pckbsub_40.cfg", GlobalModule::CriticKBSubConfig()},
    };
    for (const ConfigCase& c : configs) {
        SCOPED_TRACE(c.file);
        if (!Shipped(QString::fromUtf8(c.file))) {
            EXPECT_EQ(c.store.Count(), 0);
        }
    }
    // Only the crash marker is in the user store.
    EXPECT_EQ(GlobalModule::UserConfig().Names(), QStringList{QStringLiteral("NormalShutdown")});

    struct RecordCase {
        const char* file;
        CDataStore& store;
    };
    const RecordCase records[] = {
        {"sekb_40.dat", GlobalModule::EngineKB()},     {"sekb_40pt.dat", GlobalModule::EngineKBPt()},
        {"sekb_40sg.dat", GlobalModule::EngineKBSg()}, {"critic_40.dat", GlobalModule::CriticKB()},
        {"subhist40.dat", GlobalModule::SubmissionHistory()},
    };
    for (const RecordCase& c : records) {
        SCOPED_TRACE(c.file);
        if (!Shipped(QString::fromUtf8(c.file))) {
            EXPECT_EQ(c.store.RecordCount(), 0);
        }
    }
    EXPECT_FALSE(GlobalModule::CustomConfigExists());
    EXPECT_FALSE(GlobalModule::UnattendedRun());
    // A missing file is no damage: only files that are there but cannot be read in full lead to a
    // message.
    EXPECT_EQ(Prompts().QuestionCount(), 0);
    EXPECT_EQ(m_window.caption, AppIdentity::Instance().DisplayName());
}

TEST_F(GlobalInitializationTest, AnalysisRulesFollowTheLanguage)
{
    // The two files differ in their record name, so the record found tells which file was loaded.
    WriteRecords(QStringLiteral("critic_40.dat"), QStringLiteral("English"), QStringLiteral("Weight"),
                 QStringLiteral("1"));
    WriteRecords(QStringLiteral("1031critic_40.dat"), QStringLiteral("Deutsch"), QStringLiteral("Weight"),
                 QStringLiteral("2"));

    struct Case {
        qint32 language;
        const char* record; // "" : the store stays empty
    };
    // A language without its own rules file falls back to the English one;
    // the last row finds the German file gone.
    const Case cases[] = {{Localizer::English, "English"}, {1031, "Deutsch"}, {1036, "English"}, {1031, "English"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Picks out the last row only: the second row has the same language but expects Deutsch
        // and still needs the file.
        if (c.language == 1031 && std::string(c.record) == "English") {
            ASSERT_TRUE(QFile::remove(Data(QStringLiteral("1031critic_40.dat"))));
        }
        // Each row is a start of its own; the language has to be set before the initialisation,
        // which chooses the rules file by it.
        GlobalModule::ResetGlobalState();
        Localizer::Instance().LoadLanguage(c.language);
        GlobalModule::InitializeGlobalVariables(m_window);
        if (*c.record == 0) {
            EXPECT_EQ(GlobalModule::CriticKB().RecordCount(), 0);
        } else {
            // The third argument is the answer for a missing record or field, so anything else
            // proves that the expected record was loaded.
            EXPECT_NE(GlobalModule::CriticKB().GetValue(QString::fromUtf8(c.record), QStringLiteral("Weight"),
                                                        QStringLiteral("none")),
                      QStringLiteral("none"));
            // Exactly one record: the rules of a language take the place of the English ones and
            // are not merged with them.
            EXPECT_EQ(GlobalModule::CriticKB().RecordCount(), 1);
        }
    }
}

TEST_F(GlobalInitializationTest, ASecondInstanceStartedByTheSchedulerIsLoggedAndLoads)
{
    WriteConfig(QStringLiteral("engines40.cfg"), QStringLiteral("EngineList@Opal400"), QStringLiteral("Alpha"));
    // Must stay a named variable: as a temporary, the lock would be released at once and the
    // starts below would find no other instance.
    const auto other = OtherInstance();

    struct Case {
        const char* line;
        const char* mission;
    };
    // The log gets the text between the brackets as typed, "A,B", not the paths made from it.
    // RERUN alone also counts as a scheduler's run, with an empty mission, and START need not come
    // first on the line.
    const Case cases[] = {{"START(A,B) CLOSE", "A,B"}, {"RERUN", ""}, {"HIDELOG START(/srv/x y.mis)", "/srv/x y.mis"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        GlobalModule::ResetGlobalState();
        // ResetGlobalState does not empty the recorder, so without this the second case would
        // count two rows.
        m_log->rows.clear();
        CommandLine::SetProcessText(QString::fromUtf8(c.line));
        GlobalModule::InitializeGlobalVariables(m_window);
        // An ASSERT, because the next lines index the first row and must not run on an empty list.
        ASSERT_EQ(m_log->rows.size(), 1);
        EXPECT_EQ(m_log->rows[0][0], QString::fromUtf8(c.mission));
        EXPECT_EQ(m_log->rows[0][1], QStringLiteral("An additional instance of the %1 was loaded before the "
                                                    "previous instance completed.")
                                         .arg(AppIdentity::Instance().DisplayName()));
        EXPECT_EQ(m_log->rows[0][2], QStringLiteral("&nbsp;"));
        // Loading went on as usual.
        EXPECT_EQ(GlobalModule::EngineConfig().Get(QStringLiteral("EngineList@Opal400")).toString(),
                  QStringLiteral("Alpha"));
    }
    // Looks at the state left by the last case: a full path with a blank in it stays one mission
    // and is not changed.
    EXPECT_EQ(GlobalModule::MissionFiles(), QStringList{QStringLiteral("/srv/x y.mis")});
    EXPECT_EQ(Prompts().QuestionCount(), 0);
    EXPECT_TRUE(m_endedWith.isEmpty());
}

TEST_F(GlobalInitializationTest, ASecondInstanceStartedByHandAsksAndEndsOnNo)
{
    WriteConfig(QStringLiteral("engines40.cfg"), QStringLiteral("EngineList@Opal400"), QStringLiteral("Alpha"));
    const auto other = OtherInstance();

    // "START" inside a mission name is no scheduler's run: the question comes.
    CommandLine::SetProcessText(QStringLiteral("/srv/RESTART.mis"));
    // The answer has to be queued before the start, which puts its question and takes the answer
    // within the call.
    Prompts().QueueAnswer(PromptAnswer::No);
    GlobalModule::InitializeGlobalVariables(m_window);
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    const ScriptedPrompt::Question& question = Prompts().Questions().first();
    const QString product = AppIdentity::Instance().DisplayName();
    EXPECT_EQ(question.title, product + QStringLiteral(" Already Loaded"));
    EXPECT_TRUE(question.text.startsWith(product + QStringLiteral(" is already running.")));
    EXPECT_TRUE(question.text.endsWith(QStringLiteral("\r\n\r\nContinue loading ") + product + QStringLiteral("?")));
    EXPECT_EQ(question.buttons, PromptButtons::YesNo);
    EXPECT_EQ(question.icon, PromptIcon::Question);
    // The second of the two buttons, No, so that going on beside a running instance takes a
    // deliberate choice.
    EXPECT_EQ(question.defaultButton, 2);
    // The end is asked for with code 0. As the hook returns, start-up must itself stop here, which
    // the empty store and the absent settings file confirm.
    EXPECT_EQ(m_endedWith, QList<int>{0});
    // Nothing was loaded or written.
    EXPECT_EQ(GlobalModule::EngineConfig().Count(), 0);
    EXPECT_FALSE(QFile::exists(CommonProcs::SettingsFile()));
    EXPECT_TRUE(m_log->rows.isEmpty());

    // The other instance still holds the lock and the command line is unchanged, so the same
    // question comes again, this time answered with Yes.
    Prompts().QueueAnswer(PromptAnswer::Yes);
    GlobalModule::InitializeGlobalVariables(m_window);
    // Still the single 0 from the first call: the second start added no exit.
    EXPECT_EQ(m_endedWith, QList<int>{0});
    EXPECT_EQ(GlobalModule::EngineConfig().Get(QStringLiteral("EngineList@Opal400")).toString(), QStringLiteral("Alpha"));
}

TEST_F(GlobalInitializationTest, TheUserConfigurationPathIsWorkedOutOnce)
{
    const QString first = modVersionSpecificInfo::GetUserConfigFile();
    EXPECT_EQ(first, Data(QStringLiteral("scuser40.cfg")));
    // Moves the user data folder; AppIdentity takes up the new value after its Reset. The user
    // configuration path still stays the old one, because it was remembered at the first call.
    qputenv("RANKWRIGHT_HOME", QFile::encodeName(PathIn(QStringLiteral("moved"))));
    AppIdentity::Reset();
    EXPECT_EQ(modVersionSpecificInfo::GetUserConfigFile(), first);
    // Only dropping the remembered path makes the next call work it out again, now under the moved
    // folder.
    modVersionSpecificInfo::ResetUserConfigFile();
    EXPECT_EQ(modVersionSpecificInfo::GetUserConfigFile(), PathIn(QStringLiteral("moved/scuser40.cfg")));
}

TEST_F(GlobalInitializationTest, DamagedStoresLoadWhatTheyCanAndAreToldOnce)
{
    const QByteArray engines = "RankwrightConfigStore 1\nAlphaCodePage=q:1252\nEngineList@Opal400=s:Alpha,Beta\n";
    // Lacks the header of a configuration store, so the whole file is refused: NextMissionID is
    // not taken over although its line looks readable.
    const QByteArray app = "[Settings]\nNextMissionID=41\n";
    WriteFile(QStringLiteral("engines40.cfg"), engines);
    WriteFile(QStringLiteral("scconfig40.cfg"), app);
    // A sound file beside the damaged ones, which must load as usual and must not be named in the
    // message.
    WriteConfig(QStringLiteral("scuser40.cfg"), QStringLiteral("UserTools"), QStringLiteral("/usr/bin/true"));

    struct Row {
        const char* commandLine;
        int questions; // put to the person at the screen
    };
    // The same damage is met twice: with an empty command line someone is there to answer, while
    // START makes the run unattended and no prompt may wait for an answer.
    const Row rows[] = {{"", 1}, {"START(Weekly)", 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.commandLine);
        GlobalModule::ResetGlobalState();
        // Questions and trace lines of the first row would otherwise be counted or found again in
        // the second.
        Prompts().Clear();
        TraceLog::Instance().ClearRecent();
        CommandLine::SetProcessText(QString::fromUtf8(row.commandLine));
        if (row.questions)
            Prompts().QueueAnswer(PromptAnswer::Ok);

        GlobalModule::InitializeGlobalVariables(m_window);

        // The readable lines loaded; the foreign file left its store empty.
        EXPECT_EQ(GlobalModule::EngineConfig().Get(QStringLiteral("EngineList@Opal400")).toString(),
                  QStringLiteral("Alpha,Beta"));
        EXPECT_FALSE(GlobalModule::EngineConfig().Exists(QStringLiteral("AlphaCodePage")));
        EXPECT_EQ(GlobalModule::AppConfig().Count(), 0);
        EXPECT_EQ(GlobalModule::UserConfig().Get(QStringLiteral("UserTools")).toString(), QStringLiteral("/usr/bin/true"));

        // One message names both files and what was wrong; unattended, it is logged.
        QString told;
        if (row.questions) {
            ASSERT_EQ(Prompts().QuestionCount(), 1);
            const ScriptedPrompt::Question& question = Prompts().Questions().first();
            EXPECT_EQ(question.buttons, PromptButtons::Ok);
            EXPECT_EQ(question.icon, PromptIcon::Exclamation);
            EXPECT_EQ(question.title, QStringLiteral("Damaged Settings Files"));
            told = question.text;
        } else {
            EXPECT_EQ(Prompts().QuestionCount(), 0);
            // Gathers every matching line, so the checks below apply to the logged text just as
            // they do to the prompt.
            for (const QString& line : TraceLog::Instance().RecentLines())
                if (line.contains(QStringLiteral("Unattended message [Damaged Settings Files]")))
                    told += line;
        }
        EXPECT_TRUE(told.contains(Data(QStringLiteral("engines40.cfg")) +
                                  QStringLiteral(": Line 2 could not be read and was skipped.")))
            << told.toStdString();
        EXPECT_TRUE(told.contains(Data(QStringLiteral("scconfig40.cfg")) +
                                  QStringLiteral(": The file is not a configuration store of this program.")))
            << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("scuser40.cfg")));
        // The message already speaks of the .damaged- name, though no such copy exists at this
        // point, as the last check of the loop shows.
        EXPECT_TRUE(told.contains(QStringLiteral(".damaged-")));

        // Start-up writes nothing: the damaged files stay as they were, nothing is kept aside yet.
        EXPECT_EQ(ReadFile(Data(QStringLiteral("engines40.cfg"))), engines);
        EXPECT_EQ(ReadFile(Data(QStringLiteral("scconfig40.cfg"))), app);
        EXPECT_TRUE(QDir(AppIdentity::Instance().UserDataFolder())
                        .entryList({QStringLiteral("*.damaged-*")}, QDir::AllEntries)
                        .isEmpty());
    }
}
