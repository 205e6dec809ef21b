#include "services/global_stores.h"
#include "services/cached_engine_value.h"
#include "services/custom_config.h"
#include "engines/definition_messages.h"
#include "engines/engine_class.h"
#include "engines/engine_patterns.h"
#include "net/download/mission_job_builder.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/trace_log.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/engine_test.h"
#include "tests/support/fake_download.h"
#include "tests/support/fake_mission_form.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using GlobalModule::EngineConfig;

class SearchJobsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        m_form.Picker.Engines = {QStringLiteral("Alpha Search"), QStringLiteral("Beta Find"),
                                 QStringLiteral("Gamma Soap"), QStringLiteral("Delta Legacy"),
                                 QStringLiteral("My Local Engine")};
        GlobalModule::ResetEnginePatterns(3);
    }

    // Builds one job of the engine and returns it (nullptr when none was filed).
    std::shared_ptr<EngineClass> Add(const QString& engine, const QString& keyword, const QString& url = {},
                                     bool domain = false, bool link = false, bool site = false, qint16 term = 1)
    {
        const qint32 before = m_jobs.Count();
        m_builder.AddNewSearchEngine(m_jobs, engine, keyword, url, term, CommonProcs::EngineKey(engine), domain, link,
                                     site);
        if (m_jobs.Count() == before)
            return nullptr;
        return m_jobs.Item(m_jobs.Count());
    }
    static void Define(const char* key, const char* value)
    {
        EngineConfig().Set(QString::fromLatin1(key), QString::fromUtf8(value));
        URLModule::ClearCachedEngineValues();
    }

    FakeMissionForm m_form;
    FakeDownload m_download;
    MissionJobBuilder m_builder{m_form, m_download};
    EngineCollection m_jobs;
};

TEST_F(SearchJobsTest, KeywordJobCarriesTheEngineDefinition)
{
    const auto job = Add(QStringLiteral("Alpha Search"), QStringLiteral("blue widgets"));
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(m_jobs.Keys(), QStringList{job->IDString()});
    EXPECT_EQ(job->ListIndex(), 1);
    EXPECT_EQ(job->PackName(), QStringLiteral("AlphaSearch"));
    EXPECT_EQ(job->PackKeyword(), QStringLiteral("blue_widgets"));
    EXPECT_EQ(job->CodePage(), 65001);
    EXPECT_EQ(job->AcceptLanguage(), QStringLiteral("de"));
    EXPECT_EQ(job->NumMatches(), 30);
    EXPECT_EQ(job->NextPage(), QStringLiteral("Next page&gt;&gt;"));
    EXPECT_FALSE(job->ParsePattern());
    EXPECT_EQ(job->URLStartString(), QStringLiteral("HTTP://"));
    EXPECT_EQ(job->URLStartChar(), QStringLiteral("\""));
    EXPECT_EQ(job->EndOfPageString(), QStringLiteral("</html>"));
    EXPECT_EQ(job->RecordsReturnedAtATime(), 10);
    EXPECT_EQ(job->StartAtAdjust(), 1);
    EXPECT_EQ(job->PatternRetries(), 1);
    EXPECT_EQ(job->IncludeFiles(), QStringLiteral("http://alpha.test{@MacVar:NavFrame}"));
    EXPECT_EQ(job->IncludeFilePrefix(), QStringLiteral("<!--BM_INCLUDE_START"));
    EXPECT_EQ(job->CriticExcludeRecord(), QStringLiteral("class=\"r ad\""));
    EXPECT_EQ(job->ServersBusy(), QStringLiteral("Our servers are busy{A:46}"));
    EXPECT_EQ(job->FailString(), QStringLiteral("unusual traffic from your computer{@}Blocked by Alpha Search"));
    EXPECT_EQ(job->PageCountName(), QStringLiteral("AlphaPages"));
    EXPECT_EQ(job->MaxNumberOfPages(), QStringLiteral("100"));
    EXPECT_EQ(job->DelayBetweenMaxPages(), 3600);
    EXPECT_EQ(job->MaxConnectionClosedErrors(), 3);
    EXPECT_EQ(job->DelayAfterConnectionClosedErrors(), 30);
    EXPECT_FALSE(job->CancelAfterConnectionClosedErrors());
    EXPECT_EQ(job->NoSimulSearches(), QStringLiteral("AlphaGroup"));
    EXPECT_TRUE(job->DownloadLinkedFiles());
    EXPECT_EQ(job->LinkedFileTags(), QStringLiteral("<img src="));
    EXPECT_EQ(job->LinkedFilesDownloadPercent(), 25.0f);
    EXPECT_EQ(job->LinkedFileTypesToScan(), QStringLiteral("text/css"));
    EXPECT_FALSE(job->RequestMethod());
    EXPECT_EQ(QDir::cleanPath(job->LocalFileName()), QDir::cleanPath(PathIn(QStringLiteral("Results/kw-search-0101-M7.htm"))));
    // Alpha's main page takes the first slot of the pattern table, with no stored pattern.
    EXPECT_EQ(GlobalModule::EnginePatterns().at(0).MainPage, QStringLiteral("http://alpha.test/"));
    EXPECT_EQ(GlobalModule::EnginePatterns().at(0).CodePage, 65001);
    EXPECT_TRUE(GlobalModule::EnginePatterns().at(0).Pattern.isEmpty());

    const auto beta = Add(QStringLiteral("Beta Find"), QStringLiteral("blue widgets"), {}, false, false, false, 2);
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(beta->NumMatches(), 45); // 30 x 1.5
    EXPECT_TRUE(beta->RequestMethod());
    EXPECT_TRUE(beta->PatternRequestMethod());
    EXPECT_EQ(beta->MainPage(), QStringLiteral("http://beta.test/"));
    EXPECT_EQ(beta->NextPageExtractCode(), QStringLiteral("{LookBehindNext}"));
    EXPECT_EQ(beta->OriginalNextPageExtractCode(), QStringLiteral("{LookBehindNext}"));
    EXPECT_TRUE(beta->HonorCookie() == false); // read only when the form is parsed per query
    EXPECT_EQ(beta->PageCountName(), QStringLiteral("Beta Find"));
    EXPECT_EQ(beta->PageCountExcludeFilter(), QStringLiteral("{DontCountHomePage}"));
    const EnginePatternType& slot = GlobalModule::EnginePatterns().at(1);
    EXPECT_EQ(slot.EngineName, QStringLiteral("Beta Find"));
    EXPECT_EQ(slot.MainPage, QStringLiteral("http://beta.test/"));
    EXPECT_EQ(slot.Pattern, QStringLiteral("http://beta.test/oldfind?q=^SearchTerm^"));
    EXPECT_EQ(slot.CodePage, 1252);

    const auto gamma = Add(QStringLiteral("Gamma Soap"), QStringLiteral("blue widgets"));
    ASSERT_NE(gamma, nullptr);
    EXPECT_TRUE(gamma->RequestMethod());
    EXPECT_FALSE(gamma->PatternRequestMethod());
    EXPECT_TRUE(gamma->SoapRequestEnvelope().contains(QLatin1String("<q>^SearchTerm^</q>")));
    EXPECT_EQ(m_jobs.Count(), 3);
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
}

