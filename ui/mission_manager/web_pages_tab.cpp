/*
 * Lists the sub-folders and web pages of one folder and runs commands on the current row. A new
 * folder, whether typed, picked, browsed to or opened by double click, goes through
 * AddFolderToWebpageMRU, which stops the watcher, lists the folder and watches it again.
 * PopulateWebPageList reads the pages into m_pages and DisplayWebpageItems fills the rows from
 * there, so a new sort order needs no new reading of the pages. m_pageByName leads from a row's
 * file name back to its entry and has to match m_pages. Load comes before other use, since it
 * makes the columns and opens the first folder.
 */
#include "ui/mission_manager/web_pages_tab.h"

#include "critic/ianalyzer_form.h"
#include "core/common_module.h"
#include "mission_manager/imission_manager_host.h"
#include "mission_manager/mission_file_commands.h"
#include "mission_manager/mission_list_rules.h"
#include "platform/file_dialogs.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "services/web_page_files.h"
#include "ui/mission_manager/folder_box_input.h"
#include "ui/twips.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>

namespace {

const char* const NotExistText = "The directory you have entered does not exist.";
constexpr int WebPagesHelpTopic = 369;

// The guarded buttons ignore a click while their own command runs.
class BusyGuard {
public:
    // m_entered is set from the old value of the flag before the body raises it. A second guard on
    // the same flag therefore reports Entered() as false, and its destructor leaves the flag up
    // for the first guard, which alone lowers it.
    explicit BusyGuard(bool& busy) : m_busy(busy), m_entered(!busy) { m_busy = true; }
    ~BusyGuard()
    {
        if (m_entered)
            m_busy = false;
    }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;
    bool Entered() const { return m_entered; }

private:
    bool& m_busy;
    bool m_entered;
};

} // namespace

