/*
 * Builds the run's report as one HTML string, with a table row per record and then the failed
 * log-ins, and saves it in a single call. The menu page is a fixed document with an empty body,
 * and the e-mail call does nothing. No state is kept between the calls.
 */
#include "submitter/plain_submit_reports.h"

#include "submitter/submitter_records.h"

#include "engines/results_file_naming.h"
#include "platform/clock.h"
#include "platform/file_saver.h"

#include <QFileInfo>

bool PlainSubmitReports::CreateSubmitReports(const QString& reportTitle, const QString& fileName,
                                             const CSubmitterRecords& records, bool,
                                             const LoginResultCollection& loginResults)
{
    QString text = QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title></head><body>\r\n")
                       .arg(reportTitle.toHtmlEscaped());
    text += QStringLiteral("<!--REPORT DATETIME(%1)-->\r\n")
                .arg(modSerpcompass::DateToBase36Stamp(Clock::Instance().NowOleDate()));
    text += QStringLiteral("<h1>%1</h1>\r\n<table>\r\n").arg(reportTitle.toHtmlEscaped());
    for (const auto& record : records) {
        text += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td>")
                    .arg(record->Url().toHtmlEscaped(), record->Engine().toHtmlEscaped())
                    .arg(record->ResultCode());
        // The link holds the bare file name, so it works only while the report lies in the same
        // folder as the results page. Records without a results file get no fourth cell.
        if (!record->ResultsFile().isEmpty())
            text += QStringLiteral("<td><!--REPORT LINK--><a href=\"%1\">%2</a></td>")
                        .arg(QFileInfo(record->ResultsFile()).fileName().toHtmlEscaped(),
                             record->Engine().toHtmlEscaped());
        text += QStringLiteral("</tr>\r\n");
    }
    text += QStringLiteral("</table>\r\n");
    // Log-ins that succeeded leave no trace in the report.
    for (const auto& result : loginResults)
        if (!result->Succeeded())
            text += QStringLiteral("<p>%1</p>\r\n").arg(result->ErrorString().toHtmlEscaped());
    text += QStringLiteral("</body></html>\r\n");
    // The bytes must be UTF-8 to match the charset declared in the head; the result of the save is
    // the caller's only sign of failure.
    return FileSaver::Save(fileName, text.toUtf8());
}

bool PlainSubmitReports::CreateSubmitMenu(const QString& fileName)
{
    return FileSaver::Save(fileName, "<html><head><meta charset=\"utf-8\"></head><body></body></html>\r\n");
}

void PlainSubmitReports::SendEmail(bool) {}
