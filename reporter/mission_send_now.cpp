/*
 * Checks the e-mail settings of a mission and sends its report e-mails from the window's button.
 * CheckEmailSettings reads both the window's controls and the mission's record, and a click sends
 * once it answers true. While IMissionDelivery::SendEmail runs, the window is locked and the
 * caption changed, and both are put back before success is announced. The button has one handler
 * for both purposes: m_sendingNow decides whether a click starts a send or asks the delivery to
 * cancel the one under way. Failures of the delivery are caught inside the locked stretch, so that
 * the unlocking after it still runs.
 */
#include "reporter/mission_send_now.h"
#include "platform/nested_wait.h"

#include "core/common_module.h"
#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "core/validate.h"
#include "platform/app_error.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "reporter/imission_window.h"
#include "reporter/mission_delivery.h"
#include "reporter/mission_form_model.h"
#include "services/mission_data.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

const QString kModule = QStringLiteral("MissionForm");
const QString kCrLf = QStringLiteral("\r\n");
// The one control that is read, tidied, selected and locked here, and whose text becomes SMTPto in
// the record.
const QString kRecipients = QStringLiteral("txtRecipients");

QString Localized(qint32 id, const char* text)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(text));
}

// An index outside the list of mission files gives an empty entry, so a failed check can still be
// logged when no mission is current.
QString CurrentLogEntry()
{
    const int index = GlobalModule::CurrentMissionIndex();
    const QStringList files = GlobalModule::MissionFiles();
    return (index >= 0 && index < files.size()) ? files.at(index) : QString();
}

// The recipients as the box is tidied: CR LF as LF, items trimmed, empty ones gone.
QStringList TidyAddresses(const QString& text)
{
    QString joined = text;
    // Only the pair CR LF is turned into a line break. For example " a ", an empty line and "b"
    // come out as the two items "a" and "b".
    joined.replace(kCrLf, QStringLiteral("\n"));
    QStringList out;
    for (const QString& item : joined.split(QLatin1Char('\n'))) {
        const QString trimmed = item.trimmed();
        if (!trimmed.isEmpty())
            out.append(trimmed);
    }
    return out;
}

// The controls Send Now disables besides the tabs (the recipients box among them).
const QStringList& LockedControls()
{
    // Built once, on first use. The upload controls are in the list too, so unlocking switches
    // them on together with the rest, and Lock then has to set them again from chkUploadReports.
    static const QStringList names = {
        QStringLiteral("chkEmail"), QStringLiteral("chkEmailVisStats"), QStringLiteral("chkUploadReports"),
        QStringLiteral("chkRemoveNonRankingKeywords"), QStringLiteral("chkEmailConcise"),
        QStringLiteral("chkEmailKeywordSummary"), QStringLiteral("chkEmailMultipart"),
        QStringLiteral("chkZipAttachment"), QStringLiteral("lblEmailAddresses"), kRecipients,
        QStringLiteral("cmdCustomizeEmail"), QStringLiteral("lblEmailDateLabel"), QStringLiteral("lblEmailDate"),
        QStringLiteral("lblEmailStatusLabel"), QStringLiteral("lblEmailStatus"), QStringLiteral("StartButton"),
        QStringLiteral("cmdNext"), QStringLiteral("cmdBack"), QStringLiteral("cmdCancel"),
        QStringLiteral("CloseBox"), QStringLiteral("mnuFileClose"), QStringLiteral("mnuMissionStart"),
        QStringLiteral("lblMission"), QStringLiteral("txtUploadMission"), QStringLiteral("cmdCreateUploadMission"),
        QStringLiteral("cmdSelectUploadMission"), QStringLiteral("lblUploadedDateLabel"),
        QStringLiteral("lblUploadDate"), QStringLiteral("lblUploadStatusLabel"), QStringLiteral("lblUploadStatus")};
    return names;
}

} // namespace

