// The page-analysis site of the local search-engine server: the pages, the
// redirects, the error answers and the hostile bodies that the page download
// meets on the web.
#include "tests/support/local_search_engine.h"

#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>

namespace {

int PageSiteNumber(const QUrlQuery& query, const QString& name, int defaultValue)
{
    bool ok = false;
    const int value = query.queryItemValue(name).toInt(&ok);
    return ok ? value : defaultValue;
}

LocalHttpServer::Response PageSiteHtml(const QByteArray& body, const QByteArray& contentType = "text/html")
{
    return LocalHttpServer::Response::Text(body, 200, contentType);
}

} // namespace

QDateTime LocalSearchEngine::PageSiteModified()
{
    return QDateTime(QDate(1994, 11, 6), QTime(8, 49, 37), QTimeZone::utc());
}

QByteArray LocalSearchEngine::TopSiteLivePage(int n)
{
    const QByteArray number = QByteArray::number(n);
    return "<html><head><title>Garden Tools " + number + " for Sale</title></head>\r\n"
           "<body><p>The best garden tools, number " + number + ".</p></body></html>\r\n";
}

LocalSearchEngine::Response LocalSearchEngine::TopPageSite(const QString& path)
{
    const int slash = int(path.lastIndexOf(QLatin1Char('/')));
    const int n = path.mid(slash + 1).toInt();
    const QString kind = path.left(slash);
    if (kind == QLatin1String("/page"))
        return PageSiteHtml(TopSiteLivePage(n));
    if (kind == QLatin1String("/copy")) {
        QByteArray copy = TopSiteLivePage(n);
        copy.replace("\r\n", "\n");
        copy.replace(" garden ", " <font color=red>garden</font> ");
        return PageSiteHtml("<html><body><div>Engine banner: this is our copy</div><!--page-->" + copy);
    }
    if (kind == QLatin1String("/other"))
        return PageSiteHtml("<!--page--><html><head><title>Garden Tools " + QByteArray::number(n) +
                            " for Sale</title></head><body><p>Last year's garden tools.</p></body></html>");
    if (kind == QLatin1String("/nomarker"))
        return PageSiteHtml(TopSiteLivePage(n));
    if (path == QLatin1String("/nokeyword"))
        return PageSiteHtml("<html><head><title>Kitchen</title></head><body>Pots and pans only.</body></html>");
    if (path == QLatin1String("/reversed"))
        return PageSiteHtml("<html><head><title>Tools</title></head><body>Tools for the garden.</body></html>");
    if (path == QLatin1String("/soft404"))
        return PageSiteHtml("<html><body>Sorry, the page cannot be found.</body></html>");
    if (path == QLatin1String("/late404"))
        return PageSiteHtml("<html><body><p>" + QByteArray(600, 'x') +
                            " garden tools</p>Sorry, the page cannot be found.</body></html>");
    if (path == QLatin1String("/blank"))
        return PageSiteHtml(QByteArray(40, ' ') + "tiny");
    return Response::Text("<html><body>no such page on the site</body></html>", 404, "text/html");
}

QByteArray LocalSearchEngine::PageSiteLinkCount(const QString& site)
{
    static const QHash<QString, QByteArray> counts{
        {QStringLiteral("www.alpha.test"), "1,234,567"},
        {QStringLiteral("compare.test"), "89"},
        {QStringLiteral("a&b.test"), "42"},
        {QStringLiteral("http://site1.test/page.html"), "300"},
        {QStringLiteral("http://site2.test/"), "501"},
        {QStringLiteral("no count.test"), "many"},
        {QStringLiteral("my.pages.test"), "57"},
        {QStringLiteral("http://top.pages.test/page/1"), "120"},
        {QStringLiteral("http://top.pages.test/page/2"), "80"},
        {QStringLiteral("http://top.pages.test/page/4"), "41"},
        {QStringLiteral("http://top.pages.test/page/5"), "9"},
    };
    return counts.value(site);
}

QByteArray LocalSearchEngine::PageSitePlainPage()
{
    return "<html><head><title>Plain page</title></head>\n"
           "<body><h1>Garden tools</h1><p>Spades, rakes and hoes for every garden.</p></body></html>\n";
}