WebPagesTab::WebPagesTab(IMissionManagerHost& host, QWidget* parent)
    : QWidget(parent), m_host(host), m_mru(FolderMru::Tab::WebPages)
{
    setObjectName(QStringLiteral("picWebPages"));
    // Design places in twips; Place moves what stretches.
    const auto px = [this](double twips) { return qRound(twips * logicalDpiX() / 1440.0); };
    // The caption ends just before its box, whatever the font's width.
    auto* lookIn = new QLabel(QStringLiteral("Look In:"), this);
    lookIn->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // An inch has 1440 twips, so at 96 dpi the width of 750 twips becomes 50 pixels and the height
    // of 315 becomes 21.
    lookIn->setGeometry(0, px(195), px(810 - 60), px(315));
    cboWebPageMRUFolder = new QComboBox(this);
    cboWebPageMRUFolder->setObjectName(QStringLiteral("cboWebPageMRUFolder"));
    cboWebPageMRUFolder->setEditable(true);
    cmdSelectWebPageFolder = new QPushButton(QStringLiteral("Select Folder..."), this);
    cmdSelectWebPageFolder->setObjectName(QStringLiteral("cmdSelectWebPageFolder"));
    auto makeButton = [&](QPushButton*& button, const char* name, const char* caption, double left) {
        button = new QPushButton(QString::fromLatin1(caption), this);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(px(left), px(600), px(1320), px(315));
    };
    makeButton(cmdWebPageOpen, "cmdWebPageOpen", "&View", 120);
    makeButton(cmdWebPageEdit, "cmdWebPageEdit", "&Edit", 1680);
    makeButton(cmdWebPageDelete, "cmdWebPageDelete", "&Delete", 3240);
    makeButton(cmdWebpageHelp, "cmdWebpageHelp", "&Help", 7725);

    mlstWebpages = new MultiList(this);
    mlstWebpages->setObjectName(QStringLiteral("mlstWebpages"));
    mlstWebpages->SetHost(this);
    mlstWebpages->SetAllowColumnResize(true);
    mlstWebpages->SetAllowColumnSort(true);
    mlstWebpages->SetContentToolTips(true);
    mlstWebpages->SetShowHeader(true);
    m_listedLabel = new QLabel(QStringLiteral("Web Pages Listed: "), this);
    lblWebPagesListed = new QLabel(QStringLiteral("0"), this);
    lblWebPagesListed->setObjectName(QStringLiteral("lblWebPagesListed"));

    mnuWebPagePopup = new QMenu(this);
    mnuWebPagePopup->setObjectName(QStringLiteral("mnuWebPagePopup"));
    // The member pointer is captured by value because the connection outlives this constructor;
    // the lambda also drops the checked argument that triggered carries.
    auto addItem = [&](QAction*& action, const char* name, const char* caption, void (WebPagesTab::*command)()) {
        action = mnuWebPagePopup->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, command] { (this->*command)(); });
    };
    addItem(mnuWebPagePopupBrowse, "mnuWebPagePopupBrowse", "Open in Browser", &WebPagesTab::OpenInBrowser);
    addItem(mnuWebPagePopupOpen, "mnuWebPagePopupOpen", "Open in Editor", &WebPagesTab::OpenInEditor);
    addItem(mnuWebPagePopupOpenWith, "mnuWebPagePopupOpenWith", "Open With...", &WebPagesTab::OpenWith);
    mnuWebPagePopupRename = mnuWebPagePopup->addAction(QStringLiteral("Rename"));
    mnuWebPagePopupRename->setObjectName(QStringLiteral("mnuWebPagePopupRename"));
    // Rename only passes the request on as a signal. The tab renames nothing itself; RenameEntry
    // brings its tables up to date afterwards.
    connect(mnuWebPagePopupRename, &QAction::triggered, this, &WebPagesTab::RenameRequested);
    addItem(mnuWebPagePopupDelete, "mnuWebPagePopupDelete", "Delete", &WebPagesTab::DeletePage);
    addItem(mnuWebPagePopupCriticAnalysis, "mnuWebPagePopupCriticAnalysis", "Rirodi Analysis",
            &WebPagesTab::Analyze);
    addItem(mnuWebPagePopupLinkCheck, "mnuWebPagePopupLinkCheck", "Link Check", &WebPagesTab::LinkCheck);
    mnuWebPagePopup->setDefaultAction(mnuWebPagePopupBrowse);

    m_boxInput = new FolderBoxInput(cboWebPageMRUFolder);
    connect(m_boxInput, &FolderBoxInput::Typed, this, [this] { cboWebPageMRUFolder_LostFocus(); });
    connect(m_boxInput, &FolderBoxInput::Picked, this, [this](int index) { cboWebPageMRUFolder_Click(index); });
    connect(cmdSelectWebPageFolder, &QPushButton::clicked, this, [this] {
        // Read before the dialog opens: the dialog runs an event loop of its own, and a folder
        // change handled there can list the pages again and take the not-exist row away.
        const bool notExistShown = NotExistShown();
        const QString chosen = FileDialogs::BrowseForFolder(
            m_mru.Current(), QStringLiteral("Select the directory where your webpage files are located:"));
        // The current folder chosen again changes nothing, unless the list
        // says a folder typed does not exist.
        if (FolderMru::AppliesTyped(chosen, m_mru.Current(), notExistShown))
            AddFolderToWebpageMRU(chosen);
    });
    connect(cmdWebPageOpen, &QPushButton::clicked, this, [this] {
        // Each of the three buttons has its own flag, so a running View does not block Edit. With
        // no current row, or with a folder row current, the click does nothing.
        const BusyGuard guard(m_viewBusy);
        if (guard.Entered() && CurrentIsPage())
            OpenInBrowser();
    });
    connect(cmdWebPageEdit, &QPushButton::clicked, this, [this] {
        const BusyGuard guard(m_editBusy);
        if (guard.Entered() && CurrentIsPage())
            OpenInEditor();
    });
    connect(cmdWebPageDelete, &QPushButton::clicked, this, [this] {
        const BusyGuard guard(m_deleteBusy);
        if (guard.Entered() && CurrentIsPage())
            DeletePage();
    });
    connect(cmdWebpageHelp, &QPushButton::clicked, this, &WebPagesTab::HelpRequested);
    connect(mlstWebpages, &MultiList::ColumnResized, this, [this](qint32 column) {
        // Keys under which the widths of columns 1, 2 and 3 are kept: a new width for column 2 is
        // stored under 11. ApplyColumnWidths and SpreadDefaultColumns read with the same table, so
        // the three must stay equal.
        const int keys[] = {1, 11, 3};
        if (column >= 1 && column <= 3)
            MissionListRules::StoreColumnWidth(keys[column - 1], mlstWebpages->ColumnWidth(column));
    });
    connect(mlstWebpages, &MultiList::DblClick, this, [this] { mlstWebpages_DblClick(); });
    connect(mlstWebpages, &MultiList::MouseDown, this,
            [this](int button, int, float, float y) {
                // Position 0 means that no row lies under the pointer, so a right click on the
                // empty part of the list opens no menu.
                if (button == 2 && mlstWebpages->IndexFromPosition(static_cast<qint32>(y)) != 0)
                    mlstWebpages_MouseDown(button);
            });
    connect(&m_watcher, &FileSystemWatcher::Changed, this, [this] {
        // The row that was current stays current when its page is still there.
        const qint32 row = mlstWebpages->CurrentIndex();
        // The text is copied now because the listing below clears the rows. Row numbers cannot be
        // trusted across it: a page added above moves the current one from row 4 to row 5.
        const QString text = row > 0 ? mlstWebpages->Item(row, 1) : QString();
        PopulateWebPageList();
        if (row <= 0)
            return;
        if (row <= mlstWebpages->Count() && mlstWebpages->Item(row, 1) == text)
            return;
        // Cleared before the search, so that a page no longer in the folder leaves no row current
        // instead of a neighbour that took its number.
        mlstWebpages->SetCurrentIndex(0);
        for (qint32 i = 1; i <= mlstWebpages->Count(); ++i) {
            if (mlstWebpages->Item(i, 1) == text) {
                mlstWebpages->SetCurrentIndex(i);
                break;
            }
        }
    });
}

