// The main window's commands: child windows, the side bar, help and website
// commands, the hosted components' requests and the tool-bar synchronisation.
#include "ui/shell/main_mdi_form.h"
#include "platform/nested_wait.h"

#include "core/common_module.h"
#include "reports/report_resources.h"
#include "core/dealer_info.h"
#include "core/status_line.h"
#include "net/connection/connection_policy.h"
#include "platform/app_identity.h"
#include "platform/config_store.h"
#include "platform/prompt.h"
#include "platform/screen_helper.h"
#include "platform/trace_log.h"
#include "services/global_stores.h"
#include "shell/settings_file.h"
#include "ui/connection/connection_options.h"
#include "ui/controls/image_list.h"
#include "ui/shell/app_globals.h"
#include "ui/shell/browser_launch.h"
#include "ui/shell/child_window.h"
#include "ui/shell/cool_bar.h"
#include "ui/shell/list_menu_bar.h"
#include "ui/shell/window_helpers.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QVersionNumber>

#include <utility>

namespace {

// Carries out what the main window's menus, side bar and hosted components ask for. Most commands
// go to OpenNamedWindow under a fixed name with a short argument list, so this code decides what
// is opened and the start-up's services do the opening. Child windows pass through ShowChildForm,
// which places the frame, and InitChildForm, which fits it and copies menu state from the main
// window. The tool bar is set from the menu items of whichever window SyncToolbarWithForm is
// given, looked up by name. FirstPaintWatch holds back the start page until the main window has
// painted, so ShowWindow has to run before the calls that wait for that paint.
const QString Module = QStringLiteral("MainMDIForm");

// The maker's web site, to which the website commands' default paths belong.
const QString MakerWebSite = QStringLiteral("https://www.rankwright.org");

// Gives the status-line text for a side-bar key. A key that is not in the table, such as that of a
// user tool, gives an empty string.
QString HoverText(const QString& key)
{
    // Built once, on the first call, with the fixed product word in the texts. The display name is
    // put into the copy taken below, so the table itself stays unchanged between calls.
    static const QHash<QString, QString> texts = {
        {QStringLiteral("Reporter"), QStringLiteral("Reporter provides Web site ranking management reports.")},
        {QStringLiteral("Page Builder"), QStringLiteral("Page Builder walks you through building optimized pages.")},
        {QStringLiteral("Rode Zarazi"),
         QStringLiteral("Rode Zarazi analyzes existing Web pages and tells you how to improve them.")},
        {QStringLiteral("Submitter"), QStringLiteral("Submitter will submit your pages to the search engines.")},
        {QStringLiteral("Scheduler"),
         QStringLiteral("Scheduler automates the task of reporting, submitting, uploading, and link checking.")},
        {QStringLiteral("Tallyhawk Analytics"),
         QStringLiteral("Tallyhawk Analytics reports traffic and sales statistics for your web site.")},
        {QStringLiteral("Tag Alchemist"),
         QStringLiteral("Tag Alchemist easily manages meta and title tags including locating duplicate tags.")},
        {QStringLiteral("Anchor Sentry"), QStringLiteral("Anchor Sentry will defend your Web site against broken links.")},
        {QStringLiteral("Application"),
         QStringLiteral("Application settings control the appearance and behavior of Serpcompass.")},
        {QStringLiteral("Connection"),
         QStringLiteral("Connection settings allows you to configure how Serpcompass accesses the Web.")},
        {QStringLiteral("Wordtracker Keywords"),
         QStringLiteral("Create a list of the most popular and effective keywords to target.")},
    };
    QString text = texts.value(key);
    return text.replace(QStringLiteral("Serpcompass"), AppIdentity::Instance().DisplayName());
}

// The editable text of the focused control, as the clipboard commands see it.
struct EditTarget {
    // At most one of the three pointers is set, because the three widget classes do not derive
    // from one another. All three null means that there is nothing to edit.
    QLineEdit* line = nullptr;
    QTextEdit* text = nullptr;
    QPlainTextEdit* plain = nullptr;

