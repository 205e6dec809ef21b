#pragma once

#include <QString>
#include <memory>

// The scheduler's HTML log "Scheduler.htm": one row per event of an unattended
// run (date and time, mission, message, status). The scheduler services own the
// file and install the writer at start-up; until one is installed, rows go to
// the trace log so nothing reported during an unattended run is lost.
namespace GlobalModule {

class UpdateLogWriter {
public:
    virtual ~UpdateLogWriter() = default;
    virtual void UpdateLog(const QString& sMission, const QString& sMessage,
                           const QString& sStatus) = 0;
};

// Appends one row to the scheduler's log.
void UpdateLog(const QString& sMission, const QString& sMessage, const QString& sStatus);

// Installs the writer of the log; nullptr restores the trace-log fallback.
void SetUpdateLogWriter(std::shared_ptr<UpdateLogWriter> writer);

} // namespace GlobalModule
