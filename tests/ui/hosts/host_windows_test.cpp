/*
 * Runs the main window with fake tool controls registered in ComponentRegistry and checks how the
 * tag, link and finder windows pass state, commands, files and help between a control and the
 * shell. A test calls Open, has the main window open a tool by its code, and then emits a fake
 * control's signal to play the component, or triggers a menu item to play the user. Results are
 * read from the journal that the fakes write, from the recorded help calls and addresses, and from
 * the recorded prompts. The registry, the run flags and the settings are shared by the whole
 * process, so they are reset around each test. Opening and closing may finish only in the event
 * loop, so events are processed before windows are counted.
 */
#include "tests/ui/hosts/fake_host_components.h"
#include "tests/ui/shell/program_window_test.h"

#include "app/command_line.h"
#include "app/unattended_runs.h"
#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "core/status_line.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/ini_file.h"
#include "reports/report_resources.h"
#include "shell/settings_file.h"
#include "tests/support/widget_artefact.h"
#include "ui/controls/status_bar.h"
#include "ui/hosts/anchorsentry_form.h"
#include "ui/hosts/tagalchemist_form.h"
#include "ui/hosts/tg_duplicate_finder_form.h"
#include "ui/shell/list_menu_bar.h"
#include <QToolButton>
#include "ui/shell/cool_bar.h"
#include "ui/shell/ictl_events.h"
#include "ui/twips.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTest>

namespace host_windows_test {

// A help or address request as the main window handed it on.
struct HelpCall {
    QString file;
    qint32 command;
    qint32 context;
    // Lets a test compare the whole list of calls at once, so a missing, extra or misplaced call
    // fails too.
    bool operator==(const HelpCall&) const = default;
};

// The base fixture supplies the main window, the prompts and the home folder; this one adds the
// fake controls and records what they and the shell do.
class HostWindowsTest : public ProgramWindowTest {
protected:
    // The registry is emptied here as well as in TearDown, so that Open(false) really means that
    // no component is installed, whatever ran before.
    void SetUp() override
    {
        ProgramWindowTest::SetUp();
        ComponentRegistry::Clear();
        GlobalModule::SetToolbarVisible(true);
        // Windows open in the normal state.
        SettingsFile::Application::NormalizeForms.Write(QStringLiteral("1"));
    }
    void TearDown() override
    {
        // The pointer is null when no main window was opened or when a test has already destroyed
        // it, as the unattended test does. Child windows are closed while the main window still
        // exists.
        if (m_main)
            m_main->MdiArea()->closeAllSubWindows();
        // Lets closes that were put off to the event loop finish before the registry and the main
        // window go.
        QCoreApplication::processEvents();
        ComponentRegistry::Clear();
        // Left on, this flag would silence the prompts that later tests count.
        GlobalModule::SetUnattendedRun(false);
        GlobalModule::SetToolbarVisible(false);
        ProgramWindowTest::TearDown();
    }

    // The main window with the components registered (or not) first.
    void Open(bool withComponents = true)
    {
        // Registration comes before the main window is made, so that anything the window looks up
        // while it is built already finds the fakes.
        if (withComponents)
            RegisterComponents();
        OpenMainWindow();
        m_main->InitToolbar(true);
        // Replaces the service of the window just made, so it has to follow OpenMainWindow. Help
        // requests are then only recorded and no viewer is started.
        m_main->Services().showHelp = [this](const QString& file, qint32 command, qint32 context) {
            m_help.append({file, command, context});
        };
        // Records the address without starting a browser. The true result is what the caller gets
        // back as the page having been shown.
        m_main->Services().openURL = [this](const QString& url, bool, bool) {
            m_urls << url;
            return true;
        };
    }
    void RegisterComponents()
    {
        // One application object serves all three registrations, so the host and settings it holds
        // are the same whichever tool is used.
        m_app = std::make_shared<FakeComponentApplication>(m_journal);
        // The function runs each time a control is wanted, including for a mere check of the
        // installation, so m_tags can hold more entries than there are windows.
        ComponentRegistry::Register(QString::fromLatin1(ComponentRegistry::TagControlClass),
                                    {[this] {
                                         auto* control = new FakeTagControl(m_journal);
                                         m_tags << control;
                                         return control;
                                     },
                                     m_app});
        ComponentRegistry::Register(QString::fromLatin1(ComponentRegistry::DuplicateFinderControlClass),
                                    {[this] {
                                         auto* control = new FakeFinderControl(m_journal);
                                         // The number is taken before the control is appended, so
                                         // the first finder gets 0 and the second 1. The rescan
                                         // test tells them apart in the journal by this, as TGD0
                                         // and TGD1.
                                         control->m_id = static_cast<int>(m_finders.size());
                                         m_finders << control;
                                         return control;
                                     },
                                     m_app});
        ComponentRegistry::Register(QString::fromLatin1(ComponentRegistry::LinkControlClass),
                                    {[this] {
                                         auto* control = new FakeLinkControl(m_journal);
                                         // The flag is copied when the control is made, so a test
                                         // has to set m_linkRunsFinish before the link window
                                         // opens; a later change does not reach an existing
                                         // control.
                                         control->m_finishesRuns = m_linkRunsFinish;
                                         m_links << control;
                                         return control;
                                     },
                                     m_app});
    }

    // The control that the tool checks made only to test the installation
    // are gone; the window's control is the last made.
    FakeTagControl* LastTag() const { return m_tags.isEmpty() ? nullptr : m_tags.last().data(); }
    // Null if no link control was made, and also if the last one has been deleted, because the
    // list holds guarded pointers.
    FakeLinkControl* LastLink() const { return m_links.isEmpty() ? nullptr : m_links.last().data(); }

    // Opens a tool through the main window and returns the last window of that type. The code and
    // the type have to agree: 9 is the link window, 11 the tag window, 12 and 13 the finder. Null
    // means that no window of that type is open.
    template <class Form>
    Form* NewFromMain(qint32 code)
    {
        m_main->NewMission(code);
        QCoreApplication::processEvents();
        const QList<Form*> found = WindowsOf<Form>();
        return found.isEmpty() ? nullptr : found.last();
    }

