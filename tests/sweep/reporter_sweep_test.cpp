#include "tests/app/person_road_test.h"
#include "reporter/mission_file.h"
#include "services/mission_data.h"
#include "tests/support/smtp_peer.h"
#include "tests/support/wait_sweep.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QThread>

#include <algorithm>
#include <sstream>

namespace {

using namespace person_road;
using Action = WaitSweep::Action;
using Kind = NestedWait::Kind;

// The waits a Reporter run reaches from its window, against the demo engine,
// with its reports mailed to a loopback SMTP server: the program's own
// places, in the order a run first reaches them. When the program gains or
// loses a wait on this road, this table changes with it.
const SweepPlace kReporterPlaces[] = {
#include "tests/sweep/reporter_places.inc"
};
// The same run with the engines' server gone: every search is refused, the
// program asks whether to abort the failing mission, and the person says Yes.
const SweepPlace kOfflinePlaces[] = {
#include "tests/sweep/reporter_offline_places.inc"
};

class ReporterSweep : public PersonRoadTest {
protected:
    void SetUp() override
    {
        PersonRoadTest::SetUp();
        m_allowSurprises = true;
        ASSERT_TRUE(m_smtp.Start(SmtpPeer::Options())) << m_smtp.ErrorText().toStdString();
        // The boxes wait as real ones do, and answer as scripted (or cancel).
        m_prompt = std::make_shared<WaitingPrompt>(Prompt::Backend());
        Prompt::SetBackend(m_prompt);
    }

    void TearDown() override
    {
        m_busy.stop();
        m_sweep.reset();
        PersonRoadTest::TearDown();
    }

    // The short demo mission, mailing its reports to the loopback server.
    QString WriteMission()
    {
        const QString source = SourceFile(QStringLiteral("data/demo/demo-short.mis"));
        MissionDataType mission;
        if (!MissionModule::ReadMissionFromFile(mission, source))
            return {};
        if (m_offline)
            mission.ParallelSearches = 8;
        mission.OutputPath = QDir(Home()).filePath(QStringLiteral("Results/Sweep"));
        QDir().mkpath(mission.OutputPath);
        mission.chkEmail = 1;
        mission.SMTPto = QStringLiteral("owner@example.com");
        mission.SMTPfrom = QStringLiteral("reports@example.com");
        mission.SMTPserver = QStringLiteral("localhost");
        mission.SMTPport = m_smtp.Port();
        mission.SMTPsecurity = QStringLiteral("none");
        mission.SMTPtemplate = QDir(Home()).filePath(QStringLiteral("mail.txt"));
        if (!Write(mission.SMTPtemplate, "See {menufilename}."))
            return {};
        const QString path = QDir(Home()).filePath(QStringLiteral("sweep.mis"));
        return MissionModule::WriteMissionToFile(mission, path, false) ? path : QString();
    }

    // The engines' server goes: every search is refused on this machine, and
    // the person answers Yes to aborting the failing mission.
    void GoOffline()
    {
        m_engine.kill();
        m_engine.waitForFinished(5000);
        m_offline = true;
        // Several refusals come in at once, as several failed look-ups do
        // after a busy moment: one pass of the client ends them together.
        m_busy.setInterval(20);
        QObject::connect(&m_busy, &QTimer::timeout, [this] {
            for (MissionForm* f : Children<MissionForm>())
                if (f->Run().Download1.RunningCount() >= 2)
                    QThread::msleep(100);
        });
        m_busy.start();
    }

    // Opens the mission from File > Open's road and presses Start.
    bool OpenAndStart()
    {
        if (m_offline)
            Prompts().QueueAnswer(PromptAnswer::Yes);
        m_path = WriteMission();
        if (m_path.isEmpty())
            return false;
        Main().OpenFile(m_path, false, false);
        if (!WaitUntil([&] { return qobject_cast<MissionForm*>(ActiveChild()) != nullptr; }, 20000))
            return false;
        m_form = qobject_cast<MissionForm*>(ActiveChild());
        auto* start = qobject_cast<QPushButton*>(m_form->Control(QStringLiteral("StartButton")));
        if (start == nullptr)
            return false;
        QTest::mouseClick(start, Qt::LeftButton);
        return true;
    }

    // What a person does at the window while the program waits.
    void Do(Action action)
    {
        switch (action) {
        case Action::PressStop:
            if (m_form) {
                if (auto* start = qobject_cast<QPushButton*>(m_form->Control(QStringLiteral("StartButton"))))
                    if (start->isEnabled())
                        QTest::mouseClick(start, Qt::LeftButton);
            }
            break;
        case Action::CloseWindow:
            if (m_form) {
                if (auto* sub = qobject_cast<QMdiSubWindow*>(m_form->parentWidget()))
                    sub->close();
                else
                    m_form->close();
            }
            break;
        case Action::ChooseExit:
            if (QAction* exit = Main().findChild<QAction*>(QStringLiteral("mnuFileExit")))
                exit->trigger();
            break;
        case Action::StartAgain:
            Main().OpenFile(m_path, true, false);
            break;
        case Action::LetItEnd:
        case Action::AnswerBox:
            break;
        }
    }

