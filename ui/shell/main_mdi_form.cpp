/*
 * Builds the application's main window and passes clicks in its menus, tool bar and side bar to
 * the active child window, to windows opened by name or to the hooks given to SetServices. The
 * constructor makes the bars and menus before it registers the window with the globals through
 * which other modules reach it; the destructor takes the registration back. When a child window
 * becomes active, its menus replace the main window's own and the tool bar is synced to it. The
 * tool bar's buttons are made when InitToolbar first shows it. Closing runs in two rounds: the
 * children are asked first, and they are closed once none has refused.
 */
#include "ui/shell/main_mdi_form.h"
#include "reports/report_resources.h"

#include "core/common_module.h"
#include "core/status_line.h"
#include "platform/app_identity.h"
#include "platform/screen_helper.h"
#include "platform/trace_log.h"
#include "shell/settings_file.h"
#include "ui/controls/engine_list.h"
#include "ui/controls/image_list.h"
#include "ui/form_icon.h"
#include "ui/controls/status_bar.h"
#include "ui/shell/abort_form.h"
#include "ui/shell/app_globals.h"
#include "ui/shell/browser_launch.h"
#include "ui/shell/child_window.h"
#include "ui/shell/cool_bar.h"
#include "ui/shell/list_menu_bar.h"
#include "ui/shell/main_status_line.h"
#include "ui/shell/shell_pictures.h"
#include "ui/shell/window_helpers.h"
#include "ui/twips.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QToolButton>

#include <algorithm>

#include <cmath>

namespace {

// The name under which trace scopes and errors raised here are reported.
const QString Module = QStringLiteral("MainMDIForm");

bool& ToolbarVisibleFlag()
{
    static bool visible = false;
    return visible;
}

bool& DownloadingUpdateFlag()
{
    static bool downloading = false;
    return downloading;
}

// A QPointer turns null by itself when the window is destroyed, so Instance() cannot hand out a
// pointer to a window that is gone.
QPointer<MainMDIForm>& TheMainForm()
{
    static QPointer<MainMDIForm> form;
    return form;
}

QString Localized(qint32 id, const QString& text)
{
    return CommonModule::GetLocalizedString(id, text);
}

// The product's name in place of the designed one.
QString Branded(const QString& text)
{
    QString branded = text;
    // The replacement works on the copy and matches letter case exactly; a text without the name
    // comes back unchanged.
    return branded.replace(QStringLiteral("Serpcompass"), AppIdentity::Instance().DisplayName());
}

} // namespace

namespace GlobalModule {

bool ToolbarVisible()
{
    return ToolbarVisibleFlag();
}

// Only records the state. InitToolbar does the showing and hiding and calls this as its last step;
// SubWindowActivated reads the flag before it touches the buttons.
void SetToolbarVisible(bool visible)
{
    ToolbarVisibleFlag() = visible;
}

bool DownloadingUpdate()
{
    return DownloadingUpdateFlag();
}

// While this is set, the tool bar's Stop button can stop the download instead of a mission (see
// CoolBarClicked).
void SetDownloadingUpdate(bool downloading)
{
    DownloadingUpdateFlag() = downloading;
}

// Halves go to the even neighbour in the default rounding mode: 1 of 8 is 12.5 and gives 12, 3 of
// 8 is 37.5 and gives 38. A maximum of 0 does not fail: 5 of 0 is infinite and gives the largest
// number, and 0 of 0 is not a number, which fails the first comparison and gives the largest as
// well.
qint64 CaptionPercent(double GaugeValue, double GaugeMax)
{
    const double percent = std::nearbyint(GaugeValue / GaugeMax * 100.0);
    // Beyond what a whole number holds the caption shows the largest one.
    if (!(percent < 9.2e18))
        return std::numeric_limits<qint64>::max();
    if (!(percent > -9.2e18))
        return std::numeric_limits<qint64>::min();
    // The value now lies within 9.2e18 either way, inside the range of qint64 (about 9.22e18), so
    // the cast is defined.
    return static_cast<qint64>(percent);
}

} // namespace GlobalModule

