#pragma once

#include "reports/ireport_writer.h"

#include <memory>

// Makes the writers of a report run; tests install doubles.
class IReportWriterFactory {
public:
    virtual ~IReportWriterFactory() = default;
    // A new writer of the kind; nullptr when the program has none.
    virtual std::unique_ptr<IReportWriter> CreateWriter(ReportWriterKind kind) = 0;
};

namespace GlobalModule {

// The program-wide factory of report writers: the ranking reports' unless
// another is installed; nullptr puts the ranking reports' back.
std::shared_ptr<IReportWriterFactory> ReportWriterFactory();
void SetReportWriterFactory(std::shared_ptr<IReportWriterFactory> factory);

} // namespace GlobalModule
