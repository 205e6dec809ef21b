#include "ui/mission_manager/mission_manager_form.h"

#include "core/common_module.h"
#include "mission_manager/imission_manager_host.h"
#include "mission_manager/mission_file_commands.h"
#include "mission_manager/mission_list_rules.h"
#include "mission_manager/mission_report_lookup.h"
#include "platform/common_procs.h"
#include "platform/file_dialogs.h"
#include "platform/nested_wait.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "scheduler/scheduler_application.h"
#include "services/global_stores.h"
#include "ui/mission_manager/folder_box_input.h"
#include "ui/mission_manager/mission_manager_layout.h"
#include "ui/mission_manager/schedule_event_form.h"
#include "ui/shell/shell_pictures.h"
#include "ui/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int CacheTimerMs = 2000;
const char* const NotExistText = "The directory you have entered does not exist.";

QStringList WatchPatterns()
{
    QStringList patterns;
    for (const MissionKind& kind : MissionKinds::All())
        patterns << QStringLiteral("*.") + QLatin1StringView(kind.Extension);
    return patterns;
}

} // namespace

frmMissionManager::frmMissionManager(IMissionManagerHost& host, QWidget* parent)
    : ChildWindow(parent), m_host(host), m_missionMru(FolderMru::Tab::Missions)
{
    setObjectName(QStringLiteral("frmMissionManager"));
    setWindowTitle(QStringLiteral("Mission Manager"));
    SetHelpContextID(369);
    BuildStandardMenus();
    BuildControls();
    setMinimumSize(Px(MissionManagerLayout::MinWidth), Px(MissionManagerLayout::MinHeight));
    m_missionWatcher.SetPatterns(WatchPatterns());
    connect(&m_missionWatcher, &FileSystemWatcher::Changed, this, [this] { m_missions.Populate(); });
    connect(&m_missions, &MissionFolder::Listed, this, [this] {
        DisplayMissionItems();
        tmrCacheTimer->start();
    });
    m_missions.SetDescriptions([this] {
        m_eventDescriptions.clear();
        for (const QString& line : SchedulerApplication::GetMissionEventDescriptions()) {
            const qsizetype nul = line.indexOf(QChar(0));
            if (nul >= 0)
                m_eventDescriptions.insert(line.mid(nul + 1), line.left(nul));
        }
        return m_eventDescriptions;
    });
    SchedulerApplication::SetEditor(std::make_shared<ScheduleEventDialogEditor>(this));
    SetMissionManagerInstance(this);
}

frmMissionManager::~frmMissionManager()
{
    // The folder box may lose the focus while the window goes.
    disconnect(m_missionBoxInput, nullptr, this, nullptr);
    if (MissionManagerInstance() == this)
        SetMissionManagerInstance(nullptr);
    SchedulerApplication::SetEditor(nullptr);
}

