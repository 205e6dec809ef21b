/*
 * Opens a page in a browser window of the program or passes it to an outside browser. OpenURL()
 * first looks for a loaded window to reuse, then tries a new built-in one, and last calls
 * LaunchHTMLFile(), which starts the configured browser program or falls back to the shell.
 * Windows are tied to the form that asked for them by an instance ID derived from the form's
 * address, with 0 meaning open to any request. The two launch functions answer false for failures
 * they handle themselves.
 */
#include "ui/shell/browser_launch.h"

#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/trace_log.h"
#include "ui/shell/browser_launcher.h"
#include "core/common_module.h"
#include "shell/iweb_browser_form.h"
#include "shell/iweb_browser_host.h"
#include "platform/prompt.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <exception>

namespace {

const QString Module = QStringLiteral("NetscapeDDEModule");
const QString Application = QStringLiteral("Application");

// One row: the shell's result code, the ID of the localized text and the English text used as its
// default. Codes are matched exactly, so a gap such as 1 or 4 has no text.
struct ShellText {
    qint32 code;
    qint32 id;
    const char* text;
};

// The shell's result codes and their texts (there is no text 10821).
const ShellText ShellTexts[] = {
    {0, 10806, "System was out of memory, executable file was corrupt, or relocations were invalid."},
    {2, 10807, "File was not found."},
    {3, 10808, "Path was not found."},
    {5, 10809,
     "Attempt was made to dynamically link to a task, or there was a sharing or network-protection error."},
    {6, 10810, "Library required separate data segments for each task."},
    {8, 10811, "There was insufficient memory to start the application."},
    {10, 10812, "Windows version was incorrect."},
    {11, 10813,
     "Executable file was invalid. Either it was not a Windows application or there was an error in the .EXE "
     "image."},
    {12, 10814, "Application was designed for a different operating system."},
    {13, 10815, "Application was designed for MS-DOS 4.0."},
    {14, 10816, "Type of executable file was unknown."},
    {15, 10817, "Attempt was made to load a real-mode application (developed for an earlier version of Windows)."},
    {16, 10818,
     "Attempt was made to load a second instance of an executable file containing multiple data segments that "
     "were not marked read-only."},
    {19, 10819,
     "Attempt was made to load a compressed executable file. The file must be decompressed before it can be "
     "loaded."},
    {20, 10820,
     "Dynamic-link library (DLL) file was invalid. One of the DLLs required to run this application was "
     "corrupt."},
    {21, 10822, "Application requires Microsoft Windows 32-bit extensions."},
    {31, 1904,
     "There is no association for the specified file type or if there is no association for the specified "
     "action within the file type.  Please make sure you associate an HTM extension with the browser you wish "
     "to use with %1.  In Windows 95 you can set this under 'My Computer' | View | Options | File Types."},
};

QString ReadApplicationSetting(const QString& key, const QString& defaultValue)
{
    return CommonProcs::ReadSetting(CommonProcs::SettingsFile(), Application, key, defaultValue);
}

// A new built-in window for the page; false when none could take it.
void BringToFront(QWidget* window)
{
    // activateWindow() acts on the top-level window, so it could not bring one MDI child in front
    // of another. A child's widget has the QMdiSubWindow as its parent, and the MDI area has to
    // make that frame active.
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (frame != nullptr && frame->mdiArea() != nullptr)
        frame->mdiArea()->setActiveSubWindow(frame);
    else
        window->activateWindow();
}

// Loads a form, prepares it, then shows it and navigates. On a false result OpenURL() goes on to
// the outside browser, so each failure after loading unloads the form first and leaves no empty
// window behind.
bool ShowInNewBuiltInWindow(IWebBrowserHost& host, const QString& URL, bool* UsedBuiltInBrowser,
                            QWidget* parent, qint32 InstanceID, bool IsResultsPage, bool RefreshIfShown,
                            qint32 HelpContextID, const QString& HelpFile, bool Maximize)
{
    IWebBrowserForm* form = host.LoadBrowserForm();
    if (form == nullptr)
        return false;
    form->SetHelpFile(HelpFile.isEmpty() ? host.HelpFile() : HelpFile);
    // A negative ID leaves the form's own value alone. Whatever was passed, a form that still
    // reports 0 afterwards is given 1, so -1 on a form at 0 ends as 1.
    if (HelpContextID >= 0)
        form->SetHelpContextID(HelpContextID);
    if (form->HelpContextID() == 0)
        form->SetHelpContextID(1);
    if (!form->IsBrowserEmbedded()) {
        form->Unload();
        return false;
    }
    form->SetParentForm(parent);
    // Later OpenURL() calls compare this ID to decide whether they may reuse the window.
    form->SetInstanceID(InstanceID);
    try {
        form->Show();
        form->Navigate(URL, IsResultsPage, RefreshIfShown);
        // Set only after Navigate() has returned without throwing, so a page that could not be
        // opened here does not count as shown in the built-in browser.
        if (UsedBuiltInBrowser != nullptr)
            *UsedBuiltInBrowser = true;
        if (Maximize)
            form->Maximize();
        return true;
    } catch (const std::exception&) {
        form->Unload();
        return false;
    }
}

} // namespace

