/*
 * Checks how the program asks its questions, at three depths. Unattended, a question is answered
 * on the spot and logged, and the backend is not asked. Attended, it goes to the backend, here
 * mostly a scripted one that takes its answers from a queue and records what was asked. The real
 * Qt boxes are either built and shown without blocking, or run in their modal loop while a timer
 * plays the person. The mode, the language and the help opener are shared by the whole process, so
 * they are put back after use.
 */
#include "platform/localizer.h"
#include "platform/trace_log.h"
#include "tests/support/scripted_dialogs.h"
#include "platform/prompt.h"
#include "ui/qt_prompt_backend.h"
#include "shell/help_service.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace {

class PromptTest : public ScriptedDialogsTest {
protected:
    void TearDown() override
    {
        // Done here and not in the tests, so that a test that stops early at an ASSERT does not
        // leave the next one unattended or in another language.
        Prompt::SetUnattended(false);
        Localizer::Instance().Reset();
        ScriptedDialogsTest::TearDown();
    }

    bool LogHas(const QString& piece) const
    {
        // Looks only at the log's recent lines, so ask soon after the event that should have been
        // logged.
        const QStringList lines = TraceLog::Instance().RecentLines();
        return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(piece); });
    }
};

// Unattended runs never wait: with the real backend in place, every kind of
// question is answered at once and logged. Should a box open anyway, the timer
// closes it and the test fails instead of hanging.
TEST_F(PromptTest, UnattendedAnswersAtOnceWithTheRealBackend)
{
    Prompt::SetBackend(nullptr); // the real Qt dialogs
    Prompt::SetUnattended(true);
    bool boxOpened = false;
    QTimer guard;
    guard.setInterval(200);
    // A modal box runs its own event loop, and the timer fires inside it, so the guard can close a
    // box that the blocked test cannot reach. When each call returns at once, the timer gets no
    // turn.
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            boxOpened = true;
            modal->close();
        }
    });
    guard.start();

    EXPECT_EQ(Prompt::Message(QStringLiteral("Overwrite the report?\r\nIt is old."), PromptButtons::YesNoCancel,
                              PromptIcon::Question, QStringLiteral("Report Exists")),
              PromptAnswer::No);
    // Starts as true, so that the false expected below shows the call wrote to it. The text comes
    // back empty, and the offered "x" is not taken as an answer.
    bool ok = true;
    EXPECT_EQ(Prompt::Input(QStringLiteral("Mission name"), QStringLiteral("New Mission"), QStringLiteral("x"), &ok),
              QString());
    EXPECT_FALSE(ok);
    // Starts as 1 and must stay 1: an unattended answer does not touch the caller's check box
    // value.
    int check = 1;
    EXPECT_EQ(Prompt::ShowCustom(QStringLiteral("Error copying 'a' to 'b'"), QStringLiteral("Error Copying File"),
                                 {QStringLiteral("&Retry"), QStringLiteral("&Abort")}, QStringLiteral("Don't ask"),
                                 &check),
              2);
    EXPECT_EQ(check, 1);
    guard.stop();
    EXPECT_FALSE(boxOpened);

    // The line break in the question becomes one space, so an entry stays on one line. A custom
    // box is logged with the number and the text of its button.
    EXPECT_TRUE(LogHas(QStringLiteral("[Report Exists] \"Overwrite the report? It is old.\" answered: No")));
    EXPECT_TRUE(LogHas(QStringLiteral("[New Mission] \"Mission name\" answered: Cancel")));
    EXPECT_TRUE(LogHas(QStringLiteral("[Error Copying File] \"Error copying 'a' to 'b'\" answered: 2 (&Abort)")));
}

