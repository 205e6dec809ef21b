#include "app/command_line.h"
#include "app/main_form_load.h"
#include "app/scheduler_event.h"
#include "app/shutdown.h"
#include "app/window_factory.h"
#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/global_stores.h"
#include "services/instance_lock.h"
#include "services/version_specific_info.h"
#include "shell/imain_window_host.h"
#include "shell/settings_file.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/scripted_dialogs.h"
#include "ui/shell/browser_launcher.h"

#include <QCoreApplication>
#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <semaphore.h>

namespace {

// The main window as the load sees it: every call is noted.
class RecordingHost : public IMainWindowHost {
public:
    MainWindowPlacement Placement() const override { return {}; }
    void SetPlacement(const MainWindowPlacement&) override {}
    qint32 FormMinWidth() const override { return 0; }
    qint32 FormMinHeight() const override { return 0; }
    void SetCaption(const QString& caption) override { m_caption = caption; }

    void AddSideBarGroup(const QString& key, const QString&, const QString& second) override
    {
        m_sideBar << QStringLiteral("group %1 (%2)").arg(key, second);
    }
    void AddSideBarItem(const QString& group, const QString& key, const QString&, int image) override
    {
        m_sideBar << QStringLiteral("%1/%2 %3").arg(group, key).arg(image);
    }
    void SetSideBarVisible(bool visible) override { m_calls << QStringLiteral("sidebar %1").arg(visible); }
    void AddUserTool(const QString& path) override { m_calls << QStringLiteral("tool ") + path; }
    void InitToolbar(bool visible) override { m_calls << QStringLiteral("toolbar %1").arg(visible); }
    void DisableAllFunctions(bool disabled) override { m_calls << QStringLiteral("disabled %1").arg(disabled); }
    void ShowWindow(bool minimized) override { m_calls << QStringLiteral("show %1").arg(minimized); }
    void OpenFile(const QString& name, bool run, bool view) override
    {
        m_calls << QStringLiteral("open %1 %2 %3").arg(name).arg(run).arg(view);
    }
    bool GetUpdates(bool connect, bool verbose, bool bulletin) override
    {
        m_calls << QStringLiteral("updates %1 %2 %3").arg(connect).arg(verbose).arg(bulletin);
        return m_updatesSucceed;
    }

    // The calls of one kind (the words before the first blank).
    QStringList Calls(const QString& kind) const
    {
        QStringList out;
        for (const QString& call : m_calls)
            if (call.section(QLatin1Char(' '), 0, 0) == kind)
                out << call;
        return out;
    }

    QStringList m_calls;
    QStringList m_sideBar;
    QString m_caption;
    bool m_updatesSucceed = true;
};

class MainFormLoadTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        m_clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 20), QTime(9, 0)));
        Clock::SetInstance(m_clock);
        GlobalModule::ResetRunState();
        GlobalModule::ResetGlobalState();
        GlobalModule::ResetShutdownState();
        GlobalModule::SetExitHook([this](int code) { m_exitCodes << code; });
        GlobalModule::SetUpdateLogWriter(std::make_shared<NoLog>());
        BrowserLauncher::SetInstance(std::make_shared<NoLauncher>());
        FreshSettings();
    }

    // A settings file of a start that is not the very first and has checked
    // for updates today.
    static void FreshSettings()
    {
        QFile::remove(AppIdentity::Instance().SettingsFile());
        SettingsFile::Application::Upgraded.Write(QStringLiteral("4.0"));
        SettingsFile::CheckUpdate::LastCheckForAllUpdates.Write(QStringLiteral("2026-03-20"));
    }
    void TearDown() override
    {
        WindowFactory::Instance().Clear();
        BrowserLauncher::SetInstance(nullptr);
        GlobalModule::SetUpdateLogWriter(nullptr);
        GlobalModule::SetExitHook({});
        GlobalModule::ResetShutdownState();
        CommandLine::SetProcessText(QString());
        GlobalModule::ResetRunState();
        GlobalModule::ResetGlobalState();
        ScriptedDialogsTest::TearDown();
    }

    struct NoLog : GlobalModule::UpdateLogWriter {
        void UpdateLog(const QString&, const QString&, const QString&) override {}
    };
    struct NoLauncher : BrowserLauncher {
        qint32 ShellOpen(QWidget*, const QString&) override { return 42; }
    };

    void Load(const QString& commandLine = QString())
    {
        CommandLine::SetProcessText(commandLine);
        m_host = RecordingHost();
        MainFormLoad::MDIForm_Load(m_host);
    }

    std::shared_ptr<ManualClock> m_clock;
    RecordingHost m_host;
    QList<int> m_exitCodes;
};

