// The noise-word and comparison-page dialogs of the analysis window, driven
// as a person would.
#include "critic/noise_word_list.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "services/global_stores.h"
#include "platform/config_store.h"
#include "tests/support/temp_home.h"
#include "ui/critic/edit_noise_words_form.h"
#include "ui/critic/sel_comparison_page_form.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Replaces the prompt backend with a scripted one and stores a known set of noise words. Each test
// then opens a dialog through its static entry point and works it from inside the modal loop.
class CriticDialogsTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        Prompt::SetUnattended(false);
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
        // The defaults are stored unsorted and with a stray space, so the tests also see them
        // tidied: "the,a, And" is listed as a, And, the, trimmed and ordered without regard to
        // case.
        GlobalModule::CriticKBSubConfig().Set(CommonProcs::EngineKey("Demo Engine") + "NoiseWords", "the,a, And");
    }
    void TearDown() override
    {
        // The settings store and the prompt backend are reached through statics and outlive the
        // fixture, so both are put back before the base class tears down; otherwise the next test
        // would start with these words and this script.
        GlobalModule::CriticKBSubConfig().Clear();
        Prompt::SetBackend(nullptr);
        TempHomeTest::TearDown();
    }

    // Runs show (which opens a modal dialog of type Form) and the script on
    // the dialog once it is up; a dialog the script leaves open is a failure.
    template <class Form>
    void WhileShown(const std::function<void()>& show, const std::function<void(Form&)>& script)
    {
        bool scripted = false;
        // Queued before show() is called, because show() does not return until the dialog closes.
        // The timer fires once the dialog's own event loop is running.
        QTimer::singleShot(0, [&] {
            Form* form = nullptr;
            // A missing modal widget and one of another type both cast to null, so the wait goes
            // on until the right dialog is visible or five seconds have passed.
            if (!QTest::qWaitFor([&] {
                    form = qobject_cast<Form*>(QApplication::activeModalWidget());
                    return form != nullptr && form->isVisible();
                }, 5000)) {
                ADD_FAILURE() << "the dialog did not open";
                return;
            }
            // The scripts send keys to QApplication::focusWidget(), which is only set while one of
            // the program's windows is active.
            form->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
            script(*form);
            scripted = true;
            // Closing the dialog here lets show() return, so a script that forgets to close it
            // gives a failure and not a test that hangs.
            if (form->isVisible()) {
                ADD_FAILURE() << "the dialog is still open";
                form->done(0);
            }
        });
        show();
        // Still false if show() came back without a dialog or the wait ran out, so expectations
        // inside a script cannot be skipped unnoticed.
        EXPECT_TRUE(scripted);
    }

    // Leaves a picture among the build's artifacts. The results of mkpath and save are ignored, so
    // a picture that cannot be written does not fail the test.
    static void Grab(QWidget& window, const QString& name)
    {
        QDir().mkpath(QStringLiteral(RANKWRIGHT_BINARY_DIR "/artifacts"));
        window.grab().save(QStringLiteral(RANKWRIGHT_BINARY_DIR "/artifacts/") + name + ".png");
    }

    // Shared with Prompt; the fixture keeps its own pointer to queue answers and to read back the
    // questions asked.
    std::shared_ptr<ScriptedPrompt> m_prompt;
};

// Keeps the order of the rows, so comparing the result checks the sorting as well as the words.
QStringList ListedNoiseWords(const QListWidget& list)
{
    QStringList words;
    for (int i = 0; i < list.count(); ++i)
        words.append(list.item(i)->text());
    return words;
}

} // namespace

