// The E-mail Settings dialog's logic: the check run by OK, the default
// templates and the hand-over to the mission record.
#include "mail_ftp/email_settings.h"
#include "mail_ftp/email.h"
#include "platform/app_identity.h"
#include "services/mission_data.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/scripted_dialogs.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class EmailSettingsTest : public ScriptedDialogsTest {
protected:
    // These values pass validateFields without a question, so a case that spoils one field is
    // refused for that field alone. The template is really written to disk, because the check also
    // refuses a path that does not exist.
    EmailSettingsValues Valid()
    {
        EmailSettingsValues v;
        v.SMTPfrom = QStringLiteral("Reports <reports@example.com>");
        v.SMTPRecipients = QStringLiteral("a@example.com\r\nb@example.com");
        // This is no address, yet validateFields succeeds with it; the loop below also compares it
        // with its value before the call, to show that it is not rewritten.
        v.SMTPbccto = QStringLiteral("not an address at all");
        v.SMTPsubject = QStringLiteral("Rankings");
        v.SMTPtemplate = WriteFile(QStringLiteral("body.txt"), "Hello {domainname}\r\n");
        v.SMTPserver = QStringLiteral("smtp.example.com");
        return v;
    }
};

// A row applies change to the values of Valid() and gives the expected outcome. With answer None
// and a message, an Ok is still queued; a nullptr message means that no prompt may appear at all.
struct FieldCase {
    const char* name;
    std::function<void(EmailSettingsValues&)> change;
    bool ok;
    EmailSettingsField focus;
    const char* message;  // part of the one message shown, or nullptr for none
    PromptAnswer answer;  // queued for the subject question
};

TEST_F(EmailSettingsTest, ValidateFieldsStopsAtTheFirstFailureWithItsMessageAndFocus)
{
    // The rows also pin the order inside the template check. In the .htm row the path becomes
    // body.htm, which was not written either, yet the message is about the file name: the
    // extension is judged before the path is looked up. The two subject rows have the same input,
    // so the answer alone decides between going on and stopping.
    const FieldCase cases[] = {
        {"all valid; BCC is not checked", [](EmailSettingsValues&) {}, true, EmailSettingsField::None, nullptr,
         PromptAnswer::None},
        {"empty sender", [](EmailSettingsValues& v) { v.SMTPfrom.clear(); }, false, EmailSettingsField::Sender, "", PromptAnswer::None},
        {"name in the To box", [](EmailSettingsValues& v) { v.SMTPRecipients = QStringLiteral("Ann <a@example.com>"); },
         false, EmailSettingsField::Recipients, "", PromptAnswer::None},
        {"template .txt alone", [](EmailSettingsValues& v) { v.SMTPtemplate = QStringLiteral(".txt"); }, false,
         EmailSettingsField::Template, "Invalid E-mail template file name", PromptAnswer::None},
        {"template .htm", [](EmailSettingsValues& v) { v.SMTPtemplate.replace(".txt", ".htm"); }, false,
         EmailSettingsField::Template, "Invalid E-mail template file name", PromptAnswer::None},
        {"template missing", [](EmailSettingsValues& v) { v.SMTPtemplate.replace("body", "gone"); }, false,
         EmailSettingsField::Template, "Invalid path specified", PromptAnswer::None},
        {"no server", [](EmailSettingsValues& v) { v.SMTPserver = QStringLiteral("  "); }, false,
         EmailSettingsField::Server, "SMTP server name or IP address must be specified.", PromptAnswer::None},
        {"port out of range", [](EmailSettingsValues& v) { v.SMTPport = 70000; }, false, EmailSettingsField::Port,
         "SMTP port", PromptAnswer::None},
        {"no subject, No", [](EmailSettingsValues& v) { v.SMTPsubject.clear(); }, false, EmailSettingsField::Subject,
         "without a subject line", PromptAnswer::No},
        {"no subject, Yes", [](EmailSettingsValues& v) { v.SMTPsubject.clear(); }, true, EmailSettingsField::None,
         "without a subject line", PromptAnswer::Yes},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Questions pile up over the rows, so each row compares the count with its own starting
        // point.
        const int before = Prompts().QuestionCount();
        EmailSettingsValues v = Valid();
        c.change(v);
        // validateFields works on v in place and may rewrite fields, so the comparison after the
        // call needs a copy taken after change and before the check.
        const EmailSettingsValues given = v;
        // The answer has to be queued before the call, because validateFields asks while it runs.
        if (c.answer != PromptAnswer::None)
            Prompts().QueueAnswer(c.answer);
        else if (c.message)
            Prompts().QueueAnswer(PromptAnswer::Ok);
        // Starts as a value other than None, so the rows that succeed prove that validateFields
        // sets the focus itself instead of leaving it alone.
        EmailSettingsField focus = EmailSettingsField::Sender;
        EXPECT_EQ(EmailSettings::validateFields(v, &focus), c.ok);
        EXPECT_EQ(focus, c.focus);
        // An ASSERT, because last() below needs at least one question in the list.
        ASSERT_EQ(Prompts().QuestionCount(), before + (c.message ? 1 : 0));
        if (c.message) {
            const auto& q = Prompts().Questions().last();
            EXPECT_TRUE(q.text.contains(QString::fromUtf8(c.message))) << q.text.toStdString();
            if (c.answer != PromptAnswer::None) {
                EXPECT_EQ(q.buttons, PromptButtons::YesNo);
                EXPECT_EQ(q.defaultButton, 2);
            }
        }
        EXPECT_EQ(v.SMTPbccto, given.SMTPbccto);
    }
    EXPECT_EQ(Prompts().UnexpectedCount(), 0);
}

