#include "reporter/mission_form_delivery.h"

#include "critic/deep_search.h"

MissionFormDelivery::MissionFormDelivery(MissionFormModel& window) : m_email(window), m_vistaledgers(window) {}

void MissionFormDelivery::cmdExportVistaledger_Click()
{
    if (m_export) {
        m_export();
        return;
    }
    m_vistaledgers.cmdExportVistaledger_Click();
}

void MissionFormDelivery::AnalyzeTopPages(qint16 MissionIndex, const std::function<bool()>& cancelled)
{
    if (m_deepSearch) {
        m_deepSearch(MissionIndex, cancelled);
        return;
    }
    modDeepSearch::AnalyzeTopPages(MissionIndex, cancelled);
}