// The order matters: menus need to be built before they are installed, and the registration comes
// after both, so that code reaching the window through the globals finds its bars and menus in
// place.
MainMDIForm::MainMDIForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainMDIForm"));
    setWindowTitle(AppIdentity::Instance().DisplayName());
    CommonModule::SetFormIcon(this);
    // The side bar's and tool bar's right clicks are their own; no tool-bar menu.
    setContextMenuPolicy(Qt::NoContextMenu);
    CommonModule::GetScreen().SetMousePointer(11);
    // An engine's main page, clicked in an engine picker: in a browser window
    // of the picker's own (a new one for a picker outside the MDI windows).
    EngineList::SetUrlOpener([](const QString& url, QWidget* host, const QObject* picker) {
        // QMdiArea wraps a widget in a QMdiSubWindow, so a parent of that type marks an MDI child.
        // A null host counts as standing outside.
        const bool child = host != nullptr && qobject_cast<QMdiSubWindow*>(host->parentWidget()) != nullptr;
        QPointer<QWidget> parentForm(host);
        NetscapeDDEModule::OpenURL(url, !child, true, nullptr, &parentForm, NetscapeDDEModule::InstanceIdOf(picker));
    });

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("MDIClient"));
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &MainMDIForm::SubWindowActivated);

    m_imageList = std::make_unique<ImageList>(32, 32);
    ShellPictures::FillImageList(*m_imageList);

    m_coolBar = new CoolBar(this);
    // Sizes are given in twips, 1440 to the inch: at 96 pixels to the inch, 705 twips are 47
    // pixels, the side bar's 1230 are 82 and the status bar's 285 are 19.
    m_coolBar->setMinimumHeight(Twips::TwipsToPixelsY(705));
    // Stays hidden, and without buttons, until InitToolbar(true) is called.
    m_coolBar->hide();
    addToolBar(Qt::TopToolBarArea, m_coolBar);
    connect(m_coolBar, &CoolBar::ButtonClicked, this, &MainMDIForm::CoolBarClicked);

    m_listMenuBar = new ListMenuBar(this);
    m_listMenuBar->SetLeastWidth(Twips::TwipsToPixelsX(1230));
    // The side bar keeps a bare pointer while the window owns the list, so replacing m_imageList
    // calls for another SetImageList.
    m_listMenuBar->SetImageList(m_imageList.get());
    // An immovable tool bar serves as the frame that holds the side bar at the left edge.
    auto* sideDock = new QToolBar(this);
    sideDock->setObjectName(QStringLiteral("ListMenuBarDock"));
    sideDock->setMovable(false);
    sideDock->addWidget(m_listMenuBar);
    addToolBar(Qt::LeftToolBarArea, sideDock);
    connect(m_listMenuBar, &ListMenuBar::ItemClick, this, &MainMDIForm::SideBarItemClick);
    connect(m_listMenuBar, &ListMenuBar::ItemRightClick, this, &MainMDIForm::SideBarItemRightClick);
    connect(m_listMenuBar, &ListMenuBar::BarMouseDown, this, &MainMDIForm::SideBarMouseDown);
    connect(m_listMenuBar, &ListMenuBar::ItemHover, this, &MainMDIForm::SideBarHover);
    connect(m_listMenuBar, &ListMenuBar::ItemLeave, this, [] { GlobalModule::SetStatus(QString()); });

    m_statusBar = new StatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setFixedHeight(Twips::TwipsToPixelsY(285));
    statusBar()->setSizeGripEnabled(false);
    // The stretch of 1 lets the status bar control take the free width of the row.
    statusBar()->addWidget(m_statusBar, 1);

    BuildMenus();
    // Null stands for the main window's own menus; BuildMenus has to have filled m_menus by now,
    // or the menu bar would stay empty.
    InstallMenus(nullptr);

    resize(Twips::TwipsToPixelsX(FormMinWidth()), Twips::TwipsToPixelsY(FormMinHeight()));

    TheMainForm() = this;
    AppGlobals::Instance().SetMainWindow(this);
    AppGlobals::Instance().AddForm(this);
    SetMainMDIFormInstance(this);
    GlobalModule::SetStatusLineWriter(std::make_shared<MainStatusLine>(this));
    AbortForm::Install();
}

MainMDIForm::~MainMDIForm()
{
    // The children go after this part of the window: nothing of theirs reaches it any more.
    m_mdiArea->disconnect(this);
    m_coolBar->disconnect(this);
    m_listMenuBar->disconnect(this);
    // The registration is cleared only while it still names this window, so that a newer main
    // window keeps its own.
    if (TheMainForm() == this)
        TheMainForm() = nullptr;
    // The writer was made with a pointer to this window, so it has to be dropped before the window
    // is gone.
    GlobalModule::SetStatusLineWriter(nullptr);
    ReleaseAbortForm();
    SetAbortFormFactory(nullptr);
    // The registry holds the address of the interface part, which can differ from this when a
    // class has several bases; hence the cast before comparing.
    if (&MainMDIFormInstance() == static_cast<IMainMDIForm*>(this))
        SetMainMDIFormInstance(nullptr);
}

// Null before a main window has been made and after it has been destroyed.
MainMDIForm* MainMDIForm::Instance()
{
    return TheMainForm().data();
}

// Replaces all the hooks at once. A hook may be left empty: its callers below test it first, and
// then write a note to the log or simply go on.
void MainMDIForm::SetServices(MainWindowServices services)
{
    m_services = std::move(services);
}

// Returns what the hook answers, and false when there is no hook or when an error was reported
// rather than thrown on. The note in the log is written only when the hook itself is missing; what
// happens with an unknown name is up to the hook.
bool MainMDIForm::OpenNamedWindow(const QString& name, const QVariantList& args)
{
    TraceScope trace(Module, QStringLiteral("OpenNamedWindow"), {{QStringLiteral("name"), name}});
    try {
        if (m_services.openNamedWindow)
            return m_services.openNamedWindow(name, args);
        TraceLog::Instance().Note(QStringLiteral("No window is registered under the name %1").arg(name));
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
    return false;
}

// A caption of exactly "-" makes a separator, and the shortcut is then ignored. The name becomes
// the action's object name, which is what Item searches by.
QAction* MainMDIForm::AddItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut)
{
    QAction* action = nullptr;
    if (caption == QLatin1String("-")) {
        action = menu->addSeparator();
    } else {
        action = menu->addAction(caption);
        action->setShortcut(shortcut);
    }
    action->setObjectName(name);
    return action;
}

// The name goes on the menu's action as well, because FindIn compares the names of actions, not of
// menus. The order of the calls is the order of the titles in the menu bar.
QMenu* MainMDIForm::AddMenu(const QString& name, const QString& caption)
{
    auto* menu = new QMenu(caption, this);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    m_menus.append(menu);
    return menu;
}