TEST_F(PromptTest, UnattendedAnswersAreTheSafeOnesUnlessTold)
{
    Prompt::SetUnattended(true);
    // One row: the buttons offered, the answer the caller names for unattended runs (None if it
    // names none), and the answer that must come back.
    struct Case {
        PromptButtons buttons;
        PromptAnswer told;
        PromptAnswer expected;
    };
    // With no answer named, the result is the one that does not go ahead: Cancel, Abort or No.
    // With Yes, No and Cancel together it is No, not Cancel. A named answer wins even when it goes
    // ahead, as Yes and Ignore do.
    const Case cases[] = {
        {PromptButtons::Ok, PromptAnswer::None, PromptAnswer::Ok},
        {PromptButtons::OkCancel, PromptAnswer::None, PromptAnswer::Cancel},
        {PromptButtons::AbortRetryIgnore, PromptAnswer::None, PromptAnswer::Abort},
        {PromptButtons::YesNoCancel, PromptAnswer::None, PromptAnswer::No},
        {PromptButtons::YesNo, PromptAnswer::None, PromptAnswer::No},
        {PromptButtons::RetryCancel, PromptAnswer::None, PromptAnswer::Cancel},
        {PromptButtons::YesNo, PromptAnswer::Yes, PromptAnswer::Yes},
        {PromptButtons::AbortRetryIgnore, PromptAnswer::Ignore, PromptAnswer::Ignore},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Prompt::Message(QStringLiteral("q"), c.buttons, PromptIcon::None, {}, 1, c.told), c.expected)
            << int(c.buttons) << " told " << int(c.told);

    const QStringList three{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")};
    // Custom buttons count from 1. With no answer named, the last of the three is taken.
    EXPECT_EQ(Prompt::ShowCustom(QStringLiteral("q"), {}, three), 3);
    EXPECT_EQ(Prompt::ShowCustom(QStringLiteral("q"), {}, three, {}, nullptr, 1), 1);
    EXPECT_EQ(Prompt::ShowCustom(QStringLiteral("q"), {}, three, {}, nullptr, 4), 3); // outside: the last
    EXPECT_EQ(Prompt::ShowCustom(QStringLiteral("q"), {}, {}), 1);                    // the lone OK
    // The scripted backend was never asked.
    EXPECT_EQ(Prompts().QuestionCount(), 0);
}

TEST_F(PromptTest, AttendedQuestionsReachTheBackendAndAreRecorded)
{
    // Answers are used up in the order they are queued, so these five follow the order of the
    // calls below. The second number given to QueueCustom is the state of the check box.
    Prompts().QueueAnswer(PromptAnswer::Retry);
    Prompts().QueueInput(QStringLiteral("blue widgets"));
    Prompts().QueueInputCancel();
    Prompts().QueueCustom(1, 1);
    Prompts().QueueCustom(2);

    EXPECT_EQ(Prompt::Message(QStringLiteral("Error opening a.txt."), PromptButtons::RetryCancel,
                              PromptIcon::Critical, QStringLiteral("File Open Error"), 7),
              PromptAnswer::Retry);
    bool ok = false;
    // The scripted text comes back, not the suggested "red".
    EXPECT_EQ(Prompt::Input(QStringLiteral("Keyword"), QStringLiteral("Add"), QStringLiteral("red"), &ok),
              QStringLiteral("blue widgets"));
    EXPECT_TRUE(ok);
    // A cancelled box gives an empty text and turns ok to false; the suggested text is not handed
    // back.
    EXPECT_EQ(Prompt::Input(QStringLiteral("Keyword"), QStringLiteral("Add"), QStringLiteral("red"), &ok), QString());
    EXPECT_FALSE(ok);

    int check = 0;
    const QStringList buttons{QStringLiteral("&Overwrite"), QStringLiteral("&Append")};
    EXPECT_EQ(Prompt::ShowCustom(QStringLiteral("File exists"), QStringLiteral("File Exists"), buttons,
                                 QStringLiteral("Do not ask again"), &check),
              1);
    // The answer carried a check box value of 1, which replaces the caller's 0.
    EXPECT_EQ(check, 1);
    // No check box: the value is left alone even when the answer names one.
    check = 0;
    EXPECT_EQ(Prompt::ShowCustom(QStringLiteral("File exists"), {}, buttons, {}, &check), 2);
    EXPECT_EQ(check, 0);

    const QList<ScriptedPrompt::Question>& asked = Prompts().Questions();
    // One message, two input boxes and two custom boxes, so index 3 is the first custom box.
    ASSERT_EQ(asked.size(), 5);
    EXPECT_EQ(asked[0].kind, ScriptedPrompt::Kind::Message);
    EXPECT_EQ(asked[0].title, QStringLiteral("File Open Error"));
    EXPECT_EQ(asked[0].buttons, PromptButtons::RetryCancel);
    EXPECT_EQ(asked[0].icon, PromptIcon::Critical);
    EXPECT_EQ(asked[0].defaultButton, 1); // 7 is outside the two buttons
    EXPECT_EQ(asked[1].defaultText, QStringLiteral("red"));
    EXPECT_EQ(asked[3].buttonTexts, buttons);
    EXPECT_EQ(asked[3].checkBoxText, QStringLiteral("Do not ask again"));
}

TEST_F(PromptTest, UnplannedQuestionsAreCaught)
{
    // This test asks unplanned questions on purpose.
    m_allowSurprises = true;
    Prompts().QueueCustom(1);
    // A message box where a custom box was planned: unexpected, and the plan stays.
    EXPECT_EQ(Prompt::Message(QStringLiteral("Surprise")), PromptAnswer::None);
    EXPECT_EQ(Prompts().UnexpectedCount(), 1);
    // A question of the wrong kind does not use up the queued answer, so the custom box that
    // follows still gets its 1.
    EXPECT_EQ(Prompts().PendingCount(), 1);
    EXPECT_EQ(Prompt::ShowCustom(QStringLiteral("Planned"), {}, {QStringLiteral("A")}), 1);
    // Nothing left: the input box is cancelled and recorded as unexpected.
    bool ok = true;
    EXPECT_EQ(Prompt::Input(QStringLiteral("More?"), {}, QStringLiteral("d"), &ok), QString());
    EXPECT_FALSE(ok);
    // 0 is no button's number, as they count from 1, so a caller can tell it from a real answer.
    EXPECT_EQ(Prompt::ShowCustom(QStringLiteral("More?"), {}, {QStringLiteral("A")}), 0);
    // The message, the input box and the last custom box; the planned one in between does not
    // count.
    EXPECT_EQ(Prompts().UnexpectedCount(), 3);
    EXPECT_EQ(Prompts().PendingCount(), 0);
}

// Sorts by place on the screen, since a message box may lay its buttons out in another order than
// it lists them. Call it only once the box is shown and laid out; before that the positions mean
// nothing.
QList<QPushButton*> ButtonsLeftToRight(const QMessageBox& box)
{
    QList<QPushButton*> buttons;
    for (QAbstractButton* b : box.buttons())
        buttons.append(qobject_cast<QPushButton*>(b));
    std::sort(buttons.begin(), buttons.end(), [](QPushButton* a, QPushButton* b) {
        // Both corners are measured in the window's coordinates, so buttons with different parents
        // would still compare rightly.
        return a->mapTo(a->window(), QPoint()).x() < b->mapTo(b->window(), QPoint()).x();
    });
    return buttons;
}

// The real custom box, shown without a modal loop: its buttons carry the
// caller's texts in order, the check box its value, and a press answers the
// button's number.
TEST_F(PromptTest, RealCustomBoxShowsItsButtonsAndCheckBox)
{
    // The box comes back built but not shown. The last argument, 1, is the check box's starting
    // state, read back below.
    std::unique_ptr<QMessageBox> box = QtPromptBackend::BuildCustomBox(
        QStringLiteral("The file already exists."), QStringLiteral("File Exists"),
        {QStringLiteral("&Overwrite"), QStringLiteral("&Append"), QStringLiteral("&Cancel")},
        QStringLiteral("Do not ask again"), 1);
    box->show();
    // Lets Qt show the box and lay it out before the buttons' positions are read.
    QApplication::processEvents();
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowTitle(), QStringLiteral("File Exists"));

    const QList<QPushButton*> buttons = ButtonsLeftToRight(*box);
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("&Overwrite"));
    EXPECT_EQ(buttons[1]->text(), QStringLiteral("&Append"));
    EXPECT_EQ(buttons[2]->text(), QStringLiteral("&Cancel"));
    for (QPushButton* b : buttons)
        EXPECT_TRUE(b->isVisible());
    // Escape stands for the last button given.
    EXPECT_EQ(box->escapeButton(), buttons[2]);
    ASSERT_NE(box->checkBox(), nullptr);
    EXPECT_TRUE(box->checkBox()->isVisible());
    EXPECT_EQ(QtPromptBackend::CheckBoxValue(*box), 1);

    // The picture is saved for a person to look at and is not compared with anything. The folder
    // is made first, as saving does not create it.
    const QPixmap picture = box->grab();
    EXPECT_FALSE(picture.isNull());
    QDir().mkpath(QStringLiteral(RANKWRIGHT_BINARY_DIR "/test_output"));
    picture.save(QStringLiteral(RANKWRIGHT_BINARY_DIR "/test_output/custom_box.png"));

    // Changed before the press, because the press closes the box. Both answers are read from the
    // closed box, so it must still exist: Append is the second button and gives 2, and the cleared
    // check box gives 0.
    box->checkBox()->setChecked(false);
    buttons[1]->click();
    QApplication::processEvents();
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(QtPromptBackend::CustomAnswer(*box), 2);
    EXPECT_EQ(QtPromptBackend::CheckBoxValue(*box), 0);
}

