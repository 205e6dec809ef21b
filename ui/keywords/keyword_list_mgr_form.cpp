/*
 * Shows the stored keyword lists in a modal dialog and hands back the name of the one the person
 * picks. The rows are read from the store once, while the dialog is built; after that the grid's
 * current row decides which list Select or Delete acts on. Rows count from 1, so a current index
 * of 0 or less means that no list is chosen. Deleting changes the store at once, whether the
 * dialog later ends with Select or Cancel.
 */
#include "ui/keywords/keyword_list_mgr_form.h"
#include "ui/modal_wait.h"

#include "keywords/keyword_list_store.h"
#include "platform/app_identity.h"
#include "platform/ole_date.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "services/date_helpers.h"
#include "shell/help_service.h"
#include "ui/controls/multilist.h"
#include "ui/controls/property_bag.h"
#include "ui/twips.h"

#include <QPushButton>

// The buttons and columns must exist before DisplayKeywordLists runs at the end, because it adds
// rows of three texts and then sets the buttons' state.
KeywordListMgrForm::KeywordListMgrForm(KeywordListStore& store, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
{
    TraceScope trace("frmKeywordListMgr", "Sub Form_Load");
    setObjectName(QStringLiteral("frmKeywordListMgr"));
    setWindowTitle(QStringLiteral("Keyword List"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_bag = new PropertyBag(QVariantMap{{QStringLiteral("ShowHeader"), -1}}, this);
    m_mlstKeywordLists = new MultiList(this);
    m_mlstKeywordLists->setObjectName(QStringLiteral("mlstKeywordLists"));
    m_mlstKeywordLists->ReadProperties(*m_bag);
    // Each entry points at the member that the loop fills, so the members hold no button until the
    // loop has run.
    const struct {
        QPushButton** button;
        const char* text;
        const char* name;
        double top;
    } buttons[] = {{&m_cmdSelect, "Select", "cmdSelect", 120},
                   {&m_cmdCancel, "Cancel", "cmdCancel", 525},
                   {&m_cmdDelete, "Delete", "cmdDelete", 1260},
                   {&m_cmdHelp, "Help", "cmdHelp", 1665}};
    for (const auto& b : buttons) {
        *b.button = new QPushButton(QString::fromLatin1(b.text), this);
        (*b.button)->setObjectName(QString::fromLatin1(b.name));
        (*b.button)->setAutoDefault(false);
        Twips::Place(*b.button, 7455, b.top, 1215, 345);
    }
    // With autoDefault off for all four buttons, Enter stays with Select instead of moving to
    // whichever button has the focus.
    m_cmdSelect->setDefault(true);
    Twips::Place(m_mlstKeywordLists, 120, 120, 7215, 3255);
    // The size leaves a margin of 120 twips: the buttons end at 7455 + 1215 = 8670, and the list
    // ends at 120 + 3255 = 3375.
    setFixedSize(Twips::ToPixels(0, 0, 8790, 3495).size());

    m_mlstKeywordLists->AddColumn(QStringLiteral("Keyword List Name"));
    m_mlstKeywordLists->AddColumn(QStringLiteral("Source"));
    m_mlstKeywordLists->AddColumn(QStringLiteral("Date"));
    m_mlstKeywordLists->SetColumnWidth(1, 3300);
    m_mlstKeywordLists->SetColumnWidth(2, 2200);
    m_cmdDelete->setEnabled(false);
    m_cmdSelect->setEnabled(false);

    connect(m_mlstKeywordLists, &MultiList::Click, this, &KeywordListMgrForm::mlstKeywordLists_Click);
    // Going through click() gives a double-click the same path as the button, and does nothing
    // while Select is disabled.
    connect(m_mlstKeywordLists, &MultiList::DblClick, this, [this] {
        if (m_mlstKeywordLists->CurrentIndex() > 0)
            m_cmdSelect->click();
    });
    connect(m_cmdSelect, &QPushButton::clicked, this, &KeywordListMgrForm::cmdSelect_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cmdDelete, &QPushButton::clicked, this, &KeywordListMgrForm::cmdDelete_Click);
    connect(m_cmdHelp, &QPushButton::clicked, this, [] {
        HelpService::Instance().Show(AppIdentity::Instance().ProgramDataFile(QStringLiteral("serpco40.hlp")),
                                     HelpService::ShowTopic, HelpTopic);
    });
    DisplayKeywordLists();
}

KeywordListMgrForm::~KeywordListMgrForm() = default;

// Blocks until the dialog closes. Only cmdSelect_Click records a name, so Cancel returns none.
QString KeywordListMgrForm::ShowKWManager(KeywordListStore& store, QWidget* parent)
{
    KeywordListMgrForm form(store, parent);
    ModalWait::Exec(form, "KeywordListMgrForm::ShowKWManager");
    return form.SelectedName();
}

// Adds to the rows already there without clearing them, so a second call would show each list
// twice.
void KeywordListMgrForm::DisplayKeywordLists()
{
    TraceScope trace("frmKeywordListMgr", "Sub DisplayKeywordLists");
    for (const KeywordListStore::Row& row : m_store.Rows()) {
        m_mlstKeywordLists->AddItem(
            false, 0,
            {row.name, row.sourceText, GlobalModule::FormatDateTimeText(OleDate::FromDateTime(row.modified), 2)});
    }
    // The sort is set before row 1 is made current, so the selection goes by the sorted order.
    m_mlstKeywordLists->SetSortColumn(1);
    if (m_mlstKeywordLists->Count() > 0)
        m_mlstKeywordLists->SetCurrentIndex(1);
    UpdateButtons();
}

void KeywordListMgrForm::mlstKeywordLists_Click()
{
    UpdateButtons();
}

// Must run after anything that can change the current row, such as filling the list, a click or a
// removal.
void KeywordListMgrForm::UpdateButtons()
{
    const bool current = m_mlstKeywordLists->CurrentIndex() > 0;
    m_cmdDelete->setEnabled(current);
    m_cmdSelect->setEnabled(current);
}

void KeywordListMgrForm::cmdSelect_Click()
{
    const qint32 row = m_mlstKeywordLists->CurrentIndex();
    if (row <= 0)
        return;
    // Column 1 is the list's name, the first text given to AddItem. It is stored before accept()
    // ends the dialog.
    m_selectedName = m_mlstKeywordLists->Item(row, 1);
    accept();
}

void KeywordListMgrForm::cmdDelete_Click()
{
    TraceScope trace("frmKeywordListMgr", "Sub cmdDelete_Click");
    const qint32 row = m_mlstKeywordLists->CurrentIndex();
    if (row > 0) {
        const QString name = m_mlstKeywordLists->Item(row, 1);
        const PromptAnswer answer =
            Prompt::Message(QStringLiteral("Are you sure you want to delete the keyword list: \r\n\r\n") + name,
                            PromptButtons::YesNo, PromptIcon::Question, QStringLiteral("Verify"), 2);
        if (answer != PromptAnswer::Yes)
            return;
        // The store goes first and the row follows only on success, so a failed delete leaves the
        // list on show.
        if (!m_store.DeleteList(name)) {
            // The file could not be read or written: the list stays, as the file says.
            const QString message = m_store.Unreadable() ? m_store.UnreadableMessage()
                                                         : QStringLiteral("The keyword list could not be deleted.");
            Prompt::Message(message, PromptButtons::Ok, PromptIcon::Critical, QStringLiteral("Keyword List"));
            return;
        }
        m_mlstKeywordLists->RemoveItem(row);
    }
    UpdateButtons();
}

#include "moc_keyword_list_mgr_form.cpp"
