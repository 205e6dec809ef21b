/*
 * Joins the browser window's BrowserView to a page of the separately loaded engine module.
 * Requests go down through m_page, and the page's events come back as Qt signals.
 * CreateBrowserView picks the view: an installed factory wins, then the engine, and the desktop
 * view is the fallback.
 */
#include "ui/shell/web_engine_browser_view.h"

#include "platform/app_identity.h"
#include "platform/file_dialogs.h"
#include "platform/prompt.h"
#include "ui/shell/browser_engine.h"
#include "ui/shell/desktop_browser_view.h"
#include "ui/shell/web_engine_runtime.h"

#include <QPointer>

#include <utility>

WebEngineBrowserView::WebEngineBrowserView(QWidget* parent, BrowserEngine& engine) : BrowserView(parent)
{
    // The handlers are handed over to the page, so they hold a guarded pointer instead of a bare
    // this: it turns null when this object is destroyed, and a late event is then dropped.
    QPointer<WebEngineBrowserView> self(this);
    BrowserEnginePage::Events events;
    events.completed = [self](const QString& address, const QString& title,
                              const QList<std::pair<QString, QString>>& metas) {
        if (self == nullptr)
            return;
        Page page;
        page.address = address;
        page.title = title;
        page.metas = metas;
        emit self->NavigateComplete(page);
    };
    events.status = [self](const QString& text) {
        if (self != nullptr)
            emit self->StatusTextChange(text);
    };
    events.command = [self](int command, bool enabled) {
        if (self != nullptr)
            emit self->CommandStateChange(command, enabled);
    };
    // A page process that cannot start or dies is said, not passed over.
    events.processEnded = [](int exitCode) {
        // WebEnginePageView reports only abnormal ends, so a page process that ends normally
        // raises no message.
        Prompt::Message(QStringLiteral("The built-in browser could not show the page: its page process "
                                       "ended (exit code %1).")
                            .arg(exitCode),
                        PromptButtons::Ok, PromptIcon::Exclamation, AppIdentity::Instance().DisplayName());
    };
    m_page = engine.CreatePage(parent, std::move(events));
}

WebEngineBrowserView::~WebEngineBrowserView() = default;

QWidget* WebEngineBrowserView::Widget()
{
    // Null once the engine was released, because Release deletes the views even while this object
    // still lives.
    return m_page->Widget();
}

void WebEngineBrowserView::Navigate(const QString& url)
{
    m_page->Navigate(url);
}

void WebEngineBrowserView::Refresh()
{
    m_page->Reload();
}

void WebEngineBrowserView::ScrollToTop()
{
    m_page->ScrollToTop();
}

void WebEngineBrowserView::Stop()
{
    m_page->Stop();
}

void WebEngineBrowserView::GoBack()
{
    m_page->Back();
}

void WebEngineBrowserView::GoForward()
{
    m_page->Forward();
}

void WebEngineBrowserView::GoHome()
{
    // WebEngine keeps no home page of its own: an empty page stands for it.
    Navigate(QStringLiteral("about:blank"));
}

void WebEngineBrowserView::Print()
{
    // Without a view PrintToPdf would do nothing, so the person is not asked for a file name in
    // vain.
    if (m_page->Widget() == nullptr)
        return;
    // Printing goes through a PDF file that the person names.
    const QString file = FileDialogs::SaveFile(QStringLiteral("Print Web Page"), QString(),
                                               QStringLiteral("PDF Files (*.pdf)|*.pdf"));
    // This only starts the writing; the PDF may not be complete when Print returns.
    if (!file.isEmpty())
        m_page->PrintToPdf(file);
}

QString WebEngineBrowserView::LocationURL() const
{
    return m_page->Url();
}

void WebEngineBrowserView::RequestMarkup(MarkupReceiver done)
{
    // done can run before this call returns (no view, or no address yet) or later, when the page's
    // script answers, so a caller must cope with both.
    m_page->RequestMarkup(std::move(done));
}

namespace {

BrowserViewFactory& Factory()
{
    // Built on first use, so it is ready however early SetBrowserViewFactory is called.
    static BrowserViewFactory factory;
    return factory;
}

} // namespace

void SetBrowserViewFactory(BrowserViewFactory factory)
{
    Factory() = std::move(factory);
}

std::unique_ptr<BrowserView> CreateBrowserView(QWidget* parent)
{
    // An installed factory skips the engine checks and the message below; setting an empty one
    // brings them back.
    if (Factory())
        return Factory()(parent);
    // Asked before Engine, so with the helper missing the module is not loaded at all. If the
    // helper is there but loading fails, Engine writes its own reason into problem.
    QString problem = WebEngineRuntime::StartProblem();
    if (problem.isEmpty()) {
        if (BrowserEngine* engine = WebEngineRuntime::Engine(&problem))
            return std::make_unique<WebEngineBrowserView>(parent, *engine);
    }
    // Said once a run; the pages still reach the person through the desktop.
    static bool told = false;
    // The flag is set before the message opens, so another view requested meanwhile shows no
    // second one. The first failure reads false and tells; later ones read true and go straight to
    // the desktop view.
    if (!std::exchange(told, true))
        Prompt::Message(QStringLiteral("The built-in browser cannot start: %1.\n\nReports and pages open in your own "
                                       "web browser instead.")
                            .arg(problem),
                        PromptButtons::Ok, PromptIcon::Exclamation, AppIdentity::Instance().DisplayName());
    return std::make_unique<DesktopBrowserView>(parent, problem);
}

#include "moc_web_engine_browser_view.cpp"