TEST_F(SearchJobsTest, RequestMethodValues)
{
    struct Case {
        const char* value;
        bool post;
        bool soap;
    };
    const Case cases[] = {{"POST", true, false}, {"posted", true, false}, {"SOAP", true, true},
                          {"soap", false, false}, {"GET", false, false}, {"", false, false}};
    for (const Case& c : cases) {
        Define("GammaSoapRequestMethod", c.value);
        const auto job = Add(QStringLiteral("Gamma Soap"), QStringLiteral("x"));
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(job->RequestMethod(), c.post) << c.value;
        EXPECT_EQ(job->PatternRequestMethod(), c.post && !c.soap) << c.value;
        EXPECT_EQ(!job->SoapRequestEnvelope().isEmpty(), c.soap) << c.value;
    }
}

TEST_F(SearchJobsTest, UrlAndDomainSearches)
{
    const auto url = Add(QStringLiteral("Alpha Search"), {}, QStringLiteral("www.example.com/a.html{@}Blue Shop"));
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(url->Url(), QStringLiteral("www.example.com/a.html"));
    EXPECT_EQ(url->URLUniqueString(), QStringLiteral("Blue Shop"));
    EXPECT_TRUE(url->NextPage().isEmpty()); // PatternForURL asks for all matches at once
    EXPECT_TRUE(url->LocalFileName().contains(QLatin1String("url-search-0101-M7.htm")));
    const auto plain = Add(QStringLiteral("Beta Find"), {}, QStringLiteral("www.example.com/b.html"));
    EXPECT_TRUE(plain->URLUniqueString().isEmpty());

    // The quoted domain loses its quotes only where NoURLQuotes reads -1.
    const QString quoted = QStringLiteral("\"example.com\"");
    EXPECT_EQ(Add(QStringLiteral("Alpha Search"), {}, quoted, true)->Url(), QStringLiteral("example.com"));
    EXPECT_EQ(Add(QStringLiteral("Beta Find"), {}, quoted, true)->Url(), quoted);
    Define("BetaFindNoURLQuotes", "1");
    const auto kept = Add(QStringLiteral("Beta Find"), {}, quoted, true);
    EXPECT_EQ(kept->Url(), quoted);
    EXPECT_TRUE(kept->IsDomainSearch());

    const auto link = Add(QStringLiteral("Alpha Search"), {}, QStringLiteral("link:example.com"), true, true);
    EXPECT_TRUE(link->IsDomainLinkSearch());
    EXPECT_EQ(link->LinkSearchCount(), QStringLiteral("n/a"));
    EXPECT_EQ(link->LinkSearchCountRegEx(), QStringLiteral("of about ([0-9,]+) linking"));
    EXPECT_TRUE(link->NextPage().isEmpty());
    EXPECT_TRUE(link->LocalFileName().contains(QLatin1String("link-search-0101-M7.htm")));
    const auto site = Add(QStringLiteral("Alpha Search"), {}, QStringLiteral("site:example.com"), true, false, true);
    EXPECT_TRUE(site->IsDomainSiteSearch());
    EXPECT_EQ(site->SiteSearchCount(), QStringLiteral("n/a"));
    // An engine without LinkRegExp: no count field, still no paging.
    const auto betaLink = Add(QStringLiteral("Beta Find"), {}, QStringLiteral("link:example.com"), true, true);
    EXPECT_FALSE(betaLink->IsDomainLinkSearch());
    EXPECT_TRUE(betaLink->LinkSearchCount().isEmpty());
    EXPECT_TRUE(betaLink->NextPage().isEmpty());
}

