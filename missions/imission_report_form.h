#pragma once

#include "missions/imission_form.h"

#include <QString>

class IKeywordBasket;
class IReportSettings;

// The check boxes of the Reporter mission window that the report pipeline reads
// (the export choices are IMissionExportForm's).
enum class MissionCheckBox {
    chkCleanUp,             // delete the saved result pages after the reports
    ArchiveCheck,           // archive the reports into a dated folder
    chkExportToVistaledger, // export to the reporting database
    chkVisStats,            // visibility statistics on the Summary report
    chkRunLinkSiteStats,    // report choices ...
    chkConcise,
    chkKeywordSummary,
    chkSummary,
    chkDetail,
    chkAlert,
    chkTrend,
    chkCompetitive,
    chkPageKeyword,
    chkLog,
    chkURLVer,
};

// What the report pipeline (the report run, the common report information,
// the report writers) reads of the Reporter mission window, beyond what the
// building of the run's jobs reads (IMissionForm: the option texts TimeoutText,
// SimultaneousText, RetriesText and RetryWaitText among them). The window
// implements it; the defaults are those of a window with nothing entered.
class IMissionReportForm : public IMissionForm {
public:
    // The text of cmbDomainName: the user's domain or domains, comma-separated.
    virtual QString DomainNameText() const { return {}; }
    // The text of txtCompetitorDomains: the competitor domains, comma-separated.
    virtual QString CompetitorDomainsText() const { return {}; }
    // The value of a check box: 0 unchecked, 1 checked, 2 greyed.
    virtual qint32 CheckBoxValue(MissionCheckBox box) const
    {
        (void)box;
        return 0;
    }
    // The proxy server of the connection settings, set at the start of a run.
    virtual QString ProxyServerText() const { return {}; }

    // Timing texts of the run: the caption of the last-run label, the durations
    // of the preparation, search and report phases and of the three together,
    // and the present date and time.
    virtual QString MissionStartTime() const { return {}; }
    virtual QString MissionPrepTime() const { return {}; }
    virtual QString SearchRunTime() const { return {}; }
    virtual QString ReportCreationTime() const { return {}; }
    virtual QString MissionRunTime() const { return {}; }
    virtual QString MissionCompletionTime() const { return {}; }

    // The window's report-settings control and keyword basket; nullptr when the
    // window has none.
    virtual IReportSettings* ReportSettings() const { return nullptr; }
    virtual IKeywordBasket* KeywordBasket1() const { return nullptr; }
};
