#include "ui/shell/web_engine_browser_view.h"

#include "platform/app_identity.h"
#include "platform/file_dialogs.h"
#include "platform/prompt.h"
#include "ui/shell/desktop_browser_view.h"
#include "ui/shell/web_engine_runtime.h"

#include <QAction>
#include <QPageLayout>
#include <QPageSize>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <utility>

namespace {

// Reads what a completed navigation reports from the document.
const char* const PageFactsScript =
    "(function(){var m=[];var e=document.getElementsByTagName('META');"
    "for(var i=0;i<e.length;i++){m.push([e[i].httpEquiv||'',e[i].content||'']);}"
    "return {title:document.title,metas:m};})()";

const char* const MarkupScript =
    "(function(){var d=document.documentElement;"
    "return d?{markup:d.innerHTML,charset:document.characterSet}:null;})()";

} // namespace

WebEngineBrowserView::WebEngineBrowserView(QWidget* parent) : BrowserView(parent)
{
    m_view = new QWebEngineView(parent);
    auto* page = new QWebEnginePage(WebEngineRuntime::Profile(), m_view);
    m_view->setPage(page);
    WebEngineRuntime::Track(m_view);
    connect(m_view, &QWebEngineView::loadFinished, this, &WebEngineBrowserView::LoadFinished);
    connect(page, &QWebEnginePage::linkHovered, this, &BrowserView::StatusTextChange);
    // A page process that cannot start or dies is said, not passed over.
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                if (status == QWebEnginePage::NormalTerminationStatus)
                    return;
                Prompt::Message(QStringLiteral("The built-in browser could not show the page: its page process "
                                               "ended (exit code %1).")
                                    .arg(exitCode),
                                PromptButtons::Ok, PromptIcon::Exclamation, AppIdentity::Instance().DisplayName());
            });
    QAction* back = page->action(QWebEnginePage::Back);
    QAction* forward = page->action(QWebEnginePage::Forward);
    connect(back, &QAction::changed, this, [this, back] { emit CommandStateChange(CommandBack, back->isEnabled()); });
    connect(forward, &QAction::changed, this,
            [this, forward] { emit CommandStateChange(CommandForward, forward->isEnabled()); });
}

WebEngineBrowserView::~WebEngineBrowserView()
{
    delete m_view.data();
}

QWidget* WebEngineBrowserView::Widget()
{
    return m_view;
}

void WebEngineBrowserView::Navigate(const QString& url)
{
    if (m_view != nullptr)
        m_view->setUrl(QUrl::fromUserInput(url));
}

void WebEngineBrowserView::Refresh()
{
    if (m_view != nullptr)
        m_view->reload();
}

void WebEngineBrowserView::ScrollToTop()
{
    if (m_view != nullptr)
        m_view->page()->runJavaScript(QStringLiteral("window.scrollTo(0,0);"));
}

void WebEngineBrowserView::Stop()
{
    if (m_view != nullptr)
        m_view->stop();
}

void WebEngineBrowserView::GoBack()
{
    if (m_view != nullptr)
        m_view->back();
}

void WebEngineBrowserView::GoForward()
{
    if (m_view != nullptr)
        m_view->forward();
}

void WebEngineBrowserView::GoHome()
{
    // WebEngine keeps no home page of its own: an empty page stands for it.
    Navigate(QStringLiteral("about:blank"));
}

void WebEngineBrowserView::Print()
{
    if (m_view == nullptr)
        return;
    // Printing goes through a PDF file that the person names.
    const QString file = FileDialogs::SaveFile(QStringLiteral("Print Web Page"), QString(),
                                               QStringLiteral("PDF Files (*.pdf)|*.pdf"));
    if (!file.isEmpty())
        m_view->page()->printToPdf(file, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
}

QString WebEngineBrowserView::LocationURL() const
{
    return m_view != nullptr ? m_view->url().toString() : QString();
}

void WebEngineBrowserView::RequestMarkup(MarkupReceiver done)
{
    if (m_view == nullptr || m_view->url().isEmpty()) {
        done(false, {}, {});
        return;
    }
    m_view->page()->runJavaScript(QString::fromLatin1(MarkupScript), [done](const QVariant& result) {
        const QVariantMap map = result.toMap();
        if (map.isEmpty())
            done(false, {}, {});
        else
            done(true, map.value(QStringLiteral("markup")).toString(), map.value(QStringLiteral("charset")).toString());
    });
}

void WebEngineBrowserView::LoadFinished(bool ok)
{
    (void)ok;
    if (m_view == nullptr)
        return;
    const QString address = m_view->url().toString();
    QPointer<WebEngineBrowserView> self(this);
    m_view->page()->runJavaScript(QString::fromLatin1(PageFactsScript), [self, address](const QVariant& result) {
        if (self == nullptr)
            return;
        const QVariantMap map = result.toMap();
        Page page;
        page.address = address;
        page.title = map.value(QStringLiteral("title")).toString();
        for (const QVariant& meta : map.value(QStringLiteral("metas")).toList()) {
            const QVariantList pair = meta.toList();
            if (pair.size() == 2)
                page.metas.append({pair.at(0).toString(), pair.at(1).toString()});
        }
        emit self->NavigateComplete(page);
    });
}

namespace {

BrowserViewFactory& Factory()
{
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
    if (Factory())
        return Factory()(parent);
    const QString problem = WebEngineRuntime::StartProblem();
    if (problem.isEmpty())
        return std::make_unique<WebEngineBrowserView>(parent);
    // Said once a run; the pages still reach the person through the desktop.
    static bool told = false;
    if (!std::exchange(told, true))
        Prompt::Message(QStringLiteral("The built-in browser cannot start: %1.\n\nReports and pages open in your own "
                                       "web browser instead.")
                            .arg(problem),
                        PromptButtons::Ok, PromptIcon::Exclamation, AppIdentity::Instance().DisplayName());
    return std::make_unique<DesktopBrowserView>(parent, problem);
}
