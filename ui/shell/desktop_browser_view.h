#pragma once

#include "ui/shell/browser_view.h"

#include <QPointer>

class QLabel;

// The browser window's view where the built-in browser cannot start: the
// window says so, and every address it is sent to opens in the user's own
// web browser.
class DesktopBrowserView : public BrowserView {
    Q_OBJECT

public:
    // why: what keeps the built-in browser from starting, shown in the window.
    DesktopBrowserView(QWidget* parent, const QString& why);
    ~DesktopBrowserView() override;

    QWidget* Widget() override;
    void Navigate(const QString& url) override;
    void Refresh() override;
    void ScrollToTop() override {}
    void Stop() override {}
    void GoBack() override {}
    void GoForward() override {}
    void GoHome() override {}
    void Print() override {}
    QString LocationURL() const override { return m_location; }
    void RequestMarkup(MarkupReceiver done) override { done(false, {}, {}); }

private:
    QPointer<QLabel> m_label;
    QString m_location;
};
