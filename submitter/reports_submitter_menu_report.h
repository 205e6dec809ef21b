#pragma once

#include "reports/report_writer.h"

#include <QList>
#include <QString>
#include <memory>

class CReportsCommonInfo;
class ISubmitReportsForm;

// The Submitter results menu (template 13, "submittermenu.htm"),
// "SubmitResults.htm" in the results folder: the run's Submitter report and
// the archived reports of earlier runs, newest first, each with its run date.
//
// Block: ARCHIVEDREPORTS (rows "ItemValue", "Url", "RunDate"). Conditions:
// SUPPRESSMENTIONOFSERPCOMPASS, ARCHIVEDREPORTSENABLED,
// ARCHIVEDREPORTSCOUNT.GT.0. Tags: REPORTNAME, REPORTTITLE, REPORTDATE,
// REPORTTIME, FAQURL, SUPPORTEMAIL, CURRENTRESULTSURL, the row's fields.
class CReportsSubmitterMenuReport : public ReportWriter {
public:
    struct ArchivedReport {
        QString fileName;
        double runDate = 0;
    };

    CReportsSubmitterMenuReport();
    ~CReportsSubmitterMenuReport() override;

    void SetSubmitterForm(const ISubmitReportsForm* value) { m_form = value; }

    // The archived reports of the results folder, oldest first, one per second
    // of run date (the first the folder search gives).
    const QList<ArchivedReport>& ArchivedReports();

protected:
    QVariant TemplateReference() override;
    void PrepareReport() override;
    bool RepeatBlock(const QString& name, Node& node, ReportOutput& out) override;
    bool ReplaceTag(const QString& name, const Node& node, ReportOutput* out, QString& value) override;
    bool IfCondition(const QString& condition, Node& node, bool& holds) override;

private:
    const ISubmitReportsForm* m_form = nullptr;
    QList<ArchivedReport> m_archived;
    bool m_archivedLoaded = false;
    std::shared_ptr<CReportsCommonInfo> m_commonInfo;
};
