// The engines' own popularity figures refreshed at the end of a deep search.
#include "critic/analyzer_info.h"
#include "critic/critic_documents.h"
#include "critic/deep_search.h"
#include "critic/deep_search_export.h"
#include "critic/deep_search_state.h"
#include "critic/engine_popularity.h"
#include "critic/mod_analyzer.h"
#include "platform/app_error.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/cached_engine_value.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "services/reporter_run_state.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

namespace {

// Runs the refresh of the engines' popularity figures with a count hook that answers from fixed
// numbers, then reads the figures back from the file the refresh writes. SetUp fills the shared
// engine configuration and installs the hook, which logs its questions in m_asked. One test
// reaches the refresh through a whole deep search, one calls it directly, and one covers a count
// that throws during the export of rows. Configuration, missions, hook and search state are
// process-wide, so TearDown puts them back for the next test.
class EnginePopularityTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ConfigStore& config = GlobalModule::EngineConfig();
        // The blank before Beta is deliberate: its settings are stored under the plain name, so
        // the list has to be trimmed for its main page to be found.
        config.Set(QStringLiteral("EngineList@Opal400"), QStringLiteral("Alpha, Beta,Gamma"));
        // Main pages of either scheme, with a port and a user part: the domain is the host alone.
        config.Set(CommonProcs::EngineKey(QStringLiteral("Alpha")) + QStringLiteral("MainPage"),
                   QStringLiteral("http://www.alpha.test/search"));
        config.Set(CommonProcs::EngineKey(QStringLiteral("Beta")) + QStringLiteral("MainPage"),
                   QStringLiteral("https://www.beta.test:8443/search"));
        // Scheme in capitals and no path: the host has to be found without regard to case and may
        // run to the end of the address.
        config.Set(CommonProcs::EngineKey(QStringLiteral("Gamma")) + QStringLiteral("MainPage"),
                   QStringLiteral("HTTPS://guest@www.gamma.test"));
        // The two link templates use different hosts, so an entry in m_asked shows which one a
        // pass filled in.
        config.Set(CommonProcs::EngineKey(QStringLiteral("LycosPopularityLink")),
                   QStringLiteral("http://links.test/?q={DOMAINNAME}"));
        config.Set(CommonProcs::EngineKey(QStringLiteral("AlexaPopularityLink")),
                   QStringLiteral("http://alexa.test/?q={DOMAINNAME}"));
        // Has to follow the Set calls, otherwise values cached by an earlier test could hide this
        // configuration.
        GlobalModule::ClearCachedEngineValues();
        // Only the Alpha domain gets a figure, 7 for Alexa and 50 for any other engine. For the
        // other domains linkCount stays as it came and the hook returns false, which stands for a
        // count that failed.
        ModAnalyzer::SetPopularityCountHook([this](CAnalyzerInfo& request, const QString& link,
                                                   ModAnalyzer::PopularityFigures& figures, CDataStore*) {
            m_asked << request.Page_SearchEngine + u' ' + request.Page_DomainName + u' ' + link.section(u'/', 2, 2);
            if (request.Page_DomainName == QLatin1String("www.alpha.test"))
                figures.linkCount = request.Page_SearchEngine == QLatin1String("Alexa") ? 7 : 50;
            return figures.linkCount > 0;
        });
    }
    void TearDown() override
    {
        // The hook holds a pointer to this fixture, so it has to go before the fixture does.
        ModAnalyzer::SetPopularityCountHook({});
        GlobalModule::EngineConfig() = ConfigStore();
        GlobalModule::ClearCachedEngineValues();
        GlobalModule::Missions().clear();
        DeepSearchState::Reset();
        TempHomeTest::TearDown();
    }
    // One entry per count asked for, in order, failed ones included: engine, domain and link host.
    QStringList m_asked;
};

