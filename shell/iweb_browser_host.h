#pragma once

#include <QList>
#include <QString>

class IWebBrowserForm;
class QWidget;

// What the browser launching needs of the main window MainMDIForm: its built-in
// browser windows, its active MDI child and its help file. The main window
// registers itself at start-up; until then there is no host, and pages that
// would go to a built-in window go to the external browser.
class IWebBrowserHost {
public:
    virtual ~IWebBrowserHost() = default;

    // The main window (owner of the hand-over to the external browser).
    virtual QWidget* Window() = 0;
    // The open built-in browser windows, in the order they were loaded.
    virtual QList<IWebBrowserForm*> LoadedBrowserForms() = 0;
    // Creates and loads a new built-in browser window; nullptr when none can be made.
    virtual IWebBrowserForm* LoadBrowserForm() = 0;
    // The active MDI child window, nullptr when none.
    virtual QWidget* ActiveMDIChild() = 0;
    // True when the window is a tag-tool window (frmTagalchemist).
    virtual bool IsTagalchemistForm(QWidget* window) const = 0;
    // The help file of the main window's common dialog.
    virtual QString HelpFile() const = 0;
};

// The registered main window, or nullptr.
IWebBrowserHost* WebBrowserHost();
// Registers the main window; nullptr removes it.
void SetWebBrowserHost(IWebBrowserHost* host);