TEST_F(SearchJobsTest, MatchesLinkedFilesAndPagingFallbacks)
{
    Define("GammaSoapMatchCountFactor", "0.25");
    EXPECT_EQ(Add(QStringLiteral("Gamma Soap"), QStringLiteral("x"))->NumMatches(), 8); // 7.5 to the even 8
    Define("GammaSoapLinkedFilesDownloadPercent", "999");
    Define("GammaSoapLinkedFileTypesToScan", "<default>");
    const auto gamma = Add(QStringLiteral("Gamma Soap"), QStringLiteral("x"));
    EXPECT_EQ(gamma->LinkedFilesDownloadPercent(), 100.0f); // the product-wide value
    EXPECT_EQ(gamma->LinkedFileTypesToScan(), QStringLiteral("text/css"));
    EXPECT_FALSE(gamma->DownloadLinkedFiles());

    // Neither a form nor ^NumMatches^ nor a NextPageString: a warning per job and "Next Page".
    Define("DeltaLegacyPattern", "http://delta.test/q?s=^SearchTerm^");
    EXPECT_EQ(Add(QStringLiteral("Delta Legacy"), QStringLiteral("x"))->NextPage(), QStringLiteral("Next Page"));
    EXPECT_EQ(Add(QStringLiteral("Delta Legacy"), QStringLiteral("y"))->NextPage(), QStringLiteral("Next Page"));
    ASSERT_EQ(m_prompt->QuestionCount(), 2);
    EXPECT_EQ(m_prompt->Questions().at(0).text,
              QStringLiteral("The definition of the engine Delta Legacy has no key DeltaLegacyNextPageString in ") +
                  EngineDefinitions::DefinitionsFile() +
                  QStringLiteral(". Until it is there, a further result page is asked for only where a page reads "
                                 "\"Next Page\"."));
    EXPECT_EQ(m_prompt->Questions().at(0).title, QStringLiteral("Missing Data File Value"));

    // An engine that reads its form on every query.
    Define("GammaSoapParsePattern", "searchform");
    Define("GammaSoapHonorCookie", "0");
    const auto parsing = Add(QStringLiteral("Gamma Soap"), QStringLiteral("x"));
    EXPECT_TRUE(parsing->ParsePattern());
    EXPECT_TRUE(parsing->PatternRunInProgress());
    EXPECT_EQ(parsing->NextPage(), QStringLiteral("<!--more-->"));
    EXPECT_FALSE(parsing->HonorCookie());
    Define("GammaSoapParseForCookie", "1");
    const auto cookie = Add(QStringLiteral("Gamma Soap"), QStringLiteral("x"));
    EXPECT_TRUE(cookie->HonorCookie());
    EXPECT_TRUE(cookie->ParseForCookie());
}

