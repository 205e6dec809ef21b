#pragma once

#include "shell/main_window_placement.h"

#include <QString>
#include <QtGlobal>

// What the global initialisation asks of the main window (MainMDIForm) while it
// loads: its placement in twips, its minimum size, its caption, the help file
// of its common-dialog control and its recent-files list. The main window
// implements it; tests hand in a plain record.
class IMainWindowHost {
public:
    virtual ~IMainWindowHost() = default;

    // The window's current (designed) placement, in twips.
    virtual MainWindowPlacement Placement() const = 0;
    // Moves and sizes the window and gives it the state (0 normal, 2 maximised).
    virtual void SetPlacement(const MainWindowPlacement& placement) = 0;
    // The smallest size of the window, in twips.
    virtual qint32 FormMinWidth() const = 0;
    virtual qint32 FormMinHeight() const = 0;
    virtual void SetCaption(const QString& caption) = 0;
    // The help file of the program and of the window's common-dialog control CmDialog.
    virtual void SetHelpFile(const QString& path) { (void)path; }
    // Has the recent-files list (MruList) load itself from the settings file.
    virtual void LoadRecentFiles(const QString& settingsFile) { (void)settingsFile; }
    // The screen the window is placed on.
    virtual PlacementScreen Screen() const { return PlacementScreen::Current(); }
};
