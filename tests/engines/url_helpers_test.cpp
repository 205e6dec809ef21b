// Where a user's domain is linked in a result record, what a listing links to,
// and the small URL text helpers.
#include "services/global_stores.h"
#include "services/cached_engine_value.h"
#include "engines/engine_config.h"
#include "engines/url_helpers.h"
#include "platform/config_store.h"
#include "engines/root_domain.h"

#include <gtest/gtest.h>

using namespace URLModule;

namespace {

class UrlHelpersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GlobalModule::ResetConfigStores();
        URLModule::ClearCachedEngineValues();
        ConfigStore& store = GlobalModule::EngineConfig();
        // "Href": links read from HREF= attributes.
        store.Set(QStringLiteral("HrefURLStartString"), QStringLiteral("HTTP://"));
        store.Set(QStringLiteral("HrefStripURLBegin"), QStringLiteral("\""));
        store.Set(QStringLiteral("HrefValidLinkText"), QStringLiteral("http"));
        // "Dec": redirect links whose target is %-escaped.
        store.Set(QStringLiteral("DecURLStartString"), QStringLiteral("HTTP://"));
        store.Set(QStringLiteral("DecStripURLBegin"), QStringLiteral("u{A:61}"));
        store.Set(QStringLiteral("DecLinkCGIDecode"), QStringLiteral("1"));
        store.Set(QStringLiteral("DecValidLinkText"), QStringLiteral("{@IfMissing}ads."));
        // "Ends": a page name may end an address.
        store.Set(QStringLiteral("EndsStripURLEnd"), QStringLiteral("\"\r\nindex\r\n\r\nnever"));
        // "Own": an engine's own address marker.
        store.Set(QStringLiteral("OwnURLStartChar"), QStringLiteral("?"));
        store.Set(QStringLiteral("OwnURLStartString"), QStringLiteral("u=http://"));
        // "Amp": redirect links whose target ends at "&amp;sa=", %-escapes decoded.
        store.Set(QStringLiteral("AmpURLStartString"), QStringLiteral("/url?q="));
        store.Set(QStringLiteral("AmpStripURLEnd"), QStringLiteral("&amp;sa=\r\n\""));
        store.Set(QStringLiteral("AmpLinkCGIDecode"), QStringLiteral("1"));
        // "Wrap": every link a redirect "/r?u=<target>&amp;src=kN" in single quotes, the
        // target decoded once; "WrapRaw" the same, its targets kept as written.
        for (const QString& engine : {QStringLiteral("Wrap"), QStringLiteral("WrapRaw")}) {
            store.Set(engine + QStringLiteral("URLStartChar"), QStringLiteral("'"));
            store.Set(engine + QStringLiteral("URLStartString"), QStringLiteral("/r?u="));
            store.Set(engine + QStringLiteral("StripURLEnd"), QStringLiteral("&amp;src="));
        }
        store.Set(QStringLiteral("WrapLinkCGIDecode"), QStringLiteral("1"));
    }
    void TearDown() override
    {
        GlobalModule::ResetConfigStores();
        URLModule::ClearCachedEngineValues();
    }

    static CEngineConfig Config(const QString& engine)
    {
        CEngineConfig config;
        config.Initialize(engine);
        return config;
    }
};

} // namespace