void frmMissionManager::BuildControls()
{
    tabMain = new QTabWidget(this);
    tabMain->setObjectName(QStringLiteral("tabMain"));

    // The pane's controls stand at their design places; the resize moves
    // those that stretch or keep to the right edge.
    auto* picMissions = new QWidget(tabMain);
    picMissions->setObjectName(QStringLiteral("picMissions"));
    auto place = [this](QWidget* widget, double left, double top, double width, double height) {
        widget->setGeometry(Px(left), Px(top), Px(width), Px(height));
    };
    // The picture of the mission type the filter shows, left of the folder box.
    imgCurrentType = new QLabel(picMissions);
    imgCurrentType->setObjectName(QStringLiteral("imgCurrentType"));
    imgCurrentType->setScaledContents(true);
    place(imgCurrentType, 195, 75, 480, 480);
    cboMissionMRUFolder = new QComboBox(picMissions);
    cboMissionMRUFolder->setObjectName(QStringLiteral("cboMissionMRUFolder"));
    cboMissionMRUFolder->setEditable(true);
    cmdSelectMissionFolder = new QPushButton(QStringLiteral("Select Folder..."), picMissions);
    cmdSelectMissionFolder->setObjectName(QStringLiteral("cmdSelectMissionFolder"));
    // The caption ends just before its box, whatever the font's width.
    auto* filterLabel = new QLabel(QStringLiteral("Filter:"), picMissions);
    filterLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(filterLabel, 0, 585, 810 - 60, 315);
    cboFilter = new QComboBox(picMissions);
    cboFilter->setObjectName(QStringLiteral("cboFilter"));
    cboFilter->addItems(MissionListRules::FilterCaptions());
    place(cboFilter, 810, 585, 2325, 315);
    auto makeButton = [&](QPushButton*& button, const char* name, const char* caption, double left) {
        button = new QPushButton(QString::fromLatin1(caption), picMissions);
        button->setObjectName(QString::fromLatin1(name));
        place(button, left, 600, 1320, 315);
    };
    makeButton(cmdNew, "cmdNew", "&New", 3480);
    makeButton(cmdOpen, "cmdOpen", "&Open", 4968);
    makeButton(cmdDelete, "cmdDelete", "&Delete", 6456);
    makeButton(cmdRun, "cmdRun", "&Run", 7944);
    makeButton(cmdViewReports, "cmdViewReports", "&View Reports", 9432);
    // Schedule... takes the place under Select Folder...; help is on F1.
    makeButton(cmdSchedule, "cmdSchedule", "&Schedule...", 10920);
    mlstMissions = new MultiList(picMissions);
    mlstMissions->setObjectName(QStringLiteral("mlstMissions"));
    mlstMissions->SetHost(this);
    mlstMissions->SetShowHeader(true);
    m_lblMissionsListedLabel = new QLabel(QStringLiteral("Missions Listed: "), picMissions);
    lblMissionsListed = new QLabel(QStringLiteral("0"), picMissions);
    lblMissionsListed->setObjectName(QStringLiteral("lblMissionsListed"));
    tabMain->addTab(picMissions, QStringLiteral("1. Missions"));

    picWebPages = new WebPagesTab(m_host, tabMain);
    cboWebPageMRUFolder = picWebPages->cboWebPageMRUFolder;
    mlstWebpages = picWebPages->mlstWebpages;
    connect(picWebPages, &WebPagesTab::HelpRequested, this, [this] { ShowHelp(); });
    connect(picWebPages, &WebPagesTab::RenameRequested, this, [this] { StartRenameIn(mlstWebpages); });
    connect(picWebPages, &WebPagesTab::LoadSwitch, this, [this](bool enabled) { EnableControls(enabled); });

    tabMain->addTab(picWebPages, QStringLiteral("2. Web Pages"));

    txtRenameFile = new QLineEdit(this);
    txtRenameFile->setObjectName(QStringLiteral("txtRenameFile"));
    txtRenameFile->hide();
    txtRenameFile->installEventFilter(this);

    fraLoadStatus = new QFrame(this);
    fraLoadStatus->setObjectName(QStringLiteral("fraLoadStatus"));
    fraLoadStatus->setFrameShape(QFrame::Box);
    fraLoadStatus->setAutoFillBackground(true);
    auto* status = new QGridLayout(fraLoadStatus);
    auto addCounter = [&](int row, const char* caption, QLabel*& counter, const char* name) {
        status->addWidget(new QLabel(QString::fromLatin1(caption), fraLoadStatus), row, 0);
        counter = new QLabel(QStringLiteral("0"), fraLoadStatus);
        counter->setObjectName(QString::fromLatin1(name));
        status->addWidget(counter, row, 1);
    };
    addCounter(0, "Missions Found:", lblMissionFoundProgress, "lblMissionFoundProgress");
    addCounter(1, "Missions Loaded:", lblMissionLoadProgress, "lblMissionLoadProgress");
    addCounter(2, "Web Pages Found:", lblWebPageLoadProgress, "lblWebPageLoadProgress");
    fraLoadStatus->resize(Px(6270), Px(1140));
    fraLoadStatus->hide();
    connect(&m_missions, &MissionFolder::Progress, this, [this](int found, int loaded) {
        lblMissionFoundProgress->setText(QString::number(found));
        lblMissionLoadProgress->setText(QString::number(loaded));
    });
    connect(picWebPages, &WebPagesTab::PagesFound, this,
            [this](int count) { lblWebPageLoadProgress->setText(QString::number(count)); });
    connect(&m_missionWatcher, &FileSystemWatcher::Error, this, &frmMissionManager::WatcherError);
    connect(&picWebPages->Watcher(), &FileSystemWatcher::Error, this, &frmMissionManager::WatcherError);
    mlstMissions->SetAllowColumnResize(true);
    mlstMissions->SetAllowColumnSort(true);
    mlstMissions->SetContentToolTips(true);
    mlstMissions->SetToolTipDefaultText(QStringLiteral("Right click for options"));
    connect(mlstMissions, &MultiList::ColumnResized, this, [this](qint32 column) {
        const QList<MissionListRules::Column> columns = MissionListRules::Columns(m_filter);
        if (column >= 1 && column <= columns.size())
            MissionListRules::StoreColumnWidth(columns[column - 1].WidthKey, mlstMissions->ColumnWidth(column));
    });

    tmrCacheTimer = new QTimer(this);
    tmrCacheTimer->setObjectName(QStringLiteral("tmrCacheTimer"));
    tmrCacheTimer->setInterval(CacheTimerMs);
    tmrCacheTimer->setSingleShot(true);
    connect(tmrCacheTimer, &QTimer::timeout, this, &frmMissionManager::tmrCacheTimer_Timer);

    connect(cboFilter, &QComboBox::activated, this, [this] { cboFilter_Click(); });
    m_missionBoxInput = new FolderBoxInput(cboMissionMRUFolder);
    connect(m_missionBoxInput, &FolderBoxInput::Typed, this, [this] { cboMissionMRUFolder_LostFocus(); });
    connect(m_missionBoxInput, &FolderBoxInput::Picked, this,
            [this](int index) { cboMissionMRUFolder_Click(index); });
    connect(cmdSelectMissionFolder, &QPushButton::clicked, this, [this] {
        const bool notExistShown = MissionNotExistShown();
        const QString chosen = FileDialogs::BrowseForFolder(
            m_missionMru.Current(),
            CommonModule::GetLocalizedString(6300, QStringLiteral("Select the directory where your mission files are located:")));
        // The current folder chosen again changes nothing, unless the list
        // says a folder typed does not exist.
        if (!FolderMru::AppliesTyped(chosen, m_missionMru.Current(), notExistShown))
            return;
        EnableControls(false);
        AddFolderToMissionMRU(chosen);
        EnableControls(true);
    });
    connect(cmdNew, &QPushButton::clicked, this, [this] {
        // The button starts a mission of the filter's type, whatever row was current.
        if (mlstMissions->Count() > 0)
            mlstMissions->SetCurrentIndex(1);
        cmdNew_Click();
    });
    // A button's click is ignored while its own command runs (the main window
    // may turn the event loop meanwhile); the other buttons stay usable.
    auto guarded = [this](QPushButton* button, void (frmMissionManager::*command)()) {
        auto busy = std::make_shared<bool>(false);
        connect(button, &QPushButton::clicked, this, [this, busy, command] {
            if (*busy)
                return;
            *busy = true;
            const auto release = qScopeGuard([busy] { *busy = false; });
            (this->*command)();
        });
    };
    guarded(cmdOpen, &frmMissionManager::cmdOpen_Click);
    guarded(cmdRun, &frmMissionManager::cmdRun_Click);
    guarded(cmdViewReports, &frmMissionManager::cmdViewReports_Click);
    guarded(cmdDelete, &frmMissionManager::cmdDelete_Click);
    connect(cmdSchedule, &QPushButton::clicked, this, [this] { cmdSchedule_Click(); });
    connect(mlstMissions, &MultiList::DblClick, this, [this] { mlstMissions_DblClick(); });
    BuildMissionPopup();
    connect(mlstMissions, &MultiList::MouseDown, this, [this](int button, int, float, float y) {
        if (mlstMissions_MouseDown(button, mlstMissions->IndexFromPosition(static_cast<qint32>(y))))
            mnuMissionPopup->popup(QCursor::pos());
    });
    connect(mlstMissions, &MultiList::BeforeVScroll, txtRenameFile, &QWidget::hide);
    connect(mlstMissions, &MultiList::BeforeHScroll, txtRenameFile, &QWidget::hide);
    connect(mlstWebpages, &MultiList::BeforeVScroll, txtRenameFile, &QWidget::hide);
    connect(mlstWebpages, &MultiList::BeforeHScroll, txtRenameFile, &QWidget::hide);

    // Escape puts the window away, whatever control has the focus; it keeps
    // its lists and folders until it is shown again. In the rename box it
    // only ends the renaming.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (txtRenameFile->isVisible())
            txtRenameFile->hide();
        else
            HideWindow();
    });
    // F2 renames the current row of the tab in front, whatever control has
    // the focus; the rename tests what the row allows.
    auto* rename = new QShortcut(QKeySequence(Qt::Key_F2), this);
    rename->setContext(Qt::WidgetWithChildrenShortcut);
    connect(rename, &QShortcut::activated, this,
            [this] { StartRenameIn(tabMain->currentIndex() == 0 ? mlstMissions : mlstWebpages); });
}

