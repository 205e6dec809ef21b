#include "net/connection/establish_connection.h"

#include "net/connection/connection_policy.h"
#include "net/connection/remote_access.h"
#include "platform/common_procs.h"
#include "platform/trace_log.h"
#include "core/common_module.h"
#include "platform/prompt.h"

namespace modSerpcompass {

namespace {

std::function<void()>& UpdateCheck()
{
    static std::function<void()> check;
    return check;
}

} // namespace

bool EstablishConnection(const QString& sUnused, bool& bCheckForUpdate)
{
    Q_UNUSED(sUnused);
    TraceScope trace(QStringLiteral("modSerpcompass"), QStringLiteral("Function EstablishConnection"),
                     {{QStringLiteral("bCheckForUpdate"), bCheckForUpdate}});
    try {
        if (!ConnectionPolicy::InsureConnection(false)) {
            Prompt::Message(CommonModule::GetLocalizedString(
                                4837, QStringLiteral("A connection to the Internet could not be established. "
                                                     "Please try again after a TCP/IP connection has been "
                                                     "established. ")),
                            PromptButtons::Ok, PromptIcon::Exclamation,
                            CommonModule::GetLocalizedString(4836, QStringLiteral("No Connection")));
            return false;
        }
        if (bCheckForUpdate && UpdateCheck())
            UpdateCheck()();
        return true;
    } catch (const AppError& error) {
        trace.Error(error);
        return false;
    }
}

bool EstablishConnection(bool bCheckForUpdate)
{
    return EstablishConnection(QString(), bCheckForUpdate);
}

bool IsDialUpConnected()
{
    if (!RemoteAccessServiceError::IsRASInstalled())
        return true;
    if (CommonProcs::ReadConnectionSetting(QStringLiteral("ConnectionPreference"), QStringLiteral("DEDICATED")) !=
        QLatin1String("DIALUP"))
        return true;
    return false; // no dial-up connection can be active here
}

void SetPeriodicUpdateCheck(std::function<void()> check)
{
    UpdateCheck() = std::move(check);
}

} // namespace modSerpcompass
