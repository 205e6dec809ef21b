// The mission window without widgets: opening, validating, saving and
// unloading a mission, in this instance and against a second instance that
// holds the mission (this test program runs itself again with
// RW_FORMMODEL_CHILD set; the child test below takes both locks and holds them
// until it is killed).
#include "reporter/mission_form_model.h"

#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/custom_config.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/reporter_mission_fixture.h"
#include "tests/support/test_child_process.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <thread>

namespace {

// The presence of this variable alone decides which side a process is on; its value is never read.
// The parent passes it to the child with the two paths below, the child test skips without it, and
// the two-process test skips with it.
constexpr const char* ChildVariable = "RW_FORMMODEL_CHILD";
constexpr const char* MissionVariable = "RW_FORMMODEL_MISSION";
constexpr const char* ResultsVariable = "RW_FORMMODEL_RESULTS";


// Shared set-up for the window tests: three known engines, a recorder in place of the update log,
// and a results folder under the test's own path. The run state, the log writer and the custom
// engine are global, so what a test sets there would reach the next one if TearDown left it.
class MissionFormModelTest : public ReporterMissionTest {
protected:
    void SetUp() override
    {
        ReporterMissionTest::SetUp();
        // The names stand out of alphabetical order, while the tests expect them sorted: a custom
        // engine plus these three gives Aardvark 1, Alpha 2, Beta 3, Gamma 4.
        GlobalModule::EngineConfig().Set(QStringLiteral("EngineList@Opal400"), QStringLiteral("Gamma,Alpha,Beta"));
        // The fixture keeps a share of the recorder so that tests can read the rows after the
        // program has written them through the global writer.
        m_log = std::make_shared<UpdateLogRecorder>();
        GlobalModule::SetUpdateLogWriter(m_log);
        // The lock file of the results folder lies inside that folder, so the folder has to exist
        // before a test validates a mission.
        QDir().mkpath(Results());
    }
    void TearDown() override
    {
        GlobalModule::SetUpdateLogWriter(nullptr);
        GlobalModule::ResetRunState();
        // The custom engine counts in the catalogue; left in place, Aardvark would push the ids of
        // the others up by one in later tests.
        GlobalModule::ResetCustomConfig();
        ReporterMissionTest::TearDown();
    }
    QString Mission() const { return PathIn(QStringLiteral("Site.mis")); }
    // The mission's lock file lies beside the mission and carries its file name, so two missions
    // in one folder have separate locks. The results lock below has a fixed name, so missions that
    // share a results folder meet at the same file.
    QString MissionLock() const { return PathIn(QStringLiteral("~Site.mis.NUS")); }
    QString Results() const { return PathIn(QStringLiteral("results")); }
    QString ResultsLock() const { return PathIn(QStringLiteral("results/~reportermission.DLK")); }

    // A mission file with the engines given, the results folder and a name.
    void WriteMission(const QStringList& engines)
    {
        MissionDataType mission;
        mission.MissionName = QStringLiteral("on disk");
        mission.DomainName = QStringLiteral("example.com");
        mission.OutputPath = Results();
        mission.PickedEngines = engines;
        // The three engine lists run in parallel, one entry per picked engine: for Beta and Gamma,
        // this list and the next each get two empty strings.
        mission.OldEngineName = QStringList(engines.size(), QString());
        mission.PickedEnginesDetailError = QStringList(engines.size(), QString());
        mission.SearchMatches = 40;
        // What the start's check asks for besides.
        mission.SearchKeywords = QStringLiteral("blue widgets");
        mission.SearchKeywordsCheck = 1;
        mission.chkDetail = 1;
        mission.TimeOut = 30;
        mission.ParallelSearches = 4;
        mission.RetryNumber = 1;
        mission.RetryTime = 5;
        // A failed ASSERT leaves this helper only. The calling test is marked as failed but still
        // runs on with whatever file is there.
        ASSERT_TRUE(MissionModule::WriteMissionToFile(mission, Mission()));
    }
    // Runs unattended as the first mission of the list.
    static void Unattended()
    {
        // The current index, not the file name, ties a failure to its entry: the tests open
        // Site.mis, yet expect entry 0, "first.mis", to be emptied and "second.mis" to stay. The
        // setting is global and holds until ResetRunState.
        GlobalModule::SetMissionFiles({QStringLiteral("first.mis"), QStringLiteral("second.mis")});
        GlobalModule::SetCurrentMissionIndex(0);
        GlobalModule::SetUnattendedRun(true);
    }
    // A window over a slot whose record and file name are set, as a window that
    // has the mission open (used while another instance holds its lock).
    qint16 SlotFor(const QString& file)
    {
        const qint16 index = MissionModule::TakeMissionSlot();
        GlobalModule::MissionSlots()[index].FileName = file;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(MissionModule::ReadMissionFromFile(GlobalModule::MissionData()[index], file));
        return index;
    }

