/*
 * Asks for a source folder of missions and three destination folders, and records whether the user
 * chose copy, move or cancel; the dialog itself moves no files. A caller sets the folders, calls
 * ShowMigrate and reads the boxes and the result afterwards. The text boxes are the only store of
 * the paths, so the accessors go straight to them by object name. m_checks keeps the mission list
 * and validates the folders, and the list box mirrors it. ShowMigrate presets a cancelled result
 * that only Accept reverses.
 */
#include "ui/settings/migrate_data_files_form.h"
#include "ui/modal_wait.h"

#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString DefaultCaption()
{
    const QString product = AppIdentity::Instance().DisplayName();
    // One arg() call fills both places, since it replaces every occurrence of the lowest-numbered
    // marker.
    return QStringLiteral("A previous version of %1 was found on your machine.   While you can share your files between "
                          "both versions, it's recommended you copy or move your files to a new version 3 folder at this "
                          "time.  Only Move your files if you're ready to delete your previous version of %1 and use "
                          "version 3 exclusively. ")
        .arg(product);
}

} // namespace

frmMigrateDataFiles::frmMigrateDataFiles(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMigrateDataFiles"));
    setWindowTitle(QStringLiteral(" %1 Data Migration").arg(AppIdentity::Instance().DisplayName()));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(DefaultCaption(), this);
    caption->setObjectName(QStringLiteral("lblCaption"));
    caption->setWordWrap(true);
    layout->addWidget(caption);
    auto* grid = new QGridLayout;
    struct Row {
        const char* label;
        const char* box;
        const char* button;
        const char* prompt;
    };
    // Each entry makes a label, a text box and a Select button. The source folder must stay first,
    // because the loop below recognises it by its position.
    const Row rows[] = {
        {"Folder containing missions to migrate:", "txtSourcepath", "cmdSelectSource", "Select the mission source folder:"},
        {"Destination Mission Folder:", "txtMissionDestinationFolder", "cmdSelectDestinationFolder",
         "Select the folder to which you want to move/copy your mission files:"},
        {"Destination Reporter Results Folder:", "txtReporterResultsFolder", "cmdSelectReporterDir",
         "Select the folder for Reporter results:"},
        {"Destination Submitter Results Folder:", "txtSubmitterResultsFolder", "cmdSelectSubmitterDir",
         "Select the folder for Submitter results:"},
    };
    int line = 0;
    for (const Row& row : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(row.label), this), line++, 0, 1, 2);
        auto* box = new QLineEdit(this);
        box->setObjectName(QLatin1String(row.box));
        grid->addWidget(box, line, 0);
        auto* button = new QPushButton(QStringLiteral("Select..."), this);
        button->setObjectName(QLatin1String(row.button));
        // In a dialog, push buttons are auto-default, so Enter in a text box could press one of
        // them and open a folder browser.
        button->setAutoDefault(false);
        grid->addWidget(button, line++, 1);
        const QString prompt = QString::fromUtf8(row.prompt);
        const bool source = line == 2;
        // The box pointer and the prompt are captured by value, because the loop variables are
        // gone when the button is clicked.
        connect(button, &QPushButton::clicked, this, [this, box, prompt, source] {
            const QString folder = CommonProcs::BrowseForFolder(box->text(), this, prompt);
            if (folder.isEmpty())
                return;
            box->setText(folder);
            // Text set by code does not pass through the event filter, so a newly chosen source
            // folder has to refresh the list here.
            if (source)
                RefreshIfChanged();
        });
        if (source) {
            auto* count = new QLabel(QStringLiteral("Mission files in this folder:"), this);
            count->setObjectName(QStringLiteral("lblMissions"));
            grid->addWidget(count, line++, 0, 1, 2);
            auto* list = new QListWidget(this);
            list->setObjectName(QStringLiteral("lstMissions"));
            list->setMaximumHeight(120);
            grid->addWidget(list, line++, 0, 1, 2);
            // Lets eventFilter see when the user leaves the source box or presses Enter in it.
            box->installEventFilter(this);
        }
    }
    layout->addLayout(grid);
    auto* note = new QLabel(QStringLiteral("Note: Other mission results will be copied to their default folders under "
                                           "the application folder."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // The shortcut of Copy is on the "o", as Cancel already uses Alt+C.
    const std::pair<const char*, const char*> commands[] = {
        {"cmdCopyFiles", "C&opy Files"}, {"cmdMoveFiles", "&Move Files"}, {"cmdCancel", "&Cancel"}};
    for (const auto& [name, text] : commands) {
        auto* button = new QPushButton(QString::fromUtf8(text), this);
        button->setObjectName(QLatin1String(name));
        // Keeps Enter in a text box from starting a copy or a move by accident.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(Control<QPushButton>("cmdCopyFiles"), &QPushButton::clicked, this,
            [this] { Accept(QStringLiteral("copy"), false); });
    connect(Control<QPushButton>("cmdMoveFiles"), &QPushButton::clicked, this,
            [this] { Accept(QStringLiteral("move"), true); });
    connect(Control<QPushButton>("cmdCancel"), &QPushButton::clicked, this, &frmMigrateDataFiles::reject);
}

void frmMigrateDataFiles::ShowMigrate(const QString& caption)
{
    if (!caption.isEmpty())
        Control<QLabel>("lblCaption")->setText(caption);
    // Set anew before each showing, so Cancel, Esc and the title bar need not touch it, and an
    // earlier acceptance does not linger.
    m_cancelled = true;
    ModalWait::Exec(*this, "frmMigrateDataFiles::ShowMigrate");
}

QString frmMigrateDataFiles::SourceFolder() const
{
    return Control<QLineEdit>("txtSourcepath")->text();
}

void frmMigrateDataFiles::SetSourceFolder(const QString& folder)
{
    Control<QLineEdit>("txtSourcepath")->setText(folder);
    // Refreshes without asking NeedsRefresh, so the list matches the folder as soon as a caller
    // has set it.
    RefreshMissionList();
}

QString frmMigrateDataFiles::DestinationFolder() const
{
    return Control<QLineEdit>("txtMissionDestinationFolder")->text();
}

void frmMigrateDataFiles::SetDestinationFolder(const QString& folder)
{
    Control<QLineEdit>("txtMissionDestinationFolder")->setText(folder);
}

QString frmMigrateDataFiles::ReporterResultsFolder() const
{
    return Control<QLineEdit>("txtReporterResultsFolder")->text();
}

void frmMigrateDataFiles::SetReporterResultsFolder(const QString& folder)
{
    Control<QLineEdit>("txtReporterResultsFolder")->setText(folder);
}

QString frmMigrateDataFiles::SubmitterResultsFolder() const
{
    return Control<QLineEdit>("txtSubmitterResultsFolder")->text();
}

void frmMigrateDataFiles::SetSubmitterResultsFolder(const QString& folder)
{
    Control<QLineEdit>("txtSubmitterResultsFolder")->setText(folder);
}

// m_checks reads the folder first; the list box and its label are then filled from its result, so
// both show the same state.
void frmMigrateDataFiles::RefreshMissionList()
{
    m_checks.RefreshMissionList(SourceFolder());
    QListWidget* list = Control<QListWidget>("lstMissions");
    list->clear();
    list->addItems(m_checks.MissionFiles());
    Control<QLabel>("lblMissions")->setText(m_checks.ListLabel());
}

void frmMigrateDataFiles::RefreshIfChanged()
{
    // Skips the listing when m_checks finds no need for it, as when the user merely tabs through
    // the box.
    if (m_checks.NeedsRefresh(SourceFolder()))
        RefreshMissionList();
}

bool frmMigrateDataFiles::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Control<QLineEdit>("txtSourcepath")) {
        // The focus event still goes on to the base class below, so the box handles it as usual.
        if (event->type() == QEvent::FocusOut)
            RefreshIfChanged();
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Covers both the main Enter key and the one on the keypad. Returning true consumes
            // the key, so it refreshes the list and goes no further to the box or the dialog.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                RefreshIfChanged();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Validates the folders and closes the dialog only if they pass. On failure the dialog stays open
// and m_cancelled stays true, so closing it afterwards still counts as a cancel.
void frmMigrateDataFiles::Accept(const QString& action, bool move)
{
    const MigrateDataFilesChecks::Outcome outcome =
        m_checks.Validate(action, SourceFolder(), DestinationFolder(), ReporterResultsFolder(), SubmitterResultsFolder());
    // The check may have listed the folder again.
    QListWidget* list = Control<QListWidget>("lstMissions");
    if (list->count() != m_checks.MissionFiles().size()) {
        list->clear();
        list->addItems(m_checks.MissionFiles());
        Control<QLabel>("lblMissions")->setText(m_checks.ListLabel());
    }
    if (!outcome.ok) {
        // An empty message means a refusal without a prompt. Otherwise outcome.focus names the
        // text box to return to, and a name that matches no box leaves the focus where it is.
        if (!outcome.message.isEmpty()) {
            Prompt::Message(outcome.message, PromptButtons::Ok, PromptIcon::Exclamation, MigrateDataFilesChecks::Title());
            if (auto* box = findChild<QLineEdit*>(outcome.focus))
                box->setFocus();
        }
        return;
    }
    // Written on acceptance only, so m_move has a meaning just while m_cancelled is false.
    m_move = move;
    m_cancelled = false;
    hide();
    done(QDialog::Accepted);
}

// Cancel, Esc and the title bar all end here. m_cancelled needs no change, since ShowMigrate has
// set it to true.
void frmMigrateDataFiles::reject()
{
    hide();
    done(QDialog::Rejected);
}

void frmMigrateDataFiles::closeEvent(QCloseEvent* event)
{
    // The title bar's close only hides the dialog, so that its caller can still read it.
    event->ignore();
    reject();
}

#include "moc_migrate_data_files_form.cpp"
