/*
 * Keeps the window's answers in public fields: a test sets them, passes the object as an
 * ISubmitReportsForm and reads back what was recorded. Getters read their field at each call, so a
 * change between two calls is seen by the second. The e-mail methods store or count instead of
 * touching widgets, and onLock lets a test act in the middle of a send.
 */
#pragma once

#include "submitter/isubmit_reports_form.h"
#include "submitter/submitter_shared.h"

#include "tests/support/fake_report_settings.h"

#include <QList>
#include <functional>

// The Submitter window as its reports read it: the domain, the report options,
// the report settings and the results folder of mission 77.
class SubmitReportsFormDouble : public ISubmitReportsForm {
public:
    QString domain = QStringLiteral("www.example.com");
    QString missionFile = QStringLiteral("/missions/site.smis");
    QString resultsFolder;
    qint32 missionId = 77;
    bool includeGuided = false;
    bool hide = false;
    bool archive = true;
    FakeReportSettings settings;

    QString DomainText() const override { return domain; }
    QString FileName() const override { return missionFile; }
    bool IncludeGuidedOnReport() const override { return includeGuided; }
    bool HideSerpcompass() const override { return hide; }
    bool ArchiveChecked() const override { return archive; }
    // The interface wants a writable pointer from a const method; it points into this object, so
    // it must not outlive the double.
    IReportSettings* ReportSettings() const override { return const_cast<FakeReportSettings*>(&settings); }
    QString GetSubmitResultFilename(qint32 nType, double dateTime, qint32 nSearchID) const override
    {
        return SubmitterShared::GetSubmitResultFilename(resultsFolder, missionId, nType, dateTime, nSearchID);
    }

    // ---- e-mail ----
    bool email = true;
    bool zip = false;
    bool includeResults = false;
    EmailSettingsValues values;
    QString selected; // the recipients' text selected by the check
    int paneShown = 0;
    bool recipientsFocused = false;
    int customized = 0;
    QString emailDate;
    QString emailStatus;
    double lastRun = 0;
    // Not owned: the test keeps the records alive while the double hands them out.
    const CSubmitterRecords* records = nullptr;
    QList<bool> locks;
    std::function<void()> onLock; // runs when Send Now locks the window

    bool EmailChecked() const override { return email; }
    bool ZipAttachment() const override { return zip; }
    bool IncludeSubmissionResults() const override { return includeResults; }
    EmailSettingsValues EmailValues() const override { return values; }
    void SetRecipientsText(const QString& text) override { values.SMTPRecipients = text; }
    void SelectRecipients(qint32 start, qint32 length) override
    {
        // Cut from the recipients as they stand now: with "one;two", start 4 and length 3 give
        // "two". A later SetRecipientsText leaves it unchanged.
        selected = values.SMTPRecipients.mid(start, length);
        recipientsFocused = true;
    }
    void ShowEmailPane(bool focusRecipients) override
    {
        ++paneShown;
        // Once true it stays true, even when a later call passes false.
        recipientsFocused = recipientsFocused || focusRecipients;
    }
    void CustomizeEmail() override { ++customized; }
    void SetEmailDate(const QString& text) override { emailDate = text; }
    void SetEmailStatus(const QString& text) override { emailStatus = text; }
    double LastRunDate() const override { return lastRun; }
    const CSubmitterRecords* LastRecords() const override { return records; }
    void LockForSend(bool locked) override
    {
        // Recorded before the hook runs, so onLock already finds its own true at the end of locks.
        locks << locked;
        if (locked && onLock)
            onLock();
    }
};
