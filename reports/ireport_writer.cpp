/*
 * Maps a report writer kind to the class name of its writer through one plain switch, with no
 * state.
 */
#include "reports/ireport_writer.h"

QString ReportWriterClassName(ReportWriterKind kind)
{
    // There is no default label, so a compiler that checks switches over enums can point out a
    // kind added without its name here.
    switch (kind) {
    case ReportWriterKind::Menu: return QStringLiteral("CReportsMenuReport");
    case ReportWriterKind::BackLinks: return QStringLiteral("CReportsBackLinksReport");
    case ReportWriterKind::Summary: return QStringLiteral("CReportsSummaryReport");
    case ReportWriterKind::Detail: return QStringLiteral("CReportsDetailReport");
    case ReportWriterKind::EngineSummary: return QStringLiteral("CReportsEngineSummaryReport");
    case ReportWriterKind::KeywordSummary: return QStringLiteral("CReportsKeywordSummaryReport");
    case ReportWriterKind::PageAndKeyword: return QStringLiteral("CReportsPageAndKeywordReport");
    case ReportWriterKind::Alert: return QStringLiteral("CReportsAlertReport");
    case ReportWriterKind::Competitive: return QStringLiteral("CReportsCompetitiveReport");
    case ReportWriterKind::Trend: return QStringLiteral("CReportsTrendReport");
    case ReportWriterKind::UrlVerification: return QStringLiteral("CReportsUrlVerificationReport");
    case ReportWriterKind::Log: return QStringLiteral("CReportsLogReport");
    }
    // Reached only by a value outside the enumerators, such as a cast integer; the caller gets an
    // empty string.
    return {};
}
