// The switches of the Reporter mission window and what follows them, driven
// as a person would: the e-mail switch and its recipients, commands and
// labels; the upload frame and the delay boxes of a mission just opened; the
// report theme kept
// across opening, looking at the Customize tab and saving; and the e-mail
// check at Start and Send Now, which offers the settings dialog and selects
// a malformed address.
#include "ui/reporter/mission_form.h"

#include "mail_ftp/email_settings.h"
#include "missions/report_file_names.h"
#include "platform/common_procs.h"
#include "platform/scripted_file_dialogs.h"
#include "platform/scripted_prompt.h"
#include "reporter/mission_file.h"
#include "reporter/mission_form_model.h"
#include "services/mission_data.h"
#include "tests/support/mission_window_test.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/smtp_peer.h"
#include "ui/controls/report_settings.h"
#include "ui/mail_ftp/email_settings_form.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

class MissionFormSwitchesTest : public MissionWindowTest {
protected:
    // Runs the step on the modal dialog of type T once it is shown.
    template <typename T>
    static void OnDialog(std::function<void(T&)> step)
    {
        auto* timer = new QTimer;
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [timer, step] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible())
                return;
            timer->stop();
            timer->deleteLater();
            step(*dialog);
        });
        timer->start();
    }
    bool Enabled(const char* control)
    {
        QWidget* widget = Window().Control(QString::fromLatin1(control));
        EXPECT_NE(widget, nullptr) << control;
        return widget != nullptr && widget->isEnabled();
    }
    // The controls named, each enabled or not, as "name=1|name=0|...".
    QString States(const QStringList& controls)
    {
        QStringList out;
        for (const QString& name : controls)
            out << name + QLatin1Char('=') + (Enabled(name.toLatin1().constData()) ? QLatin1Char('1') : QLatin1Char('0'));
        return out.join(QLatin1Char('|'));
    }
    QString Expected(const QStringList& controls, bool enabled)
    {
        QStringList out;
        for (const QString& name : controls)
            out << name + (enabled ? QStringLiteral("=1") : QStringLiteral("=0"));
        return out.join(QLatin1Char('|'));
    }
};

// With e-mail off there is nothing to send and nothing to type: the
// recipients, Customize..., Send Now and the last delivery's labels are
// disabled, and a press on Send Now neither sends nor says it sent. What was
// typed before e-mail went off comes back when it goes on again; the
// mission's own recipients come back when nothing else was typed.
TEST_F(MissionFormSwitchesTest, EmailSwitchedOffLeavesNothingToSendAndKeepsWhatWasTyped)
{
    const QStringList followers = {"txtRecipients",     "lblEmailAddresses", "cmdCustomizeEmail", "cmdSendEmailNow",
                                   "lblEmailDateLabel", "lblEmailDate",      "lblEmailStatusLabel", "lblEmailStatus"};
    SmtpPeer peer;
    ASSERT_TRUE(peer.Start(SmtpPeer::Options())) << peer.ErrorText().toStdString();
    WriteFile(QStringLiteral("Results/") + MissionModule::CreateMenuFileName(1), "<html><body>ranks</body></html>");
    const QString mailTemplate = WriteFile(QStringLiteral("mail.txt"), "See {menufilename}.");
    Open(WriteMission(QStringLiteral("Site.mis"), [&](MissionDataType& m) {
        MailThroughLocalServer(m, peer.Port(), mailTemplate);
        m.chkEmail = 0;
    }));
    ShowPageOf(QStringLiteral("cmdSendEmailNow"));
    EXPECT_EQ(States(followers), Expected(followers, false));
    EXPECT_EQ(Shown(QStringLiteral("txtRecipients")), QString());
    Click(QStringLiteral("cmdSendEmailNow"));
    EXPECT_EQ(Prompts().QuestionCount(), 0);
    EXPECT_EQ(peer.MessageCount(), 0);

    Click(QStringLiteral("chkEmail"));
    EXPECT_EQ(States(followers), Expected(followers, true));
    EXPECT_EQ(Shown(QStringLiteral("txtRecipients")), QStringLiteral("owner@example.com"));
    TypeInto(QStringLiteral("txtRecipients"), QStringLiteral("typed@example.com\nother@example.com"));
    Click(QStringLiteral("chkEmail"));
    EXPECT_EQ(States(followers), Expected(followers, false));
    EXPECT_EQ(Shown(QStringLiteral("txtRecipients")), QString());
    Click(QStringLiteral("chkEmail"));
    EXPECT_EQ(Shown(QStringLiteral("txtRecipients")), QStringLiteral("typed@example.com\nother@example.com"));
    EXPECT_EQ(Window().Model().Elements().Text(QStringLiteral("txtRecipients")),
              QStringLiteral("typed@example.com\r\nother@example.com"));
    TypeInto(QStringLiteral("txtRecipients"), QStringLiteral("owner@example.com"));
    Click(QStringLiteral("chkEmail"));
    Click(QStringLiteral("chkEmail"));
    EXPECT_EQ(Shown(QStringLiteral("txtRecipients")), QStringLiteral("owner@example.com"));

    // Switched on, Send Now sends to the box's recipients and says so.
    TypeInto(QStringLiteral("txtRecipients"), QStringLiteral("a@example.com\nb@example.com"));
    Prompts().QueueAnswer(PromptAnswer::Ok);
    Click(QStringLiteral("cmdSendEmailNow"));
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).text, QStringLiteral("E-mail was sent successfully."));
    EXPECT_EQ(peer.MessageCount(), 1);
    EXPECT_EQ(States(followers), Expected(followers, true));
}

