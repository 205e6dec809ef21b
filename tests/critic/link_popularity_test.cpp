// Link popularity counted through the link-popularity engine of the local
// search-engine server's page-analysis site.
#include "core/data_store.h"
#include "critic/analysis_flags.h"
#include "critic/analyzer_info.h"
#include "critic/link_popularity.h"
#include "critic/mod_analyzer.h"
#include "critic/page_download.h"
#include "critic/top_pages_link_popularity.h"
#include "net/connection/proxy_settings.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/global_stores.h"
#include "tests/support/local_search_engine.h"
#include "tests/support/scripted_dialogs.h"

#include <gtest/gtest.h>

namespace {

const QString kLinksQuery = QStringLiteral("http://links.pages.test/links?site={DOMAINNAME}");

class LinkPopularityTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        AnalysisFlags::Reset();
        ASSERT_TRUE(m_engine.Start());
        ASSERT_TRUE(ProxySettings::Save(m_engine.ProxyServer(), m_engine.ProxyPort(), QStringLiteral("HTTP"), {}, {}));
        SetEngineValue(QStringLiteral("Lycos"), QStringLiteral("PopularityCountStart"), QStringLiteral("of about <b>"));
        SetEngineValue(QStringLiteral("Lycos"), QStringLiteral("PopularityCountEnd"), QStringLiteral("</b>"));
        m_statistics.AddRecord(QStringLiteral("Lycos"));
        m_statistics.SetRecordValue(QStringLiteral("PopularityLinksFound"), QStringLiteral("250"));
        m_request.Page_SearchEngine = QStringLiteral("Lycos");
        m_request.Page_DomainName = QStringLiteral("www.alpha.test");
    }
    void TearDown() override
    {
        GlobalModule::EngineConfig() = ConfigStore();
        AnalysisFlags::Reset();
        m_engine.Stop();
        ScriptedDialogsTest::TearDown();
    }

    static void SetEngineValue(const QString& engine, const QString& name, const QString& value)
    {
        GlobalModule::EngineConfig().Set(CommonProcs::EngineKey(engine) + name, value);
    }

    bool Count(const QString& query = kLinksQuery)
    {
        m_figures = ModAnalyzer::PopularityFigures();
        return ModAnalyzer::GetPopularityCount(m_request, query, m_figures, &m_statistics);
    }

    LocalSearchEngine m_engine;
    CDataStore m_statistics;
    CAnalyzerInfo m_request;
    ModAnalyzer::PopularityFigures m_figures;
};

TEST_F(LinkPopularityTest, TheCountIsCutBetweenTheEnginesMarkers)
{
    struct Case {
        const char* name;
        QString query;
        QString starts;
        QString occurrence;
        QString ends;
        bool answer;
        qint32 count;
    };
    const QString links = kLinksQuery;
    const QString longer = QStringLiteral("http://links.pages.test/links?site={DOMAINNAME of the site}");
    const QList<Case> cases{
        {"one start marker", links, QStringLiteral("of about <b>"), {}, QStringLiteral("</b>"), true, 1234567},
        {"a longer placeholder", longer, QStringLiteral("of about <b>"), {}, QStringLiteral("</b>"), true, 1234567},
        {"the second of two start markers", links, QStringLiteral("no such marker\r\nOF ABOUT <B>"), {},
         QStringLiteral("</b>"), true, 1234567},
        {"the second occurrence", links, QStringLiteral("about <b>"), QStringLiteral("2"), QStringLiteral("</b>"), true,
         99},
        {"an occurrence beyond the last keeps the last", links, QStringLiteral("about <b>"), QStringLiteral("3"),
         QStringLiteral("</b>"), true, 99},
        {"occurrence 0 is the first", links, QStringLiteral("about <b>"), QStringLiteral("0"), QStringLiteral("</b>"),
         true, 1234567},
        {"character codes in a marker", links, QStringLiteral("of{A:32}about{A:32}<b>"), {}, QStringLiteral("</b>"),
         true, 1234567},
        {"no end marker: the rest is no number", links, QStringLiteral("of about <b>"), {}, QStringLiteral("</i>"),
         true, 0},
        {"no start marker", links, QStringLiteral("nothing like it"), {}, QStringLiteral("</b>"), true, 0},
        {"no placeholder", QStringLiteral("http://links.pages.test/links?site=www.alpha.test"),
         QStringLiteral("of about <b>"), {}, QStringLiteral("</b>"), false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetEngineValue(QStringLiteral("Lycos"), QStringLiteral("PopularityCountStart"), c.starts);
        SetEngineValue(QStringLiteral("Lycos"), QStringLiteral("PopularityCountOccurance"),
                       c.occurrence.isEmpty() ? QStringLiteral("1") : c.occurrence);
        SetEngineValue(QStringLiteral("Lycos"), QStringLiteral("PopularityCountEnd"), c.ends);
        m_figures.linkCount = -1;
        m_figures.averageLinkCount = -1;
        m_figures.domain = QStringLiteral("unchanged");
        EXPECT_EQ(ModAnalyzer::GetPopularityCount(m_request, c.query, m_figures, &m_statistics), c.answer);
        EXPECT_EQ(m_figures.linkCount, c.count);
        EXPECT_EQ(m_figures.averageLinkCount, c.answer ? 250 : -1);
        EXPECT_EQ(m_figures.domain, c.answer ? QStringLiteral("www.alpha.test") : QStringLiteral("unchanged"));
    }
}

TEST_F(LinkPopularityTest, WhatCannotBeCountedAnswersFalse)
{
    // A domain the engine does not know: its query is not found.
    m_request.Page_DomainName = QStringLiteral("missing.test");
    EXPECT_FALSE(Count());
    // An engine without a record in the statistics store.
    m_request.Page_DomainName = QStringLiteral("www.alpha.test");
    m_request.Page_SearchEngine = QStringLiteral("Unknown");
    EXPECT_FALSE(Count());
    // The domain goes into the query percent-encoded: "&" stays part of it.
    m_request.Page_SearchEngine = QStringLiteral("Lycos");
    m_request.Page_DomainName = QStringLiteral("a&b.test");
    EXPECT_TRUE(Count());
    EXPECT_EQ(m_figures.linkCount, 42);
    EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://links.pages.test/links?site=a%26b.test")), 1);
    // A count that is no number counts 0, the answer stands.
    m_request.Page_DomainName = QStringLiteral("no count.test");
    EXPECT_TRUE(Count());
    EXPECT_EQ(m_figures.linkCount, 0);
    // The answer pages come from the cache the same day.
    m_request.Page_DomainName = QStringLiteral("a&b.test");
    EXPECT_TRUE(Count());
    EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://links.pages.test/links?site=a%26b.test")), 1);
}

TEST_F(LinkPopularityTest, TheComparisonDomainIsCountedOnceTheRunReachesIt)
{
    struct Case {
        const char* url;
        const char* domain;
        qint32 count;
    };
    const Case cases[] = {
        {"http://compare.test/page.html", "compare.test", 89},
        {"HTTPS://compare.test/dir/page.html", "compare.test", 89},
        {"compare.test", "compare.test", 89},
        {"http://missing.test/", "missing.test", -1},
    };
    EXPECT_TRUE(Count());
    EXPECT_EQ(m_figures.comparisonText, QString()); // not yet at the comparison pages
    AnalysisFlags::Instance().g_bAnalyzingComparisonPages = true;
    EXPECT_TRUE(Count());                           // no comparison page: nothing more
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        m_request.ComparisonPages.Clear();
        m_request.ComparisonPages.Add({}, QLatin1String(c.url));
        m_figures = ModAnalyzer::PopularityFigures();
        m_figures.comparisonLinkCount = -1;
        EXPECT_TRUE(ModAnalyzer::GetPopularityCount(m_request, kLinksQuery, m_figures, &m_statistics));
        EXPECT_EQ(m_figures.linkCount, 1234567);
        EXPECT_EQ(m_figures.comparisonText, QLatin1String(c.domain));
        EXPECT_EQ(m_figures.comparisonLinkCount, c.count);
    }
}

