#pragma once

#include "hosts/host_menu_states.h"
#include "ui/hosts/component_host_window.h"

#include <QPointer>

#include "ui/hosts/anchorsentry_ctl.h"

// "Anchor Sentry Mission": the window in which one mission of the link
// component runs. The control owns the mission; the window keeps the menus and
// the tool bar's Pause and Stop buttons in step with the control's events,
// applies the one-mission rule, shows the control's status and results, and,
// during an unattended run, hands the end of the run back to the start-up's
// run list and closes.
class frmAnchorsentry : public ComponentHostWindow {
    Q_OBJECT

public:
    // The window around a new control of the registered link component;
    // nullptr when the component makes none.
    static frmAnchorsentry* Create();

    explicit frmAnchorsentry(AnchorsentryCtl* control, QWidget* parent = nullptr);

    AnchorsentryCtl* SNC() const { return m_snc; }

    // Shows the window in the main window at its least size.
    void MakeVisible();

    void mnuFileSave_Click() override;
    void mnuMissionStart_Click() override;
    void mnuMissionPause_Click() override;
    void mnuMissionStop_Click() override;
    void mnuMissionViewResults_Click() override;
    qint32 NewMissionType() const override { return 9; }
    bool ShowsResults() const override { return true; }
    QString FileName() const override;
    bool QueryUnload() override;
    void ShowHelp() override { ShowOwnHelp(1); }

protected:
    qint32 ControlMinWidth() const override;
    qint32 ControlMinHeight() const override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Apply(const HostMenuStates::LinkMenu& menu);
    void Step(HostMenuStates::LinkMenu (*step)(HostMenuStates::LinkMenu));
    void SNC_BeforeMissionStart(bool& Cancel);
    void SNC_MissionFinished();
    void mnuFileDelete_Click();

    QPointer<AnchorsentryCtl> m_snc;
    HostMenuStates::LinkMenu m_menu;
};
