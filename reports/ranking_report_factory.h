#pragma once

#include "reports/ireport_writer_factory.h"

// The program's factory of the ranking reports: Summary, Detail, Engine
// Summary, Keyword Summary, Page and Keyword, and Alert. Other kinds have no
// writer yet and come back as nullptr, which the driver records as a report
// it could not write.
class RankingReportFactory : public IReportWriterFactory {
public:
    std::unique_ptr<IReportWriter> CreateWriter(ReportWriterKind kind) override;
};
