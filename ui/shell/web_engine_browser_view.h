#pragma once

#include "ui/shell/browser_view.h"

#include "ui/shell/browser_engine_page.h"

#include <memory>

class BrowserEngine;

// The browser window's view on Qt WebEngine, through a page of the browser
// module. A completed load reads the page's title and META elements from its
// document before it reports the navigation.
class WebEngineBrowserView : public BrowserView {
    Q_OBJECT

public:
    WebEngineBrowserView(QWidget* parent, BrowserEngine& engine);
    ~WebEngineBrowserView() override;

    QWidget* Widget() override;
    void Navigate(const QString& url) override;
    void Refresh() override;
    void ScrollToTop() override;
    void Stop() override;
    void GoBack() override;
    void GoForward() override;
    void GoHome() override;
    void Print() override;
    QString LocationURL() const override;
    void RequestMarkup(MarkupReceiver done) override;

private:
    std::unique_ptr<BrowserEnginePage> m_page;
};
