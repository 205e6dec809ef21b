/*
 * A child window that shows web pages under a row of buttons. Navigate asks m_nav what an address
 * calls for and carries that out on the visible view, or sends the address through a second,
 * hidden view first. When the hidden view completes, the address it arrived at, without user info,
 * goes back into Navigate. Completions of the visible view set the title and the Home button. An
 * event filter on the whole application catches F1 and Escape even while the page has the focus.
 */
#include "ui/shell/web_browser_form.h"

#include "core/common_module.h"
#include "platform/app_error.h"
#include "platform/prompt.h"
#include "platform/screen_helper.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "services/web_page_files.h"
#include "ui/controls/status_bar.h"
#include "ui/shell/browser_launch.h"
#include "ui/shell/main_mdi_form.h"
#include "ui/twips.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryFile>

namespace {

const QString Module = QStringLiteral("frmWebBrowser");

// The buttons' row: 15 twips from the top, 315 twips high; the page starts
// below twice that gap plus the row.
constexpr int ButtonTop = 15;
constexpr int ButtonWidth = 1020;
constexpr int ButtonHeight = 315;
// 2 * 15 + 315 = 345 twips, or 23 pixels at 15 twips to the pixel.
constexpr int BrowserTop = 2 * ButtonTop + ButtonHeight;

// Shows the hourglass until the scope ends.
class Hourglass {
public:
    Hourglass() { CommonModule::GetScreen().SetMousePointer(ScreenHelper::Hourglass); }
    ~Hourglass() { CommonModule::GetScreen().SetMousePointer(ScreenHelper::DefaultPointer); }
    // Not copyable: the first copy to end would restore the pointer while another still needs the
    // hourglass.
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

QString NoSourceText(const QString& reason)
{
    return QStringLiteral("Can't View Source for this WebPage.\n") + reason;
}

} // namespace

// Builds the buttons first, since the view's signals switch them, then the view, then its layout.
WebBrowserForm::WebBrowserForm(QWidget* parent) : ChildWindow(parent)
{
    setObjectName(QStringLiteral("frmWebBrowser"));
    setWindowTitle(QStringLiteral("Browser"));
    // Closing destroys the window, so whoever may outlive it must not keep a plain pointer;
    // cmdEditSource_Click uses a QPointer for this.
    setAttribute(Qt::WA_DeleteOnClose);
    Twips::Resize(this, 8235, 5325);
    SetFormMinSize(MinWidth, MinHeight);
    BuildStandardMenus();

    QStyle* look = style();
    // Back and Forward start disabled, as there is no history yet; CommandStateChange enables them
    // later.
    m_cmdBack = AddButton("cmdBack", QStringLiteral("Navigate Back"), 30, false);
    m_cmdBack->setIcon(look->standardIcon(QStyle::SP_ArrowBack));
    m_cmdForward = AddButton("cmdForward", QStringLiteral("Navigate Forward"), 1110, false);
    m_cmdForward->setIcon(look->standardIcon(QStyle::SP_ArrowForward));
    m_cmdNavigateHome = AddButton("cmdNavigateHome", QStringLiteral("Navigate Home"), 2295, true);
    m_cmdNavigateHome->setIcon(look->standardIcon(QStyle::SP_DirHomeIcon));
    QPushButton* launch = AddButton("cmdLaunch", QStringLiteral("Launch in Browser Window"), 3375, true);
    launch->setIcon(look->standardIcon(QStyle::SP_DesktopIcon));
    QPushButton* print = AddButton("cmdPrint", QStringLiteral("Print Web Page"), 4560, true);
    print->setIcon(look->standardIcon(QStyle::SP_DialogSaveButton));
    QPushButton* source = AddButton("cmdEditSource", QStringLiteral("View Source"), 5640, true);
    source->setIcon(look->standardIcon(QStyle::SP_FileDialogDetailedView));
    connect(m_cmdBack, &QPushButton::clicked, this, &WebBrowserForm::cmdBack_Click);
    connect(m_cmdForward, &QPushButton::clicked, this, &WebBrowserForm::cmdForward_Click);
    connect(m_cmdNavigateHome, &QPushButton::clicked, this, &WebBrowserForm::cmdNavigateHome_Click);
    connect(launch, &QPushButton::clicked, this, &WebBrowserForm::cmdLaunch_Click);
    connect(print, &QPushButton::clicked, this, &WebBrowserForm::cmdPrint_Click);
    connect(source, &QPushButton::clicked, this, &WebBrowserForm::cmdEditSource_Click);

    // A view that cannot be made leaves the window without one: its creator
    // then unloads it and uses the external browser.
    try {
        m_browser = CreateBrowserView(this);
    } catch (...) {
        // A thrown error ends in the same state as a null result: an empty m_browser, which the
        // button handlers test for.
        m_browser.reset();
    }
    if (m_browser != nullptr) {
        m_browser->Widget()->setObjectName(QStringLiteral("WebBrowser"));
        m_browser->Widget()->show();
        connect(m_browser.get(), &BrowserView::NavigateComplete, this, &WebBrowserForm::BrowserCompleted);
        // The main window is looked up for each text, so none is held that might be gone by then.
        connect(m_browser.get(), &BrowserView::StatusTextChange, this, [](const QString& text) {
            if (MainMDIForm* main = MainMDIForm::Instance(); main != nullptr && main->StatusBar1() != nullptr)
                main->StatusBar1()->SetText(text);
        });
        // Commands other than Back and Forward are ignored.
        connect(m_browser.get(), &BrowserView::CommandStateChange, this, [this](int command, bool enabled) {
            if (command == BrowserView::CommandForward)
                m_cmdForward->setEnabled(enabled);
            else if (command == BrowserView::CommandBack)
                m_cmdBack->setEnabled(enabled);
        });
    }
    // The resize above ran before the view existed, so the view gets its first place here.
    LayoutBrowser();
    // The window sees every key before its controls (the page's included).
    qApp->installEventFilter(this);
}

// The application object may already be gone when the program ends, hence the test.
WebBrowserForm::~WebBrowserForm()
{
    if (qApp != nullptr)
        qApp->removeEventFilter(this);
}

// The position is in twips. With TabFocus a mouse click on a button does not take the keyboard
// focus from the page, while Tab still reaches the button.
QPushButton* WebBrowserForm::AddButton(const char* name, const QString& toolTip, int left, bool enabled)
{
    auto* button = new QPushButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(toolTip);
    button->setEnabled(enabled);
    button->setFocusPolicy(Qt::TabFocus);
    Twips::Place(button, left, ButtonTop, ButtonWidth, ButtonHeight);
    return button;
}

// m_nav chooses the action and this method only carries it out, so the rules about repeated
// addresses and results pages are not to be looked for here. Without a visible view, Refresh and
// Load do nothing.
void WebBrowserForm::Navigate(const QString& URL, bool IsResultsPage, bool RefreshIfShown)
{
    switch (m_nav.Navigate(URL, IsResultsPage, RefreshIfShown)) {
    case WebBrowserNavigation::Action::Nothing:
        break;
    case WebBrowserNavigation::Action::Refresh:
        if (m_browser != nullptr) {
            // A refreshed page starts at its top again, as a newly loaded one would.
            m_browser->Refresh();
            m_browser->ScrollToTop();
        }
        break;
    case WebBrowserNavigation::Action::Load:
        if (m_browser != nullptr)
            m_browser->Navigate(URL);
        break;
    case WebBrowserNavigation::Action::ResolveHidden:
        // The hidden view is made on first need and reused while it is still waiting for an
        // address. If none can be made, the request ends before the wait cursor is set.
        if (m_hiddenBrowser == nullptr) {
            m_hiddenBrowser = CreateBrowserView(this);
            if (m_hiddenBrowser == nullptr)
                break;
            m_hiddenBrowser->Widget()->setObjectName(QStringLiteral("HiddenWebBrowser"));
            m_hiddenBrowser->Widget()->hide();
            connect(m_hiddenBrowser.get(), &BrowserView::NavigateComplete, this, &WebBrowserForm::HiddenCompleted);
        }
        // Stays until HiddenCompleted clears it.
        setCursor(Qt::WaitCursor);
        m_hiddenBrowser->Navigate(URL);
        break;
    }
}

// m_nav is told first, because the title then depends on its ResultPage. The prefix is added only
// for a results page whose opener is known; a page titled "Ranks" opened from a MissionForm shows
// as "Reporter Results - Ranks".
void WebBrowserForm::BrowserCompleted(const BrowserView::Page& page)
{
    const WebBrowserNavigation::Completion completion = m_nav.NavigationCompleted(page.address, page.metas);
    m_cmdNavigateHome->setEnabled(completion.homeEnabled);
    const QWidget* opener = ParentForm();
    if (opener == nullptr || !m_nav.ResultPage())
        setWindowTitle(page.title);
    else
        setWindowTitle(ResultsPrefix(opener) + page.title);
}

// Takes the address the hidden view ended at, strips the user info and loads the result through
// Navigate as an ordinary page, not a results page.
void WebBrowserForm::HiddenCompleted(const BrowserView::Page& page)
{
    TraceScope trace(Module, QStringLiteral("HiddenWebBrowser_NavigateComplete2"), {{QStringLiteral("URL"), page.address}});
    const QString address = WebBrowserNavigation::WithoutUserInfo(page.address);
    // With no address left there is nothing to show, so the hidden view is kept for a later
    // completion.
    if (address.isEmpty())
        return;
    // The hidden view has served its purpose once the address is known, so it need not load the
    // rest.
    m_hiddenBrowser->Stop();
    Navigate(address, false, false);
    // The view may be the sender: let it go once its signal has returned.
    m_hiddenBrowser.release()->deleteLater();
    unsetCursor();
}

// Tries the opener's object name first and its class name second, so a MissionForm is recognised
// even when its object name is something else. An unknown opener gives an empty prefix, which
// leaves the page's title as it is.
QString WebBrowserForm::ResultsPrefix(const QWidget* opener)
{
    if (opener == nullptr)
        return {};
    const QString kinds[] = {opener->objectName(), QString::fromLatin1(opener->metaObject()->className())};
    for (const QString& kind : kinds) {
        if (kind == QLatin1String("frmSubmitter"))
            return QStringLiteral("Submitter Results - ");
        if (kind == QLatin1String("frmAnalyzer"))
            return QStringLiteral("Rode Zarazi Results - ");
        if (kind == QLatin1String("MissionForm"))
            return QStringLiteral("Reporter Results - ");
        if (kind == QLatin1String("frmGenerator"))
            return QStringLiteral("Page Builder Results - ");
    }
    return {};
}

void WebBrowserForm::cmdBack_Click()
{
    if (m_browser != nullptr)
        m_browser->GoBack();
}

void WebBrowserForm::cmdForward_Click()
{
    if (m_browser != nullptr)
        m_browser->GoForward();
}

void WebBrowserForm::cmdNavigateHome_Click()
{
    if (m_browser == nullptr)
        return;
    // Straight to the home address: the shown addresses and flags stay.
    if (m_nav.HomeURL().isEmpty())
        m_browser->GoHome();
    else
        m_browser->Navigate(m_nav.HomeURL());
}

// Uses the address the view is at now, which may differ from the one last passed to Navigate after
// the user followed links.
void WebBrowserForm::cmdLaunch_Click()
{
    if (m_browser != nullptr)
        NetscapeDDEModule::LaunchHTMLFile(MainMDIForm::Instance(), m_browser->LocationURL(), true);
}

void WebBrowserForm::cmdPrint_Click()
{
    if (m_browser != nullptr)
        m_browser->Print();
}

// A local page's file goes straight to the editor. A page from the web is first written to a
// temporary file, which needs its markup from the view, so the editor starts from the callback in
// that case.
void WebBrowserForm::cmdEditSource_Click()
{
    // Shared with the callback below, which may run after this method has returned. The pointer is
    // restored when the last holder lets go, on the early returns as well.
    auto hourglass = std::make_shared<Hourglass>();
    const QString editor = GlobalModule::GetWebPageEditorPath(false);
    if (editor.isEmpty()) {
        Prompt::Message(NoSourceText(QStringLiteral("Unable to locate the Webpage Editor on this system.")),
                        PromptButtons::Ok, PromptIcon::Exclamation, QStringLiteral("Unable to Open Webpage Editor"));
        return;
    }
    const QString location = m_browser != nullptr ? m_browser->LocationURL() : QString();
    const WebBrowserNavigation::SourceFile source = WebBrowserNavigation::ViewSourceFile(location);
    if (!source.fromWeb) {
        OpenInEditor(editor, source.path);
        return;
    }
    // The markup of a page from the web goes to a new file of its own, made
    // exclusively so that nothing already there is written through.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/rankwright-source-XXXXXX.html"));
    // The file must outlast this function, since the editor reads it later.
    file.setAutoRemove(false);
    if (!file.open()) {
        // The empty path makes OpenInEditor show its message about a missing source file instead
        // of starting the editor.
        OpenInEditor(editor, QString());
        return;
    }
    // Read after open, because only then are the X characters of the template replaced by a real
    // name.
    const QString path = file.fileName();
    // Closed here so that the callback can open it again by its path.
    file.close();
    // The user may close the window before the markup arrives. The pointer is then null: the file
    // is still written, but no editor starts.
    QPointer<WebBrowserForm> self(this);
    m_browser->RequestMarkup([self, editor, path, hourglass](bool hasDocument, const QString& markup,
                                                             const QString& charset) {
        // Without a document the file stays empty and the editor opens it all the same.
        if (hasDocument) {
            QFile out(path);
            if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                // The markup is written back in the page's own charset, so the bytes agree with
                // what the page declares; a charset that is not known falls back to the default
                // code page.
                const int codePage = TextCodec::CodePageOfCharset(charset);
                out.write(TextCodec::Encode(markup, TextCodec::IsKnownCodePage(codePage) ? codePage
                                                                                       : TextCodec::DefaultCodePage));
            }
        }
        if (self != nullptr)
            self->OpenInEditor(editor, path);
    });
}

