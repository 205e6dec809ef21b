#pragma once

#include "hosts/host_menu_states.h"
#include "ui/hosts/anchorsentry_ctl.h"
#include "ui/hosts/mission_host_window.h"

// "Anchor Sentry Mission": the window in which one mission of the link
// component runs. The control owns the mission; the window keeps the menus and
// the tool bar's Pause and Stop buttons in step with the control's events,
// applies the one-mission rule, shows the control's status and results, and,
// during an unattended run, hands the end of the run back to the start-up's
// run list and closes.
class frmAnchorsentry : public MissionHostWindow<AnchorsentryCtl, HostMenuStates::LinkMenu> {
    Q_OBJECT

public:
    // The window around a new control of the registered link component;
    // nullptr when the component makes none.
    static frmAnchorsentry* Create();

    explicit frmAnchorsentry(AnchorsentryCtl* control, QWidget* parent = nullptr);

    AnchorsentryCtl* SNC() const { return HostedControl(); }

    void mnuMissionStart_Click() override;
    void mnuMissionPause_Click() override;
    qint32 NewMissionType() const override { return 9; }
    bool QueryUnload() override;
    void ShowHelp() override { ShowOwnHelp(1); }

protected:
    void Apply(const HostMenuStates::LinkMenu& menu) override;

private:
    void SNC_MissionFinished();
};