// To be run once, from the constructor: a second run would append every menu again. Items made
// hidden exist from the start so that they can be found by name and shown later.
void MainMDIForm::BuildMenus()
{
    QMenu* file = AddMenu(QStringLiteral("mnuFile"), Localized(32600, QStringLiteral("&File")));
    connect(AddItem(file, QStringLiteral("mnuFileNew"), Localized(32601, QStringLiteral("&New Mission")),
                    QKeySequence(Qt::CTRL | Qt::Key_N)),
            &QAction::triggered, this, &MainMDIForm::mnuFileNew_Click);
    // The tool bar's New list and the side bar, from the keyboard.
    connect(AddItem(file, QStringLiteral("mnuFileNewList"), QStringLiteral("New from &List..."),
                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)),
            &QAction::triggered, this, &MainMDIForm::ShowNewListFromKeyboard);
    connect(AddItem(file, QStringLiteral("mnuFileOpen"), Localized(32602, QStringLiteral("&Open Mission...")),
                    QKeySequence(Qt::CTRL | Qt::Key_O)),
            &QAction::triggered, this, &MainMDIForm::mnuFileOpen_Click);
    // Hidden together with Close All below, so that no separator stands there without its command.
    AddItem(file, QStringLiteral("mnuCloseSep"), QStringLiteral("-"))->setVisible(false);
    QAction* closeAll = AddItem(file, QStringLiteral("mnuCloseAll"), QStringLiteral("Close All"));
    closeAll->setVisible(false);
    connect(closeAll, &QAction::triggered, this, &MainMDIForm::mnuCloseAll_Click);
    AddItem(file, QStringLiteral("mnuFileSep20"), QStringLiteral("-"));
    connect(AddItem(file, QStringLiteral("mnuBackup"), Localized(32610, QStringLiteral("&Backup..."))),
            &QAction::triggered, this, &MainMDIForm::mnuBackup_Click);
    connect(AddItem(file, QStringLiteral("mnuFileMigrate"), QStringLiteral("&Migrate Mission Files...")),
            &QAction::triggered, this, &MainMDIForm::mnuFileMigrate_Click);
    connect(AddItem(file, QStringLiteral("mnuSelectEngines"),
                    Localized(32611, QStringLiteral("&Select Engines for Multiple Missions..."))),
            &QAction::triggered, this, &MainMDIForm::mnuSelectEngines_Click);
    AddItem(file, QStringLiteral("Sep2"), QStringLiteral("-"));
    // Ten empty, hidden places for recent files, to be given captions later. The index is captured
    // by value: mnuFileMRUList3 calls mnuFileMRUList_Click(3).
    for (qint32 i = 0; i <= 9; ++i) {
        QAction* mru = AddItem(file, QStringLiteral("mnuFileMRUList%1").arg(i), QString());
        mru->setVisible(false);
        connect(mru, &QAction::triggered, this, [this, i] { mnuFileMRUList_Click(i); });
    }
    AddItem(file, QStringLiteral("mnuFileMRUSep"), QStringLiteral("-"));
    connect(AddItem(file, QStringLiteral("mnuFileExit"), Localized(32612, QStringLiteral("E&xit"))),
            &QAction::triggered, this, &MainMDIForm::mnuFileExit_Click);

    QMenu* edit = AddMenu(QStringLiteral("mnuEdit"), Localized(32613, QStringLiteral("&Edit")));
    connect(AddItem(edit, QStringLiteral("mnuEditSettings"),
                    Localized(32617, QStringLiteral("&Application Settings...")), QKeySequence(Qt::Key_F12)),
            &QAction::triggered, this, &MainMDIForm::mnuEditSettings_Click);
    connect(AddItem(edit, QStringLiteral("mnuEditConnection"),
                    Localized(32618, QStringLiteral("Connection &Settings..."))),
            &QAction::triggered, this, &MainMDIForm::mnuEditConnection_Click);
    AddItem(edit, QStringLiteral("mnuSchedSep"), QStringLiteral("-"))->setVisible(false);
    QAction* scheduler =
        AddItem(edit, QStringLiteral("mnuScheduler"), Localized(32619, QStringLiteral("&Scheduler Times...")));
    scheduler->setVisible(false);
    connect(scheduler, &QAction::triggered, this, &MainMDIForm::mnuScheduler_Click);

    QMenu* tools = AddMenu(QStringLiteral("mnuTools"), QStringLiteral("&Tools"));
    connect(AddItem(tools, QStringLiteral("mnuToolsAdd"), QStringLiteral("Add New...")), &QAction::triggered, this,
            [this] { AddUserTool(QString()); });
    // The same scheme as for the recent files: ten hidden places, each running the tool of its own
    // index.
    for (qint32 i = 0; i <= 9; ++i) {
        QAction* tool = AddItem(tools, QStringLiteral("mnuToolsList%1").arg(i), QString());
        tool->setVisible(false);
        connect(tool, &QAction::triggered, this, [this, i] { RunUserToolByIndex(i); });
    }

    QMenu* window = AddMenu(QStringLiteral("WindowMenu"), Localized(32625, QStringLiteral("&Window")));
    connect(AddItem(window, QStringLiteral("CasecadeMenu"), Localized(32626, QStringLiteral("&Cascade"))),
            &QAction::triggered, this, &MainMDIForm::CasecadeMenu_Click);
    connect(AddItem(window, QStringLiteral("TileHorizMenu"), Localized(32627, QStringLiteral("Tile &Horizontal"))),
            &QAction::triggered, this, &MainMDIForm::TileHorizMenu_Click);
    connect(AddItem(window, QStringLiteral("TileVerticalMenu"), Localized(32628, QStringLiteral("Tile &Vertical"))),
            &QAction::triggered, this, &MainMDIForm::TileVerticalMenu_Click);
    connect(AddItem(window, QStringLiteral("ArrangeIconsMenu"), Localized(32629, QStringLiteral("&Arrange Icons"))),
            &QAction::triggered, this, &MainMDIForm::ArrangeIconsMenu_Click);
    connect(AddItem(window, QStringLiteral("SideBarFocusMenu"), QStringLiteral("Side &Bar"),
                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B)),
            &QAction::triggered, this, &MainMDIForm::FocusSideBar);
    // The open child windows follow the commands.
    AddItem(window, QStringLiteral("WindowListSep"), QStringLiteral("-"));
    // The list is made anew each time the menu opens, so titles and the check mark are current.
    // The separator above is the last fixed entry, and FillWindowList relies on that to add none
    // of its own.
    connect(window, &QMenu::aboutToShow, this, [this, window] { FillWindowList(window); });

    QMenu* help = AddMenu(QStringLiteral("HelpMenu"), QStringLiteral("&Help"));
    // An id of 0 marks a text that is used as written, without a look-up. The position in the list
    // is part of the item's name and of its click number, so an entry put in between shifts those
    // after it.
    const QList<QPair<qint32, QString>> helpItems = {
        {32631, QStringLiteral("&Contents")},
        {32632, QStringLiteral("&Index")},
        {32633, QStringLiteral("&Download Latest Update...")},
        {0, QStringLiteral("&View Product Download Log")},
        {32634, QStringLiteral("Serpcompass &Website")},
        {32639, QStringLiteral("&Obtaining Product Support...")},
        {0, QStringLiteral("Show &Quick Start Guide")},
        {0, QStringLiteral("-")},
        {32640, QStringLiteral("&About Serpcompass...")},
    };
    for (qint32 index = 1; index <= 9; ++index) {
        const auto& [id, text] = helpItems.at(index - 1);
        // The product name is put in after the look-up, so that localized texts get it too.
        const QString caption = Branded(id != 0 ? Localized(id, text) : text);
        const QString name = QStringLiteral("mnuHelpCommands%1").arg(index);
        // The fifth entry is a submenu with click numbers of its own, so mnuHelpCommands_Click is
        // not connected for 5.
        if (index == 5) {
            auto* website = new QMenu(caption, this);
            website->setObjectName(name);
            website->menuAction()->setObjectName(name);
            help->addMenu(website);
            const QList<QPair<qint32, QString>> websiteItems = {
                {32635, QStringLiteral("&Home Page...")},
                {32636, QStringLiteral("&Support Area...")},
                {32637, QStringLiteral("Product &Feedback...")},
                {32638, QStringLiteral("&Download Area...")},
                {0, QStringLiteral("V&istaledgers Area...")},
            };
            for (qint32 w = 1; w <= 5; ++w) {
                const auto& [wid, wtext] = websiteItems.at(w - 1);
                QAction* item = AddItem(website, QStringLiteral("mnuWebsiteCommands%1").arg(w),
                                        wid != 0 ? Localized(wid, wtext) : wtext);
                connect(item, &QAction::triggered, this, [this, w] { mnuWebsiteCommands_Click(w); });
            }
            continue;
        }
        QAction* item = AddItem(help, name, caption);
        connect(item, &QAction::triggered, this, [this, index] { mnuHelpCommands_Click(index); });
    }

    // The pop-ups: the side bar's and the New button's.
    m_mnuListMenuPopup = new QMenu(this);
    // Made without AddMenu, so it stays out of m_menus and off the menu bar. Its action is still
    // named, because Item searches the pop-ups too.
    m_mnuListMenuPopup->setObjectName(QStringLiteral("mnuListMenuPopup"));
    m_mnuListMenuPopup->menuAction()->setObjectName(QStringLiteral("mnuListMenuPopup"));
    connect(AddItem(m_mnuListMenuPopup, QStringLiteral("mnuListMenuPopupDelete"), QStringLiteral("&Delete Button")),
            &QAction::triggered, this, [this] {
                // m_rightClickedTool is read at the click on the menu item, not when the menu is
                // built.
                OpenNamedWindow(QStringLiteral("RemoveUserTool"), {m_rightClickedTool});
            });
    connect(AddItem(m_mnuListMenuPopup, QStringLiteral("mnuListMenuPopupHide"), QStringLiteral("Hide Outlook Bar")),
            &QAction::triggered, this, [this] {
                SetSideBarVisible(false);
                SettingsFile::Application::OutlookBar.Write(QStringLiteral("OFF"));
            });

    m_mnuNewPopup = new QMenu(this);
    m_mnuNewPopup->setObjectName(QStringLiteral("mnuNewPopup"));
    m_mnuNewPopup->menuAction()->setObjectName(QStringLiteral("mnuNewPopup"));
    connect(AddItem(m_mnuNewPopup, QStringLiteral("mnuNewPopupClassicMenu"), QStringLiteral("Classic Menu")),
            &QAction::triggered, this, [this] { OpenNamedWindow(QStringLiteral("FileNew"), {true}); });
    connect(AddItem(m_mnuNewPopup, QStringLiteral("mnuNewPopupMissionManager"), QStringLiteral("Mission Manager")),
            &QAction::triggered, this, [this] { OpenNamedWindow(QStringLiteral("frmMissionManager"), {0}); });
    // The code, not the position, identifies an entry: it forms the item's name and is what
    // NewMission receives. The codes have gaps (there is no 4), so they must not be replaced by a
    // running index.
    const QList<QPair<qint32, QString>> missionItems = {
        {0, QStringLiteral("Wordtracker Keywords")}, {1, QStringLiteral("Reporter")},
        {2, QStringLiteral("Page Builder")},         {3, QStringLiteral("Rode Zarazi")},
        {5, QStringLiteral("Submitter")},            {6, QStringLiteral("Tallyhawk Analytics")},
        {7, QStringLiteral("Scheduler")},            {8, QStringLiteral("Tag Alchemist")},
        {9, QStringLiteral("Anchor Sentry")},
    };
    for (const auto& [code, caption] : missionItems) {
        // The tag and link tools are outside components: offered only where installed.
        if ((code == 8 && !GlobalModule::IsTagComponentInstalled()) ||
            (code == 9 && !GlobalModule::IsLinkComponentInstalled()))
            continue;
        QAction* item = AddItem(m_mnuNewPopup, QStringLiteral("mnuNewPopupMission%1").arg(code), caption);
        // A structured binding cannot be captured directly in C++17, hence the copy under the same
        // name.
        connect(item, &QAction::triggered, this, [this, code = code] { NewMission(code); });
    }
    // The default item depends on the active child, so it is chosen each time the pop-up is about
    // to show.
    connect(m_mnuNewPopup, &QMenu::aboutToShow, this, &MainMDIForm::PrepareNewPopup);
}

