#pragma once

#include "app/command_line.h"
#include "app/shutdown.h"
#include "app/window_factory.h"
#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "services/global_stores.h"
#include "shell/settings_file.h"
#include "tests/support/scripted_dialogs.h"
#include "ui/shell/browser_launcher.h"

#include <QFile>
#include <QList>
#include <memory>
#include <utility>

// A start of the program in a temporary home: the clock stands at the start
// time (20 March 2026, 9:00 unless a fixture names another); the run, the
// global stores and the shutdown begin afresh; the program's exit codes are
// noted instead of ending the process; the update log writes nothing and the
// browser opens nothing (a fixture that records them sets its own after
// SetUp). All of it is put back after the test, with the window factory and
// the command line.
class StartUpTest : public ScriptedDialogsTest {
protected:
    explicit StartUpTest(QDateTime start = QDateTime(QDate(2026, 3, 20), QTime(9, 0))) : m_start(std::move(start)) {}

    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        m_clock = std::make_shared<ManualClock>(m_start);
        Clock::SetInstance(m_clock);
        GlobalModule::ResetRunState();
        GlobalModule::ResetGlobalState();
        GlobalModule::ResetShutdownState();
        GlobalModule::SetExitHook([this](int code) { m_exitCodes << code; });
        GlobalModule::SetUpdateLogWriter(std::make_shared<NoLog>());
        BrowserLauncher::SetInstance(std::make_shared<NoLauncher>());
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

    // A settings file of a start that is not the very first and has checked
    // for updates today.
    static void FreshSettings()
    {
        QFile::remove(AppIdentity::Instance().SettingsFile());
        SettingsFile::Application::Upgraded.Write(QStringLiteral("4.0"));
        SettingsFile::CheckUpdate::LastCheckForAllUpdates.Write(QStringLiteral("2026-03-20"));
    }

    std::shared_ptr<ManualClock> m_clock;
    QList<int> m_exitCodes;

private:
    QDateTime m_start;
    struct NoLog : GlobalModule::UpdateLogWriter {
        void UpdateLog(const QString&, const QString&, const QString&) override {}
    };
    struct NoLauncher : BrowserLauncher {
        qint32 ShellOpen(QWidget*, const QString&) override { return 42; }
    };
};
