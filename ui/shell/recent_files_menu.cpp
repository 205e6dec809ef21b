#include "ui/shell/recent_files_menu.h"

#include "shell/mru_list.h"
#include "ui/shell/main_mdi_form.h"

#include <QAction>
#include <QApplication>

namespace RecentFilesMenu {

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

void Attach(QWidget* form)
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

void Beep()
{
    QApplication::beep();
}

} // namespace RecentFilesMenu
