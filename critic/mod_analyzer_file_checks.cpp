/*
 * Looks a file up in a folder and, when asked to, tells the user which path was missing. Leading
 * and trailing spaces of the name are dropped before folder and name are joined, and a failure
 * during the check ends in a report or in a rethrown error.
 */
#include "critic/mod_analyzer.h"

#include "core/common_module.h"
#include "core/company_info.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"

namespace ModAnalyzer {

bool CheckForExistance(const QString& pathnamein, const QString& filenamein, bool ShowErrorMsg)
{
    // The scope is opened outside the try block because both catch blocks need it to report the
    // error.
    TraceScope trace(QStringLiteral("ModAnalyzer"), QStringLiteral("Function CheckForExistance"),
                     {{QStringLiteral("pathnamein"), pathnamein},
                      {QStringLiteral("filenamein"), filenamein},
                      {QStringLiteral("ShowErrorMsg"), ShowErrorMsg ? QStringLiteral("True") : QStringLiteral("False")}});
    try {
        const QString folder = CommonProcs::StripTrailingSeparator(pathnamein);
        QString name = TrimSpaces(filenamein);
        if (filenamein.startsWith(u'\\') || filenamein.startsWith(u'/'))
            name.remove(0, 1);
        const QString path = CommonProcs::JoinPath(folder, name);
        if (CommonProcs::FileExists(CommonProcs::LookUpFile(path)))
            return true;
        if (ShowErrorMsg) {
            // The message names the joined path as it was asked for, not the result of LookUpFile.
            const QString text = CommonProcs::FillPlaceholders(
                CommonModule::GetLocalizedString(
                    12527, QStringLiteral("File %1  was not found.\\r\\nThis file should be present. Download %2 from ") +
                               CCompanyInfo::Instance().WebSite() +
                               QStringLiteral(" and reinstall to restore this file.")),
                {QStringLiteral("%1"), path, QStringLiteral("%2"), AppIdentity::Instance().DisplayName()});
            Prompt::Message(text, PromptButtons::Ok, PromptIcon::Exclamation,
                            CommonModule::GetLocalizedString(8715, QStringLiteral("File Not Found")));
        }
    } catch (const AppError& error) {
        // When ReportOrRethrow returns, control reaches the false at the end, so the caller can't
        // tell a failed check from a missing file.
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
    return false;
}

} // namespace ModAnalyzer