TEST_F(PromptTest, RealMessageBoxUsesTheLocalisedButtonTexts)
{
    // The language stays loaded until TearDown resets it.
    ASSERT_TRUE(Localizer::Instance().LoadLanguage(1031));
    std::unique_ptr<QMessageBox> box = QtPromptBackend::BuildMessageBox(
        QStringLiteral("Save?"), PromptButtons::YesNoCancel, PromptIcon::Question, {}, 2);
    box->show();
    QApplication::processEvents();
    QStringList texts;
    for (QAbstractButton* b : box->buttons())
        texts.append(b->text());
    // Sorted so that the layout of the buttons does not matter. The two texts that begin with &
    // come before the A.
    texts.sort();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("&Ja"), QStringLiteral("&Nein"), QStringLiteral("Abb&rechen")}));
    // The box was given no title, so the program's name is used.
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Rankwright"));
    ASSERT_NE(box->defaultButton(), nullptr);
    // The 2 passed as the default button counts from 1, and No is the second of Yes, No and
    // Cancel.
    EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("&Nein"));
    ASSERT_NE(box->escapeButton(), nullptr);
    EXPECT_EQ(box->escapeButton()->text(), QStringLiteral("Abb&rechen"));

    box->defaultButton()->click();
    QApplication::processEvents();
    // The pressed button is turned back into an answer with the help of the button set, so pass
    // the set the box was built with.
    EXPECT_EQ(QtPromptBackend::MessageAnswer(*box, PromptButtons::YesNoCancel), PromptAnswer::No);
}

