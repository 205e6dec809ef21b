#pragma once

#include "critic/analyzer_areas.h"
#include "critic/analyzer_info.h"
#include "critic/analyzer_option_rules.h"
#include "critic/critic_mission_values.h"
#include "critic/ianalyzer_form.h"
#include "critic/itext_box.h"
#include "critic/page_editor_model.h"
#include "critic/top_pages_mission.h"
#include "ui/shell/child_window.h"

#include <QPointer>

#include <array>

class EngineList;
class KeywordBasket;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class ReportSettings;

// The page analysis window (frmAnalyzer): eight tabs (the page and its
// domain, the keyword basket, the engine list, the comparisons, the settings,
// the page areas, the report settings and the page editor), the button row,
// and the menus of an analysis mission. What the window decides lives in
// critic/; the window shows the values and runs the commands.
class frmAnalyzer : public ChildWindow, public IAnalyzerForm, public ITextBox, public IPageAnalysisForm {
    Q_OBJECT

public:
    explicit frmAnalyzer(QWidget* parent = nullptr);
    ~frmAnalyzer() override;

    // Opens the mission file into the window; false when it cannot be read.
    bool LoadAnalyzerMission(const QString& path);
    // Writes the window's mission to path; false when it could not be written.
    bool SaveAnalyzerMission(const QString& path);
    // Shows the window inside the main window (or on its own without one).
    void MakeVisible();

    // The controls' values as the mission file keeps them, and back (the
    // option rules applied as a mission load applies them).
    CriticMissionValues Values() const;
    void SetValues(const CriticMissionValues& values);
    bool Modified() const;

    // The help topic of each tab, from 1 (179 for none).
    static qint32 HelpTopicOfTab(int tab);

    // ---- ChildWindow ----
    void mnuFileSave_Click() override;
    void mnuMissionStart_Click() override { cmdStart_Click(); }
    void mnuMissionStop_Click() override;
    void mnuMissionViewResults_Click() override;
    qint32 NewMissionType() const override { return 3; }
    QString FileName() const override { return m_missionPath; }
    bool ShowsResults() const override { return true; }
    // The topic of the current tab.
    void ShowHelp() override;
    // A changed mission asks whether to save it first: Yes saves (a failed or
    // declined save keeps the window), No closes, Cancel keeps the window.
    // While a run is on, closing stops it and the window closes at its end.
    bool QueryUnload() override;
    bool ClosesAfterItsWork() const override { return m_running; }

    // ---- IAnalyzerForm ----
    void Analyze() override;
    void Analyze(const CAnalyzerInfo& request) override;
    QString TextPage() const override;
    void SetTextPage(const QString& text) override;
    bool Visible() const override { return isVisible(); }
    ::IKeywordBasket* KeywordBasket1() override;
    void SetMissionPath(const QString& path) override { m_missionPath = path; }
    void SetBasketKeywords(const QString& keywords) override;

    // ---- IPageAnalysisForm: the collecting Reporter mission hands back ----
    void SetRunInProgress(bool value) override;
    void SetReporterReturnAfterMission(bool value) override { m_bReporterReturnAfterMission = value; }
    // Start again, once the caller's own handler has returned.
    void cmdOK_Click() override;
    bool ReporterReturnAfterMission() const { return m_bReporterReturnAfterMission; }
    // The collecting mission of the top pages, while the window waits for it.
    TopPagesMission* CollectingMission() const { return m_topPagesMission; }

    // ---- ITextBox: the editor's text box ----
    QString Text() const override;
    void SetText(const QString& text) override;
    void Select(qint32 start, qint32 length) override;

    // The page editor on the page box's local file.
    PageEditorModel& Editor() { return m_editor; }
    // The window's noise-word list and whether it is the user's own.
    QString NoiseWords() const { return m_sNoiseWords; }
    bool CustomNoiseWords() const { return m_bCustomNoiseWords; }
    bool RunInProgress() const { return m_running; }

