/*
 * Drives the retry and disconnect prompts through their real modal windows, while time stands
 * under the control of a manual clock. Each attended test hands WhileShown a prompt call and a
 * script: the prompt blocks in its own event loop, and a zero-delay timer runs the script from
 * inside that loop. The script checks and operates the form, and the prompt's return value is
 * checked once the window has closed. The fixture notes the clock reading at which the window
 * opened, so countdown steps are given relative to that moment. One test takes the unattended
 * path, where no window may appear.
 */
#include "core/run_state.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "reporter/disconnect_prompt.h"
#include "reporter/retry_prompt.h"
#include "ui/reporter/disconnect_form.h"
#include "ui/reporter/retry_mission_form.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString Question =
    QStringLiteral("The connection to the host server has been lost. Would you like to retry this mission?");

// Takes the seconds left, not the seconds elapsed, and serves values from 2 up, since the last
// second is worded differently.
QString SecondsText(int seconds)
{
    return QStringLiteral("This mission will automatically restart in %1 seconds.").arg(seconds);
}

const QString LastSecondText = QStringLiteral("This mission will automatically restart in one second.");

// Records the object names of the windows that were shown.
class ShownWindows : public QObject {
public:
    // Filtering on the application object sees events for widgets that do not exist yet, so a
    // window created later by a prompt is caught too.
    ShownWindows() { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }
    QStringList names;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The widget check must come before the cast, because the filter also receives events for
        // objects that are not widgets. Child widgets get Show events as well, and isWindow leaves
        // them out.
        if (event->type() == QEvent::Show && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->isWindow())
            names.append(watched->objectName());
        // Returning false lets the event go on to its receiver, so recording does not change how a
        // window behaves.
        return false;
    }
};

// Gives each test a fresh clock and attended mode, and puts the shared state back afterwards,
// since the clock, the run mode and the prompt windows are global to the process.
class ReporterPromptsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_clock = std::make_shared<ManualClock>();
        Clock::SetInstance(m_clock);
        GlobalModule::SetUnattendedRun(false);
        Prompt::SetUnattended(false);
        ReporterPrompts::Install();
    }
    void TearDown() override
    {
        // An empty value takes out the windows that SetUp installed, so no later test inherits
        // them.
        RetryMissionPrompt::SetWindow({});
        DisconnectPrompt::SetWindow({});
        GlobalModule::SetUnattendedRun(false);
        Clock::SetInstance(nullptr);
    }

    // Calls prompt (which shows a modal window of type Form) and meanwhile
    // runs script on the window once it is up. A window the script leaves open
    // is a failure, and is closed so that the test goes on.
    template <class Form>
    void WhileShown(const std::function<void()>& prompt, const std::function<void(Form&)>& script)
    {
        // Stays false if the window never came up, which makes the final check fail even when the
        // prompt returned a plausible answer.
        bool scripted = false;
        // The timer has to be set before prompt is called, because prompt does not return until
        // the window closes. It fires once the modal event loop is running, and qWaitFor keeps
        // processing events there until the form is visible.
        QTimer::singleShot(0, [&] {
            Form* form = nullptr;
            const bool up = QTest::qWaitFor(
                [&] {
                    form = qobject_cast<Form*>(QApplication::activeModalWidget());
                    return form != nullptr && form->isVisible();
                },
                5000);
            if (!up) {
                ADD_FAILURE() << "the window did not open";
                return;
            }
            // Manual time does not pass during the wait above, so this reading is also the time at
            // which the window opened.
            m_opened = m_clock->MonotonicMs();
            script(*form);
            scripted = true;
            if (form->isVisible()) {
                ADD_FAILURE() << "the window is still open";
                form->reject();
            }
        });
        prompt();
        EXPECT_TRUE(scripted);
    }

    // Moves the clock to ms after the window opened and waits for the window's
    // next look at the clock.
    void AtMs(RetryMissionForm& form, qint64 ms)
    {
        // Counts only ticks that arrive after the clock has moved: no events are processed between
        // connecting the counter and advancing the clock.
        int ticks = 0;
        const QMetaObject::Connection counter = QObject::connect(form.tmrTimeout, &QTimer::timeout, [&] { ++ticks; });
        // Turns a time since opening into a step from the present reading. With the window opened
        // at 0 and the clock at 999, a request for 1000 advances it by 1. Calls for one window
        // must therefore use rising times.
        m_clock->Advance(m_opened + ms - m_clock->MonotonicMs());
        EXPECT_TRUE(QTest::qWaitFor([&] { return ticks > 0; }, 5000)) << "no tick at " << ms;
        // The lambda refers to the local ticks, so it must not stay connected after this method
        // returns.
        QObject::disconnect(counter);
    }

    static void CloseBox(QDialog& form) { form.close(); }

    std::shared_ptr<ManualClock> m_clock;
    qint64 m_opened = 0;
};

} // namespace

