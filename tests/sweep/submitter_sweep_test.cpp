// The re-entrancy sweep on a Submitter run with a log-in: the mission opened
// by File > Open, one page sent to one engine that asks for an account first,
// both through a loopback server as the connection's proxy, and the run acted
// on at each wait it reaches.

#include "app/shutdown.h"
#include "tests/support/smtp_peer.h"
#include "tests/support/wait_sweep.h"
#include "tests/ui/submitter/submitter_window_test.h"

#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QUrl>

#include <algorithm>

namespace {

using Action = WaitSweep::Action;
using Kind = NestedWait::Kind;

// The waits of the run, in the order it first reaches them.
const SweepPlace kSubmitterPlaces[] = {
#include "tests/sweep/submitter_places.inc"
};

// The same run with its report mailed to a loopback SMTP server at its end.
const SweepPlace kMailedPlaces[] = {
#include "tests/sweep/submitter_mailed_places.inc"
};

const QString kDomain = QStringLiteral("www.example.test");

class SubmitterSweep : public SubmitterWindowTest {
protected:
    void SetUp() override
    {
        // File > Exit ends the program through its hook, not this test program.
        GlobalModule::ResetShutdownState();
        GlobalModule::SetExitHook([this](int code) { m_exitCodes << code; });
        SubmitterWindowTest::SetUp();
        m_allowSurprises = true;
        ASSERT_TRUE(m_server.Start());
        // The engine's log-in and its form, both answered a little later, as
        // a real engine does: the run has its transfers on the way at its waits.
        m_server.SetProxyHandler([this](const LocalHttpServer::Request& request) {
            const QUrl url(QString::fromUtf8(request.target));
            if (url.path() == QLatin1String("/session"))
                ++m_logIns;
            if (url.path() == QLatin1String("/add"))
                ++m_submissions;
            auto answer = LocalHttpServer::Response::Text(url.path() == QLatin1String("/session")
                                                              ? "<html>Welcome back</html>"
                                                              : "<html>Thank you</html>",
                                                          200, "text/html");
            answer.delayMs = 30;
            return answer;
        });
        ASSERT_TRUE(ProxySettings::Save(QStringLiteral("127.0.0.1"), QString::number(m_server.Port()),
                                        QStringLiteral("HTTP"), {}, {}));
        CommonProcs::WriteConnectionSetting(QStringLiteral("ConnectionPreference"), QStringLiteral("DEDICATED"));
        CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
        ConfigStore& config = GlobalModule::SubmitterConfig();
        const QString alpha = CommonProcs::EngineKey(QStringLiteral("Alpha"));
        config.Set(alpha + QStringLiteral("HonorCookie"), QStringLiteral("0"));
        config.Set(alpha + QStringLiteral("Pattern159"), QStringLiteral("http://alpha.test/add?u={@PageURL}"));
        config.Set(alpha + QStringLiteral("SuccessString"), QStringLiteral("Thank you"));
        config.Set(alpha + QStringLiteral("RequiresLogin"), QStringLiteral("1"));
        config.Set(alpha + QStringLiteral("LogInPage"), QStringLiteral("http://alpha.test/login"));
        config.Set(alpha + QStringLiteral("LogInPattern"),
                   QStringLiteral("http://alpha.test/session?user={@UserName}&pass={@Password}"));
        config.Set(alpha + QStringLiteral("LogInSuccess"), QStringLiteral("Welcome"));
        m_prompt = std::make_shared<WaitingPrompt>(Prompt::Backend());
        Prompt::SetBackend(m_prompt);
    }
    void TearDown() override
    {
        m_sweep.reset();
        SubmitterWindowTest::TearDown();
        GlobalModule::SetExitHook({});
        GlobalModule::ResetShutdownState();
    }

