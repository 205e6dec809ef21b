// The e-mail settings check of the Reporter mission window and its Send Now
// button, over the window without widgets.
#include "reporter/mission_send_now.h"

#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "platform/app_error.h"
#include "reporter/imission_window.h"
#include "reporter/mission_delivery.h"
#include "reporter/mission_form_model.h"
#include "services/mission_data.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/scripted_dialogs.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// Joins message and status with a bar, so a test can compare a whole row as one string, such as
// "...fields.|Failed". The first argument is dropped and so is not checked.
class SendNowLogRows : public GlobalModule::UpdateLogWriter {
public:
    QStringList Rows;
    void UpdateLog(const QString&, const QString& sMessage, const QString& sStatus) override
    {
        Rows << sMessage + QLatin1Char('|') + sStatus;
    }
};

// The delivery as Send Now sees it: records each call; a send may fail, or
// run a nested click (a second press of the button while it waits).
class DeliveryDouble : public IMissionDelivery {
public:
    QStringList Calls;
    QStringList RecipientsSent;
    // Failure stays set until a test replaces it, so every later send throws it as well.
    // WhileSending runs in the middle of a send, before Failure is looked at, which lets a nested
    // abort decide how the outer send ends.
    std::optional<AppError> Failure;
    std::function<void()> WhileSending;
    qint16 Index = 0;
    void SendEmail(bool abort, QString&) override
    {
        Calls << (abort ? QStringLiteral("abort") : QStringLiteral("send"));
        if (abort) {
            // The abort does not throw. It leaves the error for the outer send, still on the stack
            // below it, to throw once WhileSending returns.
            Failure = AppError(EmailCancelled, QStringLiteral("cancelled"));
            return;
        }
        // Read from the mission record and not from the window, so a test sees whether the box was
        // stored before the send began.
        RecipientsSent << GlobalModule::MissionData()[Index].SMTPto;
        if (WhileSending)
            WhileSending();
        if (Failure)
            throw *Failure;
    }
    void cmdExportVistaledger_Click() override {}
    void AnalyzeTopPages(qint16, const std::function<bool()>&) override {}
};

// Sets up a mission whose e-mail settings are complete, so that a test has to spoil only the one
// setting it is about. The mission tables and the log writer are global; both SetUp and TearDown
// reset them so that no test sees the rows of another.
class MissionSendNowTest : public ScriptedDialogsTest {
public:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        GlobalModule::ResetRunState();
        GlobalModule::MissionData().clear();
        GlobalModule::MissionSlots().clear();
        m_log = std::make_shared<SendNowLogRows>();
        GlobalModule::SetUpdateLogWriter(m_log);
        // The slot is taken after the tables are emptied and before anything uses the index: the
        // record, the delivery double and the window all refer to the mission by this number.
        m_index = MissionModule::TakeMissionSlot();
        m_delivery.Index = m_index;
        MissionDataType& m = GlobalModule::MissionData()[m_index];
        m.SMTPfrom = QStringLiteral("reports@example.com");
        m.SMTPserver = QStringLiteral("mail.example.com");
        // A real file, because the check refuses a template path that leads nowhere.
        m.SMTPtemplate = WriteFile(QStringLiteral("mail.txt"), "See {menufilename}.");
        m_window = std::make_unique<MissionFormModel>(m_index);
        Elements().SetCheck(QStringLiteral("chkEmail"), 1);
        Elements().SetCheck(QStringLiteral("chkEmailConcise"), 0);
        Elements().SetText(QStringLiteral("txtRecipients"), QStringLiteral("owner@example.com"));
    }
    void TearDown() override
    {
        m_window.reset();
        GlobalModule::SetUpdateLogWriter(nullptr);
        GlobalModule::ResetRunState();
        GlobalModule::MissionData().clear();
        GlobalModule::MissionSlots().clear();
        ScriptedDialogsTest::TearDown();
    }
    MissionElements& Elements() { return m_window->Elements(); }
    QString Gone() const { return PathIn(QStringLiteral("gone.txt")); }
    MissionDataType& Record() { return GlobalModule::MissionData()[m_index]; }
    // Runs the check and adds the number of times it opened the settings to m_opened. The sum
    // grows over several calls, so a test that expects an exact count has to zero it in between.
    bool Check(MissionEmailCheck::RecipientSelection* selection = nullptr)
    {
        int opened = 0;
        const bool ok = MissionEmailCheck::CheckEmailSettings(*m_window, [&] { ++opened; }, selection);
        m_opened += opened;
        return ok;
    }

    std::shared_ptr<SendNowLogRows> m_log;
    qint16 m_index = -1;
    std::unique_ptr<MissionFormModel> m_window;
    DeliveryDouble m_delivery;
    int m_opened = 0;
};

