#pragma once

#include "reporter/retry_prompt.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

// "Retry Mission": asks, after a run ended by a lost connection, whether to run
// the mission again, and answers Yes by itself once its 20-second countdown
// (RetryCountdown, on the program's clock) has run out. Enter or "&Yes" answer
// Yes; Esc, "&No" or the close box answer No.
class RetryMissionForm : public QDialog {
    Q_OBJECT
public:
    explicit RetryMissionForm(QWidget* parent = nullptr);

    // Shows the window modally, counting down from 20; true means run the
    // mission again.
    bool PromptRetry();

    QLabel* Label1 = nullptr;
    QLabel* lblTimeRemaining = nullptr;
    QPushButton* cmdYes = nullptr;
    QPushButton* cmdNo = nullptr;
    // Asks the clock how the countdown stands; it ticks more often than once a
    // second so that the text changes on the second.
    QTimer* tmrTimeout = nullptr;

public slots:
    void cmdYes_Click();
    void cmdNo_Click();
    void tmrTimeout_Timer();

private:
    void Form_Load();

    bool m_bRetry = false;
    RetryCountdown m_countdown{0};
};

namespace ReporterPrompts {

// Lets the Reporter run's retry prompt and the shutdown's hang-up prompt show
// their windows (placed over the active window).
void Install();

} // namespace ReporterPrompts
