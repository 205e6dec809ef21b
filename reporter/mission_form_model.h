#pragma once

#include "critic/top_pages_mission.h"
#include "missions/ikeyword_basket.h"
#include "missions/ireport_settings.h"
#include "reporter/imission_form_view.h"
#include "reporter/imission_window.h"
#include "reporter/mission_file.h"
#include "reporter/mission_locks.h"
#include "reporter/mission_transfer.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

// The Reporter mission window of a run that has none: an unattended run, a
// test, or any host that opens, runs and releases a mission without widgets.
// It holds the window's elements in memory (MissionElements), fills them from
// the mission's record and reads them back (the mission transfer), holds the
// mission and results-folder locks, and answers what the run, the job
// building and the reports ask of a mission window. Its slot in the mission
// table names it as the mission's window (the object itself).
class MissionFormModel : public QObject, public IMissionWindow, public IMissionSaveForm {
public:
    // Over a mission index of the table (-1: none yet; OpenMission or
    // CreateNewMission gives one). The picker loads the product's engines.
    explicit MissionFormModel(qint16 missionIndex = -1, QObject* parent = nullptr);
    ~MissionFormModel() override;
    MissionFormModel(const MissionFormModel&) = delete;
    MissionFormModel& operator=(const MissionFormModel&) = delete;

    // ---- the window's life

    // Opens the mission file into a slot of its own: takes the mission lock,
    // reads the file and fills the elements. A bare name is looked for in the
    // default mission folder, and a file name without "." gets ".mis"
    // (MissionFilePath); the file opened goes to the recent files
    // (AddRecentFile). Refused when another window or
    // instance holds the mission (message 9845 under 9846; unattended, a
    // scheduler-log row 9847 "Failed" and the current entry of the mission
    // list emptied; the batch goes on) or the file cannot be read; the slot is
    // freed again then.
    bool OpenMission(const QString& path);
    // Sets the window up for the mission of the index: a new mission gets its
    // identifier (NextMissionID of the product configuration, counted on), the
    // last domains, its name and the window's defaults; an existing one is
    // filled from its record. Either way the window counts as unchanged. When
    // the unattended runs are at this very mission file, the retries and the
    // wait of its entry (above 0) replace the mission's own for this run; the
    // mission's file keeps its own. The update box is ticked when the update
    // check is due (UpdateCheckDue).
    void Init(qint16 missionIndex, bool newMission);
    // The file OpenMission opens for a name: a name without a folder goes into
    // the default mission folder, and ".mis" is added when the file-name part
    // holds no ".".
    static QString MissionFilePath(const QString& name);
    // The update check is due: [Application] UpdateCheckInterval days (0.1 by
    // default) have passed on the program's clock since [Check Update]
    // LastChecked. A missing or unreadable LastChecked counts as due.
    static bool UpdateCheckDue();
    // Releases the mission lock and the results-folder lock and frees the slot.
    // The destructor does it for a window that was not unloaded.
    void Form_Unload();

    // ---- the window's look

    // Attaches the widgets of a window (nullptr: none). With a view, the look
    // members (ShowTab, SetControlEnabled, SetTabEnabled, MakeVisible,
    // Visible, Unload and the Start button) are forwarded to it as well as
    // recorded here.
    void SetView(IMissionFormView* view) { m_view = view; }
    IMissionFormView* View() const { return m_view; }
    // Tells the view that the elements changed under it (a correction of the
    // logic); nothing without a view.
    void RefreshView()
    {
        if (m_view)
            m_view->ElementsChanged();
    }
    // Selects part of a text box of the window; nothing without a view.
    void SelectText(const QString& name, int start, int length)
    {
        if (m_view)
            m_view->SelectText(name, start, length);
    }
    // Opens the window's e-mail settings dialog; nothing without a view.
    void CustomizeEmail()
    {
        if (m_view)
            m_view->CustomizeEmail();
    }
    // Opens the keyword-research service through the window; nothing without a view.
    void OpenKeywordResearch()
    {
        if (m_view)
            m_view->OpenKeywordResearch();
    }

    // ---- the elements

    MissionElements& Elements() { return m_elements; }
    const MissionElements& Elements() const { return m_elements; }
    MissionEnginePicker& Picker() { return m_elements.EngineList1; }
    MissionLocks& Locks() { return m_locks; }
    MissionDataType& Record();
    QString Caption() const { return m_caption; }
    bool lNewMission = false;
    bool SCOMMInvokedMission = false;
    // The results folder was chosen or corrected, so the default no longer
    // replaces it; set by the check when it replaces characters.
    bool m_bResultsDirChosen = false;
    // Send Now has locked the window (its tab keys are ignored meanwhile).
    bool m_bSendingEmail = false;
    // An unattended start that the check refused: the run goes no further.
    bool m_bUnattendedStartAbandoned = false;

    // Appends a URL with its unique text to lstURLs.
    void AddURL(const QString& url, const QString& uniqueText) { m_elements.AddURL(url, uniqueText); }
    void SetDataChanged(bool changed) { m_elements.DataChanged = changed; }

    // The Mission menu's commands as UpdateMenus left them.
    struct MissionMenu {
        bool Start = true;
        bool Pause = false;
        bool Stop = false;
    };
    MissionMenu Menu() const { return m_menu; }
    bool TabEnabled(int tab) const { return !m_disabledTabs.contains(tab); }
    bool ControlEnabled(const QString& name) const;
    bool Visible() const { return m_view ? m_view->IsShown() : m_visible; }
    bool Unloaded() const { return m_unloaded; }
    // The tab, options sub-tab and control that ShowTab or a refusal showed last.
    int CurrentTab() const { return m_elements.Value(QStringLiteral("oTab")).toInt(); }
    QString FocusControl() const { return m_focus; }

