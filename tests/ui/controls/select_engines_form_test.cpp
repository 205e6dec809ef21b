#include "ui/controls/select_engines_form.h"

#include "platform/config_store.h"
#include "platform/scripted_file_dialogs.h"
#include "platform/scripted_prompt.h"
#include "reporter/mission_file.h"
#include "services/custom_config.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "tests/support/control_test_style.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_home.h"
#include "ui/controls/engine_list.h"
#include "ui/controls/treelist.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QStringList ChooserCheckedRows(const TreeList* tree)
{
    QStringList out;
    for (qint32 i = 0; i < tree->Count(); ++i)
        if (tree->Selected(i))
            out.append(tree->List(i));
    return out;
}

// The dialog over the picker fixture's eight engines, on a shown window.
class SelectEnginesFormTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        GlobalModule::ResetCustomConfig();
        GlobalModule::EngineConfig().Clear();
        GlobalModule::SubmitterConfig().Clear();
        GlobalModule::UserConfig().Clear();
        const QString folder = FixturePath(QStringLiteral("engine_picker/"));
        ASSERT_TRUE(LoadEngineDefinitions(folder + QStringLiteral("engines.txt"), GlobalModule::EngineConfig()));
        GlobalModule::ResetSubmitterNameTable();
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
        m_files = std::make_shared<ScriptedFileDialogs>();
        FileDialogs::SetBackend(m_files);
        m_style = std::make_unique<ControlTestStyle>();
        GlobalModule::UserConfig().Set("ReporterPreferredEngines", "Hub");
        m_form = std::make_unique<SelectEnginesForm>();
        m_form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_form.get()));
    }
    void TearDown() override
    {
        m_form.reset();
        m_style.reset();
        EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
        EXPECT_EQ(m_prompt->PendingCount(), 0);
        EXPECT_EQ(m_files->UnexpectedCount(), 0);
        EXPECT_EQ(m_files->PendingCount(), 0);
        FileDialogs::SetBackend(nullptr);
        Prompt::SetBackend(nullptr);
        GlobalModule::ResetCustomConfig();
        TempHomeTest::TearDown();
    }

    QString WriteMission(const QString& name, const QStringList& engines)
    {
        MissionDataType m;
        m.DomainName = name + ".example";
        for (const QString& engine : engines) {
            m.PickedEngines.append(engine);
            m.OldEngineName.append("old " + engine);
            m.PickedEnginesDetailError.append("failed " + engine);
        }
        const QString path = PathIn(name);
        EXPECT_TRUE(MissionModule::WriteMissionToFile(m, path, false));
        return path;
    }
    static MissionDataType Read(const QString& path)
    {
        MissionDataType m;
        EXPECT_TRUE(MissionModule::ReadMissionFromFile(m, path));
        return m;
    }
    // Checks the row's box as a person does: the row, then the space bar.
    void ToggleRow(int tree, qint32 row)
    {
        TreeList* list = m_form->Picker()->Tree(tree);
        const QPoint at(list->width() / 2, 2 + row * list->RowHeight() + list->RowHeight() / 2);
        QTest::mouseClick(list, Qt::LeftButton, {}, at);
        QTest::keyClick(list, Qt::Key_Space);
    }
    void ClickTab(int index)
    {
        QTabBar* bar = m_form->Picker()->TabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }

    std::shared_ptr<ScriptedPrompt> m_prompt;
    std::shared_ptr<ScriptedFileDialogs> m_files;
    std::unique_ptr<ControlTestStyle> m_style;
    std::unique_ptr<SelectEnginesForm> m_form;
};

TEST_F(SelectEnginesFormTest, UpdateWritesThePickedEnginesIntoTheChosenMissionsAndStaysOpen)
{
    const QString first = WriteMission("first.mis", {"Apex", "Bolt", "Cirrus"});
    const QString second = WriteMission("second.MIS", {"bolt"});
    EngineList* picker = m_form->Picker();
    EXPECT_EQ(m_form->windowTitle(), "Select Engines for Multiple Missions");
    EXPECT_TRUE(m_form->UpdateButton()->isDefault());

    // Nothing picked: the message, and no file dialog.
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    QTest::mouseClick(m_form->UpdateButton(), Qt::LeftButton);
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->Questions()[0].text, "At least one engine must be selected.");
    EXPECT_TRUE(m_files->Requests().isEmpty());

    // Bolt on the first tab, Dune on the second.
    ToggleRow(0, 1);
    ClickTab(1);
    ToggleRow(1, 1);
    ASSERT_EQ(picker->SelEngineList(), "Bolt,Dune");
    GrabControl(*m_form, "select_engines_form");

    m_prompt->QueueCustom(1, 0);              // the instructions
    m_files->QueueOpenFiles({first, second}); // the missions
    m_prompt->QueueAnswer(PromptAnswer::Yes); // the confirmation
    m_prompt->QueueAnswer(PromptAnswer::Ok);  // done
    QTest::mouseClick(m_form->UpdateButton(), Qt::LeftButton);
    ASSERT_EQ(m_files->Requests().size(), 1);
    EXPECT_EQ(m_files->Requests()[0].kind, ScriptedFileDialogs::Kind::OpenMany);
    EXPECT_EQ(m_prompt->Questions().back().text, "Selected missions have been updated.");

    const MissionDataType a = Read(first);
    EXPECT_EQ(a.PickedEngines, QStringList({"Bolt", "Dune"}));
    EXPECT_EQ(a.OldEngineName, QStringList({"old Bolt", ""}));
    EXPECT_EQ(a.PickedEnginesDetailError, QStringList({"failed Bolt", ""}));
    const MissionDataType b = Read(second);
    EXPECT_EQ(b.PickedEngines, QStringList({"Bolt", "Dune"}));
    EXPECT_EQ(b.OldEngineName, QStringList({"old bolt", ""}));

    // The dialog stays open with nothing checked and the focus on Close; the
    // preferred engines are kept.
    EXPECT_TRUE(m_form->isVisible());
    EXPECT_EQ(picker->SelectedCount(), 0);
    EXPECT_TRUE(ChooserCheckedRows(picker->Tree(0)).isEmpty());
    EXPECT_TRUE(ChooserCheckedRows(picker->Tree(1)).isEmpty());
    EXPECT_EQ(m_form->focusWidget(), m_form->CloseButton());
    EXPECT_EQ(GlobalModule::UserConfig().Get("ReporterPreferredEngines").toString(), "Hub");
}

TEST_F(SelectEnginesFormTest, AnsweringNoLeavesTheMissionsAndTheSelectionAndCloseEndsTheDialog)
{
    const QString mission = WriteMission("only.mis", {"Apex"});
    const QByteArray before = ReadFile(mission);
    ToggleRow(0, 0);
    ToggleRow(0, 3);
    m_prompt->QueueCustom(1, 0);
    m_files->QueueOpenFiles({mission});
    m_prompt->QueueAnswer(PromptAnswer::No);
    QTest::mouseClick(m_form->UpdateButton(), Qt::LeftButton);
    EXPECT_TRUE(m_prompt->Questions().back().text.startsWith("1 missions will now be updated to include exactly 2"));
    EXPECT_EQ(ReadFile(mission), before);
    EXPECT_EQ(m_form->Picker()->SelEngineList(), "Apex,Hub");

    QTest::mouseClick(m_form->CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(m_form->isVisible());
    EXPECT_EQ(m_form->result(), QDialog::Rejected);
}

} // namespace
