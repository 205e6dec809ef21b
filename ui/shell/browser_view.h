#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <utility>

class QWidget;

// The page view inside the built-in browser window: loads addresses, goes back
// and forward, and tells the window what it completed. The program's view is
// Qt WebEngine (web_engine_browser_view.h); tests give the window a view of
// their own through SetBrowserViewFactory.
class BrowserView : public QObject {
    Q_OBJECT

public:
    // Commands whose state CommandStateChange reports.
    static constexpr int CommandForward = 1;
    static constexpr int CommandBack = 2;

    // A completed page: its address, its title and its META elements
    // (http-equiv, content) in document order.
    struct Page {
        QString address;
        QString title;
        QList<std::pair<QString, QString>> metas;
    };

    using QObject::QObject;
    ~BrowserView() override = default;

    // The widget that shows the page.
    virtual QWidget* Widget() = 0;
    virtual void Navigate(const QString& url) = 0;
    virtual void Refresh() = 0;
    virtual void ScrollToTop() = 0;
    virtual void Stop() = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void GoHome() = 0;
    virtual void Print() = 0;
    // The address of the page shown (empty before the first one).
    virtual QString LocationURL() const = 0;
    // Hands the document's markup (the root element's inner HTML) and its
    // character set to done, later or at once; hasDocument false when no page is loaded.
    using MarkupReceiver = std::function<void(bool hasDocument, const QString& markup, const QString& charset)>;
    virtual void RequestMarkup(MarkupReceiver done) = 0;

signals:
    void NavigateComplete(const BrowserView::Page& page);
    void StatusTextChange(const QString& text);
    void CommandStateChange(int command, bool enabled);
};

// Makes the views of the browser windows; nullptr: the program's own.
using BrowserViewFactory = std::function<std::unique_ptr<BrowserView>(QWidget* parent)>;
void SetBrowserViewFactory(BrowserViewFactory factory);
std::unique_ptr<BrowserView> CreateBrowserView(QWidget* parent);