// Child widgets are deleted by the QWidget base destructor, when m_mru and the other members of
// this class are already gone. A Typed or Picked signal sent then would run its lambda on
// destroyed members, so both connections are cut here first.
WebPagesTab::~WebPagesTab()
{
    // The folder box may lose the focus while the tab goes.
    disconnect(m_boxInput, nullptr, this, nullptr);
}

// The columns are spread last, because their shares come from the list's width, which PlaceControl
// has just set.
void WebPagesTab::Place(const MissionManagerLayout::Places& p, const std::function<int(double)>& px)
{
    using namespace MissionManagerLayout;
    PlaceControl(cboWebPageMRUFolder, p.cboWebPageMRUFolder, px);
    PlaceControl(cmdSelectWebPageFolder, p.cmdSelectWebPageFolder, px);
    PlaceControl(cmdWebpageHelp, p.cmdWebpageHelp, px);
    PlaceControl(mlstWebpages, p.mlstWebpages, px);
    PlaceListedCount(m_listedLabel, p.lblWebpagesListedLabel, lblWebPagesListed, p.lblWebPagesListed, px);
    SpreadDefaultColumns();
}

void WebPagesTab::ApplyColumnWidths()
{
    const int widthKeys[] = {1, 11, 3};
    for (int column = 1; column <= 3 && column <= mlstWebpages->ColumnCount(); ++column)
        mlstWebpages->SetColumnWidth(column, MissionListRules::StoredColumnWidth(widthKeys[column - 1]));
    SpreadDefaultColumns();
}

