#pragma once

#include "app/window_factory.h"

#include <functional>
#include <memory>

class MissionForm;
class WindowlessMission;

// The mission windows the program registers with the window factory. A
// Reporter mission (type 1) that a person opens or creates gets the Reporter
// mission window (MissionForm) in the main window; the unattended runs keep
// the window-less host, which runs a scheduled mission by itself and lets it
// go when the run is over, without a display.
namespace MissionWindows {

// What a Reporter run gets from the program: the beep of an ignored Start and
// the shutdown that a person's Yes to "Close now?" asks for, after stopping a
// scheduled run.
struct RunServices {
    std::function<void()> beep;
    std::function<void()> terminateProgram;
};

// Registers the Reporter host under type 1 for the unattended runs, the
// Reporter mission window under type 1 for File > Open, and the window of a
// new Reporter mission ("CreateNewMission"); their runs get the services.
void Install(RunServices services);

// A new Reporter mission in a new mission window, shown in the main window;
// nullptr when no mission slot could be taken.
MissionForm* CreateNewReporterMission(const RunServices& services);

// A Reporter mission as the unattended runs drive it, on the window-less host.
class ReporterHostWindow : public IMissionWindowHandle {
public:
    explicit ReporterHostWindow(RunServices services);
    ~ReporterHostWindow() override;
    ReporterHostWindow(const ReporterHostWindow&) = delete;
    ReporterHostWindow& operator=(const ReporterHostWindow&) = delete;

    // Opens the mission and, in an unattended run, starts it. A mission that
    // cannot be opened has been logged and its entry emptied by the host.
    void OpenMission(const QString& path, bool lastOfItsType) override;
    // Lets the mission go: waits, with the event loop running, until a run
    // that is going on has ended and the host has released the mission and
    // its locks. Nothing once released.
    void Unload() override;

    WindowlessMission& Host() { return *m_host; }

private:
    RunServices m_services;
    bool m_opened = false;
    // Handed to the event loop when this handle goes before the host has let go.
    std::unique_ptr<WindowlessMission> m_host;
};

} // namespace MissionWindows
