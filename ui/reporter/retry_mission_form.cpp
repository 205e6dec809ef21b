/*
 * Asks whether to rerun a mission and gives the answer as a bool. PromptRetry restarts the
 * countdown, blocks in the modal window and then reads m_bRetry, which a click on Yes and an
 * expired countdown both set through cmdYes_Click. Install hands this window and the disconnect
 * window to the prompts as callbacks, so it has to run before either prompt can show them.
 */
#include "ui/reporter/retry_mission_form.h"

#include "core/common_module.h"
#include "platform/clock.h"
#include "reporter/disconnect_prompt.h"
#include "ui/reporter/disconnect_form.h"
#include "ui/window_procs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// How often the window asks the clock; the text changes on the whole second.
constexpr int TickMs = 250;

} // namespace

RetryMissionForm::RetryMissionForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmRetryMission"));
    setWindowTitle(CommonModule::GetLocalizedString(26000, QStringLiteral("Retry Mission")));

    Label1 = new QLabel(CommonModule::GetLocalizedString(
                            26005, QStringLiteral("The connection to the host server has been lost. "
                                                  "Would you like to retry this mission?")),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    lblTimeRemaining = new QLabel(this);
    lblTimeRemaining->setObjectName(QStringLiteral("lblTimeRemaining"));
    QFont bold = lblTimeRemaining->font();
    bold.setBold(true);
    lblTimeRemaining->setFont(bold);

    cmdYes = new QPushButton(CommonModule::GetLocalizedString(26002, QStringLiteral("&Yes")), this);
    cmdYes->setObjectName(QStringLiteral("cmdYes"));
    cmdYes->setDefault(true);
    cmdNo = new QPushButton(CommonModule::GetLocalizedString(26001, QStringLiteral("&No")), this);
    cmdNo->setObjectName(QStringLiteral("cmdNo"));
    tmrTimeout = new QTimer(this);
    tmrTimeout->setObjectName(QStringLiteral("tmrTimeout"));

    // The button row starts at the left, as in every window of the program.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdYes);
    buttons->addWidget(cmdNo);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(lblTimeRemaining);
    layout->addLayout(buttons);
    // Ties the window to the layout's size hint, so it resizes itself when a translated text is
    // longer and the user cannot drag it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdYes, &QPushButton::clicked, this, &RetryMissionForm::cmdYes_Click);
    connect(cmdNo, &QPushButton::clicked, this, &RetryMissionForm::cmdNo_Click);
    connect(tmrTimeout, &QTimer::timeout, this, &RetryMissionForm::tmrTimeout_Timer);
}

// Clears the answer first, so No, Esc and the close box need only end the dialog to return false.
// The timer is stopped afterwards because those paths leave it running, and a late tick could
// still answer Yes.
bool RetryMissionForm::PromptRetry()
{
    m_bRetry = false;
    Form_Load();
    WindowProcs::ShowModalForm(this);
    tmrTimeout->stop();
    return m_bRetry;
}

void RetryMissionForm::Form_Load()
{
    WindowProcs::PlaceWindow(this, parentWidget() != nullptr ? parentWidget() : QApplication::activeWindow());
    // Must come before the first tick: the member is built with a start of 0, not the present
    // clock reading.
    m_countdown = RetryCountdown(Clock::Instance().MonotonicMs());
    tmrTimeout->start(TickMs);
    // Fills the label at once instead of leaving it blank for the first 250 ms.
    tmrTimeout_Timer();
}

// Time left comes from the clock, not from counting ticks, so late or dropped ticks do not
// lengthen the wait.
void RetryMissionForm::tmrTimeout_Timer()
{
    const qint64 now = Clock::Instance().MonotonicMs();
    if (m_countdown.AnswersYes(now)) {
        tmrTimeout->stop();
        cmdYes_Click();
        return;
    }
    lblTimeRemaining->setText(m_countdown.Text(now));
}

void RetryMissionForm::cmdYes_Click()
{
    m_bRetry = true;
    accept();
}

void RetryMissionForm::cmdNo_Click()
{
    reject();
}

namespace ReporterPrompts {

void Install()
{
    RetryMissionPrompt::SetWindow([] {
        RetryMissionForm form(QApplication::activeWindow());
        return form.PromptRetry();
    });
    // nPrompt goes through by reference, so a change made by the form reaches the caller.
    DisconnectPrompt::SetWindow([](qint16& nPrompt) {
        DisconnectForm form(QApplication::activeWindow());
        return form.ConfirmDisconnect(nPrompt);
    });
}

} // namespace ReporterPrompts

#include "moc_retry_mission_form.cpp"
