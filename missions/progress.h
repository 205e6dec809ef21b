#pragma once

#include <QtGlobal>

// How far a run has come, for the progress gauge of the status bar. It counts
// two kinds of steps, each with its own weight: report steps (type 0) and
// downloads (type 1). A new counter weighs every step 0, so until Reset gives it
// weights no step moves it. The positions are not bounded: the part done may
// pass the total, and a negative count takes steps back.
class CProgress {
public:
    enum StepType { ReportStep = 0, DownloadStep = 1 };

    // Both positions back to 0; the weight of one report step and of one download.
    void Reset(qint32 nReportsEach, qint32 nDownloadsEach);
    // Adds nCount steps of the type to the total; any other type changes nothing.
    void AddToMaxPosition(qint32 nType, double nCount);
    // Adds nCount steps of the type to the part done; any other type changes nothing.
    void AddToCurrPosition(qint32 nType, double nCount);

    double MaxPosition() const { return m_MaxPosition; }
    void SetMaxPosition(double value) { m_MaxPosition = value; }
    double CurrPosition() const { return m_CurrPosition; }
    void SetCurrPosition(double value) { m_CurrPosition = value; }

    // The weights, read and written by the owner.
    qint32 m_nReportsEach = 0;
    qint32 m_nDownloadsEach = 0;

private:
    // The growth of nCount steps of the type; 0 for an unknown type.
    double Steps(qint32 nType, double nCount) const;

    double m_MaxPosition = 0;
    double m_CurrPosition = 0;
};