    // Lets the run go on until it ends, or its window went, moving the clock
    // while the download control waits.
    bool RunToTheEnd()
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            const QList<MissionForm*> forms = Children<MissionForm>();
            const bool running = std::any_of(forms.begin(), forms.end(), [](MissionForm* f) {
                return f->Run().IsRunning();
            });
            if (!running)
                return true;
            if (timer.elapsed() > 120000)
                return false;
            Pump(2);
            for (MissionForm* f : Children<MissionForm>()) {
                if (f->Run().IsRunning() && f->Run().Download1.RunningCount() == 0) {
                    m_clock->Advance(250);
                    f->Run().Download1.Poll();
                }
            }
        }
    }

    void InstallSweep()
    {
        m_sweep = std::make_unique<WaitSweep>();
        // Never a second run of the mission beside the first.
        m_sweep->SetEveryReach([this](const NestedWait::Place& place) {
            int running = 0;
            for (MissionForm* f : Children<MissionForm>())
                running += f->Run().IsRunning() ? 1 : 0;
            if (running > 1)
                ADD_FAILURE() << running << " runs of the mission at once, at " << place.name;
        });
    }

    // What must hold once the run is over, whatever was done during it.
    void ExpectCameThrough(const std::string& what)
    {
        SCOPED_TRACE(what);
        for (MissionForm* f : Children<MissionForm>()) {
            EXPECT_FALSE(f->Run().IsRunning());
            EXPECT_EQ(f->StartButtonCaption(), QStringLiteral("&Start")) << "the window shows a run that ended";
            EXPECT_TRUE(f->Control(QStringLiteral("StartButton"))->isEnabled());
        }
        // The mission file is whole: the old one or the new one.
        MissionDataType mission;
        QString damage;
        EXPECT_TRUE(MissionModule::ReadMissionFromFile(mission, m_path, &damage)) << damage.toStdString();
        EXPECT_TRUE(damage.isEmpty()) << damage.toStdString();
        EXPECT_EQ(mission.DomainName, QStringLiteral("widgetworks.test"));
        // The window can still be closed.
        for (MissionForm* f : Children<MissionForm>()) {
            QPointer<MissionForm> form = f;
            Prompts().QueueAnswer(PromptAnswer::No);
            if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget()))
                sub->close();
            Pump(5);
            EXPECT_TRUE(form.isNull() || !form->isVisible()) << "the mission window would not close";
        }
    }

    void RunTheCase(const SweepCase& c)
    {
        InstallSweep();
        m_sweep->ActAt(c.place, c.action, [this](Action action) { Do(action); });
        ASSERT_TRUE(OpenAndStart());
        ASSERT_TRUE(RunToTheEnd()) << "the run did not end";
        EXPECT_TRUE(m_sweep->Acted()) << "the run never reached " << c.place;
        ExpectCameThrough(c.place + " / " + WaitSweep::Name(c.action));
    }

    SmtpPeer m_smtp;
    bool m_offline = false;
    QTimer m_busy;
    std::shared_ptr<WaitingPrompt> m_prompt;
    std::unique_ptr<WaitSweep> m_sweep;
    QString m_path;
    QPointer<MissionForm> m_form;
};

TEST_F(ReporterSweep, TheRunReachesTheWaitsOfItsTable)
{
    InstallSweep();
    ASSERT_TRUE(OpenAndStart());
    ASSERT_TRUE(RunToTheEnd()) << "the run did not end";
    EXPECT_GE(m_smtp.MessageCount(), 1) << "the reports were not mailed";
    ExpectTheWaitsOf(*m_sweep, kReporterPlaces, "tests/sweep/reporter_places.inc");
    ExpectCameThrough("undisturbed");
}

TEST_F(ReporterSweep, TheRunWithoutItsEnginesReachesTheWaitsOfItsTable)
{
    GoOffline();
    InstallSweep();
    ASSERT_TRUE(OpenAndStart());
    ASSERT_TRUE(RunToTheEnd()) << "the run did not end";
    bool asked = false;
    for (const ScriptedPrompt::Question& q : Prompts().Questions())
        asked = asked || q.title == QLatin1String("WARNING: Searches are Failing!");
    EXPECT_TRUE(asked) << "the failing searches were never told";
    ExpectTheWaitsOf(*m_sweep, kOfflinePlaces, "tests/sweep/reporter_offline_places.inc");
    ExpectCameThrough("undisturbed, offline");
}

class ReporterSweepCase : public ReporterSweep, public testing::WithParamInterface<SweepCase> {};
class OfflineSweepCase : public ReporterSweep, public testing::WithParamInterface<SweepCase> {};

TEST_P(ReporterSweepCase, TheProgramComesThroughWhatHappensAtTheWait)
{
    RunTheCase(GetParam());
}

TEST_P(OfflineSweepCase, TheProgramComesThroughWhatHappensAtTheWait)
{
    GoOffline();
    RunTheCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Waits, ReporterSweepCase, testing::ValuesIn(SweepCases(kReporterPlaces)), SweepCaseName);
INSTANTIATE_TEST_SUITE_P(Waits, OfflineSweepCase, testing::ValuesIn(SweepCases(kOfflinePlaces)), SweepCaseName);

} // namespace