QByteArray LocalSearchEngine::PageSiteGardenToolsPage()
{
    return "<html><head><title>Garden Tools for Every Garden</title>\n"
           "<meta name=\"keywords\" content=\"garden tools, spades, rakes\">\n"
           "<meta name=\"description\" content=\"Garden tools, spades and rakes.\">\n"
           "</head>\n"
           "<frameset cols=\"20%,80%\"><frame src=\"nav.html\"><frame src=\"main.html\">\n"
           "<noframes><body bgcolor=\"#FFFFFF\">\n"
           "<h1>Garden Tools</h1>\n"
           "<p>Spades, rakes and hoes: garden tools for every garden.</p>\n"
           "<table><tr><td bgcolor=\"GREEN\"><font color=\"GREEN\" size=1>garden tools cheap garden tools "
           "best garden tools</font></td></tr></table>\n"
           "<p><a href=\"http://my.pages.test/spades.html\">Garden spades</a></p>\n"
           "<img src=\"rake.gif\" alt=\"garden rake\">\n"
           "</body></noframes></frameset></html>\n";
}

QByteArray LocalSearchEngine::PageSiteLargePage()
{
    QByteArray page = "<html><head><title>Large page</title></head><body>\n";
    const QByteArray paragraph = "<p>Garden tools for every season, spades, rakes and hoes.</p>\n";
    while (page.size() < 400 * 1024)
        page += paragraph;
    page += "</body></html>\n";
    return page;
}

