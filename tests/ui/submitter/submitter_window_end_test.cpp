// How a Submitter run ends in its window: Stop pressed in a scheduled run
// (the event's other missions are cancelled and the person is asked whether
// to close the program), and the outcome of mailing the run's reports.

#include "platform/app_identity.h"
#include "tests/ui/submitter/submitter_window_test.h"

#include "ui/download/download_view.h"

#include <QHostAddress>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTcpServer>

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
        // The lists under the Results tab say what they hold while the run goes on, and after.
        auto* lists = form.findChild<DownloadView*>();
        ASSERT_NE(lists, nullptr);
        EXPECT_EQ(lists->ProgressLabel()->text(), QStringLiteral("Submissions in progress:"));
        EXPECT_EQ(lists->FailedLabel()->text(), QStringLiteral("Failed submissions pending retry:"));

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
        EXPECT_EQ(lists->ProgressLabel()->text(), QStringLiteral("Last submission status:"));
        EXPECT_EQ(lists->FailedLabel()->text(), QStringLiteral("Last failed submissions:"));

        handle->Unload();
        Settle();
        Prompts().Clear();
        submitted.clear();
    }
    GlobalModule::SetUpdateLogWriter(nullptr);
}

// The reports of a run mailed to a server that is not there: the person is
// told in the mail client's own words, on the e-mail pane of the Options tab
// with its Customize E-mail button focused.
TEST_F(SubmitterWindowTest, AMailThatCannotBeSentIsToldOnTheEmailPaneInItsOwnWords)
{
    LocalHttpServer server;
    QStringList submitted;
    ServeEngines(server, submitted, 0);
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    SubmitterMission mission = SiteMission();
    mission.OutputPath = Results();
    mission.VerifyPageExists = false;
    mission.WarnIfTooMany = false;
    mission.SlowSubmit = false;
    mission.Archive = false;
    mission.Retry = 0;
    mission.EmailReports = true;
    mission.ZipAttachment = false;
    mission.SMTPto = QStringLiteral("owner@example.test");
    mission.SMTPfrom = QStringLiteral("reports@example.test");
    mission.SMTPSubject = QStringLiteral("Submissions");
    mission.SMTPTemplate = WriteFile(QStringLiteral("body.txt"), "Results for {DomainName}.");
    mission.SMTPserver = QStringLiteral("127.0.0.1");
    mission.SMTPport = closedPort;
    mission.SMTPsecurity = QStringLiteral("none");
    SubmitterForm* form = Open(WriteMission(QStringLiteral("Mailed.smis"), mission));
    ASSERT_NE(form, nullptr);

    Prompts().QueueAnswer(PromptAnswer::Ok); // the mail's failure
    Prompts().QueueAnswer(PromptAnswer::No); // the end of the run offers to show its results
    QSignalSpy ended(&form->Run(), &SubmitterRun::RunEnded);
    Click(Button(*form, "cmdStart"));
    if (form->Run().RunState() != 0 || ended.isEmpty()) {
        ASSERT_TRUE(ended.count() > 0 || ended.wait(60000)) << Prompts().Questions().value(0).text.toStdString();
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(Prompts().QuestionCount(), 2);
    const auto told = Prompts().Questions().first();
    EXPECT_EQ(told.title, QStringLiteral("Error Sending E-mail"));
    EXPECT_FALSE(told.text.isEmpty());
    EXPECT_NE(told.text, QStringLiteral("Problem sending email. Check SMTP server settings."));
    EXPECT_EQ(form->Tabs()->currentIndex(), form->OptionsTab() - 1);
    EXPECT_EQ(form->OptionsSubTabs()->currentIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), form->Control(QStringLiteral("cmdCustomizeEmail")));
}

// A run that ends while the person works in another window brings its own
// window to the front before it offers to show the results.
TEST_F(SubmitterWindowTest, TheEndOfARunBringsItsWindowToTheFrontBeforeOfferingTheResults)
{
    LocalHttpServer server;
    QStringList submitted;
    ServeEngines(server, submitted, 1500);
    SubmitterForm* form = Open(WriteRunnableMission());
    ASSERT_NE(form, nullptr);
    QSignalSpy ended(&form->Run(), &SubmitterRun::RunEnded);
    Click(Button(*form, "cmdStart"));
    // Meanwhile the person opens another mission, which comes in front.
    SubmitterMission other = SiteMission();
    other.OutputPath = PathIn(QStringLiteral("Other"));
    SubmitterForm* second = Open(WriteMission(QStringLiteral("Other.smis"), other));
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(m_main->MdiArea()->activeSubWindow(), second->SubWindow());
    Prompts().QueueAnswer(PromptAnswer::No); // view the results
    ASSERT_TRUE(ended.count() > 0 || ended.wait(60000));
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().first().title, QStringLiteral("Submissions Complete"));
    EXPECT_EQ(m_main->MdiArea()->activeSubWindow(), form->SubWindow());
}

