#include "services/global_stores.h"
#include "services/cached_engine_value.h"
#include "engines/definition_messages.h"
#include "engines/engine_class.h"
#include "engines/engine_config.h"
#include "engines/query_url.h"
#include "platform/config_store.h"
#include "services/reporter_run_state.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/engine_test.h"
#include "services/custom_config.h"

#include <gtest/gtest.h>

namespace {

using GlobalModule::EngineConfig;
using URLModule::BuildURLForSearchEngine;
using URLModule::SearchURLArgs;

class QueryUrlTest : public EngineTest {
protected:
    static EngineClass Job(const char* pack, qint32 codePage = -1)
    {
        EngineClass job;
        job.SetPackName(QString::fromLatin1(pack));
        job.SetCodePage(codePage);
        return job;
    }
    static SearchURLArgs Keyword(const QString& keyword, qint32 numMatches = 30)
    {
        SearchURLArgs args;
        args.SearchKeywords = keyword;
        args.NumMatches = numMatches;
        args.StartAt = 1;
        return args;
    }
    static SearchURLArgs UrlSearch(const QString& url, const QString& unique = {})
    {
        SearchURLArgs args;
        args.SearchURLs = url;
        args.URLUniqueText = unique;
        args.SearchURLCheck = 1;
        args.NumMatches = 30;
        args.DomainName = QStringLiteral("example.com");
        return args;
    }
    // A test engine "T" with the given settings (engine key "T").
    static void DefineT(std::initializer_list<std::pair<const char*, const char*>> settings)
    {
        for (const auto& [name, value] : settings)
            EngineConfig().Set(QStringLiteral("T") + QLatin1String(name), QString::fromUtf8(value));
        URLModule::ClearCachedEngineValues();
    }
};

TEST_F(QueryUrlTest, KeywordSearchesOfTheFixtureEngines)
{
    struct Case {
        const char* pack;
        qint32 codePage;
        const char* keyword;
        const char* expected;
    };
    const Case cases[] = {
        // Pattern1, words joined by "+", both kinds of PatternReplace line.
        {"AlphaSearch", 65001, "blue widgets", "http://alpha.test/search?q=blue+widgets&hl=en&num=10"},
        // The term in the engine's code page.
        {"AlphaSearch", 65001, "café chairs", "http://alpha.test/search?q=caf%C3%A9+chairs&hl=en&num=10"},
        {"BetaFind", 1252, "café chairs", "http://beta.test/oldfind?q=caf%E9+chairs"},
        // A phrase in double quotes stays one word; "+" is escaped inside words.
        {"AlphaSearch", 65001, "\"new york\" c++", "http://alpha.test/search?q=%22new%20york%22+c%2B%2B&hl=en&num=10"},
        // A separator stored between double quotes, and a separator of three characters.
        {"GammaSoap", -1, "blue widgets", "http://gamma.test/soap/search?q=blue%20widgets&start=0"},
        // No TermSeparator: a blank; ^NumMatches^ filled.
        {"DeltaLegacy", -1, "blue  widgets", "http://delta.test/q?s=blue widgets&n=30"},
    };
    for (const Case& c : cases) {
        EngineClass job = Job(c.pack, c.codePage);
        EXPECT_EQ(BuildURLForSearchEngine(job, Keyword(QString::fromUtf8(c.keyword))), QString::fromUtf8(c.expected))
            << c.pack << " " << c.keyword;
        EXPECT_EQ(job.nCurrPage(), 1);
    }
}

TEST_F(QueryUrlTest, NonLatinTermsGoInUtf8UnlessTheSearchHasItsOwnCodePage)
{
    struct Case {
        qint32 codePage;
        const char* keyword;
        const char* term;
    };
    const Case cases[] = {
        // No code page in the definition and none learned yet: UTF-8.
        {-1, "καφές φίλτρου", "%CE%BA%CE%B1%CF%86%CE%AD%CF%82+%CF%86%CE%AF%CE%BB%CF%84%CF%81%CE%BF%CF%85"},
        {-1, "кофе зерно", "%D0%BA%D0%BE%D1%84%D0%B5+%D0%B7%D0%B5%D1%80%D0%BD%D0%BE"},
        {0, "кофе", "%D0%BA%D0%BE%D1%84%D0%B5"},
        {-1, "café", "caf%C3%A9"},
        // The search's own code page, whether its definition sets it or a page declared it.
        {1253, "καφές φίλτρου", "%EA%E1%F6%DD%F2+%F6%DF%EB%F4%F1%EF%F5"},
        {1251, "кофе зерно", "%EA%EE%F4%E5+%E7%E5%F0%ED%EE"},
        {65001, "кофе", "%D0%BA%D0%BE%D1%84%D0%B5"},
        {1252, "café", "caf%E9"},
    };
    for (const Case& c : cases) {
        EngineClass job = Job("AlphaSearch", c.codePage);
        EXPECT_EQ(BuildURLForSearchEngine(job, Keyword(QString::fromUtf8(c.keyword))),
                  QStringLiteral("http://alpha.test/search?q=") + QLatin1String(c.term)
                      + QStringLiteral("&hl=en&num=10"))
            << c.codePage << " " << c.keyword;
    }

    // A code page learned from the first result page is the one of the next page.
    DefineT({{"Pattern", "http://t.test/?q=^SearchTerm^&s=^StartAt^"}});
    EngineClass learning = Job("T");
    SearchURLArgs args = Keyword(QStringLiteral("кофе"));
    EXPECT_EQ(BuildURLForSearchEngine(learning, args), QStringLiteral("http://t.test/?q=%D0%BA%D0%BE%D1%84%D0%B5&s=1"));
    learning.SetCodePage(1251);
    args.bNextPage = -1;
    args.StartAt = 11;
    EXPECT_EQ(BuildURLForSearchEngine(learning, args), QStringLiteral("http://t.test/?q=%EA%EE%F4%E5&s=11"));

    // The unique text of a domain search follows the same rule.
    EngineClass domain = Job("AlphaSearch");
    EXPECT_EQ(BuildURLForSearchEngine(domain, UrlSearch(QStringLiteral("Domain: example.com"), QStringLiteral("Καφές"))),
              QStringLiteral("http://alpha.test/search?q=%CE%9A%CE%B1%CF%86%CE%AD%CF%82+site%3Aexample.com"
                             "&num=^NumMatches^"));
}

TEST_F(QueryUrlTest, LaterPagesTakeNumberedPatternsOrTheAddressFoundOnThePage)
{
    DefineT({{"Pattern1", "http://t.test/1?q=^SearchTerm^"},
             {"Pattern2", "http://t.test/2?q=^SearchTerm^&s=^StartAt^"},
             {"PatternEtc", "http://t.test/etc?q=^SearchTerm^&s=^StartAt^"},
             {"PatternForURL", "http://t.test/url?q=^SearchTerm^"},
             {"URLPrefix", "u:"},
             {"TermSeparator", "+"}});
    EngineClass job = Job("T");
    SearchURLArgs args = Keyword(QStringLiteral("a b"));
    EXPECT_EQ(BuildURLForSearchEngine(job, args), QStringLiteral("http://t.test/1?q=a+b"));
    args.bNextPage = -1;
    args.StartAt = 11;
    EXPECT_EQ(BuildURLForSearchEngine(job, args), QStringLiteral("http://t.test/2?q=a+b&s=11"));
    args.StartAt = 21;
    EXPECT_EQ(BuildURLForSearchEngine(job, args), QStringLiteral("http://t.test/etc?q=a+b&s=21"));
    EXPECT_EQ(job.nCurrPage(), 3);
    // An address found on the previous page replaces any pattern.
    job.SetReturnedExtractCode(QStringLiteral("http://t.test/next?page=4&q=^SearchTerm^"));
    EXPECT_EQ(BuildURLForSearchEngine(job, args), QStringLiteral("http://t.test/next?page=4&q=a+b"));
    // The URL pattern wins for URL searches.
    EngineClass urlJob = Job("T");
    EXPECT_EQ(BuildURLForSearchEngine(urlJob, UrlSearch(QStringLiteral("http://www.example.com/a.html"))),
              QStringLiteral("http://t.test/url?q=u:http://www.example.com/a.html"));
    // Alpha's second page: PatternEtc with the start position (received + adjust).
    EngineClass alpha = Job("AlphaSearch", 65001);
    SearchURLArgs alphaArgs = Keyword(QStringLiteral("blue widgets"));
    BuildURLForSearchEngine(alpha, alphaArgs);
    alphaArgs.bNextPage = -1;
    alphaArgs.StartAt = 10 + 1;
    EXPECT_EQ(BuildURLForSearchEngine(alpha, alphaArgs),
              QStringLiteral("http://alpha.test/search?q=blue+widgets&hl=en&num=10&start=11"));
}

TEST_F(QueryUrlTest, SearchedAddresses)
{
    struct Case {
        const char* url;
        const char* expected;
    };
    // Alpha: URLPrefix "url:", DomainSearchPrefix "host:", RequireHTTPforURL 1, NoURLQuotes -1.
    const Case cases[] = {
        {"www.example.com/widgets.html", "http://alpha.test/search?q=url:http://www.example.com/widgets.html&num=30"},
        {"HTTP://www.example.com/a.html", "http://alpha.test/search?q=url:HTTP://www.example.com/a.html&num=30"},
        // An https address is not given a second scheme.
        {"https://www.example.com/a.html", "http://alpha.test/search?q=url:https://www.example.com/a.html&num=30"},
        // A bare domain (no "/", or only a final one) takes the domain prefix.
        {"www.example.com/", "http://alpha.test/search?q=host:http://www.example.com/&num=30"},
        {"\"example.com\"", "http://alpha.test/search?q=host:http://example.com&num=30"},
    };
    for (const Case& c : cases) {
        EngineClass job = Job("AlphaSearch", 65001);
        EXPECT_EQ(BuildURLForSearchEngine(job, UrlSearch(QString::fromLatin1(c.url))), QString::fromLatin1(c.expected))
            << c.url;
    }
    // Without the URL check boxes the address is not a URL search.
    EngineClass job = Job("AlphaSearch", 65001);
    SearchURLArgs args = UrlSearch(QStringLiteral("www.example.com/a.html"));
    args.SearchURLCheck = 0;
    args.SearchAnyPageCheck = 1;
    EXPECT_EQ(BuildURLForSearchEngine(job, args),
              QStringLiteral("http://alpha.test/search?q=url:http://www.example.com/a.html&num=30"));
}

TEST_F(QueryUrlTest, UniqueTextEngines)
{
    DefineT({{"Pattern", "http://t.test/?q=^SearchTerm^"}, {"UseURLUniqueText", "1"}, {"TermSeparator", "+"}});
    EngineClass quoted = Job("T");
    EXPECT_EQ(BuildURLForSearchEngine(quoted, UrlSearch(QStringLiteral("www.example.com/a.html"),
                                                        QStringLiteral("blue shop"))),
              QStringLiteral("http://t.test/?q=%22blue%20shop%22"));
    DefineT({{"UseURLUniqueTextQuotes", "0"}});
    EngineClass plain = Job("T");
    EXPECT_EQ(BuildURLForSearchEngine(plain, UrlSearch(QStringLiteral("www.example.com/a.html"),
                                                       QStringLiteral("blue shop"))),
              QStringLiteral("http://t.test/?q=blue+shop"));
    // Without a unique text the address itself is the term (encoded whole).
    EngineClass address = Job("T");
    EXPECT_EQ(BuildURLForSearchEngine(address, UrlSearch(QStringLiteral("www.example.com/a b.html"))),
              QStringLiteral("http://t.test/?q=www.example.com%2Fa%20b.html"));
}

TEST_F(QueryUrlTest, DomainCountsAndDomainSearches)
{
    EngineClass link = Job("AlphaSearch");
    link.SetIsDomainLinkSearch(true);
    SearchURLArgs args = UrlSearch(QStringLiteral("link:example.com"));
    args.SearchURLCheck = 0;
    args.NumMatches = 50;
    EXPECT_EQ(BuildURLForSearchEngine(link, args), QStringLiteral("http://alpha.test/search?q=link%3Aexample.com&num=50"));
    EngineClass site = Job("AlphaSearch");
    site.SetIsDomainSiteSearch(true);
    args.SearchURLs = QStringLiteral("site:example.com");
    EXPECT_EQ(BuildURLForSearchEngine(site, args), QStringLiteral("http://alpha.test/search?q=site%3Aexample.com&num=50"));

    // "Domain: ": the bare domain, the unique text without quotes, no other filling.
    EngineClass domain = Job("AlphaSearch", 65001);
    SearchURLArgs domainArgs = UrlSearch(QStringLiteral("Domain: www.example.com/shop"), QStringLiteral("Blue \"Shop\""));
    EXPECT_EQ(BuildURLForSearchEngine(domain, domainArgs),
              QStringLiteral("http://alpha.test/search?q=Blue%20Shop+site%3Awww.example.com&num=^NumMatches^"));
    EXPECT_EQ(domain.Url(), QStringLiteral("www.example.com"));
    // Without PatternForDomain the pattern comes back unfilled.
    EngineClass gamma = Job("GammaSoap");
    EXPECT_EQ(BuildURLForSearchEngine(gamma, UrlSearch(QStringLiteral("Domain: example.com"))),
              QStringLiteral("http://gamma.test/soap/search?q=^SearchTerm^&start=0"));
}

TEST_F(QueryUrlTest, PatternPhaseDeepSearchAndMissingPatterns)
{
    EngineClass beta = Job("BetaFind");
    beta.SetParsePattern(true);
    EXPECT_EQ(BuildURLForSearchEngine(beta, Keyword(QStringLiteral("blue"))), QStringLiteral("http://beta.test/"));

    DefineT({{"Pattern", "http://t.test/?q=^SearchTerm^"}, {"PatternCritic", "http://t.test/critic?q=^SearchTerm^"}});
    GlobalModule::SetDeepSearch(true);
    EngineClass critic = Job("T");
    EXPECT_EQ(BuildURLForSearchEngine(critic, Keyword(QStringLiteral("x"))), QStringLiteral("http://t.test/critic?q=x"));
    GlobalModule::SetDeepSearch(false);

    EngineClass none = Job("NoSuchEngine");
    EXPECT_EQ(BuildURLForSearchEngine(none, Keyword(QStringLiteral("x"))), QString());
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->Questions().at(0).title, QStringLiteral("Engine URL Not Found"));
}

