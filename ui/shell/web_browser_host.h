#pragma once

#include "shell/iweb_browser_host.h"

// The main window's built-in browser windows as the browser launching sees
// them: every open WebBrowserForm in the order it was loaded, new ones made as
// MDI children of the main window. Start-up registers it with
// SetWebBrowserHost once the main window is loaded.
class MainWindowBrowserHost : public IWebBrowserHost {
public:
    QWidget* Window() override;
    QList<IWebBrowserForm*> LoadedBrowserForms() override;
    IWebBrowserForm* LoadBrowserForm() override;
    QWidget* ActiveMDIChild() override;
    bool IsTagalchemistForm(QWidget* window) const override;
    QString HelpFile() const override;

    // The host of the program (one for its whole run).
    static MainWindowBrowserHost& Instance();
};