int frmMissionManager::Px(double twips) const
{
    return qRound(twips * logicalDpiX() / 1440.0);
}

void frmMissionManager::resizeEvent(QResizeEvent* event)
{
    ChildWindow::resizeEvent(event);
    const double twipsPerPixel = 1440.0 / logicalDpiX();
    const MissionManagerLayout::Places p = MissionManagerLayout::Layout(
        std::max(width() * twipsPerPixel, MissionManagerLayout::MinWidth),
        std::max(height() * twipsPerPixel, MissionManagerLayout::MinHeight));
    const MissionManagerLayout::ToPixels px = [this](double twips) { return Px(twips); };
    MissionManagerLayout::PlaceControl(tabMain, p.picTab, px);
    MissionManagerLayout::PlaceControl(cboMissionMRUFolder, p.cboMissionMRUFolder, px);
    MissionManagerLayout::PlaceControl(cmdSelectMissionFolder, p.cmdSelectMissionFolder, px);
    MissionManagerLayout::PlaceControl(cmdSchedule, p.cmdMissionHelp, px);
    MissionManagerLayout::PlaceControl(mlstMissions, p.mlstMissions, px);
    SpreadDefaultColumns();
    MissionManagerLayout::PlaceListedCount(m_lblMissionsListedLabel, p.lblMissionsListedLabel, lblMissionsListed,
                                           p.lblMissionsListed, px);
    picWebPages->Place(p, px);
    fraLoadStatus->move(Px(p.fraLoadStatus.Left), Px(p.fraLoadStatus.Top));
}

