#pragma once

#include "submitter/isubmit_reports_form.h"
#include "submitter/submit_reports.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class SubmitterForm;

// The reports of the Submitter window's runs and their e-mail: the real
// SubmitReports over the window, and on the pane "B. E-mail Reports" the
// Customize E-mail and Send Now buttons with the last send's date and status.
class SubmitterReportsPane : public QObject, public ISubmitReportsForm {
    Q_OBJECT

public:
    explicit SubmitterReportsPane(SubmitterForm& form);
    ~SubmitterReportsPane() override;

    SubmitReports& Reports() { return m_reports; }
    // Puts the buttons and captions on the e-mail pane, once its boxes are there.
    void Build(QWidget& emailPane);
    // The mission's e-mail date and status into the captions.
    void ShowEmailCaptions();
    // A box of addresses, one a line (the recipients, the blind copies), on
    // the e-mail pane; its text is kept with CR LF between the lines.
    void AddAddressBox(QWidget& emailPane, const QString& name, const QString& caption);
    QString AddressText(const QString& name) const;
    void SetAddressText(const QString& name, const QString& text);

    // ---- ISubmitReportsForm ----
    QString DomainText() const override;
    QString FileName() const override;
    bool IncludeGuidedOnReport() const override;
    bool HideSerpcompass() const override;
    bool ArchiveChecked() const override;
    IReportSettings* ReportSettings() const override;
    QString GetSubmitResultFilename(qint32 nType, double dateTime, qint32 nSearchID) const override;
    bool EmailChecked() const override;
    bool ZipAttachment() const override;
    bool IncludeSubmissionResults() const override;
    EmailSettingsValues EmailValues() const override;
    void SetRecipientsText(const QString& text) override;
    void SelectRecipients(qint32 start, qint32 length) override;
    void ShowEmailPane(bool focusRecipients) override;
    void CustomizeEmail() override;
    void SetEmailDate(const QString& text) override;
    void SetEmailStatus(const QString& text) override;
    double LastRunDate() const override;
    const CSubmitterRecords* LastRecords() const override;
    void LockForSend(bool locked) override;

signals:
    // Send Now is over, its last message answered.
    void SendNowEnded();

private:
    bool Ticked(const char* box) const;
    QString BoxText(const char* box) const;
    void EmailTicked(bool ticked);

    SubmitterForm& m_form;
    SubmitReports m_reports;
    QPushButton* cmdCustomizeEmail = nullptr;
    QPushButton* cmdSendEmailNow = nullptr;
    QLabel* lblEmailDate = nullptr;
    QLabel* lblEmailStatus = nullptr;
    QList<std::pair<QPointer<QWidget>, bool>> m_lockedStates;
    QList<std::pair<QPointer<QAction>, bool>> m_lockedItems;
    bool m_closeWasEnabled = true;
    bool m_settingAddresses = false;
};
