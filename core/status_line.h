#pragma once

#include <QString>
#include <memory>

// The status line of the main window, as every part of the program reports
// what it is doing. The main window installs the writer that shows it; until
// then the last values are only kept (tests read them).
namespace GlobalModule {

class StatusLineWriter {
public:
    virtual ~StatusLineWriter() = default;
    virtual void SetStatus(const QString& StatusString, double GaugeValue, double GaugeMax,
                           bool KeepGaugeState, bool WriteToUpdateLog) = 0;
};

// Shows the text in the status line and sets its progress gauge.
void SetStatus(const QString& StatusString, double GaugeValue = 0, double GaugeMax = 0,
               bool KeepGaugeState = false, bool WriteToUpdateLog = false);

// Shows the status bar's default text and hides its gauge.
void ClearStatus();

// The text of the last SetStatus.
QString LastStatusText();

// Installs the writer; nullptr: values are only kept.
void SetStatusLineWriter(std::shared_ptr<StatusLineWriter> writer);

} // namespace GlobalModule