    bool Editable() const { return line != nullptr || text != nullptr || plain != nullptr; }
    QString Selected() const
    {
        if (line != nullptr)
            return line->selectedText();
        if (text != nullptr)
            return text->textCursor().selectedText();
        if (plain != nullptr)
            return plain->textCursor().selectedText();
        return {};
    }
    // Takes the place of the selection, or inserts at the cursor when nothing is selected. An
    // empty string therefore deletes the selected text, which is how the cut command uses it.
    void Replace(const QString& with) const
    {
        if (line != nullptr)
            line->insert(with);
        else if (text != nullptr)
            text->textCursor().insertText(with);
        else if (plain != nullptr)
            plain->textCursor().insertText(with);
    }
};

// Finds the edit control that has the focus, provided it is frm itself or lies inside it. Focus in
// another window, or no focus at all, gives an empty target, so a clipboard command sent for one
// window does not change text in another.
EditTarget EditTargetOf(QWidget* frm)
{
    EditTarget target;
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || frm == nullptr || !(focus == frm || frm->isAncestorOf(focus)))
        return target;
    if (auto* combo = qobject_cast<QComboBox*>(focus)) {
        // A drop-down list has no text to edit.
        target.line = combo->isEditable() ? combo->lineEdit() : nullptr;
        return target;
    }
    // The text part of an editable combo box is a line edit whose parent is the combo box, so the
    // focus can be on either of the two. Both ways lead to the same line edit, and a line edit
    // with any other parent is taken as it is.
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        auto* combo = qobject_cast<QComboBox*>(line->parentWidget());
        if (combo == nullptr || combo->isEditable())
            target.line = line;
        return target;
    }
    // Here the focus is on neither a combo box nor a line edit. Each cast gives null when the type
    // does not fit, so a button, for instance, leaves the target empty.
    target.text = qobject_cast<QTextEdit*>(focus);
    target.plain = qobject_cast<QPlainTextEdit*>(focus);
    return target;
}

} // namespace

