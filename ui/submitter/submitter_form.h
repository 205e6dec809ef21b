#pragma once

#include "submitter/isubmitter_fields_view.h"
#include "submitter/isubmitter_form.h"
#include "submitter/submitter_mission.h"
#include "ui/controls/multilist.h"
#include "ui/shell/child_window.h"
#include "ui/shell/close_after_send_now.h"

#include "reporter/mission_locks.h"

#include <QHash>
#include <memory>
#include <optional>

class DownloadView;
class LoginDialog;
class ISubmitReports;
class Keywords;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class ReportSettings;
class SubmitterGuidedPane;
class SubmitterListPane;
class SubmitterReportsPane;
class SubmitterRun;

// The Submitter mission window (frmSubmitter): the mission's tabs, its menus
// and the Back, Next and Start buttons. The mission's values live in
// SubmitterMission; the window shows them, gathers the edits back and reads
// and writes the file. Its submission list is what the run works through; the
// run is owned by the window and drives the Results tab's download view.
class SubmitterForm : public ChildWindow, public ISubmitterForm, public ISubmitterFieldsView, public MultiListHost {
    Q_OBJECT
    // The panes of the submission list, the guided page and the reports.
    friend class SubmitterListPane;
    friend class SubmitterGuidedPane;
    friend class SubmitterReportsPane;

public:
    explicit SubmitterForm(QWidget* parent = nullptr);
    ~SubmitterForm() override;

    // Opens the mission file into the window, taking its open-mission lock;
    // false when the lock is held elsewhere or the file cannot be read. In an
    // unattended run it goes on to prepare and start the mission; a mission
    // that does not start leaves one row in the scheduler's log, its entry
    // emptied, and the window unloads itself.
    bool OpenMission(const QString& path);
    // The same as OpenMission (the name the program's file commands use).
    bool LoadSubmitterMission(const QString& path) { return OpenMission(path); }
    // Writes the window's values to path and takes it as the mission's file;
    // unless quiet, the status line says so meanwhile. A file another program
    // holds is told at once (why then stays empty).
    bool SaveSubmitterMission(const QString& path, QString* why = nullptr, bool quiet = false);
    // Shows the window inside the main window (or on its own without one).
    void MakeVisible();
    // An unattended window stays loaded after its run when it is the last of its kind.
    void SetKeepOpen(bool keepOpen) { m_keepOpen = keepOpen; }

    // ---- ChildWindow ----
    void mnuFileSave_Click() override;
    void mnuMissionStart_Click() override;
    void mnuMissionPause_Click() override;
    void mnuMissionStop_Click() override;
    // The results page of the Results folder ("SubmitResults.htm", else the
    // "Submit Results.htm" of earlier versions); empty when there is none.
    QString ResultsPage() const;
    void mnuMissionViewResults_Click() override;
    qint32 NewMissionType() const override { return 5; }
    bool ShowsResults() const override { return true; }
    QString FileName() const override { return m_fileName; }
    bool QueryUnload() override;
    bool ClosesAfterItsWork() const override;
    void CloseCalledOff() override;
    // The help topic of the tab in front.
    void ShowHelp() override;
    void mnuFileSaveAs_Click();
    void mnuFileDeleteMission_Click();
    // The submission list's pop-up command: the account of the current row's engine.
    void mnuSubmitLogin_Click();

    // ---- ISubmitterForm ----
    qint32 RowCount() const override;
    bool RowSelected(qint32 row) const override;
    void SetRowSelected(qint32 row, bool selected) override;
    QString RowPage(qint32 row) const override;
    QString RowEngine(qint32 row) const override;
    qint32 RowItemData(qint32 row) const override;
    void SetRowItemData(qint32 row, qint32 itemData) override;
    void RefreshListDates() override;
    QString DomainText() const override;
    void SetModified(bool modified) override { m_modified = modified; }
    bool WriteMission(bool quiet) override;
    bool ValidateFields() override;
    void ReleaseResultsDirLock() override { m_locks.UnlockResultsDirectory(); }
    void ShowResults() override { mnuMissionViewResults_Click(); }
    void ShowOptionsField(qint32 subTab, const QString& controlName) override;
    void ClearVerifyPageExists() override;
    void BringToFront() override;
    void ShowStartField(StartField field) override { m_pendingStartField = field; }

