#pragma once

// The main window's shared windows as the program wires them: the New Mission
// chooser in its three modes and the start page join the window factory
// ("frmNewMission", "frmNewMission.Open", "frmNewMission.TagTool",
// "ShowStartPage"), pages asked for by OpenURL go to the main window's built-in
// browser windows, and help pages open in a built-in browser window.
namespace ShellWindows {

// Registers the windows and services above; start-up calls it once the main
// window is loaded. Calling it again changes nothing.
void Install();

// Ends Qt WebEngine with its helper processes; the exit hook calls it before
// the process ends.
void ReleaseBrowser();

} // namespace ShellWindows
