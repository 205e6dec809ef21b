/*
 * Runs a folder chooser over an FTP connection, turning window, key, mouse and client events into
 * client requests and list updates. Activation connects, moves to the start folder and fills the
 * list; a double-click changes folder and refills it; Delete removes selected entries; OK builds
 * the chosen path. The busy, deleting and cancel flags, together with the client pointer, tell a
 * step whether it may start or go on. Cancelling a busy dialog takes two passes: the first asks
 * the client to abort, and the client's finished signal starts the second, which closes. The
 * status text travels separately, with line ends and caret converted for the text control.
 */
#include "ui/mail_ftp/ftp_directories_form.h"

#include "core/common_module.h"
#include "mail_ftp/ftp_client.h"
#include "mail_ftp/ftp_listing.h"
#include "platform/app_error.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "ui/twips.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

namespace {

// Serves both as the window's object name and as the module name given to the trace scopes.
const QString Module = QStringLiteral("frmFTPDirectories");
// The stored status text uses this two-character line end, whereas the text control counts a line
// break as one position. Show converts between the two.
const QString LineBreak = QStringLiteral("\r\n");

QString T(qint32 id, const QString& text)
{
    return CommonModule::GetLocalizedString(id, text);
}

// The 100 by 100 size is a placeholder that adjustSize replaces with the size of the text, so a
// longer translation gets a wider label. Just the left and top values last.
QLabel* SizedLabel(QWidget* parent, const char* name, const QString& text, double left, double top)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    Twips::Place(label, left, top, 100, 100);
    label->adjustSize();
    return label;
}

} // namespace

// ---------------------------------------------------------------------------
// The status box

void FtpStatusTextEdit::SetText(const QString& text)
{
    FtpStatusText::SetText(text);
    Show();
}

void FtpStatusTextEdit::Select(int start, int length)
{
    FtpStatusText::Select(start, length);
    Show();
}

void FtpStatusTextEdit::ReplaceSelection(const QString& text)
{
    FtpStatusText::ReplaceSelection(text);
    Show();
}

// Rebuilds the control from the stored text after a change of text or selection. The stored text
// stays the master copy, with positions counted in its own characters; nothing is read back from
// the control.
void FtpStatusTextEdit::Show()
{
    if (m_view == nullptr)
        return;
    // The control shows each CR LF as one line break; the caret moves with it.
    const QString text = Text();
    const int caret = SelectionStart();
    // Counts the complete line ends before a stored position, which is how many characters the
    // shown text is shorter by at that point.
    const auto pairsBefore = [&text](int position) {
        return int(text.left(position).count(LineBreak));
    };
    QString shown = text;
    shown.replace(LineBreak, QStringLiteral("\n"));
    m_view->setPlainText(shown);
    QTextCursor cursor = m_view->textCursor();
    // With the stored text "a", CR, LF, "b" and the caret at 3, one pair lies before it, so the
    // shown caret is 2, still just in front of "b". The selection's end is converted on its own
    // because the selection may itself contain line ends.
    const int start = caret - pairsBefore(caret);
    const int end = caret + SelectionLength() - pairsBefore(caret + SelectionLength());
    // QTextCursor refuses a position beyond the document, so both ends are clamped to the shown
    // length. The first call sets the anchor and the second stretches the selection from it.
    cursor.setPosition(std::min(start, int(shown.size())));
    cursor.setPosition(std::min(end, int(shown.size())), QTextCursor::KeepAnchor);
    // Replacing the plain text reset the control's cursor, so the selection is put back afterwards
    // and then scrolled into view.
    m_view->setTextCursor(cursor);
    m_view->ensureCursorVisible();
    // On the last line the whole of it comes into view, wrapped or not.
    if (shown.indexOf(QLatin1Char('\n'), std::min(end, int(shown.size()))) < 0)
        m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->maximum());
}

// ---------------------------------------------------------------------------
// The window

