/*
 * Drives MissionEnginesUpdate::Update from start to finish on mission files that the tests write
 * themselves. The fixture loads engine definitions into the process-wide stores, fills an
 * EngineCatalogue as picker, and replaces both the prompts and the file dialog with scripted
 * answers. A test queues its answers first, in the order in which the questions will come, then
 * calls Update and compares the files, the settings and the recorded questions. TearDown fails a
 * test whose script does not match the questions asked.
 */
#include "controls/engine_catalogue.h"
#include "controls/mission_engines_update.h"

#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/scripted_prompt.h"
#include "reporter/mission_file.h"
#include "reporter/mission_locks.h"
#include "services/custom_config.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/temp_home.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Reads the settings file itself, not a value held in memory. The default tells a key that was
// never written from one stored with an empty value.
QString IniValue(const char* key)
{
    return CommonProcs::ReadSetting(AppIdentity::Instance().SettingsFile(), QStringLiteral("Application"),
                                    QString::fromLatin1(key), QStringLiteral("<none>"));
}

class MissionEnginesUpdateTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The configuration stores are global to the process, so they are emptied here; otherwise
        // entries set by an earlier test would still be present.
        GlobalModule::ResetCustomConfig();
        GlobalModule::EngineConfig().Clear();
        GlobalModule::SubmitterConfig().Clear();
        GlobalModule::UserConfig().Clear();
        const QString folder = FixturePath(QStringLiteral("engine_picker/"));
        ASSERT_TRUE(LoadEngineDefinitions(folder + QStringLiteral("engines.txt"), GlobalModule::EngineConfig()));
        // Reset after the definitions are loaded, so that a name table belonging to earlier
        // definitions is not carried into this test.
        GlobalModule::ResetSubmitterNameTable();
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
        // Stored before InitPicker runs, so that the picker starts with a preferred engine. The
        // first test checks that this value outlives an update.
        GlobalModule::UserConfig().Set(QStringLiteral("ReporterPreferredEngines"), QStringLiteral("Hub"));
        ASSERT_TRUE(MissionEnginesUpdate::InitPicker(m_picker));
    }
    void TearDown() override
    {
        // The two counts together tie a test to its script: a question without a queued answer
        // shows up in the first, an answer that was never asked for in the second.
        EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
        EXPECT_EQ(m_prompt->PendingCount(), 0);
        // The prompt backend is global too; left in place, it would hand this test's script to the
        // next one.
        Prompt::SetBackend(nullptr);
        GlobalModule::ResetCustomConfig();
        TempHomeTest::TearDown();
    }
    // A mission with the engines, each with its own old name and detail-error text.
    QString WriteMission(const QString& name, const QStringList& engines)
    {
        MissionDataType m;
        // The domain is derived from the file name, plain.mis giving plain.mis.example, so a
        // mission read back can be matched to its file.
        m.DomainName = name + QStringLiteral(".example");
        // The three lists run in parallel: index i is the same engine in each. Bolt, for example,
        // adds "Bolt", "old Bolt" and "failed Bolt|".
        for (const QString& engine : engines) {
            m.PickedEngines.append(engine);
            m.OldEngineName.append(QStringLiteral("old ") + engine);
            m.PickedEnginesDetailError.append(QStringLiteral("failed ") + engine + QLatin1Char('|'));
        }
        const QString path = PathIn(name);
        // A fatal ASSERT needs a function returning void, so a failed write is recorded here and
        // the path is returned all the same.
        EXPECT_TRUE(MissionModule::WriteMissionToFile(m, path, false));
        return path;
    }
    static MissionDataType Read(const QString& path)
    {
        MissionDataType m;
        EXPECT_TRUE(MissionModule::ReadMissionFromFile(m, path));
        return m;
    }
    // The file dialog: each call hands out the next answer.
    MissionEnginesUpdate::ChooseFiles Chooser(QList<QStringList> answers)
    {
        // The lambda is mutable because takeFirst shortens its own copy of the answers. Once they
        // are used up it returns an empty list, and the call still counts in m_dialogs. It
        // captures this and must not outlive the fixture.
        return [this, answers](const QString& title, const QString&, const QString& filter) mutable {
            ++m_dialogs;
            EXPECT_EQ(title, QStringLiteral("Select missions to update..."));
            EXPECT_EQ(filter, QStringLiteral("Reporter Mission Files (*.mis)|*.mis"));
            return answers.isEmpty() ? QStringList() : answers.takeFirst();
        };
    }

    // Shared with the prompt backend; the fixture keeps its own pointer to queue answers and to
    // read the questions afterwards.
    std::shared_ptr<ScriptedPrompt> m_prompt;
    EngineCatalogue m_picker;
    // Counts the openings of the file dialog across all Update calls of one test.
    int m_dialogs = 0;
};

