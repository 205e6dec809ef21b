// The analysis request as the window fills it from its controls.
#include "critic/analyzer_info.h"
#include "critic/analyzer_request_fill.h"
#include "critic/critic_comparison_page.h"
#include "critic/critic_mission_values.h"

#include <gtest/gtest.h>

// Fills one request twice from the same set of control values and checks it after each pass. The
// first pass gives an address as the page and turns the options on; the second gives a local path
// and turns several of them off. Because the request is reused, the second pass also shows that
// values left by the first are replaced.
TEST(AnalyzerRequestFillTest, TheRequestTakesEveryControlAndTellsAddressesFromFiles)
{
    CriticMissionValues c;
    c.DomainName = " www.mine.test ";
    c.PageName = "  see HTTPS://www.mine.test/a.htm ";
    c.SelectedKeyword = "\"blue shoes\"";
    c.SearchEngine = "Demo Engine";
    c.CompareToTopXX = 1;
    c.TopXXCount = "12 pages";
    c.HideTopXXStatistics = 2;
    c.CompareToList = true;
    c.ComparisonPages = {"http://other.test/", "/home/me/b.htm"};
    c.IgnoreNoiseWords = 1;
    c.IgnoreSmallWords = 1;
    c.NoiseWordSize = "3";
    c.CaseSensitive = true;
    AnalyzerAreas::Boxes areas;
    areas.fill(true);
    areas[3] = false;

    CAnalyzerInfo request;
    request.Page_FilePath_Name = "left over";
    AnalyzerRequestFill::FillAnalyzerInfo(request, c, areas, "the\r\na");
    EXPECT_EQ(request.Page_DomainName, "www.mine.test");
    // An https scheme counts in whatever case and wherever it stands, so the leading word does not
    // turn the entry into a file; only the outer blanks go.
    EXPECT_EQ(request.Page_URLIn, "see HTTPS://www.mine.test/a.htm");
    EXPECT_EQ(request.Page_FilePath_Name, "");
    EXPECT_EQ(request.Page_OriginalLocation, "see HTTPS://www.mine.test/a.htm");
    EXPECT_EQ(request.TopXXCount, 12);
    EXPECT_TRUE(request.HideTopXXStatistics);
    // 1073741832 is 1073741824 + 8, that is bits 30 and 3; box 3 is the only one cleared above.
    EXPECT_EQ(request.AnalysisAreasExcluded, 1073741832);
    ASSERT_EQ(request.ComparisonPages.Count(), 2);
    EXPECT_EQ(request.ComparisonPages.Item(0)->Url, "http://other.test/");
    EXPECT_EQ(request.ComparisonPages.Item(1)->FilePath, "/home/me/b.htm");
    EXPECT_EQ(request.NoiseWordList, "the\r\na");
    EXPECT_EQ(request.NoiseWordSize, 3);
    EXPECT_EQ(request.Page_CaseSensitive, 1);

    c.PageName = "/home/me/a.htm";
    c.CompareToTopXX = 0;
    c.CompareToList = false;
    c.IgnoreNoiseWords = 0;
    c.IgnoreSmallWords = 0;
    AnalyzerRequestFill::FillAnalyzerInfo(request, c, areas, "the\r\na");
    EXPECT_EQ(request.Page_URLIn, "");
    EXPECT_EQ(request.Page_FilePath_Name, "/home/me/a.htm");
    EXPECT_EQ(request.TopXXCount, 0);
    EXPECT_EQ(request.ComparisonPages.Count(), 0);
    EXPECT_EQ(request.NoiseWordList, "");
    EXPECT_EQ(request.NoiseWordSize, 0);
}
