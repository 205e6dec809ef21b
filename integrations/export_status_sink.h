#pragma once

#include <QString>

// Where the reporting-database export tells its steps: the export window's
// status box and, when asked, the mission's export log.
class IExportStatusSink {
public:
    virtual ~IExportStatusSink() = default;
    virtual void setStatusBar(const QString& message, bool bLogInFile) = 0;
    // A run empties the box before its first day.
    virtual void ClearStatusBox() {}
};