    // One page to one engine, with the engine's account kept in the mission.
    QString WriteSweepMission()
    {
        SubmitterMission mission = SiteMission();
        mission.Domain = kDomain;
        mission.OutputPath = Results();
        mission.VerifyPageExists = false;
        mission.WarnIfTooMany = false;
        mission.SlowSubmit = false;
        mission.Archive = false;
        mission.Retry = 0;
        mission.SubmitPages = {{QStringLiteral("index.html"), QStringLiteral("Alpha"), 0, true}};
        auto account = std::make_shared<CSubmitterLogInInfo>();
        account->SetEngine(QStringLiteral("Alpha"));
        account->SetUserName(QStringLiteral("jane"));
        account->SetPassword(QStringLiteral("blue-widgets"));
        mission.LogInInfo.Add(account, CommonProcs::EngineKey(QStringLiteral("Alpha")));
        if (m_mailed) {
            mission.EmailReports = true;
            mission.SMTPto = QStringLiteral("owner@example.test");
            mission.SMTPfrom = QStringLiteral("reports@example.test");
            mission.SMTPSubject = QStringLiteral("Submissions");
            mission.SMTPTemplate = PathIn(QStringLiteral("body.txt"));
            QFile body(mission.SMTPTemplate);
            EXPECT_TRUE(body.open(QIODevice::WriteOnly));
            body.write("Results for {DomainName}.");
            mission.SMTPserver = QStringLiteral("127.0.0.1");
            mission.SMTPport = m_smtp.Port();
            mission.SMTPsecurity = QStringLiteral("none");
        }
        return WriteMission(QStringLiteral("Site.smis"), mission);
    }

    QPushButton* StartButton() const
    {
        return m_form ? qobject_cast<QPushButton*>(m_form->Control(QStringLiteral("cmdStart"))) : nullptr;
    }

    // The report mailed at the end of the run.
    void MailTheReport()
    {
        ASSERT_TRUE(m_smtp.Start(SmtpPeer::Options())) << m_smtp.ErrorText().toStdString();
        m_mailed = true;
    }

    // File > Open of the mission, and its Start pressed.
    bool OpenAndStart()
    {
        m_path = WriteSweepMission();
        m_form = Open(m_path);
        if (!m_form || !StartButton())
            return false;
        QTest::mouseClick(StartButton(), Qt::LeftButton);
        return true;
    }

    void Do(Action action)
    {
        switch (action) {
        case Action::PressStop:
            if (QPushButton* stop = StartButton(); stop && stop->isEnabled() && stop->text() == QLatin1String("Sto&p"))
                QTest::mouseClick(stop, Qt::LeftButton);
            break;
        case Action::CloseWindow:
            if (m_form && m_form->SubWindow())
                m_form->SubWindow()->close();
            break;
        case Action::ChooseExit:
            if (QAction* exit = m_main->findChild<QAction*>(QStringLiteral("mnuFileExit")))
                exit->trigger();
            break;
        case Action::StartAgain:
            m_main->OpenFile(m_path, true, false);
            break;
        case Action::LetItEnd:
        case Action::AnswerBox:
            break;
        }
    }

    bool Running() const
    {
        const QList<SubmitterForm*> forms = WindowsOf<SubmitterForm>();
        return std::any_of(forms.begin(), forms.end(), [](SubmitterForm* f) { return f->Run().RunState() != 0; });
    }

