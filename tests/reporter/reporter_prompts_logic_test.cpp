#include "core/run_state.h"
#include "platform/app_error.h"
#include "platform/prompt.h"
#include "reporter/disconnect_prompt.h"
#include "reporter/mission_delivery.h"
#include "reporter/retry_prompt.h"
#include "services/reporter_run_state.h"

#include <gtest/gtest.h>

TEST(RetryCountdown, TextsAndAnswerByTimeSinceOpening)
{
    struct Case {
        qint64 ms;
        qint32 left;
        const char* text;
        qint64 toNext;
    };
    // The twenty seconds run from 5000 to 25000. At 23999, 18999 ms have passed, which is 18 whole
    // seconds, so 2 are left and the next step is 1 ms away.
    const RetryCountdown countdown(5000); // opened at 5 s on the clock
    const Case cases[] = {
        {5000, 20, "This mission will automatically restart in 20 seconds.", 1000},
        {4000, 20, "This mission will automatically restart in 20 seconds.", 1000}, // clock behind the opening
        {5999, 20, "This mission will automatically restart in 20 seconds.", 1},
        {6000, 19, "This mission will automatically restart in 19 seconds.", 1000},
        {23999, 2, "This mission will automatically restart in 2 seconds.", 1},
        {24000, 1, "This mission will automatically restart in one second.", 1000},
        {24999, 1, "This mission will automatically restart in one second.", 1},
        {25000, 0, "", 1000},
        {90000, 0, "", 1000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(countdown.SecondsLeft(c.ms), c.left) << c.ms;
        // Yes is answered exactly when the count reaches 0: at 24999 the prompt still waits, at
        // 25000 it answers.
        EXPECT_EQ(countdown.AnswersYes(c.ms), c.left == 0) << c.ms;
        EXPECT_EQ(countdown.Text(c.ms), QString::fromLatin1(c.text)) << c.ms;
        EXPECT_EQ(countdown.MsToNextStep(c.ms), c.toNext) << c.ms;
    }
}

TEST(ReporterPromptsWithoutWindows, RetryAnswersYesHangUpAsksNothing)
{
    RetryMissionPrompt::SetWindow({});
    DisconnectPrompt::SetWindow({});
    Prompt::SetUnattended(false);
    EXPECT_TRUE(RetryMissionPrompt::PromptRetry());
    qint16 choice = DisconnectPrompt::StayConnected;
    // The choice is passed in and out; with no window to ask, the call returns false and must
    // leave the caller's value as it was.
    EXPECT_FALSE(DisconnectPrompt::ConfirmDisconnect(choice));
    EXPECT_EQ(choice, DisconnectPrompt::StayConnected);

    // Unattended, even a window that would say No is not asked.
    int asked = 0;
    RetryMissionPrompt::SetWindow([&] {
        ++asked;
        return false;
    });
    GlobalModule::SetUnattendedRun(true);
    EXPECT_TRUE(RetryMissionPrompt::PromptRetry());
    GlobalModule::SetUnattendedRun(false);
    EXPECT_EQ(asked, 0);
    // The same window is now asked and its No comes through, which shows that the Yes before came
    // from the unattended flag.
    EXPECT_FALSE(RetryMissionPrompt::PromptRetry());
    EXPECT_EQ(asked, 1);
    // The function refers to the local counter, so it must be removed before the test returns and
    // the counter is gone.
    RetryMissionPrompt::SetWindow({});
}

TEST(MissionDeliveryUnavailable, EmailFailsClearlyNothingElseHappens)
{
    MissionDeliveryUnavailable delivery;
    QString folder;
    try {
        delivery.SendEmail(false, folder);
        ADD_FAILURE() << "an e-mail was sent";
    } catch (const AppError& error) {
        // A mail-client error: the e-mail step shows and logs its description.
        EXPECT_GE(static_cast<quint32>(error.Number()), static_cast<quint32>(IMissionDelivery::EmailErrorFirst));
        EXPECT_LE(static_cast<quint32>(error.Number()), static_cast<quint32>(IMissionDelivery::EmailErrorLast));
        EXPECT_NE(error.Number(), IMissionDelivery::EmailCancelled);
        EXPECT_TRUE(error.Description().contains(QStringLiteral("no mail client")));
    }
    // Aborting a send that is not running is no error.
    EXPECT_NO_THROW(delivery.SendEmail(true, folder));
    EXPECT_NO_THROW(delivery.cmdExportVistaledger_Click());

    GlobalModule::SetDeepSearch(true);
    // The analysis does nothing with the pages but has to switch the global deep search flag off.
    delivery.AnalyzeTopPages(0, [] { return false; });
    EXPECT_FALSE(GlobalModule::DeepSearch());
}
