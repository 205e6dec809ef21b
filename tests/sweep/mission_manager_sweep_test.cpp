// The re-entrancy sweep on the Mission Manager: the side bar's Reporter item
// opens it on a folder of missions, and the scan of the folder is acted on at
// each wait it reaches.

#include "tests/app/person_road_test.h"
#include "tests/support/wait_sweep.h"

#include <QMdiSubWindow>
#include <QPointer>

namespace {

using namespace person_road;
using Action = WaitSweep::Action;
using Kind = NestedWait::Kind;

// The places the undisturbed scan is compared with, and the source of the parameterised cases.
const SweepPlace kManagerPlaces[] = {
#include "tests/sweep/mission_manager_places.inc"
};

// Both the number of files SetUp writes and the number the finished list must reach, so the two
// cannot drift apart.
constexpr int kMissions = 40;

// Keeps no pointer to the window: an action may close it or ask for it again at any wait, so
// Manager() looks it up afresh each time.
class ManagerSweep : public PersonRoadTest {
protected:
    void SetUp() override
    {
        PersonRoadTest::SetUp();
        m_allowSurprises = true;
        const QString missions = GlobalModule::DefaultMissionFolder();
        QDir().mkpath(missions);
        const QByteArray mission = Read(SourceFile(QStringLiteral("data/demo/demo-short.mis")));
        // The number is padded to two digits, giving "site 01.mis" up to "site 40.mis", all with
        // the same content. A failed write ends SetUp, and the test body is then not run.
        for (int i = 1; i <= kMissions; ++i)
            ASSERT_TRUE(Write(QDir(missions).filePath(QStringLiteral("site %1.mis").arg(i, 2, 10, QLatin1Char('0'))),
                              mission));
        m_prompt = std::make_shared<WaitingPrompt>(Prompt::Backend());
        Prompt::SetBackend(m_prompt);
    }
    void TearDown() override
    {
        // Released ahead of the base TearDown, as its callbacks use this fixture's clock and
        // windows.
        m_sweep.reset();
        PersonRoadTest::TearDown();
    }

    // Null when no manager exists, which callers must expect after a close. With several, the
    // first is given; ExpectCameThrough is what counts them.
    frmMissionManager* Manager() const
    {
        const QList<frmMissionManager*> managers = Children<frmMissionManager>();
        return managers.isEmpty() ? nullptr : managers.first();
    }

    // The side bar's Reporter item, as a person clicks it; the scan moves the
    // clock on as it goes, so that it yields now and then.
    void OpenFromTheSideBar()
    {
        QToolButton* reporter = Main().SideBar()->ItemButton(QStringLiteral("Reporter"));
        ASSERT_NE(reporter, nullptr);
        QTest::mouseClick(reporter, Qt::LeftButton);
    }

    void Do(Action action)
    {
        // No window is required beforehand, because clicking the side bar or choosing Exit makes
        // sense without one; only the close looks for the manager.
        switch (action) {
        case Action::CloseWindow:
            if (frmMissionManager* manager = Manager()) {
                if (auto* sub = qobject_cast<QMdiSubWindow*>(manager->parentWidget()))
                    sub->close();
            }
            break;
        case Action::ChooseExit:
            if (QAction* exit = Main().findChild<QAction*>(QStringLiteral("mnuFileExit")))
                exit->trigger();
            break;
        // This runs OpenFromTheSideBar again from inside the scan that the first click began, the
        // case in which a second manager could appear.
        case Action::StartAgain:
        case Action::PressStop: // no Stop: the person clicks the side bar again
            OpenFromTheSideBar();
            break;
        case Action::LetItEnd:
        case Action::AnswerBox:
            break;
        }
    }

    void InstallSweep()
    {
        m_sweep = std::make_unique<WaitSweep>();
        // Supplies the clock movement that the scan depends on to yield: each wait reached moves
        // m_clock on by 600. InstallSweep therefore has to run before the side bar is clicked.
        m_sweep->SetEveryReach([this](const NestedWait::Place&) {
            m_clock->Advance(600);
        });
    }

    void ExpectCameThrough(const std::string& what)
    {
        SCOPED_TRACE(what);
        // Lets pending events run first, so that a close still in progress is not mistaken for an
        // open window.
        Pump(20);
        // None is fine, since the action may have closed it; two would mean the second click
        // opened another.
        EXPECT_LE(Children<frmMissionManager>().size(), 1) << "a second Mission Manager";
        if (frmMissionManager* manager = Manager(); manager && manager->isVisible()) {
            // A manager that is still shown must complete its list even after a disturbance. The
            // scan may be going on, so the count is polled for up to 20000 ms and not read once.
            EXPECT_TRUE(WaitUntil([&] { return manager->mlstMissions->Count() >= kMissions; }, 20000))
                << "the list holds " << manager->mlstMissions->Count() << " of " << kMissions << " missions";
        }
    }

    std::shared_ptr<WaitingPrompt> m_prompt;
    std::unique_ptr<WaitSweep> m_sweep;
};

TEST_F(ManagerSweep, TheScanReachesTheWaitsOfItsTable)
{
    InstallSweep();
    OpenFromTheSideBar();
    ASSERT_NE(Manager(), nullptr);
    // Here this comes before the comparison of waits, unlike in a test that closes its window at
    // this point: it waits until the list is full, so the whole scan has been recorded.
    ExpectCameThrough("undisturbed");
    ExpectTheWaitsOf(*m_sweep, kManagerPlaces, "tests/sweep/mission_manager_places.inc");
}

class ManagerSweepCase : public ManagerSweep, public testing::WithParamInterface<SweepCase> {};

TEST_P(ManagerSweepCase, TheProgramComesThroughWhatHappensAtTheWait)
{
    const SweepCase& c = GetParam();
    InstallSweep();
    m_sweep->ActAt(c.place, c.action, [this](Action action) { Do(action); });
    OpenFromTheSideBar();
    // Waits that the scan reaches only after the click has returned still count, because events
    // are pumped before Acted() is read.
    Pump(20);
    EXPECT_TRUE(m_sweep->Acted()) << "the scan never reached " << c.place;
    ExpectCameThrough(c.place + " / " + WaitSweep::Name(c.action));
}

INSTANTIATE_TEST_SUITE_P(Waits, ManagerSweepCase, testing::ValuesIn(SweepCases(kManagerPlaces)), SweepCaseName);

} // namespace