TEST_F(EnginePopularityTest, EachPassWritesTheFiguresItGotAndItsCount)
{
    // Beta starts with a figure of 9 on file, to see what a failed count does to it.
    ConfigStore before;
    before.Set(CommonProcs::EngineKey(QStringLiteral("Beta")) + QStringLiteral("LinkPopularity"), QStringLiteral("9"));
    ASSERT_TRUE(before.Save(modDeepSearch::EnginePopularityFile()));

    // Run through the deep search: the refresh runs although no page was analysed.
    GlobalModule::Missions().resize(1);
    // Only Alpha is picked, yet the questions below cover all three: the refresh goes by
    // EngineList, not by the mission's engines.
    GlobalModule::Missions()[0].PickedEngines = {QStringLiteral("Alpha")};
    GlobalModule::Missions()[0].SearchKeywords = QStringLiteral("nothing listed");
    GlobalModule::Missions()[0].NumTopPages = 1;
    DeepSearchRunWindow window([] { return false; }, true);
    modDeepSearch::AnalyzeTopPages(window, 0);

    // The Lycos pass finishes the whole list before the Alexa pass begins, each in list order.
    EXPECT_EQ(m_asked, (QStringList{QStringLiteral("Lycos www.alpha.test links.test"),
                                    QStringLiteral("Lycos www.beta.test links.test"),
                                    QStringLiteral("Lycos www.gamma.test links.test"),
                                    QStringLiteral("Alexa www.alpha.test alexa.test"),
                                    QStringLiteral("Alexa www.beta.test alexa.test"),
                                    QStringLiteral("Alexa www.gamma.test alexa.test")}));
    ConfigStore after;
    ASSERT_TRUE(after.Load(modDeepSearch::EnginePopularityFile()));
    const QString alpha = CommonProcs::EngineKey(QStringLiteral("Alpha"));
    const QString beta = CommonProcs::EngineKey(QStringLiteral("Beta"));
    EXPECT_EQ(after.Get(alpha + QStringLiteral("LinkPopularity")).toString(), QStringLiteral("50"));
    EXPECT_EQ(after.Get(alpha + QStringLiteral("AlexaRating")).toString(), QStringLiteral("7"));
    EXPECT_EQ(after.Get(beta + QStringLiteral("LinkPopularity")).toString(), QStringLiteral("9")) << "kept";
    // Beta had no Alexa rating before, so a failed count must not leave an empty or zero one
    // behind.
    EXPECT_FALSE(after.Get(beta + QStringLiteral("AlexaRating")).isValid());
    // Counts the engines that got a figure in this pass: Alpha alone, since Beta's kept 9 is not a
    // new one.
    EXPECT_EQ(after.Get(QStringLiteral("LinkPopularityEngineCount")).toInt(), 1);
    EXPECT_EQ(after.Get(QStringLiteral("AlexaRatingEngineCount")).toInt(), 1);
    EXPECT_TRUE(after.Get(QStringLiteral("LinkPopularityLastUpdate")).isValid());
    EXPECT_FALSE(GlobalModule::DeepSearch());
}

TEST_F(EnginePopularityTest, WithoutALinkQueryTheFirstPassWritesNoFigures)
{
    GlobalModule::EngineConfig().Set(CommonProcs::EngineKey(QStringLiteral("LycosPopularityLink")), QString());
    CAnalyzerInfo request;
    modDeepSearch::RefreshEnginePopularity(request, QStringLiteral("Lycos"));
    ConfigStore after;
    ASSERT_TRUE(after.Load(modDeepSearch::EnginePopularityFile()));
    // toInt() gives 0 for an absent key too, so this holds whether the pass writes a 0 or nothing.
    EXPECT_EQ(after.Get(QStringLiteral("LinkPopularityEngineCount")).toInt(), 0);
    EXPECT_EQ(after.Get(QStringLiteral("AlexaRatingEngineCount")).toInt(), 1);
    EXPECT_EQ(m_asked.size(), 3) << "only the Alexa pass asks";
}

// The export puts LinkPopEngine into Page_SearchEngine while it asks for the count. The hook sees
// Lycos there and throws, and the request must name Alpha again afterwards.
TEST_F(EnginePopularityTest, TheSwappedEngineIsRestoredWhenTheCountFails)
{
    GlobalModule::EngineConfig().Set(CommonProcs::EngineKey(QStringLiteral("LycosPopularityCountStart")),
                                     QStringLiteral("about "));
    ModAnalyzer::SetPopularityCountHook(
        [](CAnalyzerInfo& request, const QString&, ModAnalyzer::PopularityFigures&, CDataStore*) -> bool {
            EXPECT_EQ(request.Page_SearchEngine, QStringLiteral("Lycos"));
            throw AppError(5, QStringLiteral("the count page could not be read"), QStringLiteral("test"));
        });
    CAnalyzerInfo request;
    request.Page_SearchEngine = QStringLiteral("Alpha");
    request.LinkPopEngine = QStringLiteral("Lycos");
    CCriticDocuments docs;
    DeepSearchExport rows(request, docs, 1);
    // The failure may be handled inside or leave the call; the check below has to hold either way.
    try {
        rows.DoExportForDeepSearch(nullptr);
    } catch (const AppError&) {
        // with error handling off the failure reaches the caller
    }
    EXPECT_EQ(request.Page_SearchEngine, QStringLiteral("Alpha"));
}

} // namespace
