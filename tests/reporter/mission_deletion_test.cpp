/*
 * Runs MissionModule::DeleteMissionDirectory on real files in a temporary home folder and checks
 * what is gone afterwards. A scripted prompt stands in for the message boxes and a recording
 * window notes the calls it gets, so a test can compare questions, files and window calls. SetUp
 * lays out a mission file, its neighbours and a results folder; a test queues its answers first,
 * then deletes, then looks. TearDown fails a test whose script and actual questions did not match.
 */
#include "reporter/mission_deletion.h"

#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "services/mission_data.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A mission window as far as deleting its mission goes.
class RecordingWindow : public QObject, public IMissionDeletionWindow {
public:
    // The three overrides append to one list, so a test can check the order of the calls as well
    // as their arguments.
    void RemoveFromRecentFiles(const QString& fileName) override { calls << QStringLiteral("recent ") + fileName; }
    void SetDataChanged(bool changed) override { calls << QStringLiteral("changed %1").arg(changed); }
    void Unload() override { calls << QStringLiteral("unload"); }
    QStringList calls;
};

class MissionDeletionTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
        m_mission.OutputPath = PathIn(QStringLiteral("Results"));
        m_file = WriteFile(QStringLiteral("Site.mis"), "mission");
        WriteFile(QStringLiteral("Site.BAK"), "backup");
        WriteFile(QStringLiteral("Site._mi"), "resume");
        WriteFile(QStringLiteral("Results/Summary-1.htm"), "x");
        WriteFile(QStringLiteral("Results/Archive/report-2026-01-01/Summary-1.htm"), "x");
    }
    void TearDown() override
    {
        // An unscripted question or an answer left over fails the test, so queueing exactly one
        // answer also proves that no second question came.
        EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
        EXPECT_EQ(m_prompt->PendingCount(), 0);
        // The prompt backend is global: without this reset the next test would still reach this
        // test's script.
        Prompt::SetBackend(nullptr);
        TempHomeTest::TearDown();
    }
    bool ResultsLeft() const { return QFileInfo::exists(m_mission.OutputPath); }
    bool FileLeft() const { return QFileInfo::exists(m_file); }

    std::shared_ptr<ScriptedPrompt> m_prompt;
    MissionDataType m_mission;
    QString m_file;
    RecordingWindow m_window;
};

TEST_F(MissionDeletionTest, TwoYesAnswersTakeTheResultsTheFileAndTheWindowButNotBackupOrResumeFile)
{
    // Answers are taken in the order queued: the first is for the results directory, the second
    // for the mission file.
    m_prompt->QueueAnswer(PromptAnswer::Yes);
    m_prompt->QueueAnswer(PromptAnswer::Yes);
    MissionModule::DeleteMissionDirectory(m_mission, m_file, &m_window);

    ASSERT_EQ(m_prompt->QuestionCount(), 2);
    const auto& first = m_prompt->Questions().at(0);
    EXPECT_EQ(first.text, QStringLiteral("Do you want to permanently delete this mission's results directory '%1'?")
                              .arg(m_mission.OutputPath));
    EXPECT_EQ(first.title, QStringLiteral("Delete Results Directory"));
    EXPECT_EQ(first.buttons, PromptButtons::YesNo);
    // Button 2 of a Yes/No pair is No, so accepting the default deletes nothing.
    EXPECT_EQ(first.defaultButton, 2);
    EXPECT_EQ(m_prompt->Questions().at(1).title, QStringLiteral("Delete Mission"));
    EXPECT_FALSE(ResultsLeft());
    EXPECT_FALSE(FileLeft());
    // The bool prints as a number, so SetDataChanged(false) reads "changed 0". Comparing whole
    // lists also fixes the order: the flag is cleared before the window unloads.
    EXPECT_EQ(m_window.calls, (QStringList{QStringLiteral("recent ") + m_file, QStringLiteral("changed 0"),
                                           QStringLiteral("unload")}));
    EXPECT_TRUE(QFileInfo::exists(PathIn(QStringLiteral("Site.BAK"))));
    EXPECT_TRUE(QFileInfo::exists(PathIn(QStringLiteral("Site._mi"))));
}

