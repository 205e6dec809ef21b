#pragma once

#include <QString>
#include <QVariantList>

// The main window's shared windows as the program wires them: the New Mission
// chooser in its three modes and the start page join the window factory
// ("frmNewMission", "frmNewMission.Open", "frmNewMission.TagTool",
// "ShowStartPage"), pages asked for by OpenURL go to the main window's built-in
// browser windows, and help pages open in a built-in browser window.
namespace ShellWindows {

// Registers the windows and services above; start-up calls it once the main
// window is loaded. Calling it again changes nothing.
void Install();

// Opens a window by name for the main window's services: "ShowAboutForm"
// with its flags (DoShow, Showbutton, AsTitleBox) shows or closes the about
// box over the main window; any other name goes to the window factory. False
// when nothing of the name is known.
bool OpenNamed(const QString& name, const QVariantList& args);

// Ends Qt WebEngine with its helper processes; the exit hook calls it before
// the process ends.
void ReleaseBrowser();

} // namespace ShellWindows
