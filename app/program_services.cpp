#include "app/program_services.h"

#include "app/launch_scheduler.h"
#include "app/mission_windows.h"
#include "app/shell_windows.h"
#include "app/shutdown.h"
#include "platform/common_procs.h"
#include "reporter/running_missions.h"
#include "shell/mru_list.h"
#include "ui/reporter/retry_mission_form.h"
#include "ui/shell/main_mdi_form.h"
#include "ui/shell/window_helpers.h"

#include <QAction>
#include <QApplication>

namespace ProgramServices {

namespace {

// The form's own item: the main window's search must not reach into the child
// windows it holds, which carry items of the same names.
QAction* FormItem(QWidget* form, const QString& name)
{
    if (auto* main = qobject_cast<MainMDIForm*>(form))
        return main->Item(name);
    return form->findChild<QAction*>(name);
}

void ShowRecentFiles(QWidget* form)
{
    const MruList& list = MruList::Instance();
    for (int i = 0; i < MruList::MaxEntries; ++i) {
        QAction* item = FormItem(form, QStringLiteral("mnuFileMRUList%1").arg(i));
        if (item == nullptr)
            continue;
        const QString path = list.Item(i);
        item->setText(path.isEmpty() ? QString() : MruList::Caption(i, path));
        item->setVisible(!path.isEmpty());
    }
    if (QAction* separator = FormItem(form, QStringLiteral("mnuFileMRUSep")))
        separator->setVisible(list.Count() > 0);
}

} // namespace

void AttachRecentFiles(QWidget* form)
{
    if (form == nullptr || FormItem(form, QStringLiteral("mnuFileMRUList0")) == nullptr)
        return;
    ShowRecentFiles(form);
    // One connection per form, however often it is attached; it ends with the form.
    const char* attached = "rwRecentFilesAttached";
    if (form->property(attached).toBool())
        return;
    form->setProperty(attached, true);
    QObject::connect(&MruList::Instance(), &MruList::Changed, form, [form] { ShowRecentFiles(form); });
}

void Install(MainMDIForm& window)
{
    ReporterPrompts::Install();
    ShellWindows::Install();
    MissionWindows::Install({[] { QApplication::beep(); },
                             [&window] { GlobalModule::TerminateProgram(&window, true, true); }});
    // A start looks at the mission windows too, a window whose Start item is
    // disabled counting as running.
    RunningMissions::SetIsMissionRunningCheck(&modSerpcompass::IsMissionRunning);

    MainWindowServices services;
    services.openNamedWindow = &ShellWindows::OpenNamed;
    services.terminateProgram = [](QObject* fromForm) { return GlobalModule::TerminateProgram(fromForm, true, true); };
    services.launchScheduler = [] { return GlobalModule::LaunchScheduler(); };
    services.loadRecentFiles = [&window](const QString& settingsFile) {
        MruList::Instance().Load(settingsFile);
        AttachRecentFiles(&window);
    };
    services.saveRecentFiles = [] { MruList::Instance().Save(CommonProcs::SettingsFile()); };
    services.attachRecentFiles = &AttachRecentFiles;
    window.SetServices(std::move(services));
}

} // namespace ProgramServices
