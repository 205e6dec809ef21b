// Save As onto a mission that another window has open: refused by the real
// mission lock, and the window goes on saving its own file.
#include "ui/reporter/mission_form.h"

#include "reporter/mission_form_model.h"
#include "reporter/mission_file.h"
#include "services/mission_data.h"
#include "platform/clock.h"
#include "platform/config_store.h"
#include "tests/support/full_disk.h"
#include "tests/support/mission_file_cuts.h"
#include "tests/support/mission_window_test.h"
#include "tests/support/qstring_printer.h"

#include <QAction>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

class MissionFormSaveAsTest : public MissionWindowTest {};

TEST_F(MissionFormSaveAsTest, ARefusedSaveAsKeepsTheWindowOnItsOwnFile)
{
    const QString site = WriteMission(QStringLiteral("Site.mis"));
    const QString other = WriteMission(QStringLiteral("Other.mis"));
    const QByteArray siteBytes = ReadFile(site);

    // Another window has Site.mis open and holds its lock.
    MissionFormModel holder;
    ASSERT_TRUE(holder.OpenMission(site));

    MissionForm& window = Open(other);
    TypeInto(QStringLiteral("MissionNameText"), QStringLiteral("mine"));
    Files().QueueSave(site);
    Prompts().QueueAnswer(PromptAnswer::Ok);
    window.Item(QStringLiteral("mnuFileSaveAs"))->trigger();
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).text,
              QStringLiteral("Unable to overwrite selected mission file because it is currently being used by Rankwright."));
    EXPECT_EQ(ReadFile(site), siteBytes);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Other.mis - Reporter"));
    EXPECT_EQ(GlobalModule::MissionSlots().at(window.Model().MissionIndex()).FileName, other);

    // The next Save writes the window's own file, never the other mission.
    window.Item(QStringLiteral("mnuFileSave"))->trigger();
    EXPECT_FALSE(window.DataChanged());
    EXPECT_EQ(ReadFile(site), siteBytes);
    MissionDataType saved;
    ASSERT_TRUE(MissionModule::ReadMissionFromFile(saved, other));
    EXPECT_EQ(saved.MissionName, QStringLiteral("mine"));
    holder.Form_Unload();
}

// A mission file that reads only in part opens with a box naming the line,
// and its first save keeps the damaged file beside it.
TEST_F(MissionFormSaveAsTest, ADamagedMissionFileOpensWithANoticeAndIsKeptBeforeItIsSavedOver)
{
    const QString whole = WriteMission(QStringLiteral("Whole.mis"));
    const QList<MissionFileCut> cuts = MissionFileCuts(ReadFile(whole), "DomainName");
    int index = 0;
    for (const MissionFileCut& cut : cuts) {
        SCOPED_TRACE(cut.name);
        const QString path = WriteFile(QStringLiteral("Damaged%1.mis").arg(++index), cut.bytes);
        const int asked = Prompts().QuestionCount();
        Prompts().QueueAnswer(PromptAnswer::Ok);
        MissionForm& window = Open(path);
        ASSERT_EQ(Prompts().QuestionCount(), asked + 1);
        EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Damaged Mission File"));
        EXPECT_TRUE(Prompts().Questions().last().text.contains(path) &&
                    Prompts().Questions().last().text.contains(QRegularExpression(QStringLiteral("[Ll]ine \\d+"))))
            << Prompts().Questions().last().text.toStdString();
        window.Item(QStringLiteral("mnuFileSave"))->trigger();
        EXPECT_EQ(ReadFile(ConfigStore::KeepAsideName(path, Clock::Instance().Now().date())), cut.bytes);
        EXPECT_TRUE(ReadFile(path).endsWith('\n'));
    }
}

// A save that fails on a full disk says why in its box, and the file keeps
// what it held.
TEST_F(MissionFormSaveAsTest, ASaveThatFailsOnAFullDiskNamesTheCause)
{
    FullDisk disk(PathIn(QStringLiteral("full")));
    if (!disk.Mounted())
        GTEST_SKIP() << "no file system of its own can be mounted here";
    const QString path = disk.Folder() + QStringLiteral("/Full.mis");
    MissionDataType mission;
    mission.MissionName = QStringLiteral("Full");
    ASSERT_TRUE(MissionModule::WriteMissionToFile(mission, path));
    const QByteArray before = ReadFile(path);
    MissionForm& window = Open(path);
    TypeInto(QStringLiteral("MissionNameText"), QStringLiteral("changed"));
    disk.Fill();
    const int asked = Prompts().QuestionCount();
    Prompts().QueueAnswer(PromptAnswer::Ok);
    window.Item(QStringLiteral("mnuFileSave"))->trigger();
    disk.Free();
    ASSERT_EQ(Prompts().QuestionCount(), asked + 1);
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Save Error"));
    EXPECT_TRUE(Prompts().Questions().last().text.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))))
        << Prompts().Questions().last().text.toStdString();
    EXPECT_EQ(ReadFile(path), before);
}

