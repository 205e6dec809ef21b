#pragma once

#include "reports/summary_detail_report.h"

// The Summary report: the keyword and URL searches of every engine of the run
// on one page, with the user's own listings (SummaryDetailReport).
class CReportsSummaryReport : public SummaryDetailReport {
public:
    CReportsSummaryReport();

    // The link to the Detail report (a single backslash until set).
    void SetDetailReport(const QString& value) override { m_DetailReport = value; }
    const QString& DetailReport() const { return m_DetailReport; }
};
