// The re-entrancy sweep on the Page Builder: a page built from its window as
// the program opens it (File > New > Page Builder), acted on at each wait the
// build reaches.


#include "tests/support/wait_sweep.h"
#include "tests/ui/builder/generator_window_test.h"

#include <QPointer>

namespace {

using generator_window_tests::GeneratorFormTest;
using Action = WaitSweep::Action;
using Kind = NestedWait::Kind;

// The waits of a build, in the order it first reaches them.
const SweepPlace kBuilderPlaces[] = {
#include "tests/sweep/builder_places.inc"
};

// Runs one page build and checks what is left of window and file. Do is called from inside a wait
// of the build, so it may close the window under the code that is still running; m_window is
// therefore a guarded pointer and is tested before each use.
class BuilderSweep : public GeneratorFormTest {
protected:
    void SetUp() override
    {
        GeneratorFormTest::SetUp();
        m_allowSurprises = true;
        // Takes over from the backend that the base SetUp left in place, and is handed that
        // backend to build on.
        m_prompt = std::make_shared<WaitingPrompt>(Prompt::Backend());
        Prompt::SetBackend(m_prompt);
    }
    void TearDown() override
    {
        // Dropped before the base class takes the windows down, because its callbacks hold this
        // fixture and look at m_window.
        m_sweep.reset();
        GeneratorFormTest::TearDown();
    }

    // Where the filled-in page is expected to be written; the checks on the finished file all read
    // this path.
    QString Page() const { return PathIn(QStringLiteral("out/widgets.htm")); }

    // A page filled in as a person does, then Build Page (its save offer answered No).
    void FillInAndBuild()
    {
        // OpenNew gives a reference; keeping its address in the guarded pointer lets later code
        // see that the window has gone.
        m_window = &OpenNew();
        FillInAPage();
        StartBuild();
    }

    void Do(Action action)
    {
        if (!m_window)
            return;
        switch (action) {
        case Action::PressStop:
            // Stop is clicked only while it is shown and enabled, as a person could; at a wait
            // where it is not, the action changes nothing.
            if (auto* stop = qobject_cast<QPushButton*>(m_window->Control(QStringLiteral("CmdStop"))))
                if (stop->isVisible() && stop->isEnabled())
                    QTest::mouseClick(stop, Qt::LeftButton);
            break;
        case Action::CloseWindow:
            // The close goes to the MDI frame around the form, as its close box would send it, and
            // not to the form inside.
            if (m_window->SubWindow())
                m_window->SubWindow()->close();
            break;
        case Action::ChooseExit:
            if (QAction* exit = m_main->findChild<QAction*>(QStringLiteral("mnuFileExit")))
                exit->trigger();
            break;
        case Action::StartAgain:
            // The same rule as for Stop: a start button that is hidden or disabled cannot begin a
            // second build.
            if (auto* start = qobject_cast<QPushButton*>(m_window->Control(QStringLiteral("cmdStart"))))
                if (start->isVisible() && start->isEnabled())
                    QTest::mouseClick(start, Qt::LeftButton);
            break;
        case Action::LetItEnd:
        case Action::AnswerBox:
            break;
        }
    }

    void InstallSweep()
    {
        m_sweep = std::make_unique<WaitSweep>();
        m_sweep->SetEveryReach([this](const NestedWait::Place&) {
            if (m_window && m_window->Building())
                ++m_buildingReaches;
        });
    }

    // Checks the window first, then the file, and closes the window at the end, so nothing that
    // needs the window open can follow it.
    void ExpectCameThrough(const std::string& what)
    {
        SCOPED_TRACE(what);
        // No frame stands empty: a window that is there shows itself.
        for (QMdiSubWindow* sub : m_main->findChildren<QMdiSubWindow*>()) {
            // Hidden frames and frames without a widget are passed over; what fails is a visible
            // frame around a hidden widget.
            if (sub->isVisible() && sub->widget() != nullptr) {
                EXPECT_TRUE(sub->widget()->isVisible()) << "an empty frame is left";
            }
        }
        // A window that the action closed is not held to this; one still shown must have finished
        // building and offer its start button again.
        if (m_window && m_window->isVisible()) {
            EXPECT_FALSE(m_window->Building());
            EXPECT_TRUE(m_window->Control(QStringLiteral("cmdStart"))->isVisible()) << "Build Page is not back";
        }
        // The page is whole or absent.
        QFile page(Page());
        // A file that cannot be opened counts as absent and passes, as after a build that was
        // stopped early.
        if (page.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = page.readAll();
            // Trailing white space and letter case do not matter: a page ending in "</html>" and a
            // line break passes, one that breaks off at "</ht" fails.
            EXPECT_TRUE(bytes.trimmed().toUpper().endsWith("</HTML>")) << "a cut page: " << bytes.right(80).toStdString();
        }
        if (m_window && m_window->SubWindow()) {
            // Queued before the close, because a question about unsaved work would be asked while
            // close() is still running.
            Prompts().QueueCustom(2);
            QPointer<GeneratorForm> form = m_window;
            m_window->SubWindow()->close();
            QCoreApplication::processEvents();
            EXPECT_TRUE(form.isNull() || !form->isVisible()) << "the window would not close";
        }
    }

    // The window of the build, gone once it closed.
    QPointer<GeneratorForm> m_window;
    std::shared_ptr<WaitingPrompt> m_prompt;
    std::unique_ptr<WaitSweep> m_sweep;
    int m_buildingReaches = 0;
};

TEST_F(BuilderSweep, TheBuildReachesTheWaitsOfItsTable)
{
    InstallSweep();
    FillInAndBuild();
    EXPECT_TRUE(QFile::exists(Page()));
    // The waits are compared while the window is still open, so the closing in ExpectCameThrough
    // adds none to them.
    ExpectTheWaitsOf(*m_sweep, kBuilderPlaces, "tests/sweep/builder_places.inc");
    ExpectCameThrough("undisturbed");
}

class BuilderSweepCase : public BuilderSweep, public testing::WithParamInterface<SweepCase> {};

TEST_P(BuilderSweepCase, TheProgramComesThroughWhatHappensAtTheWait)
{
    const SweepCase& c = GetParam();
    InstallSweep();
    // The action must be in place before the build starts, since the build reaches its waits
    // within FillInAndBuild.
    m_sweep->ActAt(c.place, c.action, [this](Action action) { Do(action); });
    FillInAndBuild();
    // Guards against an empty success: if the place was not reached, the action was never tried.
    EXPECT_TRUE(m_sweep->Acted()) << "the build never reached " << c.place;
    ExpectCameThrough(c.place + " / " + WaitSweep::Name(c.action));
}

// The cases come from the table that the undisturbed test checks, so one list of places serves
// both.
INSTANTIATE_TEST_SUITE_P(Waits, BuilderSweepCase, testing::ValuesIn(SweepCases(kBuilderPlaces)), SweepCaseName);

} // namespace