namespace {

// The item of the name among the menu's items and those of its submenus.
QAction* FindIn(const QList<QAction*>& actions, const QString& name)
{
    // Depth first: an action is compared before its submenu is entered, and the first match ends
    // the search. So mnuWebsiteCommands2 is found by way of the Help title and then
    // mnuHelpCommands5. Of two items with the same name, the later one is never reached.
    for (QAction* action : actions) {
        // Names of another length never match (letter case changes no length):
        // the comparison, which folds every letter, is made only for the rest.
        const QString& own = action->objectName();
        if (own.size() == name.size() && own.compare(name, Qt::CaseInsensitive) == 0)
            return action;
        if (QMenu* sub = action->menu()) {
            if (QAction* inner = FindIn(sub->actions(), name))
                return inner;
        }
    }
    return nullptr;
}

} // namespace

// Searches the main window's own menus and pop-ups, whether or not a child's menus are in the bar
// at the time. The titles take part, so "mnuFile" gives the action of the File menu itself. Null
// when nothing matches.
QAction* MainMDIForm::Item(const QString& name) const
{
    QList<QAction*> titles;
    for (QMenu* menu : m_menus)
        titles.append(menu->menuAction());
    titles.append(m_mnuNewPopup->menuAction());
    titles.append(m_mnuListMenuPopup->menuAction());
    return FindIn(titles, name);
}

