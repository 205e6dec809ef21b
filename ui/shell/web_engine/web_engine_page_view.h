#pragma once

#include "ui/shell/browser_engine_page.h"

#include <QPointer>

class QWebEngineProfile;
class QWebEngineView;

// A page of the browser module on Qt WebEngine. Its view belongs to the
// parent widget given and is deleted with the page, or earlier when the
// engine is released. A completed load reads the page's title and META
// elements from its document before it reports it.
class WebEnginePageView : public BrowserEnginePage {
public:
    WebEnginePageView(QWidget* parent, QWebEngineProfile* profile, Events events);
    ~WebEnginePageView() override;

    QWebEngineView* View() const { return m_view; }

    QWidget* Widget() override;
    void Navigate(const QString& url) override;
    void Reload() override;
    void ScrollToTop() override;
    void Stop() override;
    void Back() override;
    void Forward() override;
    void PrintToPdf(const QString& file) override;
    QString Url() const override;
    void RequestMarkup(MarkupReceiver done) override;

private:
    void LoadFinished();

    QPointer<QWebEngineView> m_view;
    Events m_events;
};
