#include "tests/support/local_search_engine.h"

#include "platform/clock.h"
#include "tests/support/engine_fixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

namespace {

QString ReplayKey(const QString& method, const QString& url, const QString& body)
{
    return method + QLatin1Char(' ') + url + (body.isEmpty() ? QString() : QLatin1Char(' ') + body);
}

int QueryNumber(const QUrlQuery& query, const QString& name, int defaultValue)
{
    bool ok = false;
    const int value = query.queryItemValue(name).toInt(&ok);
    return ok ? value : defaultValue;
}

} // namespace

LocalSearchEngine::LocalSearchEngine(QObject* parent) : QObject(parent)
{
    const QString manifest = EngineFixturePath(QStringLiteral("pages.txt"));
    m_pagesFolder = QFileInfo(manifest).absolutePath() + QStringLiteral("/pages");
    QFile file(manifest);
    if (file.open(QIODevice::ReadOnly)) {
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (QString line : lines) {
            line = line.trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const qsizetype arrow = line.indexOf(QLatin1String(" => "));
            if (arrow < 0)
                continue;
            const QStringList request = line.left(arrow).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (request.size() < 2)
                continue;
            const QString key = ReplayKey(request.at(0), request.at(1), request.size() > 2 ? request.at(2) : QString());
            m_replay[key].files.append(line.mid(arrow + 4).trimmed());
        }
    }
    m_server.SetProxyHandler([this](const Request& request) { return Handle(request); });
    // A client without a proxy asks the server itself for these.
    for (const char* path : {"/search", "/hang", "/error500"})
        m_server.Route(QString::fromLatin1(path), [this](const Request& request) { return Handle(request); });
}

bool LocalSearchEngine::Start()
{
    return m_server.Start();
}

void LocalSearchEngine::Answer(const QString& url, Handler handler)
{
    m_answers.insert(url, std::move(handler));
}

QList<LocalSearchEngine::Hit> LocalSearchEngine::HitsTo(const QString& prefix) const
{
    QList<Hit> hits;
    for (const Hit& hit : m_hits) {
        if (hit.url.startsWith(prefix))
            hits.append(hit);
    }
    return hits;
}

QString LocalSearchEngine::GeneratedListing(const QString& keyword, int position)
{
    QString site = keyword;
    site.replace(QLatin1Char(' '), QLatin1Char('-'));
    return QStringLiteral("http://site%1.test/%2.html").arg(position).arg(site);
}

QByteArray LocalSearchEngine::GeneratedPage(const QString& keyword, int start, int total, const QString& nextUrl)
{
    QByteArray page = "<html><head><title>Results for " + keyword.toHtmlEscaped().toUtf8() + "</title></head><body>\n"
                      "<p>Results " + QByteArray::number(start + 1) + " to " + QByteArray::number(start + 10) + "</p>\n"
                      "<!--results--><ol>\n";
    for (int i = 1; i <= 10; ++i) {
        const int position = start + i;
        page += "<li class=\"r\"><a href=\"" + GeneratedListing(keyword, position).toUtf8() + "\">Listing "
                + QByteArray::number(position) + "</a></li>\n";
    }
    page += "</ol><!--/results-->\n";
    if (start + 10 < total)
        page += "<a href=\"" + nextUrl.toHtmlEscaped().toUtf8() + "\">Next page</a>\n";
    page += "</body></html>\n";
    return page;
}

LocalSearchEngine::Response LocalSearchEngine::Generated(const QUrl& url)
{
    const QUrlQuery query(url);
    const QString keyword = query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).replace(QLatin1Char('+'), QLatin1Char(' '));
    const int start = QueryNumber(query, QStringLiteral("start"), 0);
    const int total = 10 * QueryNumber(query, QStringLiteral("pages"), 3);
    QUrlQuery next(query);
    next.removeAllQueryItems(QStringLiteral("start"));
    next.addQueryItem(QStringLiteral("start"), QString::number(start + 10));
    QUrl nextUrl(url);
    nextUrl.setQuery(next);
    return Response::Text(GeneratedPage(keyword, start, total, nextUrl.toString()), 200, "text/html; charset=utf-8");
}

