/*
 * Checks the rules behind the mission list without a window: compare strings, columns, cells, sort
 * items, the type of a selection, and the menu and buttons after a press. The rules take their
 * state as arguments, so the tests feed them tables of cases. Entry builds a list row from a file
 * name, Order sorts rows by their compare strings, and Described turns a menu into one line of
 * text to compare. Tests that replace the shared Clock put it back at their end.
 */
#include "mission_manager/mission_list_rules.h"
#include "platform/clock.h"
#include "tests/support/qstring_printer.h"

#include <QStringList>

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The extension of the name decides type and filter index, and the kind is dereferenced unchecked,
// so pass a name with a known extension. FileTime is the same for all entries, which leaves name,
// domain, title and last run to tell them apart.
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
    // CompareString raises the counter at each call, so rows that are otherwise equal sort in the
    // order they were added.
    qint32 counter = 0;
    QList<QPair<QString, QString>> rows;
    for (const MissionEntry& entry : entries)
        rows.append({MissionListRules::CompareString(entry, sortCode, filter, counter).toUpper(), entry.FileName});
    // Pairs compare by their first part and fall back on the file name when the compare strings
    // are equal.
    std::sort(rows.begin(), rows.end());
    // Reversing the sorted rows turns ties around as well.
    if (descending)
        std::reverse(rows.begin(), rows.end());
    QStringList names;
    for (const auto& row : rows)
        names << row.second;
    return names;
}

TEST(MissionListRulesTest, CompareStringsCarryTheDateKeyAndASequence)
{
    // The counter is raised before it is used: 2 becomes 3 and appears as ten digits. Padding
    // makes text order agree with number order, as 0000000009 sorts ahead of 0000000010, and the
    // date key runs from year to second for the same reason.
    qint32 counter = 2;
    EXPECT_EQ(MissionListRules::CompareString(Entry(QStringLiteral("a.mis"), {}), 3, 1, counter),
              QStringLiteral("20050131 140500_a.mis 0000000003"));
    EXPECT_EQ(counter, 3);
}

TEST(MissionListRulesTest, SortsWithTiesAndEmptyRunDatesInBothDirections)
{
    // A fixed time, later than both runs below, keeps the result the same on whatever day the test
    // runs.
    Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2026, 6, 1), QTime(8, 0))));
    const QDateTime run(QDate(2026, 5, 1), QTime(7, 0));
    // Deliberately unsorted: b.mis ran a day after a.mis, and the two share a domain and a title.
    const QList<MissionEntry> entries = {
        Entry(QStringLiteral("b.mis"), QStringLiteral("same.example"), run.addDays(1), QStringLiteral("Title")),
        Entry(QStringLiteral("never.mis"), QStringLiteral("z.example")),
        Entry(QStringLiteral("a.mis"), QStringLiteral("same.example"), run, QStringLiteral("Title")),
    };
    // For code 5 the empty title of never.mis comes first; b.mis and a.mis tie on "Title" and are
    // parted by their sequence numbers, 1 and 3.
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
    // On the new-mission row the filter decides and the name is ignored: 4 gives 5, 0 gives -1 and
    // the unknown 9 gives 0. On a mission's row the extension decides in either case of letters
    // and the filter is ignored, so a.mis under filter 3 is still 1. An unknown extension such as
    // .txt also gives 1.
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
        // SortColumn counts from 1, which leaves 0 free for a code that the filter does not offer,
        // as code 4 under filter 2 further down.
        for (qsizetype i = 0; i < sorts.size(); ++i)
            EXPECT_EQ(MissionListRules::SortColumn(sorts[i].Code, filter), i + 1);
        EXPECT_TRUE(MissionListRules::IsNewMissionCell(MissionListRules::NewMissionText(filter)));
    }
    const QStringList cells = MissionListRules::Cells(entry, 5, locale);
    EXPECT_EQ(cells[0], QStringLiteral("t.tgf"));
    // Compares just the start of the text, leaving open how the locale writes what follows the
    // minutes.
    EXPECT_TRUE(cells[1].startsWith(QStringLiteral("1/31/05 2:05"))) << cells[1].toStdString(); // no seconds
    EXPECT_EQ(MissionListRules::Columns(0)[1].Caption, QStringLiteral("Type"));
    EXPECT_EQ(MissionListRules::SortColumn(4, 2), 0);
    EXPECT_FALSE(MissionListRules::IsNewMissionCell(QStringLiteral("<>")));
}