namespace NetscapeDDEModule {

qint32 InstanceIdOf(const QObject* object)
{
    // Widened to 64 bits first, because shifting a 32-bit value by 32 would be undefined. The
    // upper half is then folded into the lower: 0x000001F2A0B0C0D0 gives 0xA0B0C0D0 ^ 0x000001F2 =
    // 0xA0B0C122. The result may be negative, and a null object gives 0, the ID that any request
    // may share.
    const auto address = static_cast<quint64>(reinterpret_cast<quintptr>(object));
    return static_cast<qint32>(static_cast<quint32>(address ^ (address >> 32)));
}

QString ShellErrorText(qint32 resultCode, const QString& FileName)
{
    // For a web address "file not found" yields no text, and LaunchHTMLFile() takes an empty text
    // as success, so the user sees no error box for it.
    if (resultCode == 2
        && (FileName.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive)
            || FileName.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive)))
        return {};
    for (const ShellText& entry : ShellTexts) {
        if (entry.code != resultCode)
            continue;
        QString text = CommonModule::GetLocalizedString(entry.id, QString::fromLatin1(entry.text));
        // The product name has to go in here. LaunchHTMLFile() later replaces every %1 left in the
        // joined message with the file name, which would otherwise land in this text too.
        if (resultCode == 31)
            text.replace(QStringLiteral("%1"), AppIdentity::Instance().DisplayName());
        return text;
    }
    return {};
}

bool OpenURL(const QString& URL, bool openNew, bool ActivateWindow, bool* UsedBuiltInBrowser,
             QPointer<QWidget>* ParentForm, qint32 InstanceID, bool IsResultsPage, bool RefreshIfShown,
             qint32 HelpContextID, const QString& HelpFile, bool Maximize)
{
    TraceScope trace(Module, QStringLiteral("Function OpenURL"),
                     {{QStringLiteral("URL"), URL},
                      {QStringLiteral("openNew"), openNew},
                      {QStringLiteral("InstanceID"), InstanceID},
                      {QStringLiteral("IsResultsPage"), IsResultsPage}});
    try {
        IWebBrowserHost* host = WebBrowserHost();
        // ParentForm is read and written: a null pointer or an empty QPointer both mean no parent,
        // and a tag-tool window found below is handed back through it.
        QWidget* parent = ParentForm != nullptr ? ParentForm->data() : nullptr;

        // A tag-tool window in front is the parent of pages asked for without one.
        if (parent == nullptr && host != nullptr) {
            QWidget* active = host->ActiveMDIChild();
            if (active != nullptr && host->IsTagalchemistForm(active)) {
                parent = active;
                if (ParentForm != nullptr)
                    *ParentForm = active;
                // Replaces the caller's ID, so the search below looks for the window that belongs
                // to this tool, and a new window is registered under it.
                InstanceID = InstanceIdOf(active);
            }
        }

        // An open built-in window of this instance, or one any request may use.
        if (!openNew && host != nullptr) {
            for (IWebBrowserForm* form : host->LoadedBrowserForms()) {
                // The first match in the host's order wins: a request with ID 7 takes a window
                // with ID 7 or 0 and passes over one with ID 9.
                if (form == nullptr || (form->InstanceID() != InstanceID && form->InstanceID() != 0))
                    continue;
                form->Navigate(URL, IsResultsPage, RefreshIfShown);
                form->SetParentForm(parent);
                form->SetFocus();
                return true;
            }
        }

        // A missing setting counts as "0", the built-in browser; any other value sends the page
        // outside.
        const bool builtIn = ReadApplicationSetting(QStringLiteral("UseExternalBrowser"), QStringLiteral("0"))
            == QLatin1String("0");
        // A page opened without taking the focus (the start page) leaves the
        // window in front where it was: a mission named on the command line.
        const QPointer<QWidget> inFront = host != nullptr && !ActivateWindow ? host->ActiveMDIChild() : nullptr;
        if (builtIn && host != nullptr
            && ShowInNewBuiltInWindow(*host, URL, UsedBuiltInBrowser, parent, InstanceID, IsResultsPage,
                                      RefreshIfShown, HelpContextID, HelpFile, Maximize)) {
            if (inFront != nullptr)
                BringToFront(inFront);
            return true;
        }

        // No browser can be driven by DDE here: the page goes to the browser program.
        return LaunchHTMLFile(host != nullptr ? host->Window() : nullptr, URL, true);
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
        return false;
    }
}

