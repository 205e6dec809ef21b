// The texts the ranking reports make once per report and hand out again row
// after row: each must read exactly as the text made afresh for that row.
#include "reports/ranking_report_texts.h"

#include "reports/keyword_standings.h"
#include "reports/reports_result.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A row of the user's whose keyword stands at now[0]/now[1] (with and without
// the sponsored listings) against before[...], the last measurement having
// scanned beforeScanned listings.
CReportsResult StandingTextsRow(qint16 now, qint16 before, qint16 beforeScanned)
{
    CReportsResult row;
    const qint16 nowBoth[2] = {now, static_cast<qint16>(now > 1 ? now - 1 : now)};
    const qint16 beforeBoth[2] = {before, static_cast<qint16>(before > 1 ? before - 1 : before)};
    row.SetKeywordStanding(nowBoth, beforeBoth, beforeScanned, true);
    return row;
}

} // namespace

TEST(RankingReportTextsTest, KeptStandingTextsReadAsTheTextsMadeForEachRow)
{
    // Numbers around the ends of what is kept, the three marks below one,
    // and the largest position; listings scanned below, at and above them.
    const qint16 positions[] = {CReportsResult::NoPrevious, CReportsResult::NotMeasured, CReportsResult::NotFound,
                                1, 2, 99, 100, 101, 254, 255, 256, 257, 300, 511, 32767};
    const qint16 scans[] = {0, 1, 10, 100, 255, 256, 1000};
    const qint32 matches[] = {0, 1, 100, 254, 255, 256, 300};
    std::vector<CReportsResult> rows;
    for (const qint16 now : positions) {
        for (const qint16 before : positions) {
            for (const qint16 scanned : scans)
                rows.push_back(StandingTextsRow(now, before, scanned));
        }
    }
    const KeywordStandingTexts afresh;
    auto kept = std::make_unique<RankingReportTexts::StandingTexts>();
    // Twice over: the first pass makes the texts, the second finds them kept.
    for (int pass = 0; pass < 2; ++pass) {
        for (const CReportsResult& row : rows) {
            for (const int index : {0, 1}) {
                for (const bool nbsp : {true, false}) {
                    ASSERT_EQ(kept->Previous(row, index, nbsp), afresh.Previous(row, index, nbsp))
                        << row.KeywordBefore(index) << " scanned " << row.KeywordBeforeScanned() << " nbsp " << nbsp;
                }
                for (const qint32 m : matches) {
                    ASSERT_EQ(kept->Change(row, index, m), afresh.Change(row, index, m))
                        << row.KeywordNow(index) << " against " << row.KeywordBefore(index) << " of " << m;
                }
            }
        }
    }
}

TEST(RankingReportTextsTest, APreviousPositionAndAChangeOfOneRowHoldTogether)
{
    // A script array line holds a row's previous position and its change at
    // once: neither text may be the other's, also when neither is kept.
    const struct {
        qint16 now;
        qint16 before;
        qint32 matches;
    } cases[] = {{5, 9, 100}, {3000, 32000, 30000}, {CReportsResult::NotFound, 20000, 30000}, {700, 400, 1000}};
    const KeywordStandingTexts afresh;
    auto kept = std::make_unique<RankingReportTexts::StandingTexts>();
    for (const auto& c : cases) {
        const CReportsResult row = StandingTextsRow(c.now, c.before, 900);
        {
            const QString& previous = kept->Previous(row, 0);
            const QString& change = kept->Change(row, 0, c.matches);
            EXPECT_EQ(previous, afresh.Previous(row, 0)) << c.now << " against " << c.before;
            EXPECT_EQ(change, afresh.Change(row, 0, c.matches)) << c.now << " against " << c.before;
        }
        const QString& change = kept->Change(row, 1, c.matches);
        const QString& previous = kept->Previous(row, 1, false);
        EXPECT_EQ(change, afresh.Change(row, 1, c.matches)) << c.now << " against " << c.before;
        EXPECT_EQ(previous, afresh.Previous(row, 1, false)) << c.now << " against " << c.before;
    }
}

TEST(RankingReportTextsTest, AnAddressGetsHttpInFrontOnlyWithoutAScheme)
{
    // The scheme: a letter, then ASCII letters, digits, "+" or "-" up to the
    // first colon, after any blanks in front.
    const struct {
        const char16_t* address;
        bool scheme;
    } cases[] = {
        {u"http://www.example.com/", true},
        {u"  \t HTTPS://example.com", true},
        {u"svn+ssh://host/x", true},
        {u"x-y1:z", true},
        {u"\u00e9a:x", true},          // a letter beyond ASCII only in front
        {u"a\u00e9:x", false},
        {u"example.com:8080/x", false}, // a dot: a host with its port
        {u"www.example.com/a:b", false},
        {u"1http://x", false},
        {u":x", false},
        {u"a :x", false},
        {u"ab", false},
        {u"  ", false},
        {u"", false},
        {u"mailto:someone@example.com  ", true},
    };
    for (const auto& c : cases) {
        const QString address = QString::fromUtf16(c.address);
        EXPECT_EQ(RankingReportTexts::WithHttpPrefix(address),
                  c.scheme ? address : QStringLiteral("http://") + address)
            << address.toStdString();
    }
}
