// The E-mail Settings dialog driven as a person would: boxes, OK, Cancel and Edit.
#include "ui/mail_ftp/email_settings_form.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/scripted_dialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class EmailSettingsFormTest : public ScriptedDialogsTest {
protected:
    EmailSettingsValues Given()
    {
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
    form.txtEmailTemplate->setText(QStringLiteral(" ") + form.txtEmailTemplate->text() + QStringLiteral(" "));
    form.grab().save(QStringLiteral(RANKWRIGHT_BINARY_DIR "/email_settings_form.png"));

    // A missing server keeps the window open with the focus in its box.
    form.txtServer->clear();
    Prompts().QueueAnswer(PromptAnswer::Ok);
    QTest::mouseClick(form.cmdOK, Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.result(), 0);
    EXPECT_TRUE(Prompts().Questions().last().text.contains(QStringLiteral("SMTP server")));

    form.txtServer->setText(QStringLiteral("mail.example.com"));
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
    EXPECT_EQ(cancelled.Values(), Given());
    EXPECT_EQ(Prompts().UnexpectedCount(), 0);
}

TEST_F(EmailSettingsFormTest, EditOfAMissingTemplateOffersTheDefault)
{
    EmailSettingsForm form;
    QStringList launched;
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
    Prompts().QueueAnswer(PromptAnswer::Yes);
    QTest::mouseClick(form.cmdEditTemplate, Qt::LeftButton);
    ASSERT_EQ(launched, QStringList{EmailSettings::DefaultTemplatePath(0)});
    EXPECT_TRUE(QFile::exists(launched.first()));
    EXPECT_EQ(Prompts().UnexpectedCount(), 0);
}

} // namespace