// The real box with a Help button, as a person meets it in its modal loop:
// Help opens the topic through the program's help and leaves the box up, as
// often as it is pressed; the box then answers the button that ends it, and
// Escape or closing it the cancelling answer, never Help.
TEST_F(PromptTest, RealBoxHelpButtonOpensTheTopicAndKeepsTheBoxOpen)
{
    Prompt::SetBackend(nullptr); // the real Qt dialogs
    QStringList shown;
    // Takes the place of opening a browser and notes the address; true tells the service that it
    // worked. It holds a reference to the local list, so it must be removed before the test
    // returns.
    HelpService::Instance().SetOpener([&shown](const QString& url) {
        shown.append(url);
        return true;
    });
    struct Case {
        const char* name;
        PromptButtons buttons;
        std::function<void(QMessageBox*)> end;
        PromptAnswer expected;
    };
    const Case cases[] = {
        {"OK pressed", PromptButtons::Ok,
         [](QMessageBox* box) {
             // Help is in the box's list of buttons too, so it is passed over by its object name.
             for (QAbstractButton* b : box->buttons())
                 if (b->objectName() != QLatin1String("promptHelp"))
                     QTest::mouseClick(b, Qt::LeftButton);
         },
         PromptAnswer::Ok},
        {"Escape", PromptButtons::OkCancel, [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); },
         PromptAnswer::Cancel},
        {"closed", PromptButtons::YesNoCancel, [](QMessageBox* box) { box->close(); }, PromptAnswer::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        bool stayedOpen = false;
        // Counts the timer's turns on a visible box: the first only moves -1 to 0, the next two
        // press Help and bring it to 2, and the fourth ends the box. That makes the two topics
        // expected below.
        int step = -1;
        QTimer person;
        person.setInterval(20);
        QObject::connect(&person, &QTimer::timeout, [&] {
            // The call under test blocks in the box's modal loop, so the person has to act from
            // this timer. Until the box is up, a turn does nothing.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            auto* help = box->findChild<QPushButton*>(QStringLiteral("promptHelp"));
            // Without a Help button the box is closed at once, so the test fails instead of
            // hanging.
            if (!help) {
                box->close();
                return;
            }
            if (step < 0 || !help->isVisible()) { // the box is laid out on its first turn
                ++step;
                return;
            }
            if (step < 2) {
                QTest::mouseClick(help, Qt::LeftButton);
                ++step;
                // Read right after the press, when a box that treated Help as an answer would
                // already be gone.
                stayedOpen = box->isVisible();
                return;
            }
            // Stopped before the box is ended, so that no further turn acts on a box that is
            // closing.
            person.stop();
            c.end(box);
        });
        person.start();
        // Returns only when the timer has ended the box. The 94 is the topic and shows up in the
        // opened address.
        const PromptAnswer answer = Prompt::MessageWithHelp(
            QStringLiteral("A connection to the Internet could not be established."), c.buttons,
            PromptIcon::Exclamation, QStringLiteral("No Connection"), PromptHelp{{}, 94});
        person.stop();
        EXPECT_EQ(answer, c.expected);
        EXPECT_TRUE(stayedOpen);
        // The list is cleared for each case, so this is two presses in this box alone.
        ASSERT_EQ(shown.size(), 2);
        EXPECT_TRUE(shown.at(0).endsWith(QStringLiteral("/help/topic-94.htm"))) << shown.at(0).toStdString();
    }
    HelpService::Instance().SetOpener({});
}

