/*
 * Drives the custom message box, modal windows and the folder browser with nobody at the screen.
 * Each test queues its answer or its closing timer first, then makes the call that would wait for
 * a person, then checks the result and what the scripted backend recorded. The box is one shared
 * object, so the fixture resets it around each test.
 */
#include "platform/common_procs.h"
#include "platform/custom_message_box.h"
#include "platform/prompt.h"
#include "platform/scripted_file_dialogs.h"
#include "platform/scripted_prompt.h"
#include "ui/window_procs.h"

#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class CustomMessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
        Prompt::SetUnattended(false);
        CommonProcs::CustomDialog().Reset();
    }
    void TearDown() override
    {
        Prompt::SetBackend(nullptr);
        Prompt::SetUnattended(false);
        CommonProcs::CustomDialog().Reset();
    }
    std::shared_ptr<ScriptedPrompt> m_prompt;
};

TEST_F(CustomMessageBoxTest, ShowCustomAnswersThePressedButtonAndTheCheckBox)
{
    CustomMessageBox& box = CommonProcs::CustomDialog();
    box.SetCheckBoxText("Do not ask again");
    m_prompt->QueueCustom(2, 1);
    // The count 3 wins over the four texts given: "unused" never reaches the prompt. The queued
    // pair (2, 1) comes back as the answer and the check box value.
    EXPECT_EQ(box.ShowCustom("Overwrite?", "Save", 3, {"&Yes", "&No", "Cancel", "unused"}), 2);
    EXPECT_EQ(box.Choice(), 2);
    EXPECT_EQ(box.CheckBoxValue(), 1);
    EXPECT_FALSE(box.Visible());
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    const auto& question = m_prompt->Questions().at(0);
    EXPECT_EQ(question.buttonTexts, QStringList({"&Yes", "&No", "Cancel"}));
    EXPECT_EQ(question.checkBoxText, "Do not ask again");
    EXPECT_EQ(question.title, "Save");

    // MsgBoxEx sets the check box text itself and leaves the number in Choice.
    box.Reset();
    m_prompt->QueueCustom(1, 0);
    box.MsgBoxEx("Text", "Title", "Remember", 2, {"One", "Two"});
    EXPECT_EQ(box.Choice(), 1);
    EXPECT_EQ(box.CheckBoxValue(), 0);
    EXPECT_EQ(box.CheckBoxText(), "Remember");
}

TEST_F(CustomMessageBoxTest, UnattendedNeverWaits)
{
    Prompt::SetUnattended(true);
    CustomMessageBox& box = CommonProcs::CustomDialog();
    EXPECT_EQ(box.ShowCustom("Continue?", "Run", 2, {"Go on", "Stop"}), 2);
    EXPECT_EQ(m_prompt->QuestionCount(), 0);

    QDialog dialog;
    // Nothing here closes the dialog, so a call that waited would hang the test.
    EXPECT_EQ(WindowProcs::ShowModalForm(&dialog), 0);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(CustomMessageBoxTest, ModalFormAndFolderBrowser)
{
    QDialog dialog;
    // Set before the call because ShowModalForm blocks; the timer fires once events are handled
    // inside it.
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.done(QDialog::Accepted); });
    EXPECT_EQ(WindowProcs::ShowModalForm(&dialog), QDialog::Accepted);

    // A plain widget has no result code: hiding it ends the wait, and the answer is 0.
    QWidget plain;
    QTimer::singleShot(0, &plain, [&plain] { plain.hide(); });
    EXPECT_EQ(WindowProcs::ShowModalForm(&plain), 0);

    auto dialogs = std::make_shared<ScriptedFileDialogs>();
    FileDialogs::SetBackend(dialogs);
    dialogs->QueueFolder("/chosen");
    EXPECT_EQ(CommonProcs::BrowseForFolder("C:\\start", nullptr, "Pick"), "/chosen");
    dialogs->QueueCancel(ScriptedFileDialogs::Kind::Folder);
    EXPECT_EQ(CommonProcs::BrowseForFolder("/start", nullptr, "Pick"), "");
    ASSERT_EQ(dialogs->Requests().size(), 2);
    // The start folder reaches the dialog with forward slashes, "C:\start" as "C:/start".
    EXPECT_EQ(dialogs->Requests().at(0).startFolder, "C:/start");
    // TearDown resets only the prompt, so this backend is taken out here.
    FileDialogs::SetBackend(nullptr);

    QWidget window;
    EXPECT_EQ(WindowProcs::ShowWindow(&window), &window);
    EXPECT_TRUE(window.isVisible());
}

} // namespace