void frmMissionManager::ShowMissionList(int FilterType)
{
    TraceScope trace(QStringLiteral("frmMissionManager"), QStringLiteral("Sub ShowMissionList"),
                     {{QStringLiteral("FilterType"), FilterType}});
    // Entered again while the lists fill (the scan lets events run): nothing.
    if (m_showBusy)
        return;
    m_showBusy = true;
    const auto done = qScopeGuard([this] { m_showBusy = false; });
    const int filter = MissionListRules::FilterOfShowArgument(FilterType);
    auto selectFilter = [this, filter] {
        if (m_filter == filter)
            return;
        cboFilter->setCurrentIndex(filter);
        cboFilter_Click();
    };
    if (!m_loaded) {
        m_loaded = true;
        const QString fallback = GlobalModule::DefaultMissionFolder();
        for (const FolderMru::Item& item : m_missionMru.Load(fallback))
            cboMissionMRUFolder->addItem(item.Folder);
        m_filter = filter;
        cboFilter->setCurrentIndex(m_filter);
        UpdateCurrentTypeImage();
        SpecifyMissionColumns();
        EnableControls(false);
        picWebPages->Load(fallback);
        AddFolderToMissionMRU(m_missionMru.Current());
        EnableControls(true);
    } else if (IsActiveChild()) {
        selectFilter();
        tabMain->setCurrentIndex(0);
        setFocus();
    } else {
        // Shown again: the missions, whatever tab was in front before.
        const bool redraw = mlstMissions->EnableRedraw();
        mlstMissions->SetEnableRedraw(false);
        tabMain->setCurrentIndex(0);
        selectFilter();
        if (QMdiSubWindow* sub = SubWindow())
            sub->show();
        show();
        NestedWait::ProcessEvents("frmMissionManager::ShowMissionList", this);
        mlstMissions->SetEnableRedraw(redraw);
    }
    show();
}

void frmMissionManager::closeEvent(QCloseEvent* event)
{
    if (!CloseAgreedByMain() && SubWindow() != nullptr) {
        event->ignore();
        HideWindow();
        return;
    }
    ChildWindow::closeEvent(event);
}

bool frmMissionManager::IsActiveChild() const
{
    if (!isVisible())
        return false;
    if (QMdiSubWindow* sub = SubWindow())
        return sub->isVisible() && sub->mdiArea() != nullptr && sub->mdiArea()->activeSubWindow() == sub;
    return isActiveWindow();
}

void frmMissionManager::HideWindow()
{
    QMdiSubWindow* sub = SubWindow();
    if (sub == nullptr) {
        hide();
        return;
    }
    sub->hide();
    // Another window of the main window, or none, is the active one now.
    if (QMdiArea* area = sub->mdiArea(); area != nullptr && area->activeSubWindow() == sub) {
        area->activateNextSubWindow();
        if (area->activeSubWindow() == sub)
            area->setActiveSubWindow(nullptr);
    }
}

int frmMissionManager::CurrentType() const
{
    return MissionListRules::TypeOfFilter(m_filter);
}

QString frmMissionManager::CurrentMissionDirectoy() const
{
    return m_missions.Folder();
}

void frmMissionManager::AddFolderToMissionMRU(const QString& folder)
{
    m_missionWatcher.SetWatching(false);
    m_missionMru.Add(folder);
    cboMissionMRUFolder->clear();
    for (const FolderMru::Item& item : m_missionMru.Items())
        cboMissionMRUFolder->addItem(item.Folder);
    cboMissionMRUFolder->setCurrentIndex(0);
    SpecifyMissionColumns();
    m_missions.SetFolder(folder);
    if (!QFileInfo(folder).isDir()) {
        ShowMissionNotExist();
        return;
    }
    m_missionWatcher.SetFolder(folder);
    m_missionWatcher.SetWatching(true);
    m_missions.Populate();
}

bool frmMissionManager::MissionNotExistShown() const
{
    return mlstMissions->Count() == 1 && mlstMissions->ItemData(1) == -1;
}

void frmMissionManager::ShowMissionNotExist()
{
    mlstMissions->Clear();
    mlstMissions->SetColumnWidth(1, 5000);
    mlstMissions->AddItem(false, 1, {QString::fromLatin1(NotExistText)});
    mlstMissions->SetItemData(1, -1);
    lblMissionsListed->setText(QStringLiteral("0"));
}

void frmMissionManager::cboMissionMRUFolder_LostFocus()
{
    const bool notExistShown = MissionNotExistShown();
    const QString typed = FolderMru::TypedFolder(cboMissionMRUFolder->currentText());
    if (!FolderMru::AppliesTyped(typed, m_missionMru.Current(), notExistShown))
        return;
    if (QFileInfo(typed).isDir()) {
        EnableControls(false);
        AddFolderToMissionMRU(typed);
        EnableControls(true);
    } else {
        // The box, the folders kept and the watcher stay as they are.
        ShowMissionNotExist();
    }
}

