#pragma once

#include <QString>

class CWordTrackerMgr;

// What the keyword-research client asks of the windows: the two faces of the
// settings dialog (frmWordTrackerSettings) and a browser for the service's pages.
// The window layer registers one at start-up; without one (tests, unattended
// start-up) a stand-in cancels every dialog and opens nothing.
class IWordTrackerWindows {
public:
    virtual ~IWordTrackerWindows() = default;

    // The credentials face, modal over the main window. Cancelled is set when the
    // user cancels; otherwise the manager holds the entered values.
    virtual void ShowCredentialSettings(CWordTrackerMgr& manager, bool& Cancelled) = 0;
    // The project face (database and project), the same way.
    virtual void ShowProjectSelection(CWordTrackerMgr& manager, bool& Cancelled) = 0;
    // Opens a page of the service in the browser (help topic 411 for the built-in
    // one); false when nothing was opened.
    virtual bool OpenURL(const QString& url) = 0;
};

// The registered windows, or the stand-in.
IWordTrackerWindows& WordTrackerWindowsInstance();
// Registers the windows; nullptr goes back to the stand-in.
void SetWordTrackerWindowsInstance(IWordTrackerWindows* windows);