    bool RunToTheEnd()
    {
        QElapsedTimer timer;
        timer.start();
        while (Running()) {
            if (timer.elapsed() > 60000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(2);
        }
        Settle();
        return true;
    }

    void InstallSweep()
    {
        m_sweep = std::make_unique<WaitSweep>();
        // Never a second run of the mission beside the first.
        m_sweep->SetEveryReach([this](const NestedWait::Place& place) {
            int running = 0;
            for (SubmitterForm* f : WindowsOf<SubmitterForm>())
                running += f->Run().RunState() != 0 ? 1 : 0;
            if (running > 1)
                ADD_FAILURE() << running << " runs of the mission at once, at " << place.name;
        });
    }

    void ExpectCameThrough(const std::string& what)
    {
        SCOPED_TRACE(what);
        for (SubmitterForm* f : WindowsOf<SubmitterForm>()) {
            EXPECT_EQ(f->Run().RunState(), 0);
            auto* start = qobject_cast<QPushButton*>(f->Control(QStringLiteral("cmdStart")));
            ASSERT_NE(start, nullptr);
            EXPECT_EQ(start->text(), QStringLiteral("&Start")) << "the window shows a run that ended";
            EXPECT_TRUE(start->isEnabled());
            EXPECT_TRUE(f->Item(QStringLiteral("mnuMissionStart"))->isEnabled());
        }
        // The mission file is whole, with its page and its account.
        CDataStore store;
        store.SetFileName(m_path);
        ASSERT_TRUE(store.Load()) << "the mission file is cut";
        SubmitterMission mission;
        SubmitterMissionFile::ReadContext context;
        context.Engines = {QStringLiteral("Alpha"), QStringLiteral("Beta")};
        QString why;
        EXPECT_TRUE(SubmitterMissionFile::Read(store, mission, context, &why)) << why.toStdString();
        EXPECT_EQ(mission.Domain, kDomain);
        EXPECT_EQ(mission.SubmitPages.size(), 1);
        const QString alpha = CommonProcs::EngineKey(QStringLiteral("Alpha"));
        ASSERT_TRUE(mission.LogInInfo.Exists(alpha));
        EXPECT_EQ(mission.LogInInfo.Item(alpha)->Password(), QStringLiteral("blue-widgets"));
        // No run holds the results folder or the mission any more.
        EXPECT_FALSE(QFile::exists(Results() + QStringLiteral("/~submittermission.DLK")));
        // Each window can still be closed.
        for (SubmitterForm* f : WindowsOf<SubmitterForm>()) {
            QPointer<SubmitterForm> form = f;
            Prompts().QueueAnswer(PromptAnswer::No);
            f->SubWindow()->close();
            Settle();
            EXPECT_TRUE(form.isNull() || !form->isVisible()) << "the mission window would not close";
        }
        EXPECT_TRUE(LockFiles().isEmpty()) << LockFiles().join(u' ').toStdString();
    }

    LocalHttpServer m_server;
    SmtpPeer m_smtp;
    bool m_mailed = false;
    int m_logIns = 0;
    int m_submissions = 0;
    QList<int> m_exitCodes;
    QString m_path;
    QPointer<SubmitterForm> m_form;
    std::shared_ptr<WaitingPrompt> m_prompt;
    std::unique_ptr<WaitSweep> m_sweep;
};

TEST_F(SubmitterSweep, TheRunReachesTheWaitsOfItsTable)
{
    InstallSweep();
    ASSERT_TRUE(OpenAndStart());
    ASSERT_TRUE(RunToTheEnd()) << "the run did not end";
    EXPECT_EQ(m_logIns, 1) << "the engine's account was not sent first";
    EXPECT_EQ(m_submissions, 1) << "the page was not sent";
    ExpectTheWaitsOf(*m_sweep, kSubmitterPlaces, "tests/sweep/submitter_places.inc");
    ExpectCameThrough("undisturbed");
}

TEST_F(SubmitterSweep, TheRunWithItsReportMailedReachesTheWaitsOfItsTable)
{
    MailTheReport();
    InstallSweep();
    ASSERT_TRUE(OpenAndStart());
    ASSERT_TRUE(RunToTheEnd()) << "the run did not end";
    EXPECT_EQ(m_smtp.MessageCount(), 1) << "the report was not mailed";
    ExpectTheWaitsOf(*m_sweep, kMailedPlaces, "tests/sweep/submitter_mailed_places.inc");
    ExpectCameThrough("undisturbed, mailed");
}

class SubmitterSweepCase : public SubmitterSweep, public testing::WithParamInterface<SweepCase> {
protected:
    void RunTheCase(const SweepCase& c)
    {
        InstallSweep();
        m_sweep->ActAt(c.place, c.action, [this](Action action) { Do(action); });
        ASSERT_TRUE(OpenAndStart());
        ASSERT_TRUE(RunToTheEnd()) << "the run did not end";
        EXPECT_TRUE(m_sweep->Acted()) << "the run never reached " << c.place;
        ExpectCameThrough(c.place + " / " + WaitSweep::Name(c.action));
    }
};
class MailedSweepCase : public SubmitterSweepCase {};

TEST_P(SubmitterSweepCase, TheProgramComesThroughWhatHappensAtTheWait)
{
    RunTheCase(GetParam());
}

TEST_P(MailedSweepCase, TheProgramComesThroughWhatHappensAtTheWait)
{
    MailTheReport();
    RunTheCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Waits, MailedSweepCase, testing::ValuesIn(SweepCases(kMailedPlaces)), SweepCaseName);

INSTANTIATE_TEST_SUITE_P(Waits, SubmitterSweepCase, testing::ValuesIn(SweepCases(kSubmitterPlaces)),
                         SweepCaseName);

} // namespace
