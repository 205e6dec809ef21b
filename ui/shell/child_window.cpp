/*
 * Gives a window inside the main window its menus, shortcuts, F1 help, minimum size and closing
 * sequence. The standard menu items do no work of their own, except Close: a pick looks up the
 * main window at that moment through OnMain and calls its command. Menu titles are kept in m_menus
 * in rank order and found later by object name, so the names act as keys. A close passes through
 * closeEvent, which asks QueryUnload unless CloseAgreed has set m_agreed, then lets the main
 * window finalize the window before it is deleted.
 */
#include "ui/shell/child_window.h"

#include "ui/shell/main_mdi_form.h"
#include "ui/shell/window_helpers.h"

#include <algorithm>
#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>

namespace {

MainMDIForm* Main()
{
    return MainMDIForm::Instance();
}

// Runs a command of the main window when there is one.
template <typename Command>
void OnMain(Command command)
{
    // Without a main window the command is dropped silently, so menus can be built and picked
    // before one exists or after it has gone.
    if (MainMDIForm* main = Main())
        command(*main);
}

} // namespace

ChildWindow::ChildWindow(QWidget* parent) : QWidget(parent)
{
    // An accepted close deletes the object, so code that outlives a close must hold the window in
    // a QPointer, as CloseAfterSendNow does.
    setAttribute(Qt::WA_DeleteOnClose);
}

ChildWindow::~ChildWindow() = default;