TEST_F(EmailSettingsTest, TheTemplatePathIsTrimmedAndAnyCaseOfTxtPasses)
{
    EmailSettingsValues v = Valid();
    const QString upper = WriteFile(QStringLiteral("BODY.TXT"), "x\r\n");
    v.SMTPtemplate = QStringLiteral("  ") + upper + QStringLiteral(" ");
    ASSERT_TRUE(EmailSettings::validateFields(v));
    // The trimmed path is written back to the caller's values, so what is stored later has no
    // blanks around it. The file name keeps its upper case.
    EXPECT_EQ(v.SMTPtemplate, upper);
    // The sender is rewritten too: Valid() gives the name Reports without quotes, and the check
    // puts it into quotes.
    EXPECT_EQ(v.SMTPfrom, QStringLiteral("\"Reports\" <reports@example.com>"));
}

TEST_F(EmailSettingsTest, DefaultTemplatesAreWrittenOnlyWhenThePathIsEmpty)
{
    // The cast is needed because a braced list in a range-for takes one element type; a bare 0
    // would be an int beside a qint16.
    for (qint16 type : {qint16(0), EmailSettings::SubmitterHost}) {
        SCOPED_TRACE(type);
        EmailSettingsValues v;
        EmailSettings::SupplyDefaultTemplate(v, type);
        EXPECT_EQ(v.SMTPtemplate, EmailSettings::DefaultTemplatePath(type));
        EXPECT_TRUE(v.SMTPtemplate.startsWith(AppIdentity::Instance().UserDataFolder()));
        // The file is compared byte for byte, so the blank before the first line break of the type
        // 0 text and the CRLF line ends count as well.
        const QByteArray expected = type == 0
            ? QByteArray("We have generated a new website rankings report for {domainname}. \r\n"
                         "If you asked us to email your results they are attached to this message.\r\n")
            : QByteArray("Your Web site submission report for {domainname} has been generated.\r\n"
                         "If you asked us to email your results they are attached to this message.\r\n");
        EXPECT_EQ(ReadFile(v.SMTPtemplate), expected);
    }
    // A path that is set stays, even when its file is missing.
    EmailSettingsValues kept;
    kept.SMTPtemplate = PathIn(QStringLiteral("missing.txt"));
    EmailSettings::SupplyDefaultTemplate(kept, 0);
    EXPECT_EQ(kept.SMTPtemplate, PathIn(QStringLiteral("missing.txt")));
    EXPECT_FALSE(QFile::exists(kept.SMTPtemplate));
}

