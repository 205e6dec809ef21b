#pragma once

#include "reports/ireport_writer.h"
#include "reports/report_writer.h"

#include <QString>
#include <memory>

class CReportsCommonInfo;
class IMissionRunForm;

// The Log report of a Reporter run (template 10, "log.htm"): the URLs that
// were searched for, the engines used, one line per finished search (linked to
// its saved result page unless the pages were cleaned up or the search is not
// in the run's list) and one line per failed search (linked to the maker's
// error-detail page). The mission window's log step makes it after the other
// reports.
//
// Blocks: URLSSEARCHED, ENGINES, SEARCHRESULTS, FAILEDSEARCHES (each row also
// carries "ItemValue", its number in the block, for striping). Conditions:
// URLSSEARCHED, ARCHIVEREPORTS. Exists: FAILEDSEARCHES. Tags: REPORTNAME,
// COMPANYLINK, UPDATEAVAILABLEMESSAGE; row tags URL, ENGINENAME, SEARCHRESULT,
// FAILEDSEARCH.
//
// Every line from the run is HTML-escaped; links go through LinkHref.
class CReportsLogReport : public ReportWriter, public IReportWriter {
public:
    CReportsLogReport();
    ~CReportsLogReport() override;

    bool Create() override { return ReportWriter::Create(); }
    // The Log report has no cancel of its own: a stopped mission gets the whole log.
    void Cancel() override {}
    void SetFileName(const QString& value) override { ReportWriter::SetFileName(value); }
    void SetMissionIndex(qint32 value) override { ReportWriter::SetMissionIndex(value); }
    void SetMissionForm(IMissionReportForm* value) override;
    void SetCommonInfo(std::shared_ptr<CReportsCommonInfo> value) override;

    // The link of one failed search to the maker's error-detail page
    // ("<A href=\"" site "/SCError/errorDetail.asp?sError=" encoded line
    // "\">" line "</A>"); the escaped line alone when the reports must not
    // mention the product.
    QString CreateSCErrorURL(const QString& originalError) const;

protected:
    QVariant TemplateReference() override;
    bool RepeatBlock(const QString& name, Node& node, ReportOutput& out) override;
    bool ReplaceTag(const QString& name, const Node& node, ReportOutput* out, QString& value) override;
    bool IfCondition(const QString& condition, Node& node, bool& holds) override;
    bool ExistsData(const QString& condition, Node& node, bool& exists) override;

private:
    // The text of a finished search's row: a link to its saved page, or the
    // escaped line.
    QString SearchResultText(const QString& line, qint32 itemData) const;
    bool MentionSuppressed() const;

    IMissionReportForm* m_MissionForm = nullptr;
    IMissionRunForm* m_RunForm = nullptr;
    std::shared_ptr<CReportsCommonInfo> m_CommonInfoRef;
};
