#include "mission_manager/mission_list_rules.h"
#include "platform/clock.h"
#include "tests/support/qstring_printer.h"

#include <QStringList>

#include <algorithm>
#include <gtest/gtest.h>

namespace {

MissionEntry Entry(const QString& name, const QString& domain, const QDateTime& lastRun = {},
                   const QString& title = {})
{
    MissionEntry entry;
    entry.FileName = name;
    entry.Domain = domain;
    entry.FileTime = QDateTime(QDate(2005, 1, 31), QTime(14, 5));
    entry.LastRun = lastRun;
    entry.MissionName = title;
    const MissionKind* kind = MissionKinds::ByFileName(name);
    entry.TypeName = QString::fromLatin1(kind->TypeName);
    entry.FilterIndex = kind->FilterIndex;
    return entry;
}

// The file names in the order the list keeps its rows: by upper-cased compare
// string, reversed when descending.
QStringList Order(const QList<MissionEntry>& entries, int sortCode, int filter, bool descending)
{
    qint32 counter = 0;
    QList<QPair<QString, QString>> rows;
    for (const MissionEntry& entry : entries)
        rows.append({MissionListRules::CompareString(entry, sortCode, filter, counter).toUpper(), entry.FileName});
    std::sort(rows.begin(), rows.end());
    if (descending)
        std::reverse(rows.begin(), rows.end());
    QStringList names;
    for (const auto& row : rows)
        names << row.second;
    return names;
}

TEST(MissionListRulesTest, CompareStringsCarryTheDateKeyAndASequence)
{
    qint32 counter = 2;
    EXPECT_EQ(MissionListRules::CompareString(Entry(QStringLiteral("a.mis"), {}), 3, 1, counter),
              QStringLiteral("20050131 140500_a.mis 0000000003"));
    EXPECT_EQ(counter, 3);
}

TEST(MissionListRulesTest, SortsWithTiesAndEmptyRunDatesInBothDirections)
{
    Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2026, 6, 1), QTime(8, 0))));
    const QDateTime run(QDate(2026, 5, 1), QTime(7, 0));
    const QList<MissionEntry> entries = {
        Entry(QStringLiteral("b.mis"), QStringLiteral("same.example"), run.addDays(1), QStringLiteral("Title")),
        Entry(QStringLiteral("never.mis"), QStringLiteral("z.example")),
        Entry(QStringLiteral("a.mis"), QStringLiteral("same.example"), run, QStringLiteral("Title")),
    };
    const struct {
        int code;
        bool descending;
        const char* order;
    } cases[] = {
        {4, false, "a.mis,b.mis,never.mis"}, // never run: after every run when ascending
        {4, true, "never.mis,b.mis,a.mis"},  // and ahead of them when descending
        {8, false, "a.mis,b.mis,never.mis"}, // equal domains ordered by file name
        {5, false, "never.mis,b.mis,a.mis"}, // equal titles all listed, in the order added
        {0, true, "never.mis,b.mis,a.mis"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Order(entries, c.code, 1, c.descending).join(u','), QString::fromLatin1(c.order));
    }
    Clock::SetInstance(nullptr);
}

TEST(MissionListRulesTest, SelectedMissionTypeFollowsTheRowOrTheFilter)
{
    const struct {
        bool newRow;
        int filter;
        const char* name;
        int type;
    } cases[] = {
        {true, 0, "", -1},        {true, 4, "", 5},           {true, 5, "", 8},
        {true, 9, "", 0},         {false, 0, "site.GMIS", 2}, {false, 3, "a.mis", 1},
        {false, 0, "links.snm", 9}, {false, 0, "notes.txt", 1}, {false, 0, "x.smis", 5},
        {false, 0, "t.TGF", 8},   {false, 0, "c.cmis", 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MissionListRules::SelectedMissionType(c.newRow, c.filter, QString::fromLatin1(c.name)), c.type)
            << c.newRow << ' ' << c.filter << ' ' << c.name;
    }
}

TEST(MissionListRulesTest, EachFilterHasItsColumnsCellsAndSorts)
{
    MissionEntry entry = Entry(QStringLiteral("t.tgf"), {});
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    for (int filter = 0; filter <= 6; ++filter) {
        SCOPED_TRACE(filter);
        const auto columns = MissionListRules::Columns(filter);
        const auto sorts = MissionListRules::SortItems(filter);
        EXPECT_EQ(MissionListRules::Cells(entry, filter, locale).size(), columns.size());
        // The n-th sort item sorts by the n-th column.
        ASSERT_EQ(sorts.size(), columns.size());
        for (qsizetype i = 0; i < sorts.size(); ++i)
            EXPECT_EQ(MissionListRules::SortColumn(sorts[i].Code, filter), i + 1);
        EXPECT_TRUE(MissionListRules::IsNewMissionCell(MissionListRules::NewMissionText(filter)));
    }
    const QStringList cells = MissionListRules::Cells(entry, 5, locale);
    EXPECT_EQ(cells[0], QStringLiteral("t.tgf"));
    EXPECT_TRUE(cells[1].startsWith(QStringLiteral("1/31/05 2:05"))) << cells[1].toStdString(); // no seconds
    EXPECT_EQ(MissionListRules::Columns(0)[1].Caption, QStringLiteral("Type"));
    EXPECT_EQ(MissionListRules::SortColumn(4, 2), 0);
    EXPECT_FALSE(MissionListRules::IsNewMissionCell(QStringLiteral("<>")));
}

} // namespace
