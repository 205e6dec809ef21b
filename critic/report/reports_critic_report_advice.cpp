// The advice sections of the page-analysis report.

#include "critic/report/reports_critic_report.h"

void CReportsCriticReport::PrintSuggestions(qint32 section, const Node& node, ReportOutput& out)
{
    (void)section, (void)node, (void)out;
}