TEST_F(EmailSettingsTest, TheRecordTakesEveryValueBackIncludingTheLinkSettings)
{
    MissionDataType mission;
    mission.SMTPserver = QStringLiteral("old.example.com");
    // The recipients come in as an argument and not from the record, which is why the round trip
    // at the end passes mission.SMTPto itself.
    EmailSettingsValues v = EmailSettings::FromRecord(mission, QStringLiteral("box@example.com"));
    EXPECT_EQ(v.SMTPRecipients, QStringLiteral("box@example.com"));
    EXPECT_EQ(v.SMTPsecurity, QStringLiteral("starttls"));
    v = Valid();
    // These values differ from what a new record gives, such as tls against the starttls read
    // above, so a field that ToRecord or FromRecord left out would show up in the final
    // comparison.
    v.SMTPport = 2525;
    v.SMTPsecurity = QStringLiteral("tls");
    v.SMTPallowPlainAuth = true;
    v.SMTPrequiresAuthentication = true;
    v.SMTPuserName = QStringLiteral("u");
    v.SMTPpassword = QStringLiteral("p");
    EmailSettings::ToRecord(v, mission);
    EXPECT_EQ(mission.SMTPto, v.SMTPRecipients);
    EXPECT_EQ(EmailSettings::FromRecord(mission, mission.SMTPto), v);
}

// The link settings as stored texts and numbers: port 0 (and anything a socket
// cannot take) is the standard port of the security, an empty or unknown
// security text (an older file) upgrades with STARTTLS.
TEST(SmtpLinkSettings, PortZeroIsTheSecuritysStandardPortAndUnknownTextsAreStartTls)
{
    // The port is a qint32 so that values no socket takes can reach EffectivePort. 65535 is the
    // last one used as it stands; 65536 cut down to 16 bits would be 0, but the range check turns
    // it into 25 for STARTTLS.
    const struct {
        qint32 port;
        SmtpSecurity security;
        quint16 used;
    } ports[] = {
        {0, SmtpSecurity::StartTls, 25}, {0, SmtpSecurity::None, 25},   {0, SmtpSecurity::Tls, 465},
        {587, SmtpSecurity::Tls, 587},   {2525, SmtpSecurity::None, 2525}, {65535, SmtpSecurity::StartTls, 65535},
        {-1, SmtpSecurity::Tls, 465},    {65536, SmtpSecurity::StartTls, 25},
    };
    for (const auto& c : ports)
        EXPECT_EQ(SmtpSettings::EffectivePort(c.port, c.security), c.used) << c.port << " " << int(c.security);

    // Case and outer blanks are ignored, so " TLS " is Tls. "ssl" is not read as another word for
    // tls: it falls back to StartTls like other unknown texts.
    const struct {
        const char* text;
        SmtpSecurity security;
    } texts[] = {
        {"", SmtpSecurity::StartTls},    {"starttls", SmtpSecurity::StartTls}, {"tls", SmtpSecurity::Tls},
        {" TLS ", SmtpSecurity::Tls},    {"None", SmtpSecurity::None},         {"ssl", SmtpSecurity::StartTls},
    };
    for (const auto& c : texts)
        EXPECT_EQ(SmtpSettings::SecurityFromText(QString::fromLatin1(c.text)), c.security) << c.text;
    // Writing and reading must agree on the texts. If they drifted apart, Tls or None would
    // silently come back as StartTls, the fallback for unknown texts.
    for (SmtpSecurity security : {SmtpSecurity::StartTls, SmtpSecurity::Tls, SmtpSecurity::None})
        EXPECT_EQ(SmtpSettings::SecurityFromText(SmtpSettings::SecurityText(security)), security);
}

} // namespace
