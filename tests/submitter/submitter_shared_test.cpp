#include "submitter/submitter_shared.h"

#include "platform/ole_date.h"

#include <QDateTime>
#include <gtest/gtest.h>

TEST(SubmitterSharedTest, ResultsPagesAreNamedByTypeMissionRowAndStamp)
{
    const double may1 = OleDate::FromDateTime(QDateTime(QDate(2004, 5, 1), QTime(14, 30)));
    struct Case {
        qint32 mission;
        qint32 type;
        qint32 row;
        const char* name;
    };
    const Case cases[] = {
        {123456, 0, 0, "SR02N9C.htm"},
        {0, 0, 0, "SR00.htm"},
        {123456, 1, 7, "SR12N9C_7.htm"},
        {123456, 1, -1, "SR12N9C_0.htm"},
        {123456, 2, 0, "SR22N9C_TEK-1AM9.htm"},
        {123456, 3, 7, "SR32N9C_TEK-1AM9_7.htm"},
        {123456, 4, 0, "SR0*.htm"},
        {123456, 5, 0, "SR12N9C_*.htm"},
        {123456, 6, 0, "SR22N9C_*.htm"},
        {123456, 7, 0, "SR32N9C_TEK-1AM9_*.htm"},
        {-5, 9, 0, "SR90.htm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SubmitterShared::GetSubmitResultFilename("/r", c.mission, c.type, may1, c.row),
                  QStringLiteral("/r/") + QString::fromLatin1(c.name))
            << c.name;
    EXPECT_EQ(SubmitterShared::GetSubmitReportFilename("/r", false), "/r/SubmitResults.htm");
    EXPECT_EQ(SubmitterShared::GetSubmitReportFilename("/r", true), "/r/Submit Results.htm");
}

TEST(SubmitterSharedTest, ASubmissionUrlIsTheRowsOwnWhenAbsoluteAndGetsASchemeOnlyWhenItHasNone)
{
    using SubmitterShared::MakeSubmissionURL;
    EXPECT_EQ(MakeSubmissionURL("a/b.htm", 0, "site.test", false), "site.test/a/b.htm");
    EXPECT_EQ(MakeSubmissionURL("a/b.htm", 0, "site.test", true), "http://site.test/a/b.htm");
    EXPECT_EQ(MakeSubmissionURL("other.test/x", 1, "site.test", true), "http://other.test/x");
    EXPECT_EQ(MakeSubmissionURL("HTTPS://other.test/x", 1, "site.test", true), "HTTPS://other.test/x");
    // Bits other than the absolute one do not make a row absolute.
    EXPECT_EQ(MakeSubmissionURL("p", 2, "d", false), "d/p");
}

TEST(SubmitterSharedTest, EchoesOfTheUrlAndEachOfItsTailsLeaveThePage)
{
    const QString url = "http://site.test/folder/page.htm";
    const QString page = "a http://site.test/folder/page.htm b //site.test/folder/page.htm c folder/page.htm "
                         "d page.htm e /folder/ f";
    EXPECT_EQ(SubmitterShared::RemoveUrlEchoes(page, url), "a  b / c  d  e /folder/ f");
    // A URL that ends with "/" removes no empty tail.
    EXPECT_EQ(SubmitterShared::RemoveUrlEchoes("x http://s/ y", "http://s/"), "x  y");
}

TEST(SubmitterSharedTest, AnAliasSplitsAtItsFirstMarkerInAnyCase)
{
    EXPECT_EQ(SubmitterShared::SplitAlias("12{@alias}Books", false), "12");
    EXPECT_EQ(SubmitterShared::SplitAlias("12{@ALIAS}Books{@Alias}x", true), "Books{@Alias}x");
    EXPECT_EQ(SubmitterShared::SplitAlias("Books", true), "Books");
    EXPECT_TRUE(SubmitterShared::IsWebAddress(" https://x.test/"));
    EXPECT_FALSE(SubmitterShared::IsWebAddress("javascript:alert(1)"));
    EXPECT_FALSE(SubmitterShared::IsWebAddress("file:///etc/passwd"));
}