    std::shared_ptr<UpdateLogRecorder> m_log;
};

// Follows one mission through its whole life in a window: OpenMission takes a slot and the mission
// lock, ValidateFormData adds the results lock, and Form_Unload gives back all three. The second
// block leaves the release to the destructor.
TEST_F(MissionFormModelTest, OpeningFillsTheWindowHoldsTheMissionAndUnloadingLetsGo)
{
    WriteMission({QStringLiteral("Beta"), QStringLiteral("Gamma")});
    {
        MissionFormModel window;
        ASSERT_TRUE(window.OpenMission(Mission()));
        window.MakeVisible(); // the check starts only a shown window
        const qint16 index = window.MissionIndex();
        EXPECT_EQ(GlobalModule::MissionSlots().at(index).Form.data(), &window);
        EXPECT_EQ(GlobalModule::MissionSlots().at(index).FileName, Mission());
        EXPECT_FALSE(window.DataChanged());
        EXPECT_EQ(window.Elements().Text(QStringLiteral("MissionNameText")), QStringLiteral("on disk"));
        EXPECT_EQ(window.MatchesText(), QStringLiteral("40"));
        EXPECT_EQ(window.EngineList1().SelEngineList(), QStringLiteral("Beta,Gamma"));
        EXPECT_EQ(window.ResultsDirText(), Results());
        EXPECT_EQ(window.Caption(), QStringLiteral("Site.mis - Reporter"));
        EXPECT_TRUE(QFile::exists(MissionLock()));

        // The results folder is locked by the check before a run, not by opening, so a mission can
        // be open for editing without claiming its folder.
        ASSERT_TRUE(window.ValidateFormData());
        EXPECT_TRUE(window.Locks().HoldsResultsLock());
        // The window object still exists during the next three checks, so they show the work of
        // the unload itself and not of the destructor.
        window.Form_Unload();
        EXPECT_FALSE(QFile::exists(MissionLock()));
        EXPECT_FALSE(QFile::exists(ResultsLock()));
        EXPECT_TRUE(GlobalModule::MissionSlots().at(index).IsFree());
    }
    // A window that goes away without being unloaded lets go too.
    {
        MissionFormModel window;
        ASSERT_TRUE(window.OpenMission(Mission()));
    }
    EXPECT_FALSE(QFile::exists(MissionLock()));
    EXPECT_EQ(Prompts().QuestionCount(), 0);
}

// Engine ids are the positions in the picker's catalogue of all engines
// (custom engine included), whatever is picked: they name the results pages.
TEST_F(MissionFormModelTest, EngineIdsArePositionsInTheCatalogueOfAllEngines)
{
    // Created before the window opens, so that the picker's catalogue contains it. It sorts first
    // and takes id 1.
    ASSERT_TRUE(GlobalModule::CreateCustomConfig(QStringLiteral("Aardvark"), QStringLiteral("http://127.0.0.1/")));
    WriteMission({QStringLiteral("Gamma")});
    MissionFormModel window;
    ASSERT_TRUE(window.OpenMission(Mission()));
    const struct {
        const char* engine;
        // The lookup ignores letter case ("alpha" finds Alpha, "GAMMA" finds Gamma), ids start at
        // 1, and 0 means that the catalogue has no such engine.
        qint32 id;
    } cases[] = {{"Aardvark", 1}, {"alpha", 2}, {"Beta", 3}, {"GAMMA", 4}, {"Delta", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(window.EngineList1().EngineId(QString::fromLatin1(c.engine)), c.id) << c.engine;
    // Gamma is the single picked engine, yet its id above is 4 and not 1: a change of the
    // selection must not renumber the results pages.
    EXPECT_EQ(window.EngineList1().SelectedCount(), 1);
}

// Each case passes the check once, so that the results lock is really held, then spoils one thing
// and checks again. A refused check has to release the lock as well as report the reason, by a
// question to a person or by a log row in an unattended run.
TEST_F(MissionFormModelTest, ValidationRefusesAMissionWithoutEnginesOrWithABadDateAndLetsTheFolderGo)
{
    struct Case {
        const char* name;
        bool unattended;
        std::function<void(MissionFormModel&)> spoil;
        QString message;
        QString title;
    };
    // The unattended message ends here; a person also gets the request to select an engine. The
    // date cases differ in the same way.
    const QString noEngine = QStringLiteral("There are no engines selected to run.");
    const std::vector<Case> cases = {
        {"no engine", false, [](MissionFormModel& w) { w.Picker().SetSelected(QStringLiteral("Beta"), false); },
         noEngine + QStringLiteral(" Please select at least one search engine."), QStringLiteral("No Search Engines")},
        {"no engine, unattended", true,
         [](MissionFormModel& w) { w.Picker().SetSelected(QStringLiteral("Beta"), false); }, noEngine, QString()},
        {"bad export date", false,
         [](MissionFormModel& w) { w.Elements().SetText(QStringLiteral("txtExportToDate"), QStringLiteral("soon")); },
         QStringLiteral("Export To Date is not valid. Please enter date in an acceptable format such as MM/DD/YYYY."),
         QStringLiteral("Invalid Date")},
        {"bad export date, unattended", true,
         [](MissionFormModel& w) { w.Elements().SetText(QStringLiteral("txtExportFromDate"), QStringLiteral("13/45/2024")); },
         QStringLiteral("Export From Date is not valid."), QString()},
    };
    // Written once for all cases, since the spoiling changes the window alone and nothing saves
    // it. The window of a case ends with the loop body and frees the mission for the next one.
    WriteMission({QStringLiteral("Beta")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second case leaves the unattended run switched on; without this reset the third
        // would write a log row where a question is expected.
        GlobalModule::ResetRunState();
        m_log->rows.clear();
        Prompts().Clear();
        MissionFormModel window;
        ASSERT_TRUE(window.OpenMission(Mission()));
        window.MakeVisible(); // the check starts only a shown window
        ASSERT_TRUE(window.ValidateFormData()); // takes the results folder
        ASSERT_TRUE(window.Locks().HoldsResultsLock());
        // Switched on after the first check, so that opening and the successful check run the same
        // way in all cases.
        if (c.unattended)
            Unattended();
        c.spoil(window);
        // The answer has to be queued beforehand, because the question is asked and answered
        // inside ValidateFormData.
        if (!c.unattended)
            Prompts().QueueAnswer(PromptAnswer::Ok);
        EXPECT_FALSE(window.ValidateFormData());
        EXPECT_FALSE(window.Locks().HoldsResultsLock());
        EXPECT_FALSE(QFile::exists(ResultsLock()));
        if (c.unattended) {
            EXPECT_EQ(Prompts().QuestionCount(), 0);
            ASSERT_EQ(m_log->rows.size(), 1);
            EXPECT_EQ(m_log->rows.at(0), QStringList({Mission(), c.message, QStringLiteral("Failed")}));
            // The failed entry is emptied in place and not removed, so the second mission keeps
            // its index 1 and the run can go on counting.
            EXPECT_EQ(GlobalModule::MissionFiles(), QStringList({QString(), QStringLiteral("second.mis")}));
        } else {
            ASSERT_EQ(Prompts().QuestionCount(), 1);
            EXPECT_EQ(Prompts().Questions().at(0).text, c.message);
            EXPECT_EQ(Prompts().Questions().at(0).title, c.title);
            EXPECT_TRUE(m_log->rows.isEmpty());
        }
    }
}

// A saved mission is unchanged; what the window held is in the file, and a
// window without engines saves three empty engine lists.
TEST_F(MissionFormModelTest, SavingWritesTheWindowAndMarksItUnchanged)
{
    WriteMission({QStringLiteral("Beta")});
    MissionFormModel window;
    ASSERT_TRUE(window.OpenMission(Mission()));
    window.Elements().SetText(QStringLiteral("MissionNameText"), QStringLiteral("renamed"));
    // Beta was the only engine picked, so the window now holds none. Saving accepts that, although
    // the check before a run would refuse it.
    window.Picker().SetSelected(QStringLiteral("Beta"), false);
    // The check before a run refuses such a date with a message; saving empties the field instead
    // and asks nothing.
    window.Elements().SetText(QStringLiteral("txtExportFromDate"), QStringLiteral("not a date"));
    EXPECT_TRUE(window.DataChanged());
    window.mnuFileSave_Click();
    EXPECT_FALSE(window.DataChanged());
    EXPECT_EQ(window.Elements().Text(QStringLiteral("txtExportFromDate")), QString()); // cleared before the save

    MissionDataType saved;
    ASSERT_TRUE(MissionModule::ReadMissionFromFile(saved, Mission()));
    EXPECT_EQ(saved.MissionName, QStringLiteral("renamed"));
    EXPECT_TRUE(saved.PickedEngines.isEmpty());
    EXPECT_TRUE(saved.OldEngineName.isEmpty());
    EXPECT_TRUE(saved.PickedEnginesDetailError.isEmpty());
    // A value the test did not touch has to survive the way from file to window and back.
    EXPECT_EQ(saved.SearchMatches, 40);
    EXPECT_EQ(Prompts().QuestionCount(), 0);
    // The mission never ran: saving gives it no previous run, and the update
    // check the window ticks because one is due is not the mission's choice.
    EXPECT_EQ(window.Elements().Check(QStringLiteral("UpdateCheck")), 1);
    EXPECT_EQ(saved.PreviousRunDate, 0);
    EXPECT_EQ(saved.CheckUpdate, 0);
}

// The spent identifier is on the disk at once, not only at a normal exit.
TEST_F(MissionFormModelTest, ANewMissionGetsTheNextIdentifierAndTheLastDomains)
{
    // The same path is used for the store in memory and for the reading back at the end of the
    // test.
    const QString configFile = PathIn(QStringLiteral("scconfig40.cfg"));
    GlobalModule::AppConfig().Load(configFile);
    // With 5 as the next identifier, the new mission gets 5 and the store moves on to 6.
    GlobalModule::AppConfig().Set(QStringLiteral("NextMissionID"), 5);
    ASSERT_TRUE(CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"),
                                          QStringLiteral("LastDomain"), QStringLiteral("last.example")));
    const qint16 index = MissionModule::TakeMissionSlot();
    MissionFormModel window(index);
    // True makes this a new mission, which draws an identifier and takes over the last domain. The
    // tests that pass false have already filled the slot's record and want it shown as it is.
    window.Init(index, true);
    // No proposed title: the title follows the domain until the user writes one.
    EXPECT_EQ(window.Elements().Text(QStringLiteral("MissionNameText")), QString());
    EXPECT_EQ(window.DomainNameText(), QStringLiteral("last.example"));
    EXPECT_EQ(window.LastRunCaption(), QStringLiteral("<Mission has not yet run>"));
    EXPECT_EQ(GlobalModule::MissionData()[index].MissionID, 5);
    EXPECT_EQ(GlobalModule::AppConfig().Get(QStringLiteral("NextMissionID")).toInt(), 6);
    // A second store that reads the file afresh: the 6 in the program's own store would not prove
    // that anything was written.
    ConfigStore onDisk;
    ASSERT_TRUE(onDisk.Load(configFile));
    EXPECT_EQ(onDisk.Get(QStringLiteral("NextMissionID")).toInt(), 6);
    // Without a file name the caption is the bare program name; an opened Site.mis gives "Site.mis
    // - Reporter".
    EXPECT_EQ(window.Caption(), QStringLiteral("Reporter"));
    EXPECT_EQ(GlobalModule::MissionSlots().at(index).Form.data(), &window);
    // The domain filled in by Init is no edit by the user, so an untouched new mission does not
    // count as changed.
    EXPECT_FALSE(window.DataChanged());
}

// What the run and the reports read of the window comes from the mission.
TEST_F(MissionFormModelTest, TheReportsAndTheRunReadTheMissionThroughTheWindow)
{
    const qint16 index = MissionModule::TakeMissionSlot();
    // A reference into the global record, filled before Init because Init copies nothing into the
    // window for values set later by this test.
    MissionDataType& mission = GlobalModule::MissionData()[index];
    mission.PickedEngines = {QStringLiteral("Alpha")};
    mission.SearchKeywords = QStringLiteral("blue\r\nred");
    mission.SearchURLs = QStringLiteral("http://example.com/a");
    // Goes with SearchURLs by position: the first text belongs to the first address. The closing
    // line break is not part of the text that GetUniqueText returns.
    mission.SearchURLsUniqueStrings = QStringLiteral("only here\r\n");
    mission.CompanyName = QStringLiteral("ACME");
    // The spaces around the name are dropped on reading, so the report settings give "logo.png".
    mission.CompanyLogo = QStringLiteral(" logo.png ");
    mission.SuppressSerpcompass = 1;
    mission.TemplateTheme = QStringLiteral("Mine");
    mission.chkEmail = 1;
    // A box value is a number and not a yes or no: the 2 must come back as 2, while chkEmail above
    // gives 1.
    mission.chkDetail = 2;
    mission.ExportColumns[3] = true;
    MissionFormModel window(index);
    window.Init(index, false);
    // ASSERT stops the test here on a null pointer, before the next lines use it.
    ASSERT_NE(window.ReportSettings(), nullptr);
    EXPECT_EQ(window.ReportSettings()->CompanyName(), QStringLiteral("ACME"));
    EXPECT_EQ(window.ReportSettings()->CompanyLogo(), QStringLiteral("logo.png"));
    EXPECT_TRUE(window.ReportSettings()->SuppressMentionOfSerpcompass());
    EXPECT_EQ(window.ReportSettings()->TemplateTheme().toString(), QStringLiteral("Mine"));
    ASSERT_NE(window.KeywordBasket1(), nullptr);
    EXPECT_EQ(window.KeywordBasket1()->KeywordsControlText(), QStringLiteral("blue\r\nred"));
    EXPECT_EQ(window.KeywordsText(), QStringLiteral("blue\r\nred"));
    EXPECT_EQ(window.URLList(), QStringList({QStringLiteral("http://example.com/a")}));
    EXPECT_EQ(window.GetUniqueText(QStringLiteral("http://example.com/a")), QStringLiteral("only here"));
    EXPECT_EQ(window.CheckBoxValue(QStringLiteral("chkEmail")), 1);
    EXPECT_EQ(window.CheckBoxValue(MissionCheckBox::chkDetail), 2);
    // An unknown box name reads as unticked instead of failing, so a misspelt name goes unnoticed
    // by the caller.
    EXPECT_EQ(window.CheckBoxValue(QStringLiteral("NoSuchBox")), 0);
    EXPECT_TRUE(window.lstExportColumnsSelected(3));
    EXPECT_FALSE(window.lstExportColumnsSelected(10));
    EXPECT_EQ(window.EngineList1().SelectedCount(), 1);
}

// The menu is derived from two things, the button's caption and whether it is enabled. An enabled
// "&Start" offers Start alone, an enabled "&Stop" offers Pause and Stop together, and a disabled
// button offers none of them.
TEST_F(MissionFormModelTest, TheMissionMenuFollowsTheStartButton)
{
    const struct {
        const char* caption;
        bool enabled;
        bool start, pause, stop;
    } cases[] = {{"&Start", true, true, false, false},
                 {"&Stop", true, false, true, true},
                 {"&Stop", false, false, false, false},
                 {"&Start", false, false, false, false}};
    MissionFormModel window;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        window.SetStartButtonCaption(QString::fromLatin1(c.caption));
        window.SetStartStopEnabled(c.enabled);
        window.UpdateMenus();
        EXPECT_EQ(window.Menu().Start, c.start);
        EXPECT_EQ(window.Menu().Pause, c.pause);
        EXPECT_EQ(window.Menu().Stop, c.stop);
    }
    EXPECT_FALSE(window.DataChanged()); // the button is no change of the mission
}

// ---------------------------------------------------------------- two processes

class LockHolder : public TestChildProcess {
public:
    // Starts this test program again with the three variables and a filter that picks the child
    // test alone. That test never returns, so the process has to be killed at the end.
    LockHolder(const QString& mission, const QString& results)
        : TestChildProcess({{QString::fromLatin1(ChildVariable), QStringLiteral("1")},
                            {QString::fromLatin1(MissionVariable), mission},
                            {QString::fromLatin1(ResultsVariable), results}},
                           QStringLiteral("MissionFormModelChild.*"), AtEnd::Kill)
    {
    }
};

TEST_F(MissionFormModelTest, AnotherInstanceHoldingTheMissionRefusesOpenSaveAndStartUntilItIsKilled)
{
    // A child that ran this test would start a child of its own, and so on.
    if (qEnvironmentVariableIsSet(ChildVariable))
        GTEST_SKIP();
    WriteMission({QStringLiteral("Beta")});
    // The bytes before the refused save, to be compared afterwards.
    const QByteArray onDisk = ReadFile(Mission());
    LockHolder holder(Mission(), Results());
    // The child prints this after it has both locks. Without the wait, the window below could open
    // the mission first.
    ASSERT_TRUE(holder.WaitFor("holding\n")) << holder.Output().toStdString();

    // Opening, by a person: 9845 under 9846; the slot is freed again.
    {
        MissionFormModel window;
        Prompts().QueueAnswer(PromptAnswer::Ok);
        EXPECT_FALSE(window.OpenMission(Mission()));
        ASSERT_EQ(Prompts().QuestionCount(), 1);
        EXPECT_EQ(Prompts().Questions().at(0).text,
                  QStringLiteral("The selected mission is currently being used in another instance of Rankwright. The "
                                 "mission can only be opened by one instance of Rankwright at a time to prevent data loss."));
        EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Mission Already In Use"));
        // The window needs a slot before it can try the lock, so a refusal must not leave that
        // slot taken.
        for (const MissionSlotType& slot : GlobalModule::MissionSlots())
            EXPECT_TRUE(slot.IsFree());
    }
    // Opening unattended: a log row, the entry emptied, the batch goes on.
    {
        Unattended();
        MissionFormModel window;
        EXPECT_FALSE(window.OpenMission(Mission()));
        ASSERT_EQ(m_log->rows.size(), 1);
        EXPECT_EQ(m_log->rows.at(0),
                  QStringList({Mission(), QStringLiteral("Mission was already in use. Cannot open a mission multiple times."),
                               QStringLiteral("Failed")}));
        EXPECT_EQ(GlobalModule::MissionFiles(), QStringList({QString(), QStringLiteral("second.mis")}));
        // Back to an attended run, so that the refusals below ask a person again instead of
        // writing log rows.
        GlobalModule::ResetRunState();
    }
    // A window that has the mission (its lock was lost to the other instance):
    // saving is refused with 11948 and the window stays changed; starting is
    // refused at the results folder with 9831.
    const qint16 index = SlotFor(Mission());
    MissionFormModel window(index);
    window.Init(index, false);
    window.MakeVisible();
    window.Elements().SetText(QStringLiteral("MissionNameText"), QStringLiteral("changed"));
    Prompts().QueueAnswer(PromptAnswer::Ok);
    window.mnuFileSave_Click();
    // The count runs on through the whole test: question 0 came from opening, 1 comes from this
    // save, and 2 will come from the check.
    ASSERT_EQ(Prompts().QuestionCount(), 2);
    EXPECT_EQ(Prompts().Questions().at(1).text,
              QStringLiteral("Unable to overwrite selected mission file because it is currently being used by Rankwright."));
    EXPECT_TRUE(window.DataChanged());
    EXPECT_EQ(ReadFile(Mission()), onDisk);
    Prompts().QueueAnswer(PromptAnswer::Ok);
    EXPECT_FALSE(window.ValidateFormData());
    ASSERT_EQ(Prompts().QuestionCount(), 3);
    EXPECT_EQ(Prompts().Questions().at(2).text,
              QStringLiteral("The selected results directory is currently being used by another mission. Please select a "
                             "new results directory for this mission."));
    EXPECT_EQ(Prompts().Questions().at(2).title, QStringLiteral("Directory In Use"));

    // Once the other instance is gone, all three go through.
    ASSERT_TRUE(holder.Kill());
    window.mnuFileSave_Click();
    EXPECT_FALSE(window.DataChanged());
    EXPECT_TRUE(window.ValidateFormData());
    // Lets go of the mission before the next window opens it. The new title read there shows that
    // the second save reached the file.
    window.Form_Unload();
    MissionFormModel again;
    EXPECT_TRUE(again.OpenMission(Mission()));
    EXPECT_EQ(again.Elements().Text(QStringLiteral("MissionNameText")), QStringLiteral("changed"));
    // Still the three questions from before the kill: saving, checking and reopening asked nothing
    // more.
    EXPECT_EQ(Prompts().QuestionCount(), 3);
}

// The other instance: takes both locks, says so, and holds them until killed.
TEST(MissionFormModelChild, HoldBoth)
{
    // In an ordinary run of all tests this one has to skip, since it would otherwise never end.
    if (!qEnvironmentVariableIsSet(ChildVariable))
        GTEST_SKIP();
    // The object stays in scope for as long as the endless loop runs, so its destructor never
    // gives the locks back.
    MissionLocks locks;
    ASSERT_TRUE(locks.GetMissionLock(qEnvironmentVariable(MissionVariable)));
    ASSERT_TRUE(locks.LockResultsDirectory(qEnvironmentVariable(ResultsVariable)));
    std::printf("holding\n");
    // Output to a pipe is normally buffered; without the flush the line could stay in the child
    // and the parent would wait in vain.
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

} // namespace
