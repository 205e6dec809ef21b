#include "app/shell_windows.h"

#include "app/start_page.h"
#include "app/update_windows.h"
#include "app/window_factory.h"
#include "keywords/iword_tracker_windows.h"
#include "keywords/word_tracker_commands.h"
#include "keywords/word_tracker_mgr.h"
#include "reporter/express_mission.h"
#include "shell/help_service.h"
#include "shell/iweb_browser_host.h"
#include "ui/controls/select_engines_form.h"
#include "ui/keywords/keyword_basket.h"
#include "ui/keywords/word_tracker_settings_form.h"
#include "ui/reporter/express_mission_form.h"
#include "ui/shell/about_form.h"
#include "ui/shell/browser_launch.h"
#include "ui/shell/help_window.h"
#include "ui/shell/input_file_name_form.h"
#include "ui/shell/main_mdi_form.h"
#include "ui/shell/new_mission_form.h"
#include "ui/shell/web_browser_host.h"
#include "ui/shell/web_engine_runtime.h"
#include "updates/update_run.h"


namespace {

// What the Quick Start wizard hands over once it is done: the new mission
// opened (and started) like File > Open, or the full mission window.
class ExpressMissionHost : public IExpressMissionHost {
public:
    void OpenFile(const QString& path, bool runMission, bool viewResults) override
    {
        WindowFactory::Instance().OpenWindow(QStringLiteral("OpenFile"), {path, runMission, viewResults});
    }
    void CreateNewMission() override { WindowFactory::Instance().OpenWindow(QStringLiteral("CreateNewMission")); }
};

} // namespace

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
    static ExpressMissionHost expressMissionHost;
    ExpressMission::SetHost(&expressMissionHost);
    factory.RegisterWindow(QStringLiteral("frmExpressMission"), [] {
        ExpressMissionForm form(MainMDIForm::Instance());
        form.Run();
    });
    factory.RegisterWindow(QStringLiteral("frmSelectEngines"),
                           [] { SelectEnginesForm::Run(MainMDIForm::Instance()); });
    // The keyword-research service: the client opens its pages in the browser
    // and asks through its own dialogs; the basket's meta-tag import asks for
    // an address with the file-name dialog.
    static WordTrackerWindows wordTrackerWindows([] { return static_cast<QWidget*>(MainMDIForm::Instance()); },
                                                 [](const QString& url) { return NetscapeDDEModule::OpenURL(url); });
    SetWordTrackerWindowsInstance(&wordTrackerWindows);
    factory.RegisterWindow(QStringLiteral("LaunchWordTracker"), [] { CWordTrackerMgr().LaunchWordTracker(); });
    factory.RegisterWindow(QStringLiteral("EditWordTracker"), [] { WordTrackerCommands::EditWordTracker(); });
    KeywordBasket::SetFileNameAsker(&InputFileNameForm::GetFileName);
    SetWebBrowserHost(&MainWindowBrowserHost::Instance());
    // Help asked for from a modal dialog opens over the dialog: the main
    // window's browser is out of reach while the dialog is up.
    HelpService::Instance().SetOpener([](const QString& url) {
        return HelpWindow::ShowOverModalDialog(url) || NetscapeDDEModule::OpenURL(url);
    });
    UpdateWindows::Install();
}

bool OpenNamed(const QString& name, const QVariantList& args)
{
    if (name == QLatin1String("ShowAboutForm")) {
        AboutForm::ShowAboutForm(MainMDIForm::Instance(), args.value(0).toBool(), args.value(1).toBool(),
                                 args.value(2).toBool());
        return true;
    }
    if (name == QLatin1String("GetUpdates"))
        return UpdateRun::GetUpdates(args.value(0).toBool(), args.value(1).toBool(), args.value(2).toBool());
    return WindowFactory::Instance().OpenWindow(name, args);
}

void ReleaseBrowser()
{
    WebEngineRuntime::Release();
}

} // namespace ShellWindows
