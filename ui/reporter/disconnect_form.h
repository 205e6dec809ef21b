#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

// "Disconnect": asks at shutdown whether to hang up the dial-up connection, and
// how to handle the question in the future ("Continue to Prompt", "Stay
// Connected", "Hang up"). "&Hang Up" (Enter) answers yes; "&Stay Connected"
// (Esc) and the close box answer no. Whichever way it closes, the option then
// selected is the future choice.
class DisconnectForm : public QDialog {
    Q_OBJECT
public:
    explicit DisconnectForm(QWidget* parent = nullptr);

    // nPrompt in: the current future choice, shown selected; out: the choice
    // selected when the window closed. True: hang up now.
    bool ConfirmDisconnect(qint16& nPrompt);

    QPushButton* cmdHangUp = nullptr;
    QPushButton* cmdStayConnected = nullptr;
    QLabel* Label1 = nullptr;
    // OptPrompt(0) "Continue to Prompt", (1) "Stay Connected", (2) "Hang up".
    QRadioButton* OptPrompt[3] = {nullptr, nullptr, nullptr};

public slots:
    void cmdHangUp_Click();
    void cmdStayConnected_Click();

protected:
    void done(int result) override;

private:
    void Form_Load();

    bool m_bHangUp = false;
    qint16 m_nPrompt = 0;
};
