// The program driven by keys alone, as a person without a mouse meets it:
// File > New Mission, the chooser, Quick Start with its help, the run and the
// reports it writes, which look as the demo's do in a browser.

#include "tests/app/person_road_test.h"

#include "missions/report_file_names.h"
#include "reporter/mission_form_model.h"
#include "app/start_page.h"

#include "ui/controls/treelist.h"
#include "platform/nested_wait.h"
#include "ui/shell/about_form.h"
#include "ui/shell/help_window.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTextBrowser>

namespace {

using namespace person_road;

// The report pages rendered by headless Chromium into pictures under the
// build folder; false when a page could not be rendered.
bool RenderInChromium(const QString& page, const QString& picture)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        return false;
    QProcess browser;
    browser.setProcessChannelMode(QProcess::MergedChannels);
    browser.start(chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                             QStringLiteral("--hide-scrollbars"), QStringLiteral("--window-size=1100,900"),
                             QStringLiteral("--screenshot=") + picture, QUrl::fromLocalFile(page).toString()});
    return browser.waitForFinished(60000) && browser.exitCode() == 0 && QFileInfo(picture).size() > 0;
}

// Tab until the focus is on the control; false when it never comes there.
bool TabTo(QWidget* control)
{
    for (int i = 0; i < 20 && QApplication::focusWidget() != control; ++i)
        QTest::keyClick(KeyTarget(control), Qt::Key_Tab);
    return QApplication::focusWidget() == control;
}

