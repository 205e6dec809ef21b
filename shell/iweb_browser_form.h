#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

// A built-in browser window frmWebBrowser, an MDI child of the main window, as
// the browser launching sees it. The main window's subsystem implements it.
class IWebBrowserForm {
public:
    virtual ~IWebBrowserForm() = default;

    // The window itself.
    virtual QWidget* Window() = 0;

    // The instance number: 0 marks a window any request may reuse; otherwise the
    // identity number of the caller's object that keeps this window.
    virtual qint32 InstanceID() const = 0;
    virtual void SetInstanceID(qint32 id) = 0;
    // The window on whose behalf the page is shown (a weak reference: nullptr
    // once that window has gone).
    virtual QWidget* ParentForm() const = 0;
    virtual void SetParentForm(QWidget* form) = 0;
    // True when the embedded browser control could be made at load.
    virtual bool IsBrowserEmbedded() const = 0;
    // Shows the address (reloads it when already shown only with both flags).
    virtual void Navigate(const QString& URL, bool IsResultsPage, bool RefreshIfShown) = 0;

    // The window's help file and help context.
    virtual QString HelpFile() const = 0;
    virtual void SetHelpFile(const QString& helpFile) = 0;
    virtual qint32 HelpContextID() const = 0;
    virtual void SetHelpContextID(qint32 id) = 0;

    // Shows the window, gives it the focus, maximises it; Unload closes and discards it.
    virtual void Show() = 0;
    virtual void SetFocus() = 0;
    virtual void Maximize() = 0;
    virtual void Unload() = 0;
};
