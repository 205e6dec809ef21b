#include "missions/progress.h"

void CProgress::Reset(qint32 nReportsEach, qint32 nDownloadsEach)
{
    m_ReportsEach = nReportsEach;
    m_DownloadsEach = nDownloadsEach;
    m_MaxPosition = 0;
    m_Position = 0;
}

qint32 CProgress::WeightOf(qint32 nType) const
{
    if (nType == ReportStep)
        return m_ReportsEach;
    if (nType == DownloadStep)
        return m_DownloadsEach;
    return 0;
}

void CProgress::AddToMaxPosition(qint32 nType, qint32 nCount)
{
    m_MaxPosition += static_cast<qint64>(WeightOf(nType)) * nCount;
}

void CProgress::Step(qint32 nType)
{
    m_Position = qMin(m_MaxPosition, m_Position + WeightOf(nType));
}