TEST_F(UrlHelpersTest, GetUrlStartPositionTable)
{
    struct Case {
        const char* engine;
        const char* record;
        const char* domains;
        bool exact;
        qint32 expected;
    };
    const Case cases[] = {
        // Default markers: a double quote and "http://" before the domain.
        {"Plain", "<a href=\"http://mysite.test/page\">", "mysite.test", false, 9},
        {"Plain", "<A HREF=\"HTTP://MySite.Test/\">", "mysite.test", false, 9},
        // The host name going on after the domain is no match.
        {"Plain", "<a href=\"http://mysite.test.evil.test/\">", "mysite.test", false, 0},
        // Exact: only slashes may follow, then the end of the address.
        {"Plain", "<a href=\"http://mysite.test//\">", "mysite.test", true, 9},
        {"Plain", "<a href=\"http://mysite.test/page.htm\">", "mysite.test", true, 0},
        {"Ends", "<a href=\"http://mysite.test/INDEX.htm\">", "mysite.test", true, 9},
        {"Ends", "<a href=\"http://mysite.test/never.htm\">", "mysite.test", true, 0}, // the list ends at its empty line
        // Pass 2 adds "www.", pass 3 takes the root domain.
        {"Plain", "<a href=\"http://www.mysite.test/\">", "mysite.test", false, 9},
        {"Plain", "<a href=\"http://mysite.test/\">", "www.mysite.test", false, 9},
        // Entries: commas, quotes removed, empty ones skipped.
        {"Plain", "x \"http://two.test/\"", "\"one.test\",,two.test", false, 3},
        {"Plain", "x \"http://two.test/\"", "one.test, two.test ", false, 3},
        // Sub-domains, unless a blank or a tag stands between marker and domain.
        {"Plain", "<a href=\"http://shop.mysite.test/x\">", "mysite.test", false, 9},
        {"Plain", "<a href=\"http://other.test/\"> about foo.mysite.test/ <b>", "mysite.test", false, 0},
        {"Plain", "<a href=\"http://shop.mysite.test/x\">", "mysite.test", true, 0},
        // Only the first occurrence of a candidate is tested.
        {"Plain", "\"http://mysite.test.x/\" \"http://mysite.test/\"", "mysite.test", false, 0},
        {"Plain", "", "mysite.test", false, 0},
        // The built-in marker finds https addresses too, in every pass; the earlier address counts.
        {"Plain", "<a href=\"https://mysite.test/page\">", "mysite.test", false, 9},
        {"Plain", "<a href=\"https://www.mysite.test/\">", "mysite.test", true, 9},
        {"Plain", "<a href=\"https://shop.mysite.test/x\">", "mysite.test", false, 9},
        {"Plain", "<a href=\"https://mysite.test/\"> <a href=\"http://mysite.test/\">", "mysite.test", false, 9},
        {"Href", "<a href=\"HTTPS://MYSITE.TEST/\">", "mysite.test", false, 9},
        // An engine's own marker is kept as it is.
        {"Own", "<a href=\"/l?u=https://mysite.test/\">", "mysite.test", false, 0},
        {"Own", "<a href=\"/l?u=http://mysite.test/\">", "mysite.test", false, 12},
    };
    for (const Case& c : cases) {
        CEngineConfig config = Config(QString::fromUtf8(c.engine));
        EXPECT_EQ(GetUrlStartPosition(QString::fromUtf8(c.record), QString::fromUtf8(c.domains), config, false, c.exact),
                  c.expected)
            << c.record << " | " << c.domains;
    }
}