// Opening a mission sets what follows its switches: the upload frame with
// its Select... button and labels, and the delay boxes with their options,
// are enabled only when their switch (and the custom delays) is on. Select...
// puts the chosen upload mission into the box.
TEST_F(MissionFormSwitchesTest, AnOpenedMissionsSwitchesSetWhatFollowsThem)
{
    const QStringList upload = {"lblMission",           "txtUploadMission", "cmdSelectUploadMission", "lblUploadedDateLabel",
                                "lblUploadDate",        "lblUploadStatusLabel", "lblUploadStatus"};
    struct Case {
        const char* what;
        qint16 upload;
        qint16 slow;
        qint16 custom;
        bool optionsOn;
        bool delaysOn;
    };
    const Case cases[] = {
        {"all off, custom delays", 0, 0, 1, false, false},
        {"upload on, responsible searching with the default delays", 1, 1, 0, true, false},
        {"responsible searching with custom delays", 0, 1, 1, true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(WriteMission(QStringLiteral("m%1.mis").arg(++n), [&](MissionDataType& m) {
            m.chkUploadReports = c.upload;
            m.txtUploadMissionFile = c.upload ? PathIn(QStringLiteral("upload.mis")) : QString();
            m.SlowSearch = c.slow;
            // Delays other than the settings file's are custom ones.
            m.MinSearchDelay = c.custom ? 3 : 2;
            m.MaxSearchDelay = c.custom ? 9 : 6;
        }));
        ShowPageOf(QStringLiteral("txtUploadMission"));
        EXPECT_EQ(States(upload), Expected(upload, c.upload == 1));
        const QStringList options = {"optUseDefaultorCustomSlowSearch(0)", "optUseDefaultorCustomSlowSearch(1)"};
        EXPECT_EQ(States(options), Expected(options, c.optionsOn));
        const QStringList delays = {"txtMinSearchDelay", "txtMaxSearchDelay"};
        EXPECT_EQ(States(delays), Expected(delays, c.delaysOn));
        EXPECT_FALSE(Window().DataChanged());
        Drop();
    }

    Open(WriteMission(QStringLiteral("Pick.mis")));
    Click(QStringLiteral("chkUploadReports"));
    EXPECT_EQ(States(upload), Expected(upload, true));
    const QString chosen = WriteFile(QStringLiteral("Uploads/site upload.mis"), "");
    Files().QueueOpen(chosen);
    Click(QStringLiteral("cmdSelectUploadMission"));
    EXPECT_EQ(Shown(QStringLiteral("txtUploadMission")), chosen);
    EXPECT_TRUE(Window().DataChanged());
    Click(QStringLiteral("chkUploadReports"));
    EXPECT_EQ(States(upload), Expected(upload, false));
    EXPECT_EQ(Shown(QStringLiteral("txtUploadMission")), QString());
}

// The mission's report theme stays what it was across opening it, looking
// at its Customize tab and saving it with Ctrl+S; the saved theme is the one
// a later new mission starts with.
TEST_F(MissionFormSwitchesTest, TheThemeIsKeptAcrossOpenLookAndSave)
{
    for (const int theme : {4, 3}) {
        SCOPED_TRACE(theme);
        const QString file = WriteMission(QStringLiteral("Theme%1.mis").arg(theme),
                                          [&](MissionDataType& m) { m.TemplateTheme = QVariant(theme); });
        Open(file);
        PressTab(6);
        ASSERT_TRUE(Window().ReportSettingsControl()->isVisible());
        EXPECT_FALSE(Window().DataChanged()) << "looking changed the mission";
        Click(QStringLiteral("chkSummary"));
        PressTab(6);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(Window().DataChanged());
        MissionDataType saved;
        ASSERT_TRUE(MissionModule::ReadMissionFromFile(saved, file));
        EXPECT_EQ(saved.TemplateTheme.toInt(), theme);
        EXPECT_EQ(CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"),
                                           QStringLiteral("TemplateTheme"), {}),
                  QString::number(theme));
        Drop();
    }
}

