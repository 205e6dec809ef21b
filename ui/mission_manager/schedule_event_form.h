#pragma once

#include "scheduler/scheduler_application.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimeEdit;

// The dialog in which a person sets up a mission's scheduled event: how often,
// from which date, at which time, the switches of the run, how often and after
// how many seconds a failed search is tried again (RETRY; 0 times: never) and
// the event's Override key. An event that is
// saved already can also be removed. It shows which of ours keeps the scheduler
// running (the systemd timer, the crontab line, or none).
class frmScheduleEvent : public QDialog {
    Q_OBJECT
public:
    frmScheduleEvent(Scheduler::SchedulerEvent& event, bool existing, QWidget* parent = nullptr);

    ScheduleEventEditor::Choice Choice() const { return m_choice; }

    QComboBox* cboFrequency = nullptr;
    QDateEdit* dtpStartDate = nullptr;
    QTimeEdit* dtpStartTime = nullptr;
    QCheckBox* chkClose = nullptr;
    QCheckBox* chkMinimized = nullptr;
    QCheckBox* chkAutoselect = nullptr;
    QCheckBox* chkReRun = nullptr;
    QCheckBox* chkSubmitterOnly = nullptr;
    QCheckBox* chkOverride = nullptr;
    QSpinBox* txtRetryTimes = nullptr;
    QSpinBox* txtRetryWait = nullptr;
    QLabel* lblKeptRunning = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void cmdSave_Click();

    Scheduler::SchedulerEvent& m_event;
    ScheduleEventEditor::Choice m_choice = ScheduleEventEditor::Choice::Cancel;
};

// The editor the scheduler's commands open: a frmScheduleEvent over the window.
class ScheduleEventDialogEditor : public ScheduleEventEditor {
public:
    explicit ScheduleEventDialogEditor(QWidget* owner) : m_owner(owner) {}
    Choice Edit(Scheduler::SchedulerEvent& event, bool existing) override;

private:
    QWidget* m_owner;
};