TEST_F(ReporterPromptsTest, RetryCountsDownOnTheClockAndAnswersYesAtTwentySeconds)
{
    bool answer = false;
    QStringList seen;
    WhileShown<RetryMissionForm>([&] { answer = RetryMissionPrompt::PromptRetry(); }, [&](RetryMissionForm& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Retry Mission"));
        EXPECT_EQ(form.Label1->text(), Question);
        EXPECT_TRUE(form.lblTimeRemaining->font().bold());
        EXPECT_TRUE(form.cmdYes->isDefault());
        // Open: 20 seconds at once.
        EXPECT_EQ(form.lblTimeRemaining->text(), SecondsText(20));
        // One millisecond short of a full second must not change the text, so elapsed time counts
        // in whole seconds only.
        AtMs(form, 999);
        EXPECT_EQ(form.lblTimeRemaining->text(), SecondsText(20));
        // Each whole second takes one off, down to 2 ...
        for (int second = 1; second <= 18; ++second) {
            // Second 1 leaves 19 and second 18 leaves 2, the lowest number shown with the plural
            // text.
            AtMs(form, second * 1000);
            EXPECT_EQ(form.lblTimeRemaining->text(), SecondsText(20 - second)) << second;
        }
        // Still 18 whole seconds elapsed, so 20 - 18 = 2 remains on show.
        AtMs(form, 18999);
        EXPECT_EQ(form.lblTimeRemaining->text(), SecondsText(2));
        // ... then the last second has a text of its own ...
        AtMs(form, 19000);
        EXPECT_EQ(form.lblTimeRemaining->text(), LastSecondText);
        AtMs(form, 19999);
        EXPECT_EQ(form.lblTimeRemaining->text(), LastSecondText);
        EXPECT_TRUE(form.isVisible());
        // ... and at 20 seconds the window answers Yes by itself.
        AtMs(form, 20000);
        // The script touches no button here, so only the countdown can have closed the window.
        EXPECT_FALSE(form.isVisible());
    });
    EXPECT_TRUE(answer);
}