// A wrapper's target is read as an address on its own: its host is the
// entry, "www." and the entry, the entry's root domain or (not exact) a
// sub-domain of it, encoded or not; a look-alike host, an address carried in
// the target's own query and a target the definition does not decode are none.
TEST_F(UrlHelpersTest, AWrappedTargetIsMatchedByItsHost)
{
    struct Case {
        const char* engine;
        const char* target; // what follows "/r?u=" in the link
        const char* domains;
        bool exact;
        bool matches;
    };
    const Case cases[] = {
        {"Wrap", "http%3A%2F%2Fexample.test%2Fpage.htm", "example.test", false, true},
        {"Wrap", "http://example.test/page.htm", "example.test", false, true},
        {"Wrap", "https%3A%2F%2Fwww.example.test%2Fa%3Fb%3D1", "example.test", false, true},
        {"Wrap", "https%3A%2F%2FExample.Test", "www.example.test", false, true},
        {"Wrap", "https%3A%2F%2Fshop.example.test%2F", "example.test", false, true},
        {"Wrap", "https%3A%2F%2Fshop.example.test%2F", "example.test", true, false},
        {"Wrap", "http%3A%2F%2Fexample.test%2F%2F", "example.test", true, true},
        {"Wrap", "http%3A%2F%2Fexample.test%2Fpage.htm", "example.test", true, false},
        {"Wrap", "http%3A%2F%2Fexample.test.evil.test%2F", "example.test", false, false},
        {"Wrap", "http%3A%2F%2Fnotexample.test%2F", "example.test", false, false},
        {"Wrap", "https%3A%2F%2Ftranslate.example%2F%3Fu%3Dhttp%253A%252F%252Fexample.test%252F", "example.test", false,
         false},
        {"Wrap", "https://cache.example/?u=http://www.example.test/", "example.test", false, false},
        {"Wrap", "http%3A%2F%2Fexample.test%2Fshop%2Fa.htm", "example.test/shop", false, true},
        {"Wrap", "http%3A%2F%2Fexample.test%2Fshopping", "example.test/shop", false, false},
        {"Wrap", "example.test/page.htm", "other.test, example.test", false, true},
        {"WrapRaw", "http%3A%2F%2Fexample.test%2Fpage.htm", "example.test", false, false},
        {"WrapRaw", "http://www.example.test/page.htm", "example.test", false, true},
    };
    for (const Case& c : cases) {
        CEngineConfig config = Config(QString::fromUtf8(c.engine));
        const QString record = QStringLiteral("<A HREF='/r?u=%1&amp;src=k1'>Title</A> about the site")
                                   .arg(QString::fromUtf8(c.target));
        EXPECT_EQ(GetUrlStartPosition(record, QString::fromUtf8(c.domains), config, false, c.exact), c.matches ? 9 : 0)
            << c.engine << " " << c.target << " | " << c.domains;
    }
    // The listing's own link counts where it stands, after a link to another site.
    CEngineConfig config = Config(QStringLiteral("Wrap"));
    const QString two = QStringLiteral("<A HREF='/r?u=https%3A%2F%2Fother.test%2F&amp;src=k1'>O</A> "
                                       "<A HREF='/r?u=https%3A%2F%2Fexample.test%2Fp&amp;src=k2'>P</A>");
    const qsizetype second = two.lastIndexOf(QStringLiteral("'/r?u="));
    EXPECT_EQ(GetUrlStartPosition(two, QStringLiteral("example.test"), config, false, false), second + 1);
    EXPECT_EQ(ExtractLinkURL(two.mid(second), config, false, QString(), QString(), true, false),
              QStringLiteral("https://example.test/p"));
    // The page follower passes the page and the domain upper-cased.
    EXPECT_GT(GetUrlStartPositionInUpper(two.toUpper(), QStringLiteral("EXAMPLE.TEST"), config, false, false), 0);
}

// In the listing texts of the reports a wrapped link points at its target;
// other links, the text and the listings of an engine of the built-in marker
// stay as written.
TEST_F(UrlHelpersTest, AWrappedLinkOfAListingTextPointsAtItsTarget)
{
    CEngineConfig wrap = Config(QStringLiteral("Wrap"));
    EXPECT_EQ(UnwrapListingLinks(QStringLiteral("<A HREF='/r?u=http%3A%2F%2Fexample.test%2Fa%2520b%3Fx%3D1%26y%3D2"
                                                "&amp;src=k1' class='t'>T</A> %2F <a href=\"/more\">More</a>"),
                                 wrap, false),
              QStringLiteral("<A HREF=\"http://example.test/a%20b?x=1&amp;y=2\" class='t'>T</A> %2F "
                             "<a href=\"/more\">More</a>"));
    // A target that is no web address keeps its wrapper.
    EXPECT_EQ(UnwrapListingLinks(QStringLiteral("<a href='/r?u=javascript:alert(1)'>x</a>"), wrap, false),
              QStringLiteral("<a href='/r?u=javascript:alert(1)'>x</a>"));
    CEngineConfig plain = Config(QStringLiteral("Plain"));
    const QString record = QStringLiteral("<a href=\"/r?u=http://example.test/\">x</a>");
    EXPECT_EQ(UnwrapListingLinks(record, plain, false), record);
}

TEST_F(UrlHelpersTest, SponsoredListingsUseTheSponsoredMarkerWhenSet)
{
    GlobalModule::EngineConfig().Set(QStringLiteral("SpSponsoredURLStartString"), QStringLiteral("u="));
    GlobalModule::EngineConfig().Set(QStringLiteral("SpSponsoredURLStartChar"), QStringLiteral("?"));
    CEngineConfig config = Config(QStringLiteral("Sp"));
    const QString record = QStringLiteral("<a href=\"/aclk?u=mysite.test/\">");
    EXPECT_EQ(GetUrlStartPosition(record, QStringLiteral("mysite.test"), config, true, false), 15);
    EXPECT_EQ(GetUrlStartPosition(record, QStringLiteral("mysite.test"), config, false, false), 0);
}

