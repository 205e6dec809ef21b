#pragma once

#include "mission_manager/folder_mru.h"
#include "mission_manager/imission_manager.h"
#include "mission_manager/mission_folder.h"
#include "platform/file_system_watcher.h"
#include "ui/controls/multilist.h"
#include "ui/shell/child_window.h"
#include "ui/mission_manager/web_pages_tab.h"

#include <QHash>

class FolderBoxInput;
class IMissionManagerHost;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QTabWidget;
class QTimer;

// The Mission Manager: the mission files of a folder, filtered by kind, with
// the commands that hand them to the main window, and the web pages of a
// second folder. Both folders are watched and listed again when they change.
class frmMissionManager : public ChildWindow, public MultiListHost, public IMissionManager {
    Q_OBJECT
    // What the main window's Open and New read of a loaded Mission Manager.
    Q_PROPERTY(int CurrentType READ CurrentType)
    Q_PROPERTY(QString CurrentMissionDirectoy READ CurrentMissionDirectoy)
public:
    explicit frmMissionManager(IMissionManagerHost& host, QWidget* parent = nullptr);
    ~frmMissionManager() override;

    // IMissionManager
    void ShowMissionList(int FilterType) override;
    int CurrentType() const override;
    QString CurrentMissionDirectoy() const override;

    // Makes the folder current on the Missions tab and lists it.
    void AddFolderToMissionMRU(const QString& folder);
    void AddFolderToWebpageMRU(const QString& folder);

    // MultiListHost
    void GetCompareString(const QStringList& data, QString& compareString) override;
    void KeyDown(qint16& keyCode, qint16& shift) override;
    // A header click sorts by the column; the sorted column again reverses.
    void HeaderClick(qint32& columnIndex) override;
    // The load switch: False shows the load panel with its counters at 0 and
    // locks what would start another load; True hides the panel again.
    void EnableControls(bool enabled);
    // The watchers' failure: told while the window is visible and active,
    // else the window hides.
    void WatcherError(int number, const QString& description, int step);
    static QString WatcherErrorText(int number, const QString& description, int step);
    // The tool bar's New offers the type of the filter first.
    qint32 NewMissionType() const override { return CurrentType(); }

    MissionFolder& Missions() { return m_missions; }
    FileSystemWatcher& MissionWatcher() { return m_missionWatcher; }
    FileSystemWatcher& WebPageWatcher() { return picWebPages->Watcher(); }
    int SelectedMissionType() const;

    // Controls, by their names.
    QTabWidget* tabMain = nullptr;
    QComboBox* cboFilter = nullptr;
    QLabel* imgCurrentType = nullptr; // the picture of the filter's mission type
    QComboBox* cboMissionMRUFolder = nullptr;
    QPushButton* cmdSelectMissionFolder = nullptr;
    MultiList* mlstMissions = nullptr;
    QLabel* lblMissionsListed = nullptr;
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdOpen = nullptr;
    QPushButton* cmdRun = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdViewReports = nullptr;
    QPushButton* cmdSchedule = nullptr;
    QLineEdit* txtRenameFile = nullptr;
    WebPagesTab* picWebPages = nullptr;
    QComboBox* cboWebPageMRUFolder = nullptr;
    MultiList* mlstWebpages = nullptr;
    QTimer* tmrCacheTimer = nullptr;
    QFrame* fraLoadStatus = nullptr;
    QLabel* lblMissionFoundProgress = nullptr;
    QLabel* lblMissionLoadProgress = nullptr;
    QLabel* lblWebPageLoadProgress = nullptr;
    // The mission rows' menu; a press on a row sets which items it shows and
    // which buttons are enabled.
    QMenu* mnuMissionPopup = nullptr;
    QAction* mnuMissionPopupNew = nullptr;
    QAction* mnuMissionPopupOpen = nullptr;
    QAction* mnuMissionPopupRename = nullptr;
    QAction* mnuMissionPopupDelete = nullptr;
    QAction* mnuMissionPopupRun = nullptr;
    QAction* mnuMissionPopupViewReports = nullptr;
    QAction* mnuMissionPopupSchedule = nullptr;
    QAction* mnuMissionPopupEditSchedule = nullptr;
    QAction* mnuMissionPopupSelectFolder = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closed by the person (its close box, File > Close, Close All), the
    // window only goes out of sight with all it holds; the main window's end
    // closes it for good.
    void closeEvent(QCloseEvent* event) override;
    // Places the controls by the window's layout in twips.
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildControls();
    // Whether the window is shown and the main window's active child.
    bool IsActiveChild() const;
    // Escape: the window goes out of sight, keeping all it holds.
    void HideWindow();
    int Px(double twips) const;
    void SpecifyMissionColumns();
    // The columns of default width share the list's width.
    void SpreadDefaultColumns();
    void DisplayMissionItems();
    QString CurrentFileName() const;
    void StartRename();
    void StartRenameIn(MultiList* list);
    void FinishRename();
    void cboFilter_Click();
    // Shows the picture of the filter's mission type.
    void UpdateCurrentTypeImage();
    // The mission folder box: the text typed (Enter, or the focus leaving the
    // box) and a pick from its list.
    void cboMissionMRUFolder_LostFocus();
    void cboMissionMRUFolder_Click(int index);
    // The list's one row that says the folder typed does not exist.
    bool MissionNotExistShown() const;
    void ShowMissionNotExist();
    void cmdNew_Click();
    void cmdOpen_Click();
    void cmdRun_Click();
    void cmdViewReports_Click();
    void cmdDelete_Click();
    void cmdSchedule_Click();
    void FollowRenameInEvents(const QString& oldPath, const QString& newPath);
    void mlstMissions_DblClick();
    void BuildMissionPopup();
    // Sets the menu items and buttons for the current row (button 1 left, 2
    // right); true when the right button is to show the menu.
    bool mlstMissions_MouseDown(int button, qint32 pressedRow);
    void tmrCacheTimer_Timer();

    IMissionManagerHost& m_host;
    MissionFolder m_missions;
    FileSystemWatcher m_missionWatcher;
    FolderMru m_missionMru;
    QHash<QString, qsizetype> m_entryByName;
    QHash<QString, QString> m_eventDescriptions; // mission path -> its event's description
    int m_filter = 0;
    int m_sortCode = 0;
    qint32 m_compareCounter = 0;
    bool m_loaded = false;
    bool m_sortBusy = false;
    bool m_missionPickBusy = false;
    bool m_showBusy = false;
    FolderBoxInput* m_missionBoxInput = nullptr;
    MultiList* m_renameList = nullptr; // the list whose row the rename box edits
    QLabel* m_lblMissionsListedLabel = nullptr;
};