    // Keys go to the widget with the focus, as a person's would.
    void PressKey(QWidget* window, Qt::Key key)
    {
        // Activation and focus come first and the focus widget is read only after the events have
        // run, because the window may hand the focus on to its control.
        window->activateWindow();
        window->setFocus();
        QCoreApplication::processEvents();
        QWidget* focus = QApplication::focusWidget();
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key);
        QCoreApplication::processEvents();
    }

    // A missing item counts as disabled, so a false answer alone does not prove that the item
    // exists.
    static bool Enabled(ChildWindow* window, const char* item)
    {
        QAction* action = window->Item(QString::fromLatin1(item));
        return action != nullptr && action->isEnabled();
    }
    // The tool bar belongs to the main window and is shared by the child windows, so the window in
    // question should be the active one when this is asked.
    bool ButtonOn(qint32 button) const { return m_main->Toolbar()->ButtonEnabled(button); }

    // All the fakes write here, one text for each call, such as "TG:NewMission". Because they
    // share one list, tests can check the order of calls across windows.
    FakeComponentJournal m_journal;
    // Null until RegisterComponents has run, and so for the whole of a test that opens without
    // components.
    std::shared_ptr<FakeComponentApplication> m_app;
    // Guarded pointers: an entry becomes null when its control is deleted but keeps its place, so
    // positions still follow the order of creation.
    QList<QPointer<FakeTagControl>> m_tags;
    QList<QPointer<FakeFinderControl>> m_finders;
    QList<QPointer<FakeLinkControl>> m_links;
    QList<HelpCall> m_help;
    QStringList m_urls;
    bool m_linkRunsFinish = false;
};

// Builds the path under the program data folder, so the tests compare complete paths and not just
// file names.
QString HelpFileOf(const char* name)
{
    return CommonProcs::JoinPath(AppIdentity::Instance().ProgramDataFolder(), QString::fromLatin1(name));
}

TEST_F(HostWindowsTest, WithoutAComponentNoHostWindowOpensAndTheChecksAnswerFalse)
{
    Open(false);
    // The codes of the link window, the tag window and the two uses of the finder.
    for (qint32 code : {9, 11, 12, 13})
        m_main->NewMission(code);
    QCoreApplication::processEvents();
    EXPECT_TRUE(WindowsOf<ChildWindow>().isEmpty());
    EXPECT_FALSE(GlobalModule::IsTagComponentAvailable());
    EXPECT_FALSE(GlobalModule::IsLinkComponentAvailable());
}