TEST_F(UrlHelpersTest, ExtractLinkURLTable)
{
    struct Case {
        const char* engine;
        const char* record;
        const char* criticStart;
        const char* criticEnd;
        bool ignoreHref;
        bool markersOnly;
        const char* expected;
    };
    const Case cases[] = {
        // Built-in defaults: the address without quotes and attributes; an http address is given
        // without "http://" (the form stored since ever), an https one keeps its scheme.
        {"Plain", "<a href=\"http://www.x.test/page\" class=y>Title</a>", "", "", false, false, "www.x.test/page"},
        {"Plain", "<a href=\"https://www.x.test/page\" class=y>Title</a>", "", "", false, false,
         "https://www.x.test/page"},
        {"Plain", "<a href=\"/local\">x</a> <a href=\"HTTPS://x.test/\">", "", "", false, false, "HTTPS://x.test/"},
        // "HTTP://" engines read HREF= links; the first that passes ValidLinkText wins.
        {"Href", "<a HREF=\"/redirect?u=1\">x</a> <a href=\"http://x.test/a\">", "", "", false, false,
         "http://x.test/a"},
        {"Href", "<a href = \"http://y.test/\">", "", "", false, false, "http://y.test/"},
        {"Href", "<a href=\"http://x.test/a b\">", "", "", false, false, "http://x.test/a"},
        {"Href", "<a href=\"/only/relative\">", "", "", false, false, ""},
        // IgnoreHREF: "HTTP://" itself is the marker; without ">" the link runs to the end.
        {"Plain", "Found at http://mine.test/page", "", "", true, false, "mine.test/page"},
        {"Href", "Found at https://mine.test/page", "", "", true, false, "https://mine.test/page"},
        {"Plain", "<a href=\"http://x.test/\"", "", "", false, false, ""},
        // Critic markers, alternatives in list order.
        {"Plain", "<span><CITE>www.z.test/p</cite>", "<b>\r\n<cite>", "</cite>", false, false, "www.z.test/p"},
        {"Plain", "<p>no markers http://x.test/>", "<cite>", "</cite>", false, true, ""},
        // Decoded redirect targets; "|" written as "%7C"; ValidLinkText with {@IfMissing}.
        {"Dec", "<a href=\"http://ads.x.test/c\"> <a href=\"http://r.test/?u=http%3A%2F%2Fd.test%2Fa%7Cb\">", "", "",
         false, false, "http://d.test/a%7Cb"},
        // Character references are decoded once; escapes that spell UTF-8 are read as UTF-8, others
        // in the default code page.
        {"Href", "<a href=\"https://x.test/?a=1&amp;b=2&#38;c=&amp;amp;\">", "", "", false, false,
         "https://x.test/?a=1&b=2&c=&amp;"},
        {"Amp", "<a href=\"/url?q=https://x.test/Kleinger%C3%A4te&amp;sa=U\">", "", "", false, false,
         "https://x.test/Kleinger\u00e4te"},
        {"Amp", "<a href=\"/url?q=https://x.test/caf%E9%20bar&amp;sa=U\">", "", "", false, false,
         "https://x.test/caf\u00e9 bar"},
        {"Amp", "<a href=\"/url?q=https://x.test/a%26b%3Dc&amp;sa=U\">", "", "", false, false,
         "https://x.test/a&b=c"},
    };
    for (const Case& c : cases) {
        CEngineConfig config = Config(QString::fromUtf8(c.engine));
        EXPECT_EQ(ExtractLinkURL(QString::fromUtf8(c.record), config, false, QString::fromUtf8(c.criticStart),
                                 QString::fromUtf8(c.criticEnd), c.ignoreHref, c.markersOnly),
                  QString::fromUtf8(c.expected))
            << c.engine << " " << c.record;
    }
}