TEST_F(PersonRoadTest, QuickStartAndTheChooserFromTheKeyboardAloneToAFinishedRunWithStyledReports)
{
    ASSERT_TRUE(MakeActive(m_window.get()));
    // File > New Mission (Ctrl+N): the chooser, its icons taking the keys.
    QTest::keyClick(KeyTarget(m_window.get()), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(WaitUntil([&] { return qobject_cast<NewMissionForm*>(ActiveChild()) != nullptr; }))
        << "Ctrl+N did not open the chooser";
    auto* chooser = qobject_cast<NewMissionForm*>(ActiveChild());
    ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == chooser->IconView1(); }))
        << "the chooser's icons do not have the focus";
    // The arrows move the current icon and the description follows it.
    EXPECT_EQ(chooser->IconView1()->CurrentIcon(), 1);
    QTest::keyClick(KeyTarget(chooser), Qt::Key_Right);
    EXPECT_EQ(chooser->IconView1()->CurrentIcon(), 2);
    EXPECT_TRUE(chooser->lblButtonHelp()->text().contains(QStringLiteral("Wordtracker Keywords")));
    QTest::keyClick(KeyTarget(chooser), Qt::Key_Down);
    QTest::keyClick(KeyTarget(chooser), Qt::Key_Home);
    EXPECT_EQ(chooser->IconView1()->CurrentIcon(), 1);

    QString helpPage;
    bool helpInFront = false;
    WhenOpen<ExpressMissionForm>([&](ExpressMissionForm* wizard) {
        // The choice page: Enter takes Quick Start. The wizard is the active
        // window, as it is for a person, so its Alt keys reach its buttons.
        ASSERT_TRUE(MakeActive(wizard));
        ASSERT_EQ(wizard->CurrentPage(), 0);
        ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == wizard->optSelectExpress; }));
        QTest::keyClick(KeyTarget(wizard), Qt::Key_Return);
        // Step 1: typing lands in the domain; Tab fills the title; Enter goes on.
        ASSERT_EQ(wizard->CurrentPage(), 1);
        EXPECT_EQ(QApplication::focusWidget(), wizard->txtDomainName);
        QTest::keyClicks(KeyTarget(wizard), QStringLiteral("widgetworks.test"));
        QTest::keyClick(KeyTarget(wizard), Qt::Key_Tab);
        EXPECT_EQ(wizard->txtTitle->text(), QStringLiteral("Search Positions for widgetworks.test"));
        QTest::keyClick(KeyTarget(wizard), Qt::Key_Return);
        // Step 2: the keyword box, where Enter starts a line.
        ASSERT_EQ(wizard->CurrentPage(), 2);
        EXPECT_EQ(QApplication::focusWidget(), wizard->txtKeyword);
        QTest::keyClicks(KeyTarget(wizard), QStringLiteral("blue widgets"));
        QTest::keyClick(KeyTarget(wizard), Qt::Key_Return);
        QTest::keyClicks(KeyTarget(wizard), QStringLiteral("widget repair"));
        // Tab moves on (the box hands the focus on), Space presses Next.
        ASSERT_TRUE(TabTo(wizard->cmdNext));
        QTest::keyClick(KeyTarget(wizard), Qt::Key_Space);
        // Step 3: the engine list; Space clears and ticks the engine.
        ASSERT_EQ(wizard->CurrentPage(), 3);
        EXPECT_EQ(QApplication::focusWidget(), wizard->lstEngine);
        QTest::keyClick(KeyTarget(wizard), Qt::Key_Space);
        EXPECT_FALSE(wizard->lstEngine->Selected(0));
        QTest::keyClick(KeyTarget(wizard), Qt::Key_Space);
        EXPECT_TRUE(wizard->lstEngine->Selected(0));
        // Its help opens in front of the wizard, on the page that says how
        // to change the list, and takes the keys.
        ASSERT_TRUE(TabTo(wizard->cmdHelp));
        QTest::keyClick(KeyTarget(wizard), Qt::Key_Space);
        auto* help = wizard->findChild<HelpWindow*>(QStringLiteral("HelpWindow"));
        ASSERT_NE(help, nullptr) << "Help did not open over the wizard";
        EXPECT_TRUE(help->isVisible());
        helpPage = help->Page();
        helpInFront = help->isWindow() && help->parentWidget() == wizard && !help->isModal();
        EXPECT_TRUE(help->Browser()->toPlainText().contains(QStringLiteral("Changing which engines this list offers")));
        // It stays on the wizard's screen.
        EXPECT_TRUE(wizard->screen()->availableGeometry().contains(help->frameGeometry()))
            << "the help runs off the screen";
        help->close();
        ASSERT_TRUE(MakeActive(wizard));
        // F1 shows the same page's help, as the Help button does.
        QTest::keyClick(KeyTarget(wizard), Qt::Key_F1);
        help = wizard->findChild<HelpWindow*>(QStringLiteral("HelpWindow"));
        ASSERT_NE(help, nullptr) << "F1 did not open the help over the wizard";
        EXPECT_TRUE(help->isVisible());
        EXPECT_TRUE(help->Page().endsWith(QStringLiteral("/topic-1003.htm"))) << help->Page().toStdString();
        help->close();
        ASSERT_TRUE(MakeActive(wizard));
        // Enter presses Next, also where the focus is on Help.
        QTest::keyClick(KeyTarget(wizard), Qt::Key_Return);
        // Step 4: Enter presses Finish; yes, view the results at the end.
        ASSERT_EQ(wizard->CurrentPage(), 4);
        EXPECT_EQ(QApplication::focusWidget(), wizard->chkRunMissionNow);
        EXPECT_EQ(wizard->cmdNext->text(), QStringLiteral("&Finish"));
        EXPECT_EQ(wizard->txtSummaryKeywords->cursorPosition(), 0);
        Prompts().QueueCustom(1, 0);
        QTest::keyClick(KeyTarget(wizard), Qt::Key_Return);
    });
    // Enter on the Reporter icon.
    QTest::keyClick(KeyTarget(chooser), Qt::Key_Return);
    EXPECT_TRUE(helpPage.endsWith(QStringLiteral("/topic-1003.htm"))) << helpPage.toStdString();
    EXPECT_TRUE(helpInFront);

    ASSERT_TRUE(WaitUntil([&] { return qobject_cast<MissionForm*>(ActiveChild()) != nullptr; }))
        << "the new mission's window is not in front";
    auto* running = qobject_cast<MissionForm*>(ActiveChild());
    ASSERT_TRUE(RunUntilIdle(*running));
    // The mission's own menu report.
    const QString menu = BrowserShowing(MissionModule::CreateMenuFileName(running->Model().Record().MissionID));
    ASSERT_FALSE(menu.isEmpty()) << "the results were not shown";

    // The report folder holds the style sheet its pages link; the theme shown
    // on the Customize tab is the one the pages were written with.
    const QDir reports = QFileInfo(QUrl(menu).toLocalFile()).dir();
    const QByteArray sheet = Read(reports.filePath(QStringLiteral("report.css")));
    EXPECT_FALSE(sheet.isEmpty()) << "no report.css in " << reports.path().toStdString();
    EXPECT_TRUE(Read(reports.filePath(QStringLiteral("menu.htm"))).contains("report.css"));
    EXPECT_EQ(Read(AppIdentity::Instance().SettingsFile()).contains("TemplateTheme=\n"), false);

    // Rendered by a browser of its own: the menu, the Summary and the Engine
    // Summary, as pictures under the build folder.
    const QString folder = QStringLiteral(RANKWRIGHT_BINARY_DIR "/artifacts/quick_start_reports");
    QDir().mkpath(folder);
    QStringList rendered;
    for (const QString& page : reports.entryList({QStringLiteral("*.htm")}, QDir::Files)) {
        const QString picture = QDir(folder).filePath(QFileInfo(page).completeBaseName() + QStringLiteral(".png"));
        if (RenderInChromium(reports.filePath(page), picture))
            rendered << page;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty())
        GTEST_SKIP() << "chromium is not installed (scripts/setup installs it)";
    EXPECT_TRUE(rendered.contains(QStringLiteral("menu.htm"))) << rendered.join(u' ').toStdString();
    EXPECT_GE(rendered.size(), 3) << rendered.join(u' ').toStdString();
}

} // namespace

