/*
 * Hands the update code its callbacks into the main window and the browser, and registers two
 * named commands with the window factory. Installing only stores these functions: they run later,
 * when a command, the update run or the checker calls them. Callbacks that need the main window
 * look it up at that moment, so no window pointer is kept between calls.
 */
#include "app/update_windows.h"

#include "app/shutdown.h"
#include "app/window_factory.h"
#include "ui/shell/browser_launch.h"
#include "core/common_module.h"
#include "ui/shell/cool_bar.h"
#include "ui/shell/main_mdi_form.h"
#include "ui/updates/product_update_form.h"
#include "updates/update_run.h"
#include "updates/updates.h"
#include "updates/upgrade_mgr.h"

namespace UpdateWindows {

void Install()
{
    WindowFactory::Instance().RegisterWindow(QStringLiteral("frmProductUpdate"),
                                             [] { frmProductUpdate::ShowModal(MainMDIForm::Instance()); });
    // File > Migrate Mission Files: a fresh manager for the one command.
    WindowFactory::Instance().RegisterWindow(QStringLiteral("UpgradeDataFiles"), [](const QVariantList& args) {
        CUpgradeMgr manager;
        // Without an argument the flag is true; only a first argument that converts to false turns
        // it off.
        manager.UpgradeDataFiles(args.isEmpty() || args.first().toBool());
    });
    UpdateRun::Host host;
    host.insureConnection = [] { return MainMDIForm::Instance()->InsureConnection(false); };
    host.disableAllFunctions = [](bool disabled) { MainMDIForm::Instance()->DisableAllFunctions(disabled); };
    host.openURL = [](const QString& url) { return NetscapeDDEModule::OpenURL(url); };
    // While a program installer downloads, the tool bar's Stop stays usable
    // over the disabled menus and stops the download (it asks first).
    host.installerDownload = [](bool downloading) {
        MainMDIForm* main = MainMDIForm::Instance();
        GlobalModule::SetDownloadingUpdate(downloading);
        // The downloading flag is already set by now, so it stays right without a main window or
        // with a hidden tool bar; only the button needs both.
        if (main == nullptr || !GlobalModule::ToolbarVisible())
            return;
        // One button serves downloads and missions, so the call with false must follow the one
        // with true, or the tip keeps speaking of a download.
        main->Toolbar()->SetButtonToolTip(
            6, downloading ? CommonModule::GetLocalizedString(10440, QStringLiteral("Stop the current download"))
                           : CommonModule::GetLocalizedString(10434, QStringLiteral("Stop the currently running Mission")));
        modSerpcompass::SyncToolbarWithForm(main);
    };
    UpdateRun::SetHost(host);
    CUpdates::SetBrowse([](const QString& url, bool newWindow) { return NetscapeDDEModule::OpenURL(url, newWindow); });
    CUpdates::SetTerminateProgram(
        [](bool offerHangUp) { return GlobalModule::TerminateProgram(MainMDIForm::Instance(), true, offerHangUp); });
}

} // namespace UpdateWindows
