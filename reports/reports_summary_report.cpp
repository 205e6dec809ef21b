/*
 * Sets up the base report with true and the Summary's names.
 */
#include "reports/reports_summary_report.h"

CReportsSummaryReport::CReportsSummaryReport()
    : SummaryDetailReport(true, QStringLiteral("CReportsSummaryReport"), SummaryReportName())
{
}
