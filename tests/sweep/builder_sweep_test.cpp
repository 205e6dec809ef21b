// The re-entrancy sweep on the Page Builder: a page built from its window as
// the program opens it (File > New > Page Builder), acted on at each wait the
// build reaches.

#include "app/mission_file_commands.h"
#include "app/program_services.h"
#include "app/window_factory.h"
#include "core/data_store.h"
#include "platform/common_procs.h"
#include "reporter/running_missions.h"
#include "services/global_stores.h"
#include "shell/mru_list.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/wait_sweep.h"
#include "ui/builder/generator_form.h"
#include "ui/controls/engine_list.h"
#include "ui/controls/treelist.h"
#include "ui/shell/app_globals.h"
#include "ui/shell/browser_launcher.h"
#include "ui/shell/main_mdi_form.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <sstream>

namespace {

using Action = WaitSweep::Action;
using Kind = NestedWait::Kind;

// The waits of a build, in the order it first reaches them.
const SweepPlace kBuilderPlaces[] = {
#include "tests/sweep/builder_places.inc"
};

class NoBrowser : public BrowserLauncher {
public:
    qint32 ShellOpen(QWidget*, const QString&) override { return 33; }
};

class BuilderSweep : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        m_allowSurprises = true;
        GlobalModule::ResetGlobalState();
        ASSERT_TRUE(LoadEngineFixtures());
        for (CDataStore* store : {&GlobalModule::EngineKBPt(), &GlobalModule::EngineKBSg()}) {
            store->AddRecord(QStringLiteral("Generic Search Engine"));
            store->SetRecordValue(QStringLiteral("Meta Keywords Frequency"), QStringLiteral("3"));
        }
        AppGlobals::Instance().ClearForms();
        WindowFactory::Instance().Clear();
        RunningMissions::Reset();
        MruList::Instance().Clear();
        m_main = std::make_unique<MainMDIForm>();
        ProgramServices::Install(*m_main);
        MissionFileCommands::Install(*m_main);
        CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"),
                                  QStringLiteral("UseExternalBrowser"), QStringLiteral("1"));
        BrowserLauncher::SetInstance(std::make_shared<NoBrowser>());
        m_main->resize(1200, 900);
        m_main->show();
        QCoreApplication::processEvents();
        m_prompt = std::make_shared<WaitingPrompt>(Prompt::Backend());
        Prompt::SetBackend(m_prompt);
    }
    void TearDown() override
    {
        m_sweep.reset();
        m_main.reset();
        AppGlobals::Instance().ClearForms();
        WindowFactory::Instance().Clear();
        MruList::Instance().Clear();
        BrowserLauncher::SetInstance(nullptr);
        ScriptedDialogsTest::TearDown();
    }

    GeneratorForm* OpenNew()
    {
        if (QAction* item = m_main->findChild<QAction*>(QStringLiteral("mnuNewPopupMission2")))
            item->trigger();
        QCoreApplication::processEvents();
        for (QMdiSubWindow* sub : m_main->findChildren<QMdiSubWindow*>())
            if (auto* form = qobject_cast<GeneratorForm*>(sub->widget()))
                m_form = form;
        return m_form;
    }

    void PressPane(int pane)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : m_form.data();
        QTest::keyClick(target, static_cast<Qt::Key>(Qt::Key_0 + pane), Qt::AltModifier);
        QCoreApplication::processEvents();
    }
    void TypeInto(const QString& name, const QString& text, int pane)
    {
        PressPane(pane);
        QWidget* target = m_form->Control(name);
        ASSERT_NE(target, nullptr) << name.toStdString();
        if (auto* combo = qobject_cast<QComboBox*>(target))
            target = combo->lineEdit();
        QTest::mouseClick(target, Qt::LeftButton);
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(target, Qt::Key_Backspace);
        for (const QChar ch : text) {
            if (ch == QLatin1Char('\n'))
                QTest::keyClick(target, Qt::Key_Return);
            else
                QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
    void Click(const QString& name, int pane)
    {
        PressPane(pane);
        auto* button = qobject_cast<QAbstractButton*>(m_form->Control(name));
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        QCoreApplication::processEvents();
    }
    void ChooseEngine(const QString& engine)
    {
        PressPane(2);
        auto* list = qobject_cast<EngineList*>(m_form->Control(QStringLiteral("EngineList1")));
        ASSERT_NE(list, nullptr);
        TreeList* tree = list->Tree(0);
        const TreeListModel& rows = tree->Model();
        for (qint32 r = 0; r < rows.DisplayCount(); ++r) {
            if (tree->List(rows.ItemAtRow(r)) != engine)
                continue;
            const QPoint at(12, 2 + (r - tree->TopRow()) * tree->RowHeight() + tree->RowHeight() / 2);
            QTest::mouseClick(tree, Qt::LeftButton, {}, at);
            QCoreApplication::processEvents();
            return;
        }
        FAIL() << "no engine " << engine.toStdString();
    }

    QString Page() const { return PathIn(QStringLiteral("out/widgets.htm")); }

    // A page filled in as a person does, then Build Page (its save offer answered No).
    void FillInAndBuild()
    {
        ASSERT_NE(OpenNew(), nullptr);
        QDir().mkpath(PathIn(QStringLiteral("out")));
        TypeInto(QStringLiteral("cmbDomainName"), QStringLiteral("example.com"), 1);
        TypeInto(QStringLiteral("txtOutputDirectory"), PathIn(QStringLiteral("out")), 1);
        TypeInto(QStringLiteral("txtPage"), QStringLiteral("widgets"), 1);
        ChooseEngine(QStringLiteral("Generic Search Engine"));
        TypeInto(QStringLiteral("txtKeywords"), QStringLiteral("blue widgets\ncheap gadgets"), 3);
        Click(QStringLiteral("OptPrompt(3)"), 6);
        for (int group = 2; group <= 7; ++group)
            Click(QStringLiteral("OptPrompt%1(1)").arg(group), 6);
        Prompts().QueueCustom(2);
        Click(QStringLiteral("cmdStart"), 1);
    }

    void Do(Action action)
    {
        if (!m_form)
            return;
        switch (action) {
        case Action::PressStop:
            if (auto* stop = qobject_cast<QPushButton*>(m_form->Control(QStringLiteral("CmdStop"))))
                if (stop->isVisible() && stop->isEnabled())
                    QTest::mouseClick(stop, Qt::LeftButton);
            break;
        case Action::CloseWindow:
            if (m_form->SubWindow())
                m_form->SubWindow()->close();
            break;
        case Action::ChooseExit:
            if (QAction* exit = m_main->findChild<QAction*>(QStringLiteral("mnuFileExit")))
                exit->trigger();
            break;
        case Action::StartAgain:
            if (auto* start = qobject_cast<QPushButton*>(m_form->Control(QStringLiteral("cmdStart"))))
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
        m_sweep->SetEveryReach([this](const NestedWait::Place& place) {
            if (m_form && m_form->Building())
                ++m_buildingReaches;
            if (NestedWait::Depth() > 3)
                ADD_FAILURE() << "waits nested " << NestedWait::Depth() << " deep at " << place.name;
        });
    }

    void ExpectCameThrough(const std::string& what)
    {
        SCOPED_TRACE(what);
        // No frame stands empty: a window that is there shows itself.
        for (QMdiSubWindow* sub : m_main->findChildren<QMdiSubWindow*>()) {
            if (sub->isVisible() && sub->widget() != nullptr) {
                EXPECT_TRUE(sub->widget()->isVisible()) << "an empty frame is left";
            }
        }
        if (m_form && m_form->isVisible()) {
            EXPECT_FALSE(m_form->Building());
            EXPECT_TRUE(m_form->Control(QStringLiteral("cmdStart"))->isVisible()) << "Build Page is not back";
        }
        // The page is whole or absent.
        QFile page(Page());
        if (page.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = page.readAll();
            EXPECT_TRUE(bytes.trimmed().toUpper().endsWith("</HTML>")) << "a cut page: " << bytes.right(80).toStdString();
        }
        if (m_form && m_form->SubWindow()) {
            Prompts().QueueCustom(2);
            QPointer<GeneratorForm> form = m_form;
            m_form->SubWindow()->close();
            QCoreApplication::processEvents();
            EXPECT_TRUE(form.isNull() || !form->isVisible()) << "the window would not close";
        }
    }

    std::unique_ptr<MainMDIForm> m_main;
    QPointer<GeneratorForm> m_form;
    std::shared_ptr<WaitingPrompt> m_prompt;
    std::unique_ptr<WaitSweep> m_sweep;
    int m_buildingReaches = 0;
};

TEST_F(BuilderSweep, TheBuildReachesTheWaitsOfItsTable)
{
    InstallSweep();
    FillInAndBuild();
    EXPECT_TRUE(QFile::exists(Page()));
    ExpectTheWaitsOf(*m_sweep, kBuilderPlaces, "tests/sweep/builder_places.inc");
    ExpectCameThrough("undisturbed");
}

class BuilderSweepCase : public BuilderSweep, public testing::WithParamInterface<SweepCase> {};

TEST_P(BuilderSweepCase, TheProgramComesThroughWhatHappensAtTheWait)
{
    const SweepCase& c = GetParam();
    InstallSweep();
    m_sweep->ActAt(c.place, c.action, [this](Action action) { Do(action); });
    FillInAndBuild();
    EXPECT_TRUE(m_sweep->Acted()) << "the build never reached " << c.place;
    ExpectCameThrough(c.place + " / " + WaitSweep::Name(c.action));
}

INSTANTIATE_TEST_SUITE_P(Waits, BuilderSweepCase, testing::ValuesIn(SweepCases(kBuilderPlaces)), SweepCaseName);

} // namespace
