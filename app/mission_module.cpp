#include "app/mission_module.h"

#include "app/command_line.h"
#include "app/main_form_load.h"
#include "core/run_state.h"
#include "platform/localizer.h"
#include "platform/trace_log.h"
#include "shell/imain_mdi_form.h"
#include "shell/imain_window_host.h"
#include "shell/settings_file.h"

#include <QCoreApplication>
#include <QDir>

namespace MissionModule {

void Main(IMainWindowHost& window, QObject* fromForm)
{
    // The language comes first, so that every text of the start-up is in it.
    const qint32 languageId = CommandLine(CommandLine::ProcessText()).LanguageId();
    if (languageId > 0)
        Localizer::Instance().LoadLanguage(languageId);

    TraceScope trace(QStringLiteral("MISSION.BAS"), QStringLiteral("SUB MAIN"));
    try {
        SettingsFile::Application::ApplicationPath.Write(
            QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));

        MainFormLoad::MDIForm_Load(window, fromForm);

        if (SettingsFile::Settings::ShowStartPage.Flag())
            window.ShowStartPage();
        if (SettingsFile::Settings::ShowAbout.Flag() && !GlobalModule::UnattendedRun())
            MainMDIFormInstance().ShowAboutForm(true, true, true, false);
        GlobalModule::SetUnattendedRun(false);
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
}

} // namespace MissionModule
