#pragma once

#include <QtGlobal>

// Where one keyword word stands in a text run.
class CCriticWordPosition {
public:
    // Points of the position for prominence; 0 gives none.
    qint32 ProminencePoints() const { return m_ProminencePoints; }
    void SetProminencePoints(qint32 value) { m_ProminencePoints = value; }
    // 1-based character position of the match in the run's text; 0 marks a
    // position not used yet.
    qint32 FirstCharPosition() const { return m_FirstCharPosition; }
    void SetFirstCharPosition(qint32 value) { m_FirstCharPosition = value; }
    // 1-based number of the run's word that holds the match; 0 when none.
    qint32 WordPosition() const { return m_WordPosition; }
    void SetWordPosition(qint32 value) { m_WordPosition = value; }

private:
    qint32 m_ProminencePoints = 0;
    qint32 m_FirstCharPosition = 0;
    qint32 m_WordPosition = 0;
};
