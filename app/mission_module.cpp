#include "app/mission_module.h"

#include "app/command_line.h"
#include "app/main_form_load.h"
#include "net/connection/establish_connection.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/ini_file.h"
#include "platform/ole_date.h"
#include "reporter/mission_form_model.h"
#include "core/run_state.h"
#include "platform/localizer.h"
#include "platform/trace_log.h"
#include "shell/imain_mdi_form.h"
#include "shell/imain_window_host.h"
#include "shell/settings_file.h"
#include "shell/settings_file_check.h"
#include "platform/prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

namespace MissionModule {

namespace {

// The update check a network task asks for before it connects: at most once an
// interval ("UpdateCheckInterval" days after "LastChecked"), only while update
// checks are on and the command line holds no NOUPDATES; quiet, with bulletins.
void InstallPeriodicUpdateCheck(IMainWindowHost& window)
{
    const QPointer<QObject> alive(dynamic_cast<QObject*>(&window));
    if (!alive)
        return;
    const bool noUpdates =
        CommandLine(CommandLine::ProcessText()).Has(QStringLiteral("NOUPDATES"), Qt::CaseInsensitive);
    modSerpcompass::SetPeriodicUpdateCheck([alive, &window, noUpdates]() {
        if (!alive || noUpdates || SettingsFile::CheckUpdate::UpdateCheck.Text() == QLatin1String("OFF") ||
            !MissionFormModel::UpdateCheckDue())
            return;
        window.GetUpdates(false, false, true);
        SettingsFile::CheckUpdate::LastChecked.Write(
            CommonProcs::DateToText(OleDate::FromDateTime(Clock::Instance().Now())));
    });
}

} // namespace

void Main(IMainWindowHost& window, QObject* fromForm)
{
    // A damaged or oversized settings file is dealt with before anything reads it.
    const QString settingsProblem = SettingsFileCheck::Run(CommonProcs::SettingsFile());
    // The language comes first, so that every text of the start-up is in it.
    const qint32 languageId = CommandLine(CommandLine::ProcessText()).LanguageId();
    if (languageId > 0)
        Localizer::Instance().LoadLanguage(languageId);

    TraceScope trace(QStringLiteral("MISSION.BAS"), QStringLiteral("SUB MAIN"));
    // Told once: the file left in place is sound. An unattended run has it in its log only.
    if (!settingsProblem.isEmpty() && !CommandLine(CommandLine::ProcessText()).Find(QStringLiteral("START")))
        Prompt::Message(settingsProblem, PromptButtons::Ok, PromptIcon::Exclamation, QStringLiteral("Settings File"));
    // The settings start-up writes are saved once each, once the main window has shown its first picture
    // (or when the load ends without showing it).
    IniFile::WriteHold startupWrites;
    try {
        SettingsFile::Application::ApplicationPath.Write(
            QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));

        InstallPeriodicUpdateCheck(window);
        MainFormLoad::MDIForm_Load(window, fromForm, &startupWrites);
        startupWrites.Release();

        if (SettingsFile::Settings::ShowStartPage.Flag())
            window.ShowStartPageAfterFirstPaint();
        if (SettingsFile::Settings::ShowAbout.Flag() && !GlobalModule::UnattendedRun())
            MainMDIFormInstance().ShowAboutForm(true, true, true, false);
        GlobalModule::SetUnattendedRun(false);
    } catch (const AppError& error) {
        startupWrites.Release();
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        startupWrites.Release();
        trace.ReportOrRethrow(error);
    } catch (...) {
        // Whatever ends the start-up leaves what it wrote on disk.
        startupWrites.Release();
        throw;
    }
}

} // namespace MissionModule
