#include "keywords/word_tracker_commands.h"

#include "keywords/iword_tracker_windows.h"
#include "keywords/word_tracker_mgr.h"
#include "platform/app_identity.h"
#include "platform/prompt.h"
#include "platform/screen_helper.h"
#include "platform/trace_log.h"

namespace WordTrackerCommands {

void EditWordTracker(CWordTrackerMgr& manager)
{
    TraceScope trace(QStringLiteral("MainMDIForm"), QStringLiteral("Sub mnuEditWordTracker_Click"));
    ScreenHelper& screen = ScreenHelper::Instance();
    try {
        for (;;) {
            bool cancelled = false;
            manager.Windows().ShowCredentialSettings(manager, cancelled);
            if (cancelled) {
                screen.SetMousePointer(ScreenHelper::DefaultPointer);
                return;
            }
            screen.SetMousePointer(ScreenHelper::Hourglass);
            // Without a service there is nothing to check the values against: they stay as entered.
            if (!manager.UseFullVersion() || CWordTrackerMgr::ServiceAddress().isEmpty() ||
                manager.ValidateCredentials(manager.UserName(), manager.Password())) {
                screen.SetMousePointer(ScreenHelper::DefaultPointer);
                return;
            }
            screen.SetMousePointer(ScreenHelper::DefaultPointer);
            const QString message = manager.LastReach() == CWordTrackerMgr::Reach::NoAnswer
                                        ? CWordTrackerMgr::UnreachableMessage()
                                        : CWordTrackerMgr::LogInFailedMessage();
            Prompt::Message(message, PromptButtons::Ok, PromptIcon::None, AppIdentity::Instance().DisplayName());
            if (Prompt::Unattended())
                return;
        }
    } catch (const AppError& error) {
        screen.SetMousePointer(ScreenHelper::DefaultPointer);
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        screen.SetMousePointer(ScreenHelper::DefaultPointer);
        trace.ReportOrRethrow(error);
    }
}

void EditWordTracker()
{
    CWordTrackerMgr manager;
    EditWordTracker(manager);
}

} // namespace WordTrackerCommands
