/*
 * Connects the program's prompts, file dialogs and screen queries to their Qt versions and
 * switches on the beep and caption fitting for the whole application.
 */
#include "ui/qt_backends.h"

#include "platform/file_dialogs.h"
#include "platform/prompt.h"
#include "platform/screen_helper.h"
#include "shell/help_service.h"
#include "ui/caption_fit.h"
#include "ui/qt_file_dialog_backend.h"
#include "ui/qt_prompt_backend.h"
#include "ui/qt_screen_backend.h"
#include "ui/validate_controls.h"

#include <memory>

namespace QtBackends {

void Install()
{
    // Passes a function that makes the backend, as FileDialogs does below; the screen backend is
    // built here at once.
    Prompt::SetDefaultBackend([] { return std::make_shared<QtPromptBackend>(); });
    Prompt::SetHelpOpener([](const QString& helpFile, qint32 topic) {
        return HelpService::Instance().Show(helpFile, HelpService::ShowTopic, topic);
    });
    FileDialogs::SetDefaultBackend([] { return std::make_shared<QtFileDialogBackend>(); });
    ScreenHelper::Instance().Initialise(std::make_shared<QtScreenBackend>());
    Validate::InstallApplicationBeep();
    CaptionFit::InstallForApplication();
}

} // namespace QtBackends
