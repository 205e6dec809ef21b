#pragma once

#include <QString>
#include <QStringList>

// What the Reporter mission window's commands look like in each run state,
// worked out without widgets: UpdateMenus applies the answer to the menus, the
// buttons, the close box and the mouse pointer.
namespace MissionFormMenus {

// The run state as the Start/Stop button shows it: idle (enabled, "&Start"),
// running (enabled, "&Stop") or busy (disabled: a phase is being prepared).
enum class RunState { Idle, Running, Busy };

RunState StateOf(bool startButtonEnabled, const QString& startButtonCaption);

struct MenuState {
    bool FileSave = true;
    bool FileSaveAs = true;
    bool FileClose = true;
    bool FileDelete = true;
    bool Edit = true;
    bool MissionStart = true;
    bool MissionPause = false;
    bool MissionStop = false;
    // mnuMissionViewResults and ResultsButton.
    bool ViewResults = false;
    // cmdCancel and the window's close box.
    bool CloseButton = true;
    // The main window's own commands are disabled for this window.
    bool DisableAll = false;
    // 0 default, 13 arrow with hourglass, 11 hourglass.
    int MousePointer = 0;
};

// The menu report of a mission: the results folder, "/", and the mission's
// menu report name.
QString MenuReportPath(const QString& resultsDirText, qint16 missionId);

// The commands' state for the run state and whether the menu report exists;
// stopCaption: the Start button reads "&Stop" (a busy window may, between
// two phases of a run). Every slot is treated alike, slot 0 included.
MenuState Compute(RunState state, bool menuReportExists, bool stopCaption = false);

// The user's known domains (UserDomainList of the per-user store, separated
// by ";"), in stored order, without empty entries.
QStringList KnownDomains();

} // namespace MissionFormMenus
