#include "app/shell_windows.h"

#include "app/start_page.h"
#include "app/window_factory.h"
#include "shell/help_service.h"
#include "shell/iweb_browser_host.h"
#include "ui/controls/select_engines_form.h"
#include "ui/shell/about_form.h"
#include "ui/shell/browser_launch.h"
#include "ui/shell/main_mdi_form.h"
#include "ui/shell/new_mission_form.h"
#include "ui/shell/web_browser_host.h"
#include "ui/shell/web_engine_runtime.h"

namespace ShellWindows {

void Install()
{
    WindowFactory& factory = WindowFactory::Instance();
    factory.RegisterWindow(QStringLiteral("frmNewMission"), [] { (new NewMissionForm())->ShowAsNewMissionForm(); });
    factory.RegisterWindow(QStringLiteral("frmNewMission.Open"),
                           [] { (new NewMissionForm())->ShowAsOpenMissionForm(); });
    factory.RegisterWindow(QStringLiteral("frmNewMission.TagTool"),
                           [] { (new NewMissionForm())->ShowAsTGMissionForm(); });
    factory.RegisterWindow(QStringLiteral("ShowStartPage"), [] { StartPage::ShowStartPage(); });
    factory.RegisterWindow(QStringLiteral("frmSelectEngines"),
                           [] { SelectEnginesForm::Run(MainMDIForm::Instance()); });
    SetWebBrowserHost(&MainWindowBrowserHost::Instance());
    HelpService::Instance().SetOpener([](const QString& url) { return NetscapeDDEModule::OpenURL(url); });
}

bool OpenNamed(const QString& name, const QVariantList& args)
{
    if (name == QLatin1String("ShowAboutForm")) {
        AboutForm::ShowAboutForm(MainMDIForm::Instance(), args.value(0).toBool(), args.value(1).toBool(),
                                 args.value(2).toBool());
        return true;
    }
    return WindowFactory::Instance().OpenWindow(name, args);
}

void ReleaseBrowser()
{
    WebEngineRuntime::Release();
}

} // namespace ShellWindows
