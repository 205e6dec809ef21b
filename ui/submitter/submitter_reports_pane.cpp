#include "ui/submitter/submitter_reports_pane.h"
#include "ui/modal_wait.h"

#include "submitter/submitter_run.h"
#include "submitter/submitter_shared.h"

#include "core/common_module.h"
#include "mail_ftp/email_settings.h"
#include "platform/common_procs.h"
#include "ui/controls/report_settings.h"
#include "ui/mail_ftp/email_settings_form.h"
#include "ui/submitter/submitter_form.h"
#include "ui/shell/main_mdi_form.h"
#include "ui/shell/window_helpers.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>

namespace {

QString ReportsPaneText(qint32 id, const char* english)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(english));
}

const QString CrLf = QStringLiteral("\r\n");

} // namespace

SubmitterReportsPane::SubmitterReportsPane(SubmitterForm& form) : QObject(&form), m_form(form), m_reports(*this) {}

SubmitterReportsPane::~SubmitterReportsPane() = default;

void SubmitterReportsPane::AddAddressBox(QWidget& emailPane, const QString& name, const QString& caption)
{
    auto* form = qobject_cast<QFormLayout*>(emailPane.layout());
    if (!form)
        form = new QFormLayout(&emailPane);
    auto* box = new QPlainTextEdit;
    box->setObjectName(name);
    box->setTabChangesFocus(true);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setFixedHeight(box->fontMetrics().lineSpacing() * 3 + 2 * box->frameWidth() +
                        int(2 * box->document()->documentMargin()));
    form->addRow(caption, box);
    connect(box, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_settingAddresses)
            m_form.m_modified = true;
    });
}

QString SubmitterReportsPane::AddressText(const QString& name) const
{
    auto* box = qobject_cast<QPlainTextEdit*>(m_form.Control(name));
    return box ? box->toPlainText().replace(QLatin1Char('\n'), CrLf) : QString();
}

void SubmitterReportsPane::SetAddressText(const QString& name, const QString& text)
{
    auto* box = qobject_cast<QPlainTextEdit*>(m_form.Control(name));
    if (!box)
        return;
    QString lines = text;
    lines.replace(CrLf, QStringLiteral("\n"));
    if (box->toPlainText() == lines)
        return;
    m_settingAddresses = true;
    box->setPlainText(lines);
    m_settingAddresses = false;
}