TEST_F(MissionEnginesUpdateTest, MissionsGetExactlyThePickedEnginesAndKeepTheTextsOfThoseThatStay)
{
    const QString plain = WriteMission(QStringLiteral("plain.mis"), {"Apex", "Bolt", "Cirrus"});
    // Differs from the first mission in the case of the extension and of one engine, so both
    // comparisons must ignore case.
    const QString lower = WriteMission(QStringLiteral("lower.MIS"), {"Apex", "bolt", "Cirrus"});
    // Given as Echo, Bolt, while the missions end up with Bolt, Echo: the order written does not
    // follow this string.
    m_picker.SetSelEngineList(QStringLiteral("Echo,Bolt"));
    m_prompt->QueueCustom(1, 0);                   // the instructions
    m_prompt->QueueAnswer(PromptAnswer::Yes);      // the confirmation
    m_prompt->QueueAnswer(PromptAnswer::Ok);       // finished
    ASSERT_TRUE(MissionEnginesUpdate::Update(m_picker, Chooser({{plain, lower}})));

    for (const QString& path : {plain, lower}) {
        SCOPED_TRACE(path.toStdString());
        const MissionDataType m = Read(path);
        // Apex and Cirrus were not picked and drop out, Bolt stays and Echo is new. In lower.MIS
        // the name also changes from "bolt" to the picker's spelling "Bolt".
        EXPECT_EQ(m.PickedEngines, (QStringList{"Bolt", "Echo"}));
        const QString kept = path == plain ? QStringLiteral("Bolt") : QStringLiteral("bolt");
        // The texts move with their engine and keep the old spelling, "old bolt" in lower.MIS.
        // Echo had none and gets empty entries, which keep the lists as long as PickedEngines.
        EXPECT_EQ(m.OldEngineName, (QStringList{QStringLiteral("old ") + kept, QString()}));
        EXPECT_EQ(m.PickedEnginesDetailError, (QStringList{QStringLiteral("failed ") + kept + QLatin1Char('|'), QString()}));
        EXPECT_EQ(m.DomainName, QFileInfo(path).fileName() + QStringLiteral(".example"));
    }
    const auto& q = m_prompt->Questions();
    // Fatal, because the lines below index into the list; q[0] is the instructions.
    ASSERT_EQ(q.size(), 3);
    EXPECT_EQ(q[1].text, QStringLiteral("2 missions will now be updated to include exactly 2 total engines.  Any "
                                        "engines not in your selected list will be de-selected.  Continue?"));
    EXPECT_EQ(q[1].defaultButton, 2);
    EXPECT_EQ(q[2].text, QStringLiteral("Selected missions have been updated."));
    EXPECT_EQ(q[2].title, QStringLiteral("Finished"));
    // The selection is cleared, the preferred engines kept, and no domain remembered.
    EXPECT_EQ(m_picker.SelectedCount(), 0);
    EXPECT_EQ(GlobalModule::UserConfig().Get(QStringLiteral("ReporterPreferredEngines")).toString(), QStringLiteral("Hub"));
    // The missions carry domain names, yet updating them must not write one into the settings as
    // the last domain used.
    EXPECT_EQ(IniValue("LastDomain"), QStringLiteral("<none>"));
    EXPECT_EQ(IniValue("LastCompetitorDomain"), QStringLiteral("<none>"));
}

