#pragma once

#include "hosts/host_menu_states.h"
#include "ui/hosts/component_host_window.h"

#include <QPointer>

#include "ui/hosts/tagalchemist_ctl.h"

// "Tag Alchemist Mission": the window in which one mission of the tag
// component's meta-tag editor runs. The control owns the mission; the window
// turns its events into menu states, caption, recent files and help, keeps the
// tool bar in step, applies the one-mission rule, and hands a file it showed
// for a duplicate finder back to the first finder when it closes.
class frmTagalchemist : public ComponentHostWindow {
    Q_OBJECT

public:
    // The window around a new control of the registered tag component;
    // nullptr when the component makes none.
    static frmTagalchemist* Create();

    explicit frmTagalchemist(TagalchemistCtl* control, QWidget* parent = nullptr);

    TagalchemistCtl* TG() const { return m_tg; }

    // Shows the window in the main window at its least size, as a new window opens.
    void MakeVisible();
    // Prepares the window for the duplicate finder (Save, Save As and Delete
    // hidden), shows the file on the tab, and shows the window; the control's
    // answer, false when a step failed.
    bool ShowFromDuplicateFinder(const QString& File, qint16 DisplayTab);
    bool FromDuplicateFinder() const { return m_bFromDuplicateFinder; }

    void mnuFileSave_Click() override;
    void mnuMissionStart_Click() override;
    void mnuMissionStop_Click() override;
    void mnuMissionViewResults_Click() override;
    qint32 NewMissionType() const override { return 8; }
    bool ShowsResults() const override { return true; }
    // The control's mission file; empty while unsaved or when it cannot be asked.
    QString FileName() const override;
    bool QueryUnload() override;
    void ShowHelp() override { ShowOwnHelp(14); }

protected:
    qint32 ControlMinWidth() const override;
    qint32 ControlMinHeight() const override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Apply(const HostMenuStates::TagMenu& menu);
    void TG_SetState(bool bRunning);
    void TG_SetModified(bool bModified);
    void TG_BeforeMissionStart(bool& Cancel);
    void mnuFileDelete_Click();

    QPointer<TagalchemistCtl> m_tg;
    HostMenuStates::TagMenu m_menu;
    bool m_bFromDuplicateFinder = false;
};
