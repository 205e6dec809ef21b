#pragma once

#include <QString>

// Whether a mission row of the Mission Manager offers View Reports and its
// schedule commands. The mission file is read afresh at every look-up; a file
// that is missing, unreadable or lacks the values offers no report.
namespace MissionReportLookup {

// "Menu-" + the identifier in plain decimal + ".htm", no digits for 0. The
// identifier is 32-bit.
QString MenuFileName(qint32 missionId);
// The leading whole number of a MissionID text; 0 when there is none or it
// does not fit 32 bits.
qint32 MissionIdOf(const QString& text);

// By type code: Reporter (1) its menu page in OutputPath; Page Builder (2) the
// built page PageName in OutputDirectory; Rode Zarazi (3) the report
// ResultsPath; Submitter (5) SubmitResults.htm, else Submit Results.htm, in
// the OutputPath of its Options Tab; the link tool (9) always; the tag tool
// (8) never.
bool HasReport(const QString& missionPath, int type);
// The page a page-analysis mission (".cmis") analyses (its PageName); empty
// when the file is missing, unreadable or names none.
QString AnalysisPage(const QString& missionPath);
// Reporter, Submitter and link-tool missions take a schedule.
bool Schedulable(int type);

} // namespace MissionReportLookup