TEST_F(HostWindowsTest, TheTagWindowFollowsItsControlsStateOnMenusAndToolBar)
{
    Open();
    frmTagalchemist* window = NewFromMain<frmTagalchemist>(11);
    ASSERT_NE(window, nullptr);
    FakeTagControl* tg = LastTag();
    // Controls made only for the installation check must not be given a mission, so exactly one
    // call is expected however many controls exist.
    EXPECT_EQ(m_journal.Count(QStringLiteral("TG:NewMission")), 1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tag Alchemist Mission"));
    // The checks connected the component to the main window once.
    EXPECT_EQ(m_app->m_host, m_main.get());
    // The window's menus: the mission items, no engine chooser, the Mission menu before Tools.
    EXPECT_NE(window->Item(QStringLiteral("mnuFileDelete")), nullptr);
    EXPECT_EQ(window->Item(QStringLiteral("mnuSelectEngines")), nullptr);
    EXPECT_EQ(window->Item(QStringLiteral("mnuFileClose"))->text(), QStringLiteral("&Close Mission"));
    QStringList titles;
    for (QMenu* menu : window->Menus())
        titles << menu->objectName();
    EXPECT_EQ(titles, (QStringList{"mnuFile", "mnuEdit", "mnuMission", "mnuTools", "WindowMenu", "HelpMenu"}));

    // One row of the state table: what the control reports, and which of Start, Stop and Save are
    // enabled afterwards.
    struct Step {
        const char* what;
        std::function<void()> raise;
        bool start, stop, save;
    };
    // The rows run in order on one window and build on each other. Save is on after loading, goes
    // off when the run starts, comes on when the control reports a change during the run, stays on
    // when the run ends, and goes off once the control reports itself unmodified. Moving a row
    // changes what the later ones should expect.
    const Step steps[] = {
        {"loaded", [] {}, true, false, true},
        {"running", [tg] { emit tg->SetState(true); }, false, true, false},
        {"modified while running", [tg] { emit tg->SetModified(true); }, false, true, true},
        {"idle", [tg] { emit tg->SetState(false); }, true, false, true},
        {"saved", [tg] { emit tg->SetModified(false); }, true, false, false},
    };
    for (const Step& step : steps) {
        step.raise();
        EXPECT_EQ(Enabled(window, "mnuMissionStart"), step.start) << step.what;
        EXPECT_EQ(Enabled(window, "mnuMissionStop"), step.stop) << step.what;
        EXPECT_EQ(Enabled(window, "mnuFileSave"), step.save) << step.what;
        // New has no column of its own: it is expected to follow Start, so it is off while a
        // mission runs.
        EXPECT_EQ(Enabled(window, "mnuFileNew"), step.start) << step.what;
        // Tool-bar buttons 3 Save, 4 Start, 5 Pause (no such item), 6 Stop.
        EXPECT_EQ(ButtonOn(3), step.save) << step.what;
        EXPECT_EQ(ButtonOn(4), step.start) << step.what;
        EXPECT_FALSE(ButtonOn(5)) << step.what;
        EXPECT_EQ(ButtonOn(6), step.stop) << step.what;
    }
    EXPECT_EQ(m_main->Toolbar()->ButtonCaption(7), QStringLiteral("Results"));

    // The caption, the recent files and the commands that go to the control.
    emit tg->SetCaption(QStringLiteral("site.tgf - Tag Alchemist"));
    EXPECT_EQ(window->SubWindow()->windowTitle(), QStringLiteral("site.tgf - Tag Alchemist"));
    emit tg->AddFileToMRU(QStringLiteral("/work/site.tgf"));
    EXPECT_EQ(MruList::Instance().Item(0), QStringLiteral("/work/site.tgf"));
    window->Item(QStringLiteral("mnuMissionViewResults"))->trigger();
    window->Item(QStringLiteral("mnuFileSaveAs"))->trigger();
    EXPECT_EQ(m_journal.Count(QStringLiteral("TG:ViewResults")), 1);
    EXPECT_EQ(m_journal.Count(QStringLiteral("TG:SaveMissionAs")), 1);
    SaveWidgetArtefact(*m_main, QStringLiteral("hosts"), QStringLiteral("frmTagalchemist"));
}

TEST_F(HostWindowsTest, HelpKeysAndEscGoToTheWindowsOwnHelpFileBeforeTheControl)
{
    Open();
    frmTagalchemist* tag = NewFromMain<frmTagalchemist>(11);
    ASSERT_NE(tag, nullptr);
    PressKey(tag, Qt::Key_F1);
    emit LastTag()->ShowHelpID(52);
    emit LastTag()->ShowHelpContents();
    const QString tagHelp = HelpFileOf("tagalchemist4.hlp");
    // The three calls in order: F1 gives the window's own topic 14, then the control asks for
    // topic 52, then for the contents. A topic goes out as command 1 with its number, the contents
    // as command 3 with 0.
    EXPECT_EQ(m_help, (QList<HelpCall>{{tagHelp, 1, 14}, {tagHelp, 1, 52}, {tagHelp, 3, 0}}));
    // The main window's own help file is back after the contents.
    EXPECT_NE(m_main->HelpFile(), tagHelp);

    // Esc closes through the close query: refused by the control, then agreed.
    LastTag()->m_refuseClose = true;
    PressKey(tag, Qt::Key_Escape);
    EXPECT_EQ(WindowsOf<frmTagalchemist>().size(), 1);
    LastTag()->m_refuseClose = false;
    PressKey(tag, Qt::Key_Escape);
    EXPECT_TRUE(WindowsOf<frmTagalchemist>().isEmpty());
    // One query for the refused Esc and one for the agreed one; a close that skipped the control
    // would leave the count short.
    EXPECT_EQ(m_journal.Count(QStringLiteral("TG:QueryClose")), 2);

    // The list is compared as a whole below, so the tag window's calls have to go first.
    m_help.clear();
    frmAnchorsentry* link = NewFromMain<frmAnchorsentry>(9);
    ASSERT_NE(link, nullptr);
    PressKey(link, Qt::Key_F1);
    EXPECT_EQ(m_help, (QList<HelpCall>{{HelpFileOf("anchorsentry4.hlp"), 1, 1}}));
    PressKey(link, Qt::Key_Escape);
    EXPECT_TRUE(WindowsOf<frmAnchorsentry>().isEmpty());
}

TEST_F(HostWindowsTest, ExitInAHostWindowRunsTheMainWindowsExitEvenWhenTheControlKeepsItOpen)
{
    Open();
    frmTagalchemist* tag = NewFromMain<frmTagalchemist>(11);
    ASSERT_NE(tag, nullptr);
    LastTag()->m_refuseClose = true;
    tag->Item(QStringLiteral("mnuFileExit"))->trigger();
    QCoreApplication::processEvents();
    // Asked by the window's own close, then again by the main window's Exit.
    EXPECT_EQ(m_journal.Count(QStringLiteral("TG:QueryClose")), 2);
    EXPECT_EQ(WindowsOf<frmTagalchemist>().size(), 1);
    // The child that refused to close also stops the exit, so the main window is still there.
    EXPECT_TRUE(m_main->isVisible());
}

TEST_F(HostWindowsTest, OnlyOneMissionRunsAtATimeAcrossTheHostWindows)
{
    Open();
    frmTagalchemist* tag = NewFromMain<frmTagalchemist>(11);
    FakeTagControl* tg = LastTag();
    frmAnchorsentry* link = NewFromMain<frmAnchorsentry>(9);
    FakeLinkControl* snc = LastLink();
    ASSERT_TRUE(tag && link);

    // Nothing runs: the start reaches the control and BeforeMissionStart lets it go.
    link->Item(QStringLiteral("mnuMissionStart"))->trigger();
    EXPECT_EQ(m_journal.Count(QStringLiteral("SNC:BeginMission")), 1);
    // Passed by reference: the window's handler sets it to true to stop the control from starting.
    bool cancel = false;
    emit snc->BeforeMissionStart(cancel);
    EXPECT_FALSE(cancel);

    // The tag mission runs: the link window's start is refused with the warning.
    emit tg->SetState(true);
    link->Item(QStringLiteral("mnuMissionStart"))->trigger();
    EXPECT_EQ(m_journal.Count(QStringLiteral("SNC:BeginMission")), 1);
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Mission Already Running"));
    // The variable is still false from the first call, so a true value here can only come from
    // this refusal.
    emit snc->BeforeMissionStart(cancel);
    EXPECT_TRUE(cancel);
    // Both ways of starting are guarded and each asks for itself: one prompt from the menu item,
    // one from the control's own request.
    EXPECT_EQ(Prompts().QuestionCount(), 2);

    // During an unattended run the refusal is silent.
    GlobalModule::SetUnattendedRun(true);
    link->mnuMissionStart_Click();
    bool tagCancel = false;
    // The roles are swapped here: the link mission now runs and the tag mission is idle, so the
    // rule is checked from the other side too.
    emit snc->SetState(true);
    emit tg->SetState(false);
    emit tg->BeforeMissionStart(tagCancel);
    EXPECT_TRUE(tagCancel);
    tag->mnuMissionStart_Click();
    EXPECT_EQ(m_journal.Count(QStringLiteral("TG:BeginMission")), 0);
    // Still the two prompts from before, although three more starts were refused since: the link
    // click, the tag control's own request and the tag click.
    EXPECT_EQ(Prompts().QuestionCount(), 2);
    Prompts().Clear();
}

TEST_F(HostWindowsTest, DeleteMissionAsksAndRemovesExactlyTheMissionFile)
{
    Open();
    // The two windows word the question differently, so each kind carries its own text, with %1
    // standing for the path of the mission file.
    struct Kind {
        const char* name;
        qint32 code;
        QString question;
    };
    const Kind kinds[] = {
        {"tag", 11, QStringLiteral("Are you sure you want to permanently delete \r\n%1?\r\nThe mission window will also be closed.")},
        {"link", 9, QStringLiteral("Are you sure you want to permanently delete '%1'? The mission window will also be closed.")},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // The journal is emptied for each kind, so that the count of its Modified call below
        // starts from zero.
        m_journal.calls.clear();
        const bool isTag = kind.code == 11;
        // Both kinds are handled through the common base class from here on. Casting a null
        // pointer gives null, so the assertion below still catches a window that did not open.
        ChildWindow* window = isTag ? static_cast<ChildWindow*>(NewFromMain<frmTagalchemist>(11))
                                    : static_cast<ChildWindow*>(NewFromMain<frmAnchorsentry>(9));
        ASSERT_NE(window, nullptr);
        // Sets the path that the fake control holds as its mission file; an empty path plays a
        // mission that was not saved. The control is looked up at each call, so it is the one of
        // the window just opened.
        const auto setFile = [&](const QString& path) {
            if (isTag)
                LastTag()->m_missionFile = path;
            else
                LastLink()->m_missionFile = path;
        };
        const QString prefix = isTag ? QStringLiteral("TG") : QStringLiteral("SNC");

        // Never saved: told so, nothing deleted.
        setFile(QString());
        window->Item(QStringLiteral("mnuFileDelete"))->trigger();
        // The count starts from zero for the second kind as well, because the prompts are cleared
        // at the end of each pass.
        ASSERT_EQ(Prompts().QuestionCount(), 1);
        EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("No Mission File"));
        EXPECT_EQ(Prompts().Questions().at(0).text,
                  QStringLiteral("Cannot delete this mission!\r\nIt has not yet been saved to disk."));
        EXPECT_EQ(window->FileName(), QString());

        // Saved, a neighbour matching as a pattern would: No keeps everything.
        const QString path = Home() + QStringLiteral("/site[1].") + (isTag ? "tgf" : "snm");
        // Read as a wildcard, site[1].tgf means "site" followed by one character out of the set 1,
        // which matches site1.tgf and not the file itself. A deletion by pattern would therefore
        // remove the wrong file, and this neighbour shows it.
        const QString neighbour = Home() + QStringLiteral("/site1.") + (isTag ? "tgf" : "snm");
        for (const QString& file : {path, neighbour}) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        setFile(path);
        // Put on the recent list by hand, so that its staying after No and its removal after Yes
        // can both be seen.
        MruList::Instance().Add(path);
        Prompts().Clear();
        // The answer has to be queued before the item is triggered, because the question is asked
        // during that call.
        Prompts().QueueAnswer(PromptAnswer::No);
        window->Item(QStringLiteral("mnuFileDelete"))->trigger();
        ASSERT_EQ(Prompts().QuestionCount(), 1);
        EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Delete Mission"));
        // A copy is made because replace changes the string in place and the table is constant.
        EXPECT_EQ(Prompts().Questions().at(0).text, QString(kind.question).replace(QStringLiteral("%1"), path));
        EXPECT_EQ(Prompts().Questions().at(0).defaultButton, 2);
        EXPECT_TRUE(QFile::exists(path));
        EXPECT_EQ(MruList::Instance().Item(0), path);
        EXPECT_EQ(WindowsOf<ChildWindow>().size(), 1);

        // Yes: the file and its recent-files entry go, the control is told it
        // is unmodified, the window closes; the neighbour stays.
        Prompts().Clear();
        Prompts().QueueAnswer(PromptAnswer::Yes);
        window->Item(QStringLiteral("mnuFileDelete"))->trigger();
        QCoreApplication::processEvents();
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_TRUE(QFile::exists(neighbour));
        // The path was the only entry, so an empty list shows that it was removed.
        EXPECT_EQ(MruList::Instance().Count(), 0);
        EXPECT_EQ(m_journal.Count(prefix + QStringLiteral(":Modified=False")), 1);
        EXPECT_TRUE(WindowsOf<ChildWindow>().isEmpty());
        Prompts().Clear();
    }
}

