#pragma once

#include "services/iform_min_size.h"
#include "shell/imain_mdi_form.h"
#include "shell/imain_window_host.h"
#include "ui/shell/ictl_events.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

class ChildWindow;
class CoolBar;
class ImageList;
class ListMenuBar;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class StatusBar;

// What the main window hands on to the program's services above it. The
// start-up fills it in; a member left empty is traced and does nothing.
struct MainWindowServices {
    // Opens a window or runs a command that the shell does not build itself, by
    // name ("frmSettings", "frmBackup", "frmMissionManager" with its filter,
    // "NewMission" with a mission-type code, "FileNew", "FileOpen", ...); false
    // when nothing opened.
    std::function<bool(const QString& name, const QVariantList& args)> openNamedWindow;
    // The orderly end of the program; false keeps it running.
    std::function<bool(QObject* fromForm)> terminateProgram;
    // Shows help: the help file, the command (1 topic by context id, 3 contents,
    // 11 the topics finder) and the context id.
    std::function<void(const QString& helpFile, qint32 command, qint32 context)> showHelp;
    // Fills a window's recent-files items (mnuFileMRUList0..9) from the program's list.
    std::function<void(QWidget* form)> attachRecentFiles;
    // Loads and saves the program's recent-files list.
    std::function<void(const QString& settingsFile)> loadRecentFiles;
    std::function<void()> saveRecentFiles;
    // Appends a line to the product-update log.
    std::function<void(const QString& text)> logUpdateEvent;
    // Starts the scheduler program; false when it could not be started.
    std::function<bool()> launchScheduler;
    // Shows an address (the browser of the program or the user's).
    std::function<bool(const QString& url, bool openNew, bool activateWindow)> openURL;
    // Makes sure the Internet can be reached.
    std::function<bool(bool dontDisplayDialog)> insureConnection;
};

