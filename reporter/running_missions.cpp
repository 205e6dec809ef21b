#include "reporter/running_missions.h"

#include "core/common_module.h"
#include "platform/prompt.h"

#include <QList>

namespace RunningMissions {
namespace {

QList<const void*>& Runs()
{
    static QList<const void*> runs;
    return runs;
}

std::function<bool(bool)>& Check()
{
    static std::function<bool(bool)> check;
    return check;
}

} // namespace

void Join(const void* run)
{
    if (run != nullptr && !Runs().contains(run))
        Runs().append(run);
}

void Leave(const void* run)
{
    Runs().removeAll(run);
}

int Count()
{
    return static_cast<int>(Runs().size());
}

bool Contains(const void* run)
{
    return Runs().contains(run);
}

bool IsMissionRunning(bool bShowMessage)
{
    if (Check())
        return Check()(bShowMessage);
    return AnyRunning(bShowMessage);
}

bool AnyRunning(bool bShowMessage)
{
    if (Runs().isEmpty())
        return false;
    if (bShowMessage) {
        Prompt::Message(
            CommonModule::GetLocalizedString(
                2516, QStringLiteral("Another mission is currently running. Please wait for it to complete "
                                     "before starting another, or schedule your missions to run in the "
                                     "Scheduler.\\r\\nPress 'Ok' to allow the current mission to continue "
                                     "running.")),
            PromptButtons::Ok, PromptIcon::Exclamation,
            CommonModule::GetLocalizedString(2517, QStringLiteral("Mission Already Running")));
    }
    return true;
}

void SetIsMissionRunningCheck(std::function<bool(bool bShowMessage)> check)
{
    Check() = std::move(check);
}

void Reset()
{
    Runs().clear();
    Check() = nullptr;
}

} // namespace RunningMissions