void MainMDIForm::InstallMenus(ChildWindow* child)
{
    // Installed already: the same child's menus, or the main window's own.
    if (child != nullptr ? m_menusOf == child : m_ownMenusShown)
        return;
    m_menusOf = child;
    // A null m_menusOf alone would not tell whether the own menus had already been put into the
    // bar, so this flag records it.
    m_ownMenusShown = child == nullptr;
    // Clearing takes the menus' actions off the bar without deleting the menus; they can be put
    // back later.
    menuBar()->clear();
    const QList<QMenu*> menus = child != nullptr ? child->Menus() : m_menus;
    for (QMenu* menu : menus)
        menuBar()->addMenu(menu);
}

void MainMDIForm::SubWindowActivated(QMdiSubWindow* window)
{
    auto* child = window != nullptr ? qobject_cast<ChildWindow*>(window->widget()) : nullptr;
    // Also reached for a sub window whose content is not a ChildWindow. The area then still has an
    // active window, and menus and tool bar stay as they were.
    if (child == nullptr) {
        // The last child closed, or none is active: back to the main window's own menus.
        if (m_mdiArea->activeSubWindow() == nullptr) {
            InstallMenus(nullptr);
            MDIForm_Activate();
        }
        return;
    }
    InstallMenus(child);
    // The flag turns true only after InitToolbar has built the buttons, so the button numbers used
    // below exist.
    const bool toolbar = GlobalModule::ToolbarVisible() && m_coolBar != nullptr;
    if (child->IsWebBrowser() && child->ParentForm() != nullptr) {
        // A mission's results page: the tool bar offers the way back to the
        // mission, and none of the mission's own commands.
        if (toolbar) {
            m_coolBar->SetButtonCaption(7, QStringLiteral("Mission"));
            m_coolBar->SetButtonToolTip(7, QStringLiteral("View Mission"));
        }
        // Synced with the mission's window first; the steps after it then overrule the result for
        // buttons 3 to 7. In the other order the sync could undo them.
        modSerpcompass::SyncToolbarWithForm(child->ParentForm());
        if (toolbar) {
            for (qint32 button = 3; button <= 6; ++button)
                m_coolBar->EnableButton(button, false);
            m_coolBar->EnableButton(7, true);
            m_coolBar->Redraw();
        }
        return;
    }
    if (toolbar) {
        // Button 7 may still read "Mission" from a results page, so its caption and tip are set
        // again for each other child.
        m_coolBar->SetButtonCaption(7, Localized(10435, QStringLiteral("Results")));
        m_coolBar->SetButtonToolTip(7, child->ShowsResults() ? QStringLiteral("View Results in Browser Window")
                                                             : Localized(10436, QStringLiteral("View Results of Mission")));
    }
    modSerpcompass::SyncToolbarWithForm(child);
    // A browser window that belongs to no mission keeps New and Open enabled, whatever the sync
    // has set.
    if (toolbar && child->IsWebBrowser()) {
        m_coolBar->EnableButton(1, true);
        m_coolBar->EnableButton(2, true);
        m_coolBar->Redraw();
    }
}