FtpDirectoriesForm::FtpDirectoriesForm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(Module);
    setWindowTitle(T(24100, QStringLiteral("Browse For Folder")));
    // OK and Cancel are the only ways out: no system menu, no close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    Twips::Resize(this, 6330, 5490);
    // Uses the size just set from twips, so the window is fixed at the converted pixel size.
    setFixedSize(size());

    lblInstructions = new QLabel(T(24108, QStringLiteral("Select FTP Directory to Upload files to")), this);
    lblInstructions->setObjectName(QStringLiteral("lblInstructions"));
    lblInstructions->setWordWrap(true);
    Twips::Place(lblInstructions, 180, 180, 5970, 195);

    lstDirectories = new QListWidget(this);
    lstDirectories->setObjectName(QStringLiteral("lstDirectories"));
    lstDirectories->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Twips::Place(lstDirectories, 180, 540, 5955, 1815);

    lblDeleteInstructions = SizedLabel(this, "lblDeleteInstructions",
                                       T(24105, QStringLiteral("Press your delete key to delete files/directories.")),
                                       240, 2460);
    lblStatusMessageLabel = SizedLabel(this, "lblStatusMessageLabel",
                                       T(24107, QStringLiteral("FTP Status Messages:*")), 180, 2805);

    txtFtpResults = new QTextEdit(this);
    txtFtpResults->setObjectName(QStringLiteral("txtFtpResults"));
    txtFtpResults->setReadOnly(true);
    txtFtpResults->setAcceptRichText(false);
    txtFtpResults->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Twips::Place(txtFtpResults, 180, 3060, 5955, 1575);
    // Until a view is set, changes to the status text are stored without being shown. The view is
    // held weakly, so the same applies once the control is gone.
    m_results.SetView(txtFtpResults);

    lblStatusMessageDescription = SizedLabel(
        this, "lblStatusMessageDescription",
        T(24106, QStringLiteral("* Watch for errors such as invalid user name or password.")), 420, 4700);

    cmdOK = new QPushButton(T(24104, QStringLiteral("&OK")), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    Twips::Place(cmdOK, 3915, 5000, 1035, 315);
    cmdCancel = new QPushButton(T(24103, QStringLiteral("&Cancel")), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Without auto-default, Cancel does not take over Enter when it gets the focus; Enter still
    // goes to OK, the default button.
    cmdCancel->setAutoDefault(false);
    Twips::Place(cmdCancel, 5100, 5000, 1035, 315);

    connect(cmdOK, &QPushButton::clicked, this, &FtpDirectoriesForm::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &FtpDirectoriesForm::cmdCancel_Click);
    // The window sees every key before the control with the focus.
    for (QWidget* child : {static_cast<QWidget*>(lstDirectories), static_cast<QWidget*>(txtFtpResults),
                           static_cast<QWidget*>(cmdOK), static_cast<QWidget*>(cmdCancel)})
        child->installEventFilter(this);
    // Mouse events of a list widget go to its viewport and key events to the list itself, so the
    // filter has to sit on both.
    lstDirectories->viewport()->installEventFilter(this);
}

FtpDirectoriesForm::~FtpDirectoriesForm()
{
    // The host's client outlives the dialog: it must not write into a box
    // that is gone.
    if (m_lastClient != nullptr)
        m_lastClient->ResultsTextbox(nullptr);
}

// Keeps two weak pointers: one to the client in use, cleared on release, and one that survives
// release so the destructor can still detach the status box.
void FtpDirectoriesForm::SetFtpClient(CFtpClient* oFtpClient)
{
    // Drops the old connection first. Handing in the same client twice therefore doesn't connect
    // its signal twice, and a replaced client can no longer trigger a close here.
    ReleaseClient();
    m_oFtpClient = oFtpClient;
    if (oFtpClient == nullptr)
        return;
    m_lastClient = oFtpClient;
    connect(oFtpClient, &CFtpClient::AbortFinished, this, &FtpDirectoriesForm::m_oFtpClient_AbortFinished);
}

// Cuts the signals from the client to this dialog and forgets it, without deleting it. A null
// pointer is also the sign by which a running step notices that the dialog has let go of its
// client.
void FtpDirectoriesForm::ReleaseClient()
{
    if (m_oFtpClient != nullptr)
        disconnect(m_oFtpClient, nullptr, this, nullptr);
    m_oFtpClient = nullptr;
}

// Hiding a dialog run with exec ends that call, so the result code and the selected folder must be
// settled before this is called.
void FtpDirectoriesForm::HideForm()
{
    unsetCursor();
    hide();
}

// Returns the window to idle after a connection or folder change, on success and on failure. The
// deletion flag and the cancel request are left as they are.
void FtpDirectoriesForm::ClosingSteps()
{
    unsetCursor();
    m_bBusy = false;
    cmdOK->setEnabled(true);
}

// An empty selection at the very end makes the replacement an insertion, so earlier messages stay
// and the view follows the new text.
void FtpDirectoriesForm::AppendNote(const QString& note)
{
    const int end = int(m_results.Text().size());
    m_results.Select(end, 0);
    m_results.ReplaceSelection(note);
}

// ---------------------------------------------------------------------------
// Events

bool FtpDirectoriesForm::event(QEvent* event)
{
    // This event comes each time the window becomes active again, for instance after a message box
    // closes. Form_Activate sorts the first time from the later ones.
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QDialog::event(event);
}

void FtpDirectoriesForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Platforms that activate no window still connect once shown.
    QTimer::singleShot(0, this, [this] {
        if (!bActivated && isVisible())
            Form_Activate();
    });
}

