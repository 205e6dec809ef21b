#pragma once

#include "shell/iabort_form.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The cancel box frmAbort: a small modal box over the main window that runs a
// worker from its own activation, offers Cancel while it works and closes
// itself when the worker returns. Cancelling only records the wish; the worker
// reads Cancelled and stops. Neither the close box nor Alt+F4 nor Escape
// closes it.
class AbortForm : public QDialog, public IAbortForm {
    Q_OBJECT

public:
    explicit AbortForm(QWidget* owner = nullptr);
    ~AbortForm() override;

    bool Cancelled() const override { return m_bCancelled; }
    void SetCancelled(bool cancelled) override;
    qint32 RunForm(const QString& sMessage, const QString& sCaption, IAbortWorker& oWorker) override;

    QLabel* lblText = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Makes the main window's box the program's shared one (nullptr owner: the
    // main window that is loaded at the time of use).
    static void Install();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void showEvent(QShowEvent* event) override;

private:
    void Activate();

    qint32 m_lResult = 0;
    QString m_sMessage;
    bool m_bCancelled = false;
    IAbortWorker* m_oWorker = nullptr;
    bool m_running = false;
    bool m_done = false;
};
