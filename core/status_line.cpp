#include "core/status_line.h"

namespace GlobalModule {

namespace {

std::shared_ptr<StatusLineWriter>& Writer()
{
    static std::shared_ptr<StatusLineWriter> writer;
    return writer;
}

QString& LastText()
{
    static QString text;
    return text;
}

} // namespace

void SetStatus(const QString& StatusString, double GaugeValue, double GaugeMax, bool KeepGaugeState,
               bool WriteToUpdateLog)
{
    LastText() = StatusString;
    if (auto writer = Writer())
        writer->SetStatus(StatusString, GaugeValue, GaugeMax, KeepGaugeState, WriteToUpdateLog);
}

void ClearStatus()
{
    try {
        SetStatus(QString(), 0, 0, false, false);
    } catch (...) {
    }
}

QString LastStatusText()
{
    return LastText();
}

void SetStatusLineWriter(std::shared_ptr<StatusLineWriter> writer)
{
    Writer() = std::move(writer);
}

} // namespace GlobalModule
