#include "missions/progress.h"

#include <gtest/gtest.h>

namespace {

struct Positions {
    double max;
    double curr;
};

Positions Of(const CProgress& progress)
{
    return {progress.MaxPosition(), progress.CurrPosition()};
}

} // namespace

TEST(Progress, StepsByTypeAndWeight)
{
    // Each row: what is added to a counter that Reset(1, 10) gave its weights.
    struct Case {
        const char* what;
        qint32 type;
        double count;
        double expected;
    };
    const Case cases[] = {
        {"one download", CProgress::DownloadStep, 1, 10},
        {"three report steps", CProgress::ReportStep, 3, 3},
        {"a download taken back", CProgress::DownloadStep, -1, -10},
        {"a fraction of a download", CProgress::DownloadStep, 0.5, 5},
        {"an unknown type", 2, 5, 0},
        {"a negative type", -1, 5, 0},
    };
    for (const Case& c : cases) {
        CProgress progress;
        progress.Reset(1, 10);
        progress.AddToMaxPosition(c.type, c.count);
        progress.AddToCurrPosition(c.type, c.count);
        EXPECT_DOUBLE_EQ(progress.MaxPosition(), c.expected) << c.what;
        EXPECT_DOUBLE_EQ(progress.CurrPosition(), c.expected) << c.what;
    }
}

TEST(Progress, NewCounterWeighsNothingUntilReset)
{
    CProgress progress;
    EXPECT_EQ(progress.m_nReportsEach, 0);
    EXPECT_EQ(progress.m_nDownloadsEach, 0);
    progress.AddToMaxPosition(CProgress::DownloadStep, 40);
    progress.AddToCurrPosition(CProgress::ReportStep, 7);
    EXPECT_EQ(Of(progress).max, 0);
    EXPECT_EQ(Of(progress).curr, 0);

    // The weights are the owner's to change between steps.
    progress.m_nReportsEach = 2;
    progress.AddToCurrPosition(CProgress::ReportStep, 3);
    EXPECT_EQ(progress.CurrPosition(), 6);
}

TEST(Progress, ARunOfPhasesAndReports)
{
    CProgress progress;
    // Pattern phase: 4 requests, all done.
    progress.Reset(1, 10);
    progress.AddToMaxPosition(CProgress::DownloadStep, 4);
    for (int i = 0; i < 4; ++i)
        progress.AddToCurrPosition(CProgress::DownloadStep, 1);
    EXPECT_EQ(progress.CurrPosition(), 40);

    // Query phase: Reset discards the pattern phase however far it came.
    progress.Reset(1, 10);
    EXPECT_EQ(progress.MaxPosition(), 0);
    EXPECT_EQ(progress.CurrPosition(), 0);
    progress.AddToMaxPosition(CProgress::DownloadStep, 3);
    progress.AddToMaxPosition(CProgress::ReportStep, 5);
    EXPECT_EQ(progress.MaxPosition(), 35);
    // A search withdrawn lowers the total by one download.
    progress.AddToMaxPosition(CProgress::DownloadStep, -1);
    EXPECT_EQ(progress.MaxPosition(), 25);
    progress.AddToCurrPosition(CProgress::DownloadStep, 2);
    for (int i = 0; i < 7; ++i)
        progress.AddToCurrPosition(CProgress::ReportStep, 1);
    // Not bounded: more report steps than planned pass the total.
    EXPECT_EQ(progress.CurrPosition(), 27);
    EXPECT_GT(progress.CurrPosition(), progress.MaxPosition());
    // The end of a run fills the gauge.
    progress.SetCurrPosition(progress.MaxPosition());
    EXPECT_EQ(progress.CurrPosition(), 25);
    progress.SetMaxPosition(-3);
    EXPECT_EQ(progress.MaxPosition(), -3);
}
