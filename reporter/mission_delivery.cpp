/*
 * Answers the delivery calls without delivering: sending raises an AppError, the export leaves a
 * trace note, and the deep search just ends its mode.
 */
#include "reporter/mission_delivery.h"

#include "platform/app_error.h"
#include "platform/trace_log.h"
#include "services/reporter_run_state.h"

void MissionDeliveryUnavailable::SendEmail(bool abort, QString& workingFolder)
{
    (void)workingFolder;
    if (abort)
        return; // nothing is being sent
    // EmailReports recognises this number as a delivery error and passes the description on
    // unchanged, to the scheduler log or to a message box.
    throw AppError(EmailErrorFirst,
                   QStringLiteral("E-mail cannot be sent: this version of the program has no mail client."),
                   QStringLiteral("MissionForm.SendEmail"));
}

void MissionDeliveryUnavailable::cmdExportVistaledger_Click()
{
    TraceLog::Instance().Note(QStringLiteral("No export to the reporting database in this version"));
}

void MissionDeliveryUnavailable::AnalyzeTopPages(qint16 MissionIndex, const std::function<bool()>& cancelled)
{
    (void)MissionIndex;
    (void)cancelled;
    GlobalModule::SetDeepSearch(false);
}
