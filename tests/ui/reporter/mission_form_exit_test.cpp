// The Reporter mission window as the program opens it, in the program's own
// main window, closed with the program while its Send Now e-mails the
// reports: the e-mail is never dropped, nor the exit turned down, without a word.
#include "ui/reporter/mission_form.h"

#include "app/mission_file_commands.h"
#include "app/program_services.h"
#include "app/shutdown.h"
#include "app/window_factory.h"
#include "critic/iverify_compare_pages.h"
#include "missions/report_file_names.h"
#include "platform/scripted_prompt.h"
#include "reporter/disconnect_prompt.h"
#include "reporter/mission_file.h"
#include "reporter/mission_form_model.h"
#include "reporter/retry_prompt.h"
#include "reporter/running_missions.h"
#include "services/component_registry.h"
#include "services/mission_data.h"
#include "shell/mission_file_dialogs.h"
#include "shell/mru_list.h"
#include "tests/support/mission_window_test.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/smtp_peer.h"
#include "ui/shell/app_globals.h"
#include "ui/shell/main_mdi_form.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

class MissionFormExitTest : public MissionWindowTest {
protected:
    void SetUp() override
    {
        MissionWindowTest::SetUp();
        AppGlobals::Instance().ClearForms();
        WindowFactory::Instance().Clear();
        RunningMissions::Reset();
        MruList::Instance().Clear();
        OpenMainWindow();
    }
    void TearDown() override
    {
        if (m_main) {
            for (QMdiSubWindow* sub : m_main->MdiArea()->subWindowList()) {
                if (auto* form = qobject_cast<MissionForm*>(sub->widget())) {
                    form->Model().SetDataChanged(false);
                    form->Unload();
                }
            }
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_main.reset();
        // What the program's services installed for its own windows goes, so
        // that the tests after these meet the scripted dialogs again.
        MissionFileDialogs::SetBackend(nullptr);
        VerifyComparePages::SetDialog(nullptr);
        ComponentRegistry::SetEventsHost(nullptr);
        RetryMissionPrompt::SetWindow({});
        DisconnectPrompt::SetWindow({});
        AppGlobals::Instance().ClearForms();
        WindowFactory::Instance().Clear();
        MruList::Instance().Clear();
        MissionWindowTest::TearDown();
    }
    // The program's main window with its own services, shown.
    void OpenMainWindow()
    {
        m_main = std::make_unique<MainMDIForm>();
        ProgramServices::Install(*m_main);
        MissionFileCommands::Install(*m_main);
        m_main->resize(1400, 1000);
        m_main->show();
        QCoreApplication::processEvents();
    }
    // The mission file opened as the program opens one; the window in front then.
    MissionForm* OpenInProgram(const QString& path)
    {
        m_main->OpenFile(path, false, false);
        QCoreApplication::processEvents();
        return qobject_cast<MissionForm*>(m_main->ActiveChild());
    }
    // Options > Upload/Email, with Alt+5 and a click on the sub-tab.
    static void ShowEmailPage(MissionForm& form)
    {
        QTest::keyClick(&form, Qt::Key_5, Qt::AltModifier);
        QTabBar* bar = form.OptionsSubTab();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
        QCoreApplication::processEvents();
    }

    std::unique_ptr<MainMDIForm> m_main;
};

// File > Exit of the window, or the main window's close box, while the mail
// server holds its answer to the message: the person is asked. Wait: the
// e-mail goes, then the program ends; Stop Sending: the person is told it was
// not sent, then the program ends (the window's save question first: the
// mission keeps what became of the e-mail); Cancel: nothing closes and it goes.
TEST_F(MissionFormExitTest, ExitDuringSendNowAsksWhetherToWaitForTheEmailOrStopIt)
{
    QList<int> exits;
    GlobalModule::SetExitHook([&exits](int code) { exits << code; });
    const struct {
        const char* name;
        bool closeBox; // the main window's close box, else File > Exit of the window
        int choice;
        int messages;
        const char* told;
        const char* status;
        bool ends;
    } cases[] = {
        {"Wait, File > Exit", false, 1, 1, "E-mail was sent successfully.", "Succeeded", true},
        {"Stop Sending, the close box", true, 2, 0, "E-mails have not been sent.", "Send Process Cancelled", true},
        {"Cancel, File > Exit", false, 3, 1, "E-mail was sent successfully.", "Succeeded", false},
    };
    WriteFile(QStringLiteral("Results/") + MissionModule::CreateMenuFileName(1), "<html><body>ranks</body></html>");
    const QString mailTemplate = WriteFile(QStringLiteral("mail.txt"), "See {menufilename}.");
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GlobalModule::ResetShutdownState();
        exits.clear();
        SmtpPeer::Options options;
        options.delayDataMs = 1000;
        SmtpPeer peer;
        ASSERT_TRUE(peer.Start(options)) << peer.ErrorText().toStdString();
        const QString file = WriteMission(QStringLiteral("Site%1.mis").arg(++n), [&](MissionDataType& m) {
            MailThroughLocalServer(m, peer.Port(), mailTemplate);
        });
        QPointer<MissionForm> form = OpenInProgram(file);
        ASSERT_NE(form, nullptr);
        ShowEmailPage(*form);
        auto* button = qobject_cast<QPushButton*>(form->Control(QStringLiteral("cmdSendEmailNow")));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());