// The scripted box: Help presses are recorded and open the topic through the
// same path; Help on a box without one is a box the test did not plan for.
TEST_F(PromptTest, ScriptedHelpPressOpensTheTopic)
{
    QStringList shown;
    HelpService::Instance().SetOpener([&shown](const QString& url) {
        shown.append(url);
        return true;
    });
    // Queued before the answer, as a Help press does not end the box. The press and the answer
    // belong to one question, so the count stays at 1.
    Prompts().QueueHelp();
    Prompts().QueueAnswer(PromptAnswer::Ok);
    EXPECT_EQ(Prompt::MessageWithHelp(QStringLiteral("x"), PromptButtons::Ok, PromptIcon::None, {},
                                      PromptHelp{{}, 94}),
              PromptAnswer::Ok);
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).helpPresses, 1);
    EXPECT_EQ(Prompts().Questions().at(0).help.topic, 94);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.at(0).endsWith(QStringLiteral("/help/topic-94.htm")));

    Prompts().QueueHelp();
    Prompts().QueueAnswer(PromptAnswer::Ok);
    EXPECT_EQ(Prompt::Message(QStringLiteral("y")), PromptAnswer::Ok);
    // The press on a box without Help is counted as unexpected and opens nothing, so the list
    // keeps its single entry. The queued OK still answers the box.
    EXPECT_EQ(Prompts().UnexpectedCount(), 1);
    EXPECT_EQ(shown.size(), 1);
    m_allowSurprises = true;
    // Removed because it refers to the local list.
    HelpService::Instance().SetOpener({});
}

} // namespace