// Works in twips. With 9000 twips of room, a kept width of 1500 for Size and default widths for
// the other two, each of those gets (9000 - 1500) / 2 = 3750. The new widths are set on the list
// only and not stored here, so these columns still count as default at the next call.
void WebPagesTab::SpreadDefaultColumns()
{
    // Columns the person never sized share the list's width, so that a name
    // or a time shows whole while the list has room; a cell still too narrow
    // ends its text with "...". The not-exist row keeps its own width.
    if (mlstWebpages->ColumnCount() != 3 || NotExistShown())
        return;
    const int widthKeys[] = {1, 11, 3};
    const double room = Twips::PixelsToTwipsX(std::max(0, mlstWebpages->width() - 24));
    double used = 0;
    QList<int> spread;
    for (int column = 1; column <= 3; ++column) {
        const float stored = MissionListRules::StoredColumnWidth(widthKeys[column - 1]);
        // The default is cast to float so that both sides have the same precision for this exact
        // comparison. A column sized to exactly the default width counts as never sized.
        if (stored != float(MissionListRules::DefaultColumnWidth))
            used += stored;
        else
            spread << column;
    }
    if (spread.isEmpty())
        return;
    // The default width is the lower limit. It also holds when the sized columns take more than
    // the room and the remainder is negative.
    const double each = std::max<double>(MissionListRules::DefaultColumnWidth, (room - used) / spread.size());
    for (const int column : spread)
        mlstWebpages->SetColumnWidth(column, float(each));
}

// The order matters: the folder list is loaded before Current() is asked for, the columns exist
// before widths are set and rows added, and the watcher has its patterns before
// AddFolderToWebpageMRU starts it.
void WebPagesTab::Load(const QString& fallbackFolder)
{
    cboWebPageMRUFolder->clear();
    for (const FolderMru::Item& item : m_mru.Load(fallbackFolder))
        cboWebPageMRUFolder->addItem(item.Folder);
    // The columns, with the widths kept for the user.
    mlstWebpages->ClearColumns();
    mlstWebpages->AddColumn(QStringLiteral("File Name"));
    mlstWebpages->AddColumn(QStringLiteral("Size"), 2);
    mlstWebpages->AddColumn(QStringLiteral("Last Modified"));
    ApplyColumnWidths();
    mlstWebpages->SetShowHeader(true);
    m_watcher.SetPatterns(WebPageList::Patterns(GlobalModule::WebpageExtensions()));
    AddFolderToWebpageMRU(m_mru.Current());
}

// An empty name changes nothing. Otherwise the folder becomes current even if it does not exist;
// in that case the watcher stays stopped and the list holds only the not-exist row.
void WebPagesTab::AddFolderToWebpageMRU(const QString& folder)
{
    if (folder.isEmpty())
        return;
    m_watcher.SetWatching(false);
    m_mru.Add(folder);
    cboWebPageMRUFolder->clear();
    for (const FolderMru::Item& item : m_mru.Items())
        cboWebPageMRUFolder->addItem(item.Folder);
    // The first entry stands for the current folder throughout this class;
    // cboWebPageMRUFolder_Click relies on that too.
    cboWebPageMRUFolder->setCurrentIndex(0);
    m_folder = folder;
    if (!QFileInfo(folder).isDir()) {
        ShowNotExist();
        return;
    }
    if (NotExistShown())
        ApplyColumnWidths(); // the names' column had the width of that row
    PopulateWebPageList();
    m_watcher.SetFolder(folder);
    m_watcher.SetWatching(true);
}

// Empties the page tables together with the rows, so that no entry of the former folder is found
// by name. m_folder is left alone, which is why the commands test NotExistShown before they build
// a path.
void WebPagesTab::ShowNotExist()
{
    m_pages.clear();
    m_pageByName.clear();
    mlstWebpages->Clear();
    mlstWebpages->SetColumnWidth(1, 5000);
    mlstWebpages->AddItem(false, 1, {QString::fromLatin1(NotExistText)});
    // The value -1 marks this row. NotExistShown looks for it and not for the text, so a change of
    // wording does no harm.
    mlstWebpages->SetItemData(1, -1);
    lblWebPagesListed->setText(QStringLiteral("0"));
}