// The right-click menu and the buttons after a press, in one line: the menu's
// items, "|", the enabled buttons, "|", the default item; "pops" in front when
// the menu pops up; "" when nothing changes.
QString Described(const MissionListRules::MissionMenu& m)
{
    // Without a change the other members are not looked at, so a case that expects "" checks
    // Changes alone.
    if (!m.Changes)
        return {};
    QStringList items;
    const auto add = [&items](bool on, const char* name) {
        if (on)
            items << QString::fromLatin1(name);
    };
    add(m.Pops, "pops");
    add(m.New, "New");
    add(m.Open, "Open");
    add(m.Rename, "Rename");
    add(m.Delete, "Delete");
    add(m.Run, "Run");
    add(m.ViewReports, "Reports");
    add(m.Schedule, "Schedule");
    add(m.EditSchedule, "EditSchedule");
    add(m.SelectFolder, "Folder");
    // Both bars are added even when a group is empty, so a menu with no enabled button reads
    // "Folder | | New".
    items << QStringLiteral("|");
    add(m.NewButton, "new");
    add(m.OpenButton, "open");
    add(m.DeleteButton, "delete");
    add(m.RunButton, "run");
    add(m.ViewReportsButton, "reports");
    items << QStringLiteral("|") << (m.DefaultIsNew ? QStringLiteral("New") : QStringLiteral("Open"));
    return items.join(QLatin1Char(' '));
}

TEST(MissionListRulesTest, APressOffersTheMenuAndButtonsOfTheRowAndItsMission)
{
    using Selected = MissionListRules::SelectedMission;
    struct Case {
        const char* name;
        int button;
        qint32 row;
        qint32 pressedRow;
        bool newOffered;
        Selected selected;
        const char* menu;
    };
    // Going by the cases below, the flags are in this order: has a window, has a report, can be
    // scheduled, is scheduled.
    const Selected windowed{true, true, true, false};
    // Button 1 is left, 2 right and 3 middle; row 0 means no row and row 1 is the new-mission row.
    // On row 1 the selected mission has no say: the case without a window passes full flags and
    // still gets the folder item alone. In the last case the mission counts as scheduled but
    // cannot be scheduled, so neither schedule item appears.
    const Case cases[] = {
        {"middle button", 3, 2, 2, true, windowed, ""},
        {"nothing selected", 2, 0, 2, true, windowed, ""},
        {"header or below the rows", 2, 2, 0, true, windowed, ""},
        {"left on the new-mission row", 1, 1, 1, true, windowed, ""},
        {"right on the new-mission row", 2, 1, 1, true, {}, "pops New Folder | new | New"},
        {"new-mission row of a type without window", 2, 1, 1, false, windowed, "pops Folder | | New"},
        {"a mission with a window and reports", 2, 3, 3, false, windowed,
         "pops New Open Rename Delete Run Reports Schedule Folder | new open delete run reports | Open"},
        {"left press sets the same without popping", 1, 3, 3, false, windowed,
         "New Open Rename Delete Run Reports Schedule Folder | new open delete run reports | Open"},
        {"scheduled: Edit Schedule instead", 2, 3, 3, false, {true, false, true, true},
         "pops New Open Rename Delete Run EditSchedule Folder | new open delete run | Open"},
        {"no window: its report is not offered", 2, 3, 3, false, {false, true, false, true},
         "pops Rename Delete Folder | delete | Open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Described(MissionListRules::MenuAfterPress(c.button, c.row, c.pressedRow, c.newOffered, c.selected)),
                  QString::fromLatin1(c.menu));
    }
}

} // namespace