void frmMissionManager::cboMissionMRUFolder_Click(int index)
{
    if (m_missionPickBusy) {
        cboMissionMRUFolder->setCurrentIndex(0);
        return;
    }
    const QList<FolderMru::Item> items = m_missionMru.Items();
    if (index < 0 || index >= items.size())
        return;
    m_missionPickBusy = true;
    const auto done = qScopeGuard([this] { m_missionPickBusy = false; });
    m_missionWatcher.SetWatching(false);
    const FolderMru::Item picked = items.at(index);
    if (!QFileInfo(picked.Folder).isDir()) {
        // A folder gone since it was listed leaves the list of folders; the
        // box shows what was picked, and the list says it is not there
        // unless it was the current folder.
        m_missionMru.Remove(picked.Slot);
        cboMissionMRUFolder_LostFocus();
        cboMissionMRUFolder->removeItem(index);
        if (index == 0)
            cboMissionMRUFolder->setCurrentIndex(0);
        else
            cboMissionMRUFolder->setEditText(picked.Folder);
        return;
    }
    EnableControls(false);
    lblMissionsListed->setText(QStringLiteral("0"));
    AddFolderToMissionMRU(picked.Folder);
    EnableControls(true);
}

void frmMissionManager::AddFolderToWebpageMRU(const QString& folder)
{
    picWebPages->AddFolderToWebpageMRU(folder);
}

void frmMissionManager::SpecifyMissionColumns()
{
    mlstMissions->ClearColumns();
    for (const MissionListRules::Column& column : MissionListRules::Columns(m_filter))
        mlstMissions->AddColumn(column.Caption);
    const QList<MissionListRules::Column> columns = MissionListRules::Columns(m_filter);
    for (int i = 1; i <= mlstMissions->ColumnCount() && i <= columns.size(); ++i)
        mlstMissions->SetColumnWidth(i, MissionListRules::StoredColumnWidth(columns[i - 1].WidthKey));
    SpreadDefaultColumns();
    mlstMissions->SetShowHeader(true);
}

void frmMissionManager::SpreadDefaultColumns()
{
    // Columns the person never sized share the list's width, so the list
    // shows as much of each mission as it has room for; a cell still too
    // narrow ends its text with "...".
    const QList<MissionListRules::Column> columns = MissionListRules::Columns(m_filter);
    const double room = Twips::PixelsToTwipsX(std::max(0, mlstMissions->width() - 24));
    double used = 0;
    QList<int> spread;
    for (int i = 1; i <= mlstMissions->ColumnCount() && i <= columns.size(); ++i) {
        const bool stored =
            MissionListRules::StoredColumnWidth(columns[i - 1].WidthKey) != float(MissionListRules::DefaultColumnWidth);
        if (stored)
            used += mlstMissions->ColumnWidth(i);
        else
            spread << i;
    }
    if (spread.isEmpty())
        return;
    const double each = std::max<double>(MissionListRules::DefaultColumnWidth, (room - used) / spread.size());
    for (const int column : spread)
        mlstMissions->SetColumnWidth(column, float(each));
}

QString frmMissionManager::CurrentFileName() const
{
    const qint32 row = mlstMissions->CurrentIndex();
    if (row <= 1 || mlstMissions->ItemData(1) == -1)
        return {};
    return mlstMissions->Item(row, 1);
}

void frmMissionManager::DisplayMissionItems()
{
    const QString current = CurrentFileName();
    const bool redraw = mlstMissions->EnableRedraw();
    mlstMissions->SetEnableRedraw(false);
    mlstMissions->Clear();
    m_entryByName.clear();
    const MissionEntries& entries = m_missions.Entries();
    for (qsizetype i = 0; i < entries.size(); ++i)
        m_entryByName.insert(entries[i].FileName, i);
    mlstMissions->AddItem(false, 0, {MissionListRules::NewMissionText(m_filter)});
    int rows = 0;
    for (const MissionEntry& entry : entries) {
        if (!MissionListRules::Passes(entry, m_filter))
            continue;
        QVariantList cells;
        for (const QString& cell : MissionListRules::Cells(entry, m_filter))
            cells << cell;
        mlstMissions->AddItem(false, 0, cells);
        ++rows;
    }
    mlstMissions->SetSortColumn(MissionListRules::SortColumn(m_sortCode, m_filter));
    lblMissionsListed->setText(QString::number(rows));
    // The row that was current stays current (names compare exactly).
    for (qint32 row = 2; !current.isEmpty() && row <= mlstMissions->Count(); ++row) {
        if (mlstMissions->Item(row, 1) == current) {
            mlstMissions->SetCurrentIndex(row);
            break;
        }
    }
    mlstMissions->SetEnableRedraw(redraw);
}

void frmMissionManager::GetCompareString(const QStringList& cells, QString& compareString)
{
    if (MissionListRules::IsNewMissionCell(cells.value(0))) {
        compareString.clear();
        return;
    }
    const auto it = m_entryByName.constFind(cells.value(0));
    if (it == m_entryByName.constEnd() || *it >= m_missions.Entries().size()) {
        compareString = cells.value(0) + MissionListRules::SequenceSuffix(++m_compareCounter);
        return;
    }
    compareString = MissionListRules::CompareString(m_missions.Entries()[*it], m_sortCode, m_filter, m_compareCounter);
}

int frmMissionManager::SelectedMissionType() const
{
    const qint32 row = mlstMissions->CurrentIndex();
    return MissionListRules::SelectedMissionType(row <= 1, m_filter, row <= 1 ? QString() : mlstMissions->Item(row, 1));
}

