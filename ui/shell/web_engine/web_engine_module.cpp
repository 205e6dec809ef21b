// The browser module: Qt WebEngine behind the program's BrowserEngine. The
// program loads it with its first browser window.
#include "ui/shell/browser_engine.h"
#include "ui/shell/web_engine/web_engine_page_view.h"

#include <QCoreApplication>
#include <QList>
#include <QOpenGLContext>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <cstdlib>
#include <utility>

// Qt's own global share context (exported by Qt Gui, declared in its private headers).
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {

// The one profile every page uses, kept in memory: deleting it ends its pages'
// render processes. Release ends it before the program goes (the program's
// exit calls it first; it also runs by itself at the end of the process), so
// no helper process outlives the program.
class WebEngineModule : public BrowserEngine {
public:
    std::unique_ptr<BrowserEnginePage> CreatePage(QWidget* parent, BrowserEnginePage::Events events) override
    {
        if (m_profile == nullptr) {
            m_profile = new QWebEngineProfile();
            // A local page never reaches out to the web from its scripts, nor
            // loads what is insecure. (Saved pages from outside run no scripts
            // at all: WebEnginePageView.)
            QWebEngineSettings* settings = m_profile->settings();
            settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
            settings->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
            if (!m_hooksInstalled) {
                m_hooksInstalled = true;
                // Registered after WebEngine's own clean-up, so it runs before it.
                qAddPostRoutine(&ReleaseEngine);
                std::atexit(&ReleaseAtExit);
            }
        }
        auto page = std::make_unique<WebEnginePageView>(parent, m_profile, std::move(events));
        m_views.append(page->View());
        return page;
    }

    bool Started() override { return m_profile != nullptr; }

    void Release() override
    {
        if (m_profile == nullptr)
            return;
        // Views and their pages first: a profile must outlive every page on it.
        const QList<QPointer<QWebEngineView>> views = std::exchange(m_views, {});
        for (const QPointer<QWebEngineView>& view : views)
            delete view.data();
        delete m_profile.data();
        m_profile = nullptr;
    }

    static WebEngineModule& Instance()
    {
        static WebEngineModule module;
        return module;
    }

private:
    static void ReleaseEngine() { Instance().Release(); }
    static void ReleaseAtExit()
    {
        // After main has returned the application and its windows are gone already.
        if (QCoreApplication::instance() != nullptr)
            Instance().Release();
    }

    QPointer<QWebEngineProfile> m_profile;
    QList<QPointer<QWebEngineView>> m_views;
    bool m_hooksInstalled = false;
};

// WebEngine's page views share their OpenGL contexts with the application's
// global share context. The application makes none at its start (that would load
// the GL drivers for a browser that most runs never open): it is made here, with
// the first browser window, before anything else made a context, as the
// application would have made it.
void ShareOpenGLContexts()
{
    if (qt_gl_global_share_context() != nullptr)
        return;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // It lives as long as the process, as the application's would. Where it
    // cannot be made (offscreen), it stays invalid, and WebEngine draws in software.
    auto* context = new QOpenGLContext();
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
}

} // namespace

extern "C" Q_DECL_EXPORT BrowserEngine* RankwrightBrowserEngine()
{
    ShareOpenGLContexts();
    return &WebEngineModule::Instance();
}
