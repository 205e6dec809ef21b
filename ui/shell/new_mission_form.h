#pragma once

#include "shell/new_mission_choices.h"
#include "ui/shell/child_window.h"

class IconView;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

// frmNewMission: the child window in which the user picks a kind of mission by
// clicking its icon, to start a new mission of that kind, to open a mission
// file of that kind (ShowAsOpenMissionForm) or to start one of the meta-tag
// tool's sub-tools (ShowAsTGMissionForm). Below the icons a panel describes
// the icon under the mouse. Its menus forward to the main window.
class NewMissionForm : public ChildWindow {
    Q_OBJECT

public:
    explicit NewMissionForm(QWidget* parent = nullptr);
    ~NewMissionForm() override;

    // Loads the window in its mode and shows it in the main window.
    void ShowAsNewMissionForm();
    void ShowAsOpenMissionForm();
    void ShowAsTGMissionForm();

    bool UsedAsOpenMissionForm() const { return m_mode == NewMissionChoices::Mode::OpenMission; }
    NewMissionChoices::Mode Mode() const { return m_mode; }

    // ---- ChildWindow ----
    QString FileName() const override { return {}; }
    void ShowHelp() override;
    QSize sizeHint() const override { return size(); }

    // The controls, for tests.
    IconView* IconView1() const { return m_iconView; }
    QLabel* lblButtonHelp() const { return m_lblButtonHelp; }
    QLabel* lblHeading() const { return m_lblHeading; }
    QCheckBox* chkCloseOnNew() const { return m_chkCloseOnNew; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Load();
    void Present();
    void SetModeHeading(const QString& heading);
    void IconView1_ButtonHover(const QVariant& key, qint32 id);
    void IconView1_ButtonClick(const QVariant& key, qint32 id);
    void cmdHelp_Click();

    NewMissionChoices::Mode m_mode = NewMissionChoices::Mode::NewMission;
    bool m_iconClicked = false;
    QGroupBox* m_fraButtons = nullptr;
    QLabel* m_lblHeading = nullptr;
    IconView* m_iconView = nullptr;
    QCheckBox* m_chkCloseOnNew = nullptr;
    QGroupBox* m_fraInfo = nullptr;
    QLabel* m_lblButtonHelp = nullptr;
    QPushButton* m_cmdClose = nullptr;
    QPushButton* m_cmdHelp = nullptr;
};
