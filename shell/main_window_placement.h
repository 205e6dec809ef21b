#pragma once

#include "shell/imain_mdi_form.h"

#include <QString>
#include <optional>

// The screen as the main window's placement sees it, in twips.
struct PlacementScreen {
    int ScreenWidth = 0;  // the whole screen
    int ScreenHeight = 0;
    int WorkLeft = 0;     // the screen less the task bars
    int WorkTop = 0;
    int WorkWidth = 0;
    int WorkHeight = 0;
    int TwipsPerPixelX = 15;
    int TwipsPerPixelY = 15;

    // The primary screen through ScreenHelper.
    static PlacementScreen Current();
};

// The placement stored in section "Main Window" of the settings file, as read:
// a key that is missing, or that holds no number, is absent.
struct StoredMainWindowPlacement {
    std::optional<int> Left;
    std::optional<int> Top;
    std::optional<int> Width;
    std::optional<int> Height;
    // "WindowState" with its default "2"; absent when it is not a number.
    std::optional<int> WindowState;

    // Reads the five keys of the settings file.
    static StoredMainWindowPlacement Read();
    // The whole number of a stored text ("." or "," as decimal point, rounded);
    // absent when the text is empty or not a number.
    static std::optional<int> Number(const QString& text);
};

namespace GlobalModule {

// Where the main window goes at start-up: the designed placement (current)
// overlaid with the stored values, grown to the window's minimum size, shrunk
// into the work area and brought back onto it. The state becomes the stored
// one when that is 0 (normal) or 2 (maximised); any other value keeps the
// designed state.
MainWindowPlacement PlaceMainWindow(const MainWindowPlacement& current,
                                    const StoredMainWindowPlacement& stored, int formMinWidth,
                                    int formMinHeight, const PlacementScreen& screen);

} // namespace GlobalModule
