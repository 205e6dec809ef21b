#pragma once

#include "submitter/isubmitter_fields_view.h"
#include "submitter/isubmitter_form.h"
#include "submitter/submitter_mission.h"
#include "ui/shell/child_window.h"

#include <QHash>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

// The Submitter mission window (frmSubmitter): the mission's tabs, its menus
// and the Start button. The mission's values live in SubmitterMission; the
// window shows them, gathers the edits back and reads and writes the file.
class SubmitterForm : public ChildWindow, public ISubmitterForm, public ISubmitterFieldsView {
    Q_OBJECT

public:
    explicit SubmitterForm(QWidget* parent = nullptr);
    ~SubmitterForm() override;

    // Opens the mission file into the window; false when it cannot be read.
    bool LoadSubmitterMission(const QString& path);
    // Writes the window's values to path and takes it as the mission's file.
    bool SaveSubmitterMission(const QString& path, QString* why = nullptr);
    // Shows the window inside the main window (or on its own without one).
    void MakeVisible();

    // ---- ChildWindow ----
    void mnuFileSave_Click() override;
    void mnuMissionStart_Click() override { cmdStart_Click(); }
    qint32 NewMissionType() const override { return 5; }
    QString FileName() const override { return m_fileName; }
    bool QueryUnload() override;

    // ---- ISubmitterForm ----
    QString DomainText() const override;
    void SetModified(bool modified) override { m_modified = modified; }
    bool WriteMission(bool quiet) override;
    bool ValidateFields() override;
    void ReleaseResultsDirLock() override {}

    // ---- ISubmitterFieldsView ----
    QString Text(Field field) const override;
    void SetText(Field field, const QString& text) override;
    bool Ticked(Box box) const override;
    bool CheckDomain() override;
    bool ValidateEmailSettings() override { return true; }
    bool NeedsWebSiteTitle() const override { return false; }
    bool NeedsExtendedData() const override { return false; }
    QString ExtendedEngineList() const override { return {}; }
    void SelectTab(qint32 tab, qint32 subTab) override;
    void Focus(Field field) override;
    qint32 KeywordsTab() const override { return 2; }
    qint32 OptionsTab() const override { return 3; }
    QString MissionFileName() const override { return m_fileName; }
    bool TakeResultsDirLock() override { return true; }

    void cmdStart_Click();
    bool Modified() const { return m_modified; }
    const SubmitterMission& Mission() const { return m_mission; }
    // A control by its name (tests and the menus' look-ups).
    QWidget* Control(const QString& name) const;
    QTabWidget* Tabs() const { return m_tabs; }

private:
    QLineEdit* AddLine(QWidget* pane, const QString& name, const QString& caption, Field field);
    void ReadControls();
    void WriteControls();
    void UpdateCaption();

    SubmitterMission m_mission;
    QString m_fileName;
    bool m_modified = false;
    QTabWidget* m_tabs = nullptr;
    QHash<Field, QLineEdit*> m_lines;
    QPlainTextEdit* m_keywords = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QCheckBox* m_slowSubmit = nullptr;
    QCheckBox* m_archive = nullptr;
    QCheckBox* m_skipRanking = nullptr;
};
