/*
 * Checks how TrendHistory turns a binary history file into days grouped by engine, keyword and
 * month, what its settings filter out, and how it reports damage. Each test describes its rows as
 * Record values, which RecordsBytes serialises and WriteHistory saves behind a header in a
 * temporary folder for TrendHistory::Read. The header's count is passed separately from the rows,
 * so a test can make the two disagree. Layout flattens a history into text lines, so one
 * comparison covers grouping, order and positions together.
 */
#include "reports/reports_data_file.h"
#include "reports/reports_result.h"
#include "reports/trend_history.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives a date as days since 30 December 1899 with the time as a fraction: 5 January 2026 at 9 is
// 46027.375. The default noon adds exactly 0.5, which a double holds without rounding.
double Day(int year, int month, int day, int hour = 12)
{
    return double(QDate(1899, 12, 30).daysTo(QDate(year, month, day))) + hour / 24.0;
}

// Rows are filled by position in braces, so a new field belongs at the end, with a default, or the
// existing rows shift.
struct Record {
    double date;
    QString engine;
    QString keyword;
    qint16 position;
    qint16 positionExcludingSponsored = 0;
    bool mine = true;
    bool sponsored = false;
    QString url = QStringLiteral("http://example.com/");
};

// Returns the records alone, without a header, so that a test can alter the bytes before they are
// saved.
QByteArray RecordsBytes(const QList<Record>& records)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < records.size(); ++i) {
        CReportsResult row;
        row.SetRunDate(records[i].date);
        row.SetEngine(records[i].engine);
        row.SetKeyword(records[i].keyword);
        row.SetUrl(records[i].url);
        row.SetPosition(0, records[i].position);
        row.SetPosition(1, records[i].positionExcludingSponsored);
        row.SetIsFromUserDomain(records[i].mine);
        row.SetIsSponsoredListing(records[i].sponsored);
        // Derived from the position: 9 counts as found, 0 and -3 do not.
        row.SetPagesFound(records[i].position > 0);
        // Records are numbered from 1, not 0.
        bytes += CReportsDataFile::RecordBytes(row, qint32(i + 1));
    }
    return bytes;
}

// Every call in one folder writes the same file name and replaces the earlier content, so read a
// history before writing the next. The file is closed when the function returns, ahead of any
// reading.
QString WriteHistory(const QTemporaryDir& folder, const QByteArray& records, qint32 count)
{
    const QString path = folder.filePath(QStringLiteral("History3-1.dat"));
    QFile file(path);
    // ASSERT_TRUE can't be used here, since it needs a function that returns void.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(CReportsDataFile::HeaderBytes(count) + records);
    return path;
}

// "engine|keyword|yyyyMMdd=position" for every day kept, in group order.
QStringList Layout(const TrendHistory& history)
{
    // Nothing is sorted here: the lines come in the order the history itself gives, so comparisons
    // check that order too.
    QStringList lines;
    for (const auto& engine : history.Engines())
        for (const auto& keyword : engine.keywords)
            for (const qint32 month : keyword.Months())
                for (const auto& day : keyword.DaysOf(month))
                    lines.append(QStringLiteral("%1|%2|%3=%4")
                                     .arg(engine.name, keyword.name)
                                     .arg(day.date)
                                     .arg(history.Unpack(day).position));
    return lines;
}

}  // namespace