void SubmitterReportsPane::Build(QWidget& emailPane)
{
    auto* form = qobject_cast<QFormLayout*>(emailPane.layout());
    if (!form)
        form = new QFormLayout(&emailPane);
    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    cmdCustomizeEmail = new QPushButton(ReportsPaneText(25380, "&Customize E-mail..."));
    cmdCustomizeEmail->setObjectName(QStringLiteral("cmdCustomizeEmail"));
    cmdSendEmailNow = new QPushButton(ReportsPaneText(25381, "S&end Now"));
    cmdSendEmailNow->setObjectName(QStringLiteral("cmdSendEmailNow"));
    for (QPushButton* button : {cmdCustomizeEmail, cmdSendEmailNow}) {
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    row->addStretch(1);
    form->addRow(buttons);
    lblEmailDate = new QLabel;
    lblEmailDate->setObjectName(QStringLiteral("lblEmailDate"));
    lblEmailStatus = new QLabel;
    lblEmailStatus->setObjectName(QStringLiteral("lblEmailStatus"));
    auto* dateCaption = new QLabel(ReportsPaneText(25382, "Last Sent:"));
    dateCaption->setObjectName(QStringLiteral("lblEmailDateLabel"));
    auto* statusCaption = new QLabel(ReportsPaneText(25383, "Status:"));
    statusCaption->setObjectName(QStringLiteral("lblEmailStatusLabel"));
    form->addRow(dateCaption, lblEmailDate);
    form->addRow(statusCaption, lblEmailStatus);

    connect(cmdCustomizeEmail, &QPushButton::clicked, this, [this] { CustomizeEmail(); });
    connect(cmdSendEmailNow, &QPushButton::clicked, this, [this] {
        m_reports.cmdSendEmailNow_Click();
        // A click during the send only cancelled it; the send itself ends later.
        if (!m_reports.SendingNow())
            emit SendNowEnded();
    });
    if (auto* email = qobject_cast<QCheckBox*>(m_form.Control(QStringLiteral("chkEmail")))) {
        connect(email, &QCheckBox::toggled, this, [this](bool ticked) { EmailTicked(ticked); });
        // Ticking it by hand starts with zipped reports.
        connect(email, &QCheckBox::clicked, this, [this](bool ticked) {
            if (auto* zip = qobject_cast<QCheckBox*>(m_form.Control(QStringLiteral("chkZipAttachment"))))
                zip->setChecked(ticked);
        });
        EmailTicked(email->isChecked());
    }
}

void SubmitterReportsPane::EmailTicked(bool ticked)
{
    for (const char* name : {"chkZipAttachment", "chkIncludeSubmissionResults", "txtSMTPto"})
        if (QWidget* control = m_form.Control(QString::fromLatin1(name)))
            control->setEnabled(ticked);
    for (QWidget* control : {static_cast<QWidget*>(cmdSendEmailNow), static_cast<QWidget*>(lblEmailDate),
                             static_cast<QWidget*>(lblEmailStatus)})
        control->setEnabled(ticked);
}

void SubmitterReportsPane::ShowEmailCaptions()
{
    if (!lblEmailDate)
        return;
    lblEmailDate->setText(m_form.m_mission.EmailDate);
    lblEmailStatus->setText(m_form.m_mission.EmailStatus);
}

bool SubmitterReportsPane::Ticked(const char* box) const
{
    auto* check = qobject_cast<QCheckBox*>(m_form.Control(QString::fromLatin1(box)));
    return check && check->isChecked();
}

QString SubmitterReportsPane::BoxText(const char* box) const
{
    const QString name = QString::fromLatin1(box);
    if (auto* line = qobject_cast<QLineEdit*>(m_form.Control(name)))
        return line->text();
    return AddressText(name);
}

QString SubmitterReportsPane::DomainText() const
{
    return m_form.DomainText();
}

QString SubmitterReportsPane::FileName() const
{
    return m_form.FileName();
}

bool SubmitterReportsPane::IncludeGuidedOnReport() const
{
    return Ticked("chkIncludeGuidedOnReport");
}

bool SubmitterReportsPane::HideSerpcompass() const
{
    return m_form.m_reportSettings && m_form.m_reportSettings->SuppressMentionOfSerpcompass();
}

bool SubmitterReportsPane::ArchiveChecked() const
{
    return Ticked("chkArchive");
}

IReportSettings* SubmitterReportsPane::ReportSettings() const
{
    return m_form.m_reportSettings;
}

QString SubmitterReportsPane::GetSubmitResultFilename(qint32 nType, double dateTime, qint32 nSearchID) const
{
    return SubmitterShared::GetSubmitResultFilename(m_form.ResultsFolder(), m_form.m_mission.MissionID, nType,
                                                    dateTime, nSearchID);
}

bool SubmitterReportsPane::EmailChecked() const
{
    return Ticked("chkEmail");
}

bool SubmitterReportsPane::ZipAttachment() const
{
    return Ticked("chkZipAttachment");
}

bool SubmitterReportsPane::IncludeSubmissionResults() const
{
    return Ticked("chkIncludeSubmissionResults");
}

EmailSettingsValues SubmitterReportsPane::EmailValues() const
{
    const SubmitterMission& m = m_form.m_mission;
    EmailSettingsValues values;
    values.SMTPfrom = BoxText("txtSMTPfrom");
    values.SMTPRecipients = BoxText("txtSMTPto");
    values.SMTPbccto = BoxText("txtSMTPbccto");
    values.SMTPsubject = BoxText("txtSMTPSubject");
    values.SMTPtemplate = BoxText("txtSMTPTemplate");
    values.SMTPserver = BoxText("txtSMTPserver");
    values.SMTPrequiresAuthentication = m.SMTPrequiresAuthentication;
    values.SMTPuserName = m.SMTPuserName;
    values.SMTPpassword = m.SMTPpassword.Plain;
    values.SMTPport = m.SMTPport;
    values.SMTPsecurity = m.SMTPsecurity;
    values.SMTPallowPlainAuth = m.SMTPallowPlainAuth;
    return values;
}

void SubmitterReportsPane::SetRecipientsText(const QString& text)
{
    SetAddressText(QStringLiteral("txtSMTPto"), text);
}

void SubmitterReportsPane::SelectRecipients(qint32 start, qint32 length)
{
    // start counts in the text with CR LF between the lines; the box has one
    // character there.
    auto* box = qobject_cast<QPlainTextEdit*>(m_form.Control(QStringLiteral("txtSMTPto")));
    if (!box)
        return;
    const qint32 lineBreaks = qint32(AddressText(box->objectName()).left(start).count(CrLf));
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(start - lineBreaks);
    cursor.setPosition(start - lineBreaks + length, QTextCursor::KeepAnchor);
    box->setFocus(Qt::OtherFocusReason);
    box->setTextCursor(cursor);
}

void SubmitterReportsPane::ShowEmailPane(bool focusRecipients)
{
    m_form.SelectTab(m_form.OptionsTab(), 2);
    if (focusRecipients) {
        if (QWidget* line = m_form.Control(QStringLiteral("txtSMTPto")))
            line->setFocus(Qt::OtherFocusReason);
    }
}

void SubmitterReportsPane::CustomizeEmail()
{
    const EmailSettingsValues before = EmailValues();
    EmailSettingsForm dialog(&m_form);
    dialog.SetMissionType(EmailSettings::SubmitterHost);
    dialog.SetHostWindow(&m_form);
    dialog.SetValues(before);
    if (ModalWait::Exec(dialog, "SubmitterReportsPane::CustomizeEmail") != QDialog::Accepted)
        return;
    const EmailSettingsValues after = dialog.Values();
    if (after == before)
        return;
    const auto put = [this](const char* box, const QString& text) {
        if (auto* line = qobject_cast<QLineEdit*>(m_form.Control(QString::fromLatin1(box))))
            line->setText(text);
        else
            SetAddressText(QString::fromLatin1(box), text);
    };
    put("txtSMTPfrom", after.SMTPfrom);
    put("txtSMTPto", after.SMTPRecipients);
    put("txtSMTPbccto", after.SMTPbccto);
    put("txtSMTPSubject", after.SMTPsubject);
    put("txtSMTPTemplate", after.SMTPtemplate);
    put("txtSMTPserver", after.SMTPserver);
    SubmitterMission& m = m_form.m_mission;
    m.SMTPrequiresAuthentication = after.SMTPrequiresAuthentication;
    m.SMTPuserName = after.SMTPuserName;
    if (after.SMTPpassword != before.SMTPpassword)
        m.SMTPpassword.Set(after.SMTPpassword);
    m.SMTPport = after.SMTPport;
    m.SMTPsecurity = after.SMTPsecurity;
    m.SMTPallowPlainAuth = after.SMTPallowPlainAuth;
    m_form.SetModified(true);
}

void SubmitterReportsPane::SetEmailDate(const QString& text)
{
    if (m_form.m_mission.EmailDate != text) {
        m_form.m_mission.EmailDate = text;
        m_form.SetModified(true);
    }
    if (lblEmailDate)
        lblEmailDate->setText(text);
}

void SubmitterReportsPane::SetEmailStatus(const QString& text)
{
    if (m_form.m_mission.EmailStatus != text) {
        m_form.m_mission.EmailStatus = text;
        m_form.SetModified(true);
    }
    if (lblEmailStatus)
        lblEmailStatus->setText(text);
}

double SubmitterReportsPane::LastRunDate() const
{
    bool ok = false;
    const double date = CommonProcs::TextToDate(m_form.m_mission.LastRunDate, &ok);
    return ok ? date : 0;
}

const CSubmitterRecords* SubmitterReportsPane::LastRecords() const
{
    return &m_form.m_run->SubmitRecords();
}

void SubmitterReportsPane::LockForSend(bool locked)
{
    // While the send runs only its own button, now "Cancel", stays at hand;
    // afterwards every control is as it was.
    if (locked) {
        m_lockedStates.clear();
        QList<QWidget*> controls{m_form.Tabs()->tabBar(), m_form.OptionsSubTabs()->tabBar(), cmdCustomizeEmail,
                                 lblEmailDate, lblEmailStatus};
        for (const char* name : {"cmdStart", "cmdClose", "cmdBack", "cmdNext", "chkEmail", "chkZipAttachment",
                                 "chkIncludeSubmissionResults", "txtSMTPto"})
            if (QWidget* control = m_form.Control(QString::fromLatin1(name)))
                controls << control;
        for (QWidget* control : controls) {
            m_lockedStates.append({control, control->isEnabled()});
            control->setEnabled(false);
        }
        m_lockedItems.clear();
        // Nor can the window be closed under its own send.
        for (const char* name : {"mnuMissionStart", "mnuFileClose"})
            if (QAction* item = m_form.Item(QString::fromLatin1(name))) {
                m_lockedItems.append({item, item->isEnabled()});
                item->setEnabled(false);
            }
        m_closeWasEnabled = GlobalModule::IsCloseButtonEnabled(&m_form);
        GlobalModule::EnableCloseButton(&m_form, false);
    } else {
        for (const auto& [control, enabled] : m_lockedStates)
            if (control)
                control->setEnabled(enabled);
        m_lockedStates.clear();
        for (const auto& [item, enabled] : m_lockedItems)
            if (item)
                item->setEnabled(enabled);
        m_lockedItems.clear();
        GlobalModule::EnableCloseButton(&m_form, m_closeWasEnabled);
    }
    modSerpcompass::SyncToolbarWithForm(&m_form);
    // The busy window ignores its Alt+digit tab keys.
    for (QShortcut* key : m_form.findChildren<QShortcut*>(Qt::FindDirectChildrenOnly))
        key->setEnabled(!locked);
    cmdSendEmailNow->setText(locked ? ReportsPaneText(9689, "Cancel") : ReportsPaneText(25381, "S&end Now"));
}

#include "moc_submitter_reports_pane.cpp"
