#pragma once

#include "tests/support/local_http_server.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// A local search-engine server for the download engine's tests and
// benchmark. The client under test uses it as its HTTP proxy (ProxyServer
// "127.0.0.1", HTTPPort Port()), so requests keep the engines' own addresses
// and the server answers by the absolute address:
//  - the test engines' saved pages (tests/fixtures/engines/pages.txt: a
//    request listed more than once is answered with its files in turn, the
//    last one then repeats; a SOAP request is a POST carrying SOAPAction);
//  - generated engines on any host under "gen.test": GET /search?q=K&start=N
//    answers a page of 10 listings for K from N on, with the marker "Next
//    page" while N + 10 is below the total (the query value "pages", default
//    3 pages of 10);
//  - the trouble host "trouble.test": /slow?ms=M (a generated page after M
//    ms), /error500, /hang (never answers), /redirect?to=ADDRESS (302),
//    /cookie/set (sets "engine_session=s1" and answers a page),
//    /cookie/check (a page; the Cookie header is in the hits), /blocked (the
//    page an engine shows a computer it blocks: Alpha Search's fail text),
//    /refuse (closes the connection without an answer), /busy (Alpha
//    Search's servers-busy page);
//  - a client without a proxy (origin-form requests to the server's own
//    address http://127.0.0.1:<port>): /search as a generated engine, and
//    /hang and /error500 as on the trouble host (hits carry the absolute
//    address);
//  - the page-analysis site on any host under "pages.test"
//    (local_search_engine_pages.cpp, addresses in PageSite's comment);
//  - anything else: 404.
// Answers can be replaced per address with Answer().
class LocalSearchEngine : public QObject {
    Q_OBJECT
public:
    using Request = LocalHttpServer::Request;
    using Response = LocalHttpServer::Response;
    using Handler = LocalHttpServer::Handler;

    // A request that reached the server.
    struct Hit {
        QString method; // GET, POST or SOAP
        QString url;    // the absolute address
        QString body;
        QString cookie;
        QString referer;
        qint64 atMs = 0; // Clock::Instance().MonotonicMs() on arrival
    };

    explicit LocalSearchEngine(QObject* parent = nullptr);

    bool Start();
    void Stop() { m_server.Stop(); }
    QString ProxyServer() const { return QStringLiteral("127.0.0.1"); }
    QString ProxyPort() const { return QString::number(m_server.Port()); }
    // "http://127.0.0.1:<port>": the address a client without a proxy asks.
    QString OwnAddress() const { return m_server.BaseUrl(); }

    // The answer of an address (exact, with its query), for every method.
    void Answer(const QString& url, Handler handler);

    const QList<Hit>& Hits() const { return m_hits; }
    // The hits whose address begins with the prefix.
    QList<Hit> HitsTo(const QString& prefix) const;
    int CountTo(const QString& prefix) const { return static_cast<int>(HitsTo(prefix).size()); }
    void ClearHits() { m_hits.clear(); }

    // The generated result page (what a gen.test engine answers).
    static QByteArray GeneratedPage(const QString& keyword, int start, int total, const QString& nextUrl);
    // The address of the listing at a position of a generated page.
    static QString GeneratedListing(const QString& keyword, int position);

    LocalHttpServer& Server() { return m_server; }

    // ---- the page-analysis site ----
    // The moment every Last-Modified answer of the site names (UTC).
    static QDateTime PageSiteModified();
    // The bytes of the site's plain page (/page.html), its page of frames with
    // hidden text (/garden-tools.html) and its 400 KB page.
    static QByteArray PageSitePlainPage();
    static QByteArray PageSiteGardenToolsPage();
    static QByteArray PageSiteLargePage();
    // The link count the site's link-popularity engine gives a domain; empty when none.
    static QByteArray PageSiteLinkCount(const QString& site);

    // Page n of the top-pages site (top.pages.test/page/n).
    static QByteArray TopSiteLivePage(int n);

private:
    Response PageSite(const QUrl& url);
    static Response TopPageSite(const QString& path);
    QHash<QString, int> m_pageSiteHits;

    Response Handle(const Request& request);
    Response Replay(const QString& method, const QString& url, const QString& body);
    static Response Trouble(const QUrl& url);
    static Response Generated(const QUrl& url);

    struct Replayed {
        QStringList files;
        int next = 0;
    };

    LocalHttpServer m_server;
    QHash<QString, Replayed> m_replay;
    QString m_pagesFolder;
    QHash<QString, Handler> m_answers;
    QList<Hit> m_hits;
};
