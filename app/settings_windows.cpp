/*
 * Registers with the window factory how each settings window is opened, and hands the import and
 * migration dialogs over as makers that build a new one per call. The settings and backup forms go
 * through ShowOnce, which keeps one of each in a shared pointer that Settings() and Backup() read.
 */
#include "app/settings_windows.h"
#include "ui/modal_wait.h"

#include "app/window_factory.h"
#include "integrations/ikvd_import.h"
#include "ui/integrations/kvd_import_form.h"
#include "ui/integrations/tallyhawk_logon_settings_form.h"
#include "ui/settings/backup_form.h"
#include "ui/settings/google_api_form.h"
#include "ui/settings/migrate_data_files_form.h"
#include "ui/settings/settings_form.h"
#include "ui/shell/main_mdi_form.h"
#include "ui/shell/mdi_children.h"

#include <QPointer>

namespace {

// A QPointer becomes null by itself when the form is destroyed, so the next request makes a new
// one instead of using a dead pointer.
QPointer<frmSettings>& SettingsWindow()
{
    static QPointer<frmSettings> window;
    return window;
}

QPointer<frmBackup>& BackupWindow()
{
    static QPointer<frmBackup> window;
    return window;
}

// Shows a new window in the main window, or brings the open one to the front.
template <typename Form>
void ShowOnce(QPointer<Form>& window, const std::function<Form*()>& make)
{
    // A form that already has its sub-window is only activated. One that exists without a
    // sub-window is used again, and a new one is made only when the pointer is null. Without a
    // main window the form is shown on its own.
    MainMDIForm* main = MainMDIForm::Instance();
    if (!window.isNull() && window->SubWindow() != nullptr) {
        MdiChildren::Activate(window);
        return;
    }
    if (window.isNull())
        window = make();
    if (main != nullptr)
        main->ShowChildForm(window);
    else
        window->show();
}

} // namespace

namespace SettingsWindows {

// The main window is looked up when a window is opened, not here, so each opening gets the
// instance of that moment.
void Install()
{
    WindowFactory& factory = WindowFactory::Instance();
    factory.RegisterWindow(QStringLiteral("frmSettings"), [] {
        ShowOnce<frmSettings>(SettingsWindow(), [] { return new frmSettings(MainMDIForm::Instance()); });
    });
    factory.RegisterWindow(QStringLiteral("frmBackup"),
                           [] { ShowOnce<frmBackup>(BackupWindow(), [] { return new frmBackup(); }); });
    // The dialog lives on the stack for one request, so nothing typed into it carries over in the
    // object to the next.
    factory.RegisterWindow(QStringLiteral("frmTallyhawkLogonSettings"), [] {
        frmTallyhawkLogonSettings dialog(MainMDIForm::Instance());
        ModalWait::Exec(dialog, "frmTallyhawkLogonSettings");
    });
    // The keyword basket's analytics import.
    RegisterKvdImport([] { return std::make_unique<frmKVDImport>(MainMDIForm::Instance()); });
    // The migration dialog the upgrade manager fills and reads back.
    RegisterMigrateDataFiles([] { return std::make_unique<frmMigrateDataFiles>(MainMDIForm::Instance()); });
    factory.RegisterWindow(QStringLiteral("frmGoogleAPI"), [] {
        frmGoogleAPI dialog(MainMDIForm::Instance());
        ModalWait::Exec(dialog, "frmGoogleAPI");
    });
}

frmSettings* Settings()
{
    return SettingsWindow().data();
}

frmBackup* Backup()
{
    return BackupWindow().data();
}

} // namespace SettingsWindows