TEST_F(MissionDeletionTest, NoToTheFirstKeepsEverythingAndYesThenNoKeepsTheMissionOpen)
{
    m_prompt->QueueAnswer(PromptAnswer::No);
    MissionModule::DeleteMissionDirectory(m_mission, m_file, &m_window);
    EXPECT_TRUE(ResultsLeft());
    EXPECT_TRUE(FileLeft());

    // The No above left the results folder in place, so this second round starts from the same
    // files.
    m_prompt->QueueAnswer(PromptAnswer::Yes);
    m_prompt->QueueAnswer(PromptAnswer::No);
    MissionModule::DeleteMissionDirectory(m_mission, m_file, &m_window);
    EXPECT_FALSE(ResultsLeft());
    EXPECT_TRUE(FileLeft());
    // The list covers both rounds: deleting only the results must not touch the window.
    EXPECT_TRUE(m_window.calls.isEmpty());
}

TEST_F(MissionDeletionTest, AMissionNeverSavedIsToldAndATemporaryOneIsNot)
{
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    MissionModule::DeleteMissionDirectory(m_mission, QString(), &m_window);
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->Questions().at(0).text, QStringLiteral("Unable to delete this mission : It has no filename."));
    EXPECT_TRUE(ResultsLeft());

    m_mission.CriticInvokedMission = true;
    MissionModule::DeleteMissionDirectory(m_mission, QString(), &m_window);
    // The count is cumulative, so staying at 1 means the temporary mission asked nothing.
    EXPECT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_TRUE(ResultsLeft());
}

TEST_F(MissionDeletionTest, ATemporaryMissionGoesWithoutAnyQuestion)
{
    m_mission.CriticInvokedMission = true;
    MissionModule::DeleteMissionDirectory(m_mission, m_file, &m_window);
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
    EXPECT_FALSE(ResultsLeft());
    EXPECT_FALSE(FileLeft());
    EXPECT_EQ(m_window.calls.size(), 3);
}

TEST_F(MissionDeletionTest, AnEmptyResultsFolderTextDeletesNoFolder)
{
    // Relative to the working folder, an empty path would name it.
    const QString previous = QDir::currentPath();
    // The working folder belongs to the whole process, so it is put back before the checks and
    // before the temporary home is torn down.
    QDir::setCurrent(PathIn(QStringLiteral("Results")));
    m_mission.CriticInvokedMission = true;
    m_mission.OutputPath.clear();
    MissionModule::DeleteMissionDirectory(m_mission, m_file, &m_window);
    QDir::setCurrent(previous);
    // ResultsLeft() would test the cleared OutputPath here, so the file is looked up by its own
    // path.
    EXPECT_TRUE(QFileInfo::exists(PathIn(QStringLiteral("Results/Summary-1.htm"))));
    EXPECT_FALSE(FileLeft());
}

TEST_F(MissionDeletionTest, ByIndexUsesTheSlotsFileAndWindow)
{
    GlobalModule::MissionData().clear();
    GlobalModule::MissionSlots().clear();
    const qint16 index = MissionModule::TakeMissionSlot();
    // The slot gets a copy; the flag set next on that copy lets the deletion run without
    // questions.
    GlobalModule::MissionData()[index] = m_mission;
    GlobalModule::MissionData()[index].CriticInvokedMission = true;
    GlobalModule::MissionSlots()[index].FileName = m_file;
    GlobalModule::MissionSlots()[index].Form = &m_window;
    MissionModule::DeleteMissionDirectory(index);
    EXPECT_FALSE(ResultsLeft());
    EXPECT_FALSE(FileLeft());
    EXPECT_EQ(m_window.calls.last(), QStringLiteral("unload"));
    // No slot was taken for this index, so the call must simply return. The sum is an int and
    // needs the cast back.
    MissionModule::DeleteMissionDirectory(static_cast<qint16>(index + 3));
    GlobalModule::MissionData().clear();
    // The slot holds a plain pointer to m_window, which dies with the fixture, so the tables are
    // emptied here.
    GlobalModule::MissionSlots().clear();
}

} // namespace
