#pragma once

#include "tests/support/temp_home.h"
#include "platform/scripted_file_dialogs.h"
#include "platform/scripted_prompt.h"

#include <memory>

// Installs a ScriptedPrompt and a ScriptedFileDialogs for its lifetime (and
// switches the unattended mode off); puts back the backends and the mode that
// were in force before. Usable as a member of any fixture, or on the stack.
class ScriptedDialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs();
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    ScriptedPrompt& Prompts() { return *m_prompt; }
    ScriptedFileDialogs& Files() { return *m_files; }

private:
    std::shared_ptr<ScriptedPrompt> m_prompt;
    std::shared_ptr<ScriptedFileDialogs> m_files;
    std::shared_ptr<PromptBackend> m_oldPrompt;
    std::shared_ptr<FileDialogBackend> m_oldFiles;
    bool m_oldUnattended = false;
};

// A test with a temporary home and scripted dialogs. At the end it fails the
// test when a box or dialog came that the test did not plan for, or when a
// planned answer was never asked for; a test that means either sets
// m_allowSurprises.
class ScriptedDialogsTest : public TempHomeTest {
protected:
    void SetUp() override;
    void TearDown() override;

    ScriptedPrompt& Prompts() { return m_dialogs->Prompts(); }
    ScriptedFileDialogs& Files() { return m_dialogs->Files(); }

    bool m_allowSurprises = false;

private:
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};
