#pragma once

#include <QString>

class ReportFixtureRun;

// The link popularity history of the fixture run (tests/support/report_fixture_run.h)
// for the Back-links report: this run's "link:" and "site:" searches and the
// mission's LinkSite.dat over three months.
//
// Searches added to the run (Form.Searches): Alpha link:example.com (count
// "130"), Alpha site:example.com ("45"), Beta/Find link:example.com (count
// text "n/a": the count could not be read). Each has a saved page name.
//
// LinkSite.dat (domain example.com unless said):
//   2025-09-10  Alpha link 100, site 40; "Old Alpha" link 90 (an engine of old)
//   2025-10-10  Alpha link 120; Beta/Find link 30 (no site record of Beta)
//   2025-12-09  two runs: 08:00 Alpha link 150, then 12:00 Alpha link 130,
//               site 45, Beta/Find link 35
// and lines to pass over: comments, an empty line, a record of rival.com, a
// record with six fields, one with four, a count that is no number, a date
// without its time.
void AddLinkSiteHistory(ReportFixtureRun& run);

// The LinkSite.dat text that AddLinkSiteHistory writes.
QString LinkSiteHistoryText();
