/*
 * Runs a worker behind a modal box with a cancel button and hands back the worker's result.
 * RunForm() stores the texts and the worker, then blocks in the modal loop; showEvent() queues
 * Activate(), which runs the worker on the same thread and ends the loop. Cancel merely sets
 * m_bCancelled, which the worker has to poll, so the box stays up until the worker returns.
 */
#include "ui/shell/abort_form.h"
#include "ui/modal_wait.h"

#include "core/common_module.h"
#include "platform/screen_helper.h"
#include "ui/shell/main_mdi_form.h"
#include "ui/shell/window_helpers.h"
#include "ui/twips.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

AbortForm::AbortForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmAbort"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setFixedSize(Twips::TwipsToPixelsX(3885), Twips::TwipsToPixelsY(1215));
    lblText = new QLabel(this);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblText->setWordWrap(true);
    lblText->setGeometry(Twips::ToPixels(120, 120, 3615, 495));
    cmdCancel = new QPushButton(CommonModule::GetLocalizedString(23201, QStringLiteral("Cancel")), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(Twips::ToPixels(1380, 735, 1095, 375));
    connect(cmdCancel, &QPushButton::clicked, this, [this] { SetCancelled(true); });
    GlobalModule::EnableCloseButton(this, false);
}

AbortForm::~AbortForm() = default;

void AbortForm::Install()
{
    SetAbortFormFactory([] { return std::make_unique<AbortForm>(); });
}

void AbortForm::SetCancelled(bool cancelled)
{
    m_bCancelled = cancelled;
    cmdCancel->setEnabled(!cancelled);
    if (cancelled) {
        lblText->setText(CommonModule::GetLocalizedString(6600, QStringLiteral("Cancelling ... Please wait.")));
        CommonModule::GetScreen().SetMousePointer(11);
    } else {
        lblText->setText(m_sMessage);
        CommonModule::GetScreen().SetMousePointer(0);
    }
}

qint32 AbortForm::RunForm(const QString& sMessage, const QString& sCaption, IAbortWorker& oWorker)
{
    m_sMessage = sMessage;
    setWindowTitle(sCaption);
    // Clears a cancel left from an earlier run; it comes after m_sMessage is stored because it
    // puts that text in the label.
    SetCancelled(false);
    m_oWorker = &oWorker;
    m_lResult = 0;
    m_done = false;
    // rect().center() is half the box: a 260 by 80 box over a window centred at (500, 400) gets
    // its corner at (371, 361).
    if (QWidget* owner = MainMDIForm::Instance(); owner != nullptr && parentWidget() == nullptr)
        move(owner->geometry().center() - rect().center());
    ModalWait::Exec(*this, "AbortForm::RunForm");
    m_oWorker = nullptr;
    // The pointer goes back to normal once the box is gone.
    CommonModule::GetScreen().SetMousePointer(0);
    return m_lResult;
}

void AbortForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The zero timer lets the modal loop start first, so that done() has a loop to end.
    if (!m_running && m_oWorker != nullptr)
        QTimer::singleShot(0, this, &AbortForm::Activate);
}

void AbortForm::Activate()
{
    if (m_running || m_oWorker == nullptr)
        return;
    m_running = true;
    // Run() holds up the event loop, so a queued update would leave the box unpainted; repaint()
    // draws at once.
    repaint();
    try {
        m_lResult = m_oWorker->Run();
    } catch (...) {
        // Workers catch their own errors; one that escapes ends the box with 0.
        m_lResult = 0;
    }
    m_running = false;
    // closeEvent() and reject() refuse while m_done is false, so it is set before done().
    m_done = true;
    done(QDialog::Accepted);
}

void AbortForm::closeEvent(QCloseEvent* event)
{
    if (!m_done) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void AbortForm::reject()
{
    // Escape does not close the box; only the worker's end does.
    if (m_done)
        QDialog::reject();
}

#include "moc_abort_form.cpp"
