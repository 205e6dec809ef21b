#pragma once

#include <QString>
#include <functional>

class IMissionDelivery;
class MissionFormModel;

// The e-mail settings check of the Reporter mission window and its Send Now
// button: the check tells what a delivery lacks (or logs it in an unattended
// run) and offers the e-mail settings dialog; Send Now e-mails the reports of
// the last run with the window locked, and a second click cancels.
namespace MissionEmailCheck {

// True when the e-mail option is off or the settings are usable: sender,
// recipients (tidied in txtRecipients first, then each address checked),
// template and server, and a template file that exists. Otherwise explains
// it (unattended: one scheduler-log row "Failed"), offers the settings dialog
// (customizeEmail, on Yes) and answers false. A malformed address is to be
// selected in txtRecipients: selection gets its start (0-based) and length.
struct RecipientSelection {
    int start = -1;
    int length = 0;
};
bool CheckEmailSettings(MissionFormModel& window, const std::function<void()>& customizeEmail,
                        RecipientSelection* selection = nullptr);

} // namespace MissionEmailCheck

class MissionSendNow {
public:
    // The caption of the button while idle and while sending.
    static QString IdleCaption();
    static QString SendingCaption();

    // customizeEmail: the window's "Customize E-mail" button (opens the e-mail
    // settings dialog).
    MissionSendNow(MissionFormModel& window, IMissionDelivery& delivery, std::function<void()> customizeEmail);

    // The button's click: sends, or cancels the send under way.
    void cmdSendEmailNow_Click();
    // Set for the whole of a Send Now.
    bool SendingNow() const { return m_sendingNow; }
    // Whether the last Send Now sent its e-mail.
    bool SentNow() const { return m_sentNow; }
    // Set while the window is locked (its tab shortcuts are ignored).
    bool Busy() const { return m_busy; }
    // The button's caption; a window shows it from captionChanged.
    QString Caption() const { return m_caption; }
    void SetCaptionChanged(std::function<void(const QString&)> captionChanged)
    {
        m_captionChanged = std::move(captionChanged);
    }
    // The address the last check refused, to be selected in txtRecipients.
    MissionEmailCheck::RecipientSelection Selection() const { return m_selection; }

private:
    void Lock(bool locked);
    void SetCaption(const QString& caption);

    MissionFormModel& m_window;
    IMissionDelivery& m_delivery;
    std::function<void()> m_customizeEmail;
    std::function<void(const QString&)> m_captionChanged;
    QString m_caption = IdleCaption();
    MissionEmailCheck::RecipientSelection m_selection;
    bool m_sendingNow = false;
    bool m_sentNow = false;
    bool m_busy = false;
};
