#include "net/connection/http_page_client.h"
#include "platform/common_procs.h"
#include "platform/trace_log.h"
#include "tests/support/local_http_server.h"
#include "tests/support/peer_process.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

namespace {

class CHttpClientTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_TRUE(m_server.Start());
    }

    // Makes the local server the HTTP proxy of the connection settings, so that any host
    // name (such as "www.partner.test") reaches it.
    void UseServerAsProxy()
    {
        CommonProcs::WriteConnectionSetting(QStringLiteral("ProxyServer"), QStringLiteral("127.0.0.1"));
        CommonProcs::WriteConnectionSetting(QStringLiteral("HTTPPort"), QString::number(m_server.Port()));
        CommonProcs::WriteConnectionSetting(QStringLiteral("ProxyType"), QStringLiteral("HTTP"));
    }

    LocalHttpServer m_server;
};

TEST_F(CHttpClientTest, PagesComeBackAsTextInTheirCharset)
{
    struct Case {
        const char* path;
        QString expected;
    };
    const Case cases[] = {
        {"/charset/header", LocalHttpServer::CyrillicText()},
        {"/charset/meta", LocalHttpServer::GreekText()},
        {"/gzip", QStringLiteral("<title>Compressed page</title>")},
        {"/deflate", QStringLiteral("<title>Compressed page</title>")},
    };
    for (const Case& c : cases) {
        CHttpClient client;
        const QString page = client.DownloadWebpage(m_server.Url(QString::fromLatin1(c.path)), true, false);
        EXPECT_TRUE(page.contains(c.expected)) << c.path << ": " << page.left(200).toStdString();
        ASSERT_NE(client.ServerResponse(), nullptr);
        EXPECT_EQ(client.LastFailure(), HttpResponse::Failure::None);
    }
}

TEST_F(CHttpClientTest, HostilePagesAreCutAtTheSizeLimitAndSaidIncomplete)
{
    // An endless body and a gzip bomb (1000:1) stop at the program's limit, here set to 1 MiB.
    const qint64 limit = 1024 * 1024;
    CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("HTTPDownload"), QStringLiteral("SizeLimit"),
                              QString::number(limit));
    for (const char* path : {"/endless", "/gzip-bomb"}) {
        CHttpClient client;
        const QString page = client.DownloadWebpage(m_server.Url(QString::fromLatin1(path)), true, false);
        EXPECT_EQ(page.size(), limit) << path;
        EXPECT_TRUE(client.Incomplete()) << path;
        EXPECT_TRUE(client.LastError().contains(QLatin1String("cut"))) << path;
        EXPECT_EQ(client.LastFailure(), HttpResponse::Failure::None) << path;
    }
    CHttpClient client;
    EXPECT_FALSE(client.DownloadWebpage(m_server.Url(QStringLiteral("/charset/header")), true, false).isEmpty());
    EXPECT_FALSE(client.Incomplete());
}

TEST_F(CHttpClientTest, AnAnswerThatIsNoHttpIsABadAnswerNotABadUrl)
{
    CHttpClient client;
    EXPECT_TRUE(client.DownloadWebpage(m_server.Url(QStringLiteral("/garbage")), true, false).isEmpty());
    EXPECT_EQ(client.LastFailure(), HttpResponse::Failure::BadResponse);
    EXPECT_TRUE(client.LastError().startsWith(QLatin1String("bad answer from the server")))
        << client.LastError().toStdString();
    try {
        client.DownloadWebpage(m_server.Url(QStringLiteral("/garbage")), false, false);
        ADD_FAILURE() << "no error raised";
    } catch (const AppError& error) {
        EXPECT_FALSE(error.Description().contains(QLatin1String("bad URL"))) << error.Description().toStdString();
    }
}

TEST_F(CHttpClientTest, RedirectsAreLeftToTheCaller)
{
    CHttpClient client;
    EXPECT_EQ(client.timeout(), 45);
    client.DownloadWebpage(m_server.Url(QStringLiteral("/redirect/relative")), true, true);
    const auto response = client.ServerResponse();
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->statusLine, QStringLiteral("HTTP/1.1 302 Found"));
    EXPECT_EQ(response->statusLine.section(QLatin1Char(' '), 1, 1), QStringLiteral("302"));
    EXPECT_EQ(response->Header(QStringLiteral("location")), QStringLiteral("landing"));
    EXPECT_EQ(client.NormalizedURL(), m_server.Url(QStringLiteral("/redirect/relative")));
    EXPECT_EQ(CommonProcs::CombineUrl(client.NormalizedURL(), response->Header(QStringLiteral("Location"))),
              m_server.Url(QStringLiteral("/redirect/landing")));
    EXPECT_EQ(m_server.RequestCount(QStringLiteral("/redirect/landing")), 0);

    client.DownloadWebpage(QStringLiteral("HTTP://127.0.0.1:%1").arg(m_server.Port()), true, true);
    EXPECT_EQ(client.NormalizedURL(), m_server.Url(QStringLiteral("/")));
}

