/*
 * Puts a real main window under test and replaces its outside effects with lambdas that write to
 * plain lists. SetUp clears the process-wide form, toolbar and update state, builds the window,
 * hands it the services and fills a small side bar. A test then triggers menu items or opens a
 * FakeChild, and reads the lists or the child's own record afterwards. TearDown destroys the
 * window before it clears the same shared state, so that nothing carries over to the next test.
 */
#pragma once

#include "tests/support/scripted_dialogs.h"
#include "ui/shell/app_globals.h"
#include "ui/shell/child_window.h"
#include "ui/shell/main_mdi_form.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

// A mission or tool window as the main window sees it: the shared menus, the
// mission items it is given, and a record of the commands it received.
class FakeChild : public ChildWindow {
public:
    // items: the window's own items besides the shared menus ("mnuFileSave",
    // "mnuMissionStart", "mnuMissionPause", "mnuMissionStop", "mnuMissionViewResults").
    explicit FakeChild(const QStringList& items = {}, qint32 newType = 0)
        : m_newType(newType)
    {
        // Must run before the loop, which looks up mnuFile without creating it here. The name
        // mnuFileSave goes to that menu and any other name goes under mnuMission, with the name
        // doubling as the caption.
        BuildStandardMenus();
        QMenu* mission = AddMenu(QStringLiteral("mnuMission"), QStringLiteral("&Mission"));
        for (const QString& name : items)
            AddMenuItem(name == QLatin1String("mnuFileSave") ? Menu(QStringLiteral("mnuFile")) : mission, name, name);
        resize(240, 160);
    }
    void mnuFileSave_Click() override { commands.append(QStringLiteral("Save")); }
    void mnuMissionStart_Click() override { commands.append(QStringLiteral("Start")); }
    void mnuMissionPause_Click() override { commands.append(QStringLiteral("Pause")); }
    void mnuMissionStop_Click() override { commands.append(QStringLiteral("Stop")); }
    void mnuMissionViewResults_Click() override { commands.append(QStringLiteral("Results")); }
    qint32 NewMissionType() const override { return m_newType; }
    bool QueryUnload() override
    {
        // Counts refused requests too, so a test can tell a window that was asked and stayed open
        // from one that was never asked.
        ++queries;
        return !refuseClose;
    }
    void ShowHelp() override { commands.append(QStringLiteral("Help")); }

    // In order of arrival; a help request is recorded here as "Help" beside the menu commands.
    QStringList commands;
    bool refuseClose = false;
    int queries = 0;

private:
    qint32 m_newType;
};

// Every window-level item of a Reporter-like mission window.
inline QStringList MissionItems()
{
    return {QStringLiteral("mnuFileSave"), QStringLiteral("mnuMissionStart"), QStringLiteral("mnuMissionPause"),
            QStringLiteral("mnuMissionStop"), QStringLiteral("mnuMissionViewResults")};
}

// One offscreen main window per test with scripted dialogs and recording
// services: what it asked to open, which help it showed, and whether it asked
// to end the program.
class MainWindowTest : public ScriptedDialogsTest {
protected:
    struct Opened {
        QString name;
        QVariantList args;
    };
    struct Help {
        QString file;
        qint32 command;
        qint32 context;
    };

    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        // This state belongs to the process, not to the test, so it is reset before the new window
        // is built and can read it.
        AppGlobals::Instance().ClearForms();
        GlobalModule::SetToolbarVisible(false);
        GlobalModule::SetDownloadingUpdate(false);
        m_form = std::make_unique<MainMDIForm>();
        MainWindowServices services;
        services.openNamedWindow = [this](const QString& name, const QVariantList& args) {
            // The entry is added before the hook runs, so onOpen already finds its own request as
            // the last one in the list.
            opened.append({name, args});
            if (onOpen)
                onOpen(name);
            return true;
        };
        services.showHelp = [this](const QString& file, qint32 command, qint32 context) {
            helps.append({file, command, context});
        };
        services.terminateProgram = [this](QObject* from) {
            terminateCalls.append(from);
            // The answer is read after the hook, so onTerminate may still change terminateAnswer
            // for the call in progress.
            if (onTerminate)
                onTerminate();
            return terminateAnswer;
        };
        services.openURL = [this](const QString& url, bool, bool) {
            urls.append(url);
            return true;
        };
        // Reads the flag at the time of the call, so a test can go offline after SetUp by setting
        // connected to false.
        services.insureConnection = [this](bool) { return connected; };
        services.logUpdateEvent = [this](const QString& line) { updateLog.append(line); };
        m_form->SetServices(services);
        m_form->SetHelpFile(QStringLiteral("serpco40.hlp"));
        m_form->resize(900, 700);
        // The side bar as the load builds it, in part.
        m_form->AddSideBarGroup(QStringLiteral("Tools"), QStringLiteral("Tools"), QStringLiteral("Serpcompass Tools"));
        m_form->AddSideBarGroup(QStringLiteral("Settings"), QStringLiteral("Settings"), QStringLiteral("Settings"));
        m_form->AddSideBarGroup(QStringLiteral("My Tools"), QStringLiteral("My Tools"), QStringLiteral("My Tools"));
        // An item names its group by the key in the first argument, so the groups are added first.
        // My Tools starts with "Add New" alone, which tests that compare its whole key list count
        // on.
        m_form->AddSideBarItem(QStringLiteral("Tools"), QStringLiteral("Reporter"), QStringLiteral("Reporter"), 1);
        m_form->AddSideBarItem(QStringLiteral("Tools"), QStringLiteral("Scheduler"), QStringLiteral("Scheduler"), 7);
        m_form->AddSideBarItem(QStringLiteral("Settings"), QStringLiteral("Application"),
                               QStringLiteral("Application Settings"), 12);
        m_form->AddSideBarItem(QStringLiteral("My Tools"), QStringLiteral("Add New"), QStringLiteral("Add New..."), 11);
        m_form->InitToolbar(true);
        m_form->show();
        // Lets the show and layout events arrive, since tests send mouse clicks to positions
        // inside the shown window.
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        // Destroyed here and not with the fixture, so whatever the window does on its way out
        // happens before the globals are cleared and the base class is torn down.
        m_form.reset();
        AppGlobals::Instance().ClearForms();
        GlobalModule::SetToolbarVisible(false);
        GlobalModule::SetDownloadingUpdate(false);
        ScriptedDialogsTest::TearDown();
    }

    MainMDIForm& Form() { return *m_form; }

    // Opens the child as the program opens its windows.
    FakeChild* Open(FakeChild* child)
    {
        // Returns the pointer it was given, so a test can create the child inside the call. The
        // events are processed so that the child is on screen before the test goes on.
        m_form->ShowChildForm(child);
        QCoreApplication::processEvents();
        return child;
    }

    QAction* MainItem(const char* name) { return m_form->Item(QString::fromLatin1(name)); }

    QList<Opened> opened;
    QList<Help> helps;
    QList<QObject*> terminateCalls;
    QStringList urls;
    QStringList updateLog;
    bool terminateAnswer = true;
    bool connected = true;
    std::function<void(const QString&)> onOpen;
    std::function<void()> onTerminate;

private:
    // Declared after the lists and hooks that the service lambdas use. Members are destroyed in
    // reverse order, so the window would go before them even without the reset in TearDown.
    std::unique_ptr<MainMDIForm> m_form;
};