TEST_F(LinkPopularityTest, AlexasCountIsFreedOfItsTags)
{
    m_request.Page_SearchEngine = QStringLiteral("Alexa");
    SetEngineValue(QStringLiteral("Alexa"), QStringLiteral("PopularityCountStart"), QStringLiteral("linking in</td>"));
    SetEngineValue(QStringLiteral("Alexa"), QStringLiteral("PopularityCountEnd"), QStringLiteral("</td>"));
    SetEngineValue(QStringLiteral("Alexa"), QStringLiteral("PopularityCountStart2"), QStringLiteral("<td>"));
    const QString query = QStringLiteral("http://links.pages.test/alexa?site={DOMAINNAME}");
    // No record is looked up for Alexa: the store's current record gives the typical count.
    m_statistics.AddRecord(QStringLiteral("Other"));
    m_statistics.SetRecordValue(QStringLiteral("PopularityLinksFound"), QStringLiteral("12"));
    EXPECT_TRUE(Count(query));
    EXPECT_EQ(m_figures.linkCount, 1234567);
    EXPECT_EQ(m_figures.averageLinkCount, 12);

    QString unclosed = QStringLiteral("<TD><A HREF=\"/X\">3,456</A> <B");
    EXPECT_THROW(ModAnalyzer::ParseAlexaCount(unclosed), std::exception);
    QString wrapped = QStringLiteral("<TD><A HREF=\"/X\">3,456</A>");
    EXPECT_EQ(ModAnalyzer::ParseAlexaCount(wrapped), 3456);
    // A count that is no number fails the call.
    m_request.Page_DomainName = QStringLiteral("no count.test");
    EXPECT_FALSE(Count(query));
}

TEST_F(LinkPopularityTest, TheTopPagesAverageCountsOnlyThePagesThatAnswered)
{
    GlobalModule::EngineConfig().Set(CommonProcs::EngineKey(QStringLiteral("LycosPopularityLink")), kLinksQuery);
    m_request.DoLinkPopularity = false;
    TopPagesLinkPopularity popularity;
    EXPECT_EQ(popularity.Average(), 0);
    EXPECT_EQ(popularity.CountPage(m_request, QStringLiteral("http://site1.test/page.html"), &m_statistics), 300);
    EXPECT_EQ(popularity.CountPage(m_request, QStringLiteral("http://missing.test/"), &m_statistics), 0);
    EXPECT_EQ(popularity.CountPage(m_request, QStringLiteral("http://site2.test/"), &m_statistics), 501);
    EXPECT_EQ(popularity.CountedPages(), 2);
    EXPECT_EQ(popularity.Average(), 400); // 801 / 2, half to even
    // The request is as it was.
    EXPECT_EQ(m_request.Page_DomainName, QStringLiteral("www.alpha.test"));
    EXPECT_FALSE(m_request.DoLinkPopularity);

    // An engine without a link-popularity search stands in with LinkPopEngine for the count.
    m_request.Page_SearchEngine = QStringLiteral("Plain");
    m_request.LinkPopEngine = QStringLiteral("Lycos");
    TopPagesLinkPopularity stand;
    EXPECT_EQ(stand.CountPage(m_request, QStringLiteral("http://site1.test/page.html"), &m_statistics), 300);
    EXPECT_EQ(m_request.Page_SearchEngine, QStringLiteral("Plain"));
}

} // namespace
