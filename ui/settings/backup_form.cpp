/*
 * Builds the backup window, fills it from the stored BackupSettings and hands the choices on
 * screen to BackupRun. Tree rows, option panes and settings.elements share one numbering (0 user
 * files, 1 missions, 2 history, 3 scheduler), so a change of order must be made in all of them.
 * The widgets are built first, then the signals connected, then Form_Load fills them; Form_Unload
 * writes them back once, on an accepted close or else on destruction. Controls without a member
 * pointer are found by object name. During a run EnableControls locks the window and m_running
 * keeps it from closing.
 */
#include "ui/settings/backup_form.h"

#include "core/common_module.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/trace_log.h"
#include "settings/backup_run.h"
#include "settings/backup_settings.h"
#include "ui/controls/multilist.h"
#include "ui/controls/treelist.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString Module = QStringLiteral("frmBackup");

QLabel* NoteLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    // Lets the long notes fold to the window's width instead of forcing it wide.
    label->setWordWrap(true);
    return label;
}

// The object name is the key by which Control finds the widget later. findChild returns null for a
// name no child has, so renaming a control means changing its lookups as well.
QPushButton* NamedButton(const char* name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

QCheckBox* NamedCheck(const char* name, const QString& caption, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

frmBackup::frmBackup(QWidget* parent) : ChildWindow(parent)
{
    setObjectName(QStringLiteral("frmBackup"));
    // An accepted close deletes the window, so a pointer to it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    const QString product = AppIdentity::Instance().DisplayName();
    setWindowTitle(QStringLiteral("Backup %1").arg(product));
    BuildStandardMenus();
    SetFormMinSize(MinWidth, MinHeight);

    auto* layout = new QVBoxLayout(this);
    // The product name goes in after the lookup, so a localized text may carry %1 just like the
    // default one. replace() leaves a text without the marker unchanged.
    layout->addWidget(NoteLabel(
        "lblNote",
        CommonModule::GetLocalizedString(
            6318, QStringLiteral("It is highly recommended that you periodically create a %1 backup. You can backup to "
                                 "a floppy disk, network drive, CD-R/CD-RW, tape backup, etc. If you are backing up to "
                                 "a disk, make sure the disk is prepared (formatted, ready for writing, etc) and insert "
                                 "it now. Select the destination drive or folder below."))
            .replace(QLatin1String("%1"), product),
        this));
    auto* destination = new QHBoxLayout;
    auto* driveLabel = new QLabel(
        CommonModule::GetLocalizedString(23416, QStringLiteral("Destination Folder/Drive:")), this);
    driveLabel->setObjectName(QStringLiteral("Label2"));
    destination->addWidget(driveLabel);
    auto* drive = new QLineEdit(this);
    drive->setObjectName(QStringLiteral("txtBackupDrive"));
    driveLabel->setBuddy(drive);
    destination->addWidget(drive, 1);
    QPushButton* select = NamedButton("cmdSelect", QStringLiteral("&Select..."), this);
    destination->addWidget(select);
    layout->addLayout(destination);
    layout->addWidget(NoteLabel("lblNote2",
                                QStringLiteral("Now, select the elements of %1 that you want to backup. Clicking an "
                                               "element will display pertinent information and options in the frame to "
                                               "the right. When finished making your selection, click the Backup Now "
                                               "button.")
                                    .arg(product),
                                this));

    auto* middle = new QHBoxLayout;
    auto* selection = new QGroupBox(QStringLiteral("Backup Selection: "), this);
    auto* s = new QVBoxLayout(selection);
    m_tree = new TreeList(selection);
    m_tree->setObjectName(QStringLiteral("TreeList1"));
    m_tree->SetCheckBoxesVisible(true);
    // History files have a tick of their own (the tree rule links them to their missions).
    m_tree->SetParentChildrenUnifiedSelection(false);
    s->addWidget(m_tree);
    middle->addWidget(selection, 1);
    auto* options = new QGroupBox(QStringLiteral("Options: "), this);
    auto* o = new QVBoxLayout(options);
    // Pane i holds the options of tree row i. The panes share one layout, and TreeList1_Click
    // hides all but the current one, which then has the frame to itself.
    for (int i = 0; i < 4; ++i) {
        m_panes[i] = new QWidget(options);
        m_panes[i]->setObjectName(QStringLiteral("fraOptions%1").arg(i));
        o->addWidget(m_panes[i]);
    }
    auto* p0 = new QVBoxLayout(m_panes[0]);
    p0->addWidget(NoteLabel("lblUserFiles",
                            QStringLiteral("This option will backup all of the files that hold your %1 settings and "
                                           "preferences.")
                                .arg(product),
                            m_panes[0]));
    p0->addStretch();
    auto* p1 = new QGridLayout(m_panes[1]);
    p1->addWidget(NoteLabel("Label1", QStringLiteral("Create a list of the folders where your missions reside:"), m_panes[1]),
                  0, 0, 1, 2);
    m_folders = new MultiList(m_panes[1]);
    m_folders->setObjectName(QStringLiteral("lstFolders"));
    m_folders->SetCheckBoxes(true);
    m_folders->SetContentToolTips(true);
    m_folders->AddColumn(QStringLiteral("Folder"));
    p1->addWidget(m_folders, 1, 0, 3, 1);
    QPushButton* add = NamedButton("cmdAddFolder", QStringLiteral("&Add..."), m_panes[1]);
    QPushButton* remove = NamedButton("cmdRemoveFolder", QStringLiteral("&Remove"), m_panes[1]);
    p1->addWidget(add, 1, 1);
    p1->addWidget(remove, 2, 1);
    // The folder list spans grid rows 1 to 3 beside the two buttons. Row 3 takes the spare height,
    // so Add and Remove stay together at the top.
    p1->setRowStretch(3, 1);
    p1->addWidget(NamedCheck("chkZipMissions", QStringLiteral("Zip mission files to save space"), m_panes[1]), 4, 0, 1, 2);
    auto* p2 = new QVBoxLayout(m_panes[2]);
    p2->addWidget(NoteLabel("Label3",
                            QStringLiteral("This option will backup all of the history data files associated with the "
                                           "missions being backed up from the folders you selected under the Mission "
                                           "Files option. These history files can be rather large!"),
                            m_panes[2]));
    p2->addWidget(NamedCheck("chkZipHistoryFiles", QStringLiteral("Zip history data files to save space"), m_panes[2]));
    p2->addStretch();
    auto* p3 = new QVBoxLayout(m_panes[3]);
    p3->addWidget(NoteLabel("Label4",
                            QStringLiteral("This option will backup your list of scheduled events set up in the %1 "
                                           "Scheduler.")
                                .arg(product),
                            m_panes[3]));
    p3->addStretch();
    middle->addWidget(options, 2);
    layout->addLayout(middle, 1);

    layout->addWidget(NamedCheck("chkRemind", CommonModule::GetLocalizedString(23403, QStringLiteral("Remind me to back up periodically")), this));
    // The button row starts at the left, as in every window of the program.
    auto* bottom = new QHBoxLayout;
    QPushButton* backup = NamedButton("cmdBackup", CommonModule::GetLocalizedString(23409, QStringLiteral("&Backup Now")), this);
    QPushButton* closeButton = NamedButton("cmdClose", CommonModule::GetLocalizedString(23408, QStringLiteral("&Close")), this);
    bottom->addWidget(backup);
    bottom->addWidget(closeButton);
    bottom->addStretch();
    layout->addLayout(bottom);
    auto* trouble = new QGroupBox(CommonModule::GetLocalizedString(23401, QStringLiteral("Troubleshooting Help:")), this);
    auto* t = new QVBoxLayout(trouble);
    t->addWidget(NoteLabel(
        "lblHelp",
        CommonModule::GetLocalizedString(
            6319, QStringLiteral("If you get an error copying files to a floppy disk, make sure the disk is formatted by "
                                 "right clicking the backup drive in \"My Computer\" on the desktop screen and selecting "
                                 "format. Do NOT format a hard drive! Your diskette drive is normally drive A: or "
                                 "sometimes drive B:. Re-inserting the disk may solve the problem. Also, for 3.5\" drives "
                                 "make sure the write-protect tab on the disk is CLOSED so it can be written to. Try "
                                 "another disk if errors persist.")),
        trouble));
    layout->addWidget(trouble);

    // Connected before Form_Load runs, so signals raised while it fills the tree and the folder
    // list already reach their handlers.
    connect(select, &QPushButton::clicked, this, &frmBackup::cmdSelect_Click);
    connect(add, &QPushButton::clicked, this, &frmBackup::cmdAddFolder_Click);
    connect(remove, &QPushButton::clicked, this, &frmBackup::cmdRemoveFolder_Click);
    connect(backup, &QPushButton::clicked, this, &frmBackup::cmdBackup_Click);
    connect(closeButton, &QPushButton::clicked, this, [this] { CloseAgreed(); });
    connect(m_tree, &TreeList::Click, this, &frmBackup::TreeList1_Click);
    connect(m_tree, &TreeList::Checked, this, &frmBackup::TreeList1_Checked);
    connect(m_folders, &MultiList::Click, this, &frmBackup::UpdateRemoveButton);
    connect(m_folders, &MultiList::ItemAdded, this, &frmBackup::UpdateRemoveButton);
    connect(m_folders, &MultiList::ItemRemoved, this, &frmBackup::UpdateRemoveButton);

    // Must come last: it looks controls up by name, and they all have to exist by then.
    Form_Load();
}

// Saves the choices if no accepted close has done so. The child widgets can still be read here,
// because the QWidget destructor deletes them only after this body has run.
frmBackup::~frmBackup()
{
    Form_Unload();
}

// Fills the tree before the settings are applied, because the stored ticks are set by row number.
void frmBackup::Form_Load()
{
    TraceScope trace(Module, QStringLiteral("Form_Load"));
    // The sizes are in twips, 1440 to the inch, so 9400 by 6540 is about 6.5 by 4.5 inches.
    Twips::Resize(this, MinWidth, MinHeight);
    // The order of these calls gives the rows their numbers 0 to 3. The history row names
    // "Missions" as its parent and therefore follows it.
    m_tree->AddItem(QStringLiteral("All Settings and User Files"), -1, QStringLiteral("UserFiles"), QString(), true);
    m_tree->AddItem(QStringLiteral("Mission Files"), -1, QStringLiteral("Missions"), QString(), true);
    m_tree->AddItem(QStringLiteral("History Data Files (Large!)"), -1, QStringLiteral("History"), QStringLiteral("Missions"),
                    true);
    m_tree->AddItem(QStringLiteral("Scheduler"), -1, QStringLiteral("Scheduler"), QString(), true);
    m_tree->ExpandAll();
    m_tree->SetCurrentIndex(0);
    // Called directly, so that the pane of row 0 is shown at opening without relying on
    // SetCurrentIndex to raise Click.
    TreeList1_Click();

    const BackupSettings settings = BackupSettings::Load();
    Control<QLineEdit>("txtBackupDrive")->setText(settings.backupPath);
    for (int i = 0; i < 4; ++i)
        m_tree->SetSelected(i, settings.elements[i]);
    for (const auto& [folder, ticked] : settings.folders)
        AddFolder(folder, ticked);
    Control<QCheckBox>("chkZipMissions")->setChecked(settings.zipMissions);
    Control<QCheckBox>("chkZipHistoryFiles")->setChecked(settings.zipHistory);
    Control<QCheckBox>("chkRemind")->setChecked(settings.remind);
    UpdateRemoveButton();
}

// Runs from closeEvent and again from the destructor. The first call sets m_saved and writes; the
// second returns at once, so the settings are saved a single time.
void frmBackup::Form_Unload()
{
    if (m_saved)
        return;
    m_saved = true;
    TraceScope trace(Module, QStringLiteral("Form_Unload"));
    BackupSettings settings;
    settings.backupPath = Control<QLineEdit>("txtBackupDrive")->text();
    // Also stops at the end of the tree: if it held fewer than four rows, the remaining elements
    // would keep the values of a fresh BackupSettings.
    for (int i = 0; i < 4 && i < m_tree->Count(); ++i)
        settings.elements[i] = m_tree->Selected(i);
    // List rows and columns count from 1, unlike the tree rows, so two folders are read as rows 1
    // and 2. Unticked folders are stored too and come back unticked at the next opening.
    for (qint32 row = 1; row <= m_folders->Count(); ++row)
        settings.folders.append({m_folders->Item(row, 1), m_folders->Selected(row)});
    settings.zipMissions = Control<QCheckBox>("chkZipMissions")->isChecked();
    settings.zipHistory = Control<QCheckBox>("chkZipHistoryFiles")->isChecked();
    settings.remind = Control<QCheckBox>("chkRemind")->isChecked();
    settings.Save();
}

void frmBackup::closeEvent(QCloseEvent* event)
{
    ChildWindow::closeEvent(event);
    // The base class decides first whether the window may close. Saving on a refused close would
    // set m_saved, and changes made after that would be lost.
    if (event->isAccepted())
        Form_Unload();
}

// Plain Esc acts like the Close button and obeys its enabled state: during a backup the button is
// disabled, so the key is swallowed without effect. Esc with Shift or Ctrl goes on to the base
// class.
void frmBackup::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (Control<QPushButton>("cmdClose")->isEnabled())
            CloseAgreed();
        event->accept();
        return;
    }
    ChildWindow::keyPressEvent(event);
}

