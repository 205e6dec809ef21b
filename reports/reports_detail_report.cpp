/*
 * Gives the Detail report of one engine its fixed name and title.
 */
#include "reports/reports_detail_report.h"

CReportsDetailReport::CReportsDetailReport()
    : SummaryDetailReport(false, QStringLiteral("CReportsDetailReport"), DetailReportName())
{
}
