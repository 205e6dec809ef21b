/*
 * Keeps the program's one list of open windows and its main window. Both are held as QPointer, so
 * a destroyed window reads as null: Forms() skips such entries, and adding or removing a window
 * clears them out.
 */
#include "ui/shell/app_globals.h"

#include "core/common_module.h"

#include <QApplication>
#include <QMdiSubWindow>

AppGlobals& AppGlobals::Instance()
{
    static AppGlobals globals;
    return globals;
}

QApplication* AppGlobals::Application() const
{
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

ScreenHelper& AppGlobals::Screen() const
{
    return CommonModule::GetScreen();
}

QList<QWidget*> AppGlobals::Forms() const
{
    QList<QWidget*> forms;
    for (const QPointer<QWidget>& form : m_forms) {
        if (!form.isNull())
            forms.append(form.data());
    }
    return forms;
}

void AppGlobals::AddForm(QWidget* form)
{
    if (form == nullptr)
        return;
    for (const QPointer<QWidget>& known : std::as_const(m_forms)) {
        if (known.data() == form)
            return;
    }
    // Null QPointers compare equal, so this drops the entries of destroyed windows.
    m_forms.removeAll(QPointer<QWidget>());
    m_forms.append(QPointer<QWidget>(form));
}

void AppGlobals::RemoveForm(QWidget* form)
{
    m_forms.removeIf([form](const QPointer<QWidget>& known) { return known.isNull() || known.data() == form; });
}

void AppGlobals::ClearForms()
{
    m_forms.clear();
    m_mainWindow.clear();
}

void AppGlobals::SetMainWindow(QWidget* window)
{
    m_mainWindow = window;
    // Put in front so that it leads the list even if other windows were added earlier; if already
    // listed, it keeps its place.
    if (window != nullptr && !m_forms.contains(QPointer<QWidget>(window)))
        m_forms.prepend(QPointer<QWidget>(window));
}

bool AppGlobals::IsMDIChild(const QWidget* form)
{
    if (form == nullptr)
        return false;
    // qobject_cast accepts null, so a window without a parent gives false.
    return qobject_cast<const QMdiSubWindow*>(form) != nullptr
        || qobject_cast<const QMdiSubWindow*>(form->parentWidget()) != nullptr;
}

namespace GlobalModule {

AppGlobals& GetAppGlobals()
{
    return AppGlobals::Instance();
}

} // namespace GlobalModule
