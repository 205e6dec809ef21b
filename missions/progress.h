#pragma once

#include <QtGlobal>

// The progress of a Reporter run, as its gauge shows it: reports and
// downloads weigh what Reset says.
class CProgress {
public:
    enum StepType { ReportStep = 0, DownloadStep = 1 };

    // Maximum and position back to 0; the weight of one report step and of one download.
    void Reset(qint32 nReportsEach, qint32 nDownloadsEach);
    // Adds nCount times the weight of the type to the maximum (other types: nothing).
    void AddToMaxPosition(qint32 nType, qint32 nCount);
    // Moves the position by the weight of one step of the type.
    void Step(qint32 nType);

    qint64 MaxPosition() const { return m_MaxPosition; }
    qint64 Position() const { return m_Position; }

private:
    qint32 WeightOf(qint32 nType) const;

    qint32 m_ReportsEach = 0;
    qint32 m_DownloadsEach = 0;
    qint64 m_MaxPosition = 0;
    qint64 m_Position = 0;
};
