/*
 * Keeps the one program-wide writer factory in a function-local static that the getter copies and
 * the setter replaces.
 */
#include "reports/ireport_writer_factory.h"

#include "reports/ranking_report_factory.h"

namespace GlobalModule {

namespace {

std::shared_ptr<IReportWriterFactory>& Installed()
{
    // Built on first use, so it does not depend on static initialisation order.
    static std::shared_ptr<IReportWriterFactory> factory = std::make_shared<RankingReportFactory>();
    return factory;
}

} // namespace

std::shared_ptr<IReportWriterFactory> ReportWriterFactory()
{
    return Installed();
}

void SetReportWriterFactory(std::shared_ptr<IReportWriterFactory> factory)
{
    Installed() = factory ? std::move(factory) : std::make_shared<RankingReportFactory>();
}

} // namespace GlobalModule