TEST_F(SearchJobsTest, FailuresLeaveTheJobOut)
{
    Define("GammaSoapCancelAfterConnectionClosedErrors", "yes");
    EXPECT_EQ(Add(QStringLiteral("Gamma Soap"), QStringLiteral("x")), nullptr);
    EXPECT_EQ(m_jobs.Count(), 0);
    // The report names the engine, the key, its value and the file to mend.
    const QString trace = TraceLog::Instance().RecentLines().join(QLatin1Char('\n'));
    EXPECT_TRUE(trace.contains(QLatin1String("AddNewSearchEngine")));
    EXPECT_TRUE(trace.contains(QStringLiteral("The definition of the engine Gamma Soap gives the key "
                                              "GammaSoapCancelAfterConnectionClosedErrors in %1 the value \"yes\"")
                                   .arg(EngineDefinitions::DefinitionsFile())))
        << trace.toStdString();
    Define("GammaSoapCancelAfterConnectionClosedErrors", "0");
    Define("GammaSoapPatternStartAtAdjust", "70000");
    EXPECT_EQ(Add(QStringLiteral("Gamma Soap"), QStringLiteral("x")), nullptr);
    EXPECT_TRUE(TraceLog::Instance().RecentLines().last().contains(QLatin1String("GammaSoapPatternStartAtAdjust")));
    Define("GammaSoapPatternStartAtAdjust", "1");

    // A job whose key is already filed does not replace the one there.
    const auto first = Add(QStringLiteral("Alpha Search"), QStringLiteral("one"));
    EngineClass::SetLastSerialNumber(first->ID() - 1);
    EXPECT_EQ(Add(QStringLiteral("Alpha Search"), QStringLiteral("two")), nullptr);
    EXPECT_EQ(m_jobs.Item(first->IDString())->Keyword(), QStringLiteral("one"));

    // A full pattern table: the job is filed without an entry.
    GlobalModule::ResetEnginePatterns(0);
    ASSERT_NE(Add(QStringLiteral("Beta Find"), QStringLiteral("x")), nullptr);
    EXPECT_TRUE(GlobalModule::EnginePatterns().isEmpty());
}

TEST_F(SearchJobsTest, TheCustomEngine)
{
    // Without Custom.cfg an engine without a main page is an ordinary engine.
    const auto ordinary = Add(QStringLiteral("My Local Engine"), QStringLiteral("blue"));
    ASSERT_NE(ordinary, nullptr);
    EXPECT_EQ(ordinary->PackName(), QStringLiteral("MyLocalEngine"));
    EXPECT_TRUE(ordinary->MainPage().isEmpty());
    m_prompt = std::make_shared<ScriptedPrompt>();
    Prompt::SetBackend(m_prompt);

    ASSERT_TRUE(InstallCustomEngineFixture());
    const auto job = Add(QStringLiteral("My Local Engine"), QStringLiteral("blue widgets"), {}, false, false, false, 2);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->PackName(), QStringLiteral("Custom"));
    EXPECT_EQ(job->EngineName(), QStringLiteral("My Local Engine"));
    EXPECT_EQ(job->ListIndex(), 5);
    EXPECT_EQ(job->SearchTermIndex(), 2);
    EXPECT_EQ(job->MainPage(), QStringLiteral("http://custom.test/"));
    EXPECT_TRUE(job->ParsePattern());
    EXPECT_TRUE(job->HonorCookie()); // CustomHonorCookie absent: yes
    EXPECT_EQ(job->NextPage(), QStringLiteral("<!--NextPage-->"));
    EXPECT_EQ(job->NextPageExtractCode(), QStringLiteral("{LookBehindNext}"));
    EXPECT_EQ(job->RecordsReturnedAtATime(), 10);
    EXPECT_EQ(job->EndOfPageString(), QStringLiteral("</HTML>"));
    EXPECT_EQ(job->CodePage(), -1);
    EXPECT_TRUE(job->LocalFileName().endsWith(QLatin1String("kw-search-0502-M7.htm")));

    // Store variants: quotes, a form read once per run, no next-page marker, no page size.
    ConfigStore& store = GlobalModule::CustomConfig();
    store.Set(QStringLiteral("CustomNoURLQuotes"), QStringLiteral("-1"));
    store.Set(QStringLiteral("CustomParsePatternOnce"), QStringLiteral("1"));
    const auto quoted = Add(QStringLiteral("My Local Engine"), {}, QStringLiteral("\"exa\"mple.com\"{@}Shop"));
    EXPECT_EQ(quoted->Url(), QStringLiteral("example.com"));
    EXPECT_EQ(quoted->URLUniqueString(), QStringLiteral("Shop"));
    EXPECT_FALSE(quoted->HonorCookie()); // kept its initial value
    store.Set(QStringLiteral("CustomParsePattern"), QString());
    store.Delete(QStringLiteral("CustomNextPageString"));
    store.Delete(QStringLiteral("CustomRecordsReturned"));
    const auto bare = Add(QStringLiteral("My Local Engine"), QStringLiteral("x"));
    EXPECT_EQ(bare->NextPage(), QStringLiteral("Next Page"));
    EXPECT_EQ(bare->RecordsReturnedAtATime(), 0);
    EXPECT_EQ(m_prompt->QuestionCount(), 1);

    // Only the engine of Custom.cfg's name is the custom engine; another
    // without a main page stays itself.
    const auto other = Add(QStringLiteral("Nameless Find"), QStringLiteral("blue"));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->PackName(), QStringLiteral("NamelessFind"));
    EXPECT_EQ(other->EngineName(), QStringLiteral("Nameless Find"));
}

} // namespace