QMenu* ChildWindow::Menu(const QString& name) const
{
    // Searches the menu titles only; a submenu such as Website is not in m_menus and gives nullptr
    // here.
    for (QMenu* menu : m_menus) {
        if (menu->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return menu;
    }
    return nullptr;
}

QAction* ChildWindow::Item(const QString& name) const
{
    if (QMenu* menu = Menu(name))
        return menu->menuAction();
    // Looks through all descendants, so it reaches items inside menus and submenus, separators
    // included. The first match wins, which is why item names have to be unique within a window.
    const QList<QAction*> actions = findChildren<QAction*>();
    for (QAction* action : actions) {
        if (action->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return action;
    }
    return nullptr;
}

QMenu* ChildWindow::AddMenu(const QString& name, const QString& caption, const QString& beforeName)
{
    auto* menu = new QMenu(caption, this);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    // Starts as "append"; an empty or unknown beforeName leaves it so.
    qsizetype at = m_menus.size();
    for (qsizetype i = 0; !beforeName.isEmpty() && i < m_menus.size(); ++i) {
        if (m_menus.at(i)->objectName().compare(beforeName, Qt::CaseInsensitive) == 0) {
            at = i;
            break;
        }
    }
    // The place chosen survives only among menus of equal rank, because the sort below moves the
    // rest: a window's own menu put before mnuFile still lands after it, rank 3 against 0. The
    // sort must be stable to keep that choice between equals.
    m_menus.insert(at, menu);
    // One order in every window: File, Edit, Mission, the window's own
    // menus, Tools, Window, Help, whatever order they were made in.
    std::stable_sort(m_menus.begin(), m_menus.end(),
                     [](const QMenu* a, const QMenu* b) { return MenuRank(a->objectName()) < MenuRank(b->objectName()); });
    return menu;
}

int ChildWindow::MenuRank(const QString& name)
{
    // Both names of the window menu share rank 5, so either one ends up in the same place.
    static const QList<QPair<QString, int>> ranks = {
        {QStringLiteral("mnuFile"), 0},    {QStringLiteral("mnuEdit"), 1},    {QStringLiteral("mnuMission"), 2},
        {QStringLiteral("mnuTools"), 4},   {QStringLiteral("mnuWindow"), 5},  {QStringLiteral("WindowMenu"), 5},
        {QStringLiteral("HelpMenu"), 6},
    };
    for (const auto& [known, rank] : ranks) {
        if (name.compare(known, Qt::CaseInsensitive) == 0)
            return rank;
    }
    return 3;
}

QAction* ChildWindow::AddMenuItem(QMenu* menu, const QString& name, const QString& caption,
                                  const QKeySequence& shortcut)
{
    QAction* action = nullptr;
    // The caption decides, not the name: exactly "-" makes a separator, and a shortcut passed with
    // it is ignored. The name is set unchanged in both cases, so Item can find separators too.
    if (caption == QLatin1String("-")) {
        action = menu->addSeparator();
    } else {
        action = menu->addAction(caption);
        action->setShortcut(shortcut);
        // Qt judges this context by the widgets the action was added to, hence the addAction on
        // the window below; being in the menu alone would not tie the key to focus inside the
        // window.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    action->setObjectName(name);
    // The window's shortcuts work while it has the focus.
    addAction(action);
    return action;
}

void ChildWindow::BuildStandardMenus(const StandardMenus& options)
{
    // Meant to run once per window: a second run would add every menu again under the same names,
    // and look-ups would keep finding the first set.
    QMenu* file = AddMenu(QStringLiteral("mnuFile"), QStringLiteral("&File"));
    connect(AddMenuItem(file, QStringLiteral("mnuFileNew"), QStringLiteral("&New Mission"),
                        QKeySequence(Qt::CTRL | Qt::Key_N)),
            &QAction::triggered, this, [] { OnMain([](MainMDIForm& m) { m.mnuFileNew_Click(); }); });
    // The tool bar's New list (and through it the New Mission chooser) from the keyboard.
    connect(AddMenuItem(file, QStringLiteral("mnuFileNewList"), QStringLiteral("New from &List..."),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)),
            &QAction::triggered, this, [] { OnMain([](MainMDIForm& m) { m.ShowNewListFromKeyboard(); }); });
    connect(AddMenuItem(file, QStringLiteral("mnuFileOpen"), QStringLiteral("&Open Mission..."),
                        QKeySequence(Qt::CTRL | Qt::Key_O)),
            &QAction::triggered, this, [] { OnMain([](MainMDIForm& m) { m.mnuFileOpen_Click(); }); });
    connect(AddMenuItem(file, QStringLiteral("mnuFileClose"), QStringLiteral("&Close")), &QAction::triggered, this,
            [this] {
                // Closing the frame makes it close the widget inside first, so closeEvent can
                // still refuse and keep both open.
                if (QMdiSubWindow* sub = SubWindow())
                    sub->close();
                else
                    close();
            });
    connect(AddMenuItem(file, QStringLiteral("mnuFileCloseAll"), QStringLiteral("Close &All")), &QAction::triggered,
            this, [] { OnMain([](MainMDIForm& m) { m.mnuCloseAll_Click(); }); });
    AddMenuItem(file, QStringLiteral("mnuFileSep1"), QStringLiteral("-"));
    connect(AddMenuItem(file, QStringLiteral("mnuBackup"), QStringLiteral("&Backup...")), &QAction::triggered, this,
            [] { OnMain([](MainMDIForm& m) { m.mnuBackup_Click(); }); });
    connect(AddMenuItem(file, QStringLiteral("mnuFileMigrate"), QStringLiteral("&Migrate Mission Files...")),
            &QAction::triggered, this, [] { OnMain([](MainMDIForm& m) { m.mnuFileMigrate_Click(); }); });
    connect(AddMenuItem(file, QStringLiteral("mnuSelectEngines"),
                        QStringLiteral("&Select Engines for Multiple Missions...")),
            &QAction::triggered, this, [] { OnMain([](MainMDIForm& m) { m.mnuSelectEngines_Click(); }); });
    if (options.withMRUList) {
        AddMenuItem(file, QStringLiteral("mnuFileSep2"), QStringLiteral("-"));
        // Ten slots without captions, numbered from 0, start hidden; whoever gives one a caption
        // has to make it visible as well. The slot's own number is what the main window receives.
        for (qint32 i = 0; i <= 9; ++i) {
            QAction* mru = AddMenuItem(file, QStringLiteral("mnuFileMRUList%1").arg(i), QString());
            mru->setVisible(false);
            connect(mru, &QAction::triggered, this, [i] { OnMain([i](MainMDIForm& m) { m.mnuFileMRUList_Click(i); }); });
        }
    }
    AddMenuItem(file, QStringLiteral("mnuFileSep3"), QStringLiteral("-"));
    connect(AddMenuItem(file, QStringLiteral("mnuFileExit"), QStringLiteral("E&xit")), &QAction::triggered, this,
            [] { OnMain([](MainMDIForm& m) { m.mnuFileExit_Click(); }); });

    QMenu* edit = AddMenu(QStringLiteral("mnuEdit"), QStringLiteral("&Edit"));
    // Code 0 is sent as the menu opens and 1 to 3 when an item is picked. The window passes itself
    // along, so the main window knows whose menu it was.
    connect(edit, &QMenu::aboutToShow, this,
            [this] { OnMain([this](MainMDIForm& m) { m.HandleClipboardCommand(0, this); }); });
    const char* const clipboard[] = {"Cu&t", "&Copy", "&Paste"};
    const QKeySequence keys[] = {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::CTRL | Qt::Key_C),
                                 QKeySequence(Qt::CTRL | Qt::Key_V)};
    // Item numbers start at 1 but the arrays at 0: i = 2 makes mnuEditClipboard2 from clipboard[1]
    // and keys[1], that is Copy with Ctrl+C, and sends code 2.
    for (qint16 i = 1; i <= 3; ++i) {
        QAction* item = AddMenuItem(edit, QStringLiteral("mnuEditClipboard%1").arg(i),
                                    QString::fromLatin1(clipboard[i - 1]), keys[i - 1]);
        connect(item, &QAction::triggered, this,
                [this, i] { OnMain([this, i](MainMDIForm& m) { m.HandleClipboardCommand(i, this); }); });
    }
    AddMenuItem(edit, QStringLiteral("mnuEditSep1"), QStringLiteral("-"));
    connect(AddMenuItem(edit, QStringLiteral("mnuEditSettings"), QStringLiteral("&Application Settings..."),
                        QKeySequence(Qt::Key_F12)),
            &QAction::triggered, this, [] { OnMain([](MainMDIForm& m) { m.mnuEditSettings_Click(); }); });
    connect(AddMenuItem(edit, QStringLiteral("mnuEditConnection"), QStringLiteral("Connection &Settings...")),
            &QAction::triggered, this, [] { OnMain([](MainMDIForm& m) { m.mnuEditConnection_Click(); }); });
    AddMenuItem(edit, QStringLiteral("mnuSchedSep"), QStringLiteral("-"));
    connect(AddMenuItem(edit, QStringLiteral("mnuScheduler"), QStringLiteral("&Scheduler Times...")),
            &QAction::triggered, this, [] { OnMain([](MainMDIForm& m) { m.mnuScheduler_Click(); }); });

    if (options.withTools) {
        QMenu* tools = AddMenu(QStringLiteral("mnuTools"), QStringLiteral("&Tools"));
        connect(AddMenuItem(tools, QStringLiteral("mnuToolsAdd"), QStringLiteral("Add New...")), &QAction::triggered,
                this, [] { OnMain([](MainMDIForm& m) { m.AddUserTool(QString()); }); });
        // Works like the recent-file slots: hidden, numbered 0 to 9, and run by number.
        for (qint32 i = 0; i <= 9; ++i) {
            QAction* tool = AddMenuItem(tools, QStringLiteral("mnuToolsList%1").arg(i), QString());
            tool->setVisible(false);
            connect(tool, &QAction::triggered, this,
                    [i] { OnMain([i](MainMDIForm& m) { m.RunUserToolByIndex(i); }); });
        }
    }

    // Only the two names known to MenuRank keep this menu in its place; another name would get
    // rank 3 and stand before Tools.
    QMenu* window = AddMenu(options.windowMenuName, QStringLiteral("&Window"));
    connect(AddMenuItem(window, QStringLiteral("mnuWindowCascade"), QStringLiteral("&Cascade")), &QAction::triggered,
            this, [] { OnMain([](MainMDIForm& m) { m.CasecadeMenu_Click(); }); });
    connect(AddMenuItem(window, QStringLiteral("mnuWindowTileHorz"), QStringLiteral("Tile &Horizontal")),
            &QAction::triggered, this, [] { OnMain([](MainMDIForm& m) { m.TileHorizMenu_Click(); }); });
    connect(AddMenuItem(window, QStringLiteral("mnuWindowTileVert"), QStringLiteral("Tile &Vertical")),
            &QAction::triggered, this, [] { OnMain([](MainMDIForm& m) { m.TileVerticalMenu_Click(); }); });
    connect(AddMenuItem(window, QStringLiteral("mnuWindowArrangeIcons"), QStringLiteral("&Arrange Icons")),
            &QAction::triggered, this, [] { OnMain([](MainMDIForm& m) { m.ArrangeIconsMenu_Click(); }); });
    connect(AddMenuItem(window, QStringLiteral("SideBarFocusMenu"), QStringLiteral("Side &Bar"),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B)),
            &QAction::triggered, this, [] { OnMain([](MainMDIForm& m) { m.FocusSideBar(); }); });
    // Asks for the list on each opening, so it can follow windows opened or closed since. The
    // captured pointer is the signal's sender and therefore alive whenever this runs.
    connect(window, &QMenu::aboutToShow, this, [window] { OnMain([window](MainMDIForm& m) { m.FillWindowList(window); }); });

    QMenu* help = AddMenu(QStringLiteral("HelpMenu"), QStringLiteral("&Help"));
    const char* const helpItems[] = {"&Contents", "&Index", "&Download Latest Update...", "&View Product Download Log",
                                     "&Website", "&Obtaining Product Support...", "Show &Quick Start Guide", "-",
                                     "&About..."};
    // The number is both part of the name and the command code, so reordering the captions changes
    // what the items do. Entry 8 is the separator.
    for (qint32 index = 1; index <= 9; ++index) {
        const QString name = QStringLiteral("mnuHelpCommands%1").arg(index);
        if (index == 5) {
            // Leaving out Website skips number 5 without renumbering: About stays mnuHelpCommands9
            // and still sends 9.
            if (!options.withWebsiteMenu)
                continue;
            // Made directly instead of through AddMenu, which would put it into m_menus and turn
            // it into a title of the menu bar.
            auto* website = new QMenu(QString::fromLatin1(helpItems[index - 1]), this);
            website->setObjectName(name);
            // Item finds a submenu through the name of its action, since Menu knows only the
            // titles.
            website->menuAction()->setObjectName(name);
            help->addMenu(website);
            const char* const websiteItems[] = {"&Home Page...", "&Support Area...", "Product &Feedback...",
                                                "&Download Area...", "V&istaledgers Area..."};
            // These items have their own numbering, 1 to 5, and go to a separate command, so they
            // do not clash with the Help numbers.
            for (qint32 w = 1; w <= 5; ++w) {
                QAction* item = AddMenuItem(website, QStringLiteral("mnuWebsiteCommands%1").arg(w),
                                            QString::fromLatin1(websiteItems[w - 1]));
                connect(item, &QAction::triggered, this,
                        [w] { OnMain([w](MainMDIForm& m) { m.mnuWebsiteCommands_Click(w); }); });
            }
            continue;
        }
        QAction* item = AddMenuItem(help, name, QString::fromLatin1(helpItems[index - 1]));
        connect(item, &QAction::triggered, this,
                [index] { OnMain([index](MainMDIForm& m) { m.mnuHelpCommands_Click(index); }); });
    }
}

