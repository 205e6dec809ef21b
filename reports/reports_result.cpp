#include "reports/reports_result.h"

#include "platform/app_error.h"
#include "reports/keyword_standing_index.h"

int CReportsResult::CheckedIndex(int index)
{
    if (index != 0 && index != 1)
        throw AppError(9, QStringLiteral("Subscript out of range"), QStringLiteral("CReportsResult"));
    return index;
}

qint16 CReportsResult::Position(int index) const
{
    return m_Position[CheckedIndex(index)];
}

void CReportsResult::SetPosition(int index, qint16 value)
{
    m_Position[CheckedIndex(index)] = value;
}

const QString& CReportsResult::LastPosition(int index) const
{
    return m_LastPosition[CheckedIndex(index)];
}

void CReportsResult::SetLastPosition(int index, const QString& value)
{
    m_LastPosition[CheckedIndex(index)] = value;
}

const QString& CReportsResult::Change(int index) const
{
    return m_Change[CheckedIndex(index)];
}

void CReportsResult::SetChange(int index, const QString& value)
{
    m_Change[CheckedIndex(index)] = value;
}

void CReportsResult::NoteStanding()
{
    m_standingLink.index->Note(*this);
}

CReportsResult::StandingLink& CReportsResult::StandingLink::operator=(const StandingLink&)
{
    // The row took another's values: its index reads its standing again.
    if (index)
        index->NoteReplaced(place);
    return *this;
}