    QTabWidget* tabAnalyzer = nullptr;
    // tab 1
    QComboBox* ComboDomainName = nullptr;
    QPushButton* cmdManageDomains = nullptr; // the user's list of domains
    QLineEdit* txtPage = nullptr;
    QPushButton* CmdSelectfile = nullptr; // "Select..." a local page to analyse
    // tabs 2, 3, 7
    KeywordBasket* keywordBasket = nullptr;
    EngineList* engineList = nullptr;
    ReportSettings* reportSettings = nullptr;
    // tab 4
    QCheckBox* chkCompareToEngineStats = nullptr;
    QCheckBox* chkCompareToTopXX = nullptr;
    QLineEdit* txtTopXXCount = nullptr;
    QLabel* lblTopXXCount = nullptr;
    QCheckBox* chkExcludeChanged = nullptr;
    QCheckBox* chkScanTopXX = nullptr;
    QCheckBox* chkHideTopXXStatistics = nullptr;
    QCheckBox* chkCompareToList = nullptr;
    QListWidget* lstComparisonPages = nullptr;
    QPushButton* cmdAddComparisonPage = nullptr;
    QPushButton* cmdDeleteComparisonPage = nullptr;
    QCheckBox* chkHideComparisonStatistics = nullptr;
    // tab 5
    QCheckBox* chkSummarize = nullptr;
    QCheckBox* chkLinkPop = nullptr;
    QLabel* lblCheckLinkPop = nullptr;
    QCheckBox* chkIgnoreNoiseWords = nullptr;
    QPushButton* cmdEditNoiseWordList = nullptr;
    QCheckBox* chkIgnoreSmallWords = nullptr;
    QLineEdit* txtNoiseWordSize = nullptr;
    // tab 6: the area boxes in the order of their mask bits
    QRadioButton* optUseDefaultAreas = nullptr;
    QRadioButton* optUseCustomAreas = nullptr;
    std::array<QCheckBox*, AnalyzerAreas::BoxCount> areaBoxes{};
    // tab 8
    QLineEdit* txtPageName = nullptr;
    QPushButton* cmdSelectforEditor = nullptr; // "Select..." a local page to edit
    QRadioButton* optViewPage0 = nullptr; // "View Main Page"
    QRadioButton* optViewPage1 = nullptr; // "View Compare Page"
    QPushButton* cmdViewEditPage = nullptr;
    QPushButton* cmdSavePageAs = nullptr;
    QPlainTextEdit* txtEditor = nullptr;
    QPushButton* cmdEditorLoad = nullptr;
    QPushButton* cmdEditorSave = nullptr;
    QPushButton* cmdFindNext = nullptr;
    QPushButton* cmdEditNow = nullptr;
    QLabel* LabPartial = nullptr; // the keyword basket's way of matching
    // the button row
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdBack = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdStart = nullptr;
    QLabel* lblStatus = nullptr;

public slots:
    // Runs the start checks on the entries, then the analysis; the report is
    // shown when one was made. The running state is left on every path.
    // While a run is on, the same button asks it to stop.
    void cmdStart_Click();
    void cmdAddComparisonPage_Click();
    void cmdDeleteComparisonPage_Click();
    void cmdEditNoiseWordList_Click();
    // The user's domain list edited; the combo's list follows it.
    void cmdManageDomains_Click();
    // Deletes the mission file and its own report after asking, and closes.
    void mnuFileDelete_Click();
    void mnuFileSaveAs_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The first showing runs the all-engines check under CHKCRITIC.
    void showEvent(QShowEvent* event) override;
    // Keeps the window's size (not while maximised or minimised) and the preferred engines.
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildPageTab();
    void BuildComparisonsTab();
    void BuildSettingsTab();
    void BuildAreasTab();
    void BuildEditorTab();
    void BuildButtonRow(class QVBoxLayout* layout);
    void BuildMenus();
    void ConnectOptions();

    void MarkChanged() { if (m_bActivated) m_bModified = true; }
    bool Quiet() const { return !m_bActivated || m_applyingRules; }

    // The option and enabling rules on the window's controls.
    AnalyzerOptionRules::State RuleState() const;
    void ShowRuleState(const AnalyzerOptionRules::State& state);
    QWidget* RuleControl(AnalyzerOptionRules::Control control) const;
    void SetEnabledByRule(std::initializer_list<AnalyzerOptionRules::Control> controls);
    AnalyzerOptionRules::OptionOutcome SetOptionValue(AnalyzerOptionRules::Control control, qint16 value);

