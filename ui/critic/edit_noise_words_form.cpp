/*
 * Runs a modal editor for a list of noise words and hands the edited list back through the
 * caller's callback. The static entry point fills the form's own copy of the list and the defaults
 * before showing it. The buttons change that copy, and ShowList then rebuilds the widget from it.
 * Widget rows serve as positions in the list, so the two must be kept in step after each change.
 */
#include "ui/critic/edit_noise_words_form.h"

#include "core/common_module.h"
#include "platform/prompt.h"
#include "ui/window_procs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frmEditNoiseWords::frmEditNoiseWords(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmEditNoiseWords"));
    setWindowTitle(QStringLiteral("Edit Noise Words"));
    lblNoiseWords = new QLabel(QStringLiteral("Noise Words:"), this);
    lblNoiseWords->setObjectName(QStringLiteral("lblNoiseWords"));
    lstNoiseWords = new QListWidget(this);
    lstNoiseWords->setObjectName(QStringLiteral("lstNoiseWords"));
    lstNoiseWords->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cmdAdd = new QPushButton(CommonModule::GetLocalizedString(23702, QStringLiteral("&Add...")), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdDelete = new QPushButton(CommonModule::GetLocalizedString(23701, QStringLiteral("&Delete")), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    // Nothing is selected at first; lstNoiseWords_Click enables the button once a word is.
    cmdDelete->setEnabled(false);
    cmdRestoreDefaults = new QPushButton(QStringLiteral("Restore Defaults"), this);
    cmdRestoreDefaults->setObjectName(QStringLiteral("cmdRestoreDefaults"));
    cmdClose = new QPushButton(CommonModule::GetLocalizedString(23706, QStringLiteral("&Close")), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdDelete);
    buttons->addWidget(cmdRestoreDefaults);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto* layout = new QGridLayout(this);
    layout->addWidget(lblNoiseWords, 0, 0);
    layout->addWidget(lstNoiseWords, 1, 0);
    layout->addLayout(buttons, 1, 1);
    lstNoiseWords->setMinimumSize(200, 240);

    connect(cmdAdd, &QPushButton::clicked, this, &frmEditNoiseWords::cmdAdd_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmEditNoiseWords::cmdDelete_Click);
    connect(cmdRestoreDefaults, &QPushButton::clicked, this, &frmEditNoiseWords::cmdRestoreDefaults_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmEditNoiseWords::cmdClose_Click);
    connect(lstNoiseWords, &QListWidget::itemSelectionChanged, this, &frmEditNoiseWords::lstNoiseWords_Click);
}

void frmEditNoiseWords::EditNoiseWordsList(const QString& EngineName, bool& UseCustomList, QString& NoiseList,
                                           QWidget* parent)
{
    const QString defaults = NoiseWordList::DefaultListOf(EngineName);
    // The callback is the editing step: the form works on a copy of the list and writes it back
    // once the modal call returns. m_defaults and m_list must be set before the window shows, as
    // the constructor leaves both empty.
    NoiseWordList::EditNoiseWordsList(defaults, UseCustomList, NoiseList, [&](NoiseWordList& list) {
        frmEditNoiseWords form(parent != nullptr ? parent : QApplication::activeWindow());
        form.m_defaults = defaults;
        form.m_list = list;
        form.ShowList();
        WindowProcs::PlaceWindow(&form, form.parentWidget());
        WindowProcs::ShowModalForm(&form);
        list = form.m_list;
    });
}

void frmEditNoiseWords::ShowList()
{
    // Clearing the widget also drops its selection, so a caller that wants it kept must restore it
    // afterwards.
    lstNoiseWords->clear();
    lstNoiseWords->addItems(m_list.Entries());
}

void frmEditNoiseWords::cmdAdd_Click()
{
    bool ok = false;
    const QString word =
        Prompt::Input(QStringLiteral("Enter the new noise word:"), QStringLiteral("Add Noise Word"), {}, &ok);
    // A cancelled prompt or an empty word returns before ShowList, which keeps the current
    // selection.
    if (!ok || word.isEmpty())
        return;
    m_list.Add(word);
    ShowList();
}

void frmEditNoiseWords::cmdDelete_Click()
{
    QList<int> rows;
    for (const QModelIndex& index : lstNoiseWords->selectionModel()->selectedRows())
        rows.append(index.row());
    if (m_list.DeleteLastSelected(rows)) {
        // The other selected words stay selected.
        QList<int> kept;
        // The highest selected row is the one that went, so the smaller row numbers do not shift
        // and still fit the rebuilt widget. With rows 1, 3 and 6 selected, 6 goes and 1 and 3 are
        // selected again.
        const int removed = *std::max_element(rows.begin(), rows.end());
        for (int row : rows) {
            if (row != removed)
                kept.append(row);
        }
        ShowList();
        for (int row : kept)
            lstNoiseWords->item(row)->setSelected(true);
    }
    // Comes after the reselecting, which fires the selection signal; Delete stays disabled until
    // the selection changes again.
    cmdDelete->setEnabled(false);
}

void frmEditNoiseWords::cmdRestoreDefaults_Click()
{
    m_list.LoadDefaults(m_defaults);
    ShowList();
    cmdDelete->setEnabled(false);
}

void frmEditNoiseWords::cmdClose_Click()
{
    hide();
    done(QDialog::Accepted);
}

void frmEditNoiseWords::lstNoiseWords_Click()
{
    // Both tests matter: Ctrl+click can deselect the last word and still leave it the current
    // item.
    cmdDelete->setEnabled(lstNoiseWords->currentItem() != nullptr && !lstNoiseWords->selectedItems().isEmpty());
}

void frmEditNoiseWords::reject()
{
    // QDialog's own reject would end with Rejected; this way Esc ends with Accepted too.
    cmdClose_Click();
}

void frmEditNoiseWords::closeEvent(QCloseEvent* event)
{
    // The event is ignored because cmdClose_Click does the hiding and sets the result itself.
    event->ignore();
    cmdClose_Click();
}

#include "moc_edit_noise_words_form.cpp"