void ChildWindow::SetFormMinSize(qint32 width, qint32 height)
{
    // Only stored here; the current size does not change until a later resize event brings the
    // check.
    m_minWidth = width;
    m_minHeight = height;
}

QMdiSubWindow* ChildWindow::SubWindow() const
{
    // Gives nullptr for any parent that is not an MDI frame, so callers fall back to closing the
    // widget itself.
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

void ChildWindow::CloseAgreed()
{
    // Has to be set before the close, because closeEvent runs inside that call and reads it.
    m_agreed = true;
    if (QMdiSubWindow* sub = SubWindow())
        sub->close();
    else
        close();
}

void ChildWindow::closeEvent(QCloseEvent* event)
{
    // An agreed close skips the question altogether. A refusal ends here with nothing finalized,
    // so a window that answers false while it waits for its work stays whole and is asked again at
    // the next close.
    if (!m_agreed && !QueryUnload()) {
        event->ignore();
        return;
    }
    // The agreement covers one close only; left set, it would let a later one through unasked.
    m_agreed = false;
    // Comes before the event is accepted, while the window and its state still exist, since
    // deletion follows the accepted close.
    if (MainMDIForm* main = Main())
        main->FinalizeChildForm(this);
    event->accept();
}

void ChildWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A window without its MDI frame is left at whatever size it is given; the minimum applies
    // once it is inside the main window.
    if (SubWindow() != nullptr)
        GlobalModule::EnforceFormMinimumSize(this);
}

void ChildWindow::ShowHelp()
{
    // An id of 0 or below means no topic and F1 then does nothing. The id is passed on as 16 bits,
    // so usable ids run from 1 to 32767.
    if (m_helpContextId > 0)
        OnMain([this](MainMDIForm& m) { m.DisplayHelpID(static_cast<qint16>(m_helpContextId)); });
}

void ChildWindow::keyPressEvent(QKeyEvent* event)
{
    // Arrives here only when the focused child did not take the key itself. Accepting it stops F1
    // from travelling on to the parent widgets; F1 with Shift or Ctrl gets the default handling.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        ShowHelp();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

#include "moc_child_window.cpp"