TEST_F(UrlHelpersTest, SmallUrlTextHelpers)
{
    struct HomeCase {
        const char* url;
        bool home;
    };
    for (const HomeCase& c : {HomeCase{"http://x.test/index.htm", true}, HomeCase{"http://x.test/Default.ASP", true},
                              HomeCase{"http://x.test/home.php3", true}, HomeCase{"http://x.test/INDEX.html ", true},
                              HomeCase{"http://x.test/", false}, HomeCase{"http://x.test/homepage.htm", false},
                              HomeCase{"http://x.test/index.pdf", false}})
        EXPECT_EQ(IsHomePage(QString::fromUtf8(c.url)), c.home) << c.url;

    EXPECT_EQ(MakeBrowserPath(QStringLiteral("C:\\Reports\\a.htm")), QStringLiteral("file:///C:/Reports/a.htm"));
    EXPECT_EQ(MakeBrowserPath(QStringLiteral(" http://x/ ")), QStringLiteral("http://x/"));
    EXPECT_EQ(MakeBrowserPath(QStringLiteral("/home/u/r.htm")), QStringLiteral("file:///home/u/r.htm"));

    EXPECT_EQ(AddCaseSuffix(QStringLiteral("Blue Widgets")), QStringLiteral("Blue Widgetsmc"));
    EXPECT_EQ(AddCaseSuffix(QStringLiteral("ABC 1")), QStringLiteral("ABC 1uc"));
    EXPECT_EQ(AddCaseSuffix(QStringLiteral("\u00dcber caf\u00e9")), QStringLiteral("\u00dcber caf\u00e9lc"));
    EXPECT_EQ(AddCaseSuffix(QStringLiteral("123")), QStringLiteral("123"));

    EXPECT_EQ(StripHttpPrefix(QStringLiteral(" HTTP://x.test/ ")), QStringLiteral("x.test/"));
    EXPECT_EQ(StripHttpPrefix(QStringLiteral("see http://b.test")), QStringLiteral("b.test"));
    EXPECT_EQ(StripHttpPrefix(QStringLiteral(" x.test ")), QStringLiteral("x.test"));
    EXPECT_TRUE(StartsWithHttp(QStringLiteral("HTTPS://x")));
    EXPECT_TRUE(StartsWithHttp(QStringLiteral("http://x")));
    EXPECT_FALSE(StartsWithHttp(QStringLiteral("http:/x")));
    EXPECT_FALSE(StartsWithHttp(QStringLiteral(" http://x")));
    EXPECT_EQ(StripWWW(QStringLiteral("www.x.test")), QStringLiteral("x.test"));
    EXPECT_EQ(StripWWW(QStringLiteral("WWW.a.b")), QStringLiteral("a.b"));
    EXPECT_EQ(StripWWW(QStringLiteral("www.test")), QStringLiteral("www.test"));
    EXPECT_EQ(StripWWW(QStringLiteral("x.www.test")), QStringLiteral("x.www.test"));

    EXPECT_EQ(MissionModule::GetRootDomain(QStringLiteral("www.x.test/path")), QStringLiteral("x.test/path"));
    EXPECT_EQ(MissionModule::GetRootDomain(QStringLiteral("WWW.x.test")), QStringLiteral("x.test"));
    EXPECT_EQ(MissionModule::GetRootDomain(QStringLiteral("www.x/a.b")), QStringLiteral("www.x/a.b"));
    EXPECT_EQ(MissionModule::GetRootDomain(QStringLiteral("x.test")), QStringLiteral("x.test"));
    EXPECT_EQ(MissionModule::GetRootDomain(QString()), QString());
}

// The host that the deep search and the engine popularity refresh hand to the
// page analysis: either scheme, any letter case, ports, user parts, bare hosts.
TEST_F(UrlHelpersTest, HostOfTable)
{
    struct Case {
        const char* address;
        const char* host;
    };
    const Case cases[] = {
        {"http://www.alpha.test/dir/page.htm", "www.alpha.test"},
        {"https://www.alpha.test/dir/page.htm", "www.alpha.test"},
        {"HTTPS://Www.Alpha.Test/X", "Www.Alpha.Test"},
        {"http://www.alpha.test:8080/x", "www.alpha.test"},
        {"https://user:secret@www.alpha.test/x", "www.alpha.test"},
        {"https://www.alpha.test", "www.alpha.test"},
        {"http://www.alpha.test?q=1", "www.alpha.test"},
        {"http://[::1]:8080/x", "[::1]"},
        {" www.alpha.test ", "www.alpha.test"},
        {"www.alpha.test/dir/", "www.alpha.test"},
        {"//www.alpha.test/x", "www.alpha.test"},
        // The address inside a query is not the host.
        {"https://a.test/go?u=http://b.test/", "a.test"},
        {"http://", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HostOf(QString::fromUtf8(c.address)), QString::fromUtf8(c.host)) << c.address;
}
