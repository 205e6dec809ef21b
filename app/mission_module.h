#pragma once

class IMainWindowHost;
class QObject;

// The program's entry (MissionModule.Main): selects the language of the
// LANGID: switch, records where the program is installed, has the main window
// load (app/main_form_load.h: the start-up, with any unattended runs), then
// shows the start page and the about box as the settings ask. It runs before
// the event loop; the program then lives in the main window until the shutdown.
namespace MissionModule {

// window: the constructed main window; fromForm: the same window as the
// shutdown is handed it. The about box goes through MainMDIFormInstance().
void Main(IMainWindowHost& window, QObject* fromForm = nullptr);

} // namespace MissionModule