// A run that ends while the program is minimised says so in its caption;
// the program's name comes back when the window is restored.
TEST_F(SubmitterWindowTest, AMinimisedProgramShowsTheSubmissionsAreDone)
{
    LocalHttpServer server;
    QStringList submitted;
    ServeEngines(server, submitted, 200);
    SubmitterForm* form = Open(WriteRunnableMission());
    ASSERT_NE(form, nullptr);
    QSignalSpy ended(&form->Run(), &SubmitterRun::RunEnded);
    Click(Button(*form, "cmdStart"));
    m_main->showMinimized();
    QCoreApplication::processEvents();
    Prompts().QueueAnswer(PromptAnswer::No); // view the results
    ASSERT_TRUE(ended.count() > 0 || ended.wait(60000));
    const QString name = AppIdentity::Instance().DisplayName();
    EXPECT_EQ(m_main->windowTitle(), name + QStringLiteral(" - 100%"));
    m_main->showNormal();
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_main->windowTitle().startsWith(name)) << m_main->windowTitle().toStdString();
    EXPECT_FALSE(m_main->windowTitle().contains(QStringLiteral("100%")));
}

// A site whose server answers a page that cannot exist with its home page
// cannot be checked: the person goes on without the check, and the mission
// keeps it off, so that its next run neither checks nor asks again.
TEST_F(SubmitterWindowTest, ASiteThatCannotBeCheckedIsNotCheckedAgainByTheMissionsNextRun)
{
    LocalHttpServer server;
    QStringList submitted;
    ServeEngines(server, submitted, 0); // every page of every host answers "Thank you"
    SubmitterMission mission = SiteMission();
    mission.OutputPath = Results();
    mission.VerifyPageExists = true;
    mission.WarnIfTooMany = false;
    mission.SlowSubmit = false;
    mission.Archive = false;
    mission.Retry = 0;
    const QString path = WriteMission(QStringLiteral("Checked.smis"), mission);
    SubmitterForm* form = Open(path);
    ASSERT_NE(form, nullptr);
    auto* box = qobject_cast<QCheckBox*>(form->Control(QStringLiteral("chkVerifyPageExists")));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isChecked());
    QSignalSpy ended(&form->Run(), &SubmitterRun::RunEnded);
    Prompts().QueueAnswer(PromptAnswer::Yes); // continue without page verification
    Prompts().QueueAnswer(PromptAnswer::No);  // view the results
    Click(Button(*form, "cmdStart"));
    ASSERT_TRUE(ended.count() > 0 || ended.wait(60000));
    ASSERT_EQ(Prompts().QuestionCount(), 2);
    EXPECT_EQ(Prompts().Questions().first().title, QStringLiteral("Can't Perform Page Verification"));
    EXPECT_TRUE(Prompts().Questions().first().text.contains(QStringLiteral("does not allow for page-existence verification")))
        << Prompts().Questions().first().text.toStdString();
    EXPECT_TRUE(submitted.join(u' ').contains(QStringLiteral("alpha.test/add"))) << submitted.join(u' ').toStdString();
    EXPECT_FALSE(box->isChecked());
    SubmitterMission saved;
    {
        CDataStore store;
        store.SetFileName(path);
        ASSERT_TRUE(store.Load());
        ASSERT_TRUE(SubmitterMissionFile::Read(store, saved, SubmitterMissionFile::ReadContext{}));
    }
    EXPECT_FALSE(saved.VerifyPageExists);

    // Opened again, the mission has the check off.
    Trigger(*form, "mnuFileClose");
    Settle();
    SubmitterForm* again = Open(path);
    ASSERT_NE(again, nullptr);
    auto* againBox = qobject_cast<QCheckBox*>(again->Control(QStringLiteral("chkVerifyPageExists")));
    ASSERT_NE(againBox, nullptr);
    EXPECT_FALSE(againBox->isChecked());
}