TEST(TrendHistoryTest, GroupsAndFiltersRecords)
{
    // Former names pair with current ones by index: Old Alpha belongs to Alpha, and the empty text
    // means Beta has none.
    const TrendHistory::Settings plain{0, {QStringLiteral("Alpha"), QStringLiteral("Beta")},
                                       {QStringLiteral("Old Alpha"), QString()}};
    TrendHistory::Settings hidden = plain;
    hidden.includeSponsoredOption = 2;
    const QList<Record> records = {
        // Two runs on one day: the first record of the day wins.
        {Day(2026, 1, 5, 9), QStringLiteral("Alpha"), QStringLiteral("Shoes"), 4},
        {Day(2026, 1, 5, 18), QStringLiteral("Alpha"), QStringLiteral("Shoes"), 2},
        // The engine's former name joins its current one, blanks trimmed.
        {Day(2025, 12, 31), QStringLiteral(" Old Alpha "), QStringLiteral("Shoes "), 7},
        // Another spelling of a keyword is its own group, one in the list of all.
        {Day(2026, 1, 6), QStringLiteral("Alpha"), QStringLiteral("shoes"), 3},
        {Day(2026, 1, 6), QStringLiteral("Beta"), QStringLiteral("Boots"), 1},
        // Not the user's: never kept.
        {Day(2026, 1, 7), QStringLiteral("Beta"), QStringLiteral("Boots"), 1, 0, false},
        // Sponsored: kept unless option 2.
        {Day(2026, 1, 8), QStringLiteral("Beta"), QStringLiteral("Boots"), 5, 0, true, true},
        // Below -2: dropped unless option 2.
        {Day(2026, 1, 9), QStringLiteral("Beta"), QStringLiteral("Boots"), -3},
    };
    QTemporaryDir folder;
    const QString path = WriteHistory(folder, RecordsBytes(records), qint32(records.size()));

    const TrendHistory shown = TrendHistory::Read(path, plain);
    EXPECT_FALSE(shown.Corrupted());
    // 31 December comes first although its record follows those of 5 January in the file. That day
    // shows 4, from the run at 9, not 2 from the run at 18.
    EXPECT_EQ(Layout(shown), (QStringList{"Alpha|Shoes|20251231=7", "Alpha|Shoes|20260105=4",
                                          "Alpha|shoes|20260106=3", "Beta|Boots|20260106=1",
                                          "Beta|Boots|20260108=5"}));
    // Shoes and shoes differ only in case, so this list holds one entry, in the spelling met
    // first.
    EXPECT_EQ(shown.AllKeywords(), (QStringList{"Shoes", "Boots"}));
    EXPECT_EQ(shown.AllKeywords({QStringLiteral("Beta")}), QStringList{"Boots"});

    const TrendHistory withoutSponsored = TrendHistory::Read(path, hidden);
    // Skips the three Alpha lines. For Beta the option swaps one day for another: the sponsored 8
    // January goes and the -3 of 9 January comes in.
    EXPECT_EQ(Layout(withoutSponsored).mid(3),
              (QStringList{"Beta|Boots|20260106=1", "Beta|Boots|20260109=-3"}));
}