void frmMissionManager::UpdateCurrentTypeImage()
{
    static const char* const keys[] = {"Mission Manager", "Reporter",      "Page Builder", "Rode Zarazi",
                                       "Submitter",       "Tag Alchemist", "Anchor Sentry"};
    const int filter = cboFilter->currentIndex();
    if (filter < 0 || filter >= int(std::size(keys))) {
        imgCurrentType->clear();
        return;
    }
    imgCurrentType->setPixmap(ShellPictures::Picture(QString::fromLatin1(keys[filter]), imgCurrentType->width()));
    imgCurrentType->setToolTip(cboFilter->currentText());
}

void frmMissionManager::cboFilter_Click()
{
    m_filter = cboFilter->currentIndex();
    UpdateCurrentTypeImage();
    m_sortCode = 0;
    SpecifyMissionColumns();
    // A choice made while the folder is being listed shows once the listing
    // has ended, never from entries half read.
    if (m_missions.Listing())
        return;
    DisplayMissionItems();
}

void frmMissionManager::HeaderClick(qint32& columnIndex)
{
    const QList<MissionListRules::SortItem> items = MissionListRules::SortItems(m_filter);
    if (columnIndex < 1 || columnIndex > items.size() || m_sortBusy || m_missions.Listing())
        return;
    if (items[columnIndex - 1].Code == m_sortCode)
        mlstMissions->SetSortDescending(!mlstMissions->SortDescending());
    m_sortCode = items[columnIndex - 1].Code;
    m_sortBusy = true;
    DisplayMissionItems();
    m_sortBusy = false;
}

void frmMissionManager::EnableControls(bool enabled)
{
    if (!enabled) {
        lblMissionFoundProgress->setText(QStringLiteral("0"));
        lblMissionLoadProgress->setText(QStringLiteral("0"));
        lblWebPageLoadProgress->setText(QStringLiteral("0"));
        fraLoadStatus->show();
        fraLoadStatus->raise();
    } else {
        fraLoadStatus->hide();
    }
    tabMain->setTabEnabled(1, enabled);
    cboMissionMRUFolder->setEnabled(enabled);
    cboFilter->setEnabled(enabled);
    cmdSelectMissionFolder->setEnabled(enabled);
}

QString frmMissionManager::WatcherErrorText(int number, const QString& description, int step)
{
    return QStringLiteral("An error has occurred in the folder watcher:\r\n") + description + u'('
           + QString::number(number) + QStringLiteral(" at line #") + QString::number(step) + u')';
}

void frmMissionManager::WatcherError(int number, const QString& description, int step)
{
    if (IsActiveChild()) {
        Prompt::Message(WatcherErrorText(number, description, step), PromptButtons::Ok, PromptIcon::Critical,
                        QStringLiteral("Error!"));
    } else {
        HideWindow();
    }
}

void frmMissionManager::cmdNew_Click()
{
    const int type = SelectedMissionType();
    if (type == -1 || m_host.HasWindowFor(type))
        m_host.NewMission(type);
}

void frmMissionManager::cmdOpen_Click()
{
    const QString name = CurrentFileName();
    if (!name.isEmpty() && m_host.HasWindowFor(SelectedMissionType()))
        m_host.OpenFile(m_missions.PathOf(name), false, false);
}

void frmMissionManager::cmdRun_Click()
{
    const QString name = CurrentFileName();
    if (!name.isEmpty() && m_host.HasWindowFor(SelectedMissionType()))
        m_host.OpenFile(m_missions.PathOf(name), true, false);
}

void frmMissionManager::cmdViewReports_Click()
{
    const QString name = CurrentFileName();
    if (!name.isEmpty() && m_host.HasWindowFor(SelectedMissionType()))
        m_host.OpenFile(m_missions.PathOf(name), false, true);
}

void frmMissionManager::cmdDelete_Click()
{
    const QString name = CurrentFileName();
    if (name.isEmpty())
        return;
    const MissionFileCommands::Result result = MissionFileCommands::DeleteMissionFile(m_missions.Folder(), name);
    if (result.Done) {
        // The row goes with the file, and only then.
        mlstMissions->RemoveItem(mlstMissions->CurrentIndex());
        m_missions.RemoveEntry(name);
        lblMissionsListed->setText(QString::number(mlstMissions->Count() - 1));
    } else if (!result.ErrorText.isEmpty()) {
        Prompt::Message(QStringLiteral("The file could not be deleted: ") + result.ErrorText, PromptButtons::Ok,
                        PromptIcon::Exclamation, windowTitle());
    }
}

void frmMissionManager::cmdSchedule_Click()
{
    const QString name = CurrentFileName();
    const MissionKind* kind = MissionKinds::ByFileName(name);
    if (name.isEmpty() || !kind || !kind->Schedulable)
        return;
    const QString path = m_missions.PathOf(name);
    const bool changed = m_eventDescriptions.contains(path) ? SchedulerApplication::EditEvent(path)
                                                            : SchedulerApplication::CreateNewEvent(path);
    // The scan reads the schedule texts anew and shows the event.
    if (changed)
        m_missions.Populate();
}