TEST_F(CHttpClientTest, BrowserHeadersWithOrWithoutReferer)
{
    CHttpClient client;
    QString echo = client.DownloadWebpage(m_server.Url(QStringLiteral("/echo")), true, false);
    EXPECT_TRUE(echo.contains(QStringLiteral("header.user-agent=Mozilla/5.0")));
    EXPECT_TRUE(echo.contains(QStringLiteral("header.accept-language=")));
    EXPECT_TRUE(echo.contains(QStringLiteral("header.referer=%1/\n").arg(m_server.BaseUrl())));
    EXPECT_EQ(echo.count(QStringLiteral("header.host=")), 1);
    EXPECT_EQ(echo.count(QStringLiteral("header.accept-encoding=")), 1);

    echo = client.DownloadWebpage(m_server.Url(QStringLiteral("/echo")), true, true);
    EXPECT_FALSE(echo.contains(QStringLiteral("header.referer=")));
    EXPECT_TRUE(echo.contains(QStringLiteral("header.user-agent=Mozilla/5.0")));
}

TEST_F(CHttpClientTest, FailuresAreEmptyWhenSilentAndRaisedOtherwise)
{
    const quint16 closedPort = PeerProcess::FreeLoopbackPort();
    const QString dead = QStringLiteral("http://127.0.0.1:%1/page").arg(closedPort);
    CHttpClient client;
    EXPECT_TRUE(client.DownloadWebpage(dead, true, false).isEmpty());
    EXPECT_EQ(client.ServerResponse(), nullptr);
    EXPECT_EQ(client.LastFailure(), HttpResponse::Failure::ConnectionRefused);

    // An HTTP error status is a failed request too, but its answer stays readable.
    EXPECT_TRUE(client.DownloadWebpage(m_server.Url(QStringLiteral("/status?code=503")), true, false).isEmpty());
    EXPECT_EQ(client.LastFailure(), HttpResponse::Failure::HttpStatus);
    ASSERT_NE(client.ServerResponse(), nullptr);
    EXPECT_EQ(client.ServerResponse()->statusCode, 503);

    client.Settimeout(1);
    EXPECT_TRUE(client.DownloadWebpage(m_server.Url(QStringLiteral("/slow?ms=4000")), true, false).isEmpty());
    EXPECT_EQ(client.LastFailure(), HttpResponse::Failure::TimedOut);

    try {
        client.DownloadWebpage(dead, false, false);
        ADD_FAILURE() << "no error raised";
    } catch (const AppError& error) {
        EXPECT_TRUE(error.Description().contains(QStringLiteral("connection refused")));
        EXPECT_EQ(error.Source(), QStringLiteral("CHttpClient"));
    }
}

TEST_F(CHttpClientTest, UserPartOfAWwwUrlBecomesBasicAuthorisationAndNeverReachesTheLog)
{
    UseServerAsProxy();
    TraceLog::Settings settings;
    settings.writeToDisk = 2;
    TraceLog::Instance().Configure(settings);

    CHttpClient client;
    const QString url = QStringLiteral("http://partner:p%40ss%21@www.partner.test/auth/basic?user=partner&pass=p%40ss%21"
                                       "&password=topsecret");
    const QString page = client.DownloadWebpage(url, true, false);
    EXPECT_EQ(page, QStringLiteral("welcome"));
    const LocalHttpServer::Request& seen = m_server.Requests().last();
    EXPECT_FALSE(seen.target.contains("partner:"));
    EXPECT_EQ(seen.Header("Host"), QByteArray("www.partner.test"));
    EXPECT_EQ(seen.Header("Authorization"), "Basic " + QByteArray("partner:p@ss!").toBase64());

    const QString log = QString::fromUtf8(ReadFile(TraceLog::Instance().LogFilePath()));
    EXPECT_TRUE(log.contains(QStringLiteral("www.partner.test/auth/basic")));
    EXPECT_FALSE(log.contains(QStringLiteral("p%40ss")));
    EXPECT_FALSE(log.contains(QStringLiteral("topsecret")));
    EXPECT_FALSE(log.contains(QStringLiteral("partner:")));

    // Only the www. form is rewritten; the log hides every query value.
    EXPECT_EQ(CHttpClient::UrlForLog(QStringLiteral("https://u:pw@api.test/x?user=bob&password=pw#f")),
              QStringLiteral("https://api.test/x?user=*&password=*"));
}

} // namespace