// A broken definition of a user's engine: each message names the engine, the
// key and the file to correct, and the right spelling of a misspelled key.
TEST_F(QueryUrlTest, BrokenDefinitionsAreNamedByEngineKeyAndFile)
{
    const QString file = EngineDefinitions::DefinitionsFile();
    ASSERT_FALSE(file.isEmpty());
    EngineConfig().Set(QStringLiteral("EngineList@Opal400"), QStringLiteral("Alpha Search,Kestrel Find"));
    struct Case {
        const char* key;   // the key the definition holds (the query address)
        const char* value;
        const char* said;  // what the message says between the file and the last sentence
    };
    const QString noKey = QStringLiteral("The definition of the engine Kestrel Find has no key KestrelFindPattern in ");
    const QString last = QStringLiteral(" No search of this engine can be made until the key is there.");
    const Case cases[] = {
        {"KestrelFindRecordBegin", "<li>", "."},
        {"Kestrel FindPattern", "http://k.test/?q=^SearchTerm^",
         ": the file writes it as Kestrel FindPattern, but every key of Kestrel Find begins with KestrelFind (the "
         "engine's name without blanks and punctuation)."},
        {"Kestrel-FindPattern", "http://k.test/?q=^SearchTerm^",
         ": the file writes it as Kestrel-FindPattern, but every key of Kestrel Find begins with KestrelFind (the "
         "engine's name without blanks and punctuation)."},
    };
    for (const Case& c : cases) {
        EngineConfig().Set(QString::fromUtf8(c.key), QString::fromUtf8(c.value));
        URLModule::ClearCachedEngineValues();
        const int before = m_prompt->QuestionCount();
        EngineClass job = Job("KestrelFind");
        EXPECT_EQ(BuildURLForSearchEngine(job, Keyword(QStringLiteral("x"))), QString()) << c.key;
        ASSERT_EQ(m_prompt->QuestionCount(), before + 1) << c.key;
        EXPECT_EQ(m_prompt->Questions().at(before).text, noKey + file + QString::fromUtf8(c.said) + last) << c.key;
        // The download's failure line says the same.
        EXPECT_EQ(EngineDefinitions::MissingPatternFault(QStringLiteral("KestrelFind")),
                  noKey + file + QString::fromUtf8(c.said) + last);
        EngineConfig().Delete(QString::fromUtf8(c.key));
    }

    // No NoMatchesFound: named the same way.
    const int before = m_prompt->QuestionCount();
    CEngineConfig config;
    config.Initialize(QStringLiteral("KestrelFind"));
    config.GetText(QStringLiteral("NoMatchesFound"));
    ASSERT_EQ(m_prompt->QuestionCount(), before + 1);
    EXPECT_EQ(m_prompt->Questions().at(before).text,
              QStringLiteral("The definition of the engine Kestrel Find has no key KestrelFindNoMatchesFound in ") +
                  file +
                  QStringLiteral(". Until it is there, a page of this engine that finds nothing cannot be told from a "
                                 "page in another format."));
}

