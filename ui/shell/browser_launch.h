#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

// Shows web pages, reports and local HTML files: in a built-in browser window
// of the main window, or in the user's external browser.
//
// The external browser is started through BrowserLauncher: the program that the
// setting BrowserPath names, with the file as its argument, or the desktop's
// default program. No browser can be driven by DDE here, so the look-up of a
// running browser finds none and every external hand-over goes to
// LaunchHTMLFile. Until the main window registers its built-in browser windows
// (shell/iweb_browser_host.h), the built-in mode hands pages to the external
// browser too.
namespace NetscapeDDEModule {

// Shows the address. Unless openNew, an open built-in window whose InstanceID
// equals the one asked for, or is 0, shows it (whatever UseExternalBrowser
// says). Otherwise UseExternalBrowser (section Application, default "0";
// exactly "0" selects the built-in window) chooses a new built-in window or the
// external browser.
//
// ParentForm (may be null, or point at null) is the window on whose behalf the
// page is shown; without one, a tag-tool window that is the active MDI child
// becomes the parent (written back) and its identity the instance number.
// UsedBuiltInBrowser is set true when a new built-in window took the page.
// HelpContextID below 0 keeps a new window's own; an empty HelpFile takes the
// main window's. True when the page was handed over.
bool OpenURL(const QString& URL, bool openNew = false, bool ActivateWindow = true,
             bool* UsedBuiltInBrowser = nullptr, QPointer<QWidget>* ParentForm = nullptr, qint32 InstanceID = 0,
             bool IsResultsPage = false, bool RefreshIfShown = false, qint32 HelpContextID = -1,
             const QString& HelpFile = {}, bool Maximize = false);

// Hands the file or address to the browser program that BrowserPath names
// (trimmed), or, when it is empty (or cannot be started and the person agrees),
// to the desktop's default program. A failure of the default program is shown
// with the shell's messages; the answer is then false. ActivateWindow changes
// nothing.
bool LaunchHTMLFile(QWidget* frmParent, const QString& FileName, bool ActivateWindow = true);

// Shows a mission window's results page in a new built-in window that carries
// the mission window's identity as its instance number.
void OpenMissionResultsFile(const QString& sURL, QWidget* frmParent, bool bRefresh, qint32 HelpContextID,
                            const QString& HelpFile);

// The identity number of an object as a 32-bit instance number.
qint32 InstanceIdOf(const QObject* object);

// The text of a shell result code that LaunchHTMLFile shows ("" for success
// and codes without a text); FileName selects none for code 2 of an http or
// https address.
QString ShellErrorText(qint32 resultCode, const QString& FileName);

} // namespace NetscapeDDEModule
