/*
 * Lets a person edit one scheduled event in a modal dialog. The constructor copies the event into
 * the controls, and the event stays untouched until Save writes the controls back and rebuilds its
 * command line. Remove and Cancel change nothing in it; they differ in the choice the dialog
 * reports. The editor class at the end runs the dialog and returns that choice, leaving it to its
 * caller to act on it.
 */
#include "ui/mission_manager/schedule_event_form.h"
#include "ui/modal_wait.h"

#include "scheduler/scheduler_setup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The setup is queried once, while the dialog is being built, so the label does not follow a
// change made while the dialog is open.
QString KeptRunningText()
{
    SchedulerSetup setup(SchedulerApplication::SchedulerProgram());
    switch (setup.Installed()) {
    case SchedulerSetup::Kind::SystemdTimer:
        return QStringLiteral("Scheduled runs are started by the systemd user timer %1.").arg(SchedulerSetup::UnitName());
    case SchedulerSetup::Kind::Crontab:
        return QStringLiteral("Scheduled runs are started by a line of your crontab.");
    case SchedulerSetup::Kind::None:
        break;
    }
    return QStringLiteral("Nothing starts scheduled runs yet; saving offers to set it up.");
}

// The program reads each RETRY number as a 16-bit whole number.
constexpr int MaxRetryNumber = 32767;

// Text that is not a whole number, or does not fit an int, counts as 0; the rest is clamped. So "
// 3 " gives 3, "abc" and "-5" give 0, and "40000" gives 32767.
int RetryNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::clamp(value, 0, MaxRetryNumber) : 0;
}

} // namespace