TEST_F(MainFormLoadTest, AnInteractiveStartBuildsTheWindowInOrder)
{
    Load();
    EXPECT_EQ(m_host.m_calls, (QStringList{"toolbar 1", "sidebar 1", "disabled 1", "show 0", "disabled 0"}));
    ASSERT_EQ(m_host.m_sideBar.size(), 15);
    EXPECT_EQ(m_host.m_sideBar.mid(0, 3),
              (QStringList{"group Tools (Serpcompass Tools)", "group Settings (Settings)", "group My Tools (My Tools)"}));
    EXPECT_EQ(m_host.m_sideBar.at(3), QStringLiteral("Tools/Reporter 1"));
    EXPECT_EQ(m_host.m_sideBar.at(4), QStringLiteral("Tools/Wordtracker Keywords 17"));
    EXPECT_EQ(m_host.m_sideBar.at(13), QStringLiteral("Settings/Connection 13"));
    EXPECT_EQ(m_host.m_sideBar.at(14), QStringLiteral("My Tools/Add New 11"));
    EXPECT_EQ(m_host.m_caption, AppIdentity::Instance().DisplayName());
    EXPECT_FALSE(GlobalModule::SilentHangUp());
    EXPECT_TRUE(m_exitCodes.isEmpty());
}

TEST_F(MainFormLoadTest, WindowSettingsAreReadAsTheyAreWritten)
{
    struct Case {
        const char* toolbar;    // nullptr: missing
        const char* outlookBar; // nullptr: missing
        const char* userTools;  // nullptr: missing
        const char* commandLine;
        QStringList calls;      // toolbar, side bar, tools, show
    };
    const QList<Case> cases{
        {"off", "on", nullptr, "", {"toolbar 1", "sidebar 0", "show 0"}},
        {"OFF", "ON", "", "", {"toolbar 0", "sidebar 1", "show 0"}},
        {nullptr, nullptr, "/opt/a tool\r\n\r\n  /usr/bin/b  \r\n", "MINIMIZE",
         {"tool /opt/a tool", "tool /usr/bin/b", "toolbar 1", "sidebar 1", "show 0"}},
        // Minimised only for an unattended run.
        {nullptr, nullptr, nullptr, "START(x.xyz) HIDELOG MINIMIZE", {"toolbar 1", "sidebar 1", "show 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        GlobalModule::ResetRunState();
        FreshSettings();
        if (c.toolbar)
            SettingsFile::Application::Toolbar.Write(QString::fromUtf8(c.toolbar));
        if (c.outlookBar)
            SettingsFile::Application::OutlookBar.Write(QString::fromUtf8(c.outlookBar));
        // The user tools live in the user store, which the load reads afresh.
        ConfigStore user;
        if (c.userTools)
            user.Set(QStringLiteral("UserTools"), QString::fromUtf8(c.userTools));
        ASSERT_TRUE(user.Save(modVersionSpecificInfo::GetUserConfigFile()));
        Load(QString::fromUtf8(c.commandLine));
        QStringList calls;
        for (const QString& call : m_host.m_calls)
            if (!call.startsWith(QLatin1String("disabled")))
                calls << call;
        EXPECT_EQ(calls, c.calls);
    }
}

} // namespace
