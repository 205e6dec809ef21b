// The re-entrancy sweep on a page analysis with its top pages: the analysis
// window's Start runs the Reporter mission that collects the top five pages
// from the local search-engine server, the person keeps them, and the page is
// analysed against them; acted on at each wait the run reaches.

#include "tests/support/wait_sweep.h"
#include "tests/ui/critic/collecting_run_fixture.h"

#include <QMdiSubWindow>
#include <QPointer>

namespace {

using collecting_run_tests::AnalyzerCollectingRunTest;
using Action = WaitSweep::Action;
using Kind = NestedWait::Kind;

const SweepPlace kAnalysisPlaces[] = {
#include "tests/sweep/analysis_places.inc"
};

class AnalysisSweep : public AnalyzerCollectingRunTest {
protected:
    void SetUp() override
    {
        AnalyzerCollectingRunTest::SetUp();
        m_allowSurprises = true;
        m_prompt = std::make_shared<WaitingPrompt>(Prompt::Backend());
        Prompt::SetBackend(m_prompt);
    }
    void TearDown() override
    {
        m_sweep.reset();
        AnalyzerCollectingRunTest::TearDown();
    }

    // Start: the Reporter mission runs, the five pages are kept as they are.
    void Run()
    {
        m_form = OpenTopFiveMission();
        ASSERT_NE(m_form, nullptr);
        KeepTheTopPages();
        Prompts().QueueCustom(1); // "&Run Reporter Mission"
        Click(m_form->cmdStart);
        QCoreApplication::processEvents();
        // Over once the window is back to Start (the collecting mission hands
        // back from the event loop after its own run has ended).
        ASSERT_TRUE(RunUntil([&] {
            return !m_form || !m_form->isVisible()
                   || (!m_form->RunInProgress() && !Collecting() && m_form->cmdStart->isEnabled());
        }, 90000)) << "the run did not end: " << Asked();
    }
    bool Collecting() const
    {
        for (MissionForm* reporter : WindowsOf<MissionForm>())
            if (reporter->Run().IsRunning())
                return true;
        return false;
    }
    // When the top-pages dialog opens: OK, the pages kept as they are.
    void KeepTheTopPages()
    {
        auto* watch = new QTimer(m_main.get());
        watch->setInterval(5);
        QObject::connect(watch, &QTimer::timeout, watch, [watch] {
            auto* dialog = qobject_cast<frmVerifyComparePages*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            watch->stop();
            watch->deleteLater();
            QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
        });
        watch->start();
    }

    void Do(Action action)
    {
        if (!m_form)
            return;
        switch (action) {
        case Action::PressStop:
            if (QAction* stop = m_form->Item(QStringLiteral("mnuMissionStop")); stop && stop->isEnabled())
                stop->trigger();
            break;
        case Action::CloseWindow:
            if (auto* sub = qobject_cast<QMdiSubWindow*>(m_form->parentWidget()))
                sub->close();
            break;
        case Action::ChooseExit:
            if (QAction* exit = m_main->findChild<QAction*>(QStringLiteral("mnuFileExit")))
                exit->trigger();
            break;
        case Action::StartAgain:
            if (m_form->cmdStart->isEnabled())
                Click(m_form->cmdStart);
            break;
        case Action::LetItEnd:
        case Action::AnswerBox:
            break;
        }
    }

    void InstallSweep()
    {
        m_sweep = std::make_unique<WaitSweep>();
        m_sweep->SetEveryReach([this](const NestedWait::Place& place) {
            int running = 0;
            for (MissionForm* reporter : WindowsOf<MissionForm>())
                running += reporter->Run().IsRunning() ? 1 : 0;
            if (running > 1)
                ADD_FAILURE() << running << " collecting runs at once, at " << place.name;
        });
    }

    void ExpectCameThrough(const std::string& what)
    {
        SCOPED_TRACE(what);
        EXPECT_FALSE(Collecting()) << "a collecting run goes on";
        for (QMdiSubWindow* sub : m_main->MdiArea()->subWindowList()) {
            if (sub->isVisible() && sub->widget() != nullptr) {
                EXPECT_TRUE(sub->widget()->isVisible()) << "an empty frame is left";
            }
        }
        if (m_form && m_form->isVisible()) {
            EXPECT_FALSE(m_form->RunInProgress());
            EXPECT_TRUE(m_form->cmdStart->isEnabled()) << "Start is not back";
            // The mission file is whole.
            CriticMissionValues saved;
            EXPECT_TRUE(CriticMissionFile::Load(m_missionPath, saved, QString()));
            QPointer<frmAnalyzer> form = m_form;
            Prompts().QueueCustom(2); // "You have not saved this ... Mission": No
            if (auto* sub = qobject_cast<QMdiSubWindow*>(m_form->parentWidget()))
                sub->close();
            QCoreApplication::processEvents();
            EXPECT_TRUE(form.isNull() || !form->isVisible()) << "the window would not close";
        }
    }

    QPointer<frmAnalyzer> m_form;
    std::shared_ptr<WaitingPrompt> m_prompt;
    std::unique_ptr<WaitSweep> m_sweep;
};

TEST_F(AnalysisSweep, TheAnalysisReachesTheWaitsOfItsTable)
{
    InstallSweep();
    Run();
    EXPECT_FALSE(m_form->Values().ResultsPath.isEmpty()) << Asked();
    ExpectTheWaitsOf(*m_sweep, kAnalysisPlaces, "tests/sweep/analysis_places.inc");
    ExpectCameThrough("undisturbed");
}

class AnalysisSweepCase : public AnalysisSweep, public testing::WithParamInterface<SweepCase> {};

TEST_P(AnalysisSweepCase, TheProgramComesThroughWhatHappensAtTheWait)
{
    const SweepCase& c = GetParam();
    InstallSweep();
    m_sweep->ActAt(c.place, c.action, [this](Action action) { Do(action); });
    Run();
    EXPECT_TRUE(m_sweep->Acted()) << "the analysis never reached " << c.place;
    ExpectCameThrough(c.place + " / " + WaitSweep::Name(c.action));
}

INSTANTIATE_TEST_SUITE_P(Waits, AnalysisSweepCase, testing::ValuesIn(SweepCases(kAnalysisPlaces)), SweepCaseName);

} // namespace
