/*
 * Passes the hang-up question to the registered window function and maps stored choices to window
 * options and back.
 */
#include "reporter/disconnect_prompt.h"

#include "core/run_state.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"

namespace {

std::function<bool(qint16&)>& Window()
{
    // Created on first use, so registration does not depend on the initialisation order of other
    // statics.
    static std::function<bool(qint16&)> window;
    return window;
}

} // namespace

bool DisconnectPrompt::ConfirmDisconnect(qint16& nPrompt)
{
    if (GlobalModule::UnattendedRun() || Prompt::Unattended()) {
        TraceLog::Instance().Note(QStringLiteral("Unattended: the hang-up prompt answers Stay Connected"));
        return false;
    }
    if (!Window())
        return false;
    return Window()(nPrompt);
}

void DisconnectPrompt::SetWindow(std::function<bool(qint16&)> window)
{
    Window() = std::move(window);
}

qint16 DisconnectPrompt::OptionToSelect(qint16 nPrompt)
{
    // 2 stays 2, while 7 or -1 becomes 0.
    return nPrompt >= ContinueToPrompt && nPrompt <= HangUp ? nPrompt : qint16(ContinueToPrompt);
}

qint16 DisconnectPrompt::ChoiceOnClose(bool continueSelected, bool staySelected, bool hangUpSelected)
{
    // A selected "continue" option wins over the other two.
    if (!continueSelected) {
        if (staySelected)
            return StayConnected;
        if (hangUpSelected)
            return HangUp;
    }
    return ContinueToPrompt;
}