// Also runs for Enter, and from cboWebPageMRUFolder_Click for a picked folder that is gone. While
// the not-exist row is up, the current folder typed again still counts, which brings its pages
// back.
void WebPagesTab::cboWebPageMRUFolder_LostFocus()
{
    const bool notExistShown = NotExistShown();
    const QString typed = FolderMru::TypedFolder(cboWebPageMRUFolder->currentText());
    if (!FolderMru::AppliesTyped(typed, m_mru.Current(), notExistShown))
        return;
    if (QFileInfo(typed).isDir())
        AddFolderToWebpageMRU(typed);
    else
        ShowNotExist(); // the box, the folders kept and the watcher stay as they are
}

// The box is filled from m_mru.Items() in the same order, so one index serves both. An index
// outside the list, such as -1 for no entry, is ignored.
void WebPagesTab::cboWebPageMRUFolder_Click(int index)
{
    // A pick that arrives while another is still being handled is refused, and the box goes back
    // to its first entry.
    if (m_pickBusy) {
        cboWebPageMRUFolder->setCurrentIndex(0);
        return;
    }
    const QList<FolderMru::Item> items = m_mru.Items();
    if (index < 0 || index >= items.size())
        return;
    m_pickBusy = true;
    const auto done = qScopeGuard([this] { m_pickBusy = false; });
    m_watcher.SetWatching(false);
    // A copy, because Remove and AddFolderToWebpageMRU change the kept folders while the slot and
    // the path are still needed.
    const FolderMru::Item picked = items.at(index);
    if (!QFileInfo(picked.Folder).isDir()) {
        // A folder gone since it was listed leaves the list of folders; the
        // box shows what was picked, and the list says it is not there
        // unless it was the current folder.
        m_mru.Remove(picked.Slot);
        cboWebPageMRUFolder_LostFocus();
        // Removing the entry can make the box select another one and show its text, so the text is
        // set again afterwards.
        cboWebPageMRUFolder->removeItem(index);
        if (index == 0)
            cboWebPageMRUFolder->setCurrentIndex(0);
        else
            cboWebPageMRUFolder->setEditText(picked.Folder);
        return;
    }
    // The check for a missing folder has returned before this point, so the switch to false is
    // followed by the switch to true below.
    emit LoadSwitch(false);
    lblWebPagesListed->setText(QStringLiteral("0"));
    AddFolderToWebpageMRU(picked.Folder);
    emit LoadSwitch(true);
}

// m_sortIndex counts from 0, one less than the column number. For an index outside the list,
// value() gives a default entry instead of failing.
int WebPagesTab::SortCode() const
{
    return WebPageList::SortItems().value(m_sortIndex).Code;
}

// Any number of requests made during a pass lead to one more pass, since they only raise
// m_listAgain. The flag is lowered at the start of a pass, so a request during that pass is not
// lost. Without a folder nothing happens.
void WebPagesTab::PopulateWebPageList()
{
    TraceScope trace(QStringLiteral("frmMissionManager"), QStringLiteral("Sub PopulateWebPageList"));
    if (m_folder.isEmpty())
        return;
    // A listing asked for during another one runs after it, never inside it.
    if (m_listing) {
        m_listAgain = true;
        return;
    }
    m_listing = true;
    const auto done = qScopeGuard([this] { m_listing = false; });
    do {
        m_listAgain = false;
        // Remembered for the whole pass: override cursors form a stack, and the tab may be shown
        // or hidden in between. Asking again at the end could leave a set and a restore unmatched.
        const bool busyCursor = isVisible();
        if (busyCursor)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        m_pages = WebPageList::ListPages(m_folder, WebPageList::Patterns(GlobalModule::WebpageExtensions()));
        // The index comes before the display, because the list asks GetCompareString for sort text
        // and that looks pages up by name.
        IndexPages();
        // A running total over all listings: 12 pages and then 5 report 12 and then 17.
        m_found += static_cast<int>(m_pages.size());
        emit PagesFound(m_found);
        DisplayWebpageItems();
        if (busyCursor)
            QApplication::restoreOverrideCursor();
    } while (m_listAgain);
}

// The values are positions in m_pages, so the index has to be built again whenever entries are
// added, removed or moved.
void WebPagesTab::IndexPages()
{
    m_pageByName.clear();
    for (qsizetype i = 0; i < m_pages.size(); ++i)
        m_pageByName.insert(m_pages[i].FileName, i);
}