// Each row spoils the valid mission, answers Yes to the question and expects the check to fail,
// the settings to open once and the focus to go to the named control. An empty focus means that no
// control is chosen.
TEST_F(MissionSendNowTest, CheckNamesWhatIsMissingOrWrongAndOffersTheSettings)
{
    const struct {
        const char* name;
        std::function<void(MissionSendNowTest&)> spoil;
        const char* message;  // the start of the question
        const char* focus;
    } cases[] = {
        {"only recipients", [](MissionSendNowTest& t) { t.Elements().SetText(QStringLiteral("txtRecipients"), {}); },
         "The E-mail recipients must be specified.\r\nWould you like", "txtRecipients"},
        {"recipients and server",
         [](MissionSendNowTest& t) {
             // Two missing fields change the wording: one missing field gets its own sentence and
             // the focus, while several are listed by label and nothing is focused.
             t.Elements().SetText(QStringLiteral("txtRecipients"), {});
             t.Record().SMTPserver.clear();
         },
         "The following fields were not specified:\r\n\tTo\r\n\tSMTP Server\r\n\r\nWould you like", ""},
        {"second address malformed",
         [](MissionSendNowTest& t) {
             t.Elements().SetText(QStringLiteral("txtRecipients"), QStringLiteral("a@x.com\r\nbad\r\nc@x.com"));
         },
         "One of the selected recipient addresses does not have the form", "txtRecipients"},
        {"template deleted", [](MissionSendNowTest& t) { t.Record().SMTPtemplate = t.Gone(); },
         "Invalid path specified for the E-mail template file. \r\nWould you like", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp for the first row. Later rows rebuild the fixture by
        // hand, which undoes the previous spoiling and lets the question count start again from
        // nothing.
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        c.spoil(*this);
        Prompts().QueueAnswer(PromptAnswer::Yes);
        EXPECT_FALSE(Check());
        ASSERT_EQ(Prompts().QuestionCount(), 1);
        EXPECT_TRUE(Prompts().Questions().at(0).text.startsWith(QString::fromLatin1(c.message)))
            << Prompts().Questions().at(0).text.toStdString();
        EXPECT_EQ(m_window->FocusControl(), QString::fromLatin1(c.focus));
        EXPECT_EQ(m_opened, 1);
        // SetUp does not touch this counter, so without the reset the second row would see 2.
        m_opened = 0;
    }
}

TEST_F(MissionSendNowTest, RecipientsAreTidiedBeforeTheyAreTested)
{
    // Tidying trims the lines, drops the blank one and turns the lone line feed into CR LF. The
    // result is written back to the box even though the check then fails.
    Elements().SetText(QStringLiteral("txtRecipients"), QStringLiteral("  a@x.com \r\n\r\nbad one\nc@x.com\r\n"));
    Prompts().QueueAnswer(PromptAnswer::No);
    MissionEmailCheck::RecipientSelection selection;
    EXPECT_FALSE(Check(&selection));
    EXPECT_EQ(Elements().Text(QStringLiteral("txtRecipients")), QStringLiteral("a@x.com\r\nbad one\r\nc@x.com"));
    EXPECT_EQ(selection.start, 9);
    EXPECT_EQ(selection.length, 7);

    // Blank lines only: filled, then empty after tidying; the template decides.
    Elements().SetText(QStringLiteral("txtRecipients"), QStringLiteral("\r\n  \r\n"));
    // A box that is empty from the start is reported as missing, but this one holds text when that
    // is tested and only becomes empty afterwards. No answer is queued, as no question is
    // expected.
    EXPECT_TRUE(Check());
    EXPECT_EQ(Elements().Text(QStringLiteral("txtRecipients")), QString());
    // The option off: nothing is looked at.
    Elements().SetCheck(QStringLiteral("chkEmail"), 0);
    Record().SMTPserver.clear();
    EXPECT_TRUE(Check());
}

TEST_F(MissionSendNowTest, UnattendedCheckLogsOneRowAndAsksNothing)
{
    GlobalModule::SetMissionFiles({QStringLiteral("site.mis")});
    GlobalModule::SetCurrentMissionIndex(0);
    GlobalModule::SetUnattendedRun(true);
    Record().SMTPfrom.clear();
    Record().SMTPserver.clear();
    EXPECT_FALSE(Check());
    ASSERT_EQ(m_log->Rows.size(), 1);
    // Without a user the text ends in instructions in place of the "Would you like" question. "To"
    // is not listed, because the recipients are still filled in.
    EXPECT_EQ(m_log->Rows.at(0), QStringLiteral("The following fields were not specified:\r\n\tFrom\r\n\tSMTP Server\r\n"
                                                 "Open your mission, go to the Options->Upload/Email tab.\r\n"
                                                 "Click the Customize E-mail button to specify these fields.|Failed"));
    EXPECT_EQ(Prompts().QuestionCount(), 0);
    EXPECT_EQ(m_opened, 0);
}

TEST_F(MissionSendNowTest, SendNowSendsTheBoxLocksTheWindowAndASecondClickCancels)
{
    MissionSendNow sendNow(*m_window, m_delivery, [] {});
    QStringList captions;
    // Collects each caption change in order, so the test can also tell that a click changed
    // nothing.
    sendNow.SetCaptionChanged([&](const QString& caption) { captions << caption; });

    // A mission that never ran sends nothing and keeps its caption.
    m_window->lNewMission = true;
    Prompts().QueueAnswer(PromptAnswer::Ok);
    sendNow.cmdSendEmailNow_Click();
    EXPECT_TRUE(m_delivery.Calls.isEmpty());
    EXPECT_TRUE(captions.isEmpty());
    m_window->lNewMission = false;

    // Sent: the box (tidied) went into the record first; locked while sending.
    Elements().SetText(QStringLiteral("txtRecipients"), QStringLiteral(" new@example.com \r\n"));
    bool lockedWhileSending = false;
    m_delivery.WhileSending = [&] {
        // Looked at from inside the send, because the window is unlocked again by the time the
        // click returns.
        lockedWhileSending = sendNow.Busy() && !m_window->TabEnabled(1) && !m_window->ControlEnabled("chkEmail")
                             && !m_window->ControlEnabled("StartButton") && sendNow.Caption() == QStringLiteral("Cancel");
    };
    Prompts().QueueAnswer(PromptAnswer::Ok);
    sendNow.cmdSendEmailNow_Click();
    EXPECT_EQ(m_delivery.RecipientsSent, QStringList{QStringLiteral("new@example.com")});
    EXPECT_TRUE(lockedWhileSending);
    EXPECT_EQ(Prompts().Questions().last().text, QStringLiteral("E-mail was sent successfully."));
    EXPECT_FALSE(sendNow.Busy());
    EXPECT_FALSE(sendNow.SendingNow());
    EXPECT_TRUE(m_window->TabEnabled(1));
    EXPECT_TRUE(m_window->ControlEnabled("StartButton"));
    // The summary is off: its own options stay disabled.
    EXPECT_FALSE(m_window->ControlEnabled("chkEmailVisStats"));
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Cancel"), QStringLiteral("S&end Now")}));

    // A second click while sending cancels; the first then tells so.
    m_delivery.Calls.clear();
    // The outer click is still inside its send when this one arrives, so the second click only
    // asks for the abort. One answer is queued for the two clicks: the outer one alone shows a
    // box.
    m_delivery.WhileSending = [&] { sendNow.cmdSendEmailNow_Click(); };
    Prompts().QueueAnswer(PromptAnswer::Ok);
    sendNow.cmdSendEmailNow_Click();
    EXPECT_EQ(m_delivery.Calls, (QStringList{QStringLiteral("send"), QStringLiteral("abort")}));
    EXPECT_EQ(Prompts().Questions().last().text, QStringLiteral("E-mails have not been sent."));
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("E-mail Cancelled"));
    EXPECT_EQ(sendNow.Caption(), QStringLiteral("S&end Now"));

    // A refused attachment has told the user already: no further box.
    m_delivery.WhileSending = {};
    // Also replaces the cancellation left over from the previous step. The cast is needed because
    // the value is above the largest positive qint32.
    m_delivery.Failure = AppError(static_cast<qint32>(0x800407D7u), QStringLiteral("attachment"));
    const int before = Prompts().QuestionCount();
    sendNow.cmdSendEmailNow_Click();
    EXPECT_EQ(Prompts().QuestionCount(), before);
    // Another failure shows its description.
    m_delivery.Failure = AppError(static_cast<qint32>(0x800407D2u), QStringLiteral("No server at mail.example.com"));
    Prompts().QueueAnswer(PromptAnswer::Ok);
    sendNow.cmdSendEmailNow_Click();
    EXPECT_EQ(Prompts().Questions().last().text, QStringLiteral("No server at mail.example.com"));
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Error Sending E-mail"));
}

} // namespace
