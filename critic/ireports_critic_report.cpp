#include "critic/ireports_critic_report.h"

#include "critic/analyzer_info.h"
#include "platform/app_error.h"
#include "platform/trace_log.h"
#include "reports/reports_common_info.h"

namespace ModAnalyzer {

namespace {

CriticReportMaker& Maker()
{
    static CriticReportMaker maker;
    return maker;
}

} // namespace

void SetCriticReportMaker(CriticReportMaker maker)
{
    Maker() = std::move(maker);
}

bool CreateCriticReport(const CriticReportHandOver& handOver)
{
    TraceScope trace(QStringLiteral("ModAnalyzer"), QStringLiteral("Function CreateCriticReport"),
                     {{QStringLiteral("FileName"), handOver.FileName}});
    std::unique_ptr<IReportsCriticReport> report = Maker() ? Maker()() : nullptr;
    if (!report) {
        trace.Error(AppError(429, QStringLiteral("The program has no analysis report writer"), QStringLiteral("ModAnalyzer")));
        return false;
    }
    try {
        report->SetFileName(handOver.FileName);
        report->SetParent(handOver.Parent);
        report->SetCommonInfo(std::make_shared<CReportsCommonInfo>());
        report->Setinfo(handOver.info);
        report->SetDocProps(handOver.DocProps);
        report->SetCriticStatistics(handOver.CriticStatistics);
        report->SetTopXLinkPopAvg(handOver.TopXLinkPopAvg);
        report->SetTopXPages(handOver.TopXPages);
        report->SetInvalidMainFile(handOver.InvalidMainFile);
        report->SetInvalidCompareFile(handOver.InvalidCompareFile);
        report->SetReportSettings(handOver.ReportSettings);
        return report->Create();
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
    return false;
}

} // namespace ModAnalyzer