TEST_F(CriticDialogsTest, TheNoiseWordDialogEditsTheListAndTellsWhetherItIsTheDefault)
{
    // Both variables go in and come out. With custom false the incoming list is not shown, which
    // is why "ignored" never appears among the words.
    bool custom = false;
    QString list = "ignored";
    WhileShown<frmEditNoiseWords>(
        [&] { frmEditNoiseWords::EditNoiseWordsList("Demo Engine", custom, list); },
        [&](frmEditNoiseWords& form) {
            EXPECT_EQ(form.windowTitle(), "Edit Noise Words");
            EXPECT_EQ(ListedNoiseWords(*form.lstNoiseWords), (QStringList{"a", "And", "the"}));
            EXPECT_FALSE(form.cmdDelete->isEnabled());
            Grab(form, "critic_edit_noise_words");
            // Three selected, Delete removes only the one nearest the end.
            form.lstNoiseWords->item(0)->setSelected(true);
            form.lstNoiseWords->item(1)->setSelected(true);
            // Select adds row 2 to the selection and makes it current without dropping rows 0 and
            // 1. Delete then takes "the" and leaves a and And, with nothing selected and the
            // button off again.
            form.lstNoiseWords->setCurrentRow(2, QItemSelectionModel::Select);
            EXPECT_TRUE(form.cmdDelete->isEnabled());
            QTest::mouseClick(form.cmdDelete, Qt::LeftButton);
            EXPECT_EQ(ListedNoiseWords(*form.lstNoiseWords), (QStringList{"a", "And"}));
            EXPECT_FALSE(form.cmdDelete->isEnabled());
            // The answer has to be queued before the click, since Add asks for the word while the
            // click is being handled.
            m_prompt->QueueInput("The");
            QTest::mouseClick(form.cmdAdd, Qt::LeftButton);
            EXPECT_EQ(ListedNoiseWords(*form.lstNoiseWords), (QStringList{"a", "And", "The"}));
            QTest::keyClick(&form, Qt::Key_Escape); // no Cancel: Esc closes like Close
        });
    // The words come back in list order, joined by CR LF, with the case as typed: "The" here,
    // although the default is "the".
    EXPECT_EQ(list, "a\r\nAnd\r\nThe");
    EXPECT_FALSE(custom); // the same words as the defaults
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->Questions().first().title, "Add Noise Word");

    WhileShown<frmEditNoiseWords>(
        [&] { frmEditNoiseWords::EditNoiseWordsList("Demo Engine", custom, list); },
        [&](frmEditNoiseWords& form) {
            // The list left was the default one, so the defaults show again.
            EXPECT_EQ(ListedNoiseWords(*form.lstNoiseWords), (QStringList{"a", "And", "the"}));
            // A word outside the defaults turns custom on, so the third opening below starts from
            // this list and Restore Defaults has something to undo.
            m_prompt->QueueInput("zz");
            QTest::mouseClick(form.cmdAdd, Qt::LeftButton);
            QTest::mouseClick(form.cmdClose, Qt::LeftButton);
        });
    EXPECT_EQ(list, "a\r\nAnd\r\nthe\r\nzz");
    EXPECT_TRUE(custom);

    WhileShown<frmEditNoiseWords>(
        [&] { frmEditNoiseWords::EditNoiseWordsList("Demo Engine", custom, list); },
        [&](frmEditNoiseWords& form) {
            QTest::mouseClick(form.cmdRestoreDefaults, Qt::LeftButton);
            QTest::mouseClick(form.cmdClose, Qt::LeftButton);
        });
    EXPECT_EQ(list, "a\r\nAnd\r\nthe");
    EXPECT_FALSE(custom);
}

TEST_F(CriticDialogsTest, TheComparisonPageDialogHandsBackATidiedPageOrNothing)
{
    QString page;
    WhileShown<frmSelComparisonPage>([&] { page = frmSelComparisonPage::GetComparisonPage(); },
                                     [&](frmSelComparisonPage& form) {
                                         EXPECT_EQ(QApplication::focusWidget(), form.txtPage);
                                         // Answers the message box that Return on the empty field
                                         // brings up; it is queued first because the box appears
                                         // during the key press.
                                         m_prompt->QueueAnswer(PromptAnswer::Ok);
                                         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                                         EXPECT_TRUE(form.isVisible()); // empty: Invalid Page Name, still open
                                         QTest::keyClicks(QApplication::focusWidget(), "www.other.test/folder");
                                         Grab(form, "critic_select_comparison_page");
                                         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                                     });
    EXPECT_EQ(page, "http://www.other.test/folder/");
    // One question in all: the empty name was queried, the second Return was accepted without
    // asking.
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->Questions().first().title, "Invalid Page Name");

    // Text is typed before Escape, so the empty result shows that cancelling discards the entry.
    WhileShown<frmSelComparisonPage>([&] { page = frmSelComparisonPage::GetComparisonPage(); },
                                     [&](frmSelComparisonPage&) {
                                         QTest::keyClicks(QApplication::focusWidget(), "www.other.test");
                                         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                                     });
    EXPECT_EQ(page, "");
}
