#pragma once

#include "ui/shell/browser_view.h"

#include <QPointer>

class QWebEngineView;

// The browser window's view on Qt WebEngine. A completed load reads the
// page's title and META elements from its document before it reports the
// navigation.
class WebEngineBrowserView : public BrowserView {
    Q_OBJECT

public:
    explicit WebEngineBrowserView(QWidget* parent);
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
    void LoadFinished(bool ok);

    QPointer<QWebEngineView> m_view;
};
