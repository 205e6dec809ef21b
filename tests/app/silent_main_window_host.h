#pragma once

#include "shell/imain_window_host.h"

// The main window as the start-up sees it, where a test looks only at what
// the start-up does elsewhere: no placement, no least size, the caption dropped,
// every other call left to the host's own defaults.
class SilentMainWindowHost : public IMainWindowHost {
public:
    MainWindowPlacement Placement() const override { return {}; }
    void SetPlacement(const MainWindowPlacement&) override {}
    qint32 FormMinWidth() const override { return 0; }
    qint32 FormMinHeight() const override { return 0; }
    void SetCaption(const QString&) override {}
};