// The e-mail check, at Start and at Send Now: Yes to "Would you like to
// customize the E-mail settings now?" opens the mission's e-mail settings
// dialog; a malformed recipient is selected in the box.
TEST_F(MissionFormSwitchesTest, TheEmailCheckOffersItsDialogAndSelectsTheBadAddress)
{
    CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
    ASSERT_TRUE(EmailSettings::createDefaultTemplate(0));
    struct Case {
        const char* what;
        const char* press;
        const char* recipients; // as stored
        bool server;
        const char* selected;   // "" none
    };
    const Case cases[] = {
        {"Start without a server", "StartButton", "owner@example.com", false, ""},
        {"Start with a malformed second address", "StartButton", "a@example.com\r\nnot-an-address\r\nc@example.com", true,
         "not-an-address"},
        {"Send Now with a malformed address", "cmdSendEmailNow", "a@example.com\r\nb@@example", true, "b@@example"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(WriteMission(QStringLiteral("m%1.mis").arg(++n), [&](MissionDataType& m) {
            m.chkEmail = 1;
            m.SMTPto = QString::fromUtf8(c.recipients);
            m.SMTPfrom = QStringLiteral("reports@example.com");
            m.SMTPserver = c.server ? QStringLiteral("localhost") : QString();
            m.SMTPtemplate = EmailSettings::DefaultTemplatePath(0);
            m.LastRunDate = 46000;
        }));
        if (QString::fromLatin1(c.press) == QLatin1String("StartButton"))
            Click(QStringLiteral("chkSummary"));
        Prompts().Clear();
        Prompts().QueueAnswer(PromptAnswer::Yes);
        bool dialogShown = false;
        QString selectedThen;
        auto* box = qobject_cast<QPlainTextEdit*>(Window().Control(QStringLiteral("txtRecipients")));
        ASSERT_NE(box, nullptr);
        OnDialog<EmailSettingsForm>([&](EmailSettingsForm& dialog) {
            dialogShown = true;
            selectedThen = box->textCursor().selectedText();
            QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
        });
        Click(QString::fromLatin1(c.press));
        ASSERT_EQ(Prompts().QuestionCount(), 1);
        EXPECT_TRUE(Prompts().Questions().at(0).text.endsWith(
            QStringLiteral("Would you like to customize the E-mail settings now?")));
        EXPECT_TRUE(dialogShown) << "Yes opened no dialog";
        EXPECT_EQ(selectedThen, QString::fromUtf8(c.selected));
        EXPECT_EQ(Window().CurrentTab(), 5);
        EXPECT_EQ(Window().StartButtonCaption(), QStringLiteral("&Start"));
        Drop();
    }
    CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), {});
}
