// The comparison and top pages of an analysis and their reason codes.
#include "critic/critic_comparison_pages.h"
#include "platform/app_error.h"

#include <gtest/gtest.h>

namespace {

TEST(CriticComparisonPagesTest, ReasonsDecideWhetherAPageTakesPart)
{
    // The list creates its pages itself and hands out pointers, so the page is changed in place
    // through the pointer that Add returns.
    CCriticComparisonPages pages;
    CCriticComparisonPage* page = pages.Add(QString(), QStringLiteral("http://a.test/"));
    EXPECT_EQ(page->Reason(), 0);
    EXPECT_EQ(page->RecommendationText(), QStringLiteral("Include"));
    EXPECT_TRUE(page->Analyze());
    EXPECT_EQ(page->ReasonText(), QStringLiteral("No changes detected"));

    // The engine's name becomes a part of the text for a different cache, and it has to stay set
    // for the table of texts below.
    page->EngineName = QStringLiteral("AltaVista");
    // Any such reason sets the recommendation to 1 and takes the page out of the analysis.
    page->SetReason(CCriticComparisonPage::CacheDifferent);
    EXPECT_EQ(page->ReasonText(), QStringLiteral("AltaVista cache is different"));
    EXPECT_EQ(page->Recommendation(), 1);
    EXPECT_EQ(page->RecommendationText(), QStringLiteral("Ignore"));
    EXPECT_FALSE(page->Analyze());
    // The user's choice wins over the recommendation, until the next SetReason sets both anew.
    page->SetAnalyze(true); // the user ticks it again
    EXPECT_TRUE(page->Analyze());
    page->SetReason(0);
    EXPECT_EQ(page->Recommendation(), 0);
    EXPECT_TRUE(page->Analyze());

    // The place in the list is the reason code, so the order may not change. Code 12 has no text.
    const QStringList texts = {QStringLiteral("No changes detected"),
                               QStringLiteral("Page title has changed"),
                               QStringLiteral("AltaVista cache is different"),
                               QStringLiteral("Keyword does not exist on page"),
                               QStringLiteral("Exceeded download size limit - Truncated"),
                               QStringLiteral("Out of Date"),
                               QStringLiteral("Invalid Download"),
                               QStringLiteral("Reporter failed to return URL"),
                               QStringLiteral("Page not found"),
                               QStringLiteral("No server response"),
                               QStringLiteral("Error reading file"),
                               QStringLiteral("Exceeded download size limit"),
                               QString()};
    for (qint32 code = 0; code <= 12; ++code) {
        page->SetReason(code);
        EXPECT_EQ(page->ReasonText(), texts[code]) << code;
        // Codes 6 to 11 mean that there is no page to work with. A page cut off at the size limit,
        // code 4, can still be analyzed, while one refused for its size, code 11, cannot.
        EXPECT_EQ(page->ReasonIsUnrecoverable(), code >= 6 && code <= 11) << code;
    }
}

TEST(CriticComparisonPagesTest, ListBoxEntriesBecomeAddressesOrFiles)
{
    CCriticComparisonPages pages;
    pages.RecordsSkipped = 3;
    // This entry has to disappear: the list box replaces the pages, so 4 are counted below and not
    // 5.
    pages.Add(QStringLiteral("old.htm"), QString());
    // An entry is an address only if it starts with the scheme and two slashes, in any case of
    // letters; everything else is taken as a file path.
    pages.AddFromListbox({QStringLiteral("HTTPS://Rival.test/"), QStringLiteral("C:\\Sites\\page.htm"),
                          QStringLiteral("http:/one-slash.test/"), QStringLiteral("http://b.test/")});
    ASSERT_EQ(pages.Count(), 4);
    EXPECT_EQ(pages.RecordsSkipped, 3);
    EXPECT_EQ(pages.Item(0)->Url, QStringLiteral("HTTPS://Rival.test/"));
    EXPECT_EQ(pages.Item(1)->FilePath, QStringLiteral("C:\\Sites\\page.htm"));
    EXPECT_EQ(pages.Item(2)->FilePath, QStringLiteral("http:/one-slash.test/"));
    // Both lists have one line for each page, empty where the page has no such value, so the same
    // line in each belongs to the same page. Here pages 0 and 3 have addresses, with two empty
    // lines between them.
    EXPECT_EQ(pages.URLList(), QStringLiteral("HTTPS://Rival.test/\r\n\r\n\r\nhttp://b.test/"));
    EXPECT_EQ(pages.FilePathList(), QStringLiteral("\r\nC:\\Sites\\page.htm\r\nhttp:/one-slash.test/\r\n"));

    pages.Remove(1); // counted from 1
    EXPECT_EQ(pages.Item(0)->FilePath, QStringLiteral("C:\\Sites\\page.htm"));
    CCriticComparisonPage* keyed = pages.Add(QString(), QStringLiteral("http://k.test/"), QStringLiteral("k"));
    EXPECT_EQ(pages.Item(QStringLiteral("k")), keyed);
    // A key can be used once only, and the refused page is not added: after "k" is removed, three
    // pages are left and index 3 throws.
    EXPECT_THROW(pages.Add(QString(), QString(), QStringLiteral("k")), AppError);
    pages.Remove(QStringLiteral("k"));
    EXPECT_THROW(pages.Item(QStringLiteral("k")), AppError);
    EXPECT_THROW(pages.Item(3), AppError);
    // Positions for Remove start at 1, so 0 is out of range, while Item(0) is the first page.
    EXPECT_THROW(pages.Remove(0), AppError);
    pages.Clear();
    EXPECT_EQ(pages.URLList(), QString());
    // The count of skipped records is no part of the list and outlives both a refill and Clear;
    // whoever starts a new count has to reset it.
    EXPECT_EQ(pages.RecordsSkipped, 3);
}

} // namespace