// An empty path stands for "no source found" and ends in a message, so callers need no check of
// their own.
void WebBrowserForm::OpenInEditor(const QString& editor, const QString& file)
{
    if (file.isEmpty()) {
        Prompt::Message(NoSourceText(QStringLiteral("Unable to locate source code file.")), PromptButtons::Ok,
                        PromptIcon::Exclamation, QStringLiteral("Unable to Open NotePad"));
        return;
    }
    // Starts at 0 so that a start that reports success but gives no process id also counts as
    // failed.
    qint64 pid = 0;
    // The file is one argument of its own, whatever it holds.
    if (!QProcess::startDetached(editor, {file}, QString(), &pid) || pid == 0) {
        Prompt::Message(CommonModule::GetLocalizedString(4824, QStringLiteral("Error Attempting to Load your Webpage Editor:\\r\\n%1"))
                            .arg(editor),
                        PromptButtons::Ok, PromptIcon::Exclamation,
                        CommonModule::GetLocalizedString(8704, QStringLiteral("Program Load Error")));
    }
}

void WebBrowserForm::Show()
{
    if (MainMDIForm* main = MainMDIForm::Instance())
        main->ShowChildForm(this);
    else
        show();
    FocusPage();
}

// The frame is made active before the focus moves, since activating a sub-window can shift the
// focus itself. If there is no view, the focus stays on the window.
void WebBrowserForm::SetFocus()
{
    if (QMdiSubWindow* sub = SubWindow(); sub != nullptr && sub->mdiArea() != nullptr)
        sub->mdiArea()->setActiveSubWindow(sub);
    setFocus();
    FocusPage();
}

