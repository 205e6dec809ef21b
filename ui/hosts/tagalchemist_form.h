#pragma once

#include "hosts/host_menu_states.h"
#include "ui/hosts/mission_host_window.h"
#include "ui/hosts/tagalchemist_ctl.h"

// "Tag Alchemist Mission": the window in which one mission of the tag
// component's meta-tag editor runs. The control owns the mission; the window
// turns its events into menu states, caption, recent files and help, keeps the
// tool bar in step, applies the one-mission rule, and hands a file it showed
// for a duplicate finder back to the first finder when it closes.
class frmTagalchemist : public MissionHostWindow<TagalchemistCtl, HostMenuStates::TagMenu> {
    Q_OBJECT

public:
    // The window around a new control of the registered tag component;
    // nullptr when the component makes none.
    static frmTagalchemist* Create();

    explicit frmTagalchemist(TagalchemistCtl* control, QWidget* parent = nullptr);

    TagalchemistCtl* TG() const { return HostedControl(); }

    // Prepares the window for the duplicate finder (Save, Save As and Delete
    // hidden), shows the file on the tab, and shows the window; the control's
    // answer, false when a step failed.
    bool ShowFromDuplicateFinder(const QString& File, qint16 DisplayTab);
    bool FromDuplicateFinder() const { return m_bFromDuplicateFinder; }

    qint32 NewMissionType() const override { return 8; }
    bool QueryUnload() override;
    void ShowHelp() override { ShowOwnHelp(14); }

protected:
    void Apply(const HostMenuStates::TagMenu& menu) override;
    void mnuFileDelete_Click() override;

private:
    bool m_bFromDuplicateFinder = false;
};
