#pragma once

#include <QString>

// The enabled state of the menu items and tool-bar buttons of the tag and link
// component windows, step by step as the hosted control reports its state. The
// windows apply what these answer; the rules are kept here so that each can be
// checked without a window.
namespace HostMenuStates {

// The tag editor's window: File > New, Open, Save, Save As, Mission > Start,
// Stop and View Results. The tool bar follows the menu after each step.
struct TagMenu {
    bool newMission = true;
    bool openMission = true;
    bool save = true;
    bool saveAs = true;
    bool start = true;
    bool stop = false;
    bool viewResults = true;

    bool operator==(const TagMenu&) const = default;
};

// After loading: the idle state.
TagMenu TagLoaded();
// The control runs (true) or is idle (false): everything but Stop follows
// "not running", Stop follows "running".
TagMenu TagSetState(TagMenu menu, bool bRunning);
// Save Mission is enabled exactly when the mission is modified.
TagMenu TagSetModified(TagMenu menu, bool bModified);
// At unload: Start, Stop, View Results and Save Mission are disabled.
TagMenu TagUnload(TagMenu menu);

// The link checker's window: the tag window's items plus Pause, whose caption
// turns to "Unpause" while paused, and the tool bar's Pause (5) and Stop (6)
// buttons, which some steps set without the menu.
struct LinkMenu {
    bool newMission = true;
    bool openMission = true;
    bool save = true;
    bool saveAs = true;
    bool start = true;
    bool viewResults = true;
    bool pause = false;
    QString pauseCaption = QStringLiteral("&Pause");
    bool stop = false;
    // Tool-bar buttons 5 and 6 and the caption of 5.
    bool pauseButton = false;
    QString pauseButtonCaption = QStringLiteral("Pause");
    bool stopButton = false;
    // True when the step synchronises the whole tool bar with the menu (the
    // buttons then follow the items); false when it sets the buttons itself.
    bool syncToolbar = false;

    bool operator==(const LinkMenu&) const = default;
};

LinkMenu LinkLoaded();
LinkMenu LinkSetState(LinkMenu menu, bool bRunning);
LinkMenu LinkSetModified(LinkMenu menu, bool bModified);
// The run paused: Pause enabled as "Unpause", button 5 likewise.
LinkMenu LinkPaused(LinkMenu menu);
// The pause is over: with bEnding the run ends (Pause and Stop off, both
// buttons off); otherwise it goes on (Pause captioned again, Stop on, both buttons on).
LinkMenu LinkPauseEnded(LinkMenu menu, bool bEnding);
// The run is stopping: Pause and Stop off, both buttons off.
LinkMenu LinkStopping(LinkMenu menu);
// Only button 6 goes off; the menu stays.
LinkMenu LinkDisableStopButton(LinkMenu menu);
LinkMenu LinkUnload(LinkMenu menu);

} // namespace HostMenuStates
