/*
 * Turns a report kind into a writer through a single switch: the ranking kinds are constructed
 * here from their own classes, while the others go to free creation functions, so their classes
 * need not be known here.
 */
#include "reports/ranking_report_factory.h"

#include "reports/more_report_writers.h"
#include "reports/reports_alert_report.h"
#include "reports/reports_detail_report.h"
#include "reports/reports_engine_summary_report.h"
#include "reports/reports_keyword_summary_report.h"
#include "reports/reports_page_and_keyword_report.h"
#include "reports/reports_summary_report.h"

// Keeps no record of what it made: the caller owns the result, and asking twice for a ranking kind
// gives two separate writers.
std::unique_ptr<IReportWriter> RankingReportFactory::CreateWriter(ReportWriterKind kind)
{
    switch (kind) {
    case ReportWriterKind::Summary:
        return std::make_unique<CReportsSummaryReport>();
    case ReportWriterKind::Detail:
        return std::make_unique<CReportsDetailReport>();
    case ReportWriterKind::EngineSummary:
        return std::make_unique<CReportsEngineSummaryReport>();
    case ReportWriterKind::KeywordSummary:
        return std::make_unique<CReportsKeywordSummaryReport>();
    case ReportWriterKind::PageAndKeyword:
        return std::make_unique<CReportsPageAndKeywordReport>();
    case ReportWriterKind::Alert:
        return std::make_unique<CReportsAlertReport>();
    // From here on the result is handed back unchecked, so nullptr can come from these cases too.
    case ReportWriterKind::Menu:
        return CreateMenuReportWriter();
    case ReportWriterKind::BackLinks:
        return CreateBackLinksReportWriter();
    case ReportWriterKind::Competitive:
        return CreateCompetitiveReportWriter();
    case ReportWriterKind::Trend:
        return CreateTrendReportWriter();
    case ReportWriterKind::UrlVerification:
        return CreateUrlVerificationReportWriter();
    case ReportWriterKind::Log:
        return CreateLogReportWriter();
    }
    // Reached only by a value that matches no case; with no default label, compilers that check
    // enum switches can report a kind added without one.
    return nullptr;
}
