#pragma once

#include "mission_manager/mission_entry.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

// How the mission list shows the entries: the columns and cells of each type
// filter (0 all missions, 1 Reporter, 2 Page Builder, 3 Rode Zarazi,
// 4 Submitter, 5 tag tool, 6 link tool), the sorts it offers, the compare
// strings by which it orders its rows, and the type of a row.
namespace MissionListRules {

struct Column {
    QString Caption;
    int WidthKey; // the entry key the column shows; its width setting's name
};

struct SortItem {
    int Code;
    QString Caption;
};

// The filter box's items, index 0 to 6.
QStringList FilterCaptions();
QList<Column> Columns(int filterIndex);
// The first row of the filter ("<New Mission>", ...); empty outside 0 to 6.
QString NewMissionText(int filterIndex);
// True for a first cell of the new-mission row ("<...>", longer than two).
bool IsNewMissionCell(const QString& firstCell);
// The texts of an entry's row under the filter; dates in the locale's short form.
QStringList Cells(const MissionEntry& entry, int filterIndex, const QLocale& locale = QLocale());
// Whether the entry is shown under the filter.
bool Passes(const MissionEntry& entry, int filterIndex);
QList<SortItem> SortItems(int filterIndex);
// The column carrying the sort mark; 0 when the pair has none.
int SortColumn(int sortCode, int filterIndex);
// The compare string of an entry's row under the sort; counter is the tab's
// sequence counter, raised by one so that no two strings are equal. Dates sort
// as "yyyyMMdd HHmmss"; a missing one as midnight of today ten years on.
QString CompareString(const MissionEntry& entry, int sortCode, int filterIndex, qint32& counter);
// The sequence suffix alone: a blank and the counter in ten digits.
QString SequenceSuffix(qint32 counter);

// The mission type code of a row: the filter's type on the new-mission row
// (-1 for all missions), else by the file name's extension (1 for others).
int SelectedMissionType(bool newMissionRow, int filterIndex, const QString& fileName);
// The mission type code of a filter index (-1 all, 1, 2, 3, 5, 8, 9; 0 others).
int TypeOfFilter(int filterIndex);
// The filter index that ShowMissionList's argument names (0 to 6, else 0).
int FilterOfShowArgument(int filterType);

// What the mission list offers after a mouse press: the items of its
// right-click menu, the buttons enabled, and the menu's default item.
struct MissionMenu {
    bool Changes = false;  // false: the press changes nothing
    bool Pops = false;     // the menu pops up (right button)
    bool New = false, Open = false, Rename = false, Delete = false, Run = false, ViewReports = false,
         Schedule = false, EditSchedule = false, SelectFolder = false;
    bool NewButton = false, OpenButton = false, DeleteButton = false, RunButton = false,
         ViewReportsButton = false;
    bool DefaultIsNew = false;  // else Open
};
// What is known of the selected mission for its menu. The program has a window
// for its type; it has a report; its type can be scheduled; it is scheduled.
struct SelectedMission {
    bool Windowed = false;
    bool HasReport = false;
    bool Schedulable = false;
    bool Scheduled = false;
};
// The menu after a press of the button (1 left, 2 right) with the row
// selected (1 the new-mission row; 0 none) and pressedRow the row under the
// mouse (0 the header or below the last row). On the new-mission row newOffered
// tells whether New is offered; elsewhere selected tells the mission's facts
// (only read there).
MissionMenu MenuAfterPress(int button, qint32 row, qint32 pressedRow, bool newOffered,
                           const SelectedMission& selected);

// The width a column gets when none is stored, in twips.
inline constexpr int DefaultColumnWidth = 1800;
// The name of a width setting in the user configuration store.
QString WidthSettingName(int widthKey);
// The width kept for the user under the key (DefaultColumnWidth when none),
// and keeping a new one; one width serves every column of the key in both
// lists.
float StoredColumnWidth(int widthKey);
void StoreColumnWidth(int widthKey, float twips);

} // namespace MissionListRules