TEST_F(HostWindowsTest, TheLinkWindowShowsPauseAndStopAsTheControlReports)
{
    Open();
    frmAnchorsentry* window = NewFromMain<frmAnchorsentry>(9);
    ASSERT_NE(window, nullptr);
    FakeLinkControl* snc = LastLink();
    // The shared settings of the link component: the editor and bare extensions.
    EXPECT_EQ(m_app->m_settings.m_extensions, QStringLiteral("htm,html,shtml,asp,aspx,cfm,php,php3"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Anchor Sentry Mission"));
    QAction* pause = window->Item(QStringLiteral("mnuMissionPause"));
    CoolBar* toolbar = m_main->Toolbar();

    // Menu items and tool-bar buttons have separate columns because they can differ:
    // DisableStopButton turns off the button and leaves the Stop item enabled.
    struct Step {
        const char* what;
        std::function<void()> raise;
        bool pauseItem, stopItem, pauseButton, stopButton;
        // The captions are listed apart because the menu text starts with an access key, "&Pause",
        // while the button shows plain "Pause".
        const char* pauseCaption;
        const char* pauseButtonCaption;
    };
    // The rows are one continuous story on the same control. After the first pause the item reads
    // "Unpause" and then "Pause" without the ampersand, and it stays so for the remaining rows.
    // PauseEnded(false) means the run goes on, PauseEnded(true) that it is over; a new
    // SetState(true) brings back what DisableStopButton and Stopping had turned off.
    const Step steps[] = {
        {"loaded", [] {}, false, false, false, false, "&Pause", "Pause"},
        {"running", [snc] { emit snc->SetState(true); }, true, true, true, true, "&Pause", "Pause"},
        {"paused", [snc] { emit snc->Paused(); }, true, true, true, true, "Unpause", "Unpause"},
        {"goes on", [snc] { emit snc->PauseEnded(false); }, true, true, true, true, "Pause", "Pause"},
        {"no stop button", [snc] { emit snc->DisableStopButton(); }, true, true, true, false, "Pause", "Pause"},
        {"stopping", [snc] { emit snc->Stopping(); }, false, false, false, false, "Pause", "Pause"},
        {"running again", [snc] { emit snc->SetState(true); }, true, true, true, true, "Pause", "Pause"},
        {"pause ends the run", [snc] { emit snc->PauseEnded(true); }, false, false, false, false, "Pause", "Pause"},
    };
    for (const Step& step : steps) {
        step.raise();
        EXPECT_EQ(pause->isEnabled(), step.pauseItem) << step.what;
        EXPECT_EQ(Enabled(window, "mnuMissionStop"), step.stopItem) << step.what;
        EXPECT_EQ(toolbar->ButtonEnabled(5), step.pauseButton) << step.what;
        EXPECT_EQ(toolbar->ButtonEnabled(6), step.stopButton) << step.what;
        EXPECT_EQ(pause->text(), QString::fromLatin1(step.pauseCaption)) << step.what;
        EXPECT_EQ(toolbar->ButtonCaption(5), QString::fromLatin1(step.pauseButtonCaption)) << step.what;
    }
    // The tool bar's Pause and Stop buttons go to the control.
    emit snc->SetState(true);
    // The state raised just above matters: the last row of the table left Pause and Stop disabled.
    window->Item(QStringLiteral("mnuMissionPause"))->trigger();
    window->Item(QStringLiteral("mnuMissionStop"))->trigger();
    // Edit > Connection Settings is the component's own dialog.
    window->Item(QStringLiteral("mnuEditConnection"))->trigger();
    // Only the last three entries are compared, because the journal also holds the calls made
    // while the window was opened. Their order has to match the three triggers.
    EXPECT_EQ(m_journal.calls.mid(m_journal.calls.size() - 3),
              (QStringList{"SNC:PauseMission", "SNC:StopMission", "App:ShowConnectionSettings"}));
    // Outside an unattended run the end of a mission leaves the window open.
    emit snc->MissionFinished();
    QCoreApplication::processEvents();
    EXPECT_EQ(WindowsOf<frmAnchorsentry>().size(), 1);
    // The status text goes to the status line.
    emit snc->SetStatus(QStringLiteral("Checking links..."), 3, 10);
    EXPECT_EQ(m_main->StatusBar1()->Text(), QStringLiteral("Checking links..."));
    SaveWidgetArtefact(*m_main, QStringLiteral("hosts"), QStringLiteral("frmAnchorsentry"));
}

TEST_F(HostWindowsTest, AHostWindowKeepsItsLeastSize)
{
    Open();
    frmAnchorsentry* window = NewFromMain<frmAnchorsentry>(9);
    ASSERT_NE(window, nullptr);
    QMdiSubWindow* frame = window->SubWindow();
    // What the frame adds around the window, measured here because it depends on the widget style.
    const double border = Twips::PixelsToTwipsX(frame->width() - window->width());
    // Two margins of 120 twips, 7000 for the control between them, and the frame. With a frame 8
    // pixels wider than its content, at 15 twips to the pixel, that is 240 + 7000 + 120 = 7360.
    EXPECT_EQ(window->FormMinWidth(), static_cast<qint32>(2 * 120 + 7000 + border));
    // A new window opens at its least size.
    EXPECT_EQ(frame->width(), Twips::TwipsToPixelsX(window->FormMinWidth()));
    // Shrunk below it, it grows back; the control keeps equal margins.
    frame->resize(100, 100);
    QCoreApplication::processEvents();
    // The allowance of 15 twips is one pixel at 96 dots per inch (1440 / 96), since converting
    // between twips and whole pixels can lose that much.
    EXPECT_GE(Twips::PixelsToTwipsX(frame->width()), window->FormMinWidth() - 15);
    EXPECT_GE(Twips::PixelsToTwipsY(frame->height()), window->FormMinHeight() - 15);
    FakeLinkControl* snc = LastLink();
    EXPECT_EQ(snc->x(), Twips::TwipsToPixelsX(120));
    // QRect::right() is the last pixel inside the rectangle, hence the extra 1. For a window 500
    // wide and a control at 8 that is 484 wide, right() is 491 and the margin is 500 - 491 - 1 =
    // 8, the same as on the left.
    EXPECT_NEAR(window->width() - snc->geometry().right() - 1, snc->x(), 1);
    // Maximised in a main window too small for it: the control keeps its size.
    const QSize before = snc->size();
    m_main->resize(300, 250);
    frame->showMaximized();
    QCoreApplication::processEvents();
    EXPECT_EQ(snc->size(), before);
}

TEST_F(HostWindowsTest, TheFinderCaptionsHelpAndPlacement)
{
    Open();
    // Both codes open the same window class; the code decides the caption and the help topic, 15
    // for duplicates and 16 for missing tags.
    m_main->NewMission(12);
    m_main->NewMission(13);
    QCoreApplication::processEvents();
    QList<frmTGDuplicateFinder*> finders = WindowsOf<frmTGDuplicateFinder>();
    ASSERT_EQ(finders.size(), 2);
    EXPECT_EQ(finders.at(0)->windowTitle(), QStringLiteral("Duplicate Tag Finder"));
    EXPECT_EQ(finders.at(1)->windowTitle(), QStringLiteral("Missing Tag Finder"));
    EXPECT_EQ(finders.at(0)->FileName(), QString());
    PressKey(finders.at(0), Qt::Key_F1);
    PressKey(finders.at(1), Qt::Key_F1);
    const QString help = HelpFileOf("tagalchemist4.hlp");
    EXPECT_EQ(m_help, (QList<HelpCall>{{help, 1, 15}, {help, 1, 16}}));
    // Esc is the control's: the finder stays.
    PressKey(finders.at(0), Qt::Key_Escape);
    EXPECT_EQ(WindowsOf<frmTGDuplicateFinder>().size(), 2);
    // Nothing stored: the first opens at its least size.
    EXPECT_EQ(finders.at(0)->SubWindow()->width(), Twips::TwipsToPixelsX(finders.at(0)->FormMinWidth()));
    SaveWidgetArtefact(*m_main, QStringLiteral("hosts"), QStringLiteral("frmTGDuplicateFinder"));

    const QString settings = AppIdentity::Instance().SettingsFile();
    const auto stored = [&settings](const char* key) {
        IniFile ini(settings);
        ini.Load();
        return ini.Contains(QStringLiteral("FinderWindow"), QString::fromLatin1(key))
                   ? ini.Value(QStringLiteral("FinderWindow"), QString::fromLatin1(key))
                   : QStringLiteral("<none>");
    };
    // Normal: the four values in twips.
    QMdiSubWindow* frame = finders.at(1)->SubWindow();
    frame->setGeometry(30, 20, 700, 500);
    QCoreApplication::processEvents();
    // Read back after the events have run, because the window may correct the size asked for. The
    // expected values come from this rectangle and not from 700 by 500.
    const QRect normal = frame->geometry();
    frame->close();
    QCoreApplication::processEvents();
    // The stored state is 0 for normal, 1 for minimised and 2 for maximised, as the three closes
    // in this test show.
    EXPECT_EQ(stored("WindowState"), QStringLiteral("0"));
    // At 15 twips to the pixel, a width of 700 pixels would be stored as 10500.
    EXPECT_EQ(stored("Width"), QString::number(Twips::PixelsToTwipsX(normal.width())));
    EXPECT_EQ(stored("Top"), QString::number(Twips::PixelsToTwipsY(normal.y())));
    // The next finder opens at the stored size.
    m_main->NewMission(12);
    QCoreApplication::processEvents();
    // The list is taken again because one of its windows has closed. It now holds the finder left
    // from the start and, last, the new one.
    finders = WindowsOf<frmTGDuplicateFinder>();
    ASSERT_EQ(finders.size(), 2);
    EXPECT_EQ(finders.last()->SubWindow()->width(), normal.width());
    // Minimised: the state only.
    finders.last()->SubWindow()->showMinimized();
    QCoreApplication::processEvents();
    finders.last()->SubWindow()->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(stored("WindowState"), QStringLiteral("1"));
    // Still the width from the earlier normal close: closing while minimised must not overwrite
    // the stored size with that of the minimised frame.
    EXPECT_EQ(stored("Width"), QString::number(Twips::PixelsToTwipsX(normal.width())));
    // Maximised: the four removed, so the next opens at its least size again.
    finders.first()->SubWindow()->showMaximized();
    QCoreApplication::processEvents();
    // This is the first finder of the test, the only one still open, so none is left when the next
    // is made.
    finders.first()->SubWindow()->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(stored("WindowState"), QStringLiteral("2"));
    for (const char* key : {"Top", "Left", "Width", "Height"})
        EXPECT_EQ(stored(key), QStringLiteral("<none>")) << key;
    // (The main window opens the next child maximised after a maximised one
    // closed; in the normal state it takes its least size.)
    SettingsFile::Application::NormalizeForms.Write(QStringLiteral("1"));
    m_main->NewMission(13);
    QCoreApplication::processEvents();
    frmTGDuplicateFinder* again = WindowsOf<frmTGDuplicateFinder>().last();
    EXPECT_EQ(again->SubWindow()->width(), Twips::TwipsToPixelsX(again->FormMinWidth()));
}

TEST_F(HostWindowsTest, AFinderRunningPastTheMainWindowIsCentredInIt)
{
    Open();
    m_main->NewMission(12);
    QCoreApplication::processEvents();
    frmTGDuplicateFinder* finder = WindowsOf<frmTGDuplicateFinder>().last();
    QMdiSubWindow* frame = finder->SubWindow();
    const QSize inner = m_main->MdiArea()->viewport()->size();
    // Its bottom edge below the main window's client area: moved to half of what is left.
    frame->setGeometry(10, inner.height() - 100, frame->width(), 300);
    QCoreApplication::processEvents();
    const double innerTwips = Twips::PixelsToTwipsY(inner.height());
    // The real height is used, since the window may not accept the 300 pixels asked for.
    const double heightTwips = Twips::PixelsToTwipsY(frame->height());
    // The expression divides whole twips, so an odd twip is dropped before the conversion to
    // pixels. With 600 pixels inside and a frame 300 high, at 15 twips to the pixel, (9000 - 4500)
    // / 2 = 2250 twips, which puts the top at 150.
    EXPECT_EQ(frame->y(), Twips::TwipsToPixelsY(static_cast<double>(static_cast<qint64>(innerTwips - heightTwips) / 2)));
    // Only the vertical position was corrected; the left edge stays where it was put.
    EXPECT_EQ(frame->x(), 10);
}

TEST_F(HostWindowsTest, EachPageTheFinderAsksForOpensAnEditorWhoseChangesGoBackToTheFirstFinder)
{
    Open();
    m_main->NewMission(12);
    m_main->NewMission(13);
    QCoreApplication::processEvents();
    // The test addresses the finders by position, so there have to be exactly two: 0 for
    // duplicates and 1 for missing tags.
    ASSERT_EQ(m_finders.size(), 2);
    const QString page = Home() + QStringLiteral("/page.htm");
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // The second finder asks for the pages, while the notices are expected at the first. That
    // shows the receiver is not chosen by who asked.
    emit m_finders.at(1)->EditFile(page, 2);
    emit m_finders.at(1)->EditFile(page, 2);
    QCoreApplication::processEvents();
    QList<frmTagalchemist*> editors = WindowsOf<frmTagalchemist>();
    // The same page asked for twice gives two editors; an open one is not reused.
    ASSERT_EQ(editors.size(), 2);
    EXPECT_EQ(m_journal.Count(QStringLiteral("TG:OpenFileAtTab:%1:2").arg(page)), 2);
    frmTagalchemist* editor = editors.first();
    EXPECT_TRUE(editor->FromDuplicateFinder());
    for (const char* item : {"mnuFileSave", "mnuFileSaveAs", "mnuFileDelete"})
        EXPECT_FALSE(editor->Item(QString::fromLatin1(item))->isVisible()) << item;
    // Modified: Save is enabled but still hidden, and its button stays off.
    emit m_tags.at(m_tags.size() - 2)->SetModified(true);
    // The signal came from the first editor's control: with one control made for each editor, the
    // last but one belongs to the earlier window.
    EXPECT_FALSE(editor->Item(QStringLiteral("mnuFileSave"))->isVisible());
    // The tool bar shows the state of the active window, so the editor is brought forward before
    // its Save button is looked at.
    m_main->MdiArea()->setActiveSubWindow(editor->SubWindow());
    QCoreApplication::processEvents();
    EXPECT_FALSE(ButtonOn(3));
    // Opening a mission never brings a finder forward: it holds no file.
    for (frmTGDuplicateFinder* finder : WindowsOf<frmTGDuplicateFinder>())
        EXPECT_EQ(finder->FileName(), QString());

    // Closing the first editor tells only the first finder.
    editor->SubWindow()->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_journal.Count(QStringLiteral("TGD0:RescanFile:") + page), 1);
    EXPECT_EQ(m_journal.Count(QStringLiteral("TGD1:RescanFile:") + page), 0);

    // A read-only page, or the control suppressing the notice: no notice.
    QFile::setPermissions(page, QFileDevice::ReadOwner);
    // The first editor is closed, so the only one left is the second.
    frmTagalchemist* second = WindowsOf<frmTagalchemist>().first();
    second->SubWindow()->close();
    QCoreApplication::processEvents();
    emit m_finders.at(0)->EditFile(page, 1);
    QCoreApplication::processEvents();
    // The page is made writable again before this editor closes, so that the suppressing control
    // alone can be what holds the notice back.
    QFile::setPermissions(page, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    LastTag()->m_suppress = true;
    WindowsOf<frmTagalchemist>().first()->SubWindow()->close();
    QCoreApplication::processEvents();
    // With no finder loaded: no notice and no error.
    for (frmTGDuplicateFinder* finder : WindowsOf<frmTGDuplicateFinder>())
        finder->SubWindow()->close();
    QCoreApplication::processEvents();
    // No finder is left to ask for a page, so the editor is made and shown directly.
    auto* orphan = frmTagalchemist::Create();
    ASSERT_NE(orphan, nullptr);
    orphan->ShowFromDuplicateFinder(page, 0);
    orphan->SubWindow()->close();
    QCoreApplication::processEvents();
    // Four editors were closed in this test and only the first of them led to a notice. The filter
    // matches part of the text, so a notice to either finder would be counted.
    EXPECT_EQ(m_journal.calls.filter(QStringLiteral("RescanFile")).size(), 1);
}

TEST_F(HostWindowsTest, TheComponentsRequestsReachTheStatusLineBrowserAndHelp)
{
    Open();
    // The check also connects the component to its host, which is needed here because no tool
    // window is opened before m_host is used.
    ASSERT_TRUE(GlobalModule::IsLinkComponentAvailable());
    // The component reaches the shell through this interface, so the calls below take the same
    // path as requests from a real one.
    auto* events = dynamic_cast<ICtlEvents*>(m_app->m_host);
    ASSERT_NE(events, nullptr);
    events->ICtlEvents_SetStatus(QStringLiteral("Scanning tags..."), 1, 4);
    EXPECT_EQ(m_main->StatusBar1()->Text(), QStringLiteral("Scanning tags..."));
    // Starts as false, so the true value afterwards comes from the recording service, which
    // answers true.
    bool shown = false;
    events->ICtlEvents_OpenURL(QStringLiteral("https://example.org/help"), false, true, shown);
    EXPECT_TRUE(shown);
    EXPECT_EQ(m_urls, (QStringList{"https://example.org/help"}));
    events->ICtlEvents_ShowHelpID2(33, HelpFileOf("anchorsentry4.hlp"));
    EXPECT_EQ(m_help, (QList<HelpCall>{{HelpFileOf("anchorsentry4.hlp"), 1, 33}}));
}

TEST_F(HostWindowsTest, OpeningMissionFilesGoesThroughTheControls)
{
    Open();
    const QString tgf = Home() + QStringLiteral("/meta.tgf");
    const QString snm = Home() + QStringLiteral("/links.snm");
    for (const QString& path : {tgf, snm}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // After the path come two flags. As the journal shows below, the first starts the mission once
    // it is open and the second shows its results.
    WindowFactory::Instance().OpenWindow(QStringLiteral("OpenFile"), {tgf, true, false});
    WindowFactory::Instance().OpenWindow(QStringLiteral("OpenFile"), {snm, false, true});
    QCoreApplication::processEvents();
    // The journal is searched and not compared as a whole, because opening a window leaves other
    // entries in it as well.
    EXPECT_TRUE(m_journal.calls.contains(QStringLiteral("TG:OpenMission:") + tgf));
    EXPECT_TRUE(m_journal.calls.contains(QStringLiteral("TG:BeginMission")));
    EXPECT_TRUE(m_journal.calls.contains(QStringLiteral("SNC:OpenMissionFile:") + snm));
    EXPECT_TRUE(m_journal.calls.contains(QStringLiteral("SNC:ViewResults")));
    ASSERT_EQ(WindowsOf<frmTagalchemist>().size(), 1);
    EXPECT_EQ(WindowsOf<frmTagalchemist>().first()->FileName(), tgf);
    // Opened again: the window that holds it is found, no second one.
    WindowFactory::Instance().OpenWindow(QStringLiteral("OpenFile"), {snm, false, false});
    QCoreApplication::processEvents();
    EXPECT_EQ(WindowsOf<frmAnchorsentry>().size(), 1);
    // The Mission Manager's link check of a page.
    WindowFactory::Instance().OpenWindow(QStringLiteral("frmAnchorsentry"), {QStringLiteral("/site/index.htm")});
    EXPECT_TRUE(m_journal.calls.contains(QStringLiteral("SNC:CheckWebPage:/site/index.htm")));
}

// The scheduler log's rows and a Reporter window whose run ends from the
// event loop, as the unattended runs see them.
class HostsRecordingLog : public GlobalModule::UpdateLogWriter {
public:
    explicit HostsRecordingLog(FakeComponentJournal& journal) : m_journal(journal) {}
    // Writes the row into the same journal as the controls, so its place among their calls can be
    // checked. The row reads mission, status, message, which is not the order of the parameters,
    // and the mission is cut to its file name so that the text does not depend on the test folder.
    void UpdateLog(const QString& sMission, const QString& sMessage, const QString& sStatus) override
    {
        m_journal.Add(QStringLiteral("row:%1|%2|%3").arg(QFileInfo(sMission).fileName(), sStatus, sMessage));
    }

private:
    // Only a reference, so the writer has to be taken out of GlobalModule before the fixture and
    // its journal go; the test does this at the end of each pass.
    FakeComponentJournal& m_journal;
};

class HostsReporterWindow : public IMissionWindowHandle {
public:
    explicit HostsReporterWindow(FakeComponentJournal& journal) : m_journal(journal) {}
    // Returns before the mission has ended. The index is read now and kept in the queued call,
    // because by the time that call runs the current mission may be another one.
    void OpenMission(const QString& path, bool) override
    {
        m_journal.Add(QStringLiteral("open:") + QFileInfo(path).fileName());
        const int index = GlobalModule::CurrentMissionIndex();
        // Queued, so the mission is cleared from the event loop and not inside OpenMission; the
        // caller sees a run that is still going on when the call returns.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [index] { GlobalModule::ClearMissionFile(index); }, Qt::QueuedConnection);
    }
    void Unload() override {}

private:
    FakeComponentJournal& m_journal;
};

TEST_F(HostWindowsTest, AnUnattendedLinkMissionRunsInItsWindowAndTheNextMissionFollows)
{
    // Two complete sessions in one test. Since SetUp and TearDown run only once, the end of each
    // pass has to put the shared state back itself.
    for (const bool withComponent : {true, false}) {
        SCOPED_TRACE(withComponent ? "with the link component" : "without it");
        // Has to come before the window opens, because the link control copies the flag when it is
        // made.
        m_linkRunsFinish = true;
        Open(withComponent);
        auto log = std::make_shared<HostsRecordingLog>(m_journal);
        GlobalModule::SetUpdateLogWriter(log);
        WindowFactory::Instance().RegisterMissionWindow(WindowFactory::ReporterMission, [this] {
            return std::make_shared<HostsReporterWindow>(m_journal);
        });
        // The journal is compared as a whole below, so anything written while the main window
        // opened has to go.
        m_journal.calls.clear();
        const QString snm = PathIn(QStringLiteral("links.snm"));
        // Two missions on one command line: the link mission first and a Reporter mission second.
        // The text has to be in place before SetCommandLineGlobals reads it, and the run comes
        // after both.
        CommandLine::SetProcessText(QStringLiteral("START(%1,%2) HIDELOG").arg(snm, PathIn(QStringLiteral("ok.mis"))));
        GlobalModule::SetCommandLineGlobals(false);
        UnattendedRuns::Run(*m_main);
        QCoreApplication::processEvents();

        // The order is what matters. With the component, the link window has run its mission and
        // been asked to close before the second mission opens. Without it, one failed row is
        // logged and the second mission still opens.
        if (withComponent)
            EXPECT_EQ(m_journal.calls, (QStringList{"SNC:OpenMissionFile:" + snm, "SNC:RunMission", "SNC:QueryClose",
                                                    "open:ok.mis"}));
        else
            EXPECT_EQ(m_journal.calls,
                      (QStringList{QStringLiteral("row:links.snm|Failed|Anchor Sentry is not installed. Please click on "
                                                  "Anchor Sentry in %1 to download and install it.")
                                       .arg(AppIdentity::Instance().DisplayName()),
                                   "open:ok.mis"}));
        // The link window closed itself when its run ended; nothing waited for a person.
        EXPECT_TRUE(WindowsOf<frmAnchorsentry>().isEmpty());
        EXPECT_EQ(Prompts().QuestionCount(), 0);

        // Dropped first because the writer refers to this fixture's journal.
        GlobalModule::SetUpdateLogWriter(nullptr);
        CommandLine::SetProcessText(QString());
        GlobalModule::ResetRunState();
        // Destroyed here so that the next pass opens a new one; TearDown allows for the null
        // pointer. The registries are emptied only after the window has gone.
        m_main.reset();
        ComponentRegistry::Clear();
        // Also removes the Reporter entry registered above, which holds a pointer to this fixture.
        WindowFactory::Instance().Clear();
        AppGlobals::Instance().ClearForms();
    }
}

// With the tools installed, their side-bar items show each tool's missions in
// the Mission Manager (its list for the tool), and start none.
TEST_F(HostWindowsTest, TheSideBarItemsOfTheToolsShowTheirMissionLists)
{
    Open();
    m_main->AddSideBarGroup(QStringLiteral("Tools"), QStringLiteral("Tools"), QStringLiteral("Serpcompass Tools"));
    m_main->AddSideBarItem(QStringLiteral("Tools"), QStringLiteral("Tag Alchemist"), QStringLiteral("Tag Alchemist"), 8);
    m_main->AddSideBarItem(QStringLiteral("Tools"), QStringLiteral("Anchor Sentry"), QStringLiteral("Anchor Sentry"), 9);
    // The item buttons are clicked with the mouse below, so their group is opened first.
    m_main->SideBar()->OpenGroup(QStringLiteral("Tools"));
    // The list of each tool: filters 5 and 6, of the mission kinds 8 and 9.
    for (const auto& [item, type] : {std::pair{"Tag Alchemist", 8}, std::pair{"Anchor Sentry", 9}}) {
        SCOPED_TRACE(item);
        QTest::mouseClick(m_main->SideBar()->ItemButton(QString::fromLatin1(item)), Qt::LeftButton);
        // The list may appear some time after the click, so it is polled while events run, for up
        // to ten seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (ChildWindow* child : WindowsOf<ChildWindow>()) {
                // The type is checked as well as the name, because the list from the first item
                // may still be open when the second is clicked. A window without the property
                // gives 0, which matches neither 8 nor 9.
                if (child->objectName() == QLatin1String("frmMissionManager") && child->property("CurrentType").toInt() == type)
                    return true;
            }
            return false;
        }, 10000)) << "the tool's mission list is not shown";
        // Looks at all the child windows once the list is there, so a tool window opened beside it
        // would fail the test.
        for (ChildWindow* child : WindowsOf<ChildWindow>())
            EXPECT_EQ(child->objectName(), QStringLiteral("frmMissionManager")) << "a tool window was opened";
    }
}

} // namespace host_windows_test
