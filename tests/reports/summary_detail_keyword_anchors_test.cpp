#include "reports/summary_detail_report.h"

#include <gtest/gtest.h>

// A keyword bookmark made in one piece reads as its lead, the engine key and
// the keyword's anchor text put together: quotation marks become apostrophes
// in the keyword's part only, and the case prefix follows the keyword's letters.
TEST(KeywordAnchorsTest, ABookmarkIsItsLeadEngineKeyAndAnchorText)
{
    struct Case {
        QString lead;
        QString packName;
        QString packKeyword;
        QString expected;
    };
    const QList<Case> cases = {
        {QStringLiteral("KEY"), QStringLiteral("google"), QStringLiteral("blue widgets"),
         QStringLiteral("KEYgooglelcblue widgets")},
        {QStringLiteral("#KEY"), QStringLiteral("bing"), QStringLiteral("Blue \"Widgets\""),
         QStringLiteral("#KEYbingmcBlue 'Widgets'")},
        {QStringLiteral("KEY"), QStringLiteral("a\"b"), QStringLiteral("ABC\""), QStringLiteral("KEYa\"bucABC'")},
        {QStringLiteral("KEY"), QStringLiteral("x"), QStringLiteral("\"123\" \u00e9\u00c9"),
         QStringLiteral("KEYx'123' \u00e9\u00c9")},
        {QStringLiteral("KEY"), QString(), QString(), QStringLiteral("KEY")},
        {QString(), QString(), QStringLiteral("\""), QStringLiteral("'")},
        {QString(), QString(), QString(), QString()},
    };
    for (const Case& c : cases) {
        const QString made = SummaryDetailReport::KeywordBookmark(QLatin1String(c.lead.toLatin1()), c.packName,
                                                                  c.packKeyword);
        EXPECT_EQ(made, c.expected) << qPrintable(c.packKeyword);
        EXPECT_EQ(made, c.lead + c.packName + SummaryDetailReport::KeywordAnchorText(c.packKeyword));
    }
}
