#pragma once

#include "submitter/isubmit_reports_form.h"
#include "submitter/submitter_shared.h"

#include "tests/support/fake_report_settings.h"

// The Submitter window as its reports read it: the domain, the report options,
// the report settings and the results folder of mission 77.
class SubmitReportsFormDouble : public ISubmitReportsForm {
public:
    QString domain = QStringLiteral("www.example.com");
    QString missionFile = QStringLiteral("/missions/site.smis");
    QString resultsFolder;
    qint32 missionId = 77;
    bool includeGuided = false;
    bool hide = false;
    bool archive = true;
    FakeReportSettings settings;

    QString DomainText() const override { return domain; }
    QString FileName() const override { return missionFile; }
    bool IncludeGuidedOnReport() const override { return includeGuided; }
    bool HideSerpcompass() const override { return hide; }
    bool ArchiveChecked() const override { return archive; }
    IReportSettings* ReportSettings() const override { return const_cast<FakeReportSettings*>(&settings); }
    QString GetSubmitResultFilename(qint32 nType, double dateTime, qint32 nSearchID) const override
    {
        return SubmitterShared::GetSubmitResultFilename(resultsFolder, missionId, nType, dateTime, nSearchID);
    }
};
