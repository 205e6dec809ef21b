#pragma once

#include "app/open_file.h"

#include <QtGlobal>

#include <functional>
#include <memory>

class ChildWindow;
class MainMDIForm;
class UserTools;

// The main window's commands on mission files, new missions and user tools,
// joined to the window factory under the names the main window asks for:
// "OpenFile" (path, run, results), "FileOpen", "RecentFile" (index),
// "FileNew" (chooser flag), "NewMission" (code), "AddUserTool" (path),
// "RemoveUserTool" (path or side-bar key), "RunUserTool" (path) and
// "RunUserToolByIndex" (index).
namespace MissionFileCommands {

// A window of a mission kind that opens its file as a person's File > Open
// would: a ChildWindow whose open member answers whether it holds the file.
struct MissionFileWindow {
    ChildWindow* window = nullptr;
    std::function<bool(const QString& path)> openMission;
};
using MissionFileWindowMaker = std::function<MissionFileWindow()>;

// The window of a mission-type code for OpenFile (each subsystem registers its
// own); an empty maker forgets the code.
void RegisterMissionFileWindow(qint32 missionType, MissionFileWindowMaker maker);
// True when a window is registered for the mission-type code.
bool HasMissionFileWindow(qint32 missionType);

// Registers the commands for the window (and installs the Open and Save As
// dialogs on QFileDialog unless a test installed others). Calling it again
// starts afresh.
void Install(MainMDIForm& window);

// The user tools of the installed window (nullptr before Install).
UserTools* Tools();

} // namespace MissionFileCommands