    // ---- ISubmitterFieldsView ----
    QString Text(Field field) const override;
    void SetText(Field field, const QString& text) override;
    bool Ticked(Box box) const override;
    bool CheckDomain() override;
    bool ValidateEmailSettings() override;
    bool NeedsWebSiteTitle() const override;
    bool NeedsExtendedData() const override;
    QString ExtendedEngineList() const override;
    void SelectTab(qint32 tab, qint32 subTab) override;
    void Focus(Field field) override;
    qint32 KeywordsTab() const override { return m_nKeywordsTab; }
    qint32 OptionsTab() const override { return m_nOptionsTab; }
    QString MissionFileName() const override { return m_fileName; }
    bool TakeResultsDirLock() override;

    // ---- MultiListHost (the submission list) ----
    void GetCompareString(const QStringList& cells, QString& compareString) override;

    // The engines the submission list names, each once (letter case ignored), in
    // the order of their first rows.
    QStringList GetListEngines() const;
    // The whole URL of a submission-list row (from 1).
    QString GetSubmissionListURL(qint32 row, bool bAddScheme) const;
    // The run state shown by the menus and buttons: 0 idle, 1 running, 2 paused.
    void SetState(qint32 nState, bool bEnablePause);
    // The results folder as the lock, the check and the run use it: the box's
    // text trimmed, without a trailing separator.
    QString ResultsFolder() const;
    // Another main tab became current (tabs from 1): the domain box is
    // normalised into the mission's domain, an unchosen results folder follows
    // it, and the URLs tab gets a current row.
    void oTab_TabChanged(qint32 nTab);
    // Back and Next: the tab before or after the current one.
    void cmdBack_Click();
    void cmdNext_Click();

    void cmdStart_Click();
    // Leaving the simultaneous-submissions box above 8 warns (not in an unattended run).
    void txtSimulSubmissions_LostFocus();
    bool Modified() const { return m_modified; }
    const SubmitterMission& Mission() const { return m_mission; }
    // A control by its name (tests and the menus' look-ups).
    QWidget* Control(const QString& name) const;
    QTabWidget* Tabs() const { return m_tabs; }
    QTabWidget* OptionsSubTabs() const { return m_optionsSubTab; }
    QTabWidget* URLsSubTabs() const { return m_urlsSubTab; }
    // The guided page's strip: "1. Introduction", "2. Choose Site", "3. Submission Assistant".
    QTabWidget* GuidedSubTabs() const;
    MultiList* AutomatedSubmissions() const { return mlstAutomatedSubmissions; }
    SubmitterRun& Run() { return *m_run; }
    MissionLocks& Locks() { return m_locks; }
    qint32 ResultsTab() const { return m_nResultsTab; }
    qint32 CustomizeTab() const { return m_nCustomizeTab; }

protected:
    // A window that closes lets go of its locks at once, before it is deleted.
    void closeEvent(QCloseEvent* event) override;
    // The submission list's columns follow its width.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* AddLine(QWidget* pane, const QString& name, const QString& caption, Field field);
    QLineEdit* AddPlainLine(QWidget* pane, const QString& name, const QString& caption);
    // A box that also offers a list: the line named lineName is the editable
    // part of the combo named comboName, which lists the items.
    // The domain box: the combo that holds the domain line and the user's domains.
    QWidget* DomainBox() const;
    QLineEdit* AddListLine(QWidget* pane, const QString& comboName, const QString& lineName, const QString& caption,
                           const QStringList& items);
    // A box for a number of the digits given, with its unit after it; with a
    // field, the run's check reads it by that field.
    QLineEdit* AddNumberLine(QWidget* pane, const QString& name, const QString& caption, std::optional<Field> field,
                             int digits, const QString& unit);
    // "Select..." beside the results folder: the folder dialog.
    void cmdSelectOutputPath_Click();
    QCheckBox* AddBox(QWidget* pane, const QString& name, const QString& caption);
    void BuildMenus();
    void ShowSubmitListMenu(const QPoint& at);
    QWidget* BuildUrlsTab();
    QWidget* BuildOptionsTab();
    void ReadControls();
    void WriteControls();
    void LoadRows();
    void UpdateCaption();
    void ShowTab(int index);
    void UpdateWizardButtons();
    // Until the person chooses the results folder, the box shows the mission's
    // or, without one, a folder named after the domain.
    void ProposeOutputPath();
    // The Keywords tab's one chance at the remembered keywords, title and description of the domain.
    void FillKeywordDefaults();
    // The boxes that count only while their check box is ticked follow it.
    void UpdateDependentBoxes();
    // The last run's date in the long form, or "<Mission has not yet run>".
    void ShowLastRunDate();
    // Leaving the domain box: one domain only.
    void txtDomain_LostFocus();
    // The Keywords tab's title, description and keywords read from the site's page.
    void cmdFillFromWebPage_Click();
    // The help topic of the current tab.
    qint32 CurrentHelpTopic() const;
    void cmdHelp_Click();
    // Copies what the run reads of the window into it.
    void HandRunTheMission();
    void RunEnded();
    // The unattended steps after a successful open; false: the mission did not start.
    bool StartUnattended();
    void FailUnattended(const QString& message, const QString& status);
    bool SaveAs();
    bool WriteMissionFile(const QString& path, QString* why);

