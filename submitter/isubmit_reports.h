#pragma once

#include "submitter/submitter_login_result.h"

#include "core/collection_ex.h"

#include <QString>
#include <memory>

class CSubmitterRecords;

using LoginResultCollection = CCollectionExOf<std::shared_ptr<CSubmitterLoginResult>>;

// What the end of a Submitter run asks of the Submitter reports: the report
// of the run's records, the results menu page and the e-mailing of the reports.
class ISubmitReports {
public:
    virtual ~ISubmitReports() = default;
    // Writes the report to fileName; False after an error. The report carries a
    // "<!--REPORT DATETIME(stamp)-->" line and marks each link to a saved answer
    // page with "<!--REPORT LINK-->".
    virtual bool CreateSubmitReports(const QString& reportTitle, const QString& fileName,
                                     const CSubmitterRecords& records, bool hideSerpcompass,
                                     const LoginResultCollection& loginResults) = 0;
    // Writes the results menu page; False after an error.
    virtual bool CreateSubmitMenu(const QString& fileName) = 0;
    // E-mails the reports; raises AppError 53 when report files are missing,
    // 0x800407D9 when sending was cancelled, another number when it failed.
    virtual void SendEmail(bool bAbort) = 0;
};
