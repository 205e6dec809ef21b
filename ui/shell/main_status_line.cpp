#include "ui/shell/main_status_line.h"

#include "platform/app_identity.h"
#include "platform/trace_log.h"
#include "ui/controls/status_bar.h"
#include "ui/shell/main_mdi_form.h"

MainStatusLine::MainStatusLine(MainMDIForm* form) : m_form(form) {}

void MainStatusLine::SetStatus(const QString& StatusString, double GaugeValue, double GaugeMax, bool KeepGaugeState,
                               bool WriteToUpdateLog)
{
    TraceScope trace(QStringLiteral("GlobalModule"), QStringLiteral("SetStatus"),
                     {{QStringLiteral("StatusString"), StatusString},
                      {QStringLiteral("GaugeValue"), GaugeValue},
                      {QStringLiteral("GaugeMax"), GaugeMax},
                      {QStringLiteral("KeepGaugeState"), KeepGaugeState}});
    try {
        MainMDIForm* form = m_form.data();
        if (form == nullptr)
            return;
        const auto& log = form->Services().logUpdateEvent;
        if (form->isMinimized() && GaugeMax > 0 && GaugeValue > 0) {
            const QString caption = QStringLiteral("%1% %2")
                                        .arg(GlobalModule::CaptionPercent(GaugeValue, GaugeMax))
                                        .arg(AppIdentity::Instance().DisplayName());
            form->setWindowTitle(caption);
            if (WriteToUpdateLog && log)
                log(caption);
        }
        if (WriteToUpdateLog && log)
            log(StatusString);
        StatusBar* bar = form->StatusBar1();
        bar->SetText(StatusString);
        if (!KeepGaugeState) {
            bar->SetGaugeMax(GaugeMax);
            bar->SetGaugeValue(GaugeValue);
        }
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
}