TEST_F(QueryUrlTest, WithTheCustomEngineConfigured)
{
    ASSERT_TRUE(InstallCustomEngineFixture());
    // An engine with a stored "Pattern" starts from it on its first page.
    EngineClass beta = Job("BetaFind", 1252);
    beta.SetRecordsReturnedAtATime(10);
    EXPECT_EQ(BuildURLForSearchEngine(beta, Keyword(QStringLiteral("blue"))), QStringLiteral("http://beta.test/oldfind?q=blue"));
    // An engine with only numbered patterns still gets its first page.
    EngineClass alpha = Job("AlphaSearch", 65001);
    alpha.SetRecordsReturnedAtATime(10);
    EXPECT_EQ(BuildURLForSearchEngine(alpha, Keyword(QStringLiteral("blue"))),
              QStringLiteral("http://alpha.test/search?q=blue&hl=en&num=10"));
    // The custom engine: its main page while its form is read, then its own pattern.
    EngineClass custom = Job("Custom");
    custom.SetParsePattern(true);
    EXPECT_EQ(BuildURLForSearchEngine(custom, Keyword(QStringLiteral("blue"))), QStringLiteral("http://custom.test/"));
    custom.SetParsePattern(false);
    custom.SetRecordsReturnedAtATime(10);
    GlobalModule::CustomConfig().Set(QStringLiteral("CustomPattern"), QStringLiteral("http://custom.test/s?q=^SearchTerm^"));
    EXPECT_EQ(BuildURLForSearchEngine(custom, Keyword(QStringLiteral("blue widgets"))),
              QStringLiteral("http://custom.test/s?q=blue+widgets"));
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
}

TEST_F(QueryUrlTest, WebPageNames)
{
    EXPECT_TRUE(URLModule::IsWebPageName(QStringLiteral("www.example.com/INDEX.HTML")));
    EXPECT_TRUE(URLModule::IsWebPageName(QStringLiteral("a.php3")));
    EXPECT_FALSE(URLModule::IsWebPageName(QStringLiteral("www.example.com")));
}

} // namespace
