/*
 * Checks that the windows registered by ShellWindows::Install can be opened by name and reach the
 * right place. The fixture empties the window factory, swaps the browser view for one that only
 * remembers its address, then installs the shell windows. The tests go through WindowFactory,
 * HelpService, NetscapeDDEModule, the main form or the ExpressMission host, and look at the
 * resulting MDI children or at recorded calls. Factory, hosts and openers are shared by the whole
 * process, so they are put back after use.
 */
#include "app/shell_windows.h"
#include "app/window_factory.h"
#include "reporter/express_mission.h"
#include "shell/help_service.h"
#include "shell/iweb_browser_host.h"
#include "tests/support/qstring_printer.h"
#include "tests/ui/shell/main_window_fixture.h"
#include "ui/shell/about_form.h"
#include "ui/shell/browser_launch.h"
#include "ui/shell/browser_view.h"
#include "ui/shell/new_mission_form.h"
#include "ui/shell/web_browser_form.h"

#include <QCheckBox>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QUrl>

namespace {

// Stands in for a real browser: Navigate stores the address and LocationURL gives it back, so a
// test can read where a window was sent without loading a page.
class NullView : public BrowserView {
public:
    // The widget is a Qt child of the given parent, which deletes it; the view keeps a plain
    // pointer and has no destructor of its own.
    explicit NullView(QWidget* parent) : BrowserView(parent), m_widget(new QWidget(parent)) {}
    QWidget* Widget() override { return m_widget; }
    void Navigate(const QString& url) override { m_location = url; }
    void Refresh() override {}
    void ScrollToTop() override {}
    void Stop() override {}
    void GoBack() override {}
    void GoForward() override {}
    void GoHome() override {}
    void Print() override {}
    QString LocationURL() const override { return m_location; }
    // Answers before returning, with false and empty values, so a caller is never left waiting for
    // markup.
    void RequestMarkup(MarkupReceiver done) override { done(false, {}, {}); }

private:
    QWidget* m_widget;
    QString m_location;
};

class ShellWindowsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        WindowFactory::Instance().Clear();
        // Must be in place before a test opens a browser window, since the view is made through
        // this factory.
        SetBrowserViewFactory([](QWidget* parent) { return std::make_unique<NullView>(parent); });
        ShellWindows::Install();
    }
    void TearDown() override
    {
        // Lambdas a test registered may hold references to its locals, which are gone by now.
        WindowFactory::Instance().Clear();
        SetWebBrowserHost(nullptr);
        HelpService::Instance().SetOpener({});
        SetBrowserViewFactory({});
        MainWindowTest::TearDown();
    }
    template <typename T>
    QList<T*> Children()
    {
        // A snapshot in creation order, Qt's default for subWindowList; fetch it again after
        // opening or closing a window. Subwindows holding another type, or no widget, are skipped
        // because qobject_cast gives null.
        QList<T*> found;
        for (QMdiSubWindow* sub : Form().MdiArea()->subWindowList()) {
            if (auto* child = qobject_cast<T*>(sub->widget()))
                found.append(child);
        }
        return found;
    }
};

TEST_F(ShellWindowsTest, TheChooserOpensInEachModeThroughTheWindowFactory)
{
    struct Case {
        QString name;
        NewMissionChoices::Mode mode;
    } cases[] = {
        {QStringLiteral("frmNewMission"), NewMissionChoices::Mode::NewMission},
        {QStringLiteral("frmNewMission.Open"), NewMissionChoices::Mode::OpenMission},
        {QStringLiteral("frmNewMission.TagTool"), NewMissionChoices::Mode::TagTool},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WindowFactory::Instance().OpenWindow(c.name));
        const QList<NewMissionForm*> choosers = Children<NewMissionForm>();
        ASSERT_EQ(choosers.size(), 1);
        EXPECT_EQ(choosers.at(0)->Mode(), c.mode);
        EXPECT_EQ(Form().ActiveChild(), choosers.at(0));
        // The next pass again expects exactly one chooser, so this one has to leave the MDI area
        // first.
        choosers.at(0)->SubWindow()->close();
        QCoreApplication::processEvents();
    }
    // These names are only checked for registration; nothing is opened.
    EXPECT_TRUE(WindowFactory::Instance().HasWindow(QStringLiteral("ShowStartPage")));
    // The engine selection for several missions is the main window's command too.
    EXPECT_TRUE(WindowFactory::Instance().HasWindow(QStringLiteral("frmSelectEngines")));
    // So are the keyword-research service and its credentials.
    EXPECT_TRUE(WindowFactory::Instance().HasWindow(QStringLiteral("LaunchWordTracker")));
    EXPECT_TRUE(WindowFactory::Instance().HasWindow(QStringLiteral("EditWordTracker")));
}

