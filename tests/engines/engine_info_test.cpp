#include "services/global_stores.h"
#include "engines/engine_info.h"
#include "platform/app_error.h"
#include "platform/config_store.h"
#include "services/engine_list_lookups.h"
#include "tests/support/engine_test.h"

#include <gtest/gtest.h>

namespace {

using GlobalModule::EngineConfig;

// A submission target reached by submissions to the listed engines (their
// SubmitterName names it); its own definitions say "<Unknown>" or nothing.
class EngineInfoTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        EngineConfig().Set(QStringLiteral("EngineList@Opal400"),
                           QStringLiteral("Alpha Search,Beta Find,Gamma Soap,Epsilon"));
        EngineConfig().Set(QStringLiteral("GammaSoapSubmitterName"), QStringLiteral("Beta Submit"));
        EngineConfig().Set(QStringLiteral("EpsilonSubmitterName"), QStringLiteral("Other\r\nBeta Submit"));
        GlobalModule::ResetSubmitterNameTable();
    }

    static CEngineInfo Info(const QString& name)
    {
        CEngineInfo info;
        info.SetEngineName(name);
        return info;
    }
};

TEST_F(EngineInfoTest, OwnValuesAndDefaults)
{
    CEngineInfo alpha = Info(QStringLiteral("Alpha Search"));
    EXPECT_EQ(alpha.EngineType(), 1);
    EXPECT_EQ(alpha.Importance(), 3);
    EXPECT_EQ(alpha.ImportanceTier(), 1);
    EXPECT_EQ(alpha.Region(), QStringLiteral("Germany"));
    EXPECT_EQ(alpha.Popularity(), QStringLiteral("120"));
    EXPECT_EQ(alpha.AlexaRating(), QStringLiteral("5000"));
    EXPECT_EQ(alpha.Comments(), QStringLiteral("Test engine with start-at paging"));
    EXPECT_EQ(alpha.ImportanceSortAdjuster(), 0.0);
    EXPECT_TRUE(alpha.CountThisSubmitterEngine());
    EXPECT_EQ(alpha.SubmitLimit(), QStringLiteral("40"));

    CEngineInfo delta = Info(QStringLiteral("Delta Legacy"));
    EXPECT_EQ(delta.Region(), QStringLiteral("Global"));
    EXPECT_EQ(delta.ImportanceTier(), 2); // missing, and reaches no other engine
    EXPECT_EQ(delta.Popularity(), QStringLiteral("<Unknown>"));
    EXPECT_EQ(delta.AlexaRating(), QStringLiteral("<Unknown>"));
    EXPECT_EQ(delta.SubmissionEngineListCount(), 0);
}

TEST_F(EngineInfoTest, UnknownValuesComeFromTheEnginesASubmissionReaches)
{
    EngineConfig().Set(QStringLiteral("BetaSubmitImportanceTier"), QStringLiteral("<Unknown>"));
    EngineConfig().Set(QStringLiteral("BetaSubmitLinkPopularity"), QStringLiteral("<Unknown>"));
    EngineConfig().Set(QStringLiteral("BetaSubmitAlexaRating"), QStringLiteral("<Unknown>"));
    EngineConfig().Set(QStringLiteral("GammaSoapImportanceTier"), QStringLiteral("3"));
    EngineConfig().Set(QStringLiteral("EpsilonImportanceTier"), QStringLiteral("1"));
    EngineConfig().Set(QStringLiteral("GammaSoapLinkPopularity"), QStringLiteral("120"));
    EngineConfig().Set(QStringLiteral("EpsilonLinkPopularity"), QStringLiteral("30"));
    EngineConfig().Set(QStringLiteral("BetaFindLinkPopularity"), QStringLiteral("0"));
    EngineConfig().Set(QStringLiteral("BetaFindAlexaRating"), QStringLiteral("0"));
    EngineConfig().Set(QStringLiteral("GammaSoapAlexaRating"), QStringLiteral("5000"));
    EngineConfig().Set(QStringLiteral("EpsilonAlexaRating"), QStringLiteral("1200"));

    CEngineInfo target = Info(QStringLiteral("Beta Submit"));
    EXPECT_EQ(target.SubmissionEngineListString(), QStringLiteral("Beta Find, Gamma Soap, Epsilon"));
    ASSERT_EQ(target.SubmissionEngineListCount(), 3);
    EXPECT_EQ(target.SubmissionEngineList(3), QStringLiteral("Epsilon"));
    EXPECT_THROW(target.SubmissionEngineList(4), AppError);
    EXPECT_EQ(target.ImportanceTier(), 1);          // Beta "<Unknown>", Gamma 3, Epsilon 1
    EXPECT_EQ(target.Popularity(), QStringLiteral("150"));
    EXPECT_EQ(target.AlexaRating(), QStringLiteral("1200"));

    // All submission engines unknown: tier 2.
    EngineConfig().Set(QStringLiteral("GammaSoapImportanceTier"), QStringLiteral("<Unknown>"));
    EngineConfig().Set(QStringLiteral("EpsilonImportanceTier"), QStringLiteral("<Unknown>"));
    EXPECT_EQ(Info(QStringLiteral("Beta Submit")).ImportanceTier(), 2);

    // "<unknown>" in lower case is the engine's own value.
    EngineConfig().Set(QStringLiteral("BetaSubmitLinkPopularity"), QStringLiteral("<unknown>"));
    EXPECT_EQ(Info(QStringLiteral("Beta Submit")).Popularity(), QStringLiteral("<unknown>"));

    // A submission engine's value that is not a number is a conversion error.
    EngineConfig().Set(QStringLiteral("EpsilonLinkPopularity"), QStringLiteral("many"));
    CEngineInfo broken = Info(QStringLiteral("Beta Submit"));
    EngineConfig().Set(QStringLiteral("BetaSubmitLinkPopularity"), QStringLiteral("<Unknown>"));
    EXPECT_THROW(broken.Popularity(), AppError);
}

TEST_F(EngineInfoTest, ValuesAreReadOnceAndASetLimitIsKept)
{
    CEngineInfo alpha = Info(QStringLiteral("Alpha Search"));
    alpha.SetSubmitLimit(QStringLiteral("75"));
    EXPECT_EQ(alpha.SubmitLimit(), QStringLiteral("75"));
    EXPECT_EQ(alpha.Region(), QStringLiteral("Germany"));
    EngineConfig().Set(QStringLiteral("AlphaSearchRegion"), QStringLiteral("France"));
    EXPECT_EQ(alpha.Region(), QStringLiteral("Germany"));
    GlobalModule::SubmitterConfig().Set(QStringLiteral("AlphaSearchDontCountEngine"), QStringLiteral("1"));
    EXPECT_FALSE(Info(QStringLiteral("Alpha Search")).CountThisSubmitterEngine());
}

} // namespace
