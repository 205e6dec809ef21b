#pragma once

#include "core/validation_method_provider.h"
#include "reporter/imission_form_view.h"
#include "reporter/mission_form_menus.h"
#include "ui/shell/child_window.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <memory>

class CloseAfterSendNow;
class DeepSearchControls;
class DeepSearchWindowDelivery;
class DownloadView;
class EngineList;
class IDeepSearchControlsView;
class IMissionDelivery;
class MissionFormDelivery;
class KeywordBasket;
class MissionFormModel;
class MissionOptions;
class MissionRun;
class QComboBox;
class QFont;
class QPushButton;
class QStackedWidget;
class QTabBar;
class ReportSettings;
class SendNowButton;

// The Reporter mission window: seven wizard tabs (the fifth with five option
// sub-tabs) above a row of buttons, over the window's model
// (MissionFormModel), which holds every control's value by the control's
// name and is what the mission's run, the transfer to and from the record and
// the checks work on. Each widget here carries its control's name and is bound
// to the model's element of that name both ways: an edit writes the element
// (which marks the mission changed), and ElementsChanged shows the elements
// again. The window attaches itself as the model's view, so the run's and the
// checks' tab moves, focus and enabled states reach the widgets.
class MissionForm : public ChildWindow, public IMissionFormView, public ValidationMethodProvider {
    Q_OBJECT

public:
    explicit MissionForm(QWidget* parent = nullptr);
    ~MissionForm() override;

    // Opens the mission file into the window (the model's OpenMission) and
    // shows it. False when it could not be opened; the caller lets go of the
    // window then.
    bool OpenMission(const QString& path);
    // Sets the window up for a mission slot the caller filled (a new mission:
    // its defaults; an existing one: its record).
    void Init(qint16 missionIndex, bool newMission);

    MissionFormModel& Model();
    // The option switches of the window's controls.
    MissionOptions& Options() { return *m_options; }
    MissionRun& Run() { return *m_run; }
    bool DataChanged() const;
    // The mission delivery the run and Send Now use (e-mail, export): the
    // window's own unless another is set before a run starts.
    void SetDelivery(IMissionDelivery* delivery) { m_delivery = delivery; }
    IMissionDelivery* Delivery() const;
    // The deep search controls (Analyze now, link popularity, pause).
    DeepSearchControls& DeepSearch() { return *m_deepSearch; }

    // A control by its name (nullptr when the window has none).
    QWidget* Control(const QString& name) const;
    EngineList* EngineList1() const { return m_engineList; }
    KeywordBasket* KeywordBasket1() const { return m_keywordBasket; }
    ::ReportSettings* ReportSettingsControl() const { return m_reportSettings; }
    DownloadView* Download1() const { return m_downloadView; }
    QTabBar* oTab() const { return m_tabBar; }
    QTabBar* OptionsSubTab() const { return m_subTabBar; }
    int CurrentTab() const;
    int CurrentOptionsSubtab() const;

    // The key filter codes of a control ("[NUM]" for the numeric boxes, else
    // ""), by which the shared key validation filters what is typed.
    QString ValidationMethod(QWidget* control) const override;

    // The state UpdateMenus applied last.
    MissionFormMenus::MenuState MenuState() const { return m_menuState; }
    void UpdateMenus();
    // Refills the domain box's list with the user's known domains, keeping its text.
    void FillDomainList();

    // ---- ChildWindow
    void mnuFileSave_Click() override;
    void mnuMissionStart_Click() override;
    void mnuMissionPause_Click() override;
    void mnuMissionStop_Click() override;
    void mnuMissionViewResults_Click() override;
    qint32 NewMissionType() const override { return 1; }
    bool ShowsResults() const override { return true; }
    QString FileName() const override;
    bool QueryUnload() override;
    bool ClosesAfterItsWork() const override;
    void CloseCalledOff() override;

    // ---- IMissionFormView
    void ShowTab(int tab, int optionsSubtab, const QString& focusControl) override;
    void SetControlEnabled(const QString& name, bool enabled) override;
    void SelectText(const QString& name, int start, int length) override;
    void CustomizeEmail() override;
    void OpenKeywordResearch() override;
    void SetTabEnabled(int tab, bool enabled) override;
    void MakeVisible() override;
    bool IsShown() const override { return isVisible(); }
    void Unload() override;
    QString StartButtonCaption() const override;
    void SetStartButtonCaption(const QString& caption) override;
    bool StartButtonEnabled() const override;
    void SetStartButtonEnabled(bool enabled) override;
    void ElementsChanged() override;

