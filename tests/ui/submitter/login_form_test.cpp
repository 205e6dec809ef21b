#include "submitter/submitter_run.h"
#include "ui/shell/browser_launcher.h"
#include "ui/submitter/login_dialog.h"
#include "ui/submitter/login_form.h"

#include "core/run_state.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "platform/string_cipher.h"
#include "services/global_stores.h"
#include "tests/support/recording_submit_reports.h"
#include "tests/support/temp_home.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QTest>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace {

class RecordingLoginLauncher : public BrowserLauncher {
public:
    QStringList opened;
    qint32 ShellOpen(QWidget*, const QString& fileName) override
    {
        opened.append(fileName);
        return 33;
    }
};

class LoginFormTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        GlobalModule::ResetConfigStores();
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
        m_launcher = std::make_shared<RecordingLoginLauncher>();
        BrowserLauncher::SetInstance(m_launcher);
        GlobalModule::SubmitterConfig().Set(CommonProcs::EngineKey("Zeta") + "RequiresLogIn", "1");
        m_run = std::make_unique<SubmitterRun>(m_form, m_reports);
        m_run->SetLoginDialog(&m_dialog);
    }
    void TearDown() override
    {
        m_run.reset();
        BrowserLauncher::SetInstance(nullptr);
        Prompt::SetBackend(nullptr);
        GlobalModule::ResetConfigStores();
        TempHomeTest::TearDown();
    }

    // Each time the dialog opens, the next script drives it.
    void Script(std::function<void(frmLogin&)> script) { m_scripts.push_back(std::move(script)); }
    void RunScripts()
    {
        auto* timer = new QTimer;
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [this, timer] {
            auto* form = qobject_cast<frmLogin*>(QApplication::activeModalWidget());
            // A dialog is driven once (a new one may take the old one's address).
            if (form == nullptr || !form->isVisible() || form->property("scripted").toBool())
                return;
            // A person types once the dialog has the focus; on a busy machine
            // it can be shown a moment before it is activated.
            if (QApplication::focusWidget() == nullptr || QApplication::focusWidget()->window() != form)
                return;
            form->setProperty("scripted", true);
            ++m_shown;
            if (m_scripts.empty()) {
                ADD_FAILURE() << "the dialog opened once more than planned";
                form->reject();
                return;
            }
            auto script = std::move(m_scripts.front());
            m_scripts.pop_front();
            script(*form);
            if (form->isVisible()) {
                ADD_FAILURE() << "the dialog is still open";
                form->reject();
            }
        });
        timer->start();
        m_timer.reset(timer);
    }
    static void TypeAndEnter(const QString& user, const QString& password)
    {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->objectName(), "txtUserName");
        QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focused, user);
        QTest::keyClick(focused, Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        EXPECT_EQ(next->objectName(), "txtPassword");
        QTest::keyClick(next, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(next, password);
        QTest::keyClick(next, Qt::Key_Return);
    }

    std::shared_ptr<ScriptedPrompt> m_prompt;
    std::shared_ptr<RecordingLoginLauncher> m_launcher;
    SubmitterFormDouble m_form;
    RecordingSubmitReports m_reports;
    LoginDialog m_dialog;
    std::unique_ptr<SubmitterRun> m_run;
    std::deque<std::function<void(frmLogin&)>> m_scripts;
    std::unique_ptr<QTimer> m_timer;
    int m_shown = 0;
};

} // namespace