// The event is held by reference and written on Save, so it must outlive the dialog.
frmScheduleEvent::frmScheduleEvent(Scheduler::SchedulerEvent& event, bool existing, QWidget* parent)
    : QDialog(parent), m_event(event)
{
    setObjectName(QStringLiteral("frmScheduleEvent"));
    setWindowTitle(QStringLiteral("Schedule Mission"));
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    cboFrequency = new QComboBox(this);
    cboFrequency->setObjectName(QStringLiteral("cboFrequency"));
    const QStringList frequencies = {QString::fromLatin1(Scheduler::OneTime), QString::fromLatin1(Scheduler::Daily),
                                     QString::fromLatin1(Scheduler::Weekly), QString::fromLatin1(Scheduler::Monthly)};
    const QStringList captions = {QStringLiteral("Once"), QStringLiteral("Daily"), QStringLiteral("Weekly"),
                                  QStringLiteral("Monthly")};
    // Captions and frequencies pair up by index, so both lists must keep the same order. The
    // frequency goes in as item data, which is what Save reads back; the caption is for display.
    for (qsizetype i = 0; i < frequencies.size(); ++i)
        cboFrequency->addItem(captions[i], frequencies[i]);
    // A frequency that is not in the list gives -1, which becomes 0, so the box then shows "Once".
    cboFrequency->setCurrentIndex(std::max<qsizetype>(0, frequencies.indexOf(event.frequency.toUpper())));
    // An event without a valid date starts from today, and one without a valid time from 09:00.
    dtpStartDate = new QDateEdit(event.startDate.isValid() ? event.startDate : QDate::currentDate(), this);
    dtpStartDate->setObjectName(QStringLiteral("dtpStartDate"));
    dtpStartDate->setCalendarPopup(true);
    dtpStartTime = new QTimeEdit(event.startTime.isValid() ? event.startTime : QTime(9, 0), this);
    dtpStartTime->setObjectName(QStringLiteral("dtpStartTime"));
    dtpStartTime->setDisplayFormat(QStringLiteral("HH:mm"));
    form->addRow(QStringLiteral("Run:"), cboFrequency);
    form->addRow(QStringLiteral("Starting on:"), dtpStartDate);
    form->addRow(QStringLiteral("At:"), dtpStartTime);
    outer->addLayout(form);

    auto box = [&](QCheckBox*& check, const char* name, const char* caption, bool value) {
        check = new QCheckBox(QString::fromLatin1(caption), this);
        check->setObjectName(QString::fromLatin1(name));
        check->setChecked(value);
        outer->addWidget(check);
    };
    box(chkClose, "chkClose", "Close the program when the run ends", event.close);
    box(chkMinimized, "chkMinimized", "Run minimised", event.minimized);
    box(chkAutoselect, "chkAutoselect", "Select the engines automatically", event.autoselect);
    box(chkReRun, "chkReRun", "Run again when the run did not end", event.reRun);
    box(chkSubmitterOnly, "chkSubmitterOnly", "Submitter only", event.submitterOnly);
    box(chkOverride, "chkOverride", "Override", event.override_);

    auto spin = [&](QSpinBox*& number, const char* name, const QString& value, const char* suffix) {
        number = new QSpinBox(this);
        number->setObjectName(QString::fromLatin1(name));
        // The range has to be set before the value: a QSpinBox starts with a maximum of 99 and
        // would cut a stored 300 down to it.
        number->setRange(0, MaxRetryNumber);
        number->setSuffix(QString::fromLatin1(suffix));
        number->setValue(RetryNumber(value));
    };
    auto* retry = new QFormLayout;
    spin(txtRetryTimes, "txtRetryTimes", event.retryTimes, " times");
    spin(txtRetryWait, "txtRetryWait", event.retryWait, " seconds");
    // Shown in place of "0 times", as 0 is the minimum of the range.
    txtRetryTimes->setSpecialValueText(QStringLiteral("Never"));
    retry->addRow(QStringLiteral("Retry a failed search:"), txtRetryTimes);
    retry->addRow(QStringLiteral("Wait before each retry:"), txtRetryWait);
    outer->addLayout(retry);
    const auto retryWaitMatters = [this] { txtRetryWait->setEnabled(txtRetryTimes->value() > 0); };
    connect(txtRetryTimes, &QSpinBox::valueChanged, this, retryWaitMatters);
    // The values were set before the signal was connected, so the first state of the wait box has
    // to be set by hand.
    retryWaitMatters();

    lblKeptRunning = new QLabel(KeptRunningText(), this);
    lblKeptRunning->setObjectName(QStringLiteral("lblKeptRunning"));
    lblKeptRunning->setWordWrap(true);
    outer->addWidget(lblKeptRunning);

    auto* buttons = new QHBoxLayout;
    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdSave->setDefault(true);
    cmdRemove = new QPushButton(QStringLiteral("&Remove"), this);
    cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
    cmdRemove->setVisible(existing);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // The button row starts at the left, as in every window of the program.
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdRemove);
    buttons->addWidget(cmdCancel);
    buttons->addStretch(1);
    outer->addLayout(buttons);

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] {
        // The choice is set before accept() ends the dialog, because Edit reads it as soon as the
        // dialog returns.
        m_choice = ScheduleEventEditor::Choice::Remove;
        accept();
    });
    // Rejecting leaves the choice at its initial Cancel, so closing the dialog with Escape gives
    // the same answer as this button.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmScheduleEvent::cmdSave_Click()
{
    m_event.frequency = cboFrequency->currentData().toString();
    m_event.startDate = dtpStartDate->date();
    const QTime time = dtpStartTime->time();
    // Seconds are dropped because the box shows hours and minutes alone: a stored 09:00:30 is
    // saved as 09:00:00, the time the person saw.
    m_event.startTime = QTime(time.hour(), time.minute());
    m_event.close = chkClose->isChecked();
    m_event.minimized = chkMinimized->isChecked();
    m_event.autoselect = chkAutoselect->isChecked();
    m_event.reRun = chkReRun->isChecked();
    m_event.submitterOnly = chkSubmitterOnly->isChecked();
    m_event.override_ = chkOverride->isChecked();
    // No retries: neither key, and no RETRY in the command line.
    const int retryTimes = txtRetryTimes->value();
    m_event.retryTimes = retryTimes > 0 ? QString::number(retryTimes) : QString();
    // The wait is kept only together with a retry count. With 3 retries a wait of 0 is stored as
    // "0"; with no retries the wait is emptied, whatever its disabled box still shows.
    m_event.retryWait = retryTimes > 0 ? QString::number(txtRetryWait->value()) : QString();
    // Built last, from the event itself, so every field above must already hold its new value; a
    // field set after this line would be missing from the command line.
    m_event.commandLine = Scheduler::BuildCommandLine(m_event);
    m_choice = ScheduleEventEditor::Choice::Save;
    accept();
}

// By the time this returns Save, the caller's event already holds the new values. Nothing is
// stored or removed here.
ScheduleEventEditor::Choice ScheduleEventDialogEditor::Edit(Scheduler::SchedulerEvent& event, bool existing)
{
    frmScheduleEvent dialog(event, existing, m_owner);
    ModalWait::Exec(dialog, "ScheduleEventDialogEditor::Edit");
    return dialog.Choice();
}

#include "moc_schedule_event_form.cpp"