LocalSearchEngine::Response LocalSearchEngine::Trouble(const QUrl& url)
{
    const QString path = url.path();
    const QUrlQuery query(url);
    if (path == QLatin1String("/slow")) {
        Response response = Generated(url);
        response.delayMs = QueryNumber(query, QStringLiteral("ms"), 1000);
        return response;
    }
    if (path == QLatin1String("/error500"))
        return Response::Text("<html><body>Internal error</body></html>", 500, "text/html");
    if (path == QLatin1String("/hang")) {
        Response response = Response::Text("too late", 200);
        response.delayMs = 3600 * 1000;
        return response;
    }
    if (path == QLatin1String("/redirect"))
        return Response::Redirect(query.queryItemValue(QStringLiteral("to"), QUrl::FullyDecoded).toUtf8());
    if (path == QLatin1String("/cookie/set")) {
        Response response = Generated(url);
        response.headers.append({QByteArray("Set-Cookie"), QByteArray("engine_session=s1; Path=/")});
        return response;
    }
    if (path == QLatin1String("/cookie/check"))
        return Generated(url);
    if (path == QLatin1String("/blocked"))
        return Response::Text("<html><body><h1>Sorry...</h1><p>Our systems have detected unusual traffic from "
                              "your computer network.</p></body></html>",
                              200, "text/html");
    if (path == QLatin1String("/refuse")) {
        Response response;
        response.closeWithoutAnswer = true;
        return response;
    }
    if (path == QLatin1String("/busy"))
        return Response::Text("<html><body>Our servers are busy. Please try again later.</body></html>", 200,
                              "text/html");
    return Response::Text("not found", 404);
}

LocalSearchEngine::Response LocalSearchEngine::Replay(const QString& method, const QString& url, const QString& body)
{
    auto found = m_replay.find(ReplayKey(method, url, method == QLatin1String("SOAP") ? QString() : body));
    if (found == m_replay.end() || found->files.isEmpty())
        return Response::Text("not found: " + url.toUtf8(), 404);
    const int index = qMin(found->next, static_cast<int>(found->files.size()) - 1);
    found->next = qMin(found->next + 1, static_cast<int>(found->files.size()) - 1);
    const QString name = found->files.at(index);
    QFile file(m_pagesFolder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        return Response::Text("missing fixture " + name.toUtf8(), 500);
    const QByteArray type = name.endsWith(QLatin1String(".xml")) ? "text/xml" : "text/html";
    return Response::Text(file.readAll(), 200, type);
}

LocalSearchEngine::Response LocalSearchEngine::Handle(const Request& request)
{
    Hit hit;
    const bool soap = !request.Header("SOAPAction").isNull() && request.method == "POST";
    hit.method = soap ? QStringLiteral("SOAP") : QString::fromLatin1(request.method);
    hit.url = QString::fromUtf8(request.target);
    if (hit.url.startsWith(QLatin1Char('/')))
        hit.url = m_server.BaseUrl() + hit.url;
    hit.body = QString::fromUtf8(request.body);
    hit.cookie = QString::fromUtf8(request.Header("Cookie"));
    hit.referer = QString::fromUtf8(request.Header("Referer"));
    hit.atMs = Clock::Instance().MonotonicMs();
    m_hits.append(hit);

    const auto answer = m_answers.constFind(hit.url);
    if (answer != m_answers.constEnd())
        return answer.value()(request);
    const QUrl url(hit.url);
    const QString host = url.host();
    if (host == QLatin1String("pages.test") || host.endsWith(QLatin1String(".pages.test")))
        return PageSite(url);
    if (host.endsWith(QLatin1String("gen.test")) || host == QLatin1String("127.0.0.1")) {
        if (url.path() == QLatin1String("/search"))
            return Generated(url);
    }
    if (host == QLatin1String("trouble.test") || host == QLatin1String("127.0.0.1"))
        return Trouble(url);
    return Replay(hit.method, hit.url, hit.body);
}
