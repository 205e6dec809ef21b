#include "ui/shell/web_engine/web_engine_page_view.h"

#include <QAction>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// Reads what a completed navigation reports from the document.
const char* const PageFactsScript =
    "(function(){var m=[];var e=document.getElementsByTagName('META');"
    "for(var i=0;i<e.length;i++){m.push([e[i].httpEquiv||'',e[i].content||'']);}"
    "return {title:document.title,metas:m};})()";

const char* const MarkupScript =
    "(function(){var d=document.documentElement;"
    "return d?{markup:d.innerHTML,charset:document.characterSet}:null;})()";

constexpr int CommandForward = 1;
constexpr int CommandBack = 2;

// True for a page the program saved from outside (an engine's answer, a page
// of results): a local file whose head holds the BASE element the program puts
// there, naming the web address it came from.
bool IsSavedOutsidePage(const QUrl& url)
{
    if (!url.isLocalFile())
        return false;
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(8192).toLower();
    for (qsizetype at = head.indexOf("<base"); at >= 0; at = head.indexOf("<base", at + 5)) {
        const qsizetype end = head.indexOf('>', at);
        const QByteArray tag = head.mid(at, end < 0 ? -1 : end - at);
        if (tag.contains("href=\"http") || tag.contains("href='http") || tag.contains("href=http"))
            return true;
    }
    return false;
}

// Pages that come from outside open with their scripts off, whatever they
// hold: from a file:// address a script could read the user's local files. The
// program's own reports and pages keep theirs. The program's own questions to a
// page (its title, its markup) run in a world of their own and are always answered.
class GuardedPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (isMainFrame)
            settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, !IsSavedOutsidePage(url));
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }
};

} // namespace

WebEnginePageView::WebEnginePageView(QWidget* parent, QWebEngineProfile* profile, Events events)
    : m_events(std::move(events))
{
    m_view = new QWebEngineView(parent);
    auto* page = new GuardedPage(profile, m_view);
    m_view->setPage(page);
    QObject::connect(m_view, &QWebEngineView::loadFinished, m_view, [this](bool) { LoadFinished(); });
    QObject::connect(page, &QWebEnginePage::linkHovered, m_view, [this](const QString& text) {
        if (m_events.status)
            m_events.status(text);
    });
    QObject::connect(page, &QWebEnginePage::renderProcessTerminated, m_view,
                     [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                         if (status != QWebEnginePage::NormalTerminationStatus && m_events.processEnded)
                             m_events.processEnded(exitCode);
                     });
    QAction* back = page->action(QWebEnginePage::Back);
    QAction* forward = page->action(QWebEnginePage::Forward);
    QObject::connect(back, &QAction::changed, m_view, [this, back] {
        if (m_events.command)
            m_events.command(CommandBack, back->isEnabled());
    });
    QObject::connect(forward, &QAction::changed, m_view, [this, forward] {
        if (m_events.command)
            m_events.command(CommandForward, forward->isEnabled());
    });
}

WebEnginePageView::~WebEnginePageView()
{
    delete m_view.data();
}

QWidget* WebEnginePageView::Widget()
{
    return m_view;
}

void WebEnginePageView::Navigate(const QString& url)
{
    if (m_view != nullptr)
        m_view->setUrl(QUrl::fromUserInput(url));
}

void WebEnginePageView::Reload()
{
    if (m_view != nullptr)
        m_view->reload();
}

void WebEnginePageView::ScrollToTop()
{
    if (m_view != nullptr)
        m_view->page()->runJavaScript(QStringLiteral("window.scrollTo(0,0);"), QWebEngineScript::ApplicationWorld);
}

void WebEnginePageView::Stop()
{
    if (m_view != nullptr)
        m_view->stop();
}

void WebEnginePageView::Back()
{
    if (m_view != nullptr)
        m_view->back();
}

void WebEnginePageView::Forward()
{
    if (m_view != nullptr)
        m_view->forward();
}

void WebEnginePageView::PrintToPdf(const QString& file)
{
    if (m_view != nullptr)
        m_view->page()->printToPdf(file, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
}

QString WebEnginePageView::Url() const
{
    return m_view != nullptr ? m_view->url().toString() : QString();
}

void WebEnginePageView::RequestMarkup(MarkupReceiver done)
{
    if (m_view == nullptr || m_view->url().isEmpty()) {
        done(false, {}, {});
        return;
    }
    m_view->page()->runJavaScript(QString::fromLatin1(MarkupScript), QWebEngineScript::ApplicationWorld, [done](const QVariant& result) {
        const QVariantMap map = result.toMap();
        if (map.isEmpty())
            done(false, {}, {});
        else
            done(true, map.value(QStringLiteral("markup")).toString(), map.value(QStringLiteral("charset")).toString());
    });
}

void WebEnginePageView::LoadFinished()
{
    if (m_view == nullptr)
        return;
    const QString address = m_view->url().toString();
    // The answer may come after the page went: it then reaches no one.
    QPointer<QWebEngineView> view = m_view;
    m_view->page()->runJavaScript(QString::fromLatin1(PageFactsScript), QWebEngineScript::ApplicationWorld,
                                  [this, view, address](const QVariant& result) {
        if (view == nullptr || !m_events.completed)
            return;
        const QVariantMap map = result.toMap();
        QList<std::pair<QString, QString>> metas;
        for (const QVariant& meta : map.value(QStringLiteral("metas")).toList()) {
            const QVariantList pair = meta.toList();
            if (pair.size() == 2)
                metas.append({pair.at(0).toString(), pair.at(1).toString()});
        }
        m_events.completed(address, map.value(QStringLiteral("title")).toString(), metas);
    });
}
