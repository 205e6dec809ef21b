#pragma once

#include <QString>
#include <QStringList>

struct MissionDataType;

// What the E-mail Settings dialog holds: the nine values of a mission's
// e-mail and the link settings beside them.
struct EmailSettingsValues {
    QString SMTPfrom;
    QString SMTPRecipients;  // one address a line (CR LF)
    QString SMTPbccto;
    QString SMTPsubject;
    QString SMTPtemplate;
    QString SMTPserver;
    bool SMTPrequiresAuthentication = false;
    QString SMTPuserName;
    QString SMTPpassword;
    qint32 SMTPport = 0;  // 0: the security's standard port
    QString SMTPsecurity = QStringLiteral("starttls");
    bool SMTPallowPlainAuth = false;

    bool operator==(const EmailSettingsValues&) const = default;
};

// The box that a failed check puts the focus in.
enum class EmailSettingsField { None, Sender, Recipients, Template, Server, Port, Subject };

// The logic of the E-mail Settings dialog (frmEmailSettings): its default
// body templates, the check run by OK and the hand-over to a Reporter
// mission's record. The window (ui/mail_ftp) gathers the boxes and calls these.
namespace EmailSettings {

// MissionType 1 is a Submitter host; anything else a Reporter host.
constexpr qint16 SubmitterHost = 1;

// The default template of the host kind, in the user data folder.
QString DefaultTemplatePath(qint16 MissionType);
// The two lines of the default template (without line ends).
QStringList DefaultTemplateLines(qint16 MissionType);
// Writes the default template (Windows-1252, CR LF); False when it could not be written.
bool createDefaultTemplate(qint16 MissionType);
// An empty template path becomes the default one, whose file is written when
// missing; a path that is set stays, even when its file is missing.
void SupplyDefaultTemplate(EmailSettingsValues& values, qint16 MissionType);

// validateFields: From (names allowed) and To (bare addresses) are checked and
// tidied; the template path must end in ".txt", be 5 characters or more and
// name a file (the trimmed path is kept); the server must be given and the port
// lie in 0 to 65535; an empty subject asks whether to send without one. On
// failure the message has been shown and *focus names the box to focus.
bool validateFields(EmailSettingsValues& values, EmailSettingsField* focus = nullptr);

// Reporter host: the dialog's values from the record and the mission window's
// To box, and back into the record on OK.
EmailSettingsValues FromRecord(const MissionDataType& mission, const QString& recipientsBox);
void ToRecord(const EmailSettingsValues& values, MissionDataType& mission);

} // namespace EmailSettings