// A scheduled mission keeps its event: every START list item that names the
// old file names the new one, the rest of the event as it was.
void frmMissionManager::FollowRenameInEvents(const QString& oldPath, const QString& newPath)
{
    TraceScope trace(QStringLiteral("frmMissionManager"), QStringLiteral("Sub FollowRenameInEvents"),
                     {{QStringLiteral("sOldPath"), oldPath}, {QStringLiteral("sNewPath"), newPath}});
    const QString missionPathDefault = Scheduler::MissionPathDefault();
    for (Scheduler::SchedulerEvent event : Scheduler::ReadEvents()) {
        if (!Scheduler::EventMissionPaths(event, missionPathDefault).contains(oldPath))
            continue;
        const qsizetype start = event.commandLine.indexOf(QLatin1StringView("START("), 0, Qt::CaseInsensitive);
        const qsizetype end = start < 0 ? -1 : event.commandLine.indexOf(u')', start);
        if (end < 0)
            continue;
        const QString oldList = event.commandLine.mid(start + 6, end - start - 6);
        QStringList items = oldList.split(u',');
        for (QString& item : items) {
            Scheduler::SchedulerEvent single;
            single.commandLine = QStringLiteral("START(") + item.trimmed() + u')';
            if (Scheduler::EventMissionPaths(single, missionPathDefault) == QStringList{oldPath})
                item = newPath;
        }
        const QString newList = items.join(u',');
        event.commandLine.replace(start + 6, oldList.size(), newList);
        event.missionList = newList;
        event.description = Scheduler::DescribeEvent(event);
        // The event's last run stays what it was.
        Scheduler::SaveEvent(event, event.lastRun);
    }
    m_eventDescriptions.remove(oldPath);
}

void frmMissionManager::mlstMissions_DblClick()
{
    const qint32 row = mlstMissions->CurrentIndex();
    if (row == 1)
        cmdNew_Click();
    else if (row > 1)
        cmdOpen_Click();
}

void frmMissionManager::BuildMissionPopup()
{
    mnuMissionPopup = new QMenu(this);
    mnuMissionPopup->setObjectName(QStringLiteral("mnuMissionPopup"));
    auto addItem = [this](QAction*& action, const char* name, const char* caption, std::function<void()> command) {
        action = mnuMissionPopup->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, std::move(command));
    };
    addItem(mnuMissionPopupNew, "mnuMissionPopupNew", "New", [this] {
        const int type = SelectedMissionType();
        if (type == -1 || m_host.HasWindowFor(type))
            m_host.NewMission(type);
    });
    addItem(mnuMissionPopupOpen, "mnuMissionPopupOpen", "Open", [this] { cmdOpen_Click(); });
    addItem(mnuMissionPopupRename, "mnuMissionPopupRename", "Rename", [this] { StartRename(); });
    addItem(mnuMissionPopupDelete, "mnuMissionPopupDelete", "Delete", [this] { cmdDelete_Click(); });
    addItem(mnuMissionPopupRun, "mnuMissionPopupRun", "Run", [this] { cmdRun_Click(); });
    addItem(mnuMissionPopupViewReports, "mnuMissionPopupViewReports", "View Reports",
            [this] { cmdViewReports_Click(); });
    addItem(mnuMissionPopupSchedule, "mnuMissionPopupSchedule", "Schedule...", [this] { cmdSchedule_Click(); });
    addItem(mnuMissionPopupEditSchedule, "mnuMissionPopupEditSchedule", "Edit Schedule...",
            [this] { cmdSchedule_Click(); });
    addItem(mnuMissionPopupSelectFolder, "mnuMissionPopupSelectFolder", "Select Folder...",
            [this] { cmdSelectMissionFolder->click(); });
}

bool frmMissionManager::mlstMissions_MouseDown(int button, qint32 pressedRow)
{
    const qint32 row = mlstMissions->CurrentIndex();
    const int type = row >= 1 ? SelectedMissionType() : 0;
    bool newOffered = false;
    MissionListRules::SelectedMission selected;
    if (row == 1) {
        newOffered = type == -1 || m_host.HasWindowFor(type);
    } else if (row > 1) {
        const QString path = m_missions.PathOf(CurrentFileName());
        selected.Windowed = m_host.HasWindowFor(type);
        selected.HasReport = selected.Windowed && MissionReportLookup::HasReport(path, type);
        selected.Schedulable = MissionReportLookup::Schedulable(type);
        selected.Scheduled = selected.Schedulable && m_eventDescriptions.contains(path);
    }
    const MissionListRules::MissionMenu menu =
        MissionListRules::MenuAfterPress(button, row, pressedRow, newOffered, selected);
    if (!menu.Changes)
        return false;
    mnuMissionPopupNew->setVisible(menu.New);
    mnuMissionPopupOpen->setVisible(menu.Open);
    mnuMissionPopupRename->setVisible(menu.Rename);
    mnuMissionPopupDelete->setVisible(menu.Delete);
    mnuMissionPopupRun->setVisible(menu.Run);
    mnuMissionPopupViewReports->setVisible(menu.ViewReports);
    mnuMissionPopupSchedule->setVisible(menu.Schedule);
    mnuMissionPopupEditSchedule->setVisible(menu.EditSchedule);
    mnuMissionPopupSelectFolder->setVisible(menu.SelectFolder);
    cmdNew->setEnabled(menu.NewButton);
    cmdOpen->setEnabled(menu.OpenButton);
    cmdDelete->setEnabled(menu.DeleteButton);
    cmdRun->setEnabled(menu.RunButton);
    cmdViewReports->setEnabled(menu.ViewReportsButton);
    mnuMissionPopup->setDefaultAction(menu.DefaultIsNew ? mnuMissionPopupNew : mnuMissionPopupOpen);
    return menu.Pops;
}

