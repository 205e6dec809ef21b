#pragma once

#include "reports/ireport_writer.h"

#include <memory>

// Makes the writers of a report run. The program's factory is installed by
// the ranking and the other report subsystems; tests install doubles.
class IReportWriterFactory {
public:
    virtual ~IReportWriterFactory() = default;
    // A new writer of the kind; nullptr when the program has none.
    virtual std::unique_ptr<IReportWriter> CreateWriter(ReportWriterKind kind) = 0;
};

namespace GlobalModule {

// The program-wide factory of report writers (nullptr until one is installed).
std::shared_ptr<IReportWriterFactory> ReportWriterFactory();
void SetReportWriterFactory(std::shared_ptr<IReportWriterFactory> factory);

} // namespace GlobalModule