// The program's main window: an MDI frame with the menus, the picture tool
// bar, the side bar and the status line, in which every mission and tool
// window lives as a ChildWindow. It keeps the tool bar in step with the active
// child's menus, arranges the children, and ends the program when it closes
// (after every child agreed to close).
class MainMDIForm : public QMainWindow,
                    public IMainMDIForm,
                    public IMainWindowHost,
                    public IFormMinSize,
                    public ICtlEvents {
    Q_OBJECT

public:
    explicit MainMDIForm(QWidget* parent = nullptr);
    ~MainMDIForm() override;

    // The main window that is loaded (nullptr when none).
    static MainMDIForm* Instance();

    void SetServices(MainWindowServices services);
    MainWindowServices& Services() { return m_services; }

    // Opens a window the shell does not build itself (see MainWindowServices).
    bool OpenNamedWindow(const QString& name, const QVariantList& args = {});

    // ---- the frame ----
    QMdiArea* MdiArea() const { return m_mdiArea; }
    CoolBar* Toolbar() const { return m_coolBar; }
    ListMenuBar* SideBar() const { return m_listMenuBar; }
    StatusBar* StatusBar1() const { return m_statusBar; }
    const ImageList& Images() const { return *m_imageList; }
    // A menu item or title of the main window by name (nullptr when missing).
    QAction* Item(const QString& name) const;
    QMenu* NewPopup() const { return m_mnuNewPopup; }
    // Lists the open child windows at the end of a Window menu (the main
    // window's or a child's), the active one checked; a choice activates it.
    void FillWindowList(QMenu* menu);
    QMenu* ListMenuPopup() const { return m_mnuListMenuPopup; }

    // Shows the tool bar (building it the first time) or hides it.
    void InitToolbar(bool bVisible) override;
    bool ToolbarBuilt() const { return m_toolbarBuilt; }
    // Enables (false) or disables (true) the seven main menus of f, then
    // synchronises the tool bar with the main window and sets the side bar likewise.
    void DisableAllFunctions(QWidget* f, bool bDisabled);
    // Shows the help topic of the program's help file.
    void DisplayHelpID(qint16 HelpID);
    QString HelpFile() const { return m_helpFile; }
    // The main window's Activate: with no active child the tool bar follows the main window.
    void MDIForm_Activate();
    // Replaces a folder path by its parent folder (a final "\" or "/" is kept).
    static void GetParentFolder(QString& sPath);

    // ---- child windows ----
    // Shows the window inside the main window: prepares it (InitChildForm) and shows it.
    QMdiSubWindow* ShowChildForm(ChildWindow* frm);
    void InitChildForm(QWidget* frm);
    void FinalizeChildForm(QWidget* frm);
    void HandleClipboardCommand(qint16 nCommand, QWidget* frm);
    // The active child window (nullptr when none).
    ChildWindow* ActiveChild() const;
    // The program is ending: the child windows are being asked whether they may close.
    bool Closing() const { return m_closing; }

    // ---- menu commands (also forwarded to by the children) ----
    void mnuFileExit_Click();
    void mnuEditSettings_Click();
    void mnuEditConnection_Click();
    void CasecadeMenu_Click();
    void TileHorizMenu_Click();
    void TileVerticalMenu_Click();
    void ArrangeIconsMenu_Click();
    void mnuCloseAll_Click();
    void mnuFileNew_Click();
    void mnuFileOpen_Click();
    void mnuFileMRUList_Click(qint32 Index);
    void mnuBackup_Click();
    void mnuFileMigrate_Click();
    void mnuSelectEngines_Click();
    void mnuScheduler_Click();
    void mnuEditTallyhawk_Click();
    void mnuHelpCommands_Click(qint32 Index);
    void mnuWebsiteCommands_Click(qint32 Index);
    void AddUserTool(const QString& sProgramPath) override;
    void RunUserToolByIndex(qint32 Index);
    void NewMission(qint32 MissionType);
    void LaunchScheduler();
    // The web address of a website command (1..5) as it is opened, version
    // query included; empty for another index.
    static QString WebsiteCommandURL(qint32 Index);

    // ---- IMainMDIForm ----
    bool StoppedFromEXEUpload() const override { return m_stoppedFromEXEUpload; }
    void SetStoppedFromEXEUpload(bool stopped) override { m_stoppedFromEXEUpload = stopped; }
    QString Caption() const override { return windowTitle(); }
    QWidget* Window() override { return this; }
    bool Placement(MainWindowPlacement& placement) const override;
    void SaveRecentFiles() override;
    // The about box (opened by name: "ShowAboutForm" with the four flags).
    void ShowAboutForm(bool DoShow, bool Showbutton, bool DisplayedAsTitleBox, bool unused) override;
    qint32 WindowState() const override { return isMinimized() ? 1 : (isMaximized() ? 2 : 0); }
    void SetWindowState(qint32 state) override;
    // The start-up's connection service, else the connection policy.
    bool InsureConnection(bool DontDisplayDialog) override;

    // ---- IMainWindowHost ----
    MainWindowPlacement Placement() const override;
    void SetPlacement(const MainWindowPlacement& placement) override;
    qint32 FormMinWidth() const override { return 8000; }
    qint32 FormMinHeight() const override { return 6000; }
    void SetCaption(const QString& caption) override { setWindowTitle(caption); }
    void SetHelpFile(const QString& path) override { m_helpFile = path; }
    void LoadRecentFiles(const QString& settingsFile) override;
    // The side bar as the load builds it: picture is the 0-based number of the image list.
    void AddSideBarGroup(const QString& key, const QString& caption, const QString& secondCaption) override;
    void AddSideBarItem(const QString& groupKey, const QString& key, const QString& caption, int image) override;
    void SetSideBarVisible(bool visible) override;
    void SetProductWebSiteMenuVisible(bool visible) override;
    void DisableAllFunctions(bool bDisabled) override { DisableAllFunctions(this, bDisabled); }
    void ShowWindow(bool minimized) override;
    void OpenFile(const QString& sFileName, bool bRunMission, bool bViewResults) override;
    bool GetUpdates(bool bConnect, bool bVerbose, bool bGetBulletin) override;
    void ShowStartPage() override;
    void ShowStartPageAfterFirstPaint() override;
    void AwaitFirstPaint() override;

    // ---- ICtlEvents ----
    void ICtlEvents_SetStatus(const QString& StatusMessage, double GaugeValue, double GaugeMax) override;
    void ICtlEvents_ClearStatus() override;
    void ICtlEvents_Minimize() override;
    void ICtlEvents_Shutdown() override {}
    void ICtlEvents_OpenURL(const QString& URL, bool openNew, bool ActivateWindow, bool& bSucceeded) override;
    void ICtlEvents_ShowHelpID2(qint32 HelpID, const QString& sHelpFileName) override;
    void ICtlEvents_ShowHelpID(qint32 HelpID) override;
    void ICtlEvents_ShowHelpContents2(const QString& sHelpFileName) override;
    void ICtlEvents_ShowHelpContents() override;
    void ICtlEvents_ShowResults(const QString& sPath) override { (void)sPath; }

    // The last state other than minimised (0 normal, 2 maximised).
    int LastWindowState() const { return m_nLastWindowState; }

    // File > New from List: the tool bar's New list, under its button, its
    // first entry current, so the arrows and Enter choose.
    void ShowNewListFromKeyboard();
    // Window > Side Bar: the focus to the open group's first item (the
    // arrows move between the items, Enter or Space clicks one).
    void FocusSideBar();
    // (Both are in the menus of every child window too.)

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildMenus();
    void BuildToolbarButtons();
    void InstallMenus(ChildWindow* child);
    void SubWindowActivated(QMdiSubWindow* window);
    void CoolBarClicked(qint32 button);
    void PrepareNewPopup();
    void SideBarItemClick(const QString& key);
    void SideBarItemRightClick(const QString& key);
    void SideBarMouseDown(Qt::MouseButton button);
    void SideBarHover(const QString& key);
    void ShowHelp(const QString& helpFile, qint32 command, qint32 context);
    QAction* AddItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut = {});
    QMenu* AddMenu(const QString& name, const QString& caption);
    void RememberState();

    MainWindowServices m_services;
    QMdiArea* m_mdiArea = nullptr;
    CoolBar* m_coolBar = nullptr;
    ListMenuBar* m_listMenuBar = nullptr;
    StatusBar* m_statusBar = nullptr;
    std::unique_ptr<ImageList> m_imageList;
    QList<QMenu*> m_menus;
    QMenu* m_mnuNewPopup = nullptr;
    QMenu* m_mnuListMenuPopup = nullptr;
    QPointer<ChildWindow> m_menusOf;
    QString m_helpFile;
    QString m_rightClickedTool;
    bool m_ownMenusShown = false;
    bool m_toolbarBuilt = false;
    bool m_stoppedFromEXEUpload = false;
    bool m_downloadingLatest = false;
    bool m_closing = false;
    int m_nLastWindowState = 0;
};

namespace GlobalModule {

// gbToolbarVisible: the tool bar is shown.
bool ToolbarVisible();
void SetToolbarVisible(bool visible);
// gbDownloadingUpdate: a program-update download runs.
bool DownloadingUpdate();
void SetDownloadingUpdate(bool downloading);

// The percentage of value in max as the minimised main window's caption shows
// it: value / max x 100 rounded to the nearest whole number, halves to the even one.
qint64 CaptionPercent(double GaugeValue, double GaugeMax);

} // namespace GlobalModule

namespace modSerpcompass {

// Enables the tool-bar buttons from the window's menu items (a missing item
// disables its button) and keeps an open New Mission chooser in step with the
// window's New command.
void SyncToolbarWithForm(QWidget* frm);

// A window's menu item by name, letter case ignored; nullptr when it has none.
QAction* FindMenuItem(const QWidget* frm, const QString& name);

} // namespace modSerpcompass