    SubmitterMission m_mission;
    // Each row's place in the mission file (page and engine): a save keeps
    // the file's order, whatever order the list shows; new rows go last.
    QHash<QString, qint32> m_fileRowOrder;
    QString m_fileName;
    bool m_modified = false;
    // The last close question was answered No (its changes dropped).
    bool m_changesDroppedOnClose = false;
    bool m_keepOpen = false;
    // A close waits for the end of the run to be over.
    bool m_closeAfterEnd = false;
    // A close asked during Send Now: the person chooses to wait for the
    // e-mail or to stop it, and the close goes on when the send is over.
    CloseAfterSendNow m_closeAfterSendNow{*this};
    // The window itself writes the results box.
    bool m_bSettingOutputPath = false;
    bool m_unattended = false;
    qint32 m_nState = 0;
    // The box a start that gave up shows once the window is idle again.
    std::optional<StartField> m_pendingStartField;
    // An Options field that a message of the run asked to show while the window
    // was locked: it takes the focus once the run is over.
    std::optional<std::pair<qint32, QString>> m_pendingOptionsField;
    // The person chose to re-enter the number of simultaneous submissions.
    bool m_reenterSimulSubmissions = false;
    qint32 m_nKeywordsTab = 3;
    qint32 m_nOptionsTab = 4;
    qint32 m_nCustomizeTab = 5;
    qint32 m_nResultsTab = 6;
    MissionLocks m_locks{-1, QStringLiteral("~submittermission.DLK")};
    // The reports the run writes, and their e-mail.
    SubmitterReportsPane* m_reportsPane = nullptr;
    SubmitterListPane* m_listPane = nullptr;
    SubmitterGuidedPane* m_guidedPane = nullptr;
    std::unique_ptr<LoginDialog> m_loginDialog;
    std::unique_ptr<SubmitterRun> m_run;

    QTabWidget* m_tabs = nullptr;
    QTabWidget* m_optionsSubTab = nullptr;
    QTabWidget* m_urlsSubTab = nullptr;
    QHash<Field, QLineEdit*> m_lines;
    QHash<QString, QLineEdit*> m_plainLines;
    QHash<QString, QCheckBox*> m_boxes;
    MultiList* mlstAutomatedSubmissions = nullptr;
    MultiList* mlstGuidedSubmissions = nullptr;
    Keywords* KeywordsTabbed = nullptr;
    Keywords* KeywordsGuided = nullptr;
    ReportSettings* m_reportSettings = nullptr;
    DownloadView* m_downloadView = nullptr;
    QLabel* m_lastRunDate = nullptr;
    QLabel* lblInfoAboutDumbEngines = nullptr;
    QPushButton* cmdBack = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdStart = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdResults = nullptr;
    QPushButton* cmdFillFromWebPage = nullptr;
};