// Refills the list from m_pages; only the sub-folders are asked for anew. All rows are replaced,
// so a caller that wants to keep the current row has to find it again by its text, as SortBy does.
void WebPagesTab::DisplayWebpageItems()
{
    // The former state is put back at the end, so a caller that had switched redraw off finds it
    // still off.
    const bool redraw = mlstWebpages->EnableRedraw();
    mlstWebpages->SetEnableRedraw(false);
    mlstWebpages->Clear();
    if (!WebPageList::IsRoot(m_folder))
        mlstWebpages->AddItem(false, 0, {QString::fromLatin1(WebPageList::UpOneFolderText)});
    for (const QString& name : WebPageList::SubFolders(m_folder))
        mlstWebpages->AddItem(false, 0, {WebPageList::FolderRowText(name)});
    const QLocale locale;
    for (const WebPageList::WebPageEntry& page : m_pages) {
        mlstWebpages->AddItem(false, 0, {page.FileName, WebPageList::SizeText(page.Size, locale),
                                         WebPageList::DateText(page.LastWrite)});
    }
    mlstWebpages->SetSortColumn(WebPageList::SortColumn(SortCode()));
    // Counts pages only: two sub-folders and seven pages show 7.
    lblWebPagesListed->setText(QString::number(m_pages.size()));
    mlstWebpages->SetEnableRedraw(redraw);
}

// The cells hold formatted text, while the page entry holds the size and time themselves, so it is
// passed along for the comparison. Folder rows and the row leading up have no entry and pass null.
void WebPagesTab::GetCompareString(const QStringList& cells, QString& compareString)
{
    const auto it = m_pageByName.constFind(cells.value(0));
    const WebPageList::WebPageEntry* page =
        it != m_pageByName.constEnd() && *it < m_pages.size() ? &m_pages[*it] : nullptr;
    compareString = WebPageList::CompareString(cells, SortCode(), page, m_compareCounter);
}

void WebPagesTab::FormatData(qint32 index, qint32 column, QString& text, QString& contentToolTip)
{
    (void)index;
    (void)column;
    (void)contentToolTip;
    text = WebPageList::DisplayText(text);
}

void WebPagesTab::HeaderClick(qint32& columnIndex)
{
    // Columns count from 1. With m_sortIndex at 0, a click on column 1 reverses the order, while a
    // click on column 2 sets the index to 1 and keeps the direction.
    if (columnIndex < 1 || columnIndex > 3)
        return;
    // The sorted column again reverses the order; another column sorts by it
    // in the current direction.
    if (m_sortIndex == columnIndex - 1)
        mlstWebpages->SetSortDescending(!mlstWebpages->SortDescending());
    SortBy(columnIndex - 1);
}

void WebPagesTab::SortBy(int sortIndex)
{
    // Set before the rows are filled, because DisplayWebpageItems reads it through SortCode. While
    // the not-exist row is up, the choice is only kept and takes effect at the next listing.
    m_sortIndex = sortIndex;
    const qint32 row = mlstWebpages->CurrentIndex();
    const QString current = row > 0 ? mlstWebpages->Item(row, 1) : QString();
    if (!NotExistShown())
        DisplayWebpageItems();
    for (qint32 i = 1; !current.isEmpty() && i <= mlstWebpages->Count(); ++i) {
        if (mlstWebpages->Item(i, 1) == current) {
            mlstWebpages->SetCurrentIndex(i);
            break;
        }
    }
}

// Deleting and renaming need a page row, whereas 13 acts like a double click and so also opens
// folders. The code is set to 0 even when the current row does not suit the command.
void WebPagesTab::KeyDown(qint16& keyCode, qint16& shift)
{
    (void)shift;
    if (keyCode == 46) {
        if (CurrentIsPage())
            DeletePage();
        keyCode = 0;
    } else if (keyCode == 113) {
        if (CurrentIsPage())
            emit RenameRequested();
        keyCode = 0;
    } else if (keyCode == 13) {
        mlstWebpages_DblClick();
        keyCode = 0;
    }
}