TEST_F(ReporterPromptsTest, RetryAnswersByKeysButtonsAndCloseBox)
{
    // One way to close the window, with the answer it must give; what names the case in failure
    // messages.
    struct Case {
        const char* what;
        std::function<void(RetryMissionForm&)> act;
        bool expected;
    };
    const Case cases[] = {
        {"Enter", [](RetryMissionForm& f) { QTest::keyClick(&f, Qt::Key_Return); }, true},
        {"Esc", [](RetryMissionForm& f) { QTest::keyClick(&f, Qt::Key_Escape); }, false},
        {"Yes", [](RetryMissionForm& f) { QTest::mouseClick(f.cmdYes, Qt::LeftButton); }, true},
        {"No", [](RetryMissionForm& f) { QTest::mouseClick(f.cmdNo, Qt::LeftButton); }, false},
        {"close box", [](RetryMissionForm& f) { CloseBox(f); }, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so the check below passes only if the
        // prompt really returned the expected one.
        bool answer = !c.expected;
        WhileShown<RetryMissionForm>([&] { answer = RetryMissionPrompt::PromptRetry(); },
                                     [&](RetryMissionForm& form) {
                                         // Whatever the countdown shows.
                                         AtMs(form, 19500);
                                         // At 19500 the countdown still has 500 ms to run, so a No
                                         // here comes from the action and not from the automatic
                                         // Yes.
                                         c.act(form);
                                         EXPECT_FALSE(form.isVisible()) << c.what;
                                     });
        EXPECT_EQ(answer, c.expected) << c.what;
        // The answer stays what it was when the clock runs on.
        m_clock->Advance(60000);
        QCoreApplication::processEvents();
    }
}

TEST_F(ReporterPromptsTest, EachRetryPromptCountsFromTwenty)
{
    for (int round = 0; round < 2; ++round) {
        bool answer = true;
        WhileShown<RetryMissionForm>([&] { answer = RetryMissionPrompt::PromptRetry(); },
                                     [&](RetryMissionForm& form) {
                                         // The second round opens with the clock at 3607000, 7000
                                         // from the first script plus an hour. A countdown tied to
                                         // the first window would have run out long ago, yet this
                                         // must show 20 again.
                                         EXPECT_EQ(form.lblTimeRemaining->text(), SecondsText(20)) << round;
                                         AtMs(form, 7000);
                                         EXPECT_EQ(form.lblTimeRemaining->text(), SecondsText(13)) << round;
                                         QTest::mouseClick(form.cmdNo, Qt::LeftButton);
                                     });
        EXPECT_FALSE(answer);
        m_clock->Advance(3600 * 1000);
    }
}

TEST_F(ReporterPromptsTest, UnattendedRetryAnswersYesWithoutAWindow)
{
    ShownWindows shown;
    GlobalModule::SetUnattendedRun(true);
    EXPECT_TRUE(RetryMissionPrompt::PromptRetry());
    // Set beforehand so that the check below can tell whether the unattended call left the
    // caller's choice alone.
    qint16 choice = DisconnectPrompt::HangUp;
    EXPECT_FALSE(DisconnectPrompt::ConfirmDisconnect(choice));
    EXPECT_EQ(choice, DisconnectPrompt::HangUp);
    EXPECT_TRUE(shown.names.isEmpty()) << shown.names.join(QLatin1Char(',')).toStdString();
    // Nothing advanced the clock, so the automatic Yes came at once and not after a 20 second
    // countdown.
    EXPECT_EQ(m_clock->MonotonicMs(), 0);
}

TEST_F(ReporterPromptsTest, HangUpPromptShowsAndReturnsTheFutureChoice)
{
    struct Case {
        const char* what;
        // The choice goes in and comes back through the same variable: stored is its value before
        // the call, choice the value expected after it. The return value, hangUp, is separate and
        // says only whether to disconnect now.
        qint16 stored;
        int selectedAtOpen;
        std::function<void(DisconnectForm&)> act;
        bool hangUp;
        qint16 choice;
    };
    const auto click = [](QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); };
    const Case cases[] = {
        {"Stay Connected keeps Hang up", 2, 2, [&](DisconnectForm& f) { click(f.cmdStayConnected); }, false, 2},
        {"close box after choosing Hang up", 1, 1,
         [&](DisconnectForm& f) {
             // Closing by the box declines the hang-up but keeps the new option: 1 goes in, false
             // is returned and 2 comes out.
             click(f.OptPrompt[2]);
             CloseBox(f);
         },
         false, 2},
        {"Hang Up with Continue to Prompt", 0, 0, [&](DisconnectForm& f) { click(f.cmdHangUp); }, true, 0},
        {"Enter is Hang Up", 1, 1, [](DisconnectForm& f) { QTest::keyClick(&f, Qt::Key_Return); }, true, 1},
        {"Esc is Stay Connected", 2, 2, [](DisconnectForm& f) { QTest::keyClick(&f, Qt::Key_Escape); }, false, 2},
        {"Stay Connected after choosing it", 0, 0,
         [&](DisconnectForm& f) {
             click(f.OptPrompt[1]);
             click(f.cmdStayConnected);
         },
         false, 1},
        {"a stored value that is no choice", 7, 0, [&](DisconnectForm& f) { click(f.cmdStayConnected); }, false, 0},
    };
    for (const Case& c : cases) {
        qint16 choice = c.stored;
        bool hangUp = !c.hangUp;
        WhileShown<DisconnectForm>([&] { hangUp = DisconnectPrompt::ConfirmDisconnect(choice); },
                                   [&](DisconnectForm& form) {
                                       EXPECT_EQ(form.windowTitle(), QStringLiteral("Disconnect"));
                                       // Checks all three buttons, so that exactly the expected
                                       // one is on. For the stored value 7 that is option 0, and 0
                                       // is also what comes back.
                                       for (int i = 0; i < 3; ++i)
                                           EXPECT_EQ(form.OptPrompt[i]->isChecked(), i == c.selectedAtOpen)
                                               << c.what << " option " << i;
                                       c.act(form);
                                   });
        EXPECT_EQ(hangUp, c.hangUp) << c.what;
        EXPECT_EQ(choice, c.choice) << c.what;
    }
}
