#include "mail_ftp/email_settings.h"

#include "core/common_module.h"
#include "core/file.h"
#include "core/validate.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "services/mission_data.h"

#include <QFileInfo>

namespace EmailSettings {

namespace {

// A text box in memory for the address check, which tidies its text.
class ValueBox : public Validate::EmailTextBox {
public:
    explicit ValueBox(QString& text) : m_text(text) {}
    QString Text() const override { return m_text; }
    void SetText(const QString& text) override { m_text = text; }
    void Select(int, int) override {}
    void Focus() override {}

private:
    QString& m_text;
};

QString InvalidFieldTitle()
{
    return CommonModule::GetLocalizedString(7506, QStringLiteral("Invalid Field"));
}

bool Refuse(EmailSettingsField field, EmailSettingsField* focus, const QString& text)
{
    if (focus)
        *focus = field;
    Prompt::Message(text, PromptButtons::Ok, PromptIcon::Exclamation, InvalidFieldTitle());
    return false;
}

} // namespace

QString DefaultTemplatePath(qint16 MissionType)
{
    return CommonProcs::JoinPath(AppIdentity::Instance().UserDataFolder(),
                                 MissionType == SubmitterHost ? QStringLiteral("SubmitterEmailTemplate4.txt")
                                                              : QStringLiteral("ReporterEmailTemplate4.txt"));
}

QStringList DefaultTemplateLines(qint16 MissionType)
{
    QString first = MissionType == SubmitterHost
        ? QStringLiteral("Your Web site submission report for %1 has been generated.")
        : CommonModule::GetLocalizedString(7513, QStringLiteral("We have generated a new website rankings report for %1. "));
    first.replace(QStringLiteral("%1"), QStringLiteral("{domainname}"));
    return {first, CommonModule::GetLocalizedString(
                       7514, QStringLiteral("If you asked us to email your results they are attached to this message."))};
}

bool createDefaultTemplate(qint16 MissionType)
{
    TraceScope trace(QStringLiteral("frmEmailSettings"), QStringLiteral("createDefaultTemplate"));
    CFile file;
    if (!file.OpenFile(DefaultTemplatePath(MissionType), CFile::ModeTextWrite))
        return false;
    for (const QString& line : DefaultTemplateLines(MissionType))
        file.WriteLine(line);
    file.CloseFile();
    return true;
}

void SupplyDefaultTemplate(EmailSettingsValues& values, qint16 MissionType)
{
    if (!values.SMTPtemplate.isEmpty())
        return;
    values.SMTPtemplate = DefaultTemplatePath(MissionType);
    if (!QFileInfo(values.SMTPtemplate).isFile())
        createDefaultTemplate(MissionType);
}

bool validateFields(EmailSettingsValues& values, EmailSettingsField* focus)
{
    TraceScope trace(QStringLiteral("frmEmailSettings"), QStringLiteral("validateFields"));
    if (focus)
        *focus = EmailSettingsField::None;
    ValueBox sender(values.SMTPfrom);
    if (!Validate::ValidateEmailAddresses(sender, true, false, Validate::FromField)) {
        if (focus)
            *focus = EmailSettingsField::Sender;
        return false;
    }
    ValueBox recipients(values.SMTPRecipients);
    if (!Validate::ValidateEmailAddresses(recipients, false, false, Validate::ToField)) {
        if (focus)
            *focus = EmailSettingsField::Recipients;
        return false;
    }
    const QString path = values.SMTPtemplate.trimmed();
    if (path.size() < 5 || !path.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)) {
        return Refuse(EmailSettingsField::Template, focus,
                      CommonModule::GetLocalizedString(7505, QStringLiteral("Invalid E-mail template file name. Select a "
                                                                            "valid template for the body of the E-mail.")));
    }
    if (!QFileInfo(path).isFile()) {
        return Refuse(EmailSettingsField::Template, focus,
                      CommonModule::GetLocalizedString(
                          7507, QStringLiteral("Invalid path specified for the E-mail template file. Click the Select "
                                               "button to browse to the location of the template file.")));
    }
    values.SMTPtemplate = path;
    if (values.SMTPserver.trimmed().isEmpty()) {
        return Refuse(EmailSettingsField::Server, focus,
                      CommonModule::GetLocalizedString(7509, QStringLiteral("SMTP server name or IP address must be specified.")));
    }
    if (values.SMTPport < 0 || values.SMTPport > 65535) {
        return Refuse(EmailSettingsField::Port, focus,
                      QStringLiteral("The SMTP port must be a number from 0 to 65535 (0 takes the standard port)."));
    }
    if (values.SMTPsubject.isEmpty()) {
        const PromptAnswer answer = Prompt::Message(
            CommonModule::GetLocalizedString(7511, QStringLiteral("You have not supplied a subject line for the E-mail. Do you "
                                                                  "want to send E-mails without a subject line?")),
            PromptButtons::YesNo, PromptIcon::Question,
            CommonModule::GetLocalizedString(7512, QStringLiteral("Missing Field")), 2);
        if (answer != PromptAnswer::Yes) {
            if (focus)
                *focus = EmailSettingsField::Subject;
            return false;
        }
    }
    return true;
}

EmailSettingsValues FromRecord(const MissionDataType& mission, const QString& recipientsBox)
{
    EmailSettingsValues v;
    v.SMTPfrom = mission.SMTPfrom;
    v.SMTPRecipients = recipientsBox;
    v.SMTPbccto = mission.SMTPbccto;
    v.SMTPsubject = mission.SMTPsubject;
    v.SMTPtemplate = mission.SMTPtemplate;
    v.SMTPserver = mission.SMTPserver;
    v.SMTPrequiresAuthentication = mission.SMTPrequiresAuthentication;
    v.SMTPuserName = mission.SMTPuserName;
    v.SMTPpassword = mission.SMTPpassword;
    v.SMTPport = mission.SMTPport;
    v.SMTPsecurity = mission.SMTPsecurity;
    v.SMTPallowPlainAuth = mission.SMTPallowPlainAuth;
    return v;
}

void ToRecord(const EmailSettingsValues& v, MissionDataType& mission)
{
    mission.SMTPtemplate = v.SMTPtemplate;
    mission.SMTPserver = v.SMTPserver;
    mission.SMTPrequiresAuthentication = v.SMTPrequiresAuthentication;
    mission.SMTPuserName = v.SMTPuserName;
    mission.SMTPpassword = v.SMTPpassword;
    mission.SMTPfrom = v.SMTPfrom;
    mission.SMTPto = v.SMTPRecipients;
    mission.SMTPsubject = v.SMTPsubject;
    mission.SMTPbccto = v.SMTPbccto;
    mission.SMTPport = v.SMTPport;
    mission.SMTPsecurity = v.SMTPsecurity;
    mission.SMTPallowPlainAuth = v.SMTPallowPlainAuth;
}

} // namespace EmailSettings
