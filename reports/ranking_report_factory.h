#pragma once

#include "reports/ireport_writer_factory.h"

// The program's factory of the report writers: the ranking reports (Summary,
// Detail, Engine Summary, Keyword Summary, Page and Keyword, Alert) and the
// others of more_report_writers.h. A kind without a writer comes back as
// nullptr, which the driver records as a report it could not write.
class RankingReportFactory : public IReportWriterFactory {
public:
    std::unique_ptr<IReportWriter> CreateWriter(ReportWriterKind kind) override;
};
