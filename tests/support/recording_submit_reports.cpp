#include "tests/support/recording_submit_reports.h"

#include "submitter/submitter_records.h"

#include "engines/results_file_naming.h"
#include "platform/app_error.h"
#include "platform/clock.h"
#include "platform/file_saver.h"

bool RecordingSubmitReports::CreateSubmitReports(const QString& reportTitle, const QString& fileName,
                                                 const CSubmitterRecords& records, bool,
                                                 const LoginResultCollection& loginResults)
{
    ++reports;
    title = reportTitle;
    reportFile = fileName;
    rows.clear();
    logInErrors.clear();
    QByteArray text = "<html><body>\r\n<!--REPORT DATETIME(" +
                      modSerpcompass::DateToBase36Stamp(Clock::Instance().NowOleDate()).toLatin1() + ")-->\r\n";
    for (const auto& record : records) {
        rows.append({record->Index(), record->Url(), record->Engine(), record->ResultCode(), record->Special(),
                     record->ResultsFile()});
        if (!record->ResultsFile().isEmpty())
            text += "<!--REPORT LINK--><A HREF=\"" + record->ResultsFile().toUtf8() + "\">" + record->Engine().toUtf8() +
                    "</A>\r\n";
    }
    for (const auto& result : loginResults)
        if (!result->Succeeded())
            logInErrors.append(result->ErrorString());
    text += "</body></html>\r\n";
    if (failReport)
        return false;
    return FileSaver::Save(fileName, text);
}

bool RecordingSubmitReports::CreateSubmitMenu(const QString& fileName)
{
    ++menus;
    return FileSaver::Save(fileName, "<html>menu</html>");
}

void RecordingSubmitReports::SendEmail(bool)
{
    ++emails;
    if (emailError != 0)
        throw AppError(emailError, QStringLiteral("The mail client failed."), QStringLiteral("SendEmail"));
}
