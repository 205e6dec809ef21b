#pragma once

#include <QString>

// The report file of the latest run, which the scheduler's log row links to.
namespace GlobalModule {

// The report file of the latest run (the Reporter's report menu, the
// Submitter's results file), which the scheduler's log row links to.
void SetLastReportFile(const QString& sReportFile);
// The remembered path trimmed of surrounding spaces; "" before any is set.
QString GetLastReportFile();
// Forgets it (tests).
void ResetLastReportFile();

} // namespace GlobalModule