int frmBackup::ShownPane() const
{
    for (int i = 0; i < 4; ++i) {
        // isHidden() tells whether the pane itself was hidden. isVisible() would be false for all
        // panes as long as the window is not on screen.
        if (!m_panes[i]->isHidden())
            return i;
    }
    return -1;
}

void frmBackup::AddFolder(const QString& folder, bool ticked)
{
    m_folders->AddItem(true, 0, {folder});
    // NewIndex() stands for the row just added, so the tick has to be set before another row goes
    // in.
    m_folders->SetSelected(m_folders->NewIndex(), ticked);
}

// With row 2 current, panes 0, 1 and 3 are hidden and the history options remain. An index outside
// 0 to 3 hides all panes, and ShownPane then returns -1.
void frmBackup::TreeList1_Click()
{
    const qint32 current = m_tree->CurrentIndex();
    for (int i = 0; i < 4; ++i)
        m_panes[i]->setHidden(i != current);
}

// Copies the four ticks, lets ApplyTreeRule adjust the copy for the row that was clicked, and
// writes back only rows 1 and 2, the linked mission and history files. A row is set only if it
// differs: if the rule turns elements[2] from true to false, row 2 alone is changed.
void frmBackup::TreeList1_Checked(qint32 index)
{
    bool elements[4];
    for (int i = 0; i < 4; ++i)
        elements[i] = m_tree->Selected(i);
    BackupSettings::ApplyTreeRule(elements, index);
    for (int i = 1; i <= 2; ++i) {
        if (m_tree->Selected(i) != elements[i])
            m_tree->SetSelected(i, elements[i]);
    }
}

