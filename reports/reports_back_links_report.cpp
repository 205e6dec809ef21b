#include "reports/more_report_writers.h"

std::unique_ptr<IReportWriter> CreateBackLinksReportWriter()
{
    return nullptr;
}
