#pragma once

#include "submitter/isubmit_reports.h"

#include "mail_ftp/email.h"

#include <QPointer>

class CDataStore;

class ISubmitReportsForm;

// The Submitter reports of a run's end: the report of the run's records, the
// results menu page and the e-mailing of the reports, for one Submitter window.
class SubmitReports : public ISubmitReports {
public:
    explicit SubmitReports(ISubmitReportsForm& form) : m_form(form) {}

    // What Create answers: False when the report could not be written.
    bool CreateSubmitReports(const QString& reportTitle, const QString& fileName, const CSubmitterRecords& records,
                             bool hideSerpcompass, const LoginResultCollection& loginResults) override;
    bool CreateSubmitMenu(const QString& fileName) override;
    // With bAbort false sends the report by the mission's settings; every
    // failure raises (the e-mail numbers, or 0x800407DB naming an unreadable
    // template). With bAbort true stops the send in progress.
    void SendEmail(bool bAbort) override;
    // The check of the e-mail settings before a run and before Send Now.
    bool ValidateEmailSettings();
    // "S&end Now"; during its own send it cancels it.
    void cmdSendEmailNow_Click();
    bool Sending() const { return m_client != nullptr; }
    // From the start of Send Now to its end, the messages after the send included.
    bool SendingNow() const { return m_sendNow; }
    // Whether the last Send Now sent its e-mail.
    bool SentNow() const { return m_sentNow; }

    static QString RemoveFileExtension(const QString& text);
    static QString FileNameOnly(const QString& text);
    static constexpr qint32 ErrUnreadableTemplate = static_cast<qint32>(0x800407DBu);

    // The submission-history store of the guided rows (the program's when not set).
    void SetHistory(CDataStore* history) { m_history = history; }

private:
    ISubmitReportsForm& m_form;
    CDataStore* m_history = nullptr;
    QPointer<CEmail> m_client;
    bool m_sendNow = false;
    bool m_sentNow = false;
};
