// The cookie jar of a search: which hosts a cookie may be set for and sent to
// (public suffixes through libpsl, IP addresses, Secure), the stored list, and a
// run of the download engine whose engine hands out cookies for hosts they do
// not belong to.

#include "engines/cookies.h"
#include "tests/net/download/download_test_support.h"

#include <gtest/gtest.h>

namespace {

TEST(CookieJar, DomainsPublicSuffixesAddressesAndSecure)
{
    struct Case {
        const char* from;      // the answer that sets the cookie
        const char* setCookie;
        const char* to;        // a later request
        bool kept;             // the jar holds the cookie
        bool sent;             // it goes with the later request
    };
    const Case cases[] = {
        // Domain cookies for a registrable domain reach its hosts; host-only ones do not.
        {"http://www.example.com/", "a=1; Domain=example.com", "http://shop.example.com/", true, true},
        {"http://www.example.com/", "a=1; Domain=.example.com", "http://example.com/x", true, true},
        {"http://www.example.com/", "a=1", "http://shop.example.com/", true, false},
        {"http://www.example.com/", "a=1; Domain=other.com", "http://other.com/", false, false},
        {"http://www.example.com/", "a=1; Domain=example.com.", "http://shop.example.com/", false, false},
        // Public suffixes, ICANN and private, are nobody's domain.
        {"http://www.example.com/", "a=1; Domain=com", "http://other.com/", false, false},
        {"http://www.example.co.uk/", "a=1; Domain=co.uk", "http://shop.co.uk/", false, false},
        {"http://a.github.io/", "a=1; Domain=github.io", "http://b.github.io/", false, false},
        // ... but a host that is itself a suffix may set a cookie for itself alone.
        {"http://github.io/", "a=1; Domain=github.io", "http://github.io/", true, true},
        {"http://github.io/", "a=1; Domain=github.io", "http://b.github.io/", true, false},
        // An IP address keeps its cookies: no part of it is a domain.
        {"http://127.0.0.1/", "a=1; Domain=0.0.1", "http://10.0.0.1/", false, false},
        {"http://127.0.0.1/", "a=1; Domain=.0.0.1", "http://10.0.0.1/", false, false},
        {"http://127.0.0.1/", "a=1; Domain=127.0.0.1", "http://127.0.0.1:8080/", true, true},
        {"http://127.0.0.1/", "a=1", "http://10.0.0.1/", true, false},
        {"http://10.0.0.1/", "a=1; Domain=example.com", "http://www.example.com/", false, false},
        // Secure: set over https only, sent over https only.
        {"https://www.example.com/", "a=1; Secure", "https://www.example.com/", true, true},
        {"https://www.example.com/", "a=1; Secure", "http://www.example.com/", true, false},
        {"http://www.example.com/", "a=1; Secure", "https://www.example.com/", false, false},
        {"https://www.example.com/", "a=1", "http://www.example.com/", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.setCookie + " -> " + c.to);
        CCookies jar;
        jar.TakeSetCookie(QString::fromLatin1(c.setCookie), QString::fromLatin1(c.from));
        EXPECT_EQ(jar.Count(), c.kept ? 1 : 0);
        EXPECT_EQ(jar.CookiesFor(QString::fromLatin1(c.to)).contains(QStringLiteral("a=1")), c.sent);
    }
}

TEST(CookieJar, PlainHttpCannotReplaceASecureCookie)
{
    CCookies jar;
    jar.TakeSetCookie(QStringLiteral("sid=good; Secure; Path=/"), QStringLiteral("https://www.example.com/"));
    jar.TakeSetCookie(QStringLiteral("sid=forged; Path=/"), QStringLiteral("http://www.example.com/"));
    jar.TakeSetCookie(QStringLiteral("sid=; Max-Age=0; Path=/"), QStringLiteral("http://www.example.com/"));
    EXPECT_EQ(jar.CookiesFor(QStringLiteral("https://www.example.com/")), QStringList(QStringLiteral("sid=good")));
    // Over https it may.
    jar.TakeSetCookie(QStringLiteral("sid=new; Secure; Path=/"), QStringLiteral("https://www.example.com/"));
    EXPECT_EQ(jar.CookiesFor(QStringLiteral("https://www.example.com/")), QStringList(QStringLiteral("sid=new")));
}

TEST(CookieJar, TheStoredListAndTheBackupKeepSecureAndRefuseSuffixes)
{
    CCookies jar;
    jar.TakeSetCookie(QStringLiteral("s=1; Secure"), QStringLiteral("https://www.example.com/"));
    jar.TakeSetCookie(QStringLiteral("p=2; Domain=example.com"), QStringLiteral("http://www.example.com/"));
    const QString list = jar.GetTotalCookieList();
    EXPECT_TRUE(list.contains(QStringLiteral("www.example.com\tFALSE\t/\tTRUE\t0\ts\t1"))) << list.toStdString();
    EXPECT_TRUE(list.contains(QStringLiteral(".example.com\tTRUE\t/\tFALSE\t0\tp\t2"))) << list.toStdString();

    CCookies loaded;
    loaded.LoadCookieList(list + QStringLiteral("\r\n.com\tTRUE\t/\tFALSE\t0\twide\t1")
                          + QStringLiteral("\r\n.0.0.1\tTRUE\t/\tFALSE\t0\tip\t1"));
    EXPECT_EQ(loaded.Value(QStringLiteral("wide")), QString()); // a public suffix is nobody's domain
    EXPECT_EQ(loaded.CookiesFor(QStringLiteral("http://www.example.com/")), QStringList(QStringLiteral("p=2")));
    EXPECT_EQ(loaded.CookiesFor(QStringLiteral("https://www.example.com/")),
              QStringList({QStringLiteral("s=1"), QStringLiteral("p=2")}));
    EXPECT_TRUE(loaded.CookiesFor(QStringLiteral("http://10.0.0.1/")).isEmpty());

    // The backup a search restores when it starts over keeps the flag too.
    loaded.SaveBackup();
    loaded.Clear();
    loaded.LoadCookieList(list);
    loaded.SaveBackup();
    loaded.TakeSetCookie(QStringLiteral("later=1"), QStringLiteral("https://www.example.com/"));
    loaded.RestoreBackup();
    EXPECT_EQ(loaded.Count(), 2);
    EXPECT_TRUE(loaded.CookiesFor(QStringLiteral("http://www.example.com/")).size() == 1);
}

// Through the download engine and the local search-engine server: an engine's answer
// hands out cookies for a public suffix, a Secure cookie over http, a host-only and a
// site-wide one; the next page, on another host of the site, gets the site-wide one only.
TEST_F(DownloadRunTest, AnEnginesCookiesReachOnlyTheHostsTheyBelongTo)
{
    const QString first = QStringLiteral("http://www.shop.gen.test/search?q=jar&pages=2");
    const QString second = QStringLiteral("http://other.shop.gen.test/search?q=jar&pages=2&start=10");
    auto job = Job(QStringLiteral("Jar"), QStringLiteral("jar"), 2, first + QLatin1Char('#'));
    job->SetHonorCookie(true);
    m_engine.Answer(first, [](const LocalHttpServer::Request&) {
        LocalHttpServer::Response response = LocalHttpServer::Response::Text(
            LocalSearchEngine::GeneratedPage(QStringLiteral("jar"), 0, 20, QStringLiteral("/next")), 200, "text/html");
        for (const char* cookie : {"suffix=1; Domain=test", "gen=1; Domain=gen.test", "secure=1; Secure",
                                   "host=1", "site=1; Domain=shop.gen.test"})
            response.headers.append({QByteArray("Set-Cookie"), QByteArray(cookie)});
        return response;
    });
    m_onBefore = [&](const std::shared_ptr<EngineClass>& search, qint16& bNextPage) {
        search->SetSearchURL(bNextPage != 0 ? second : first);
    };
    EngineCollection collection;
    collection.Add(job, job->IDString());
    ASSERT_TRUE(RunToEnd(collection));
    EXPECT_EQ(m_download.SuccessfulCount(), 1) << m_events.join(QLatin1Char('\n')).toStdString();
    const QList<LocalSearchEngine::Hit> hits = m_engine.HitsTo(QStringLiteral("http://other.shop.gen.test/"));
    ASSERT_EQ(hits.size(), 1);
    QStringList sent = hits.at(0).cookie.split(QStringLiteral("; "), Qt::SkipEmptyParts);
    sent.sort();
    EXPECT_EQ(sent, QStringList({QStringLiteral("gen=1"), QStringLiteral("site=1")}));
    EXPECT_EQ(job->Cookies()->Value(QStringLiteral("suffix")), QString());
    EXPECT_EQ(job->Cookies()->Value(QStringLiteral("secure")), QString());
    EXPECT_EQ(job->Cookies()->Value(QStringLiteral("host")), QStringLiteral("1"));
}

} // namespace
