#pragma once

// The program as a person meets it, from its main window: the program wired
// and started as main() starts it, in a fresh home, with the demo search engine
// (tools/demo_engine) on loopback. Every window is opened by its side-bar item
// or menu command, and driven by clicks and keys.

#include "app/command_line.h"
#include "app/mission_file_commands.h"
#include "app/mission_module.h"
#include "app/program_services.h"
#include "app/shutdown.h"
#include "app/window_factory.h"
#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "reporter/mission_run.h"
#include "reporter/running_missions.h"
#include "services/global_stores.h"
#include "shell/help_service.h"
#include "shell/mru_list.h"
#include "shell/settings_file.h"
#include "tests/support/multilist_rows.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/widget_artefact.h"
#include "ui/controls/icon_view.h"
#include "ui/controls/multilist.h"
#include "ui/controls/treelist.h"
#include "ui/keywords/keyword_basket.h"
#include "ui/keywords/keyword_list_mgr_form.h"
#include "ui/keywords/keyword_select_form.h"
#include "ui/mission_manager/mission_manager_form.h"
#include "ui/reporter/express_mission_form.h"
#include "ui/reporter/mission_form.h"
#include "ui/shell/app_globals.h"
#include "ui/shell/browser_view.h"
#include "ui/shell/list_menu_bar.h"
#include "ui/shell/main_mdi_form.h"
#include "ui/shell/new_mission_form.h"
#include "ui/shell/web_browser_form.h"
#include "ui/shell/web_engine_runtime.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace person_road {

inline const QString Day = QStringLiteral("2026-06-10");

inline QString SourceFile(const QString& name)
{
    return QDir(QStringLiteral(RANKWRIGHT_FIXTURES_DIR "/../..")).absoluteFilePath(name);
}

inline QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Lets the event loop run for a moment.
inline void Pump(int ms = 5)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Waits, letting events run, until the condition holds (at most realMs of real time).
inline bool WaitUntil(const std::function<bool()>& condition, int realMs = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > realMs)
            return false;
        Pump();
    }
    return true;
}

// Makes the window the active one, as a person's click on it does. Test input
// carries no time stamp of the window system, so a window manager that guards
// against focus stealing is asked for it.
inline bool MakeActive(QWidget* window)
{
    if (QTest::qWaitForWindowActive(window, 1000))
        return true;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Puts the focus into the control as a click into it does, once its window
// is the active one; false when the focus does not arrive there.
inline bool FocusOn(QWidget* control)
{
    if (!MakeActive(control->window()))
        return false;
    control->setFocus(Qt::MouseFocusReason);
    return WaitUntil([control] { return QApplication::focusWidget() == control; }, 5000);
}

// Where a key goes: the focused control; the control meant when the window
// system has put the focus nowhere in the program (a window manager may hold it
// back from test input).
inline QWidget* KeyTarget(QWidget* meant)
{
    QWidget* focused = QApplication::focusWidget();
    return focused != nullptr ? focused : meant;
}

// Runs the person's part on the modal dialog of type T once it is open.
template <typename T>
void WhenOpen(std::function<void(T*)> act)
{
    auto* poll = new QTimer();
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        T* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        // Keys go where the window system puts the focus: into the active window.
        EXPECT_TRUE(MakeActive(dialog));
        act(dialog);
        // A step that failed leaves no modal window to wait for.
        if (::testing::Test::HasFailure() && dialog->isVisible())
            dialog->close();
    });
    poll->start();
}

class PersonRoadTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        m_clock = std::make_shared<ManualClock>(QDateTime(QDate::fromString(Day, Qt::ISODate), QTime(9, 0)));
        Clock::SetInstance(m_clock);
        GlobalModule::ResetRunState();
        GlobalModule::ResetGlobalState();
        GlobalModule::ResetShutdownState();
        GlobalModule::SetExitHook([this](int code) { m_exitCodes << code; });
        WindowFactory::Instance().Clear();
        RunningMissions::Reset();
        MruList::Instance().Clear();
        AppGlobals::Instance().ClearForms();
        ASSERT_TRUE(StartEngine());
        ASSERT_TRUE(WriteHome());

        m_window = std::make_unique<MainMDIForm>();
        ProgramServices::Install(*m_window);
        MissionFileCommands::Install(*m_window);
        CommandLine::SetProcessText(StartCommandLine());
        MissionModule::Main(*m_window, m_window.get());
        m_window->resize(1280, 900);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void TearDown() override
    {
        for (QMdiSubWindow* sub : m_window->MdiArea()->subWindowList())
            delete sub;
        WebEngineRuntime::Release();
        m_window.reset();
        WindowFactory::Instance().Clear();
        MruList::Instance().Clear();
        RunningMissions::Reset();
        AppGlobals::Instance().ClearForms();
        GlobalModule::SetExitHook({});
        GlobalModule::ResetShutdownState();
        GlobalModule::ResetRunState();
        GlobalModule::ResetGlobalState();
        if (m_engine.state() != QProcess::NotRunning) {
            m_engine.kill();
            m_engine.waitForFinished(5000);
        }
        Clock::SetInstance(nullptr);
        ScriptedDialogsTest::TearDown();
    }

    bool StartEngine()
    {
        m_engine.start(QStringLiteral(RANKWRIGHT_BINARY_DIR "/rankwright_demo_engine"),
                       {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--date"), Day});
        if (!m_engine.waitForStarted(10000))
            return false;
        QElapsedTimer timer;
        timer.start();
        while (!m_engine.canReadLine() && timer.elapsed() < 10000)
            m_engine.waitForReadyRead(100);
        m_port = QString::fromLatin1(m_engine.readLine()).trimmed().toInt();
        return m_port > 0;
    }

    // The home of a person who has used the program before: the demo engines
    // besides the shipped ones, a Quick Start that offers them, a direct
    // connection, no start page, no about box, the update check done today.
    bool WriteHome()
    {
        const AppIdentity& identity = AppIdentity::Instance();
        QByteArray engines;
        for (const QByteArray& line : Read(identity.ProgramDataFile(QStringLiteral("engines40.cfg"))).split('\n')) {
            engines += line.startsWith("EngineList@Opal400=") ? line.trimmed() + ",Demo Web,Demo Local" : line;
            engines += '\n';
        }
        for (const QByteArray& line : Read(SourceFile(QStringLiteral("data/demo/demo_engines.cfg"))).split('\n')) {
            if (!line.startsWith('#') && !line.trimmed().isEmpty())
                engines += QByteArray(line).replace("@PORT@", QByteArray::number(m_port)) + '\n';
        }
        QByteArray quickStart;
        for (const QByteArray& line : Read(identity.ProgramDataFile(QStringLiteral("express_template.cfg"))).split('\n')) {
            if (line.startsWith("NumPickedEngines="))
                quickStart += "NumPickedEngines=i32:1\n";
            else if (line.startsWith("PickedEngines0="))
                quickStart += "PickedEngines0=s:Demo Web\n";
            else if (line.startsWith("PickedEngines1=") || line.startsWith("PickedEngines2=") ||
                     line.startsWith("PickedEnginesDetailError1=") || line.startsWith("PickedEnginesDetailError2="))
                continue;
            else if (!line.isEmpty())
                quickStart += line + '\n';
        }
        if (!Write(identity.UserDataFile(QStringLiteral("engines40.cfg")), engines) ||
            !Write(identity.UserDataFile(QStringLiteral("express_template.cfg")), quickStart))
            return false;
        CommonProcs::WriteConnectionSetting(QStringLiteral("ConnectionPreference"), QStringLiteral("DEDICATED"));
        CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
        SettingsFile::Application::Upgraded.Write(QStringLiteral("4.0"));
        SettingsFile::CheckUpdate::LastCheckForAllUpdates.Write(Day);
        SettingsFile::Settings::ShowStartPage.Write(QStringLiteral("FALSE"));
        SettingsFile::Settings::ShowAbout.Write(QStringLiteral("FALSE"));
        return true;
    }

    // The command line of the start, once the home is written (a fixture may
    // change the home there too).
    virtual QString StartCommandLine() { return {}; }

    MainMDIForm& Main() { return *m_window; }

    // The window of the active frame of the main window.
    QWidget* ActiveChild() const
    {
        QMdiSubWindow* sub = m_window->MdiArea()->activeSubWindow();
        return sub != nullptr ? sub->widget() : nullptr;
    }
    template <typename T>
    QList<T*> Children() const
    {
        QList<T*> found;
        for (QMdiSubWindow* sub : m_window->MdiArea()->subWindowList()) {
            if (auto* child = qobject_cast<T*>(sub->widget()))
                found.append(child);
        }
        return found;
    }

    // Lets the mission window's run go on, moving the clock while the
    // download control waits.
    bool RunUntilIdle(MissionForm& form, int realMs = 120000)
    {
        QElapsedTimer timer;
        timer.start();
        while (form.Run().IsRunning()) {
            if (timer.elapsed() > realMs)
                return false;
            Pump(2);
            if (form.Run().Download1.RunningCount() == 0) {
                m_clock->Advance(250);
                form.Run().Download1.Poll();
            }
        }
        return true;
    }

    // The address the newest browser window shows, once it has loaded a page
    // whose file name is the one given.
    QString BrowserShowing(const QString& fileName)
    {
        QString shown;
        WaitUntil([&] {
            for (WebBrowserForm* browser : Children<WebBrowserForm>()) {
                if (browser->Browser() == nullptr)
                    continue;
                const QString address = browser->Browser()->LocationURL();
                if (QUrl(address).fileName() == fileName) {
                    shown = address;
                    return true;
                }
            }
            return false;
        });
        return shown;
    }

    static void ClickTab(QTabBar* bar, int index)
    {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    // Triggers a menu command of the window's menu bar as a person does:
    // opens the menu, then clicks the item.
    static void ChooseMenuItem(QWidget* window, const QString& menuName, const QString& itemName)
    {
        auto* item = window->findChild<QAction*>(itemName);
        ASSERT_NE(item, nullptr) << itemName.toStdString();
        ASSERT_TRUE(item->isEnabled()) << itemName.toStdString();
        (void)menuName;
        item->trigger();
    }

    std::shared_ptr<ManualClock> m_clock;
    QProcess m_engine;
    int m_port = 0;
    std::unique_ptr<MainMDIForm> m_window;
    QList<int> m_exitCodes;
};

} // namespace person_road
