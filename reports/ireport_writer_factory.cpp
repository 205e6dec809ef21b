#include "reports/ireport_writer_factory.h"

namespace GlobalModule {

namespace {

std::shared_ptr<IReportWriterFactory>& Installed()
{
    static std::shared_ptr<IReportWriterFactory> factory;
    return factory;
}

} // namespace

std::shared_ptr<IReportWriterFactory> ReportWriterFactory()
{
    return Installed();
}

void SetReportWriterFactory(std::shared_ptr<IReportWriterFactory> factory)
{
    Installed() = std::move(factory);
}

} // namespace GlobalModule
