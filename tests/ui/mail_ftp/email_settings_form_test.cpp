// The E-mail Settings dialog driven as a person would: boxes, OK, Cancel and Edit.
#include "ui/mail_ftp/email_settings_form.h"
#include "platform/app_identity.h"
#include "reporter/mission_file.h"
#include "services/mission_data.h"
#include "shell/help_service.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/scripted_dialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QComboBox>
#include <QSpinBox>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Drives the dialog with simulated mouse and key input, then checks it through its boxes, result()
// and Values(). Each test fills a form with SetValues(), usually from the shared Given() record,
// and may change a few boxes before pressing a button. Message boxes are scripted: an answer has
// to be queued before the click or key that raises the question, because that call returns only
// once the dialog has handled it. The last test also replaces the opener of the process-wide help
// service and has to put it back.
class EmailSettingsFormTest : public ScriptedDialogsTest {
protected:
    EmailSettingsValues Given()
    {
        // Template, port and security stay at the struct's defaults. The tests rely on that to see
        // the default template path, "Standard" as the port text, and "starttls".
        EmailSettingsValues v;
        v.SMTPfrom = QStringLiteral("reports@example.com");
        v.SMTPRecipients = QStringLiteral("a@example.com");
        v.SMTPsubject = QStringLiteral("Rankings");
        v.SMTPserver = QStringLiteral("smtp.example.com");
        return v;
    }
};