// The tests run in a fixed order and the first kind of failure decides the message: empty fields,
// then the form of each address, then the template file. All failures meet at the bottom, where an
// unattended run logs the message and an attended one shows it as a question.
bool MissionEmailCheck::CheckEmailSettings(MissionFormModel& window, const std::function<void()>& customizeEmail,
                                           RecipientSelection* selection)
{
    TraceScope trace(kModule, QStringLiteral("Function CheckEmailSettings"));
    MissionElements& elements = window.Elements();
    if (elements.Check(QStringLiteral("chkEmail")) != 1)
        return true;
    const MissionDataType& mission = window.Record();
    const bool unattended = GlobalModule::UnattendedRun();

    QString list;
    QStringList entries;
    // Collects the missing fields twice: entries keeps the English names, so that the code can
    // compare them whatever the language, and list holds the localized names, one indented line
    // each, for the message.
    const auto missing = [&](bool empty, qint32 id, const char* name) {
        if (!empty)
            return;
        entries.append(QString::fromLatin1(name));
        list += QLatin1Char('\t') + Localized(id, name) + kCrLf;
    };
    missing(mission.SMTPfrom.isEmpty(), 9900, "From");
    // The recipients come from the box as it stands now, the other three fields from the mission's
    // record.
    missing(elements.Text(kRecipients).isEmpty(), 9901, "To");
    missing(mission.SMTPtemplate.isEmpty(), 9902, "E-mail Template");
    missing(mission.SMTPserver.isEmpty(), 9903, "SMTP Server");

    QString message;
    QString title;
    QString focus;
    // A start of -1 means that no address was refused, and the selection further down is then
    // skipped.
    RecipientSelection refused;
    if (!entries.isEmpty()) {
        title = Localized(10916, "Configure Email Settings");
        // When the recipients alone are missing, the message names them directly and the focus
        // goes to their box. With other fields missing, focus stays empty and the message lists
        // them all.
        if (entries == QStringList{QStringLiteral("To")}) {
            focus = kRecipients;
            message = unattended ? QStringLiteral("The E-mail recipients must be specified on the Options->Upload/Email "
                                                  "tab of this mission. Please open your mission, correct this "
                                                  "problem, and run the mission again.")
                                 : Localized(9904, "The E-mail recipients must be specified.");
        } else {
            message = Localized(9905, "The following fields were not specified:") + kCrLf + list;
            if (unattended)
                message += QStringLiteral("Open your mission, go to the Options->Upload/Email tab.");
        }
    } else {
        const QStringList addresses = TidyAddresses(elements.Text(kRecipients));
        const QString tidied = addresses.join(kCrLf);
        // The tidied text goes back into the box before the addresses are checked, because the
        // start and length of a refused address are counted in this text and would select the
        // wrong characters in the untidied one.
        elements.SetText(kRecipients, tidied);
        qsizetype before = 0;
        for (const QString& address : addresses) {
            if (!Validate::ValidateEmail(address, true)) {
                // The search starts behind the combined length of the earlier addresses, so that a
                // repeat of the text near the top is passed over. The CR LF between items is not
                // counted, which leaves the starting point at or before the address: after one
                // item of 7 characters the search begins at 7 and finds the second item at 9.
                refused = {static_cast<int>(tidied.indexOf(address, before)), static_cast<int>(address.size())};
                if (selection)
                    *selection = refused;
                focus = kRecipients;
                title = Localized(7506, "Invalid Field");
                message = (unattended ? QStringLiteral("One of the selected recipient addresses on the "
                                                       "Options->Upload/Email tab of your mission does not have the "
                                                       "form of a valid E-mail address. Please enter the email "
                                                       "address in standard Internet form of ")
                                      : Localized(9907, "One of the selected recipient addresses does not have the "
                                                        "form of a valid E-mail address. Please enter the email "
                                                        "address in standard Internet form of ")) +
                          Validate::ExampleAddress() + QLatin1Char('.');
                break;
            }
            before += address.size();
        }
        // An empty message means that no address was refused. The template's existence is tested
        // last, and this is the one place where a switched-on e-mail option leads to true.
        if (message.isEmpty()) {
            if (QFileInfo(CommonProcs::PlatformPath(mission.SMTPtemplate)).isFile())
                return true;
            title = Localized(7506, "Invalid Field");
            message = unattended ? QStringLiteral("Invalid path specified for the E-mail template file. Open your "
                                                  "mission, go to the Options->Upload/Email tab. ")
                                 : Localized(9908, "Invalid path specified for the E-mail template file. ");
        }
    }

    window.RefreshView();
    // Nobody can answer a question in an unattended run, so the message goes to the scheduler log
    // and the function leaves before the tab change and the prompt.
    if (unattended) {
        message += kCrLf + QStringLiteral("Click the Customize E-mail button to specify these fields.");
        GlobalModule::UpdateLog(CurrentLogEntry(), message, Localized(10802, "Failed"));
        return false;
    }
    message += kCrLf + QStringLiteral("Would you like to customize the E-mail settings now?");
    // The e-mail tab is brought up before the text is selected and the question asked, so that the
    // user sees the field the message is about.
    window.ShowTab(IMissionWindow::TabOptions, IMissionWindow::SubtabEmail, focus);
    if (refused.start >= 0)
        window.SelectText(kRecipients, refused.start, refused.length);
    NestedWait::ProcessEvents("MissionEmailCheck::CheckEmailSettings");
    if (Prompt::Message(message, PromptButtons::YesNo, PromptIcon::Question, title) == PromptAnswer::Yes) {
        // Without a dialog of its own the caller gets the window's.
        if (customizeEmail)
            customizeEmail();
        else
            window.CustomizeEmail();
    }
    // The answer is false even when the user has just corrected the settings in the dialog. They
    // are not checked again here, so the user has to start the action once more.
    return false;
}

// ---- Send Now

QString MissionSendNow::IdleCaption()
{
    return Localized(9693, "S&end Now");
}

QString MissionSendNow::SendingCaption()
{
    return Localized(9689, "Cancel");
}

// The window and the delivery are held by reference and must outlive this object. The callback may
// be empty: the settings check then opens the window's own dialog.
MissionSendNow::MissionSendNow(MissionFormModel& window, IMissionDelivery& delivery,
                               std::function<void()> customizeEmail)
    : m_window(window), m_delivery(delivery), m_customizeEmail(std::move(customizeEmail))
{
}