// Addresses of the site (any host under pages.test):
//   /page.html            the plain page (text/html, no charset, no Last-Modified)
//   /garden-tools.html    a page of frames whose NOFRAMES body holds text in the colour
//                         of its cell (hidden text), the keyword in its address
//   /hops?n=K&code=C      K redirects of status C (default 302) to relative addresses,
//                         each with a body of its own; n=0 is the page they lead to
//   /moved-away           301 to an ftp:// address
//   /status?code=N        status N with a page of its own ("server page N")
//   /empty-404            404 without a body
//   /short                a body of 19 bytes; /short-once that only the first time
//   /large                the 400 KB page
//   /endless              an HTML body that never ends
//   /gzip                 the plain page gzipped, with Content-Encoding gzip
//   /charset/true         Cyrillic in windows-1251, named in the header
//   /charset/unknown      UTF-8, the header naming an unknown charset
//   /charset/lying        Windows-1252 bytes, the header claiming utf-8
//   /modified/rfc1123, /modified/rfc850, /modified/asctime
//                         the plain page with PageSiteModified() as Last-Modified in that form
// The top pages of an engine and the engine's stored copies, on top.pages.test:
//   /page/N               live page N (title "Garden Tools N for Sale", CR LF line ends)
//   /copy/N               the engine's copy of page N: a banner, "<!--page-->", then page N
//                         with LF line ends and "garden" as <font color=red>garden</font>
//   /other/N              a copy that differs from page N; /nomarker/N a copy without "<!--page-->"
//   /nokeyword            a page without the keyword; /reversed "tools for the garden"
//   /soft404              a page that says it cannot be found, status 200; /late404 the
//                         same words after 600 characters of text
//   /blank                40 blanks and "tiny"
//   any other path        404 with a page of its own
// soft.pages.test answers every address with a page that says it found none (status 200).
// The link-popularity engine on links.pages.test:
//   /links?site=D         "... of about <b>COUNT</b> pages linking to D" with the count of
//                         PageSiteLinkCount(D); a domain without a count is not found (404)
//   /alexa?site=D         the count of D in a table cell, wrapped in a link
LocalSearchEngine::Response LocalSearchEngine::PageSite(const QUrl& url)
{
    const QString path = url.path();
    const QUrlQuery query(url);
    const int hits = ++m_pageSiteHits[url.host() + path];
    if (url.host() == QLatin1String("top.pages.test"))
        return TopPageSite(path);
    if (url.host() == QLatin1String("soft.pages.test"))
        return PageSiteHtml("<html><body>\n<p>We could not find that page.</p>\n</body></html>\n");
    if (url.host() == QLatin1String("links.pages.test")) {
        const QString site = query.queryItemValue(QStringLiteral("site"), QUrl::FullyDecoded);
        const QByteArray count = PageSiteLinkCount(site);
        if (count.isEmpty())
            return Response::Text("<html><body>No such site</body></html>", 404, "text/html");
        if (path == QLatin1String("/alexa"))
            return PageSiteHtml("<html><body><table><tr><td>Sites linking in</td><td><a href=\"/x\">" + count +
                                "</a></td></tr></table></body></html>");
        return PageSiteHtml("<html><body><p>Results 1 - 10 of about <b>" + count + "</b> pages linking to " +
                            site.toHtmlEscaped().toUtf8() + ".</p><p>Next: about <b>99</b> more.</p></body></html>");
    }
    if (path == QLatin1String("/page.html"))
        return PageSiteHtml(PageSitePlainPage());
    if (path == QLatin1String("/garden-tools.html"))
        return PageSiteHtml(PageSiteGardenToolsPage());
    if (path == QLatin1String("/hops")) {
        const int n = PageSiteNumber(query, QStringLiteral("n"), 0);
        const int code = PageSiteNumber(query, QStringLiteral("code"), 302);
        if (n <= 0)
            return PageSiteHtml("<html><head><title>Arrived</title></head><body>Arrived after the hops.</body></html>");
        Response response =
            PageSiteHtml("<html><body>Redirect number " + QByteArray::number(n) + " of its chain.</body></html>");
        response.status = code;
        const QByteArray next = "hops?n=" + QByteArray::number(n - 1) + "&code=" + QByteArray::number(code);
        response.headers.append({QByteArray("Location"), next});
        return response;
    }
    if (path == QLatin1String("/moved-away")) {
        Response response = PageSiteHtml("<html><body>This page moved to an FTP server.</body></html>");
        response.status = 301;
        response.headers.append({QByteArray("Location"), QByteArray("ftp://pages.test/page.html")});
        return response;
    }
    if (path == QLatin1String("/status")) {
        const int code = PageSiteNumber(query, QStringLiteral("code"), 500);
        Response response = PageSiteHtml("<html><body>server page " + QByteArray::number(code) + "</body></html>");
        response.status = code;
        response.headers.append({QByteArray("Last-Modified"), QByteArray("Sun, 06 Nov 1994 08:49:37 GMT")});
        return response;
    }
    if (path == QLatin1String("/empty-404"))
        return Response::Text({}, 404, "text/html");
    if (path == QLatin1String("/short") || (path == QLatin1String("/short-once") && hits == 1))
        return PageSiteHtml("nineteen bytes here");
    if (path == QLatin1String("/short-once"))
        return PageSiteHtml(PageSitePlainPage());
    if (path == QLatin1String("/large"))
        return PageSiteHtml(PageSiteLargePage());
    if (path == QLatin1String("/endless")) {
        Response response = PageSiteHtml("<p>and on and on and on</p>\n");
        response.endless = true;
        return response;
    }
    if (path == QLatin1String("/gzip")) {
        Response response = PageSiteHtml(LocalHttpServer::Gzip(PageSitePlainPage()));
        response.headers.append({QByteArray("Content-Encoding"), QByteArray("gzip")});
        return response;
    }
    if (path == QLatin1String("/charset/true"))
        return PageSiteHtml("<html><head><title>\xcf\xf0\xe8\xe2\xe5\xf2</title></head><body>\xcf\xf0\xe8\xe2\xe5\xf2, "
                            "\xec\xe8\xf0</body></html>",
                            "text/html; charset=windows-1251");
    if (path == QLatin1String("/charset/unknown"))
        return PageSiteHtml("<html><head><title>Caf\xc3\xa9</title></head><body>Caf\xc3\xa9 cr\xc3\xa8me</body></html>",
                            "text/html; charset=x-no-such-charset");
    if (path == QLatin1String("/charset/lying"))
        return PageSiteHtml("<html><head><title>Caf\xe9</title></head><body>Caf\xe9 cr\xe8me br\xfbl\xe9\x65</body></html>",
                            "text/html; charset=utf-8");
    if (path.startsWith(QLatin1String("/modified/"))) {
        const QString form = path.mid(10);
        QByteArray value;
        if (form == QLatin1String("rfc1123"))
            value = "Sun, 06 Nov 1994 08:49:37 GMT";
        else if (form == QLatin1String("rfc850"))
            value = "Sunday, 06-Nov-94 08:49:37 GMT";
        else if (form == QLatin1String("asctime"))
            value = "Sun Nov  6 08:49:37 1994";
        Response response = PageSiteHtml(PageSitePlainPage());
        response.headers.append({QByteArray("Last-Modified"), QByteArray(value)});
        return response;
    }
    return Response::Text("<html><body>no such page on the site</body></html>", 404, "text/html");
}