TEST_F(EmailSettingsFormTest, OkHandsOverTidiedValuesAndCancelNothing)
{
    EmailSettingsForm form;
    form.SetValues(Given());
    form.show();
    // The default template was supplied and written.
    EXPECT_EQ(form.txtEmailTemplate->text(), EmailSettings::DefaultTemplatePath(0));
    EXPECT_FALSE(form.txtUserName->isEnabled());
    form.chkRequiresAuthentication->setFocus();
    QTest::keyClick(form.chkRequiresAuthentication, Qt::Key_Space);
    EXPECT_TRUE(form.txtUserName->isEnabled());
    form.txtUserName->setText(QStringLiteral("user"));
    // The blank on each side has to be gone after OK: Values() is compared with the bare path
    // further down.
    form.txtEmailTemplate->setText(QStringLiteral(" ") + form.txtEmailTemplate->text() + QStringLiteral(" "));
    form.grab().save(QStringLiteral(RANKWRIGHT_BINARY_DIR "/email_settings_form.png"));

    // A missing server keeps the window open with the focus in its box.
    form.txtServer->clear();
    Prompts().QueueAnswer(PromptAnswer::Ok);
    QTest::mouseClick(form.cmdOK, Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());
    // 0 is also the value of QDialog::Rejected, so it is the visibility check above that tells a
    // window kept open from a cancelled one.
    EXPECT_EQ(form.result(), 0);
    EXPECT_TRUE(Prompts().Questions().last().text.contains(QStringLiteral("SMTP server")));

    form.txtServer->setText(QStringLiteral("mail.example.com"));
    // The same form is pressed again, so a refused OK must leave it usable and keep the other
    // edits, such as the user name.
    QTest::mouseClick(form.cmdOK, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    const EmailSettingsValues v = form.Values();
    EXPECT_EQ(v.SMTPserver, QStringLiteral("mail.example.com"));
    EXPECT_EQ(v.SMTPtemplate, EmailSettings::DefaultTemplatePath(0));
    EXPECT_TRUE(v.SMTPrequiresAuthentication);
    EXPECT_EQ(v.SMTPuserName, QStringLiteral("user"));

    EmailSettingsForm cancelled;
    cancelled.SetValues(Given());
    cancelled.show();
    cancelled.txtServer->setText(QStringLiteral("changed"));
    QTest::mouseClick(cancelled.cmdCancel, Qt::LeftButton);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    // The whole record is compared, so neither the typed "changed" nor any other difference that
    // operator== sees may get through Cancel.
    EXPECT_EQ(cancelled.Values(), Given());
    EXPECT_EQ(Prompts().UnexpectedCount(), 0);
}

// The link's port, security and plain log-in are shown as stored and come back
// as a person sets them with the keyboard.
TEST_F(EmailSettingsFormTest, TheLinkSettingsShowAndComeBackAsSet)
{
    EmailSettingsValues given = Given();
    given.SMTPport = 587;
    // Stored in capitals but found as the "tls" entry below: the lookup must not depend on case.
    given.SMTPsecurity = QStringLiteral("TLS");
    EmailSettingsForm form;
    form.SetValues(given);
    form.show();
    EXPECT_EQ(form.txtPort->value(), 587);
    EXPECT_EQ(form.cmbSecurity->currentData().toString(), QStringLiteral("tls"));
    EXPECT_FALSE(form.chkAllowPlainAuth->isChecked());

    form.txtPort->setFocus();
    // Without the selection the typed digits would be added to the 587 already there instead of
    // replacing it.
    form.txtPort->selectAll();
    QTest::keyClicks(form.txtPort, QStringLiteral("2525"));
    form.cmbSecurity->setFocus();
    // One step down from "tls" has to land on "none", so this test depends on the order of the
    // entries in the box.
    QTest::keyClick(form.cmbSecurity, Qt::Key_Down);
    form.chkAllowPlainAuth->setFocus();
    QTest::keyClick(form.chkAllowPlainAuth, Qt::Key_Space);
    QTest::mouseClick(form.cmdOK, Qt::LeftButton);
    ASSERT_EQ(form.result(), QDialog::Accepted);
    EmailSettingsValues v = form.Values();
    EXPECT_EQ(v.SMTPport, 2525);
    EXPECT_EQ(v.SMTPsecurity, QStringLiteral("none"));
    EXPECT_TRUE(v.SMTPallowPlainAuth);

    // Port 0 reads "Standard": the security's own port.
    EmailSettingsForm standard;
    standard.SetValues(Given());
    EXPECT_EQ(standard.txtPort->text(), QStringLiteral("Standard"));
    EXPECT_EQ(standard.Values().SMTPport, 0);
    // Given() names no security and this form is neither shown nor accepted, so the value is the
    // default as it passes through SetValues() and Values().
    EXPECT_EQ(standard.Values().SMTPsecurity, QStringLiteral("starttls"));
    EXPECT_EQ(Prompts().UnexpectedCount(), 0);
}

TEST_F(EmailSettingsFormTest, EditOfAMissingTemplateOffersTheDefault)
{
    EmailSettingsForm form;
    QStringList launched;
    // Stands in for the real editor: it records the path and returns true, so nothing is started.
    form.SetEditorLauncher([&](const QString& path) {
        launched << path;
        return true;
    });
    EmailSettingsValues v = Given();
    v.SMTPtemplate = PathIn(QStringLiteral("gone.txt"));
    form.SetValues(v);
    form.show();
    Prompts().QueueAnswer(PromptAnswer::No);
    QTest::mouseClick(form.cmdEditTemplate, Qt::LeftButton);
    EXPECT_TRUE(launched.isEmpty());
    // The second click asks again, so answering No must have left the box pointing at the absent
    // file.
    Prompts().QueueAnswer(PromptAnswer::Yes);
    QTest::mouseClick(form.cmdEditTemplate, Qt::LeftButton);
    // Stops the test on an empty list, since first() in the next check needs at least one element.
    ASSERT_EQ(launched, QStringList{EmailSettings::DefaultTemplatePath(0)});
    EXPECT_TRUE(QFile::exists(launched.first()));
    EXPECT_EQ(Prompts().UnexpectedCount(), 0);
}

// A mission that names no template falls back to the dialog's default, so
// the dialog shows the mission's own path, writes that file, and OK accepts it.
TEST_F(EmailSettingsFormTest, ANewMissionsTemplateIsTheDialogsDefault)
{
    // A mission file of no keys (an empty file is no mission).
    const QString misFile = WriteFile(QStringLiteral("new.mis"), "RankwrightConfigStore 1\n");
    MissionDataType mission;
    ASSERT_TRUE(MissionModule::ReadMissionFromFile(mission, misFile));
    EXPECT_EQ(mission.SMTPtemplate, EmailSettings::DefaultTemplatePath(0));
    EXPECT_EQ(MissionModule::DefaultEmailTemplate(), EmailSettings::DefaultTemplatePath(0));
    // Reading the mission only names the path. The file must not exist yet, or its presence after
    // SetValues() below would prove nothing.
    ASSERT_FALSE(QFile::exists(mission.SMTPtemplate));

    EmailSettingsForm defaults;
    defaults.SetValues(Given());
    EXPECT_EQ(defaults.txtEmailTemplate->text(), mission.SMTPtemplate);
    ASSERT_TRUE(QFile::exists(mission.SMTPtemplate));

    EmailSettingsValues v = EmailSettings::FromRecord(mission, QStringLiteral("a@example.com"));
    // The key-less mission has no sender, subject or server of its own. With an empty server, OK
    // would ask a question for which no answer is queued.
    v.SMTPfrom = Given().SMTPfrom;
    v.SMTPsubject = Given().SMTPsubject;
    v.SMTPserver = Given().SMTPserver;
    EmailSettingsForm form;
    form.SetValues(v);
    form.show();
    QTest::mouseClick(form.cmdOK, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.Values().SMTPtemplate, mission.SMTPtemplate);
    EXPECT_EQ(Prompts().UnexpectedCount(), 0);
}

// Enter starts a new line in the To and BCC boxes and presses OK anywhere else.
TEST_F(EmailSettingsFormTest, EnterAddsALineInTheListBoxesAndPressesOkElsewhere)
{
    EmailSettingsForm form;
    form.SetValues(Given());
    form.show();
    form.activateWindow();
    // Qt gives a widget keyboard focus only in an active window, so the setFocus() calls below
    // depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    for (QPlainTextEdit* box : {form.txtRecipients, form.txtBCC}) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->setFocus();
        box->moveCursor(QTextCursor::End);
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, QStringLiteral("b@example.com"));
        // The keypad's Enter has a different key code from Return, and both must add a line.
        QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClicks(box, QStringLiteral("c@example.com"));
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.result(), 0);
        EXPECT_TRUE(box->toPlainText().endsWith(QStringLiteral("\nb@example.com\nc@example.com")));
    }
    // Leaving the list boxes makes Enter press OK again: in the subject box,
    // and in the server box, where a missing server keeps the window open.
    form.txtServer->setFocus();
    form.txtServer->clear();
    Prompts().QueueAnswer(PromptAnswer::Ok);
    QTest::keyClick(form.txtServer, Qt::Key_Return);
    // Exactly one question also shows that none of the four Enter presses in the list boxes
    // reached OK.
    ASSERT_EQ(Prompts().Questions().size(), 1);
    EXPECT_TRUE(Prompts().Questions().last().text.contains(QStringLiteral("SMTP server")));
    EXPECT_TRUE(form.isVisible());
    form.txtServer->setText(QStringLiteral("mail.example.com"));
    form.txtSubject->setFocus();
    QTest::keyClick(form.txtSubject, Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.Values().SMTPRecipients,
              QStringLiteral("a@example.com\r\nb@example.com\r\nc@example.com"));
    // The BCC box began empty, so its first Return leaves an empty first line. That line is kept,
    // and each "\n" of the box becomes "\r\n".
    EXPECT_EQ(form.Values().SMTPbccto, QStringLiteral("\r\nb@example.com\r\nc@example.com"));
    EXPECT_EQ(Prompts().UnexpectedCount(), 0);
}