TEST_F(LoginFormTest, ABlankUserNameIsRefusedAndTheAccountIsKeptWithThePasswordEnciphered)
{
    GlobalModule::SubmitterConfig().Set(CommonProcs::EngineKey("Zeta") + "LogInAccountSignUpURL",
                                        "https://zeta.test/join");
    Script([](frmLogin& form) {
        EXPECT_EQ(form.windowTitle(), "Log-In User Name/Password");
        EXPECT_TRUE(form.lblDescription->text().startsWith("Zeta requires that you have an account"));
        EXPECT_EQ(form.txtPassword->echoMode(), QLineEdit::Password);
        TypeAndEnter("   ", "secret");
    });
    Script([this](frmLogin& form) {
        // The dialog comes back with what was typed, after the warning.
        EXPECT_EQ(m_prompt->QuestionCount(), 1);
        EXPECT_EQ(form.txtPassword->text(), "secret");
        QTest::mouseClick(form.lblSignup, Qt::LeftButton, {}, QPoint(4, form.lblSignup->height() / 2));
        // Back into the user-name box, as a person clicks it.
        QTest::mouseClick(form.txtUserName, Qt::LeftButton);
        TypeAndEnter("alice", "p&ss= %x");
    });
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    RunScripts();
    EXPECT_TRUE(m_run->EnsureEngineLogIn("Zeta"));
    EXPECT_EQ(m_shown, 2);
    ASSERT_EQ(m_prompt->Questions().size(), 1);
    EXPECT_EQ(m_prompt->Questions()[0].text, "You must enter a user name.");
    EXPECT_EQ(m_prompt->Questions()[0].title, "Missing User Name");
    EXPECT_EQ(m_launcher->opened, QStringList{"https://zeta.test/join"});

    const QString key = CommonProcs::EngineKey("Zeta");
    ASSERT_TRUE(m_run->LogInInfo().Exists(key));
    EXPECT_EQ(m_run->LogInInfo().Item(key)->UserName(), "alice");
    EXPECT_EQ(m_run->LogInInfo().Item(key)->Password(), "p&ss= %x");
    // Remembered in the per-user store, the password enciphered only.
    const QString stored = GlobalModule::UserConfig().Get(key + "LogInPassword").toString();
    EXPECT_TRUE(StringCipher::IsEnciphered(stored));
    EXPECT_FALSE(stored.contains("p&ss"));
    const QString file = PathIn("scuser40.cfg");
    ASSERT_TRUE(GlobalModule::UserConfig().Save(file));
    EXPECT_FALSE(ReadFile(file).contains("p&ss"));
    EXPECT_TRUE(m_run->EnsureEngineLogIn("Zeta")) << "an engine with an account asks nothing";
}

TEST_F(LoginFormTest, CancelAndTheCloseBoxKeepNothingAndAnUnsafeSignUpAddressOpensNothing)
{
    GlobalModule::SubmitterConfig().Set(CommonProcs::EngineKey("Zeta") + "LogInAccountSignUpURL",
                                        "javascript:alert(1)");
    // A remembered account fills the dialog unless the caller asks for no defaults.
    GlobalModule::UserConfig().Set(CommonProcs::EngineKey("Zeta") + "LogInUserName", "remembered");
    GlobalModule::UserConfig().Set(CommonProcs::EngineKey("Zeta") + "LogInPassword",
                                   StringCipher::Encipher("pw", StringCipher::ConfigPassPhrase()));
    Script([](frmLogin& form) {
        EXPECT_EQ(form.txtUserName->text(), "remembered");
        EXPECT_EQ(form.txtPassword->text(), "pw");
        QTest::mouseClick(form.lblSignup, Qt::LeftButton, {}, QPoint(4, form.lblSignup->height() / 2));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    Script([](frmLogin& form) {
        EXPECT_EQ(form.txtUserName->text(), QString()) << "no defaults asked for";
        form.close();
    });
    RunScripts();
    EXPECT_FALSE(m_run->AskEngineLogIn("Zeta", false));
    EXPECT_FALSE(m_run->AskEngineLogIn("Zeta", true));
    EXPECT_EQ(m_shown, 2);
    EXPECT_TRUE(m_launcher->opened.isEmpty());
    EXPECT_FALSE(m_run->LogInInfo().Exists(CommonProcs::EngineKey("Zeta")));
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
}
