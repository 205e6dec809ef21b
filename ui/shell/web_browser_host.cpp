/*
 * Answers questions about the open windows from live state. Nothing is cached here, so each call
 * asks MainMDIForm or AppGlobals afresh, and the calls that read from the main window first check
 * that it exists.
 */
#include "ui/shell/web_browser_host.h"

#include "ui/shell/app_globals.h"
#include "ui/shell/main_mdi_form.h"
#include "ui/shell/web_browser_form.h"

QWidget* MainWindowBrowserHost::Window()
{
    return MainMDIForm::Instance();
}

QList<IWebBrowserForm*> MainWindowBrowserHost::LoadedBrowserForms()
{
    QList<IWebBrowserForm*> forms;
    // AppGlobals keeps the open windows in the order they were loaded.
    for (QWidget* form : AppGlobals::Instance().Forms()) {
        // The cast gives null for a window of another kind, which is skipped; with no browser open
        // the list is empty.
        if (auto* browser = qobject_cast<WebBrowserForm*>(form))
            forms.append(browser);
    }
    return forms;
}

IWebBrowserForm* MainWindowBrowserHost::LoadBrowserForm()
{
    // Made without a parent argument, and no pointer to it is kept here.
    return new WebBrowserForm();
}

QWidget* MainWindowBrowserHost::ActiveMDIChild()
{
    MainMDIForm* main = MainMDIForm::Instance();
    return main != nullptr ? main->ActiveChild() : nullptr;
}

bool MainWindowBrowserHost::IsTagalchemistForm(QWidget* window) const
{
    return window != nullptr && window->objectName() == QLatin1String("frmTagalchemist");
}

QString MainWindowBrowserHost::HelpFile() const
{
    MainMDIForm* main = MainMDIForm::Instance();
    return main != nullptr ? main->HelpFile() : QString();
}

MainWindowBrowserHost& MainWindowBrowserHost::Instance()
{
    static MainWindowBrowserHost host;
    return host;
}