void FtpDirectoriesForm::closeEvent(QCloseEvent* event)
{
    // The close is refused because Cancel hides the window itself, and while the dialog is busy it
    // must stay open until the abort has finished.
    event->ignore();
    cmdCancel_Click();
}

void FtpDirectoriesForm::reject()
{
    // The base version would hide the dialog at once, even in the middle of a client operation,
    // and would skip releasing the client and clearing the folder.
    cmdCancel_Click();
}

bool FtpDirectoriesForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Delete is consumed whichever of the watched controls has the focus, even when
        // Form_KeyDown decides to do nothing.
        if (key->key() == Qt::Key_Delete) {
            Form_KeyDown(key->key());
            return true;
        }
        // Swallowing Ctrl+A keeps the list's built-in select-all from running, which would also
        // take in the first two rows.
        if (watched == lstDirectories && key->key() == Qt::Key_A && (key->modifiers() & Qt::ControlModifier)) {
            lstDirectories_KeyDown(key->key(), key->modifiers());
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == lstDirectories->viewport()) {
        lstDirectories_DblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Connecting and listing

void FtpDirectoriesForm::Form_Activate()
{
    TraceScope trace(Module, QStringLiteral("Sub Form_Activate"));
    if (bActivated) {
        // A later activation while an operation runs must not unlock the window.
        if (!m_bBusy && !m_bDeleting)
            ClosingSteps();
        return;
    }
    // Set before connecting, so an activation that arrives during the connection, or the timer
    // started by showEvent, can't begin a second one.
    bActivated = true;
    if (m_oFtpClient == nullptr) {
        ClosingSteps();
        return;
    }
    try {
        m_bBusy = true;
        setCursor(Qt::BusyCursor);
        cmdOK->setEnabled(false);
        // Paints at once instead of waiting for the event loop, so the disabled OK button is
        // visible before the connection starts.
        repaint();
        m_oFtpClient->Connect();
        // Cancel may have been pressed or the client released while the call ran. Both are tested
        // again before the next request, which would otherwise go through a null pointer or carry
        // on after a cancel.
        if (m_bCancelRequested || m_oFtpClient == nullptr) {
            ClosingSteps();
            return;
        }
        // An empty start folder sends no change request, so the listing shows the folder the
        // connection begins in.
        if (!m_sSelectedDirectory.isEmpty())
            m_oFtpClient->SetDirectory(m_sSelectedDirectory);
        if (m_bCancelRequested || m_oFtpClient == nullptr) {
            ClosingSteps();
            return;
        }
        loadDirContents();
        ClosingSteps();
    } catch (const AppError& error) {
        const qint32 number = error.Number();
        // With these errors there is no session to browse, so the dialog lets go of the client and
        // hides once the message is dismissed.
        if (number == CFtpClient::ftpErrLogon || number == CFtpClient::ftpErrUnreachable
            || number == CFtpClient::ftpErrHostPort) {
            Prompt::Message(error.Description(), PromptButtons::Ok, PromptIcon::Information,
                            T(7000, QStringLiteral("Login Failed")));
            unsetCursor();
            ReleaseClient();
            HideForm();
        } else if (number == CFtpClient::ftpErrNoDirectory) {
            // Here the connection stands and just the start folder was refused. OK lists the
            // folder the client is in now; the other answer gives up and hides the dialog.
            const QString text = T(7001, QStringLiteral("Unable to switch to the directory %1. "
                                                        "The specified directory may not exist, or you may not have "
                                                        "security permissions to access the directory.  A listing of your "
                                                        "default FTP directory will be shown instead.  Browse this listing to "
                                                        "find a valid directory name."))
                                     .replace(QLatin1String("%1"), m_sSelectedDirectory);
            const PromptAnswer answer = Prompt::Message(text, PromptButtons::OkCancel, PromptIcon::Information,
                                                        T(7002, QStringLiteral("Invalid Directory")));
            if (answer == PromptAnswer::Ok) {
                loadDirContents();
                ClosingSteps();
            } else {
                unsetCursor();
                ReleaseClient();
                HideForm();
            }
        } else if (number == CFtpClient::ftpErrUploadDenied || number == CFtpClient::ftpErrDeleteDenied
                   || number == CFtpClient::ftpErrChangeDir) {
            Prompt::Message(error.Description(), PromptButtons::Ok, PromptIcon::Information);
            ClosingSteps();
        } else {
            // Unlocking comes first because reporting may throw again, and nothing after it would
            // then run.
            ClosingSteps();
            trace.ReportOrRethrow(error);
        }
    } catch (const std::exception& error) {
        ClosingSteps();
        trace.ReportOrRethrow(error);
    }
}

// Fetches the listing before touching the list, so a cancel or an error during the fetch leaves
// the old rows in place. The callers set and clear the busy state around it.
void FtpDirectoriesForm::loadDirContents()
{
    TraceScope trace(Module, QStringLiteral("Sub loadDirContents"));
    try {
        if (m_oFtpClient == nullptr)
            return;
        const QStringList listing = m_oFtpClient->DirListing();
        if (m_bCancelRequested)
            return;
        lstDirectories->clear();
        // An empty listing is treated as a failed one, and the note sends the user to the status
        // messages. The list has already been cleared by then.
        if (listing.isEmpty()) {
            AppendNote(LineBreak
                       + T(7016, QStringLiteral("Failed to get Directory listing. Scroll up to check for errors.")));
        } else {
            lstDirectories->addItems(listing);
            AppendNote(T(7017, QStringLiteral("\\r\\nDouble-click a directory to see its contents")));
        }
        lblInstructions->setText(m_oFtpClient != nullptr ? m_oFtpClient->Directory() : QString());
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
}

// ---------------------------------------------------------------------------
// The list

void FtpDirectoriesForm::lstDirectories_DblClick()
{
    TraceScope trace(Module, QStringLiteral("Sub lstDirectories_DblClick"));
    // A double-click during a running operation is dropped, since a second folder change must not
    // start inside the first.
    if (m_bBusy) {
        unsetCursor();
        return;
    }
    try {
        m_bBusy = true;
        cmdOK->setEnabled(false);
        repaint();
        const QListWidgetItem* current = lstDirectories->currentItem();
        const QString entry = current != nullptr ? current->text() : QString();
        if (!FtpListing::IsFolderEntry(entry) || m_oFtpClient == nullptr) {
            ClosingSteps();
            return;
        }
        QString folder = FtpListing::FolderName(entry);
        // The two dot entries are passed on as they are. Other names become full paths: "pub" seen
        // from "/home" gives "/home/pub", and from "/" gives "/pub" rather than "//pub".
        if (folder != QLatin1String(".") && folder != QLatin1String("..")) {
            const QString here = m_oFtpClient->Directory();
            folder = (here == QLatin1String("/") ? QStringLiteral("/") : here + QLatin1Char('/')) + folder;
        }
        setCursor(Qt::BusyCursor);
        try {
            m_oFtpClient->SetDirectory(folder);
        } catch (const AppError& error) {
            // A refused folder change is an ordinary outcome: it adds a note and leaves the rows
            // as they were. Other errors are thrown on to the outer handlers, which unlock the
            // window and report them.
            if (error.Number() != CFtpClient::ftpErrNoDirectory && error.Number() != CFtpClient::ftpErrChangeDir)
                throw;
            AppendNote(T(7015, QStringLiteral("\\r\\nWasn't able to change to selected directory.")));
            ClosingSteps();
            return;
        }
        loadDirContents();
        ClosingSteps();
    } catch (const AppError& error) {
        ClosingSteps();
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        ClosingSteps();
        trace.ReportOrRethrow(error);
    }
}

void FtpDirectoriesForm::lstDirectories_KeyDown(int keyCode, Qt::KeyboardModifiers shift)
{
    if (keyCode != Qt::Key_A || !(shift & Qt::ControlModifier))
        return;
    const int count = lstDirectories->count();
    if (count < 3)
        return;
    // Selects from row 2 down to the end, leaving the first two rows, where the dot entries are
    // expected, because DeleteSelected refuses those. With five rows, rows 2, 3 and 4 are
    // selected; rows already selected stay so.
    for (int i = count - 1; i >= 2; --i)
        lstDirectories->item(i)->setSelected(true);
}

// Counts what is selected, asks for confirmation in matching words, then hands over to
// DeleteSelected. The busy and deleting tests keep a repeated key press from starting a second
// run.
void FtpDirectoriesForm::Form_KeyDown(int keyCode)
{
    if (keyCode != Qt::Key_Delete || m_bBusy || m_bDeleting)
        return;
    TraceScope trace(Module, QStringLiteral("Sub Form_KeyDown"));
    try {
        int files = 0;
        int folders = 0;
        for (int i = 0; i < lstDirectories->count(); ++i) {
            const QListWidgetItem* item = lstDirectories->item(i);
            if (!item->isSelected())
                continue;
            const QString entry = item->text();
            if (!FtpListing::IsFolderEntry(entry))
                ++files;
            else if (entry != QLatin1String("[.]") && entry != QLatin1String("[..]"))
                ++folders;
        }
        // If just dot entries are selected both counts are zero and no question is asked, but
        // DeleteSelected still runs so that it can explain why they can't be deleted.
        if (files > 0 || folders > 0) {
            const QString n = QString::number(files);
            const QString m = QString::number(folders);
            QString text;
            // Singular and plural have separate texts. One file with three folders uses 7007,
            // where %1 is the folder count; two files with three folders uses 7010, where %1 is 2
            // and %2 is 3.
            if (files == 0)
                text = folders == 1 ? T(7003, QStringLiteral("Delete one directory from this site?"))
                                    : T(7004, QStringLiteral("Delete %1 directories from this site?"))
                                          .replace(QLatin1String("%1"), m);
            else if (files == 1)
                text = folders == 0   ? T(7005, QStringLiteral("Delete one file from this site?"))
                       : folders == 1 ? T(7006, QStringLiteral("Delete one file and one directory from this site?"))
                                      : T(7007, QStringLiteral("Delete one file and %1 directories from this site?"))
                                            .replace(QLatin1String("%1"), m);
            else
                text = folders == 0 ? T(7008, QStringLiteral("Delete %1 files from this site?")).replace(QLatin1String("%1"), n)
                       : folders == 1
                           ? T(7009, QStringLiteral("Delete %1 files and one directory from this site?"))
                                 .replace(QLatin1String("%1"), n)
                           : CommonProcs::FillPlaceholders(
                                 T(7010, QStringLiteral("Delete %1 files and %2 directories from this site?")),
                                 {QStringLiteral("%1"), n, QStringLiteral("%2"), m});
            const PromptAnswer answer = Prompt::Message(text, PromptButtons::YesNo, PromptIcon::Question,
                                                        T(7011, QStringLiteral("Confirm Delete")), 2);
            if (answer != PromptAnswer::Yes)
                return;
        }
        DeleteSelected();
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
}

void FtpDirectoriesForm::DeleteSelected()
{
    TraceScope trace(Module, QStringLiteral("Sub DeleteSelected"));
    m_bDeleting = true;
    cmdOK->setEnabled(false);
    lstDirectories->setEnabled(false);
    try {
        // Goes from the bottom up because removing a row shifts just the rows below it. With rows
        // 2 and 4 selected, taking out row 4 leaves row 2 where it was.
        for (int i = lstDirectories->count() - 1; i >= 0; --i) {
            // Cancel during a deletion finds the busy flag clear, so it releases the client and
            // hides the dialog at once. The null client then stops the run at the next row.
            if (m_oFtpClient == nullptr || m_bCancelRequested)
                break;
            // The row count is read afresh in case the list has become shorter since the loop
            // began.
            if (i >= lstDirectories->count())
                continue;
            QListWidgetItem* item = lstDirectories->item(i);
            if (!item->isSelected())
                continue;
            const QString entry = item->text();
            if (!FtpListing::IsFolderEntry(entry)) {
                // The server is asked first, so a row disappears after its file has been deleted
                // and stays if the call throws. takeItem passes ownership to the caller, hence the
                // delete.
                m_oFtpClient->DeleteFiles({entry});
                delete lstDirectories->takeItem(i);
            } else if (const QString name = FtpListing::FolderName(entry);
                       name == QLatin1String(".") || name == QLatin1String("..")) {
                Prompt::Message(
                    T(7012, QStringLiteral("The [.] and [..] items cannot be deleted.  Perform the following steps "
                                           "if you want to delete the currently active directory:\\r\\n\\r\\n"
                                           "  1)  Delete all files from the current directory\\r\\n"
                                           "  2)  Double-click [..] to change to the parent directory\\r\\n"
                                           "  3)  Select the directory name from the list and press the delete key")),
                    PromptButtons::Ok, PromptIcon::Information, T(7013, QStringLiteral("Not Allowed")));
                // Ends the whole run, not just this row. Selected entries further down the list
                // have already been deleted by then, as the walk started at the bottom.
                break;
            } else {
                m_oFtpClient->DeleteDirectories({name});
                delete lstDirectories->takeItem(i);
            }
        }
    } catch (const AppError& error) {
        if (error.Number() == CFtpClient::ftpErrDeleteDenied) {
            // The controls are unlocked before the message appears. Rows deleted before the
            // refusal stay deleted, and the remaining ones are not tried.
            m_bDeleting = false;
            cmdOK->setEnabled(true);
            lstDirectories->setEnabled(true);
            Prompt::Message(error.Description(), PromptButtons::Ok, PromptIcon::Exclamation,
                            T(7014, QStringLiteral("Permission Denied")));
        } else {
            m_bDeleting = false;
            cmdOK->setEnabled(true);
            lstDirectories->setEnabled(true);
            trace.ReportOrRethrow(error);
        }
        return;
    } catch (const std::exception& error) {
        m_bDeleting = false;
        cmdOK->setEnabled(true);
        lstDirectories->setEnabled(true);
        trace.ReportOrRethrow(error);
        return;
    }
    m_bDeleting = false;
    cmdOK->setEnabled(true);
    lstDirectories->setEnabled(true);
}

// ---------------------------------------------------------------------------
// Closing

void FtpDirectoriesForm::cmdOK_Click()
{
    TraceScope trace(Module, QStringLiteral("Sub cmdOK_Click"));
    try {
        // Without a client the folder handed in stands.
        if (m_oFtpClient != nullptr)
            m_sSelectedDirectory = m_oFtpClient->Directory();
        // Comes after the folder has been read, because this clears the pointer needed to read it.
        ReleaseClient();
        const QListWidgetItem* current = lstDirectories->currentItem();
        const QString entry = current != nullptr ? current->text() : QString();
        QString name;
        if (entry.isEmpty())
            name.clear();
        else if (entry.size() <= 2 || !FtpListing::IsFolderEntry(entry))
            name = QStringLiteral(".");
        else
            name = FtpListing::FolderName(entry);
        if (name.isEmpty() || name == QLatin1String(".")) {
            // The current folder.
        } else if (name == QLatin1String("..")) {
            // The parent keeps its "/"; at the root there is none.
            const qsizetype from = m_sSelectedDirectory.size() - 2;
            // Starting two characters from the end steps over a trailing slash: "/a/b" and "/a/b/"
            // both give "/a/". The test for a negative start is needed because lastIndexOf counts
            // negative positions from the end, so "/" would otherwise find its own slash.
            const int slash = from >= 0 ? int(m_sSelectedDirectory.lastIndexOf(QLatin1Char('/'), from)) : -1;
            m_sSelectedDirectory = slash >= 0 ? m_sSelectedDirectory.left(slash + 1) : QString();
        } else if (m_sSelectedDirectory.endsWith(QLatin1Char('/'))) {
            // A folder that already ends in a slash, such as "/", takes the name directly and
            // gives "/pub"; "/home" needs the separator added.
            m_sSelectedDirectory += name;
        } else {
            m_sSelectedDirectory += QLatin1Char('/') + name;
        }
        // Must precede hiding, since exec returns this code as soon as the window is hidden.
        setResult(QDialog::Accepted);
        HideForm();
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
}

void FtpDirectoriesForm::cmdCancel_Click()
{
    TraceScope trace(Module, QStringLiteral("Sub cmdCancel_Click"));
    try {
        if (m_bBusy) {
            // Steps already under way test this flag when their client call returns and stop
            // there.
            m_bCancelRequested = true;
            if (m_oFtpClient != nullptr) {
                // The dialog stays open while the client winds down; m_oFtpClient_AbortFinished
                // completes the close. With no client there is nothing to wait for, and the
                // closing steps below run at once.
                m_oFtpClient->Abort();
                return;
            }
        }
        ReleaseClient();
        m_sSelectedDirectory.clear();
        setResult(QDialog::Rejected);
        HideForm();
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
}

void FtpDirectoriesForm::m_oFtpClient_AbortFinished()
{
    // Clearing the busy flag first sends this second Cancel into its closing branch; otherwise it
    // would just ask for another abort.
    m_bBusy = false;
    cmdCancel_Click();
}

#include "moc_ftp_directories_form.cpp"
