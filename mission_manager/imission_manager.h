#pragma once

#include <QString>

// What the main window calls of the Mission Manager: its side bar, its New menu
// and the New Mission chooser show the manager filtered to a kind of mission;
// File > Open and New read the kind and folder it shows. The window registers
// itself when it is created; without one the stand-in answers "all missions"
// and no folder.
class IMissionManager {
public:
    virtual ~IMissionManager() = default;
    // Shows the window with the type filter at FilterType (0 all missions,
    // 1 Reporter, 2 Page Builder, 3 Rode Zarazi, 4 Submitter, 5 tag tool,
    // 6 link tool); the window is created on first use.
    virtual void ShowMissionList(int FilterType) = 0;
    // The mission type code of the type filter (-1 all, 1, 2, 3, 5, 8, 9).
    virtual int CurrentType() const = 0;
    // The current mission folder (the first entry of the folder box).
    virtual QString CurrentMissionDirectoy() const = 0;
};

// The registered Mission Manager, or nullptr while none is loaded.
IMissionManager* MissionManagerInstance();
// Registers the window; nullptr when it goes.
void SetMissionManagerInstance(IMissionManager* manager);
