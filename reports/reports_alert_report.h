#pragma once

#include "reports/ireport_writer.h"
#include "reports/report_writer.h"

#include <QString>
#include <memory>

class CReportsCommonInfo;
class CReportsResult;
class CReportsResults;
class IReportSettings;

// The Alert report (template 6, "alert.htm"): the rankings of the user's site
// that dropped since the previous results (this run's rows with a negative
// change) and those lost (previous rows that no ranking of this run matched),
// with the picked engines, their disabled notices and failed-search links.
//
// Blocks: ENGINES, DROPPEDRANKINGS, LOSTRANKINGS. Condition: ENGINEDISABLED.
// Exists: DROPPEDRANKINGS, LOSTRANKINGS. Alternate: ITEMVALUE. Tags:
// REPORTNAME, ENGINELINK, WEBPAGEURL, WEBPAGE, DISABLEDMESSAGE,
// ENGINEERRORURL, URL, LASTURL.
class CReportsAlertReport : public ReportWriter, public IReportWriter {
public:
    CReportsAlertReport();
    ~CReportsAlertReport() override;

    bool Create() override { return ReportWriter::Create(); }
    void Cancel() override { ReportWriter::Cancel(); }
    void SetFileName(const QString& value) override { ReportWriter::SetFileName(value); }
    void SetMissionIndex(qint32 value) override { ReportWriter::SetMissionIndex(value); }
    void SetReportSettings(IReportSettings* value) override { m_ReportSettings = value; }
    void SetReportResults(std::shared_ptr<CReportsResults> value) override;
    void SetPreviousResults(std::shared_ptr<CReportsResults> value) override;
    void SetCommonInfo(std::shared_ptr<CReportsCommonInfo> value) override;

    // Whether a row of this run is a dropped ranking.
    bool IsDroppedRanking(const CReportsResult& row) const;
    // Whether a previous row is a lost ranking.
    bool IsLostRanking(const CReportsResult& row) const;

protected:
    QVariant TemplateReference() override;
    bool RepeatBlock(const QString& name, Node& node, ReportOutput& out) override;
    bool ReplaceTag(const QString& name, const Node& node, ReportOutput* out, QString& value) override;
    bool IfCondition(const QString& condition, Node& node, bool& holds) override;
    bool ExistsData(const QString& condition, Node& node, bool& exists) override;

private:
    bool IsPickedEngine(const QString& engine) const;

    IReportSettings* m_ReportSettings = nullptr;
    std::shared_ptr<CReportsResults> m_ReportResults;
    std::shared_ptr<CReportsResults> m_PreviousResults;
    std::shared_ptr<CReportsCommonInfo> m_CommonInfoRef;
};
