// Stop pressed in a scheduled Submitter run: the event's other missions are
// cancelled and the person is asked whether to close the program.

#include "tests/ui/submitter/submitter_window_test.h"

TEST_F(SubmitterWindowTest, StopOfAScheduledRunCancelsTheEventsOtherMissionsAndAsksToClose)
{
    LocalHttpServer server;
    QStringList submitted;
    // Beta answers late: the run is still going when Stop is pressed.
    ServeEngines(server, submitted, 20000);
    auto log = std::make_shared<SubmitterLogRows>();
    GlobalModule::SetUpdateLogWriter(log);
    const QString first = WriteRunnableMission();
    SubmitterMission other = SiteMission();
    other.OutputPath = PathIn(QStringLiteral("Other"));
    const QString second = WriteMission(QStringLiteral("Other.smis"), other);
    for (const bool closeNow : {false, true}) {
        SCOPED_TRACE(closeNow ? "close now" : "stay open");
        GlobalModule::SetMissionsToRun({{first, true, false, 0, 0}, {second, true, false, 0, 0}});
        GlobalModule::SetCurrentMissionIndex(0);
        GlobalModule::SetUnattendedRun(true);
        std::shared_ptr<IMissionWindowHandle> handle =
            WindowFactory::Instance().CreateMissionWindow(WindowFactory::SubmitterMission);
        ASSERT_NE(handle, nullptr);
        handle->OpenMission(first, true);
        const QList<SubmitterForm*> forms = WindowsOf<SubmitterForm>();
        ASSERT_EQ(forms.size(), 1);
        SubmitterForm& form = *forms.first();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return form.Run().Download1().CurrentState() == Download::State::Running; }, 20000));
        int terminated = 0;
        form.Run().SetTerminateProgram([&] { ++terminated; });

        Prompts().QueueAnswer(closeNow ? PromptAnswer::Yes : PromptAnswer::No);
        ASSERT_TRUE(form.Item(QStringLiteral("mnuMissionStop"))->isEnabled());
        Trigger(form, "mnuMissionStop");
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.Run().RunState() == 0; }, 20000));
        ASSERT_EQ(Prompts().QuestionCount(), 1);
        const auto question = Prompts().Questions().first();
        EXPECT_EQ(question.title, QStringLiteral("Scheduled Events Cancelled"));
        EXPECT_EQ(question.text, QStringLiteral("Your mission has been stopped. Any other scheduled missions for this "
                                                "event have also been cancelled. Close %1 now?")
                                     .arg(AppIdentity::Instance().DisplayName()));
        // Nothing more of the event runs, and the rest of this run is the person's.
        EXPECT_EQ(GlobalModule::MissionFiles(), (QStringList{QString(), QString()}));
        EXPECT_FALSE(GlobalModule::UnattendedRun());
        EXPECT_EQ(terminated, closeNow ? 1 : 0);
        EXPECT_EQ(GlobalModule::MissionsToRun().value(0).closeAfterRun, closeNow);
        EXPECT_TRUE(submitted.filter(QStringLiteral("other.test")).isEmpty());

        handle->Unload();
        Settle();
        Prompts().Clear();
        submitted.clear();
    }
    GlobalModule::SetUpdateLogWriter(nullptr);
}
