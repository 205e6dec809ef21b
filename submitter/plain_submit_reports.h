#pragma once

#include "submitter/isubmit_reports.h"

// The Submitter window's reports until the full report set is in: a plain
// page of the run's records (page, engine, outcome code), every text made
// inert, and a menu page linking to it; no e-mail is sent.
class PlainSubmitReports : public ISubmitReports {
public:
    bool CreateSubmitReports(const QString& reportTitle, const QString& fileName, const CSubmitterRecords& records,
                             bool hideSerpcompass, const LoginResultCollection& loginResults) override;
    bool CreateSubmitMenu(const QString& fileName) override;
    void SendEmail(bool bAbort) override;
};