void frmBackup::UpdateRemoveButton()
{
    // Index 0 means that no folder is current, because the rows count from 1.
    Control<QPushButton>("cmdRemoveFolder")->setEnabled(m_folders->CurrentIndex() > 0);
}

void frmBackup::cmdAddFolder_Click()
{
    const QString folder =
        CommonProcs::BrowseForFolder(QString(), this, QStringLiteral("Select a folder where your missions reside:"));
    // An empty path adds nothing; a chosen folder starts ticked and so takes part in the backup
    // unless the user clears it.
    if (!folder.isEmpty())
        AddFolder(folder, true);
}

void frmBackup::cmdRemoveFolder_Click()
{
    // Tested again although the button is disabled without a current row, because this method is
    // public and can be called without the button.
    if (m_folders->CurrentIndex() > 0)
        m_folders->RemoveItem(m_folders->CurrentIndex());
    UpdateRemoveButton();
}

void frmBackup::cmdSelect_Click()
{
    QLineEdit* drive = Control<QLineEdit>("txtBackupDrive");
    const QString folder = CommonProcs::BrowseForFolder(
        drive->text(), this,
        CommonModule::GetLocalizedString(6317, QStringLiteral("Select the drive and directory to backup to:")));
    // An empty answer keeps the destination typed before.
    if (!folder.isEmpty())
        drive->setText(folder);
}