    // ---- IMissionForm
    qint16 MissionIndex() const override { return m_missionIndex; }
    IEngineList& EngineList1() override { return m_elements.EngineList1; }
    QString MatchesText() const override { return Text("MatchesText"); }
    QString RetriesText() const override { return Text("RetryText"); }
    QString RetryWaitText() const override { return Text("WaitText"); }
    QString TimeoutText() const override { return Text("TimeoutText"); }
    QString SimultaneousText() const override { return Text("SimulText"); }
    qint32 ReporterKeywordsChecked() const override;
    qint32 SearchURLCheck() const override { return Check("SearchURLCheck"); }
    qint32 SearchAnyPageCheck() const override { return Check("SearchURLCheck2"); }
    void SetStartStopEnabled(bool enabled) override;
    void SetLastRunCaption(const QString& caption) override;
    void UpdateMenus() override;

    // ---- IMissionReportForm
    QString DomainNameText() const override { return Text("cmbDomainName"); }
    QString CompetitorDomainsText() const override { return Text("txtCompetitorDomains"); }
    qint32 CheckBoxValue(MissionCheckBox box) const override;
    QString ProxyServerText() const override { return Text("ProxyServerText"); }
    IReportSettings* ReportSettings() const override;
    IKeywordBasket* KeywordBasket1() const override;

    // ---- IMissionExportForm
    qint32 chkExportData() const override { return Check("chkExportData"); }
    qint32 chkExportUniqueFileName() const override { return Check("chkExportUniqueFileName"); }
    qint32 chkExportIncludeSponsored() const override { return Check("chkExportIncludeSponsored"); }
    qint32 chkExportIncludeCompetitor() const override { return Check("chkExportIncludeCompetitor"); }
    bool lstExportColumnsSelected(int index) const override;
    void FocusAndSelect(const QString& controlName) override
    {
        m_focus = controlName;
        if (m_view)
            m_view->ShowTab(0, 0, controlName);
    }

    // ---- IMissionWindow
    bool ValidateFormData() override;
    bool DataChanged() const override { return m_elements.DataChanged; }
    void mnuFileSave_Click() override;
    QString ResultsDirText() const override { return Text("ResultsDirText"); }
    void UnlockResultsDirectory() override { m_locks.UnlockResultsDirectory(); }
    QString StartButtonCaption() const override;
    void SetStartButtonCaption(const QString& caption) override;
    bool StartButtonEnabled() const override;
    void SetControlEnabled(const QString& name, bool enabled) override;
    void SetTabEnabled(int tab, bool enabled) override;
    void ShowTab(int tab, int optionsSubtab, const QString& focusControl) override;
    void MakeVisible() override;
    void Unload() override;
    qint32 CheckBoxValue(const QString& name) const override;
    QString KeywordsText() const override { return Text("KeywordBasket1.KeywordsControl"); }
    QStringList URLList() const override { return m_elements.Entries(QStringLiteral("lstURLs")); }
    QString GetUniqueText(const QString& url) const override { return m_elements.GetUniqueText(url); }
    bool ReenterSimultaneous() const override { return m_bReenterSimultaneous; }
    void SetReenterSimultaneous(bool reenter) { m_bReenterSimultaneous = reenter; }
    bool CriticInvokedMission() const override;
    TopPagesMission* CriticMissionForm() const override { return m_criticMission; }
    // Makes the mission a temporary one of the page analysis, handing back to
    // the analysis's side of it.
    void SetCriticMissionForm(TopPagesMission* mission);
    QString LastRunCaption() const override { return Text("LastRunLabel"); }
    // Without a browser, notes in the trace log the menu report it would open
    // (or that there are no results yet) and keeps its path (ResultsShown).
    void ResultsButton_Click() override;
    QString ResultsShown() const { return m_resultsShown; }

    // ---- IMissionSaveForm (what SaveMission asks of the window)
    bool GetMissionLock(const QString& sMissionFile) override { return m_locks.GetMissionLock(sMissionFile); }
    void ClearInvalidExportDates() override;
    void FormToMissionData(MissionDataType& mission) override;
    void SetCaption(const QString& caption) override { m_caption = caption; }
    QString TemporaryMissionFile() const override;

private:
    class ReportSettingsView;
    class KeywordBasketView;

    QString Text(const char* name) const { return m_elements.Text(QString::fromLatin1(name)); }
    qint32 Check(const char* name) const { return m_elements.Check(QString::fromLatin1(name)); }
    QString MissionFileName() const;
    // An unattended refusal: a scheduler-log row with status "Failed", and the
    // current entry of the mission list emptied.
    static void LogRefusal(const QString& missionFile, const QString& message);

    // The retries and wait of an unattended entry replaced the mission's own
    // (kept here, for the mission's file).
    void ApplyEntryRetries();
    QPointer<TopPagesMission> m_criticMission;
    bool m_entryRetries = false;
    qint16 m_ownRetryNumber = 0;
    qint16 m_ownRetryTime = 0;
    // The update-check box as the load set it, and the mission's own value.
    qint16 m_shownUpdateCheck = 0;
    qint16 m_ownCheckUpdate = 0;

    qint16 m_missionIndex;
    MissionElements m_elements;
    MissionLocks m_locks;
    MissionMenu m_menu;
    QSet<int> m_disabledTabs;
    QHash<QString, bool> m_otherControls;
    QString m_caption;
    QString m_focus;
    QString m_resultsShown;
    bool m_bReenterSimultaneous = false;
    IMissionFormView* m_view = nullptr;
    bool m_visible = false;
    bool m_unloaded = false;
    std::unique_ptr<ReportSettingsView> m_reportSettings;
    std::unique_ptr<KeywordBasketView> m_keywordBasket;
};
