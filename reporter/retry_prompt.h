#pragma once

#include <QString>
#include <functional>

// The countdown of the retry prompt that follows a run ended by a lost
// connection: the prompt opens showing 20 seconds, counts down once a second
// and answers Yes by itself 20 seconds after it opened, so that a run nobody
// watches recovers. It reads times on the program's clock (Clock::MonotonicMs),
// so what it shows depends only on how long the prompt has been open.
class RetryCountdown {
public:
    static constexpr qint32 Seconds = 20;

    // A countdown that began at openedMs.
    explicit RetryCountdown(qint64 openedMs) : m_openedMs(openedMs) {}

    // The seconds left at nowMs: 20 at once, 19 after one whole second, and so
    // on; 0 or less once the time is up.
    qint32 SecondsLeft(qint64 nowMs) const;
    // The time is up: the prompt answers Yes.
    bool AnswersYes(qint64 nowMs) const { return SecondsLeft(nowMs) <= 0; }
    // The countdown text: text 3401 with the seconds left for 2 and more,
    // text 3400 for the last second (empty once the time is up).
    QString Text(qint64 nowMs) const;
    // Milliseconds until the text next changes (at least 1).
    qint64 MsToNextStep(qint64 nowMs) const;

private:
    qint64 m_openedMs;
};

// Asks whether to run the mission again after the connection was lost. An
// unattended run answers Yes without showing anything (it is logged); so does a
// program without windows, as the countdown would. Otherwise the installed
// window asks (ui/reporter installs it).
class RetryMissionPrompt {
public:
    // True: run the mission again.
    static bool PromptRetry();
    // The window that asks; an empty function leaves no window.
    static void SetWindow(std::function<bool()> window);
};
