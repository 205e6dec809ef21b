// The Send Now button of the Reporter mission window, pressed as a person
// would while the mail server has taken DATA and gone silent: the window is
// locked with the button reading "Cancel" until the send ends, by a second
// press or by the server's 50 seconds running out on the program's clock.
#include "ui/reporter/mission_form.h"

#include "platform/clock.h"
#include "platform/scripted_prompt.h"
#include "reporter/mission_form_model.h"
#include "services/mission_data.h"
#include "tests/support/mission_window_test.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/smtp_peer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

class MissionFormSendNowTest : public MissionWindowTest {
protected:
    void SetUp() override
    {
        MissionWindowTest::SetUp();
        m_clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        Clock::SetInstance(m_clock);
    }
    void TearDown() override
    {
        MissionWindowTest::TearDown();
        Clock::SetInstance(nullptr);
    }

    QPushButton* SendNowButton() { return qobject_cast<QPushButton*>(Window().Control(QStringLiteral("cmdSendEmailNow"))); }
    QString Label(const char* name) { return qobject_cast<QLabel*>(Window().Control(QString::fromLatin1(name)))->text(); }

    std::shared_ptr<ManualClock> m_clock;
};

// What the window shows while the send waits for the silent server.
struct Locked {
    QString caption;
    bool buttonEnabled = false;
    bool tabsEnabled = true;
    bool emailBoxEnabled = true;
    bool recipientsEnabled = true;
    bool startEnabled = true;
    QString date;
    bool tabKeyMoved = true;
};

TEST_F(MissionFormSendNowTest, SendNowOnAStalledServerLocksTheWindowUntilCancelledOrTimedOut)
{
    struct Case {
        const char* name;
        // What ends the wait once the server has gone silent: a second press,
        // or the clock moved past the server's allowance (the send still
        // waiting after 49 of its 50 seconds).
        bool pressAgain;
        const char* status;
        const char* text;
        const char* title;
    };
    const Case cases[] = {
        {"a second press cancels", true, "Send Process Cancelled", "E-mails have not been sent.", "E-mail Cancelled"},
        {"the server's 50 seconds run out", false, "Error sending E-mail",
         "Unable to verify that the E-mail has been received by the SMTP server.  The server may be too busy to "
         "respond. Please try again. If you continue to have problems, see your system administrator or service "
         "provider.",
         "Error Sending E-mail"},
    };
    WriteFile(QStringLiteral("Results/menu.htm"), "<html><body>ranks</body></html>");
    const QString mailTemplate = WriteFile(QStringLiteral("mail.txt"), "See {menufilename}.");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmtpPeer peer;
        SmtpPeer::Options options;
        options.stallInData = true;
        ASSERT_TRUE(peer.Start(options)) << peer.ErrorText().toStdString();
        Open(WriteMission(QStringLiteral("m%1.mis").arg(++n),
                          [&](MissionDataType& m) { MailThroughLocalServer(m, peer.Port(), mailTemplate); }));
        ShowPageOf(QStringLiteral("cmdSendEmailNow"));
        QPushButton* button = SendNowButton();
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        EXPECT_EQ(button->text(), QStringLiteral("S&end Now"));
        Prompts().Clear();
        Prompts().QueueAnswer(PromptAnswer::Ok);

        // The press waits in the send's own event loop, so what happens
        // meanwhile comes from a timer: once the server has answered DATA
        // with 354 (and a moment later, the message is written), the window
        // is looked at and the wait is ended.
        Locked seen;
        bool stillSendingAt49 = false;
        bool ended = false;
        bool rescued = false;
        int step = 0;
        QElapsedTimer sinceData;
        QElapsedTimer sincePress;
        sincePress.start();
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            // Should the send not end as planned, it is ended rather than left waiting.
            if (!rescued && sincePress.elapsed() > 60000) {
                rescued = true;
                m_clock->Advance(120000);
                return;
            }
            if (ended)
                return;
            if (step == 0) {
                if (!peer.CommandLog().filter(QStringLiteral("> 354")).isEmpty()) {
                    sinceData.start();
                    step = 1;
                }
                return;
            }
            if (sinceData.elapsed() < 500)
                return;
            if (step == 1) {
                seen = {button->text(),
                        button->isEnabled(),
                        Window().oTab()->isTabEnabled(0) || Window().oTab()->isTabEnabled(4),
                        Window().Control(QStringLiteral("chkEmail"))->isEnabled(),
                        Window().Control(QStringLiteral("txtRecipients"))->isEnabled(),
                        Window().Control(QStringLiteral("StartButton"))->isEnabled(),
                        Label("lblEmailDate")};
                GrabArtefact(QStringLiteral("reporter"), QStringLiteral("mission_form_send_now_waiting"));
                // The tab keys change nothing while the window is locked.
                const int before = Window().oTab()->currentIndex();
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &Window(), Qt::Key_1,
                                Qt::AltModifier);
                seen.tabKeyMoved = Window().oTab()->currentIndex() != before;
                if (c.pressAgain) {
                    ended = true;
                    QTest::mouseClick(button, Qt::LeftButton);
                    return;
                }
                m_clock->Advance(49000);
                sinceData.start();
                step = 2;
                return;
            }
            stillSendingAt49 = button->text() == QStringLiteral("Cancel") && Prompts().QuestionCount() == 0;
            ended = true;
            m_clock->Advance(2000);
        });
        driver.start(5);
        QTest::mouseClick(button, Qt::LeftButton);
        driver.stop();
        EXPECT_FALSE(rescued) << "the send did not end as planned";
        ASSERT_TRUE(ended) << "the press returned before the server went silent";

        // Locked while it waited, with only the button itself to press.
        EXPECT_EQ(seen.caption, QStringLiteral("Cancel"));
        EXPECT_TRUE(seen.buttonEnabled);
        EXPECT_FALSE(seen.tabsEnabled);
        EXPECT_FALSE(seen.emailBoxEnabled);
        EXPECT_FALSE(seen.recipientsEnabled);
        EXPECT_FALSE(seen.startEnabled);
        EXPECT_FALSE(seen.tabKeyMoved);
        EXPECT_FALSE(seen.date.isEmpty()) << "the attempt's date is shown before it is sent";
        if (!c.pressAgain) {
            EXPECT_TRUE(stillSendingAt49);
        }

        // The send ended as the case says: one box, the status label, no message at the server.
        ASSERT_EQ(Prompts().QuestionCount(), 1);
        EXPECT_EQ(Prompts().Questions().last().text, QString::fromUtf8(c.text));
        EXPECT_EQ(Prompts().Questions().last().title, QString::fromUtf8(c.title));
        EXPECT_EQ(Label("lblEmailStatus"), QString::fromUtf8(c.status));
        EXPECT_EQ(Window().Model().Elements().Text(QStringLiteral("lblEmailStatus")), QString::fromUtf8(c.status));
        EXPECT_EQ(peer.MessageCount(), 0);
        EXPECT_EQ(peer.CommandLog().filter(QStringLiteral("QUIT")).size(), 0);

        // Unlocked again, the button ready for the next send.
        EXPECT_EQ(button->text(), QStringLiteral("S&end Now"));
        EXPECT_TRUE(Window().oTab()->isTabEnabled(0));
        EXPECT_TRUE(Window().Control(QStringLiteral("chkEmail"))->isEnabled());
        EXPECT_TRUE(Window().Control(QStringLiteral("txtRecipients"))->isEnabled());
        EXPECT_TRUE(Window().Control(QStringLiteral("StartButton"))->isEnabled());
        EXPECT_EQ(Prompts().UnexpectedCount(), 0);
        Drop();
    }
}

} // namespace