bool LaunchHTMLFile(QWidget* frmParent, const QString& FileName, bool ActivateWindow)
{
    Q_UNUSED(ActivateWindow);
    TraceScope trace(Module, QStringLiteral("Function LaunchHTMLFile"), {{QStringLiteral("FileName"), FileName}});
    try {
        BrowserLauncher& launcher = BrowserLauncher::Instance();
        // Trimmed, so a path made of blanks counts as not set and goes straight to the shell.
        const QString browserPath = ReadApplicationSetting(QStringLiteral("BrowserPath"), QString()).trimmed();
        if (!browserPath.isEmpty()) {
            if (launcher.StartProgram(browserPath, {BrowserLauncher::ProgramArgument(FileName.trimmed())}))
                return true;
            const PromptAnswer answer = Prompt::Message(
                CommonModule::GetLocalizedString(
                    1902, QStringLiteral("The browser specified on the Edit Application Settings screen could not "
                                         "be loaded. Please re-check the path. Shall I try to load the page with "
                                         "the default browser?")),
                PromptButtons::YesNo, PromptIcon::Question,
                CommonModule::GetLocalizedString(1903, QStringLiteral("Unable to Load Specified Browser")));
            // Declining ends here with false and no further message; Yes falls through to the
            // shell's default browser.
            if (answer != PromptAnswer::Yes)
                return false;
        }

        const qint32 resultCode = launcher.ShellOpen(frmParent, FileName);
        // Shell results above 32 mean success. An empty text also ends in true below, so 33
        // succeeds, 2 on an https address succeeds, and 3 goes on to the message.
        const QString specific = resultCode > 32 ? QString() : ShellErrorText(resultCode, FileName);
        if (specific.isEmpty())
            return true;
        QString text = CommonModule::GetLocalizedString(10823, QStringLiteral("Error running %1."))
            + QLatin1Char('\n') + specific;
        // Done after joining, so the file name fills the first line: result 3 for C:\a.htm reads
        // "Error running C:\a.htm." with "Path was not found." beneath it.
        text.replace(QStringLiteral("%1"), FileName);
        Prompt::Message(text, PromptButtons::Ok, PromptIcon::Exclamation,
                        CommonModule::GetLocalizedString(10835, QStringLiteral("Shell Error")));
        return false;
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
        return false;
    }
}

void OpenMissionResultsFile(const QString& sURL, QWidget* frmParent, bool bRefresh, qint32 HelpContextID,
                            const QString& HelpFile)
{
    bool usedBuiltIn = false;
    QPointer<QWidget> parent(frmParent);
    // openNew is true, so results get a new window even when one for the same form is open. A null
    // frmParent gives instance ID 0 and lets OpenURL() adopt a tag-tool window in front; that
    // change stays in the local parent.
    OpenURL(sURL, true, true, &usedBuiltIn, &parent, InstanceIdOf(frmParent), true, bRefresh, HelpContextID,
            HelpFile, false);
}

} // namespace NetscapeDDEModule
