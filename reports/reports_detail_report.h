#pragma once

#include "reports/summary_detail_report.h"

// The Detail report of one engine: every listing found for its keywords, with
// menus to the Detail reports of the other engines (SummaryDetailReport). The
// driver writes one per engine, with EngineIndex the engine's place in the
// mission's PickedEngines (from 0).
class CReportsDetailReport : public SummaryDetailReport {
public:
    CReportsDetailReport();

    void SetEngineIndex(qint32 value) override { m_EngineIndex = value; }
    qint32 EngineIndex() const { return m_EngineIndex; }
};
