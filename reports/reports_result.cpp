#include "reports/reports_result.h"

#include "platform/app_error.h"
#include "reports/keyword_standing_index.h"

void CReportsResult::ThrowIndexOutOfRange()
{
    throw AppError(9, QStringLiteral("Subscript out of range"), QStringLiteral("CReportsResult"));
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
