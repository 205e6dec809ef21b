/*
 * Passes each row to the installed writer, or to the trace log while there is none.
 */
#include "app/scheduler_log.h"

#include "platform/trace_log.h"

namespace {

std::shared_ptr<GlobalModule::UpdateLogWriter>& Writer()
{
    static std::shared_ptr<GlobalModule::UpdateLogWriter> writer;
    return writer;
}

} // namespace

namespace GlobalModule {

void UpdateLog(const QString& sMission, const QString& sMessage, const QString& sStatus)
{
    if (const auto& writer = Writer()) {
        writer->UpdateLog(sMission, sMessage, sStatus);
        return;
    }
    // Cuts the folder off at the last separator of either kind: "C:\m\a.mis" has it at 4, so the
    // name starts at 5. Without a separator both searches give -1 and the whole text stays.
    const QString mission = sMission.mid(qMax(sMission.lastIndexOf(QLatin1Char('\\')),
                                              sMission.lastIndexOf(QLatin1Char('/'))) + 1);
    TraceLog::Instance().Note(QStringLiteral("Scheduler log: %1 | %2 | %3")
                                  .arg(mission, sMessage, sStatus));
}

void SetUpdateLogWriter(std::shared_ptr<UpdateLogWriter> writer)
{
    Writer() = std::move(writer);
}

} // namespace GlobalModule
