#pragma once

#include <QtGlobal>
#include <functional>

// The hang-up question of the program's shutdown: hang up the dial-up
// connection now, and how to handle the question in the future (the connection
// setting "HangUpPrompt").
class DisconnectPrompt {
public:
    // The future choices, in the order of the window's options.
    enum Choice : qint16 { ContinueToPrompt = 0, StayConnected = 1, HangUp = 2 };

    // nPrompt in: the current future choice; out: the one chosen. True: hang up
    // now. Unattended, or without a window, nothing is asked: False, and
    // nPrompt stays as it was.
    static bool ConfirmDisconnect(qint16& nPrompt);
    // The window that asks; an empty function leaves no window.
    static void SetWindow(std::function<bool(qint16&)> window);

    // The option the window selects for a stored choice: the choice itself, and
    // "Continue to Prompt" (the window's design) for a value that is none.
    static qint16 OptionToSelect(qint16 nPrompt);
    // The future choice when the window closes, from which option is selected
    // (none selected counts as "Continue to Prompt").
    static qint16 ChoiceOnClose(bool continueSelected, bool staySelected, bool hangUpSelected);
};
