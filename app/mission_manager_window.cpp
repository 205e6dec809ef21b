#include "app/mission_manager_window.h"

#include "app/mission_file_commands.h"
#include "app/window_factory.h"
#include "mission_manager/imission_manager_host.h"
#include "reports/report_resources.h"
#include "ui/shell/browser_launch.h"
#include "ui/mission_manager/mission_manager_form.h"
#include "ui/shell/main_mdi_form.h"
#include "ui/shell/mdi_children.h"

#include <QPointer>

namespace {

class FactoryHost : public IMissionManagerHost {
public:
    void OpenFile(const QString& path, bool run, bool viewResults) override
    {
        WindowFactory::Instance().OpenWindow(QStringLiteral("OpenFile"), {path, run, viewResults});
    }
    void NewMission(int type) override { WindowFactory::Instance().OpenWindow(QStringLiteral("NewMission"), {type}); }
    bool HasWindowFor(int type) const override
    {
        return type == -1 || MissionFileCommands::HasMissionFileWindow(type);
    }
    void ShowWebPage(const QString& path) override { NetscapeDDEModule::OpenURL(path, false, true); }
    // No page-analysis window is registered in this program yet: Rirodi
    // Analysis is not offered until one is.
    bool IsLinkCheckAvailable() const override
    {
        return GlobalModule::IsLinkComponentAvailable()
               && WindowFactory::Instance().HasWindow(QStringLiteral("frmAnchorsentry"));
    }
    void LinkCheck(const QString& path) override
    {
        WindowFactory::Instance().OpenWindow(QStringLiteral("frmAnchorsentry"), {path});
    }
};

FactoryHost& Host()
{
    static FactoryHost host;
    return host;
}

QPointer<frmMissionManager>& Window()
{
    static QPointer<frmMissionManager> window;
    return window;
}

} // namespace

namespace MissionManagerWindow {

void Install()
{
    WindowFactory::Instance().RegisterWindow(QStringLiteral("frmMissionManager"), [](const QVariantList& args) {
        QPointer<frmMissionManager>& window = Window();
        MainMDIForm* main = MainMDIForm::Instance();
        if (window.isNull())
            window = new frmMissionManager(Host());
        // The first list reads the folder, letting events run meanwhile: a
        // second click can open the window, or a close end it, before this
        // returns, so what to do next is decided after it.
        window->ShowMissionList(args.value(0).toInt());
        if (main == nullptr || window.isNull())
            return;
        // A new window goes into the main window once; one that is there
        // already comes to the front.
        if (window->SubWindow() == nullptr)
            main->ShowChildForm(window);
        else
            MdiChildren::Activate(window);
    });
}

frmMissionManager* Instance()
{
    return Window().data();
}

} // namespace MissionManagerWindow
