/*
 * Swaps scripted prompt and file dialog backends in for the real ones and puts the former ones
 * back on destruction. The fixture creates the swap after its temporary home and, in TearDown,
 * compares what was asked with what was planned before undoing both in reverse order.
 */
#include "tests/support/scripted_dialogs.h"

#include "platform/file_dialogs.h"
#include "platform/prompt.h"

// The initializers read the current backends and mode before the body replaces them; read later,
// they would save the scripted ones.
ScriptedDialogs::ScriptedDialogs()
    : m_prompt(std::make_shared<ScriptedPrompt>())
    , m_files(std::make_shared<ScriptedFileDialogs>())
    , m_oldPrompt(Prompt::Backend())
    , m_oldFiles(FileDialogs::Backend())
    , m_oldUnattended(Prompt::Unattended())
{
    Prompt::SetBackend(m_prompt);
    FileDialogs::SetBackend(m_files);
    Prompt::SetUnattended(false);
}

ScriptedDialogs::~ScriptedDialogs()
{
    Prompt::SetBackend(m_oldPrompt);
    FileDialogs::SetBackend(m_oldFiles);
    Prompt::SetUnattended(m_oldUnattended);
}

void ScriptedDialogsTest::SetUp()
{
    TempHomeTest::SetUp();
    m_dialogs = std::make_unique<ScriptedDialogs>();
}

void ScriptedDialogsTest::TearDown()
{
    // These checks must precede the reset below, because Prompts() and Files() go through
    // m_dialogs.
    if (!m_allowSurprises) {
        QString surprises;
        for (const ScriptedPrompt::Question& q : Prompts().Questions())
            if (q.unexpected)
                surprises += QStringLiteral("\n  \"") + q.title + QStringLiteral("\": ") + q.text.left(120);
        EXPECT_EQ(Prompts().UnexpectedCount(), 0)
            << "a message box came that the test did not plan for:" << surprises.toStdString();
        EXPECT_EQ(Prompts().PendingCount(), 0) << "a planned answer was never asked for";
        EXPECT_EQ(Files().UnexpectedCount(), 0) << "a file dialog came that the test did not plan for";
        EXPECT_EQ(Files().PendingCount(), 0) << "a planned file dialog answer was never asked for";
    }
    m_dialogs.reset();
    TempHomeTest::TearDown();
}
