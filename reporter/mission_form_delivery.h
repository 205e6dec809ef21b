#pragma once

#include "reporter/mission_delivery.h"
#include "reporter/mission_email.h"
#include "reporter/vistaledgers_export.h"

#include <functional>

class MissionFormModel;

// The mission delivery of a Reporter mission window (with or without widgets):
// the report e-mail (MissionEmail) over the window's elements and record, and
// the deep search of the top pages (modDeepSearch, with the run's cancel
// test; a deep-search hook stands in for it when set), and the export to the
// reporting database (VistaledgersExport; an export hook stands in for it
// when set).
class MissionFormDelivery : public IMissionDelivery {
public:
    explicit MissionFormDelivery(MissionFormModel& window);

    MissionEmail& Email() { return m_email; }
    VistaledgersExport& Export() { return m_vistaledgers; }

    void SetExportHook(std::function<void()> hook) { m_export = std::move(hook); }
    void SetDeepSearchHook(std::function<void(qint16, const std::function<bool()>&)> hook)
    {
        m_deepSearch = std::move(hook);
    }

    void SendEmail(bool abort, QString& workingFolder) override { m_email.SendEmail(abort, workingFolder); }
    void cmdExportVistaledger_Click() override;
    void AnalyzeTopPages(qint16 MissionIndex, const std::function<bool()>& cancelled) override;

private:
    MissionEmail m_email;
    VistaledgersExport m_vistaledgers;
    std::function<void()> m_export;
    std::function<void(qint16, const std::function<bool()>&)> m_deepSearch;
};