TEST(TrendHistoryTest, DamagedFilesKeepWhatWasRead)
{
    const QList<Record> records = {
        {Day(2026, 2, 1), QStringLiteral("Alpha"), QStringLiteral("k"), 1},
        {Day(2026, 2, 2), QStringLiteral("Alpha"), QStringLiteral("k"), 2},
        {Day(2026, 2, 3), QStringLiteral("Alpha"), QStringLiteral("k"), 3},
    };
    const TrendHistory::Settings settings{0, {QStringLiteral("Alpha")}, {}};
    QByteArray bytes = RecordsBytes(records);
    QTemporaryDir folder;

    // The header promises one record more than the file holds.
    EXPECT_EQ(TrendHistory::Read(WriteHistory(folder, bytes, 4), settings).DayCount(), 3);
    // The missing record raises the mark but doesn't cost the three that were read.
    EXPECT_TRUE(TrendHistory::Read(WriteHistory(folder, bytes, 4), settings).Corrupted());

    // A run date that is not a date: that record is passed, the others stay.
    const QByteArray good = "2026-02-02 12:00:00";
    // Without a match the replacement would do nothing, and the file would stay intact.
    ASSERT_TRUE(bytes.contains(good));
    // Both texts have the same length, so no later byte moves and only this date is wrong.
    bytes.replace(good, "2026-13-45 12:00:00");
    // The count matches the records this time, leaving the date as the only damage.
    const TrendHistory badDate = TrendHistory::Read(WriteHistory(folder, bytes, 3), settings);
    EXPECT_TRUE(badDate.Corrupted());
    EXPECT_EQ(Layout(badDate), (QStringList{"Alpha|k|20260201=1", "Alpha|k|20260203=3"}));

    // Not a data file at all; a new one is no error.
    QFile other(folder.filePath(QStringLiteral("other.dat")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("not a history file");
    other.close();
    EXPECT_TRUE(TrendHistory::Read(other.fileName(), settings).Corrupted());
    const TrendHistory fresh = TrendHistory::Read(folder.filePath(QStringLiteral("new.dat")), settings);
    EXPECT_FALSE(fresh.Corrupted());
    EXPECT_TRUE(fresh.Engines().isEmpty());
}

// Days are held packed: each comes back with its own address, sponsored and
// found marks, the texts it shares with other days given back whole, and a
// month's days are exactly those of that month, across a year's end.
TEST(TrendHistoryTest, PackedDaysComeBackWhole)
{
    // The blank, the accented letter and the quotes would show any loss when the text is stored
    // and given back.
    const QString shared = QStringLiteral("http://example.com/a page \u00e9?q=\"1\"");
    QList<Record> records = {
        {Day(2025, 12, 31), QStringLiteral("Alpha"), QStringLiteral("k"), 4, 3, true, true, shared},
        {Day(2026, 1, 1), QStringLiteral("Alpha"), QStringLiteral("k"), 0, 0, true, false, QStringLiteral("No pages found.")},
        {Day(2026, 1, 31), QStringLiteral("Alpha"), QStringLiteral("k"), 9, 9, true, false, shared},
        {Day(2026, 1, 30), QStringLiteral("Beta"), QStringLiteral("k"), 2, 2, true, false, shared},
    };
    QTemporaryDir folder;
    // With no engine names in the settings, the groups come from the records alone.
    const TrendHistory history = TrendHistory::Read(WriteHistory(folder, RecordsBytes(records), 4),
                                                    TrendHistory::Settings{0, {}, {}});
    const TrendHistory::Keyword* keyword = history.Find(QStringLiteral("Alpha"))->Find(QStringLiteral("k"));
    ASSERT_NE(keyword, nullptr);
    // A month is year * 100 + month, so December 2025 is 202512 and sorts before 202601.
    EXPECT_EQ(keyword->Months(), (QList<qint32>{202512, 202601}));
    // A month without days gives an empty range.
    EXPECT_TRUE(keyword->DaysOf(202602).empty());
    const auto january = keyword->DaysOf(202601);
    // Fatal on a mismatch, because both entries are indexed below.
    ASSERT_EQ(january.size(), 2u);
    EXPECT_EQ(january[0].DayOfMonth(), 1);
    EXPECT_EQ(january[1].DayOfMonth(), 31);

    const TrendHistory::Day december = history.Unpack(keyword->DaysOf(202512)[0]);
    EXPECT_EQ(december.url, shared);
    // Exact equality works because noon is a fraction of 0.5.
    EXPECT_EQ(december.runDate, Day(2025, 12, 31));
    EXPECT_EQ(december.position, 4);
    EXPECT_EQ(december.positionExcludingSponsored, 3);
    EXPECT_TRUE(december.sponsored);
    EXPECT_TRUE(december.pagesFound);
    const TrendHistory::Day missing = history.Unpack(january[0]);
    // A row without a position can carry a message in place of an address; it comes back
    // unchanged.
    EXPECT_EQ(missing.url, QStringLiteral("No pages found."));
    EXPECT_FALSE(missing.sponsored);
    EXPECT_FALSE(missing.pagesFound);
    EXPECT_EQ(history.Unpack(january[1]).url, shared);
    // The same text is shared across engines too, not just within one keyword.
    EXPECT_EQ(history.Unpack(history.Find(QStringLiteral("Beta"))->Find(QStringLiteral("k"))->days.front()).url, shared);
}