void frmMissionManager::tmrCacheTimer_Timer()
{
    if (isVisible())
        m_missions.SaveCache();
    else
        tmrCacheTimer->start();
}

void frmMissionManager::KeyDown(qint16& keyCode, qint16& shift)
{
    (void)shift;
    if (keyCode == 113) {
        StartRename();
        keyCode = 0;
    } else if (keyCode == 46) {
        cmdDelete_Click();
        keyCode = 0;
    } else if (keyCode == 13) {
        mlstMissions_DblClick();
        keyCode = 0;
    }
}

void frmMissionManager::StartRename()
{
    StartRenameIn(mlstMissions);
}

void frmMissionManager::StartRenameIn(MultiList* list)
{
    const qint32 row = list->CurrentIndex();
    if (list == mlstMissions ? CurrentFileName().isEmpty() : !picWebPages->CurrentIsPage())
        return;
    m_renameList = list;
    txtRenameFile->setText(list->Item(row, 1));
    const QPoint at = list->mapTo(this, QPoint(2, list->PositionFromIndex(row)));
    txtRenameFile->setGeometry(at.x(), at.y(), list->width() / 3, list->RowHeightPixels() + 4);
    txtRenameFile->selectAll();
    txtRenameFile->show();
    txtRenameFile->raise();
    txtRenameFile->setFocus();
}

void frmMissionManager::FinishRename()
{
    MultiList* list = m_renameList != nullptr ? m_renameList : mlstMissions;
    const bool mission = list == mlstMissions;
    const qint32 row = list->CurrentIndex();
    const QString oldName = mission ? CurrentFileName()
                                    : (picWebPages->CurrentIsPage() ? list->Item(row, 1) : QString());
    if (oldName.isEmpty()) {
        txtRenameFile->hide();
        return;
    }
    const QString folder = mission ? m_missions.Folder() : picWebPages->CurrentFolder();
    const MissionFileCommands::RenameResult result =
        MissionFileCommands::Rename(folder, oldName, txtRenameFile->text(), mission);
    switch (result.Outcome) {
    case MissionFileCommands::RenameOutcome::Refused:
        QApplication::beep();
        return;
    case MissionFileCommands::RenameOutcome::Exists:
        Prompt::Message(QString::fromLatin1(MissionFileCommands::ExistsText), PromptButtons::Ok,
                        PromptIcon::Exclamation, QString::fromLatin1(MissionFileCommands::ExistsTitle));
        break;
    case MissionFileCommands::RenameOutcome::Failed:
        Prompt::Message(QStringLiteral("The file could not be renamed: ") + result.ErrorText, PromptButtons::Ok,
                        PromptIcon::Exclamation, QString::fromLatin1(MissionFileCommands::ExistsTitle));
        return; // the box stays with the typed name
    case MissionFileCommands::RenameOutcome::Renamed:
        list->SetItem(row, 1, result.NewName);
        if (mission) {
            m_missions.RenameEntry(oldName, result.NewName);
            FollowRenameInEvents(m_missions.PathOf(oldName), m_missions.PathOf(result.NewName));
            m_entryByName.insert(result.NewName, m_entryByName.value(oldName));
        } else {
            picWebPages->RenameEntry(oldName, result.NewName);
        }
        break;
    case MissionFileCommands::RenameOutcome::Unchanged:
        break;
    }
    txtRenameFile->hide();
    txtRenameFile->clear();
    list->setFocus();
}

bool frmMissionManager::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtRenameFile && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            txtRenameFile->hide();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            FinishRename();
            return true;
        }
        const QString text = key->text();
        const bool allowed = text.isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Left
                             || key->key() == Qt::Key_Right
                             || (text.size() == 1 && text[0].unicode() < 0x80
                                 && (text[0].isLetterOrNumber() || text == QLatin1StringView(".")
                                     || text == QLatin1StringView("-") || text == QLatin1StringView("_")));
        if (!allowed || (key->modifiers() & Qt::ControlModifier)) {
            QApplication::beep();
            return true;
        }
    }
    if (watched == txtRenameFile && event->type() == QEvent::FocusOut)
        txtRenameFile->hide();
    return ChildWindow::eventFilter(watched, event);
}

#include "moc_mission_manager_form.cpp"