// findChildren goes through all levels, so each field is switched on its own. Labels, group boxes
// and option panes are passed over: disabling a container would grey its title and everything
// inside it, while here the texts stay readable and only the controls are locked.
void frmBackup::EnableControls(bool enabled)
{
    for (QWidget* widget : findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(widget) == nullptr && qobject_cast<QGroupBox*>(widget) == nullptr
            && widget->parentWidget() != nullptr && !widget->objectName().startsWith(QLatin1String("fraOptions")))
            widget->setEnabled(enabled);
    }
    // QueryUnload reads this flag, so the window refuses to close from EnableControls(false) until
    // the matching EnableControls(true).
    m_running = !enabled;
}

// Takes the choices from the controls and not from the stored settings, so a run follows what is
// on screen even if it has never been saved. The controls are locked before the first value is
// read, so the choices cannot change under the run.
void frmBackup::cmdBackup_Click()
{
    EnableControls(false);
    BackupChoices choices;
    choices.destination = Control<QLineEdit>("txtBackupDrive")->text();
    choices.userFiles = m_tree->Selected(0);
    choices.missionFiles = m_tree->Selected(1);
    choices.historyFiles = m_tree->Selected(2);
    choices.scheduler = m_tree->Selected(3);
    // Unticked folders are passed along with their state, so it is left to the run to tell them
    // apart.
    for (qint32 row = 1; row <= m_folders->Count(); ++row)
        choices.folders.append({m_folders->Item(row, 1), m_folders->Selected(row)});
    choices.zipMissions = Control<QCheckBox>("chkZipMissions")->isChecked();
    choices.zipHistory = Control<QCheckBox>("chkZipHistoryFiles")->isChecked();
    // The controls are released only when Run() has returned; the temporary BackupRun is gone by
    // then as well.
    BackupRun(choices).Run();
    EnableControls(true);
}

#include "moc_backup_form.cpp"