    // The font of the current language, handed in from outside: only the three
    // date labels (last e-mail, last upload, last run) take it.
    void UpdateFonts(const QFont& intlFont);

    // Help topics of the tabs (144 for any other number).
    static int HelpTopic(int tab);

public slots:
    void cmdNext_Click();
    void cmdBack_Click();
    void cmdHelp_Click();
    // F1 and the Help menu's topic: the help of the tab shown.
    void ShowHelp() override;
    void cmdCancel_Click();
    void StartButton_Click();
    void ResultsButton_Click();
    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdRemoveAll_Click();
    void ResultsDirButton_Click();
    void cmdManageDomains_Click();
    void cmdSelectText_Click();
    void cmdLoadURLsFromSubmitter_Click();
    // The mission's e-mail settings in their dialog: OK writes them into the
    // mission's record (the recipients into the To box too), Cancel leaves them.
    void cmdCustomizeEmail_Click();
    // Picks the mission that uploads the reports.
    void cmdSelectUploadMission_Click();
    // mission_form_deep_search.cpp: "Run Analysis NOW (Skip Search)" and
    // "Pause Dp Srch".
    void CmdAnalyzeNow_Click();
    void CmdDeepSearchPause_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class FormModel;

    // mission_form_panes.cpp: the tabs, panes and controls.
    void BuildWindow();
    QWidget* BuildMissionPane();
    QWidget* BuildUrlPane();
    QWidget* BuildResultsPane();
    QWidget* BuildGeneralOptionsPane();
    QWidget* BuildExportPane();
    QWidget* BuildEmailPane();
    QWidget* BuildArchivePane();
    QWidget* BuildVistaledgersPane();
    QWidget* BuildButtonRow();
    void BuildMenus();
    // mission_form_exports.cpp: the export file and analytics connection buttons.
    void BindExportControls();
    // mission_form_deep_search.cpp: the deep search controls and their widgets.
    void BindDeepSearchControls();

    // mission_form_binding.cpp: widgets and elements.
    void BindControls();
    void ShowElement(const QString& name);
    void ShowHostedControls();
    // A person changed a widget: its element takes the value, then the window
    // shows what the element's handlers changed.
    void ElementEdited(const QString& name);
    void EngineListChanged();
    void KeywordBasketChanged();
    void ReportSettingsChanged();
    void UrlSelected();
    // A control lost or got the focus: the handlers that run then.
    void FocusMoved(QObject* control, bool gained);

    void TabChanged(int tab);
    void SubTabChanged(int subtab);
    // Proposes the results folder before a tab change (the defaults' logic; a
    // no-op until it is there).
    void SetResultsDefault();
    void DisplayUniqueText();
    void Form_Unload();
    bool Form_KeyDown(int key, Qt::KeyboardModifiers modifiers);
    // The key filter (the shared key validation over ValidationMethod); false:
    // the key is dropped.
    bool Form_KeyPress(QObject* control, const QString& text, int key, Qt::KeyboardModifiers modifiers);

    std::unique_ptr<FormModel> m_model;
    std::unique_ptr<MissionRun> m_run;
    std::unique_ptr<MissionOptions> m_options;
    std::unique_ptr<DeepSearchControls> m_deepSearch;
    std::unique_ptr<DeepSearchWindowDelivery> m_deepSearchDelivery;
    std::unique_ptr<IDeepSearchControlsView> m_deepSearchView;
    IMissionDelivery* m_delivery = nullptr;
    std::unique_ptr<MissionFormDelivery> m_ownDelivery;
    QHash<QString, QPointer<QWidget>> m_controls;
    QHash<const QObject*, QString> m_validationMethods;
    MissionFormMenus::MenuState m_menuState;

    QTabBar* m_tabBar = nullptr;
    QStackedWidget* m_panes = nullptr;
    QTabBar* m_subTabBar = nullptr;
    QStackedWidget* m_subPanes = nullptr;
    QComboBox* m_domainBox = nullptr;
    EngineList* m_engineList = nullptr;
    KeywordBasket* m_keywordBasket = nullptr;
    ::ReportSettings* m_reportSettings = nullptr;
    DownloadView* m_downloadView = nullptr;
    QPushButton* m_startButton = nullptr;
    SendNowButton* m_sendNowButton = nullptr;
    std::unique_ptr<CloseAfterSendNow> m_closeAfterSendNow;
    bool m_refreshing = false;
    bool m_initializing = false;
    bool m_unloaded = false;
    // The last close question was answered No (its changes dropped).
    bool m_changesDroppedOnClose = false;
};
