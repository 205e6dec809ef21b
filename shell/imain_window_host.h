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

    // What the rest of the window's load (app/main_form_load.h) asks of it. The
    // defaults stand for a window that shows nothing.

    // The side bar (ListMenuBar): a group with its two captions, an item of a
    // group with its image number (the position of the item's image key).
    virtual void AddSideBarGroup(const QString& key, const QString& caption, const QString& secondCaption)
    {
        (void)key;
        (void)caption;
        (void)secondCaption;
    }
    virtual void AddSideBarItem(const QString& groupKey, const QString& key, const QString& caption, int image)
    {
        (void)groupKey;
        (void)key;
        (void)caption;
        (void)image;
    }
    virtual void SetSideBarVisible(bool visible) { (void)visible; }
    // A user tool under "My Tools" and in the Tools menu (nothing is stored).
    virtual void AddUserTool(const QString& path) { (void)path; }
    // The picture tool bar.
    virtual void InitToolbar(bool bVisible) { (void)bVisible; }
    // The Help menu's product web-site submenu.
    virtual void SetProductWebSiteMenuVisible(bool visible) { (void)visible; }
    // Disables (or enables again) the menus, the tool bar's buttons and the side bar.
    virtual void DisableAllFunctions(bool bDisabled) { (void)bDisabled; }
    // Shows the window, modeless; minimised when asked.
    virtual void ShowWindow(bool minimized) { (void)minimized; }
    // Opens a file in the window of its kind.
    virtual void OpenFile(const QString& sFileName, bool bRunMission, bool bViewResults)
    {
        (void)sFileName;
        (void)bRunMission;
        (void)bViewResults;
    }
    // Checks for updates; False when the check failed (no update service: False).
    virtual bool GetUpdates(bool bConnect, bool bVerbose, bool bGetBulletin)
    {
        (void)bConnect;
        (void)bVerbose;
        (void)bGetBulletin;
        return false;
    }
    // The start page (the settings ask for it after the load).
    virtual void ShowStartPage() {}
    // The start page of the start-up: once the window has painted itself for
    // the first time, so that the built-in browser does not hold up the first
    // picture of the window. A window that paints nothing shows it at once.
    virtual void ShowStartPageAfterFirstPaint() { ShowStartPage(); }
    // Runs the event loop until the shown window has painted itself for the
    // first time (not longer than a second), so that what the start-up does
    // next comes after the first picture of the window. A window that paints
    // nothing (hidden or minimised), or painted already, does not wait.
    virtual void AwaitFirstPaint() {}
};