void WebBrowserForm::FocusPage()
{
    // The page takes the keys at once: the arrows and Page Down scroll it,
    // Tab goes through its links.
    if (m_browser != nullptr && m_browser->Widget() != nullptr)
        m_browser->Widget()->setFocus(Qt::OtherFocusReason);
}

// In the MDI area the frame has to be maximized, not the widget inside it.
void WebBrowserForm::Maximize()
{
    if (QMdiSubWindow* sub = SubWindow())
        sub->showMaximized();
    else
        showMaximized();
}

void WebBrowserForm::Unload()
{
    CloseAgreed();
}

// A help file set for this window takes precedence over the main window's; the context id is this
// window's in both cases.
void WebBrowserForm::ShowHelp()
{
    MainMDIForm* main = MainMDIForm::Instance();
    if (main != nullptr && main->Services().showHelp)
        main->Services().showHelp(m_helpFile.isEmpty() ? main->HelpFile() : m_helpFile, 1, m_helpContextID);
}

void WebBrowserForm::resizeEvent(QResizeEvent* event)
{
    ChildWindow::resizeEvent(event);
    LayoutBrowser();
}

// Can be called while there is no view, from a resize or after a failed creation, and then does
// nothing.
void WebBrowserForm::LayoutBrowser()
{
    if (m_browser == nullptr || m_browser->Widget() == nullptr)
        return;
    const int top = Twips::TwipsToPixelsY(BrowserTop);
    // The height is held at 0 or more: with 23 pixels for the buttons, a window 20 pixels high
    // would otherwise give -3.
    m_browser->Widget()->setGeometry(0, top, width(), std::max(0, height() - top));
}

// Being installed on the application, this sees events of other windows too. Only key presses sent
// to this window or a widget inside it are handled; returning true keeps the key from the page,
// returning false lets it through.
bool WebBrowserForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return ChildWindow::eventFilter(watched, event);
    // Key presses also pass through objects that are not widgets, such as the native window; the
    // cast gives null for those.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || (widget != this && !isAncestorOf(widget)))
        return ChildWindow::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Shift+F1 or Ctrl+Escape, for example, go on to the page untouched.
    if (key->modifiers() != Qt::NoModifier)
        return false;
    if (key->key() == Qt::Key_F1) {
        ShowHelp();
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        Unload();
        return true;
    }
    return false;
}

#include "moc_web_browser_form.cpp"
