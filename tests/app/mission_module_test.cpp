#include "tests/app/start_up_test.h"

#include "app/command_line.h"
#include "app/launch_scheduler.h"
#include "app/mission_module.h"
#include "app/shutdown.h"
#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "net/connection/establish_connection.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/localizer.h"
#include "services/global_stores.h"
#include "shell/imain_mdi_form.h"
#include "shell/imain_window_host.h"
#include "shell/settings_file.h"
#include "ui/shell/browser_launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QObject>
#include <gtest/gtest.h>

namespace {

// The main window as the entry sees it: what was shown after the load.
class EntryWindow : public IMainWindowHost, public IMainMDIForm {
public:
    MainWindowPlacement Placement() const override { return {}; }
    void SetPlacement(const MainWindowPlacement&) override {}
    qint32 FormMinWidth() const override { return 0; }
    qint32 FormMinHeight() const override { return 0; }
    void SetCaption(const QString&) override {}
    void ShowWindow(bool) override { m_shown << QStringLiteral("window"); }
    void ShowStartPage() override { m_shown << QStringLiteral("start page"); }

    bool StoppedFromEXEUpload() const override { return false; }
    void SetStoppedFromEXEUpload(bool) override {}
    QString Caption() const override { return {}; }
    QWidget* Window() override { return nullptr; }
    void ShowAboutForm(bool DoShow, bool Showbutton, bool DisplayedAsTitleBox, bool bTerminate) override
    {
        if (DoShow && Showbutton && DisplayedAsTitleBox && !bTerminate)
            m_shown << QStringLiteral("about");
    }

    QStringList m_shown;
};

class RecordingStarts : public BrowserLauncher {
public:
    bool StartProgram(const QString& program, const QStringList& arguments) override
    {
        m_started << program + QLatin1Char('|') + arguments.join(QLatin1Char(' '));
        return true;
    }
    qint32 ShellOpen(QWidget*, const QString&) override { return 42; }
    QStringList m_started;
};

class MissionModuleTest : public StartUpTest {
protected:
    void SetUp() override
    {
        StartUpTest::SetUp();
        m_launcher = std::make_shared<RecordingStarts>();
        BrowserLauncher::SetInstance(m_launcher);
        SetMainMDIFormInstance(&m_window);
    }
    void TearDown() override
    {
        SetMainMDIFormInstance(nullptr);
        Localizer::Instance().Reset();
        StartUpTest::TearDown();
    }

    // A settings file of a start that has checked for updates today, with the
    // two keys as given (nullptr: missing).
    static void Settings(const char* showStartPage, const char* showAbout)
    {
        FreshSettings();
        if (showStartPage)
            SettingsFile::Settings::ShowStartPage.Write(QString::fromUtf8(showStartPage));
        if (showAbout)
            SettingsFile::Settings::ShowAbout.Write(QString::fromUtf8(showAbout));
    }