// The count is tested first, so row 1 exists when its data is read. Ordinary rows get no item data
// from this class.
bool WebPagesTab::NotExistShown() const
{
    return mlstWebpages->Count() == 1 && mlstWebpages->ItemData(1) == -1;
}

bool WebPagesTab::CurrentIsPage() const
{
    const qint32 row = mlstWebpages->CurrentIndex();
    return row > 0 && !NotExistShown() && WebPageList::IsPageCell(mlstWebpages->Item(row, 1));
}

// Gives an empty path for no row and for the not-exist row, but does not check that the row is a
// page. The buttons, the popup menu and the double click sort out folder rows before they run a
// command that uses it.
QString WebPagesTab::CurrentPagePath() const
{
    const qint32 row = mlstWebpages->CurrentIndex();
    if (row <= 0 || NotExistShown())
        return {};
    return WebPageList::Join(m_folder, mlstWebpages->Item(row, 1));
}

// The row's text decides: a sub-folder row opens that folder, another row beginning with < goes to
// the parent, and the rest are pages. The text is copied first, since opening a folder clears the
// list.
void WebPagesTab::mlstWebpages_DblClick()
{
    if (NotExistShown())
        return;
    const qint32 row = mlstWebpages->CurrentIndex();
    if (row <= 0)
        return;
    const QString text = mlstWebpages->Item(row, 1);
    const QString folder = WebPageList::FolderOfRow(text);
    if (!folder.isEmpty())
        AddFolderToWebpageMRU(WebPageList::Join(m_folder, folder));
    else if (text.startsWith(u'<'))
        AddFolderToWebpageMRU(WebPageList::ParentFolder(m_folder));
    else
        OpenInBrowser();
}

// The same menu is used each time, so both items are set on every call, to shown as well as to
// hidden.
QMenu* WebPagesTab::PreparePopup()
{
    // Kinds the program has no window for are not offered.
    mnuWebPagePopupCriticAnalysis->setVisible(m_host.HasAnalyzerForm());
    mnuWebPagePopupLinkCheck->setVisible(m_host.IsLinkCheckAvailable());
    return mnuWebPagePopup;
}

void WebPagesTab::mlstWebpages_MouseDown(int button)
{
    if (button != 2 || NotExistShown() || !CurrentIsPage())
        return;
    // popup() returns at once. The chosen command runs later from its action and takes the row
    // that is current at that moment.
    PreparePopup()->popup(QCursor::pos());
}

void WebPagesTab::OpenInBrowser()
{
    const QString path = CurrentPagePath();
    if (!path.isEmpty())
        m_host.ShowWebPage(path);
}

// The editor runs detached, so it outlives this program, and only a failure to start is reported.
// An empty program path leads to the same message without a try.
void WebPagesTab::StartEditor(const QString& program)
{
    const QString path = CurrentPagePath();
    if (path.isEmpty())
        return;
    // The page goes to the program as one argument: no shell reads the line.
    if (program.isEmpty() || !QProcess::startDetached(program, {path})) {
        QString text = CommonModule::GetLocalizedString(8703, QStringLiteral("Error Attempting to Load your Editor: \r\n%1"));
        text.replace(QLatin1StringView("%1"), program);
        Prompt::Message(text, PromptButtons::Ok, PromptIcon::Exclamation,
                        CommonModule::GetLocalizedString(8704, QStringLiteral("Program Load Error")));
    }
}

void WebPagesTab::OpenInEditor()
{
    StartEditor(GlobalModule::GetWebPageEditorPath(false));
}

