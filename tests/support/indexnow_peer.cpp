/*
 * Plays the IndexNow engines behind a local proxy server. Start installs Answer as the proxy
 * handler; it sorts requests by host and path, has StatusOf judge the IndexNow ones against the
 * key files, pending keys and limits the test has set, and records each with its status. Requests
 * for other addresses go to the other handler and are not recorded.
 */
#include "tests/support/indexnow_peer.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

IndexNowPeer::IndexNowPeer()
{
    m_server.EnableTunnels(CertificateFile(), QStringLiteral(RANKWRIGHT_FIXTURES_DIR "/tls/indexnow.key"));
}

QString IndexNowPeer::CertificateFile()
{
    return QStringLiteral(RANKWRIGHT_FIXTURES_DIR "/tls/indexnow.crt");
}

const QStringList& IndexNowPeer::Hosts()
{
    static const QStringList hosts = {
        QStringLiteral("api.indexnow.org"),        QStringLiteral("www.bing.com"),
        QStringLiteral("yandex.com"),              QStringLiteral("searchadvisor.naver.com"),
        QStringLiteral("search.seznam.cz"),        QStringLiteral("indexnow.yep.com"),
    };
    return hosts;
}

bool IndexNowPeer::Start()
{
    m_server.SetProxyHandler([this](const LocalHttpServer::Request& request) { return Answer(request); });
    return m_server.Start();
}

void IndexNowPeer::Stop()
{
    m_server.Stop();
}

void IndexNowPeer::SetKeyFile(const QString& address, const QByteArray& content)
{
    m_keyFiles.insert(address, content);
}

void IndexNowPeer::SetKeyPending(const QString& key)
{
    m_pendingKeys.insert(key);
}

// The checks run in a fixed order and the first that fails decides: a badly formed key without a
// key file gets 422, not 403. The url and key are stored in received before they are judged, so
// that refused GET requests show them too.
int IndexNowPeer::StatusOf(const LocalHttpServer::Request& request, const QUrl& target, Received& received)
{
    if (request.method != "GET")
        return 400;
    const QUrlQuery query(target);
    received.url = query.queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded);
    received.key = query.queryItemValue(QStringLiteral("key"), QUrl::FullyDecoded);
    const QString location = query.queryItemValue(QStringLiteral("keyLocation"), QUrl::FullyDecoded);
    if (received.url.isEmpty() || received.key.isEmpty())
        return 400;
    const QUrl page(received.url, QUrl::StrictMode);
    const QString scheme = page.scheme().toLower();
    if (!page.isValid() || page.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return 422;
    static const QRegularExpression keyForm(QStringLiteral("^[A-Za-z0-9-]{8,128}$"));
    if (!keyForm.match(received.key).hasMatch())
        return 422;
    const QString site = page.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
    if (!location.isEmpty() && QUrl(location).host().compare(page.host(), Qt::CaseInsensitive) != 0)
        return 422;
    const QString keyFile = !location.isEmpty() ? location : site + QLatin1Char('/') + received.key + QStringLiteral(".txt");
    // The address must match the one given to SetKeyFile as text; white space around the key in
    // the file is ignored.
    if (!m_keyFiles.contains(keyFile) || m_keyFiles.value(keyFile).trimmed() != received.key.toUtf8())
        return 403;
    // Only requests that passed the checks above count, including those then answered 429. With a
    // limit of 2 the third is refused. A limit set for the key replaces the general one, and 0
    // there lifts it.
    const int requests = ++m_requestsByKey[received.key];
    const int limit = m_keyLimits.value(received.key, m_requestLimit);
    if (limit > 0 && requests > limit)
        return 429;
    return m_pendingKeys.contains(received.key) ? 202 : 200;
}

LocalHttpServer::Response IndexNowPeer::Answer(const LocalHttpServer::Request& request)
{
    const QUrl target(QString::fromUtf8(request.target));
    if (!Hosts().contains(target.host().toLower()) || target.path() != QLatin1String("/indexnow")) {
        if (m_other)
            return m_other(request);
        return LocalHttpServer::Response::Text("not found", 404);
    }
    Received received;
    received.host = target.host().toLower();
    received.method = request.method;
    const qsizetype path = request.target.indexOf('/', request.target.indexOf("//") + 2);
    received.target = path < 0 ? QByteArray("/") : request.target.mid(path);
    received.status = StatusOf(request, target, received);
    m_received.append(received);
    return LocalHttpServer::Response::Text(received.status < 300 ? QByteArray() : "IndexNow answer " +
                                                                                        QByteArray::number(received.status),
                                           received.status);
}