// Runs once, guarded by m_toolbarBuilt in InitToolbar; a second run would add the buttons again.
void MainMDIForm::BuildToolbarButtons()
{
    struct Button {
        qint32 captionId;
        const char* caption;
        qint32 tipId;
        const char* tip;
    };
    // The order fixes the button numbers, 1 for New to 8 for Help, which CoolBarClicked and
    // SubWindowActivated use as literals. A change here has to be made there too.
    static const Button buttons[] = {
        {10424, "New", 10425, "Create a new Mission"},
        {9671, "Open", 10426, "Open an existing Mission"},
        {10427, "Save", 10428, "Save changes for current Mission"},
        {10429, "Start", 10430, "Start the current Mission"},
        {10431, "Pause", 10432, "Pause the currently running Mission"},
        {10433, "Stop", 10434, "Stop the currently running Mission"},
        {10435, "Results", 10436, "View Results of Mission"},
        {10437, "Help", 10438, "Open the Help File"},
    };
    // Runs parallel to the table above. The names are kept apart from the captions because
    // captions are localized and picture names are not.
    static const char* const pictures[] = {"New", "Open", "Save", "Start", "Pause", "Stop", "Results", "Help"};
    qint32 number = 0;
    for (const Button& button : buttons) {
        // number is still 0 only for the first button, so New alone is added with true; it is the
        // one that gets the drop-down menu below.
        number = m_coolBar->AddButton(Localized(button.captionId, QString::fromLatin1(button.caption)),
                                      Localized(button.tipId, QString::fromLatin1(button.tip)), number == 0);
        // AddButton's result is taken as a number counted from 1: Start gets 4 and so pictures[3].
        m_coolBar->SetButtonPicture(number, QIcon(ShellPictures::Picture(QString::fromLatin1(pictures[number - 1]), 32)));
    }
    m_coolBar->SetDropDownMenu(1, m_mnuNewPopup);
    // With New to Save before it, the groups are 1 to 3, 4 to 6, 7 and 8.
    m_coolBar->SetGroupStart(4);
    m_coolBar->SetGroupStart(7);
    m_coolBar->SetGroupStart(8);
}

// Showing also writes the setting "ON"; hiding writes nothing here, so a caller that wants the bar
// to stay off has to store that itself.
void MainMDIForm::InitToolbar(bool bVisible)
{
    TraceScope trace(Module, QStringLiteral("InitToolbar"), {{QStringLiteral("bVisible"), bVisible}});
    try {
        if (bVisible) {
            SettingsFile::Application::Toolbar.Write(QStringLiteral("ON"));
            // Hidden while buttons are added and resized, then shown again in its final form.
            m_coolBar->hide();
            if (!m_toolbarBuilt) {
                BuildToolbarButtons();
                m_toolbarBuilt = true;
            }
            const QString small = SettingsFile::Application::UseSmallToolbar.Text();
            bool large = true;
            // With no choice stored yet, the screen decides and the answer is written, so later
            // calls follow the setting and not the screen. 12000 by 9000 twips at 15 to the pixel
            // are 800 by 600, which is just enough for large buttons; 640 by 480 gives small ones.
            if (small.isEmpty()) {
                ScreenHelper& screen = CommonModule::GetScreen();
                const float width = static_cast<float>(screen.Width()) / static_cast<float>(screen.TwipsPerPixelX());
                const float height = static_cast<float>(screen.Height()) / static_cast<float>(screen.TwipsPerPixelY());
                large = width >= 800.0f && height >= 600.0f;
                SettingsFile::Application::UseSmallToolbar.Write(large ? QStringLiteral("FALSE") : QStringLiteral("TRUE"));
            } else {
                // Any stored value other than exactly "TRUE" means large buttons.
                large = small != QLatin1String("TRUE");
            }
            m_coolBar->SetLargeButtons(large);
            m_coolBar->show();
            m_coolBar->Redraw();
        } else {
            m_coolBar->hide();
        }
        // Set last, so an exception in the steps above leaves the flag at its former value.
        GlobalModule::SetToolbarVisible(bVisible);
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
}

void MainMDIForm::FillWindowList(QMenu* menu)
{
    // actions() returns a copy of the list, so removing while looping is allowed. The property
    // marks the entries made here; the fixed commands do not carry it and stay.
    for (QAction* action : menu->actions()) {
        if (action->property("rwWindowListItem").toBool()) {
            menu->removeAction(action);
            action->deleteLater();
        }
    }
    const QList<QMdiSubWindow*> subs = m_mdiArea->subWindowList();
    if (!subs.isEmpty() && !menu->actions().isEmpty() && !menu->actions().constLast()->isSeparator()) {
        QAction* separator = menu->addSeparator();
        separator->setProperty("rwWindowListItem", true);
    }
    for (qsizetype i = 0; i < subs.size(); ++i) {
        QMdiSubWindow* sub = subs.at(i);
        // The number is filled in first and the title second, so a title that itself contains "%1"
        // is shown as it is.
        QAction* item = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(sub->windowTitle()));
        item->setProperty("rwWindowListItem", true);
        item->setCheckable(true);
        item->setChecked(sub == m_mdiArea->activeSubWindow());
        // The sub window may be gone by the time of the click, so it is held by a QPointer and
        // tested.
        connect(item, &QAction::triggered, this, [this, sub = QPointer<QMdiSubWindow>(sub)] {
            if (sub)
                m_mdiArea->setActiveSubWindow(sub);
        });
    }
}

// Switches the named items in the menus of f, not necessarily the main window's own. A missing
// item raises error 438 at once: the items before it have been switched by then, while the tool
// bar and the side bar have not.
void MainMDIForm::DisableAllFunctions(QWidget* f, bool bDisabled)
{
    const bool enabled = !bDisabled;
    for (const char* name : {"WindowMenu", "HelpMenu", "mnuFile", "mnuFileNew", "mnuFileOpen", "mnuEdit", "mnuTools"}) {
        QAction* item = modSerpcompass::FindMenuItem(f, QString::fromLatin1(name));
        if (item == nullptr)
            throw AppError(438, QStringLiteral("Object doesn't support this property or method: %1").arg(QLatin1String(name)),
                           Module);
        item->setEnabled(enabled);
    }
    modSerpcompass::SyncToolbarWithForm(this);
    m_listMenuBar->setEnabled(enabled);
}

void MainMDIForm::DisplayHelpID(qint16 HelpID)
{
    ShowHelp(m_helpFile, 1, HelpID);
}

