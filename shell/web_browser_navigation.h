#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// What the built-in browser window decides about its addresses, apart from
// any browser engine: which request goes where, what the home address is, which
// addresses count as shown, the target of a META refresh and the file that View
// Source opens. The window feeds it the requests and the completed
// navigations of its view and carries out the answers.
class WebBrowserNavigation {
public:
    // What Navigate asks of the window.
    enum class Action {
        Nothing,        // the address is shown already
        Refresh,        // refresh the shown page and scroll it to the top
        Load,           // load the address in the visible view
        ResolveHidden,  // load it in the hidden view first (user information before a "www." host)
    };

    // A request to show the address. Load also records the address as home and
    // takes the result-page flag; Refresh records it as home.
    Action Navigate(const QString& url, bool resultPage, bool reload);

    // One META element of a page: its http-equiv and its content.
    using MetaElement = std::pair<QString, QString>;

    // What a completed navigation of the visible view changes.
    struct Completion {
        bool homeEnabled = false;   // the Home button
        bool redirectFound = false; // the page's META refresh became the home address
    };
    // The visible view completed a navigation to the address; metas: the META
    // elements of its document, in document order.
    Completion NavigationCompleted(const QString& address, const QList<MetaElement>& metas);

    // The home address (what Home goes back to; empty before the first request).
    QString HomeURL() const { return m_homeURL; }
    bool ResultPage() const { return m_resultPage; }
    bool RedirectPending() const { return m_redirectPending; }
    // The addresses that count as shown, in the order they were added.
    QStringList VisitedURLs() const { return m_visited; }
    bool IsVisited(const QString& url) const;

    // The refresh target of the first META element whose http-equiv is
    // "Refresh" (letter case ignored): the content after "URL=", or the whole
    // content without it; a target that is no http(s) address is joined to
    // the folder of the page's address. Empty when the page has none.
    static QString LookupRedirectUrl(const QList<MetaElement>& metas, const QString& address);

    // True for an "http://" address whose first "@" is followed by "www.".
    static bool HasUserInfoBeforeWww(const QString& url);
    // The address that the hidden view resolved, without its user information
    // ("http://" and what follows the first "@"); empty for any other address.
    static QString WithoutUserInfo(const QString& url);

    // The file View Source opens for the view's address.
    struct SourceFile {
        // The local file; empty when the address names no file.
        QString path;
        // True when the page came from an http(s) address: its markup must be
        // written to a new temporary file first.
        bool fromWeb = false;
    };
    static SourceFile ViewSourceFile(const QString& locationURL);

private:
    QString m_homeURL;
    QStringList m_visited;
    bool m_resultPage = false;
    bool m_redirectPending = false;
};
