#pragma once

#include "submitter/isubmit_reports.h"

#include "reports/report_writer.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>

class CReportsCommonInfo;
class CSubmitterRecord;
class CSubmitterRecords;
class CDataStore;
class IReportSettings;

// The Submitter report (template 12, "submitter.htm"): what one Submitter run
// did, page by page and engine by engine, with the bulletins, limits and
// special actions of the submitter configuration and, on request, the guided
// submissions made for the domain since the last report.
//
// Blocks: SUCCESSFULSUBMISSIONS, FAILEDSUBMISSIONS, GUIDEDSUBMISSIONS, RESULTS,
// ENGINES, UNRUNPAGES, NOTFOUNDPAGES, the engine lists
// SUCCESSFULSUBMISSIONENGINES, EMAILONLYSUBMISSIONENGINES,
// LIMITREACHEDSUBMISSIONENGINES, DISALLOWEDRESUBMISSIONENGINES,
// SPECIALACTIONSUBMISSIONENGINES and, by the enclosing engine,
// EMAILONLYSUBMISSIONS, LIMITREACHEDSUBMISSIONS, DISALLOWEDRESUBMISSIONS,
// SPECIALACTIONSUBMISSIONTYPES, SPECIALACTIONSUBMISSIONS.
//
// Outside text is inert: URLs, engine names, the domain and the company
// fields are escaped; bulletins, special-action messages and log-in errors
// pass the listing sanitiser before the report adds its own links; every link
// goes through ReportEscaping::LinkHref, a mailto link only for an address
// that ValidateEmail accepts.
class CReportsSubmitterReport : public ReportWriter {
public:
    struct GuidedRow {
        QString engine;
        double lastSubmit = 0;
        QString url;
        double lastReport = 0;
    };

    CReportsSubmitterReport();
    ~CReportsSubmitterReport() override;

    void SetDomain(const QString& value) { m_sDomain = value; }
    void SetSuppressMentionOfSC(bool value) { m_bSuppressMentionOfSC = value; }
    void SetIncludeGuided(bool value) { m_bIncludeGuided = value; }
    void SetReportSettings(IReportSettings* value) { m_oReportSettings = value; }
    void SetSubmitRecords(const CSubmitterRecords* value) { m_oSubmitRecords = value; }
    void SetLogInResults(const LoginResultCollection* value) { m_colLogInResults = value; }
    // The submission-history store of the guided rows (the program's when not set).
    void SetHistory(CDataStore* value) { m_history = value; }
    // The scheduler's log names this mission file when an unattended report fails.
    void SetMissionFileName(const QString& value) { m_missionFileName = value; }

    // The guided rows submitted since their last report (empty unless IncludeGuided).
    const QList<GuidedRow>& GuidedSubmissions();
    // The text of a result code.
    static QString ResultText(qint32 code);

protected:
    QVariant TemplateReference() override;
    void PrepareReport() override;
    void FinishReport(ReportOutput& out, const QVariant& templateReference) override;
    bool RepeatBlock(const QString& name, Node& node, ReportOutput& out) override;
    bool ReplaceTag(const QString& name, const Node& node, ReportOutput* out, QString& value) override;
    bool IfCondition(const QString& condition, Node& node, bool& holds) override;
    bool ExistsData(const QString& condition, Node& node, bool& exists) override;

private:
    void LoadGuidedSubmissions();
    const CSubmitterRecords& Records() const;
    QString EnginePage(const QString& engine) const;
    QString Anchor(const QString& address, const QString& textHtml) const;
    QString MailtoAnchor(const QString& address) const;
    QString FailureText(const QString& engine, bool disabledText) const;
    QString SpecialActionMessage();
    QString EngineSubmissionLimit(const QString& engine) const;
    QString TimeToAllow(const QString& engine) const;
    void WalkRecords(const CSubmitterRecords& records, const Node& node, ReportOutput& out, bool withResults,
                     bool reportFailures);
    void WalkEngines(const QStringList& engines, const Node& node, ReportOutput& out);
    void WalkGuided(const Node& node, ReportOutput& out);
    void ReportFailure(const CSubmitterRecord& record) const;
    QString CurrentEngine() const;
    // The records of one outcome (2, 3, 10, or 6 with the log-in failures 7)
    // of an engine (letter case ignored; empty: every engine), grouped once
    // per report so that nested sections do not scan the run again.
    const CSubmitterRecords& RecordsOf(qint32 code, const QString& engine);

    QString m_sDomain;
    bool m_bSuppressMentionOfSC = false;
    bool m_bIncludeGuided = false;
    bool m_bFailureLogged = false;
    bool m_bGuidedLoaded = false;
    IReportSettings* m_oReportSettings = nullptr;
    const CSubmitterRecords* m_oSubmitRecords = nullptr;
    const LoginResultCollection* m_colLogInResults = nullptr;
    CDataStore* m_history = nullptr;
    QString m_missionFileName;
    QList<GuidedRow> m_colGuided;
    QList<GuidedRow> m_guidedShown;
    std::shared_ptr<CReportsCommonInfo> m_commonInfo;
    QHash<qint32, QHash<QString, std::shared_ptr<CSubmitterRecords>>> m_byEngine;
};
