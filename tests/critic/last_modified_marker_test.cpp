// The Last-Modified date of a header block, and the marker a cached page carries.
#include "critic/last_modified_marker.h"
#include "platform/ole_date.h"

#include <QDate>
#include <QTime>

#include <gtest/gtest.h>

namespace {

QString LastModifiedBlock(const char* value)
{
    return QStringLiteral("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nLast-Modified: ") + QLatin1String(value) +
           QStringLiteral("\r\nServer: test\r\n");
}

TEST(LastModifiedMarkerTest, HeaderFormsBecomeTheOneMarkerDate)
{
    struct Case {
        const char* value;
        const char* date; // "" when the header cannot be read
    };
    const Case cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", "Sun, 06 Nov 1994 08:49:37 GMT"},   // RFC 1123
        {"Sunday, 06-Nov-94 08:49:37 GMT", "Sun, 06 Nov 1994 08:49:37 GMT"},  // RFC 850
        {"Sun Nov  6 08:49:37 1994", "Sun, 06 Nov 1994 08:49:37 GMT"},        // asctime
        {"Sun Nov 16 08:49:37 1994", "Sun, 16 Nov 1994 08:49:37 GMT"},
        {"Monday, 06-Nov-84 08:49:37 GMT", "Mon, 06 Nov 2084 08:49:37 GMT"},  // 84 is 2084
        {"Tuesday, 06-Nov-85 08:49:37 GMT", "Tue, 06 Nov 1985 08:49:37 GMT"}, // 85 is 1985
        {"Sun Nov 6 1994", ""},                                               // four items
        {"yesterday", ""},
        {"Sunday, 06-Nov-94 GMT", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ModAnalyzer::GetLastModifiedHeader(LastModifiedBlock(c.value)), QLatin1String(c.date));
    }
    EXPECT_EQ(ModAnalyzer::GetLastModifiedHeader(QStringLiteral("HTTP/1.1 200 OK\r\nServer: test\r\n")), QString());
    // The header's name is matched in its own letter case.
    EXPECT_EQ(ModAnalyzer::GetLastModifiedHeader(QStringLiteral("HTTP/1.1 200 OK\r\nlast-modified: Sun, 06 Nov 1994 "
                                                                "08:49:37 GMT\r\n")),
              QString());
}

TEST(LastModifiedMarkerTest, TheMarkerReadsBackAndComesOut)
{
    QString page = QStringLiteral("<html><body>page</body></html>");
    ModAnalyzer::AddLastModifiedMarker(page, QStringLiteral("Sun, 06 Nov 1994 08:49:37 GMT"));
    EXPECT_EQ(page, QStringLiteral("<html><body>page</body></html><!-- Last-Modified: Sun, 06 Nov 1994 08:49:37 GMT -->"));
    EXPECT_DOUBLE_EQ(ModAnalyzer::LookupLastModifiedDate(page),
                     OleDate::FromDateAndTime(QDate(1994, 11, 6), QTime(8, 49, 37)));
    ModAnalyzer::RemoveLastModifiedMarker(page);
    EXPECT_EQ(page, QStringLiteral("<html><body>page</body></html>"));

    struct Case {
        const char* text;
        double date;
    };
    const double day = OleDate::FromDateAndTime(QDate(1994, 11, 6));
    const double moment = OleDate::FromDateAndTime(QDate(1994, 11, 6), QTime(8, 49, 37));
    const Case cases[] = {
        {"no marker at all", 0},
        // The first whole marker, after texts that begin as one does.
        {"!<!doctype html><!-- Last-Modified:x --> <!--  Last-Modified: --> !<!-- Last-Modified: Sun, 06 Nov 1994 "
         "08:49:37 GMT --><!-- Last-Modified: Sun, 06 Nov 1994 -->",
         moment},
        {"<!-- Last-Modified: Sun, 06 Nov 1994 08:49:37 GMT", 0},           // no end
        {"<!-- Last-Modified: Sun, 06 Nov 1994 -->", 0},                    // four items
        {"<!-- Last-Modified: Sun, 06 Nov 1994 8h49 GMT -->", day},         // the day without its time
        {"<!-- Last-Modified: Sun, 31 Feb 1994 08:49:37 GMT -->", 0},       // no such day
        {"<!-- Last-Modified: Sun, 06 Xyz 1994 08:49:37 GMT -->", 0},       // no such month
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(ModAnalyzer::LookupLastModifiedDate(QLatin1String(c.text)), c.date);
    }
    QString unmarked = QStringLiteral("<!-- Last-Modified: Sun, 06 Nov 1994 08:49:37 GMT");
    ModAnalyzer::RemoveLastModifiedMarker(unmarked);
    EXPECT_EQ(unmarked, QStringLiteral("<!-- Last-Modified: Sun, 06 Nov 1994 08:49:37 GMT"));
}

} // namespace
