#pragma once

#include <QObject>
#include <memory>

class MissionForm;
class MissionSendNow;
class QPushButton;

// The "S&end Now" button of the Reporter mission window's Upload/Email tab:
// it e-mails the reports of the last run at once (MissionSendNow) through
// the window's delivery, or the window's own report e-mail when none is set.
// While it sends, the window is locked and the button reads "Cancel"; a
// second click cancels the send.
class SendNowButton : public QObject {
    Q_OBJECT

public:
    // Puts the button under the e-mail settings of the window's Upload/Email
    // tab; the window owns it.
    explicit SendNowButton(MissionForm& form);
    ~SendNowButton() override;

    QPushButton* Button() const { return m_button; }
    // The send under way, once the button was first pressed.
    MissionSendNow* SendNow() const { return m_sendNow.get(); }
    // Whether a Send Now is under way (from its press to its last message).
    bool SendingNow() const;
    // Whether the last Send Now sent its e-mail.
    bool SentNow() const;
    // Aborts the send under way, as a second press does.
    void StopSending();

signals:
    // Send Now is over, its last message answered.
    void SendNowEnded();

private:
    void cmdSendEmailNow_Click();

    MissionForm& m_form;
    QPushButton* m_button = nullptr;
    std::unique_ptr<MissionSendNow> m_sendNow;
};