        bool asked = false;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            if (asked || !peer.CommandLog().contains(QStringLiteral("DATA")))
                return;
            asked = true;
            if (c.closeBox)
                m_main->close();
            else
                form->Item(QStringLiteral("mnuFileExit"))->trigger();
        });
        driver.start(5);
        Prompts().Clear();
        Prompts().QueueCustom(c.choice);
        Prompts().QueueAnswer(PromptAnswer::Ok); // what became of the e-mail
        if (c.ends)
            Prompts().QueueCustom(1); // then the closing's save question: Yes
        QTest::mouseClick(button, Qt::LeftButton);
        driver.stop();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        ASSERT_TRUE(asked) << peer.CommandLog().join(u'/').toStdString();
        QStringList questions;
        for (const auto& question : Prompts().Questions())
            questions << question.title + QStringLiteral(": ") + question.text.section(QStringLiteral("\r\n"), 0, 0);
        ASSERT_EQ(Prompts().QuestionCount(), c.ends ? 3 : 2) << questions.join(u'|').toStdString();
        EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("E-mail Being Sent"));
        EXPECT_EQ(Prompts().Questions().at(0).buttonTexts, QStringList({"&Wait", "&Stop Sending", "Cancel"}));
        EXPECT_EQ(Prompts().Questions().at(1).text, QString::fromLatin1(c.told));
        EXPECT_EQ(Prompts().UnexpectedCount(), 0);
        EXPECT_EQ(peer.MessageCount(), c.messages);
        if (c.ends) {
            EXPECT_EQ(Prompts().Questions().at(2).title, QStringLiteral("Reporter Mission Has Changed"));
            MissionDataType saved;
            ASSERT_TRUE(MissionModule::ReadMissionFromFile(saved, file));
            EXPECT_EQ(saved.lblEmailStatus, QString::fromLatin1(c.status));
            EXPECT_EQ(exits, QList<int>{0});
            EXPECT_FALSE(m_main->isVisible());
            EXPECT_TRUE(form.isNull());
            // The next case in a program opened afresh.
            OpenMainWindow();
        } else {
            EXPECT_TRUE(exits.isEmpty());
            ASSERT_FALSE(form.isNull());
            EXPECT_TRUE(m_main->isVisible());
            EXPECT_EQ(button->text(), QStringLiteral("S&end Now"));
            EXPECT_EQ(qobject_cast<QLabel*>(form->Control(QStringLiteral("lblEmailStatus")))->text(),
                      QString::fromLatin1(c.status));
            EXPECT_TRUE(form->Control(QStringLiteral("cmdCancel"))->isEnabled());
            form->Model().SetDataChanged(false);
            form->Unload();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    GlobalModule::SetExitHook({});
    GlobalModule::ResetShutdownState();
}

} // namespace
