/*
 * Answers menu and button states step by step. The step functions take a state by value, change
 * the flags their step governs and return the result, so the caller must keep what comes back and
 * pass it to the next step. Nothing is remembered here. The link steps also set syncToolbar, which
 * tells whether the buttons were copied from the items or set apart from them.
 */
#include "hosts/host_menu_states.h"

namespace HostMenuStates {

TagMenu TagLoaded()
{
    return TagSetState(TagMenu(), false);
}

TagMenu TagSetState(TagMenu menu, bool bRunning)
{
    menu.newMission = menu.openMission = menu.save = menu.saveAs = menu.start = menu.viewResults = !bRunning;
    menu.stop = bRunning;
    return menu;
}

// TagSetState writes save as well, so the later call decides: TagSetState(menu, false) turns save
// on, and TagSetModified(menu, false) after it turns save off again.
TagMenu TagSetModified(TagMenu menu, bool bModified)
{
    menu.save = bModified;
    return menu;
}

TagMenu TagUnload(TagMenu menu)
{
    menu.start = menu.stop = menu.viewResults = menu.save = false;
    return menu;
}

namespace {

// The buttons follow the items they stand for.
LinkMenu Synchronised(LinkMenu menu)
{
    menu.syncToolbar = true;
    menu.pauseButton = menu.pause;
    menu.stopButton = menu.stop;
    return menu;
}

} // namespace

LinkMenu LinkLoaded()
{
    return LinkSetState(LinkMenu(), false);
}

LinkMenu LinkSetState(LinkMenu menu, bool bRunning)
{
    menu.newMission = menu.openMission = menu.save = menu.saveAs = menu.start = menu.viewResults = !bRunning;
    menu.pause = menu.stop = bRunning;
    return Synchronised(menu);
}

LinkMenu LinkSetModified(LinkMenu menu, bool bModified)
{
    menu.save = bModified;
    return Synchronised(menu);
}

LinkMenu LinkPaused(LinkMenu menu)
{
    menu.syncToolbar = false;
    menu.pause = true;
    menu.pauseCaption = QStringLiteral("Unpause");
    menu.pauseButton = true;
    menu.pauseButtonCaption = QStringLiteral("Unpause");
    return menu;
}

// When the run goes on, pause and pauseButton stay as passed in; LinkPaused has left both true.
LinkMenu LinkPauseEnded(LinkMenu menu, bool bEnding)
{
    menu.syncToolbar = false;
    if (bEnding) {
        menu.pause = menu.stop = false;
        menu.pauseButton = menu.stopButton = false;
    } else {
        menu.pauseCaption = QStringLiteral("Pause");
        menu.stop = true;
        menu.stopButton = true;
        menu.pauseButtonCaption = QStringLiteral("Pause");
    }
    return menu;
}

LinkMenu LinkStopping(LinkMenu menu)
{
    menu.syncToolbar = false;
    menu.pause = menu.stop = false;
    menu.pauseButton = menu.stopButton = false;
    return menu;
}

LinkMenu LinkDisableStopButton(LinkMenu menu)
{
    menu.syncToolbar = false;
    menu.stopButton = false;
    return menu;
}

LinkMenu LinkUnload(LinkMenu menu)
{
    menu.start = menu.stop = menu.viewResults = menu.save = false;
    return Synchronised(menu);
}

} // namespace HostMenuStates
