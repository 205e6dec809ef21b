#include "reporter/retry_prompt.h"

#include "core/common_module.h"
#include "core/run_state.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"

namespace {

std::function<bool()>& Window()
{
    static std::function<bool()> window;
    return window;
}

} // namespace

qint32 RetryCountdown::SecondsLeft(qint64 nowMs) const
{
    const qint64 elapsed = qMax<qint64>(0, nowMs - m_openedMs);
    return Seconds - static_cast<qint32>(qMin<qint64>(elapsed / 1000, Seconds));
}

QString RetryCountdown::Text(qint64 nowMs) const
{
    const qint32 left = SecondsLeft(nowMs);
    if (left <= 0)
        return {};
    if (left == 1)
        return CommonModule::GetLocalizedString(3400, QStringLiteral("This mission will automatically restart in one second."));
    return CommonModule::GetLocalizedString(3401, QStringLiteral("This mission will automatically restart in %1 seconds."))
        .replace(QStringLiteral("%1"), QString::number(left));
}

qint64 RetryCountdown::MsToNextStep(qint64 nowMs) const
{
    const qint64 elapsed = qMax<qint64>(0, nowMs - m_openedMs);
    return 1000 - elapsed % 1000;
}

bool RetryMissionPrompt::PromptRetry()
{
    if (GlobalModule::UnattendedRun() || Prompt::Unattended()) {
        TraceLog::Instance().Note(QStringLiteral("Unattended: the retry prompt answers Yes"));
        return true;
    }
    if (!Window()) {
        TraceLog::Instance().Note(QStringLiteral("No retry window: the prompt answers Yes as its countdown would"));
        return true;
    }
    return Window()();
}

void RetryMissionPrompt::SetWindow(std::function<bool()> window)
{
    Window() = std::move(window);
}
