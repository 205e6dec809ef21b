// The Submission Assistant as a person fills it in: the user's own guided
// engine saved in CustomEngine.cfg.

#include "ui/submitter/submission_assistant_form.h"

#include "platform/config_store.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "services/global_stores.h"
#include "submitter/custom_engine_config.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_home.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

class SubmissionAssistantFormTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        GlobalModule::ResetGlobalState();
        CustomEngineConfig::Reset();
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
    }
    void TearDown() override
    {
        EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
        Prompt::SetBackend(nullptr);
        CustomEngineConfig::Reset();
        TempHomeTest::TearDown();
    }

    struct Outcome {
        QString engineName;
        QString submissionURL;
        bool closed = false;
    };

    // Opens the dialog as Add Engine (fill empty) or Edit Engine does, lets the person act.
    Outcome Run(const std::function<void(frmSubmissionAssistant&)>& person, const QString& name = {},
                const CustomEngineConfig::Values* fill = nullptr)
    {
        Outcome outcome;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<frmSubmissionAssistant*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            person(*dialog);
            // A dialog the person left open is closed here, so the test goes on.
            if (dialog->isVisible())
                dialog->reject();
            else
                outcome.closed = true;
        });
        frmSubmissionAssistant::ShowModal(nullptr, name, fill, outcome.engineName, outcome.submissionURL);
        return outcome;
    }
    // Types into a box as a person does: click into it, then keys to the focused widget.
    static void Type(QLineEdit* box, const QString& text)
    {
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), box);
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
    static QString Stored(const char* key)
    {
        ConfigStore store;
        store.Load(CustomEngineConfig::FilePath());
        return store.Get(QString::fromLatin1(key), QStringLiteral("<none>")).toString();
    }

    std::shared_ptr<ScriptedPrompt> m_prompt;
};

} // namespace

TEST_F(SubmissionAssistantFormTest, OkOnUntouchedBoxesClosesAndSavesNothing)
{
    const Outcome outcome = Run([](frmSubmissionAssistant& d) { QTest::mouseClick(d.cmdOK, Qt::LeftButton); });
    EXPECT_TRUE(outcome.closed);
    EXPECT_TRUE(outcome.engineName.isEmpty());
    EXPECT_FALSE(CustomEngineConfig::FileExists());
}

TEST_F(SubmissionAssistantFormTest, TypedEngineIsSavedWithASchemeAndHandedBack)
{
    const Outcome outcome = Run([](frmSubmissionAssistant& d) {
        Type(d.txtEngineName, QStringLiteral("  My Directory "));
        Type(d.txtSubmissionURL, QStringLiteral("dir.test/add"));
        Type(d.txtHelpURL, QStringLiteral("https://dir.test/help"));
        Type(d.txtTitleLimit, QStringLiteral("60"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // Enter is OK
    });
    EXPECT_TRUE(outcome.closed);
    EXPECT_EQ(outcome.engineName, QStringLiteral("My Directory"));
    EXPECT_EQ(outcome.submissionURL, QStringLiteral("http://dir.test/add"));
    EXPECT_EQ(Stored("CustomEngineList"), QStringLiteral("My Directory=https://dir.test/help"));
    CustomEngineConfig::LoadFresh();
    const auto values = CustomEngineConfig::ValuesOf(QStringLiteral("My Directory"));
    EXPECT_EQ(values.SubmissionURL, QStringLiteral("http://dir.test/add"));
    EXPECT_EQ(values.HelpURL, QStringLiteral("https://dir.test/help")); // its own scheme kept
    EXPECT_EQ(values.TitleLimit, QStringLiteral("60"));
    EXPECT_EQ(values.DescriptionLimit, QString());
}

TEST_F(SubmissionAssistantFormTest, IncompleteOrUnlistableInputKeepsTheDialogOpen)
{
    const struct {
        const char* name;
        const char* url;
        const char* message;
    } cases[] = {
        {"Engine", "   ", "You must enter an Engine Name and Submission URL."},
        {"   ", "http://x.test/", "You must enter an Engine Name and Submission URL."},
        {"One, Two", "http://x.test/", "An engine name cannot hold \",\" or \"=\"."},
        {"A=B", "http://x.test/", "An engine name cannot hold \",\" or \"=\"."},
    };
    for (const auto& c : cases) {
        m_prompt->Clear();
        m_prompt->QueueAnswer(PromptAnswer::Ok);
        QString left;
        const Outcome outcome = Run([&](frmSubmissionAssistant& d) {
            Type(d.txtEngineName, QString::fromUtf8(c.name));
            Type(d.txtSubmissionURL, QString::fromUtf8(c.url));
            QTest::mouseClick(d.cmdOK, Qt::LeftButton);
            left = d.txtSubmissionURL->text();
        });
        EXPECT_FALSE(outcome.closed) << c.name;
        ASSERT_EQ(m_prompt->QuestionCount(), 1) << c.name;
        EXPECT_EQ(m_prompt->Questions()[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(m_prompt->Questions()[0].title, QStringLiteral("Incomplete"));
        EXPECT_EQ(left, QString::fromUtf8(c.url).trimmed()) << c.name; // trimmed in its box
        EXPECT_FALSE(CustomEngineConfig::FileExists()) << c.name;
    }
}

TEST_F(SubmissionAssistantFormTest, EditSavesTheShownValuesAndARenameAddsAnEngine)
{
    CustomEngineConfig::Update(QStringLiteral("Old"), {QStringLiteral("http://old.test/add"), {}, {}, {}});
    CustomEngineConfig::Values fill{QStringLiteral("http://old.test/add"), {}, QStringLiteral("40"), {}};

    // OK at once still saves what Edit put in; a listed name hands nothing back.
    Outcome outcome = Run([](frmSubmissionAssistant& d) { QTest::mouseClick(d.cmdOK, Qt::LeftButton); },
                          QStringLiteral("Old"), &fill);
    EXPECT_TRUE(outcome.closed);
    EXPECT_TRUE(outcome.engineName.isEmpty());
    CustomEngineConfig::LoadFresh();
    EXPECT_EQ(CustomEngineConfig::ValuesOf(QStringLiteral("Old")).TitleLimit, QStringLiteral("40"));

    outcome = Run(
        [](frmSubmissionAssistant& d) {
            EXPECT_EQ(d.txtEngineName->text(), QStringLiteral("Old"));
            Type(d.txtEngineName, QString());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Renamed"));
            QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        },
        QStringLiteral("Old"), &fill);
    EXPECT_EQ(outcome.engineName, QStringLiteral("Renamed"));
    EXPECT_EQ(Stored("CustomEngineList"), QStringLiteral("Old=, Renamed="));

    // Esc closes without saving.
    outcome = Run([](frmSubmissionAssistant& d) {
        Type(d.txtEngineName, QStringLiteral("Never"));
        Type(d.txtSubmissionURL, QStringLiteral("http://never.test/"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    EXPECT_TRUE(outcome.closed);
    EXPECT_EQ(Stored("CustomEngineList"), QStringLiteral("Old=, Renamed="));
}