TEST_F(MissionEnginesUpdateTest, AnsweringNoChangesNothingAfterAWrongFileTypeReopenedTheDialog)
{
    const QString mission = WriteMission(QStringLiteral("a.mis"), {"Apex", "Bolt", "Cirrus"});
    // Comparing the raw bytes also catches a rewrite that would read back as the same mission.
    const QByteArray before = ReadFile(mission);
    m_picker.SetSelEngineList(QStringLiteral("Bolt,Dune,Echo"));
    m_prompt->QueueCustom(1, 1);              // instructions, "do not show again" ticked
    m_prompt->QueueAnswer(PromptAnswer::Ok);  // not a mission file
    m_prompt->QueueAnswer(PromptAnswer::No);  // the confirmation
    const QString wrong = PathIn(QStringLiteral("b.smis"));
    // One wrong file rejects the whole first choice, including the valid mission beside it. The
    // second choice replaces it, hence "1 missions" in the confirmation.
    EXPECT_FALSE(MissionEnginesUpdate::Update(m_picker, Chooser({{mission, wrong}, {mission}})));
    EXPECT_EQ(m_dialogs, 2);
    EXPECT_EQ(m_prompt->Questions()[1].text,
              QStringLiteral("Sorry, %1 does not appear to be a Reporter mission file.Please select again.").arg(wrong));
    EXPECT_TRUE(m_prompt->Questions()[2].text.startsWith(QStringLiteral("1 missions will now be updated to include exactly 3")));
    EXPECT_EQ(ReadFile(mission), before);
    // No backup either, so the update stopped before it began to write.
    EXPECT_FALSE(QFileInfo::exists(mission + QStringLiteral(".BAK")));
    EXPECT_EQ(IniValue("LastDomain"), QStringLiteral("<none>"));
    // A No keeps the three engines selected, whereas a finished update clears the selection.
    EXPECT_EQ(m_picker.SelectedCount(), 3);
    // The tick is saved although the update itself was declined, so the next call asks for the
    // confirmation alone.
    EXPECT_EQ(IniValue("NoSelectEnginesHelpMessage"), QStringLiteral("TRUE"));

    // Turned off, the instructions are not shown again; nothing picked stops before any dialog.
    m_prompt->QueueAnswer(PromptAnswer::No);
    EXPECT_FALSE(MissionEnginesUpdate::Update(m_picker, Chooser({{mission}})));
    m_picker.UnselectAll();
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    EXPECT_FALSE(MissionEnginesUpdate::Update(m_picker, Chooser({{mission}})));
    // Two openings from the first call and one from the second; the third call, with no engine
    // selected, adds none.
    EXPECT_EQ(m_dialogs, 3);
    EXPECT_EQ(m_prompt->Questions().last().text, QStringLiteral("At least one engine must be selected."));
    EXPECT_EQ(ReadFile(mission), before);
}

TEST_F(MissionEnginesUpdateTest, MissionsThatCannotBeReadOrAreOpenElsewhereStayAsTheyAreAndAreNamed)
{
    const QString good = WriteMission(QStringLiteral("good.mis"), {"Apex"});
    const QString held = WriteMission(QStringLiteral("held.mis"), {"Apex"});
    // The file has the right extension and starts with the store's own format line, so it passes
    // the file type check and fails when it is read.
    const QString damaged = WriteFile(QStringLiteral("damaged.mis"),
                                      QByteArray(ConfigStore::FormatLine) + " enciphered argon2id 1 1 bm90\nrubbish\n");
    // Never created. The name passes the file type check, and the update must not create the file
    // while trying to open it.
    const QString missing = PathIn(QStringLiteral("missing.mis"));
    const QByteArray heldBytes = ReadFile(held);
    const QByteArray damagedBytes = ReadFile(damaged);

    // A second process holds the mission lock, as a window of another running copy does.
    QProcess holder;
    // The command given to flock runs after the lock has been obtained, so the word "held" proves
    // that it is in place. The sleep then keeps the process alive while Update runs.
    holder.start(QStringLiteral("flock"), {MissionLocks::MissionLockPath(held), QStringLiteral("-c"),
                                           QStringLiteral("echo held; exec sleep 60")});
    ASSERT_TRUE(holder.waitForStarted());
    // Without this wait Update could reach the mission before the other process has its lock, and
    // the result would depend on timing.
    ASSERT_TRUE(holder.waitForReadyRead());
    ASSERT_EQ(holder.readAllStandardOutput(), QByteArray("held\n"));

    m_picker.SetSelEngineList(QStringLiteral("Bolt"));
    m_prompt->QueueCustom(1, 0);
    m_prompt->QueueAnswer(PromptAnswer::Yes);
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    // The good mission stands between ones that fail, so a failure must not end the loop. Update
    // returns true although one file of four was changed.
    EXPECT_TRUE(MissionEnginesUpdate::Update(m_picker, Chooser({{damaged, held, good, missing}})));
    holder.kill();
    holder.waitForFinished();

    EXPECT_EQ(Read(good).PickedEngines, QStringList{"Bolt"});
    EXPECT_EQ(ReadFile(held), heldBytes);
    EXPECT_EQ(ReadFile(damaged), damagedBytes);
    EXPECT_FALSE(QFileInfo::exists(missing));
    const auto& finished = m_prompt->Questions().last();
    EXPECT_EQ(finished.title, QStringLiteral("Finished"));
    // The names come in the order of the choice with the updated mission left out, and the reason
    // tells an unreadable file from a locked one.
    EXPECT_EQ(finished.text, QStringLiteral("These missions were left as they were:\r\n%1 (cannot be read)\r\n"
                                            "%2 (open in a window)\r\n%3 (cannot be read)")
                                 .arg(damaged, held, missing));
    EXPECT_EQ(finished.icon, PromptIcon::Exclamation);
    // The lock of the mission that was updated is gone again.
    EXPECT_FALSE(QFileInfo::exists(MissionLocks::MissionLockPath(good)));
}

} // namespace