namespace modSerpcompass {

// The main window and the child windows answer through their own Item lookup. Any other window is
// searched through all its QAction descendants by object name, and the first match is returned.
QAction* FindMenuItem(const QWidget* frm, const QString& name)
{
    if (frm == nullptr)
        return nullptr;
    if (const auto* main = qobject_cast<const MainMDIForm*>(frm))
        return main->Item(name);
    if (const auto* child = qobject_cast<const ChildWindow*>(frm))
        return child->Item(name);
    const QList<QAction*> actions = frm->findChildren<QAction*>();
    for (QAction* action : actions) {
        if (action->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return action;
    }
    return nullptr;
}

// Called with the window whose menus should rule the tool bar: the active child, or the main
// window itself. It does nothing while no main window is loaded. The New Mission chooser is
// brought in step even when the tool bar is hidden.
void SyncToolbarWithForm(QWidget* frm)
{
    MainMDIForm* main = MainMDIForm::Instance();
    if (main == nullptr || frm == nullptr)
        return;
    // A button follows its item only when the item is both visible and enabled. A hidden item
    // counts as off, just like a missing one.
    auto itemOn = [frm](const char* name) {
        const QAction* item = FindMenuItem(frm, QString::fromLatin1(name));
        return item != nullptr && item->isVisible() && item->isEnabled();
    };
    if (GlobalModule::ToolbarVisible()) {
        CoolBar* bar = main->Toolbar();
        static const char* const items[] = {"mnuFileNew",      "mnuFileOpen",     "mnuFileSave",
                                            "mnuMissionStart", "mnuMissionPause", "mnuMissionStop",
                                            "mnuMissionViewResults", "mnuHelpCommands1"};
        // Buttons are numbered from 1 and the array from 0, so button 4 reads items[3],
        // mnuMissionStart. The order of the names must match the order of the buttons on the bar.
        for (qint32 button = 1; button <= 8; ++button) {
            // Button 6 belongs to mnuMissionStop. It stays enabled while an update download runs,
            // even if the window's own stop item is off.
            if (button == 6 && GlobalModule::DownloadingUpdate())
                bar->EnableButton(6, true);
            else
                bar->EnableButton(button, itemOn(items[button - 1]));
        }
        bar->Redraw();
    }
    const QAction* fileNew = FindMenuItem(frm, QStringLiteral("mnuFileNew"));
    // Unlike the buttons above, this looks at the enabled state alone; a hidden New item still
    // counts as on.
    const bool newEnabled = fileNew != nullptr && fileNew->isEnabled();
    const QList<QWidget*> forms = AppGlobals::Instance().Forms();
    // Searches from the newest entry back to index 1; the entry at index 0 is not looked at. The
    // first chooser found ends the search, and if that one is hidden nothing is changed.
    for (qsizetype i = forms.size() - 1; i >= 1; --i) {
        QWidget* chooser = forms.at(i);
        if (chooser == nullptr || chooser->objectName() != QLatin1String("frmNewMission"))
            continue;
        if (!chooser->isVisible())
            return;
        if (auto* check = chooser->findChild<QWidget*>(QStringLiteral("chkCloseOnNew")))
            check->setEnabled(newEnabled);
        for (const char* name : {"mnuFile", "mnuEdit", "mnuWindow", "HelpMenu"}) {
            if (QAction* item = FindMenuItem(chooser, QString::fromLatin1(name)))
                item->setEnabled(newEnabled);
        }
        // Disabling the whole window also blocks its controls. The check box and the four menus
        // are set separately as well, so that their own enabled flags agree with the window's.
        chooser->setEnabled(newEnabled);
        return;
    }
}

} // namespace modSerpcompass

// Puts the child into an MDI frame, gives it a free place, prepares it and makes it active. The
// position and size are read before addSubWindow, because from then on the child sits inside the
// frame and its own geometry no longer tells where it was meant to be.
QMdiSubWindow* MainMDIForm::ShowChildForm(ChildWindow* frm)
{
    // The window's own position (a stored one) is where its frame starts.
    const QPoint wanted = frm->pos();
    const QSize wantedSize = frm->size();
    QMdiSubWindow* sub = m_mdiArea->addSubWindow(frm);
    // Closing the frame deletes it together with the child inside. Code that keeps a pointer to
    // either beyond a close needs a QPointer.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The signal connected next reports later changes only, so the present title has to be copied
    // here by hand.
    sub->setWindowTitle(frm->windowTitle());
    connect(frm, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
    // The window is entered in the program's list of forms, the one SyncToolbarWithForm searches.
    AppGlobals::Instance().AddForm(frm);
    sub->adjustSize();
    // The stored size is that of the child, so the border and title bar are added to it. If
    // adjustSize leaves a frame of 508 x 334 around a child of 500 x 300, a wanted size of 600 x
    // 400 gives a frame of 608 x 434.
    sub->resize(wantedSize + (sub->size() - frm->size()));
    // A window whose place another frame holds already moves on by a title
    // bar, down and to the right, so that no window hides another exactly.
    const int step = qMax(16, sub->height() - frm->height());
    QPoint place = wanted;
    const QList<QMdiSubWindow*> others = m_mdiArea->subWindowList();
    // After each move the search starts again from the first window, since the new place may be
    // held by one already passed. With a step of 30 and windows at (0,0) and (30,30), a new window
    // wanted at (0,0) ends at (60,60). The place only moves down and right and the list is fixed,
    // so the loop ends.
    for (bool taken = true; taken;) {
        taken = false;
        for (const QMdiSubWindow* other : others) {
            // Hidden and maximised windows do not count as holding a place, and the new frame must
            // not be compared with itself.
            if (other != sub && other->isVisible() && !other->isMaximized() && other->pos() == place) {
                place += QPoint(step, step);
                taken = true;
                break;
            }
        }
    }
    sub->move(place);
    // Has to come after the move, because it reads the frame's position to fit it into the visible
    // area, and before the show, so that the window appears with its menus already adjusted.
    InitChildForm(frm);
    // InitChildForm may have maximised the frame, which shows it too; a plain show is needed only
    // for the other case.
    if (!sub->isMaximized())
        sub->show();
    m_mdiArea->setActiveSubWindow(sub);
    // The focus goes into the new window even while the main window is not the
    // active one (a dialog just closed): when the window system activates the
    // main window again, the window with the focus becomes the active child,
    // so the new window stays in front of the one the dialog was opened from.
    QWidget* inner = frm->focusWidget();
    (inner != nullptr ? inner : static_cast<QWidget*>(frm))->setFocus(Qt::OtherFocusReason);
    return sub;
}

// Fits a child into the visible area, decides whether it opens maximised and brings its menus in
// line with the main window's. It also works for a window without an MDI frame, in which case the
// window itself is moved and maximised.
void MainMDIForm::InitChildForm(QWidget* frm)
{
    TraceScope trace(Module, QStringLiteral("InitChildForm"));
    bool maximize = false;
    try {
        QMdiSubWindow* active = m_mdiArea->activeSubWindow();
        auto* own = qobject_cast<QMdiSubWindow*>(frm->parentWidget());
        // A new child follows the active one: maximised beside a maximised window, normal beside a
        // normal one. When no other child is active, the setting written by FinalizeChildForm
        // decides, and "0" means maximised.
        if (active != nullptr && active != own)
            maximize = active->isMaximized();
        else
            maximize = SettingsFile::Application::NormalizeForms.Text() == QLatin1String("0");

        QWidget* frame = own != nullptr ? static_cast<QWidget*>(own) : frm;
        const QSize inner = m_mdiArea->viewport()->size();
        int left = frame->x();
        int top = frame->y();
        // Moves the frame left just far enough to fit. In an area 1000 wide, a frame of 600 at x
        // 700 would end at 1300 and so moves to 400. A frame wider than the area goes to 0, which
        // keeps its left edge in view; the height is treated in the same way.
        if (left + frame->width() > inner.width())
            left = qMax(0, inner.width() - frame->width());
        if (top + frame->height() > inner.height())
            top = qMax(0, inner.height() - frame->height());
        frame->move(left, top);

        if (m_services.attachRecentFiles)
            m_services.attachRecentFiles(frm);
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
    // From here on a missing item is passed over.
    auto item = [frm](const QString& name) { return modSerpcompass::FindMenuItem(frm, name); };
    // This item is shown only when the dealer information has an empty ID.
    if (QAction* website = item(QStringLiteral("mnuHelpCommands5")))
        website->setVisible(CDealerInfo::Instance().ID().isEmpty());
    for (const char* name : {"mnuScheduler", "mnuSchedSep"}) {
        if (QAction* hidden = item(QString::fromLatin1(name)))
            hidden->setVisible(false);
    }
    // The user tools are kept in the main window's menu, and the child gets the text and
    // visibility of the ten entries as they are now. Later changes in the main window do not reach
    // the child through this copy.
    for (qint32 i = 0; i <= 9; ++i) {
        const QString name = QStringLiteral("mnuToolsList%1").arg(i);
        QAction* mine = Item(name);
        QAction* theirs = item(name);
        if (mine != nullptr && theirs != nullptr) {
            theirs->setText(mine->text());
            theirs->setVisible(mine->isVisible());
        }
    }
    if (QAction* tools = item(QStringLiteral("mnuTools")))
        tools->setVisible(Item(QStringLiteral("mnuTools"))->isVisible());
    // Done after the move, so the fitted position is the one the window has before it is
    // maximised.
    if (maximize) {
        if (auto* own = qobject_cast<QMdiSubWindow*>(frm->parentWidget()))
            own->showMaximized();
        else
            frm->showMaximized();
    }
    frm->setWindowIcon(windowIcon());
}

// Stores how a child was left, for the next one that opens with no other child active. Only a
// frame that is neither maximised nor minimised writes "1"; InitChildForm reads "0" as a wish to
// maximise.
void MainMDIForm::FinalizeChildForm(QWidget* frm)
{
    auto* own = qobject_cast<QMdiSubWindow*>(frm->parentWidget());
    const QWidget* frame = own != nullptr ? static_cast<QWidget*>(own) : frm;
    const bool normal = !frame->isMaximized() && !frame->isMinimized();
    SettingsFile::Application::NormalizeForms.Write(normal ? QStringLiteral("1") : QStringLiteral("0"));
}

// Command 0 sets the enabled state of the window's three clipboard items; 1 cuts, 2 copies and 3
// pastes. Other numbers do nothing. Each call finds the focused control anew, so nothing is
// remembered between updating the menu and running a command.
void MainMDIForm::HandleClipboardCommand(qint16 nCommand, QWidget* frm)
{
    TraceScope trace(Module, QStringLiteral("HandleClipboardCommand"), {{QStringLiteral("nCommand"), nCommand}});
    try {
        const EditTarget target = EditTargetOf(frm);
        const bool hasSelection = target.Editable() && !target.Selected().isEmpty();
        QClipboard* clipboard = QApplication::clipboard();
        // The clipboard is read only when there is a control that could take the text.
        const bool clipboardHasText = target.Editable() && !clipboard->text().isEmpty();
        switch (nCommand) {
        case 0: {
            // In the order of mnuEditClipboard1 to 3: cut and copy need a selection, paste needs
            // text on the clipboard. With text selected and an empty clipboard, the first two are
            // enabled and the third is not.
            const bool states[] = {hasSelection, hasSelection, clipboardHasText};
            for (int i = 1; i <= 3; ++i) {
                if (QAction* item = modSerpcompass::FindMenuItem(frm, QStringLiteral("mnuEditClipboard%1").arg(i)))
                    item->setEnabled(states[i - 1]);
            }
            break;
        }
        case 1:
            if (hasSelection) {
                clipboard->clear();
                // The text must be on the clipboard before the next line deletes it from the
                // control.
                clipboard->setText(target.Selected());
                target.Replace(QString());
            }
            break;
        case 2:
            if (hasSelection) {
                clipboard->clear();
                clipboard->setText(target.Selected());
            }
            break;
        case 3:
            if (clipboardHasText)
                target.Replace(clipboard->text());
            break;
        default:
            break;
        }
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
}

// Asks the children to close in the order in which they were created. The result of close is not
// looked at, so a child that refuses stays open and the rest are still asked.
void MainMDIForm::mnuCloseAll_Click()
{
    TraceScope trace(Module, QStringLiteral("mnuCloseAll_Click"));
    try {
        const QList<QMdiSubWindow*> subs = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
        for (const QPointer<QMdiSubWindow> sub : subs) {
            if (sub)
                sub->close();
        }
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
}

// The four arrange commands differ only in the mode passed on: 0 cascades, 1 tiles horizontally, 2
// tiles vertically and 3 arranges the icons.
void MainMDIForm::CasecadeMenu_Click()
{
    TraceScope trace(Module, QStringLiteral("CasecadeMenu_Click"));
    GlobalModule::ArrangeMDI(m_mdiArea, 0);
}

void MainMDIForm::TileHorizMenu_Click()
{
    TraceScope trace(Module, QStringLiteral("TileHorizMenu_Click"));
    GlobalModule::ArrangeMDI(m_mdiArea, 1);
}

void MainMDIForm::TileVerticalMenu_Click()
{
    TraceScope trace(Module, QStringLiteral("TileVerticalMenu_Click"));
    GlobalModule::ArrangeMDI(m_mdiArea, 2);
}

void MainMDIForm::ArrangeIconsMenu_Click()
{
    TraceScope trace(Module, QStringLiteral("ArrangeIconsMenu_Click"));
    GlobalModule::ArrangeMDI(m_mdiArea, 3);
}

// This and the short commands below drop the result of OpenNamedWindow, so a window that did not
// open gives no message from here. The names and the order of the arguments must match what the
// openNamedWindow service expects.
void MainMDIForm::mnuEditSettings_Click()
{
    OpenNamedWindow(QStringLiteral("frmSettings"), {true});
}

void MainMDIForm::mnuEditConnection_Click()
{
    GlobalModule::ConnectionSettings();
}

void MainMDIForm::mnuFileNew_Click()
{
    OpenNamedWindow(QStringLiteral("FileNew"), {false});
}

void MainMDIForm::mnuFileOpen_Click()
{
    OpenNamedWindow(QStringLiteral("FileOpen"));
}

void MainMDIForm::mnuFileMRUList_Click(qint32 Index)
{
    OpenNamedWindow(QStringLiteral("RecentFile"), {Index});
}

void MainMDIForm::mnuBackup_Click()
{
    OpenNamedWindow(QStringLiteral("frmBackup"));
}

void MainMDIForm::mnuFileMigrate_Click()
{
    OpenNamedWindow(QStringLiteral("UpgradeDataFiles"), {true});
}

void MainMDIForm::mnuSelectEngines_Click()
{
    OpenNamedWindow(QStringLiteral("frmSelectEngines"));
}

void MainMDIForm::mnuScheduler_Click()
{
    LaunchScheduler();
}

void MainMDIForm::mnuEditTallyhawk_Click()
{
    OpenNamedWindow(QStringLiteral("frmTallyhawkLogonSettings"));
}

void MainMDIForm::AddUserTool(const QString& sProgramPath)
{
    OpenNamedWindow(QStringLiteral("AddUserTool"), {sProgramPath});
}

void MainMDIForm::RunUserToolByIndex(qint32 Index)
{
    OpenNamedWindow(QStringLiteral("RunUserToolByIndex"), {Index});
}

void MainMDIForm::NewMission(qint32 MissionType)
{
    OpenNamedWindow(QStringLiteral("NewMission"), {MissionType});
}

// Index is the number at the end of the mnuHelpCommands item. Numbers without a case, such as 5
// and 8, do nothing here.
void MainMDIForm::mnuHelpCommands_Click(qint32 Index)
{
    TraceScope trace(Module, QStringLiteral("mnuHelpCommands_Click"), {{QStringLiteral("Index"), Index}});
    try {
        switch (Index) {
        case 1:
            ShowHelp(m_helpFile, 3, 0);
            break;
        case 2:
            ShowHelp(m_helpFile, 11, 0);
            break;
        case 3:
            // Choosing the command again while the update call is still running is ignored.
            if (m_downloadingLatest)
                break;
            m_downloadingLatest = true;
            try {
                GetUpdates(true, true, false);
            } catch (...) {
                // The flag must be cleared on an exception as well; otherwise the command would
                // stay blocked for as long as the window lives.
                m_downloadingLatest = false;
                throw;
            }
            m_downloadingLatest = false;
            break;
        case 4:
            OpenNamedWindow(QStringLiteral("frmProductUpdate"));
            break;
        case 6:
            ShowHelp(m_helpFile, 1, 102);
            break;
        case 7:
            ShowStartPage();
            break;
        case 9:
            ShowAboutForm(true, true, false, false);
            break;
        default:
            break;
        }
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
}

QString MainMDIForm::WebsiteCommandURL(qint32 Index)
{
    static const char* const keys[] = {"CompanyHomePageMenu", "CompanySupportAreaMenu", "CompanyReportBugMenu",
                                       "CompanyDownloadAreaMenu", "CompanyVistaledgerMenu"};
    static const char* const paths[] = {"/index.htm", "/support2.htm", "/support/feedback.asp", "/sco4download.htm",
                                        "/sc400/Vistaledgers/download.asp"};
    if (Index < 1 || Index > 5)
        return {};
    // The configuration may hold an address of its own under the key; the maker's site with the
    // default path is the fallback. Index 1 uses the first entry of both arrays, so the two must
    // keep the same order.
    QString url = GlobalModule::AppConfig()
                      .Get(QString::fromLatin1(keys[Index - 1]), MakerWebSite + QString::fromLatin1(paths[Index - 1]))
                      .toString();
    if (Index == 3) {
        const QVersionNumber version = QVersionNumber::fromString(QCoreApplication::applicationVersion());
        // An address that holds a query already takes the version as further parameters.
        url += url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
        // Version 4.2.7 appends "?ver=4.2&build=7", or "&ver=4.2&build=7" after an existing query.
        // A version with only two parts gives build 0.
        url += QStringLiteral("ver=%1.%2&build=%3")
                   .arg(version.majorVersion())
                   .arg(version.minorVersion())
                   .arg(version.microVersion());
    }
    return url;
}

void MainMDIForm::mnuWebsiteCommands_Click(qint32 Index)
{
    TraceScope trace(Module, QStringLiteral("mnuWebsiteCommands_Click"), {{QStringLiteral("Index"), Index}});
    try {
        // Checked before the connection is asked for, so a wrong index neither connects nor shows
        // a message.
        if (Index < 1 || Index > 5)
            return;
        if (!InsureConnection(false)) {
            // A warning with the Help button of topic 94; the box stays open while its help shows.
            Prompt::MessageWithHelp(
                CommonModule::GetLocalizedString(4837, QStringLiteral("A connection to the Internet could not be "
                                                                      "established. Please try again after a TCP/IP "
                                                                      "connection has been established.")),
                PromptButtons::Ok, PromptIcon::Exclamation,
                CommonModule::GetLocalizedString(4836, QStringLiteral("No Connection")), PromptHelp{m_helpFile, 94});
            return;
        }
        const QString url = WebsiteCommandURL(Index);
        // The start-up's service has precedence, and the built-in browser launch serves when it is
        // not set. Neither result is used.
        if (m_services.openURL)
            m_services.openURL(url, false, true);
        else
            NetscapeDDEModule::OpenURL(url, false, true);
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
}

// The message appears both when no launch service is set and when the service reports failure.
void MainMDIForm::LaunchScheduler()
{
    TraceScope trace(Module, QStringLiteral("LaunchScheduler"));
    try {
        if (m_services.launchScheduler && m_services.launchScheduler())
            return;
        const QString program = QStringLiteral("rankwright-scheduler");
        // The separator is changed first, while both placeholders still stand side by side; once
        // %1 is filled in, the pattern would no longer be found. Each %2 is replaced, so the
        // program name appears in both sentences of the text.
        Prompt::Message(CommonModule::GetLocalizedString(
                            10498, QStringLiteral("%1\\%2 was not found.  Please move %2 to this directory or reinstall."))
                            .replace(QStringLiteral("%1\\%2"), QStringLiteral("%1/%2"))
                            .replace(QStringLiteral("%1"), QDir::toNativeSeparators(QCoreApplication::applicationDirPath()))
                            .replace(QStringLiteral("%2"), program),
                        PromptButtons::Ok, PromptIcon::Exclamation,
                        CommonModule::GetLocalizedString(10499, QStringLiteral("Scheduler Not Found")));
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
}

void MainMDIForm::AddSideBarGroup(const QString& key, const QString& caption, const QString& secondCaption)
{
    // A copy is needed because replace changes the string in place and the parameter is const.
    QString shown = secondCaption;
    m_listMenuBar->AddGroup(key, caption, shown.replace(QStringLiteral("Serpcompass"), AppIdentity::Instance().DisplayName()));
}

void MainMDIForm::AddSideBarItem(const QString& groupKey, const QString& key, const QString& caption, int image)
{
    m_listMenuBar->AddItem(groupKey, key, caption, image);
}

// The bar sits in a parent widget that must be shown or hidden with it, or an empty frame would
// remain.
void MainMDIForm::SetSideBarVisible(bool visible)
{
    if (QWidget* dock = m_listMenuBar->parentWidget())
        dock->setVisible(visible);
    m_listMenuBar->setVisible(visible);
}

// The item must already exist, as the lookup result is used unchecked. This sets the main window's
// item; InitChildForm decides about the same item in each child.
void MainMDIForm::SetProductWebSiteMenuVisible(bool visible)
{
    Item(QStringLiteral("mnuHelpCommands5"))->setVisible(visible);
}

namespace {

// Watches the main window for its first paint event (its first picture on the
// screen); what waits for it is called once, from the event loop after that
// paint, or after the longest wait, whichever comes first, and never once the
// window is gone.
class FirstPaintWatch : public QObject {
public:
    // The watch is found again by this object name. The class has no Q_OBJECT macro, so it cannot
    // be looked up by type, and the callers cast the found object statically; no other direct
    // child of the window may bear the name.
    static constexpr const char* Name = "firstPaintWatch";

    // The window becomes the parent, so the watch is deleted with it, and timers that have the
    // watch as their context are dropped then too.
    explicit FirstPaintWatch(QWidget* window) : QObject(window)
    {
        setObjectName(QLatin1String(Name));
        window->installEventFilter(this);
    }

    bool Painted() const { return m_painted; }

    // Keeps one callback; a second call replaces one still waiting. A caller should check Painted
    // first, because after the paint only the timer is left to run the callback.
    void Then(std::function<void()> then)
    {
        m_then = std::move(then);
        QTimer::singleShot(LongestWaitMs, this, &FirstPaintWatch::Fire);
    }

    // Runs the event loop until the first paint, or the longest wait; the
    // paint ends the loop in the pass that delivered it.
    void Await(QWidget* window)
    {
        QEventLoop loop;
        m_loop = &loop;
        // The loop is the timer's context, so a timer still pending when the loop has gone is
        // dropped.
        QTimer::singleShot(LongestAwaitMs, &loop, &QEventLoop::quit);
        // The window, and the watch with it, may be destroyed while the nested loop runs. The
        // member may be touched afterwards only if the watch still exists, and it must be cleared
        // because the loop is a local object.
        const QPointer<FirstPaintWatch> alive(this);
        NestedWait::Exec(loop, "MainMDIForm::AwaitFirstPaint", window);
        if (alive)
            m_loop = nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched == parent()) {
            m_painted = true;
            // Only the first paint matters. With the filter removed, later paints do not pass
            // through here.
            watched->removeEventFilter(this);
            if (m_loop != nullptr)
                m_loop->quit();
            // The callback runs from the event loop, after this paint event has been dealt with,
            // and not in the middle of painting.
            QTimer::singleShot(0, this, &FirstPaintWatch::Fire);
        }
        // The event is never swallowed, so the window still paints itself.
        return false;
    }

private:
    // A window covered by others may not paint until it is uncovered; what
    // waits does not wait for that.
    static constexpr int LongestWaitMs = 2000;
    // The start-up goes on without the picture after this.
    static constexpr int LongestAwaitMs = 1000;

    void Fire()
    {
        // The callback is taken out before it is called. Both the paint and the longest wait can
        // lead here, and whichever comes second finds nothing to run.
        if (m_then)
            std::exchange(m_then, {})();
    }

    std::function<void()> m_then;
    // Set only while Await runs its loop; null tells the event filter that no loop has to be
    // ended.
    QEventLoop* m_loop = nullptr;
    bool m_painted = false;
};

} // namespace

void MainMDIForm::ShowWindow(bool minimized)
{
    // The watch must be in place before the window is shown, or the first paint could be missed.
    // Later calls find the existing one, which keeps its painted state.
    if (findChild<QObject*>(QLatin1String(FirstPaintWatch::Name), Qt::FindDirectChildrenOnly) == nullptr)
        new FirstPaintWatch(this);
    if (minimized)
        showMinimized();
    else
        show();
}

// Takes the numbers that WindowState returns: 1 minimised, 2 maximised. Any other value restores
// the normal size.
void MainMDIForm::SetWindowState(qint32 state)
{
    if (state == 1)
        showMinimized();
    else if (state == 2)
        showMaximized();
    else
        showNormal();
}

bool MainMDIForm::InsureConnection(bool DontDisplayDialog)
{
    return m_services.insureConnection ? m_services.insureConnection(DontDisplayDialog)
                                       : ConnectionPolicy::InsureConnection(DontDisplayDialog);
}

void MainMDIForm::OpenFile(const QString& sFileName, bool bRunMission, bool bViewResults)
{
    OpenNamedWindow(QStringLiteral("OpenFile"), {sFileName, bRunMission, bViewResults});
}

bool MainMDIForm::GetUpdates(bool bConnect, bool bVerbose, bool bGetBulletin)
{
    return OpenNamedWindow(QStringLiteral("GetUpdates"), {bConnect, bVerbose, bGetBulletin});
}

void MainMDIForm::ShowAboutForm(bool DoShow, bool Showbutton, bool DisplayedAsTitleBox, bool unused)
{
    OpenNamedWindow(QStringLiteral("ShowAboutForm"), {DoShow, Showbutton, DisplayedAsTitleBox, unused});
}

void MainMDIForm::ShowStartPage()
{
    OpenNamedWindow(QStringLiteral("ShowStartPage"));
}

// Returns at once in both cases. If the page has to wait, it opens after the first paint or after
// 2000 ms, whichever is earlier.
void MainMDIForm::ShowStartPageAfterFirstPaint()
{
    auto* watch = static_cast<FirstPaintWatch*>(
        findChild<QObject*>(QLatin1String(FirstPaintWatch::Name), Qt::FindDirectChildrenOnly));
    // A window that painted already, or paints nothing yet (hidden or
    // minimised), has the page at once.
    if (watch == nullptr || watch->Painted() || !isVisible() || isMinimized()) {
        ShowStartPage();
        return;
    }
    // The callback is held by a child object of this window, so it cannot run once the window is
    // destroyed.
    watch->Then([this] { ShowStartPage(); });
}

// Unlike the start page above, this one holds up its caller in a nested event loop, so other
// events are handled before it returns. It returns immediately when the paint has already happened
// or cannot be expected.
void MainMDIForm::AwaitFirstPaint()
{
    auto* watch = static_cast<FirstPaintWatch*>(
        findChild<QObject*>(QLatin1String(FirstPaintWatch::Name), Qt::FindDirectChildrenOnly));
    if (watch == nullptr || watch->Painted() || !isVisible() || isMinimized())
        return;
    watch->Await(this);
}

// Turns a side-bar key into a command. Keys are compared with letter case, and an unknown key does
// nothing beyond the change of pointer.
void MainMDIForm::SideBarItemClick(const QString& key)
{
    ScreenHelper& screen = CommonModule::GetScreen();
    screen.SetMousePointer(11);
    // Pending events are handled here, before the key is acted on, so other code can run between
    // the click and the opening of the window.
    NestedWait::ProcessEvents("MainMDIForm::SideBarItemClick");
    // The number is the filter handed to the mission manager: "Page Builder" opens the list with
    // filter 2. The tag and link tools use 5 and 6 in the same way, but only after their component
    // was found.
    static const QHash<QString, qint32> missionLists = {
        {QStringLiteral("Reporter"), 1},
        {QStringLiteral("Page Builder"), 2},
        {QStringLiteral("Rode Zarazi"), 3},
        {QStringLiteral("Submitter"), 4},
    };
    if (missionLists.contains(key))
        OpenNamedWindow(QStringLiteral("frmMissionManager"), {missionLists.value(key)});
    else if (key == QLatin1String("Wordtracker Keywords"))
        NewMission(0);
    else if (key == QLatin1String("Tallyhawk Analytics"))
        NewMission(6);
    else if (key == QLatin1String("Scheduler"))
        NewMission(7);
    // The tag and link tools list their missions, where the tool is there.
    else if (key == QLatin1String("Tag Alchemist")) {
        if (GlobalModule::IsTagComponentAvailable())
            OpenNamedWindow(QStringLiteral("frmMissionManager"), {5});
    } else if (key == QLatin1String("Anchor Sentry")) {
        if (GlobalModule::IsLinkComponentAvailable())
            OpenNamedWindow(QStringLiteral("frmMissionManager"), {6});
    }
    else if (key == QLatin1String("Application"))
        OpenNamedWindow(QStringLiteral("frmSettings"), {false});
    else if (key == QLatin1String("Connection"))
        GlobalModule::ConnectionSettings();
    else if (key == QLatin1String("Add New"))
        AddUserTool(QString());
    else if (key.startsWith(QLatin1String("{@MyTool}")))
        OpenNamedWindow(QStringLiteral("RunUserTool"), {key.mid(9)});
    screen.SetMousePointer(0);
}

// Only user tools, known by their key prefix, have this menu. The key is remembered because the
// menu command that follows does not carry it.
void MainMDIForm::SideBarItemRightClick(const QString& key)
{
    if (!key.startsWith(QLatin1String("{@MyTool}")))
        return;
    m_rightClickedTool = key;
    // Both side-bar menus are the same popup. Each handler therefore sets both items every time,
    // as the other handler may have left them the opposite way.
    Item(QStringLiteral("mnuListMenuPopupDelete"))->setVisible(true);
    Item(QStringLiteral("mnuListMenuPopupHide"))->setVisible(false);
    m_mnuListMenuPopup->popup(QCursor::pos());
}

void MainMDIForm::SideBarMouseDown(Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        return;
    Item(QStringLiteral("mnuListMenuPopupDelete"))->setVisible(false);
    Item(QStringLiteral("mnuListMenuPopupHide"))->setVisible(true);
    m_mnuListMenuPopup->popup(QCursor::pos());
}

// A key without a hover text sends an empty message, which takes the place of the text of the item
// hovered before.
void MainMDIForm::SideBarHover(const QString& key)
{
    GlobalModule::SetStatus(HoverText(key), 0, 0, false, false);
}

void MainMDIForm::ICtlEvents_SetStatus(const QString& StatusMessage, double GaugeValue, double GaugeMax)
{
    GlobalModule::SetStatus(StatusMessage, GaugeValue, GaugeMax, false, false);
}

void MainMDIForm::ICtlEvents_ClearStatus()
{
    GlobalModule::ClearStatus();
}

// The maximised flag is cleared as the minimised one is set; the other state flags stay as they
// are.
void MainMDIForm::ICtlEvents_Minimize()
{
    setWindowState((windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
}

// The result goes back to the hosted component through bSucceeded, which is set on either path.
void MainMDIForm::ICtlEvents_OpenURL(const QString& URL, bool openNew, bool ActivateWindow, bool& bSucceeded)
{
    bSucceeded = m_services.openURL ? m_services.openURL(URL, openNew, ActivateWindow)
                                    : NetscapeDDEModule::OpenURL(URL, openNew, ActivateWindow);
}

// The given file goes straight to ShowHelp, and the program's own help file stays set throughout.
void MainMDIForm::ICtlEvents_ShowHelpID2(qint32 HelpID, const QString& sHelpFileName)
{
    ShowHelp(sHelpFileName, 1, HelpID);
}

void MainMDIForm::ICtlEvents_ShowHelpID(qint32 HelpID)
{
    ShowHelp(m_helpFile, 1, HelpID);
}

// While ShowHelp runs, HelpFile() answers with the given file, so code that asks the window for
// its help file during the call gets the same one.
void MainMDIForm::ICtlEvents_ShowHelpContents2(const QString& sHelpFileName)
{
    // The program's help file is back whatever the help service does.
    const QString previous = std::exchange(m_helpFile, sHelpFileName);
    try {
        ShowHelp(m_helpFile, 3, 0);
    } catch (...) {
        m_helpFile = previous;
        throw;
    }
    m_helpFile = previous;
}

void MainMDIForm::ICtlEvents_ShowHelpContents()
{
    ShowHelp(m_helpFile, 3, 0);
}
