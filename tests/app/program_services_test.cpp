// The program wired around its main window, as main() wires it: the tests
// drive the real main window through its menu items.

#include "app/program_services.h"
#include "app/window_factory.h"
#include "reporter/running_missions.h"
#include "shell/mru_list.h"
#include "tests/support/temp_home.h"
#include "tests/ui/shell/main_window_fixture.h"
#include "ui/shell/app_globals.h"
#include "ui/shell/main_mdi_form.h"

#include <QAction>
#include <gtest/gtest.h>

namespace {

// Builds a real main window in a temporary home for each test, wires the program's services to it,
// then triggers or changes menu items and checks what comes out at the other end. The window
// factory, the running missions and the recent-files list are process-wide, so they are emptied on
// both sides of a test; otherwise one test's openers or files would show up in the next.
class ProgramServicesTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        // The home comes first, so that the window and the wiring already find it in place; the
        // shared lists are emptied before Install, which may add to them.
        TempHomeTest::SetUp();
        WindowFactory::Instance().Clear();
        RunningMissions::Reset();
        MruList::Instance().Clear();
        m_window = std::make_unique<MainMDIForm>();
        ProgramServices::Install(*m_window);
    }
    void TearDown() override
    {
        // The window goes while the home and the shared lists still exist, and whatever its end
        // leaves in those lists is cleared after it.
        m_window.reset();
        MruList::Instance().Clear();
        RunningMissions::Reset();
        WindowFactory::Instance().Clear();
        TempHomeTest::TearDown();
    }
    // Searches all descendants by object name; null when none matches, so check before use.
    QAction* Item(const QString& name) const { return m_window->findChild<QAction*>(name); }

    std::unique_ptr<MainMDIForm> m_window;
};

TEST_F(ProgramServicesTest, ANewMissionCommandReachesItsWindowWithTheMissionTypeCode)
{
    QList<QVariantList> opened;
    // The opener holds a reference to a local, so nothing may open NewMission once this test has
    // returned.
    WindowFactory::Instance().RegisterWindow(QStringLiteral("NewMission"),
                                             [&](const QVariantList& args) { opened << args; });
    QAction* reporter = Item(QStringLiteral("mnuNewPopupMission1"));
    ASSERT_NE(reporter, nullptr);
    reporter->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0), (QVariantList{1}));
    // An opener without arguments is still reached.
    int plain = 0;
    WindowFactory::Instance().RegisterWindow(QStringLiteral("NewMission"), [&] { ++plain; });
    reporter->trigger();
    EXPECT_EQ(plain, 1);
}

TEST_F(ProgramServicesTest, EveryWindowsRecentFileItemsFollowTheProgramsList)
{
    const QString settings = WriteFile(QStringLiteral("rankwright.ini"), "[Recent Files]\nFile1=/m/a.mis\n");
    m_window->LoadRecentFiles(settings);
    QAction* first = m_window->Item(QStringLiteral("mnuFileMRUList0"));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->text(), QStringLiteral("&1 /m/a.mis"));
    EXPECT_FALSE(m_window->Item(QStringLiteral("mnuFileMRUList1"))->isVisible());

    // A child window shows the same list and follows it.
    auto* child = new FakeChild(MissionItems());
    m_window->ShowChildForm(child);
    // The newest file goes to the front: b.mis takes item 0 and a.mis moves to item 1, whose label
    // counts from one, hence "&2".
    MruList::Instance().Add(QStringLiteral("/m/b.mis"));
    for (QAction* second : {m_window->Item(QStringLiteral("mnuFileMRUList1")),
                            child->findChild<QAction*>(QStringLiteral("mnuFileMRUList1"))}) {
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(second->isVisible());
        EXPECT_EQ(second->text(), QStringLiteral("&2 /m/a.mis"));
    }
    MruList::Instance().Clear();
    // The pointer fetched before the changes is still used here: items are hidden, not deleted,
    // when the list shrinks.
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(child->findChild<QAction*>(QStringLiteral("mnuFileMRUList0"))->isVisible());
}

TEST_F(ProgramServicesTest, AStartSeesAMissionWindowWhoseStartIsDisabledAsRunning)
{
    auto* child = new FakeChild(MissionItems());
    m_window->ShowChildForm(child);
    QAction* start = child->findChild<QAction*>(QStringLiteral("mnuMissionStart"));
    ASSERT_NE(start, nullptr);
    EXPECT_FALSE(RunningMissions::IsMissionRunning(false));
    // Nothing but the item's enabled state differs between the two checks, so the changed answer
    // must come from it.
    start->setEnabled(false);
    EXPECT_TRUE(RunningMissions::IsMissionRunning(false));
}

} // namespace
