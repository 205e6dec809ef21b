/*
 * Produces a run's report and its results menu page. Each method fills a local report object, from
 * its arguments and the Submitter window's form or with the form itself, and returns what that
 * object's Create answers. An AppError goes to the trace scope, and if that does not throw it on,
 * the method answers false.
 */
#include "submitter/submit_reports.h"

#include "submitter/isubmit_reports_form.h"
#include "submitter/reports_submitter_menu_report.h"
#include "submitter/reports_submitter_report.h"

#include "platform/trace_log.h"

namespace {

const QString Module = QStringLiteral("modSubmitter");

} // namespace

bool SubmitReports::CreateSubmitReports(const QString& reportTitle, const QString& fileName,
                                        const CSubmitterRecords& records, bool hideSerpcompass,
                                        const LoginResultCollection& loginResults)
{
    TraceScope trace(Module, QStringLiteral("Function CreateSubmitReports"),
                     {{QStringLiteral("sReportTitle"), reportTitle},
                      {QStringLiteral("sFileName"), fileName},
                      {QStringLiteral("bHideSerpcompass"), hideSerpcompass}});
    try {
        CReportsSubmitterReport report;
        report.SetFileName(fileName);
        // The report gets the addresses of the caller's records and log-in results. That holds
        // because the report is a local object and is gone before the caller's references end.
        report.SetSubmitRecords(&records);
        report.SetLogInResults(&loginResults);
        report.SetDomain(m_form.DomainText());
        report.SetIncludeGuided(m_form.IncludeGuidedOnReport());
        report.SetSuppressMentionOfSC(m_form.HideSerpcompass());
        report.SetReportSettings(m_form.ReportSettings());
        report.SetHistory(m_history);
        report.SetMissionFileName(m_form.FileName());
        // The report's answer, so a failed report skips the menu and the e-mail.
        return report.Create();
    } catch (const AppError& error) {
        // Only AppError is handled here; any other exception passes straight to the caller.
        trace.ReportOrRethrow(error);
    }
    return false;
}

bool SubmitReports::CreateSubmitMenu(const QString& fileName)
{
    TraceScope trace(Module, QStringLiteral("Function CreateSubmitMenu"));
    try {
        CReportsSubmitterMenuReport menu;
        menu.SetFileName(fileName);
        menu.SetSubmitterForm(&m_form);
        return menu.Create();
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
    return false;
}