void MainMDIForm::ShowHelp(const QString& helpFile, qint32 command, qint32 context)
{
    if (m_services.showHelp)
        m_services.showHelp(helpFile, command, context);
    else
        TraceLog::Instance().Note(QStringLiteral("Help %1 of %2 (command %3): no help service").arg(context).arg(helpFile).arg(command));
}

// With a child active the tool bar follows the child, as SubWindowActivated arranges; only without
// one is it synced to the main window.
void MainMDIForm::MDIForm_Activate()
{
    if (m_mdiArea->activeSubWindow() == nullptr)
        modSerpcompass::SyncToolbarWithForm(this);
}

// Changes the path in place and keeps a closing separator if there was one: "C:\Data\Missions\"
// loses its last character, is cut at index 7 to "C:\Data" and ends as "C:\Data\". A path with no
// further separator, such as "C:\" or "Missions", stays as it is.
void MainMDIForm::GetParentFolder(QString& sPath)
{
    auto isSeparator = [](QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); };
    // A null character means that no closing separator was taken off.
    QChar removed;
    if (!sPath.isEmpty() && isSeparator(sPath.back())) {
        removed = sPath.back();
        sPath.chop(1);
    }
    qsizetype last = -1;
    for (qsizetype i = sPath.size() - 1; i >= 0; --i) {
        if (isSeparator(sPath.at(i))) {
            last = i;
            break;
        }
    }
    if (last >= 0)
        sPath.truncate(last);
    if (!removed.isNull())
        sPath += removed;
}

// The numbers are the positions in BuildToolbarButtons' table. Commands for a child do nothing
// when no ChildWindow is active.
void MainMDIForm::CoolBarClicked(qint32 button)
{
    ChildWindow* w = ActiveChild();
    try {
        switch (button) {
        case 1:
            mnuFileNew_Click();
            break;
        case 2:
            mnuFileOpen_Click();
            break;
        case 3:
            if (w != nullptr)
                w->mnuFileSave_Click();
            break;
        case 4:
            if (w != nullptr) {
                // The focus moves before the start, so a field that loses it has had its focus-out
                // event when the mission starts.
                w->setFocus();
                w->mnuMissionStart_Click();
            }
            break;
        case 5:
            if (w != nullptr)
                w->mnuMissionPause_Click();
            break;
        case 6: {
            // A window with a mission to stop takes Stop; otherwise, while a
            // program installer downloads, Stop stops the download.
            const QAction* stop = w != nullptr ? modSerpcompass::FindMenuItem(w, QStringLiteral("mnuMissionStop")) : nullptr;
            // The command must be both visible and enabled to count. During a download, a window
            // with an idle mission therefore leaves Stop to the download, for which only a flag is
            // raised; without a download the click goes to the window in either case.
            const bool missionStop = stop != nullptr && stop->isVisible() && stop->isEnabled();
            if (GlobalModule::DownloadingUpdate() && !missionStop)
                m_stoppedFromEXEUpload = true;
            else if (w != nullptr)
                w->mnuMissionStop_Click();
            break;
        }
        case 7:
            // On a results page this button reads "Mission" and leads back to the parent window; a
            // browser window without a parent does nothing.
            if (w != nullptr && w->IsWebBrowser()) {
                if (QWidget* parentForm = w->ParentForm()) {
                    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentForm->parentWidget()))
                        m_mdiArea->setActiveSubWindow(sub);
                    parentForm->setFocus();
                }
            } else if (w != nullptr) {
                w->mnuMissionViewResults_Click();
            }
            break;
        case 8: {
            if (w != nullptr)
                w->setFocus();
            // Help goes to the widget with the focus, else to the child, else to the main window,
            // as a real F1 would. The event lives on the stack, so it must be sent and not posted:
            // a posted event is deleted by the queue.
            QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : w;
            if (target == nullptr)
                target = this;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
            QApplication::sendEvent(target, &press);
            break;
        }
        default:
            break;
        }
    } catch (...) {
        // A window without the command does nothing.
    }
}

void MainMDIForm::ShowNewListFromKeyboard()
{
    QToolButton* button = m_coolBar != nullptr ? m_coolBar->Button(1) : nullptr;
    // The window's top left corner serves as the place when the tool bar, and with it the New
    // button, is not showing.
    QPoint at = mapToGlobal(QPoint(0, 0));
    if (button != nullptr && button->isVisible())
        at = button->mapToGlobal(QPoint(0, button->height()));
    m_mnuNewPopup->popup(at);
    const QList<QAction*> items = m_mnuNewPopup->actions();
    // Highlights the first usable entry, so that Enter works at once without an arrow key.
    for (QAction* item : items) {
        if (item->isVisible() && item->isEnabled() && !item->isSeparator()) {
            m_mnuNewPopup->setActiveAction(item);
            break;
        }
    }
}

void MainMDIForm::FocusSideBar()
{
    if (m_listMenuBar == nullptr)
        return;
    // A hidden widget cannot hold the focus, so the bar is shown first.
    if (!m_listMenuBar->isVisible())
        SetSideBarVisible(true);
    m_listMenuBar->FocusOpenGroup();
}

// A child of type 1, 2, 3 or 5 makes its own kind the default: type 2 gives mnuNewPopupMission2,
// "Page Builder". Other types, no child or an item not found give the Classic Menu.
void MainMDIForm::PrepareNewPopup()
{
    ChildWindow* w = ActiveChild();
    const qint32 type = w != nullptr ? w->NewMissionType() : 0;
    QAction* defaultItem = nullptr;
    if (type == 1 || type == 2 || type == 3 || type == 5)
        defaultItem = Item(QStringLiteral("mnuNewPopupMission%1").arg(type));
    if (defaultItem == nullptr)
        defaultItem = Item(QStringLiteral("mnuNewPopupClassicMenu"));
    m_mnuNewPopup->setDefaultAction(defaultItem);
}

