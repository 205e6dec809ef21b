/*
 * Turns step counts into weighted units, so the total and the part done share one scale. Reset
 * zeroes both positions, so it belongs before the run's adds.
 */
#include "missions/progress.h"

void CProgress::Reset(qint32 nReportsEach, qint32 nDownloadsEach)
{
    m_MaxPosition = 0;
    m_CurrPosition = 0;
    m_nReportsEach = nReportsEach;
    m_nDownloadsEach = nDownloadsEach;
}

double CProgress::Steps(qint32 nType, double nCount) const
{
    if (nType == ReportStep)
        return static_cast<double>(m_nReportsEach) * nCount;
    // With a weight of 5, 3 downloads give 15.
    if (nType == DownloadStep)
        return static_cast<double>(m_nDownloadsEach) * nCount;
    return 0;
}

void CProgress::AddToMaxPosition(qint32 nType, double nCount)
{
    m_MaxPosition += Steps(nType, nCount);
}

void CProgress::AddToCurrPosition(qint32 nType, double nCount)
{
    m_CurrPosition += Steps(nType, nCount);
}