// The caption is stored before the callback runs, so a listener that calls Caption() already gets
// the new text. Without a listener the text is just kept.
void MissionSendNow::SetCaption(const QString& caption)
{
    m_caption = caption;
    if (m_captionChanged)
        m_captionChanged(caption);
}

// Locks or unlocks the whole window. Unlocking works in two passes: everything is enabled first,
// then the controls that depend on a check box are set from it. The second pass must stay behind
// the first, or with chkUploadReports off the eight upload controls would end up enabled.
void MissionSendNow::Lock(bool locked)
{
    for (int tab = 1; tab <= 7; ++tab)
        m_window.SetTabEnabled(tab, !locked);
    for (int subtab = 1; subtab <= 3; ++subtab)
        m_window.SetControlEnabled(QStringLiteral("tsOptions.%1").arg(subtab), !locked);
    for (const QString& name : LockedControls())
        m_window.SetControlEnabled(name, !locked);
    if (!locked) {
        // The upload frame follows its own switch again.
        const bool upload = m_window.Elements().Check(QStringLiteral("chkUploadReports")) == 1;
        for (const char* name : {"lblMission", "txtUploadMission", "cmdCreateUploadMission", "cmdSelectUploadMission",
                                 "lblUploadedDateLabel", "lblUploadDate", "lblUploadStatusLabel", "lblUploadStatus"})
            m_window.SetControlEnabled(QString::fromLatin1(name), upload);
        // The summary's own options follow the summary.
        const bool concise = m_window.Elements().Check(QStringLiteral("chkEmailConcise")) == 1;
        m_window.SetControlEnabled(QStringLiteral("chkEmailVisStats"), concise);
        m_window.SetControlEnabled(QStringLiteral("chkRemoveNonRankingKeywords"), concise);
    }
    // Both flags change before the menus and the view are refreshed, so whatever is redrawn finds
    // the new state.
    m_busy = locked;
    m_window.m_bSendingEmail = locked;
    m_window.UpdateMenus();
    m_window.RefreshView();
}

void MissionSendNow::cmdSendEmailNow_Click()
{
    TraceScope trace(kModule, QStringLiteral("Sub cmdSendEmailNow_Click"));
    // The first click is still inside its own call when this branch runs, so it just passes the
    // cancel request on. Unlocking, caption and flags are left to that first call.
    if (m_sendingNow) {
        QString none;
        try {
            m_delivery.SendEmail(true, none);
        } catch (const std::exception& error) {
            trace.ReportOrRethrow(error);
        }
        return;
    }
    // With e-mail switched off there is nothing to send (the button is
    // disabled then; a click that still arrives sends and says nothing).
    if (m_window.Elements().Check(QStringLiteral("chkEmail")) != 1)
        return;
    // Set before the check, which processes pending events and may open dialogs: a click that
    // arrives from here on takes the cancel branch above and does not start a second send. Each
    // early return below has to clear the flag itself.
    m_sendingNow = true;
    m_sentNow = false;
    try {
        // The check has already told the user what is wrong, so a refusal ends the click without a
        // further message.
        if (!MissionEmailCheck::CheckEmailSettings(m_window, m_customizeEmail, &m_selection)) {
            m_sendingNow = false;
            return;
        }
        if (m_window.lNewMission) {
            Prompt::Message(QStringLiteral("You must run this mission before you can send emails."),
                            PromptButtons::Ok, PromptIcon::Exclamation, QCoreApplication::applicationName());
            m_sendingNow = false;
            return;
        }
        // From here the caption and the lock must be undone on both success and failure, which is
        // why the delivery has a try block of its own.
        SetCaption(SendingCaption());
        Lock(true);
        // The delivery sends to the record's recipients: the box as checked.
        m_window.Record().SMTPto = m_window.Elements().Text(kRecipients);

        bool failed = false;
        try {
            QString none;
            m_delivery.SendEmail(false, none);
        } catch (const AppError& error) {
            // A cancelled send gets a plain notice and other errors show their description. One
            // number passes without a message but still counts as not sent; its cast to qint32 is
            // needed because the constant is above the signed range and the error number is
            // compared as a signed value.
            failed = true;
            if (error.Number() == IMissionDelivery::EmailCancelled)
                Prompt::Message(Localized(9690, "E-mails have not been sent."), PromptButtons::Ok,
                                PromptIcon::Information, Localized(9691, "E-mail Cancelled"));
            else if (error.Number() != static_cast<qint32>(0x800407D7u))
                Prompt::Message(error.Description(), PromptButtons::Ok, PromptIcon::Exclamation,
                                Localized(9692, "Error Sending E-mail"));
        } catch (const std::exception& error) {
            failed = true;
            trace.Error(error);
        }
        // Reached after a failure as well, since the handlers above do not leave the function.
        // Failure messages therefore appear while the window is still locked, the success message
        // after it is usable again.
        Lock(false);
        SetCaption(IdleCaption());
        m_sentNow = !failed;
        if (!failed)
            Prompt::Message(Localized(9694, "E-mail was sent successfully."), PromptButtons::Ok,
                            PromptIcon::Information);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
    m_sendingNow = false;
}
