#pragma once

#include <QString>

namespace GlobalModule {

// The versions the update run leaves behind for the error reports: the newest
// product and submitter configurations the version file lists, the running
// program's version and the newest program listed (fixed-point numbers in
// ten-thousandths). All 0 until an update run has read the version file.
struct UpdateRunVersions {
    qint16 latestReporterConfig = 0;
    qint16 latestSubmitterConfig = 0;
    qint64 runningProgram = 0;
    qint64 latestProgram = 0;
};
UpdateRunVersions& LatestUpdateVersions();

// Reports to the maker that an engine's page no longer parses (area 0: the
// search-engine definitions, 1: the submitter configuration): at most once a
// day per report id, only for the newest program and configuration, only
// when reports are not switched off and only once the user allowed them
// ("Application"/"ErrorReportingAllowed" is -1). The user is asked in an
// interactive run; unattended, or while another custom dialog is on screen,
// nothing is sent or logged and the question waits. The address is the
// product configuration's "AEREntryURL"; empty sends nothing. Its own failures
// stay inside it.
void SendConfigError(const QString& enginePackName, const QString& errorCode, const QString& context,
                     qint32 kind);

// The permission question; records the answer in the settings file.
void AskErrorReportPermission(const QString& engine, qint32 area);

// The report id as it is sent and logged (at most 56 characters).
QString ConfigErrorReportId(const QString& engine, const QString& errorCode, qint32 area);

// The report log ("AERLog.dat" in the user data folder).
QString ConfigErrorLogFile();

} // namespace GlobalModule
