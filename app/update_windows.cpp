#include "app/update_windows.h"

#include "app/shutdown.h"
#include "app/window_factory.h"
#include "ui/shell/browser_launch.h"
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
        manager.UpgradeDataFiles(args.isEmpty() || args.first().toBool());
    });
    UpdateRun::Host host;
    host.insureConnection = [] { return MainMDIForm::Instance()->InsureConnection(false); };
    host.disableAllFunctions = [](bool disabled) { MainMDIForm::Instance()->DisableAllFunctions(disabled); };
    host.openURL = [](const QString& url) { return NetscapeDDEModule::OpenURL(url); };
    UpdateRun::SetHost(host);
    CUpdates::SetBrowse([](const QString& url, bool newWindow) { return NetscapeDDEModule::OpenURL(url, newWindow); });
    CUpdates::SetTerminateProgram(
        [](bool offerHangUp) { return GlobalModule::TerminateProgram(MainMDIForm::Instance(), true, offerHangUp); });
}

} // namespace UpdateWindows
