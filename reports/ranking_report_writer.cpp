#include "reports/ranking_report_writer.h"

#include "missions/ireport_settings.h"
#include "reports/reports_common_info.h"
#include "reports/reports_results.h"

void RankingReportWriter::SetReportResults(std::shared_ptr<CReportsResults> value)
{
    m_ReportResults = std::move(value);
}

void RankingReportWriter::SetCommonInfo(std::shared_ptr<CReportsCommonInfo> value)
{
    m_CommonInfoRef = std::move(value);
    ReportWriter::SetCommonInfo(m_CommonInfoRef.get());
}

QVariant RankingReportWriter::TemplateReference()
{
    return m_ReportSettings ? m_ReportSettings->ReportTemplate(TemplateNumber()) : QVariant();
}
