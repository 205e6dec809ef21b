// The HTTP client and the proxy settings of its process's environment.
#include "platform/http_client.h"
#include "tests/support/local_http_server.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/tinyproxy_peer.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

const QList<QByteArray> ProxyVariables = {"http_proxy", "HTTP_PROXY", "ALL_PROXY", "no_proxy", "NO_PROXY"};

TEST(HttpClientEnvironmentTest, AProxyOrItsExceptionsInTheEnvironmentAreNeverUsed)
{
    // A request without a proxy goes straight to the server whatever the
    // environment names (here a proxy where nothing listens), on a new handle
    // and on a kept one; one with a proxy goes through that proxy even when
    // the environment says its host bypasses proxies (the proxy refuses it
    // for want of a log-in).
    QList<std::pair<bool, QByteArray>> saved;
    for (const QByteArray& name : ProxyVariables)
        saved.append({qEnvironmentVariableIsSet(name.constData()), qgetenv(name.constData())});
    const auto restore = qScopeGuard([&saved] {
        for (qsizetype i = 0; i < ProxyVariables.size(); ++i) {
            if (saved[i].first)
                qputenv(ProxyVariables[i].constData(), saved[i].second);
            else
                qunsetenv(ProxyVariables[i].constData());
        }
    });
    LocalHttpServer server;
    ASSERT_TRUE(server.Start());
    TinyProxyPeer proxy;
    ASSERT_TRUE(proxy.Start(QStringLiteral("proxyuser"), QStringLiteral("s3cret"))) << proxy.ErrorText().toStdString();
    HttpClient client;
    const QByteArray nowhere = "http://127.0.0.1:1";
    const QList<QList<std::pair<const char*, QByteArray>>> environments = {
        {{"http_proxy", nowhere}},
        {{"HTTP_PROXY", nowhere}, {"no_proxy", "example.com"}},
        {{"ALL_PROXY", nowhere}, {"no_proxy", "127.0.0.1"}},
        {{"http_proxy", nowhere}, {"NO_PROXY", "*"}},
    };
    int straight = 0;
    for (const auto& environment : environments) {
        for (const QByteArray& name : ProxyVariables)
            qunsetenv(name.constData());
        QByteArray told;
        for (const auto& [name, value] : environment) {
            qputenv(name, value);
            told += QByteArray(name) + '=' + value + ' ';
        }
        HttpRequest request;
        request.url = server.Url(QStringLiteral("/echo"));
        request.timeoutMs = 10000;
        for (int again = 0; again < 2; ++again) {
            const HttpResponse response = client.Execute(request);
            EXPECT_TRUE(response.Succeeded()) << told.constData() << response.failureText.toStdString();
            EXPECT_EQ(server.RequestCount(QStringLiteral("/echo")), ++straight) << told.constData();
        }
        HttpRequest proxied = request;
        proxied.proxy.type = HttpRequest::ProxyType::Http;
        proxied.proxy.host = QStringLiteral("127.0.0.1");
        proxied.proxy.port = proxy.Port();
        const HttpResponse refused = client.Execute(proxied);
        EXPECT_EQ(refused.failure, HttpResponse::Failure::Proxy) << told.constData() << refused.failureText.toStdString();
        EXPECT_EQ(server.RequestCount(QStringLiteral("/echo")), straight) << told.constData();
    }
}

} // namespace