// Null both when no sub window is active and when the active one does not hold a ChildWindow.
ChildWindow* MainMDIForm::ActiveChild() const
{
    QMdiSubWindow* sub = m_mdiArea->activeSubWindow();
    return sub != nullptr ? qobject_cast<ChildWindow*>(sub->widget()) : nullptr;
}

bool MainMDIForm::Placement(MainWindowPlacement& placement) const
{
    placement = Placement();
    return true;
}

MainWindowPlacement MainMDIForm::Placement() const
{
    // Maximized or minimized, the window reports the rectangle it would return to, so the stored
    // size is never that of the full screen or the icon. geometry() leaves out the frame, as
    // setGeometry does, so saving and restoring does not shift the window.
    const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    MainWindowPlacement placement;
    placement.Left = qRound(Twips::PixelsToTwipsX(normal.x()));
    placement.Top = qRound(Twips::PixelsToTwipsY(normal.y()));
    placement.Width = qRound(Twips::PixelsToTwipsX(normal.width()));
    placement.Height = qRound(Twips::PixelsToTwipsY(normal.height()));
    placement.WindowState = WindowState();
    return placement;
}

void MainMDIForm::SetPlacement(const MainWindowPlacement& placement)
{
    // The rectangle is set before the state, so that it becomes the one a maximized or minimized
    // window returns to.
    setGeometry(Twips::TwipsToPixelsX(placement.Left), Twips::TwipsToPixelsY(placement.Top),
                Twips::TwipsToPixelsX(placement.Width), Twips::TwipsToPixelsY(placement.Height));
    if (placement.WindowState == 2)
        setWindowState(Qt::WindowMaximized);
    else if (placement.WindowState == 1)
        setWindowState(Qt::WindowMinimized);
    else
        setWindowState(Qt::WindowNoState);
    // Called directly because a state equal to the current one brings no change event.
    RememberState();
}

void MainMDIForm::LoadRecentFiles(const QString& settingsFile)
{
    if (m_services.loadRecentFiles)
        m_services.loadRecentFiles(settingsFile);
}

void MainMDIForm::SaveRecentFiles()
{
    if (m_services.saveRecentFiles)
        m_services.saveRecentFiles();
}

void MainMDIForm::RememberState()
{
    // 2 is maximized and 0 normal. A minimized window leaves the value alone, so it still tells
    // closeEvent which state to go back to.
    if (!isMinimized())
        m_nLastWindowState = isMaximized() ? 2 : 0;
    const QString name = AppIdentity::Instance().DisplayName();
    if (!isMinimized() && windowTitle() != name)
        setWindowTitle(name);
}

void MainMDIForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        RememberState();
    else if (event->type() == QEvent::ActivationChange && isActiveWindow())
        MDIForm_Activate();
}

void MainMDIForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    RememberState();
}

void MainMDIForm::mnuFileExit_Click()
{
    TraceScope trace(Module, QStringLiteral("mnuFileExit_Click"));
    try {
        // Goes through closeEvent, so Exit asks the children just as the window's close button
        // does.
        close();
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
}

void MainMDIForm::closeEvent(QCloseEvent* event)
{
    // Questions to the children and the end of the program may let events through; a second close
    // that arrives meanwhile is turned away instead of starting the questions again.
    if (m_closing) {
        event->ignore();
        return;
    }
    // A minimised window is restored first, so that the placement saved is the restored one.
    if (isMinimized())
        setWindowState(m_nLastWindowState == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
    m_closing = true;
    const QList<QMdiSubWindow*> subs = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    // A window whose work has to end first is asked before the others: it
    // asks the program's end again once its work is over, and only then are
    // the others asked, each once (a question answered now would come again).
    QList<QMdiSubWindow*> asked = subs;
    // Stable, so creation order holds within both parts: of A, B and C with only B at work, the
    // order of asking is B, A, C.
    std::stable_partition(asked.begin(), asked.end(), [](QMdiSubWindow* sub) {
        auto* child = qobject_cast<ChildWindow*>(sub->widget());
        return child != nullptr && child->ClosesAfterItsWork();
    });
    // A refusal leaves every window as it was: those that agreed before it
    // take their answer back.
    QList<QPointer<ChildWindow>> agreed;
    // First round: only questions, nothing is closed yet. Sub windows that hold no ChildWindow
    // have no say.
    for (QMdiSubWindow* sub : asked) {
        auto* child = qobject_cast<ChildWindow*>(sub->widget());
        if (child == nullptr)
            continue;
        if (!child->QueryUnload()) {
            for (const QPointer<ChildWindow>& window : agreed) {
                // A window that agreed may have been destroyed during a later window's question;
                // its QPointer is then null.
                if (window)
                    window->CloseCalledOff();
            }
            m_closing = false;
            event->ignore();
            return;
        }
        agreed << child;
    }
    // Second round, reached only when no child refused, and in creation order again.
    for (QMdiSubWindow* sub : subs) {
        if (auto* child = qobject_cast<ChildWindow*>(sub->widget()))
            child->CloseAgreed();
        else
            sub->close();
    }
    // Stays true when there is no hook or the hook throws, so neither can keep the window from
    // closing.
    bool ended = true;
    try {
        if (m_services.terminateProgram)
            ended = m_services.terminateProgram(this);
    } catch (...) {
    }
    // Cleared before the answer is looked at, so that after a refusal the next attempt to close is
    // not ignored.
    m_closing = false;
    if (!ended) {
        event->ignore();
        return;
    }
    event->accept();
}

#include "moc_main_mdi_form.cpp"