    AnalyzerAreas::Boxes AreaBoxValues() const;
    // The boxes from a mask; 0 takes the selected engine's recommended areas.
    void SetAreaCheckBoxes(qint32 mask);
    bool CheckForEngineCatalog();
    void UpdateLinkPopOption(qint16 value);
    void EngineList1_Click();
    // The new tab's reactions and the focus on its main control.
    void TabChanged(int index);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void ComboDomainName_LostFocus();
    void TextPage_LostFocus();
    void txtNoiseWordSize_LostFocus();
    void CheckCaseSensitivity();
    void EngineCaptions(const QString& engine);
    void ShowHideTopXXCaption();
    void EnterRunState();
    void LeaveRunState();
    void ShowEditorState();
    // The editor's page: the file name shown, the view options and loading.
    void SetViewOptions(bool mainPage, bool comparePage);
    // Reads the page into the emptied editor and selects the first match of
    // the keyword; a page that is missing or cannot be opened is told.
    void LoadPageIntoEditor(const QString& path);
    // The next match of the selected keyword, the person told when there is
    // none (showMessages) or when the search went back to the top.
    void SearchEditor(bool showMessages);
    void cmdFindNext_Click();
    // The box of a page the editor could not write (the old file is kept).
    void PageNotSaved(const QString& path);
    void optViewPage_Click();
    // Save As asks again while the chosen path is not a usable one.
    void cmdSavePageAs_Click();
    // The local page to analyse, or to edit; either goes into the editor.
    void CmdSelectfile_Click();
    void cmdSelectforEditor_Click();
    void txtPageName_GotFocus();
    void cmdViewEditPage_Click();
    // Offers to save the edited page before an analysis or a close.
    void CheckForEditorChange();
    // Partial matching reconciled with the selected engine; ask false leaves
    // the question for Start (the engine reached by the arrow keys).
    void CheckForPartial(bool ask = true);
    // The box of a page that could not be downloaded (refused, bad address,
    // an error status of the server).
    void ShowDownloadError(const QString& page);
    // The Save As dialog of the mission file: the chosen path, empty on Cancel.
    QString AskSaveAsPath() const;
    // The disabled engine's notice (not under CHKCRITIC), the picker cleared.
    // True when the engine is disabled.
    bool DisabledEngineNotice(bool show);
    // Every engine of the product's list in turn, each analysed by Start.
    void RunAllEnginesCheck();
    void ShowCaption();
    CAnalyzerInfo FilledRequest() const;
    // Shows the request; ownRequest: it becomes the window's request (else
    // the window's Start runs with its own).
    void TakeHandOver(const CAnalyzerInfo& request, bool ownRequest);
    // Starts the collecting Reporter mission and waits for its hand-back. A
    // mission that cannot be started hands back at once, as one that found
    // nothing.
    void StartTopPagesMission();
    // The end of every Start: the idle state back, and a close asked during the run carried out.
    // The close asked during the run, once it has ended: the window closes
    // (its save question may keep it), then the program's end is asked again
    // when that was what stopped the run.
    void CloseAfterStop();
    void EndStart(bool resumed);

    PageEditorModel m_editor{*this};
    QString m_missionPath;
    CriticMissionValues m_kept; // what the file holds beyond the window's controls
    CAnalyzerInfo m_request;    // the window's current request
    QString m_sNoiseWords;
    bool m_bCustomNoiseWords = false;
    QString m_catalogCheckEngine;
    bool m_catalogCheckResult = false;
    bool m_bModified = false;
    bool m_bActivated = false;
    bool m_applyingRules = false;
    bool m_running = false;
    bool m_stopRequested = false;
    bool m_waitingForTopPages = false;
    QPointer<TopPagesMission> m_topPagesMission;
    bool m_bReporterReturnAfterMission = false;
    bool m_bUnloadAfterStop = false;
    bool m_exitAfterStop = false; // the close that stopped the run was the program's end
    bool m_loadingEditor = false;
    bool m_settingView = false;
    bool m_unselectingEngine = false; // the picker's clicks while a disabled engine is cleared
    bool m_shown = false;
    QPointer<QWidget> m_focusBeforeRun; // where the focus was when the run began
    bool m_engineKeyMove = false;   // the engine list's current row moves by a key
    QString m_partialCheckedEngine; // the engine whose partial-matching question is settled
    QAction* m_mnuFileSave = nullptr;
    QAction* m_mnuFileSaveAs = nullptr;
    QAction* m_mnuFileDelete = nullptr;
    QAction* m_mnuMissionStart = nullptr;
    QAction* m_mnuMissionPause = nullptr;
    QAction* m_mnuMissionStop = nullptr;
    QAction* m_mnuMissionViewResults = nullptr;
};