    EntryWindow m_window;
    std::shared_ptr<RecordingStarts> m_launcher;
};

TEST_F(MissionModuleTest, TheStartPageAndTheAboutBoxFollowTheSettingsAndTheRun)
{
    struct Case {
        const char* showStartPage;
        const char* showAbout;
        const char* commandLine;
        QStringList shown;
    };
    const QList<Case> cases{
        {nullptr, nullptr, "", {"window", "start page", "about"}},
        {"true", "TRUE", "", {"window", "start page", "about"}},
        {"yes", "1", "", {"window"}},
        {"1", "FALSE", "", {"window"}},
        // An unattended run that leaves the program open: the start page, never the about box.
        {"TRUE", "TRUE", "START() HIDELOG", {"window", "start page"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        Settings(c.showStartPage, c.showAbout);
        GlobalModule::ResetRunState();
        CommandLine::SetProcessText(QString::fromUtf8(c.commandLine));
        m_window.m_shown.clear();
        MissionModule::Main(m_window);
        EXPECT_EQ(m_window.m_shown, c.shown);
        EXPECT_FALSE(GlobalModule::UnattendedRun());
        EXPECT_EQ(SettingsFile::Application::ApplicationPath.Text(),
                  QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
    }
}

TEST_F(MissionModuleTest, TheLanguageSwitchPicksTheLanguageBeforeTheStart)
{
    struct Case {
        const char* commandLine;
        qint32 language;
    };
    const QList<Case> cases{
        // Digits without the switch select nothing.
        {"1031 MISSIONPATH(/1031)", Localizer::English},
        // The switch in any letter case; the digits end at the first other character.
        {"langid:1031x", 1031},
        {"LANGID: 1031", Localizer::English},
        {"LANGID:", Localizer::English},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        Settings("FALSE", "FALSE");
        Localizer::Instance().Reset();
        GlobalModule::ResetRunState();
        CommandLine::SetProcessText(QString::fromUtf8(c.commandLine));
        MissionModule::Main(m_window);
        EXPECT_EQ(Localizer::Instance().LanguageId(), c.language);
    }
}

// The program's main window as a network task's connection step reaches it.
class UpdatingWindow : public QObject, public EntryWindow {
public:
    bool GetUpdates(bool bConnect, bool bVerbose, bool bGetBulletin) override
    {
        m_updates << QStringLiteral("%1 %2 %3").arg(bConnect).arg(bVerbose).arg(bGetBulletin);
        return true;
    }
    QStringList m_updates;
};

// Before a network task that asks for it, the update check runs quietly with
// the bulletins, at most once an interval after the last one, and never while
// update checks are off or the command line says NOUPDATES.
TEST_F(MissionModuleTest, ANetworkTaskRunsTheUpdateCheckOnceAnIntervalUnlessUpdatesAreOff)
{
    struct Case {
        const char* commandLine;
        const char* updateCheck;
        const char* lastChecked; // nullptr: never checked
        qint32 checks;
    };
    const QList<Case> cases{
        {"", "ON", nullptr, 1},
        {"", "ON", "2026-03-20 06:30:00", 1},   // two and a half hours ago, the interval 0.1 day
        {"", "ON", "2026-03-20 07:00:00", 0},   // two hours ago
        {"", "OFF", nullptr, 0},
        {"noupdates", "ON", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.commandLine) + " " + c.updateCheck + " " + (c.lastChecked ? c.lastChecked : "-"));
        Settings("FALSE", "FALSE");
        CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
        SettingsFile::CheckUpdate::UpdateCheck.Write(QString::fromUtf8(c.updateCheck));
        if (c.lastChecked)
            SettingsFile::CheckUpdate::LastChecked.Write(QString::fromUtf8(c.lastChecked));
        GlobalModule::ResetRunState();
        CommandLine::SetProcessText(QString::fromUtf8(c.commandLine));
        {
            UpdatingWindow window;
            SetMainMDIFormInstance(&window);
            MissionModule::Main(window);
            ASSERT_TRUE(modSerpcompass::EstablishConnection(true));
            ASSERT_TRUE(modSerpcompass::EstablishConnection(true)); // the next task, within the interval
            ASSERT_TRUE(modSerpcompass::EstablishConnection(false));
            EXPECT_EQ(window.m_updates.size(), c.checks);
            if (c.checks > 0) {
                EXPECT_EQ(window.m_updates.first(), QStringLiteral("0 0 1"));
                EXPECT_FALSE(SettingsFile::CheckUpdate::LastChecked.Text().isEmpty());
            }
            SetMainMDIFormInstance(&m_window);
        }
        // The window is gone: a later task asks nothing of it.
        EXPECT_TRUE(modSerpcompass::EstablishConnection(true));
    }
    modSerpcompass::SetPeriodicUpdateCheck({});
}

TEST_F(MissionModuleTest, TheSchedulerIsStartedAsItsOwnProgram)
{
    EXPECT_TRUE(GlobalModule::LaunchScheduler());
    ASSERT_EQ(m_launcher->m_started.size(), 1);
    EXPECT_TRUE(m_launcher->m_started.at(0).endsWith(QLatin1String("rankwright-scheduler|")))
        << m_launcher->m_started.at(0).toStdString();
}

} // namespace
