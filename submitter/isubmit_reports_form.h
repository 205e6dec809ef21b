#pragma once

#include "mail_ftp/email_settings.h"

#include <QString>

class CSubmitterRecords;
class IReportSettings;

// What the Submitter reports and their e-mail read of the Submitter mission
// window: the domain box, the report options, the report settings control and
// the names of the results pages. The window implements it.
class ISubmitReportsForm {
public:
    virtual ~ISubmitReportsForm() = default;

    // The domain box's text.
    virtual QString DomainText() const = 0;
    // The mission file's path (the scheduler's log names it).
    virtual QString FileName() const { return {}; }
    // "Include guided submissions on report" (chkIncludeGuidedOnReport).
    virtual bool IncludeGuidedOnReport() const { return false; }
    // Hide all mention of the product (chkHideSerpcompass).
    virtual bool HideSerpcompass() const { return false; }
    // Archive prior results (chkArchive).
    virtual bool ArchiveChecked() const { return false; }
    // The report settings control; nullptr fails the reports.
    virtual IReportSettings* ReportSettings() const = 0;
    // The results-page names of the mission (SubmitterShared::GetSubmitResultFilename
    // of its results folder and identifier).
    virtual QString GetSubmitResultFilename(qint32 nType, double dateTime, qint32 nSearchID) const = 0;

    // ---- e-mail of the reports ----
    // "When mission completes, send E-mail to the specified recipients" (chkEmail).
    virtual bool EmailChecked() const { return false; }
    virtual bool ZipAttachment() const { return false; }
    // "Include actual submission result pages".
    virtual bool IncludeSubmissionResults() const { return false; }
    // The mission's e-mail settings; SMTPRecipients is the recipients box's text.
    virtual EmailSettingsValues EmailValues() const { return {}; }
    virtual void SetRecipientsText(const QString& /*text*/) {}
    // Selects characters of the recipients box (from 0) and focuses it.
    virtual void SelectRecipients(qint32 /*start*/, qint32 /*length*/) {}
    // Shows the Options tab's pane "B. E-mail Reports"; focusRecipients puts
    // the focus into the recipients box.
    virtual void ShowEmailPane(bool /*focusRecipients*/) {}
    // "&Customize E-mail...": the e-mail settings dialog, modal.
    virtual void CustomizeEmail() {}
    // The captions beside "Last Sent:" and "Status:".
    virtual void SetEmailDate(const QString& /*text*/) {}
    virtual void SetEmailStatus(const QString& /*text*/) {}
    // The mission's last run date; 0 when it never ran.
    virtual double LastRunDate() const { return 0; }
    // The submission records of the window's last run; nullptr when none.
    virtual const CSubmitterRecords* LastRecords() const { return nullptr; }
    // Send Now's lock of the window while its send runs (its button reads "Cancel").
    virtual void LockForSend(bool /*locked*/) {}
};