TEST_F(ShellWindowsTest, TheMainWindowsAboutCommandShowsTheAboutBoxOverIt)
{
    // Only the open-by-name service is filled in; it leads the main window's About command back to
    // ShellWindows.
    Form().SetServices([] {
        MainWindowServices services;
        services.openNamedWindow = &ShellWindows::OpenNamed;
        return services;
    }());
    Form().ShowAboutForm(true, true, false, false);
    ASSERT_NE(AboutForm::Current(), nullptr);
    // isVisible is also false when a parent is hidden, so the OK button check below shows that the
    // box itself is on screen.
    EXPECT_FALSE(AboutForm::Current()->ChkTitle()->isVisible());
    EXPECT_TRUE(AboutForm::Current()->OKButton()->isVisible());
    Form().ShowAboutForm(false, false, false, false);
    // Waits up to a second with events running, as the box need not be gone when the call returns.
    EXPECT_TRUE(QTest::qWaitFor([] { return AboutForm::Current() == nullptr; }, 1000));
    EXPECT_FALSE(ShellWindows::OpenNamed(QStringLiteral("frmNobodyRegistered"), {}));
}

TEST_F(ShellWindowsTest, HelpAndPagesOpenInOneReusedBuiltInBrowserWindow)
{
    ASSERT_TRUE(HelpService::Instance().Show(QStringLiteral("serpco40.hlp"), HelpService::ShowTopic, 199));
    QList<WebBrowserForm*> browsers = Children<WebBrowserForm>();
    ASSERT_EQ(browsers.size(), 1);
    // Only the end is compared: topic 199 becomes topic-199.htm, whatever folder the help pages
    // are in.
    EXPECT_TRUE(browsers.at(0)->Browser()->LocationURL().endsWith(QStringLiteral("/help/topic-199.htm")));

    // A general window (instance 0) takes the next page too.
    ASSERT_TRUE(NetscapeDDEModule::OpenURL(QStringLiteral("file:///srv/next.htm")));
    browsers = Children<WebBrowserForm>();
    ASSERT_EQ(browsers.size(), 1);
    EXPECT_EQ(browsers.at(0)->Browser()->LocationURL(), QStringLiteral("file:///srv/next.htm"));
}

} // namespace

namespace {

// Quick Start is opened by name, and what it hands over when done reaches the
// program's own commands: the new mission opened with the run flag, or the
// full mission window.
TEST_F(ShellWindowsTest, QuickStartHandsItsMissionToTheProgramsOpenFile)
{
    EXPECT_TRUE(WindowFactory::Instance().HasWindow(QStringLiteral("frmExpressMission")));
    QList<QVariantList> openFileCalls;
    int newMissions = 0;
    // Registered after Install, so these recorders receive the calls instead of the program's own
    // commands.
    WindowFactory::Instance().RegisterWindow(QStringLiteral("OpenFile"),
                                             [&openFileCalls](const QVariantList& args) { openFileCalls.append(args); });
    WindowFactory::Instance().RegisterWindow(QStringLiteral("CreateNewMission"), [&newMissions] { ++newMissions; });
    ASSERT_NE(ExpressMission::Host(), nullptr);
    ExpressMission::Host()->OpenFile(QStringLiteral("/missions/shoes_example.mis"), true, false);
    ExpressMission::Host()->CreateNewMission();
    ASSERT_EQ(openFileCalls.size(), 1);
    // The path and both flags must arrive as three separate values in the order they were passed.
    EXPECT_EQ(openFileCalls[0], (QVariantList{QStringLiteral("/missions/shoes_example.mis"), true, false}));
    EXPECT_EQ(newMissions, 1);
    // TearDown does not reset this host, so the test does it here.
    ExpressMission::SetHost(nullptr);
}

} // namespace