namespace {

using namespace person_road;

// A mission named on the command line opens before the start page shows; the
// start page then opens behind it, so the mission stays in front with its
// Start button ready (scripts/demo --gui).
TEST_F(PersonRoadTest, AMissionNamedOnTheCommandLineStaysInFrontOfTheStartPage)
{
    QByteArray mission = Read(SourceFile(QStringLiteral("data/demo/demo-short.mis")));
    mission += "OutputPath=s:" + QDir(Home()).filePath(QStringLiteral("Results/Named")).toUtf8() + '\n';
    const QString named = QDir(Home()).filePath(QStringLiteral("named.mis"));
    ASSERT_TRUE(Write(named, mission));
    Main().OpenFile(named, false, false);
    ASSERT_TRUE(WaitUntil([&] { return qobject_cast<MissionForm*>(ActiveChild()) != nullptr; }));
    auto* form = qobject_cast<MissionForm*>(ActiveChild());

    StartPage::ShowStartPage();
    ASSERT_FALSE(BrowserShowing(QStringLiteral("startpage.htm")).isEmpty()) << "the start page did not open";
    EXPECT_EQ(ActiveChild(), form) << "the start page came in front of the named mission";
    EXPECT_TRUE(form->Control(QStringLiteral("StartButton"))->isEnabled());
    EXPECT_TRUE(form->findChild<QAction*>(QStringLiteral("mnuMissionStart"))->isEnabled());
}

} // namespace

namespace {

using namespace person_road;

// A start as it ships: the start page on, a mission named on the command line.
class StartPageAtStartUpTest : public PersonRoadTest {
protected:
    QString StartCommandLine() override
    {
        QByteArray mission = Read(SourceFile(QStringLiteral("data/demo/demo-short.mis")));
        mission += "OutputPath=s:" + QDir(Home()).filePath(QStringLiteral("Results/Named")).toUtf8() + '\n';
        const QString named = QDir(Home()).filePath(QStringLiteral("named.mis"));
        if (!Write(named, mission))
            return {};
        SettingsFile::Settings::ShowStartPage.Write(QStringLiteral("TRUE"));
        return named;
    }
};

// The start page waits for the main window's first picture, then opens behind
// the mission named on the command line, which keeps the front and its Start
// button.
TEST_F(StartPageAtStartUpTest, TheStartPageOpensAfterTheFirstPaintBehindTheNamedMission)
{
    auto* form = qobject_cast<MissionForm*>(ActiveChild());
    ASSERT_NE(form, nullptr) << "the named mission did not open";
    ASSERT_FALSE(BrowserShowing(QStringLiteral("startpage.htm")).isEmpty()) << "the start page did not open";
    EXPECT_EQ(ActiveChild(), form) << "the start page came in front of the named mission";
    EXPECT_TRUE(form->Control(QStringLiteral("StartButton"))->isEnabled());
    EXPECT_TRUE(form->findChild<QAction*>(QStringLiteral("mnuMissionStart"))->isEnabled());
}

} // namespace

namespace {

using namespace person_road;

// A start as it ships (the title box on) on a window system that exposes the
// main window only after the load has gone on: the window cannot paint until
// the start-up waits somewhere beyond its first pass of the event loop.
class LateExposeStartUpTest : public PersonRoadTest, public NestedWait::Observer, public QObject {
protected:
    QString StartCommandLine() override
    {
        SettingsFile::Settings::ShowAbout.Write(QStringLiteral("TRUE"));
        m_window->setUpdatesEnabled(false);
        NestedWait::SetObserver(this);
        QApplication::instance()->installEventFilter(this);
        return {};
    }

    void TearDown() override
    {
        NestedWait::SetObserver(nullptr);
        QApplication::instance()->removeEventFilter(this);
        PersonRoadTest::TearDown();
    }

    void Reached(const NestedWait::Place& place) override
    {
        m_waits << QString::fromLatin1(place.name);
        // Past the load's first pass the window system has shown the window.
        if (m_waits.size() > 1 && !m_window->updatesEnabled())
            m_window->setUpdatesEnabled(true);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched == m_window.get() && !m_order.contains(QStringLiteral("paint")))
            m_order << QStringLiteral("paint");
        else if (event->type() == QEvent::Show && qobject_cast<AboutForm*>(watched) != nullptr)
            m_order << QStringLiteral("title box");
        return false;
    }

    QStringList m_waits;
    QStringList m_order;
};

// The main window's first picture comes before the title box: what the
// start-up does after showing the window waits for that picture.
TEST_F(LateExposeStartUpTest, TheTitleBoxComesAfterTheMainWindowsFirstPicture)
{
    ASSERT_TRUE(m_order.contains(QStringLiteral("title box"))) << m_waits.join(u' ').toStdString();
    EXPECT_EQ(m_order.mid(0, 2), (QStringList{QStringLiteral("paint"), QStringLiteral("title box")}))
        << m_waits.join(u' ').toStdString();
    ASSERT_NE(AboutForm::Current(), nullptr);
    EXPECT_TRUE(AboutForm::Current()->isVisible());
}

} // namespace
