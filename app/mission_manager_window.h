#pragma once

class frmMissionManager;

// The Mission Manager of the program: one window, made on first use by the
// window factory's "frmMissionManager" command (its argument the type filter),
// handing mission files and new missions to the main window's commands.
namespace MissionManagerWindow {

void Install();
// The window when it has been made (nullptr before).
frmMissionManager* Instance();

} // namespace MissionManagerWindow
