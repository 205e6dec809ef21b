#pragma once

// The save prompts of the mission windows: each kind of mission window
// ("Rirodi", "Generator", "Reporter", "Submitter") asks whether to save its
// changes unless its key DontPromptToSaveMissionChanges is "1".
class SavePrompts {
public:
    // True when one of the four kinds has its save prompt switched off.
    static bool AnySuppressed();
    // Switches every save prompt back on (writes "0" in the four sections).
    static void Restore();
};
