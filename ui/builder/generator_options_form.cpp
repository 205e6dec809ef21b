/*
 * Builds a modal-style dialog of seven check boxes over the GeneratorOptions of a GeneratorEntries
 * that the opener owns and that must outlive the form. The opener sets SearchEngine and
 * DefaultKeyword before showing it; the first show copies the options into the boxes. OK writes
 * the boxes back, while Restore Defaults changes both the entries and the boxes without waiting
 * for OK. Options, boxes and loops share the indexes 1 to 7.
 */
#include "ui/builder/generator_options_form.h"

#include "builder/engine_defaults.h"
#include "builder/generator_entries.h"
#include "core/common_module.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString Text(qint32 id, const QString& english)
{
    return CommonModule::GetLocalizedString(id, english);
}
} // namespace

GeneratorOptionsForm::GeneratorOptionsForm(GeneratorEntries& entries, QWidget* parent)
    : QDialog(parent), m_entries(entries)
{
    setObjectName(QStringLiteral("frmGeneratorOptions"));
    setWindowTitle(Text(24400, QStringLiteral("Page Generator Engine Options")));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* box = new QVBoxLayout(this);
    // The widgets made without a parent here get one when their layout takes them in, so the
    // dialog ends up owning and deleting them.
    m_label = new QLabel;
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setWordWrap(true);
    box->addWidget(m_label);
    auto* frame = new QGroupBox(Text(24402, QStringLiteral("Output the Following Optional HTML Tags:")));
    auto* tags = new QVBoxLayout(frame);
    // The order fixes which option each box stands for: the first pair goes to box 1 and the last
    // to box 7. Reordering the list would tie captions to the wrong stored options.
    const QList<QPair<int, QString>> captions = {
        {24409, QStringLiteral("Meta Description Tag")},
        {24408, QStringLiteral("Meta Keyword Tag")},
        {24407, QStringLiteral("Comment Tags")},
        {24406, QStringLiteral("ALT Tags")},
        {24405, QStringLiteral("Links with Keywords in them")},
        {24404, QStringLiteral("Heading Tags if single keyword is used")},
        {24403, QStringLiteral("Heading Tags if multi-keyword phrase is used")},
    };
    // The list counts from 0 and the boxes from 1, so i = 1 takes captions.at(0), text 24409, and
    // is stored in m_boxes[1]. Slot 0 stays null, so ChkDefaults(0) yields a null pointer.
    for (int i = 1; i <= 7; ++i) {
        auto* check = new QCheckBox(Text(captions.at(i - 1).first, captions.at(i - 1).second));
        check->setObjectName(QStringLiteral("ChkDefaults(%1)").arg(i));
        tags->addWidget(check);
        m_boxes[static_cast<size_t>(i)] = check;
    }
    // Box 5 is hidden but not removed: it is still loaded, saved and counted like the others,
    // which keeps the indexes of boxes 6 and 7 in step with their options.
    m_boxes[5]->setVisible(false);
    box->addWidget(frame);
    auto* buttons = new QDialogButtonBox;
    auto* ok = buttons->addButton(Text(24411, QStringLiteral("OK")), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOk"));
    ok->setDefault(true);
    auto* cancel = buttons->addButton(Text(24410, QStringLiteral("Cancel")), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* defaults = buttons->addButton(Text(24401, QStringLiteral("Restore Defaults")), QDialogButtonBox::ResetRole);
    defaults->setObjectName(QStringLiteral("cmdDefaults"));
    box->addWidget(buttons);
    connect(ok, &QPushButton::clicked, this, &GeneratorOptionsForm::cmdOk_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(defaults, &QPushButton::clicked, this, &GeneratorOptionsForm::cmdDefaults_Click);
}

void GeneratorOptionsForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The sentence is rebuilt at every show, outside the Initialized check, so a changed
    // SearchEngine appears when the form is shown again.
    m_label->setText(Text(5604, QStringLiteral("The following are the default settings for %1. You may change them if "
                                               "needed:"))
                         .replace(QStringLiteral("%1"), SearchEngine));
    // The boxes are filled once only. A later show of the same form keeps what the user ticked,
    // unless the opener sets Initialized back to false.
    if (!Initialized) {
        for (int i = 1; i <= 7; ++i)
            m_boxes[static_cast<size_t>(i)]->setChecked(m_entries.GeneratorOptions[i] == 1);
        Initialized = true;
    }
}

void GeneratorOptionsForm::cmdOk_Click()
{
    // The question appears only when no box is checked, hidden box 5 included. Answering No
    // returns before anything is written and leaves the dialog open; otherwise the save goes
    // ahead.
    bool any = false;
    for (int i = 1; i <= 7; ++i)
        any = any || m_boxes[static_cast<size_t>(i)]->isChecked();
    if (!any
        && Prompt::Message(Text(5602, QStringLiteral("You have unchecked all tag options!\r\nYour page will not be effective "
                                                     "with all tags omitted.\r\nAre You Sure You Want To Do This?")),
                           PromptButtons::YesNo, PromptIcon::Question,
                           Text(5603, QStringLiteral("All Options Unchecked")), 2)
               == PromptAnswer::No) {
        m_boxes[1]->setFocus();
        return;
    }
    // Slots 0 and 8 have no check box; OK sets both to 1 whatever the user ticked.
    m_entries.GeneratorOptions[0] = 1;
    // The boxes were loaded with a test for exactly 1, so a stored value such as 2 shows as
    // unchecked and is saved here as 0.
    for (int i = 1; i <= 7; ++i)
        m_entries.GeneratorOptions[i] = m_boxes[static_cast<size_t>(i)]->isChecked() ? 1 : 0;
    m_entries.GeneratorOptions[8] = 1;
    accept();
}

// Anything but Yes leaves the entries and boxes alone. After Yes the entries are already changed,
// and Cancel does not bring the earlier options back, because reject writes nothing.
void GeneratorOptionsForm::cmdDefaults_Click()
{
    if (Prompt::Message(Text(5600, QStringLiteral("Restore Mission Defaults - Are You Sure?")), PromptButtons::YesNo,
                        PromptIcon::Question, Text(5601, QStringLiteral("Restore Mission Defaults")), 2)
        != PromptAnswer::Yes)
        return;
    // The defaults go into the window's settings at once; the window's store,
    // record name and meta defaults stay as they were.
    GeneratorEntries copy = m_entries;
    // The call gets a local copy of the engine name, so SearchEngine keeps its value whatever the
    // call does with its argument.
    QString engine = SearchEngine;
    EngineDefaults::GetDefaults(copy, engine, DefaultKeyword);
    // The whole option set is taken over, slots 0 and 8 included, and the boxes are then refreshed
    // from it so that a following OK saves the same choices.
    m_entries.GeneratorOptions = copy.GeneratorOptions;
    for (int i = 1; i <= 7; ++i)
        m_boxes[static_cast<size_t>(i)]->setChecked(m_entries.GeneratorOptions[i] == 1);
}

#include "moc_generator_options_form.cpp"
