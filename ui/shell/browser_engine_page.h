#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <utility>

class QWidget;

// One page of the browser engine, as the browser module makes it: a widget
// that shows web pages, driven by the program's browser view. What the page
// reports reaches the view through the callbacks it was made with.
class BrowserEnginePage {
public:
    struct Events {
        // A completed load: the address, the document's title and its META
        // elements (http-equiv, content) in document order.
        std::function<void(const QString& address, const QString& title,
                           const QList<std::pair<QString, QString>>& metas)>
            completed;
        std::function<void(const QString& text)> status;
        // Back (2) or Forward (1) became possible or not.
        std::function<void(int command, bool enabled)> command;
        // The page's render process ended abnormally.
        std::function<void(int exitCode)> processEnded;
    };
    using MarkupReceiver = std::function<void(bool hasDocument, const QString& markup, const QString& charset)>;

    virtual ~BrowserEnginePage() = default;

    // The widget, or nullptr once the engine was released.
    virtual QWidget* Widget() = 0;
    virtual void Navigate(const QString& url) = 0;
    virtual void Reload() = 0;
    virtual void ScrollToTop() = 0;
    virtual void Stop() = 0;
    virtual void Back() = 0;
    virtual void Forward() = 0;
    virtual void PrintToPdf(const QString& file) = 0;
    virtual QString Url() const = 0;
    virtual void RequestMarkup(MarkupReceiver done) = 0;
};
