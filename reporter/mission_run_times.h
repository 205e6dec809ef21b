#pragma once

#include <QDateTime>

// The timings of one Reporter run: the start of the phase at work and the
// seconds each stage took. The run sets the preparation and search times; the
// report stage sets the phase start when it begins and the report time when
// the Log report is written.
struct MissionRunTimes {
    QDateTime m_dPhaseStart;
    qint32 m_nPrepSeconds = 0;
    qint32 m_nSearchSeconds = 0;
    qint32 m_nReportSeconds = 0;
};