// The dialog opens with its top-left corner on its host's, and Help shows its topic.
TEST_F(EmailSettingsFormTest, OpensOverItsHostAndHelpShowsItsTopic)
{
    QWidget host;
    host.setGeometry(230, 170, 900, 700);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // Never shown and not the host, so the form's position has to come from SetHostWindow() rather
    // than from its parent. It serves as the invisible host further down.
    QWidget parent;
    EmailSettingsForm form(&parent);
    form.SetHostWindow(&host);
    form.SetValues(Given());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.frameGeometry().topLeft(), host.frameGeometry().topLeft());

    // Without a visible host the system's place stays.
    EmailSettingsForm hostless;
    hostless.SetHostWindow(&parent);
    hostless.move(40, 30);
    hostless.show();
    EXPECT_EQ(hostless.pos(), QPoint(40, 30));

    QStringList shown;
    HelpService::Instance().SetOpener([&shown](const QString& url) {
        shown << url;
        return true;
    });
    QTest::mouseClick(form.cmdHelp, Qt::LeftButton);
    // The opener holds a reference to the local list and the service outlives this test, so a
    // later Help call would write to a destroyed object without this reset.
    HelpService::Instance().SetOpener({});
    const QString page = HelpService::PagePath(AppIdentity::Instance().ProgramDataFile(QStringLiteral("serpco40.hlp")),
                                               HelpService::ShowTopic, EmailSettingsForm::HelpContextID);
    ASSERT_FALSE(page.isEmpty());
    EXPECT_EQ(shown, QStringList{QUrl::fromLocalFile(page).toString()});
}

} // namespace