// Choosing the editor already set asks nothing and just opens the page. For another one, answer 1
// stores it as the default, 2 uses it once and 3 leaves before anything is stored or started.
void WebPagesTab::OpenWith()
{
    const QString editor = GlobalModule::GetWebPageEditorPath(false);
    const QString chosen = FileDialogs::OpenFile(
        CommonModule::GetLocalizedString(8748, QStringLiteral("Select Editor to Use for Editing")),
        QFileInfo(editor).absolutePath(), QStringLiteral("All Files (*)"));
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile())
        return;
    // Program paths compare exactly.
    if (chosen != editor) {
        const int answer = Prompt::ShowCustom(
            QStringLiteral("You have selected a new Web Page Editor, do you want this to be your new default Web Page "
                           "Editor?"),
            QStringLiteral("Update Default Web Page Editor?"),
            {CommonModule::GetLocalizedString(8736, QStringLiteral("&Yes, Update Default")),
             CommonModule::GetLocalizedString(8737, QStringLiteral("&No, Use This Once")),
             CommonModule::GetLocalizedString(8773, QStringLiteral("No, Canc&el Edit"))});
        if (answer == 3)
            return;
        if (answer == 1 && !GlobalModule::SetWebPageEditorPath(chosen)) {
            Prompt::Message(QStringLiteral("The selected Web Page Editor is invalid or cannot be found: ")
                                + chosen.trimmed() + QStringLiteral("\r\n\r\nThe Web Page Editor will remain: \r\n")
                                + GlobalModule::GetWebPageEditorPath(false),
                            PromptButtons::Ok, PromptIcon::Exclamation, QStringLiteral("WARNING! Invalid Path"));
        }
    }
    StartEditor(chosen);
}

// The list, the tables and the count change only when the file is gone. A result that is neither
// done nor has an error text changes nothing and shows no message.
void WebPagesTab::DeletePage()
{
    if (!CurrentIsPage())
        return;
    const qint32 row = mlstWebpages->CurrentIndex();
    const QString name = mlstWebpages->Item(row, 1);
    const MissionFileCommands::Result result = MissionFileCommands::DeleteMissionFile(m_folder, name, true);
    if (result.Done) {
        // The row goes with the file, and only then.
        mlstWebpages->RemoveItem(row);
        // Removing the row can leave no current row; the first one is then taken, so that the keys
        // still have a row to act on.
        if (mlstWebpages->CurrentIndex() == 0 && mlstWebpages->Count() > 0)
            mlstWebpages->SetCurrentIndex(1);
        const auto it = m_pageByName.constFind(name);
        if (it != m_pageByName.constEnd()) {
            // Later pages move up one place, from 3 to 2 when 2 is removed, so the index is
            // rebuilt. That clears the hash, and the iterator must not be used after it.
            m_pages.removeAt(*it);
            IndexPages();
        }
        lblWebPagesListed->setText(QString::number(m_pages.size()));
    } else if (!result.ErrorText.isEmpty()) {
        Prompt::Message(QStringLiteral("The file could not be deleted: ") + result.ErrorText, PromptButtons::Ok,
                        PromptIcon::Exclamation, QString::fromLatin1(MissionFileCommands::VerifyTitle));
    }
    mlstWebpages->setFocus();
}

// Updates the tables only; the row's text is not touched here. The page keeps its position, so the
// index needs just the one key changed. An unknown old name is ignored.
void WebPagesTab::RenameEntry(const QString& oldName, const QString& newName)
{
    const auto it = m_pageByName.constFind(oldName);
    if (it == m_pageByName.constEnd())
        return;
    // Copied out because remove() below makes the iterator invalid.
    const qsizetype index = *it;
    m_pages[index].FileName = newName;
    m_pageByName.remove(oldName);
    m_pageByName.insert(newName, index);
}

void WebPagesTab::Analyze()
{
    const QString path = CurrentPagePath();
    if (path.isEmpty())
        return;
    IAnalyzerForm* form = m_host.NewAnalyzerForm();
    // The host may return no form, and the command then ends without a message.
    if (form == nullptr)
        return;
    form->Analyze();
    form->SetTextPage(path);
}

// Asks the host again although PreparePopup hides the item, because this public method can be
// called without the menu.
void WebPagesTab::LinkCheck()
{
    const QString path = CurrentPagePath();
    if (!path.isEmpty() && m_host.IsLinkCheckAvailable())
        m_host.LinkCheck(path);
}

#include "moc_web_pages_tab.cpp"
